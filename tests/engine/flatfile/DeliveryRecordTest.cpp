// The Delivery record (2053 characters): the whole line, the twelve item
// slots, the driver and trailer rules, the header without action code, and
// the refusal of two-digit compartment numbers.
#include "engine/flatfile/FlatFile.h"
#include "engine/flatfile/Records.h"
#include "platform/Regional.h"
#include "tests/engine/flatfile/RecordFixture.h"

namespace vyk6::test {
namespace {

using flatfile::GrabaOrden;

void FillDelivery(Engine& e) {
  e.w.RegTipo = "O";
  e.w.RegProveedor = "1";
  e.w.RegOrden = 123456;
  e.p.VkTerminal = "1";
  e.p.VkNit = "900123";
  e.w.RegCuenta = "7";
  e.w.RegFechaOrden = regional::MakeDateTime({2024, 3, 14});
  e.w.RegHoraOrden = regional::MakeDateTime({1899, 12, 30}, {14, 5});
  e.w.RegConductor = "80123456";
  e.w.RegTransp = "0000456";
  e.w.RegPlaca = "ABC123";
  e.w.RegRemolque = "R-77";
  e.w.OrdNumComp = 1;
  e.w.OrdCompartimientos[0] = 1;
  e.w.OrdProductos[0] = "123";
  e.w.OrdCantidades[0] = 5000;
  e.w.OrdCompartimientos[1] = 2;
  e.w.OrdProductos[1] = "ABC";
  e.w.OrdCantidades[1] = 3000;
}

QString Today() { return QDate::currentDate().toString("yyMMdd"); }

int SlotStart(int k) { return 359 + 51 * (k - 1); }

class DeliveryRecordTest : public RecordTest {};

// clang-format off
TEST_F(DeliveryRecordTest, WholeRecordWithTwoItems) {
  FillDelivery(e());
  QList<Piece> expected = {
      {1, Pad("Delivery", 49)},    {50, "A"},
      {51, "O"},                   {52, "0000000001"},
      {62, "0000123456"},          {72, "0000001"},
      {79, "0000900123"},          {89, "0000000007"},
      {99, B(10)},                 {109, "A"},
      {110, B(40)},                {150, Today()},
      {156, "240314"},             {162, "1405"},
      {166, B(29)},                {195, "80123456"},
      {203, "0000456"},            {210, Pad("ABC123", 10)},
      {220, Pad("R-77", 10)},      {230, B(61)},
      {291, "N"},                  {292, B(4)},
      {296, "N"},                  {297, Z(14)},
      {311, B(24)},                {335, "N"},
      {336, B(20)},                {356, "NN "},
  };
  struct Slot { QString trailer, compartment, product, quantity; };
  for (int k = 1; k <= 12; ++k) {
    const Slot s = k == 1 ? Slot{"1", "1", "000123", "005000"}
                 : k == 2 ? Slot{"1", "2", "ABC   ", "003000"}
                          : Slot{"0", " ", B(6), B(6)};
    const int at = SlotStart(k);
    expected += {{at, s.trailer}, {at + 1, s.compartment}, {at + 2, " "},
                 {at + 3, s.product}, {at + 9, s.quantity}, {at + 15, B(36)}};
  }
  expected += {{971, B(320)},  {1291, "NN0000"}, {1297, B(24)},  {1321, Z(10)},
               {1331, B(55)},  {1386, Z(10)},    {1396, B(3)},   {1399, Z(10)},
               {1409, B(17)},  {1426, Z(6)},     {1432, B(10)},  {1442, Z(6)},
               {1448, B(324)}, {1772, Z(14)},    {1786, B(50)},  {1836, Z(6)},
               {1842, B(212)}};
  const QString line = Build(GrabaOrden, "Delivery");
  EXPECT_EQ(line, Assemble(expected, 2053));
  EXPECT_EQ(Slice(line, 359, 409), "11 000123005000" + B(36));
  EXPECT_EQ(Slice(line, 410, 460), "12 ABC   003000" + B(36));
  EXPECT_EQ(FileLines(), QStringList{line});
  ExpectLayoutMatches(*flatfile::FindLayout("Delivery"), expected);
}
// clang-format on

// clang-format off
TEST_F(DeliveryRecordTest, ItemSlots) {
  const QString emptySlots = ("0" + B(50)).repeated(12);
  RunCases(FillDelivery, GrabaOrden, "Delivery", {
      {"no items", [](Engine& e) { e.w.OrdNumComp = -1; }, 359, 970, emptySlots},
      {"no items, trailer setting blank",
       [](Engine& e) { e.w.OrdNumComp = -1; e.opt.DelTrailer = ""; }, 359, 970, B(612)},
      {"trailer setting blank in a used slot", [](Engine& e) { e.opt.DelTrailer = " "; }, 359, 373,
       " 1 000123005000"},
      {"compartment 0 shows 1", [](Engine& e) { e.w.OrdCompartimientos[1] = 0; }, 410, 411, "11"},
      {"negative compartment shows 1", [](Engine& e) { e.w.OrdCompartimientos[1] = -3; }, 410, 411,
       "11"},
      {"compartment switch blank", [](Engine& e) { e.opt.DelEnviaCompart = ""; }, 359, 461,
       "1  000123005000" + B(36) + "1  ABC   003000" + B(36) + "0"},
      {"quantity with a fraction", [](Engine& e) { e.w.OrdCantidades[0] = 12345.75; }, 368, 373,
       "12345,"},
      {"empty product", [](Engine& e) { e.w.OrdProductos[0] = ""; }, 362, 367, B(6)},
      {"long product code", [](Engine& e) { e.w.OrdProductos[0] = "12345678"; }, 362, 367, "123456"},
      {"twelve items", [](Engine& e) {
         e.w.OrdNumComp = 11;
         for (int i = 0; i < 12; ++i) {
           e.w.OrdCompartimientos[i] = static_cast<qint16>(1 + i % 9);
           e.w.OrdProductos[i] = "7";
           e.w.OrdCantidades[i] = 100;
         }
       }, SlotStart(12), SlotStart(12) + 50, "13 000007000100" + B(36)},
  });
}
// clang-format on

// clang-format off
TEST_F(DeliveryRecordTest, DriverTrailerAccountStatusAndPadding) {
  RunCases(FillDelivery, GrabaOrden, "Delivery", {
      {"driver switch off", [](Engine& e) { e.opt.DelEnviaConductor = 0; }, 195, 202, B(8)},
      {"driver switch on, short number", [](Engine& e) { e.w.RegConductor = "42"; }, 195, 202,
       "00000042"},
      {"trailer 0 repeats the truck", [](Engine& e) { e.w.RegRemolque = "0"; }, 210, 229,
       Pad("ABC123", 10) + Pad("ABC123", 10)},
      {"blank trailer repeats the truck", [](Engine& e) { e.w.RegRemolque = "  "; }, 220, 229,
       Pad("ABC123", 10)},
      {"trailer 00 is a trailer", [](Engine& e) { e.w.RegRemolque = "00"; }, 220, 229, Pad("00", 10)},
      {"empty account", [](Engine& e) { e.w.RegCuenta = ""; }, 89, 98, Z(10)},
      {"account 0", [](Engine& e) { e.w.RegCuenta = " 0 "; }, 89, 98, Z(10)},
      {"status blank", [](Engine& e) { e.opt.DelOrderStatus = " "; }, 109, 109, " "},
      {"status empty", [](Engine& e) { e.opt.DelOrderStatus = ""; }, 109, 109, " "},
      {"status B", [](Engine& e) { e.opt.DelOrderStatus = "B"; }, 109, 109, "B"},
      {"status too long", [](Engine& e) { e.opt.DelOrderStatus = "BC"; }, 109, 109, "A"},
      {"terminal code", [](Engine& e) { e.p.VkTerminal = "T1"; }, 72, 78, "T1     "},
      {"record type trimmed", [](Engine& e) { e.w.RegTipo = " O "; }, 51, 52, "O0"},
      {"padding 10 blank", [](Engine& e) { e.opt.DelRelleno10 = ""; }, 1399, 1408, B(10)},
      {"padding 10 never written", [](Engine& e) { e.opt.DelRelleno10 = "X"; }, 1399, 1408, Z(10)},
      {"padding 14 blank", [](Engine& e) { e.opt.DelRelleno14 = " "; }, 1772, 1785, B(14)},
      {"order date is not the scheduled date", [](Engine&) {}, 150, 161, Today() + "240314"},
  });
}
// clang-format on

// Every record is written in its layout's length or not at all: an action
// other than A, U or D, a code of two characters, an order number that is
// negative or a key too long for its field fails the record, naming it.
TEST_F(DeliveryRecordTest, AValueThatWouldMoveOrCutAFieldFailsTheRecord) {
  FillDelivery(e());
  const QString line = Build(GrabaOrden, "Delivery", " D ");
  EXPECT_EQ(line.left(51), Pad("Delivery", 49) + "DO");
  EXPECT_EQ(line.size(), 2053);
  for (const char* action : {"", " ", "AU", "a", "X"}) {
    flatfile::EncabezadoReg(e(), "Delivery", action);
    const int boxes = tp.box.count();
    EXPECT_FALSE(GrabaOrden(e())) << action;
    ASSERT_EQ(tp.box.count(), boxes + 1);
    EXPECT_TRUE(tp.box.last().text.contains("ActionType «" + regional::Trim(action) + "»"))
        << tp.box.last().text.toStdString();
  }
  EXPECT_EQ(FileLines().size(), 1);
  RunCases(FillDelivery, GrabaOrden, "Delivery",
           {
               {"record type of two", [](Engine& e) { e.w.RegTipo = "OO"; }, 0, 0,
                "RecordType «OO»", kRefused},
               {"blank record type", [](Engine& e) { e.w.RegTipo = " "; }, 51, 51, " "},
               {"negative order number", [](Engine& e) { e.w.RegOrden = -5; }, 0, 0,
                "OrderNumber «-5» es negativo", kRefused},
               {"customer number of eleven", [](Engine& e) { e.p.VkNit = "12345678901"; }, 0, 0,
                "CustomerNumber «12345678901» no cabe en 10 posiciones", kRefused},
               {"negative quantity", [](Engine& e) { e.w.OrdCantidades[1] = -5; }, 0, 0,
                "OrderQuantity 2 «-5» es negativo", kRefused},
               {"infinite quantity", [](Engine& e) { e.w.OrdCantidades[0] = HUGE_VAL; }, 0, 0,
                "OrderQuantity 1", kRefused},
           });
}

TEST_F(DeliveryRecordTest, ATwoDigitCompartmentIsRefusedAndNothingIsWritten) {
  FillDelivery(e());
  e().w.OrdCompartimientos[1] = 12;
  flatfile::EncabezadoReg(e(), "Delivery", "A");
  tp.box.Push(BoxAnswer::Ok);
  EXPECT_FALSE(GrabaOrden(e()));
  ASSERT_EQ(tp.box.count(), 1);
  EXPECT_TRUE(tp.box.last().text.contains("Reg Ordenes"));
  EXPECT_TRUE(tp.box.last().text.contains("compartimiento 12 en el ítem 2"));
  EXPECT_EQ(tp.box.last().style, BoxStyle::ErrorOkCancel());
  EXPECT_TRUE(FileBytes().isEmpty());
}

TEST_F(DeliveryRecordTest, ATwoDigitCompartmentThatIsNotShownIsNoHarm) {
  RunCases(FillDelivery, GrabaOrden, "Delivery",
           {
               {"slot not in use", [](Engine& e) { e.w.OrdCompartimientos[5] = 12; }, 359 + 51 * 5,
                359 + 51 * 5, "0"},
               {"compartment switch blank",
                [](Engine& e) {
                  e.w.OrdCompartimientos[1] = 12;
                  e.opt.DelEnviaCompart = "";
                },
                410, 412, "1  "},
           });
}

}  // namespace
}  // namespace vyk6::test
