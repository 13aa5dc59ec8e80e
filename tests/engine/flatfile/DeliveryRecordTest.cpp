// The Delivery record (2053 characters): the whole line, the twelve item
// slots, the driver and trailer rules, the header without action code, and
// the refusal of two-digit compartment numbers.
#include <cmath>

#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Regional.h"
#include "engine/entities/Delivery.h"
#include "engine/flatfile/FlatFile.h"
#include "engine/flatfile/RecordSupport.h"
#include "tests/engine/flatfile/RecordFixture.h"

namespace vyk6::test {
namespace {

// The day of writing as the record holds it at 150 to 155, next to the scheduled date of the order
// at 156.
QString Today() { return QDate::currentDate().toString("yyMMdd"); }

// Position of item slot k, with k and positions counted from 1. A slot takes 51 characters, so
// slot 2 starts at 410 and slot 12 at 920, ending at 970 just before the next field.
int SlotStart(int k) { return 359 + 51 * (k - 1); }

// Each test starts from one good order, changes a value or a setting and checks a range of
// positions, both ends included. FillDelivery and GrabaOrden share v: a change to v must come
// after the first, which resets it, and before the second, which reads it.
class DeliveryRecordTest : public RecordTest {
 protected:
  entities::DeliveryValues v;

  // The fixture's order, its values set again from the start.
  std::function<void(Engine&)> FillDelivery = [this](Engine& e) {
    e.p.VkTerminal = "1";
    // Drops whatever an earlier case left in v, such as twelve filled slots, so that cases do not
    // depend on their order.
    v = {};
    v.type = "O";
    v.supplier = "1";
    v.order = 123456;
    v.customer = "900123";
    v.account = "7";
    v.date = regional::MakeDateTime({2024, 3, 14});
    // Only the time of day is written, 1405 at position 162; the date is the zero date.
    v.time = regional::MakeDateTime({1899, 12, 30}, {14, 5});
    v.driver = "80123456";
    v.carrier = "0000456";
    v.truck = "ABC123";
    v.trailer = "R-77";
    // Index of the last slot in use, counted from 0: 1 means two items, 11 means twelve and -1
    // none.
    v.items.last = 1;
    v.items.compartments[0] = 1;
    v.items.products[0] = "123";
    v.items.quantities[0] = 5000;
    v.items.compartments[1] = 2;
    v.items.products[1] = "ABC";
    v.items.quantities[1] = 3000;
  };
  Builder GrabaOrden = [this](Engine& e) {
    // Taken over at every build, because FillDelivery empties the header along with the rest of v.
    v.header = e.p.VkDbsName;
    return flatfile::BuildAndWrite(
        e, flatfile::BuilderOf(EntityId::Delivery),
        [&](flatfile::Line& l) { entities::WriteRecord(v, e.settings, l); });
  };
};

// clang-format off
TEST_F(DeliveryRecordTest, WholeRecordWithTwoItems) {
  FillDelivery(e());
  // Pieces of start position and text that must join without a gap: the supplier at 52 takes ten
  // characters, so the next piece starts at 62. The last one, 212 blanks from 1842, ends at 2053.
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
    // A slot past the last item still shows "0" for the trailer and is blank otherwise. A numeric
    // product is filled with zeros on the left, any other with blanks on the right.
    const Slot s = k == 1 ? Slot{"1", "1", "000123", "005000"}
                 : k == 2 ? Slot{"1", "2", "ABC   ", "003000"}
                          : Slot{"0", " ", B(6), B(6)};
    const int at = SlotStart(k);
    // The six parts add up to the slot: 1 + 1 + 1 + 6 + 6 + 36 = 51.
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
  // The two used slots once more as literal text, which does not rest on the offsets in the loop
  // above.
  EXPECT_EQ(Slice(line, 359, 409), "11 000123005000" + B(36));
  EXPECT_EQ(Slice(line, 410, 460), "12 ABC   003000" + B(36));
  EXPECT_EQ(FileLines(), QStringList{line});
  // The layout is held against the same pieces, so a field that moves in the record has to move in
  // the layout too.
  ExpectLayoutMatches(*flatfile::FindLayout("Delivery"), expected);
}
// clang-format on

// clang-format off
TEST_F(DeliveryRecordTest, ItemSlots) {
  // Twelve slots of 51 characters, the 612 positions from 359 to 970.
  const QString emptySlots = ("0" + B(50)).repeated(12);
  // A case gives its name, its change, the first and last position and the text expected there.
  // Positions 410 and 411 are the trailer and compartment of the second slot. A quantity is cut as
  // text with a decimal comma, so 12345.75 leaves "12345," in six positions.
  RunCases(FillDelivery, GrabaOrden, "Delivery", {
      {"no items", [this](Engine&) { v.items.last = -1; }, 359, 970, emptySlots},
      {"no items, trailer setting blank",
       [this](Engine& e) { v.items.last = -1; e.opt.DelTrailer = ""; }, 359, 970, B(612)},
      {"trailer setting blank in a used slot", [](Engine& e) { e.opt.DelTrailer = " "; }, 359, 373,
       " 1 000123005000"},
      {"compartment 0 shows 1", [this](Engine&) { v.items.compartments[1] = 0; }, 410, 411, "11"},
      {"negative compartment shows 1", [this](Engine&) { v.items.compartments[1] = -3; }, 410, 411,
       "11"},
      {"compartment switch blank", [](Engine& e) { e.opt.DelEnviaCompart = ""; }, 359, 461,
       "1  000123005000" + B(36) + "1  ABC   003000" + B(36) + "0"},
      {"quantity with a fraction", [this](Engine&) { v.items.quantities[0] = 12345.75; }, 368, 373,
       "12345,"},
      {"empty product", [this](Engine&) { v.items.products[0] = ""; }, 362, 367, B(6)},
      {"long product code", [this](Engine&) { v.items.products[0] = "12345678"; }, 362, 367, "123456"},
      {"twelve items", [this](Engine&) {
         v.items.last = 11;
         // The remainder keeps every compartment to one digit, as two are refused; the twelfth
         // gets 1 + 11 % 9 = 3, hence "13" at the start of its slot.
         for (int i = 0; i < 12; ++i) {
           v.items.compartments[i] = static_cast<qint16>(1 + i % 9);
           v.items.products[i] = "7";
           v.items.quantities[i] = 100;
         }
       }, SlotStart(12), SlotStart(12) + 50, "13 000007000100" + B(36)},
  });
}
// clang-format on

// clang-format off
TEST_F(DeliveryRecordTest, DriverTrailerAccountStatusAndPadding) {
  // The trailer is compared as text, so "0" or a blank one repeats the truck while "00" stands for
  // itself. An order status of one character is written as it is, an empty one as a blank, and a
  // longer one falls back to "A". The trimmed record type is followed at 52 by the first zero of
  // the supplier.
  RunCases(FillDelivery, GrabaOrden, "Delivery", {
      {"driver switch off", [](Engine& e) { e.opt.DelEnviaConductor = 0; }, 195, 202, B(8)},
      {"driver switch on, short number", [this](Engine&) { v.driver = "42"; }, 195, 202,
       "00000042"},
      {"trailer 0 repeats the truck", [this](Engine&) { v.trailer = "0"; }, 210, 229,
       Pad("ABC123", 10) + Pad("ABC123", 10)},
      {"blank trailer repeats the truck", [this](Engine&) { v.trailer = "  "; }, 220, 229,
       Pad("ABC123", 10)},
      {"trailer 00 is a trailer", [this](Engine&) { v.trailer = "00"; }, 220, 229, Pad("00", 10)},
      {"empty account", [this](Engine&) { v.account = ""; }, 89, 98, Z(10)},
      {"account 0", [this](Engine&) { v.account = " 0 "; }, 89, 98, Z(10)},
      {"status blank", [](Engine& e) { e.opt.DelOrderStatus = " "; }, 109, 109, " "},
      {"status empty", [](Engine& e) { e.opt.DelOrderStatus = ""; }, 109, 109, " "},
      {"status B", [](Engine& e) { e.opt.DelOrderStatus = "B"; }, 109, 109, "B"},
      {"status too long", [](Engine& e) { e.opt.DelOrderStatus = "BC"; }, 109, 109, "A"},
      {"terminal code", [](Engine& e) { e.p.VkTerminal = "T1"; }, 72, 78, "T1     "},
      {"record type trimmed", [this](Engine&) { v.type = " O "; }, 51, 52, "O0"},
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
  // The action is trimmed before it is checked, so " D " passes and lands at position 50, right
  // before the record type at 51.
  const QString line = Build(GrabaOrden, "Delivery", " D ");
  EXPECT_EQ(line.left(51), Pad("Delivery", 49) + "DO");
  EXPECT_EQ(line.size(), 2053);
  for (const char* action : {"", " ", "AU", "a", "X"}) {
    flatfile::EncabezadoReg(e(), "Delivery", action);
    // The box is not cleared between actions, so each refusal is measured as one more message than
    // before.
    const int boxes = tp.box.count();
    EXPECT_FALSE(GrabaOrden(e())) << action;
    ASSERT_EQ(tp.box.count(), boxes + 1);
    EXPECT_TRUE(tp.box.last().text.contains("ActionType «" + regional::Trim(action) + "»"))
        << tp.box.last().text.toStdString();
  }
  // Only the line with action D is in the file; the five refused actions added nothing.
  EXPECT_EQ(FileLines().size(), 1);
  // For a refused case the text is a part of the message and both positions stay 0. Messages count
  // items from 1, so quantities[1] is named OrderQuantity 2. The largest order number has ten
  // digits and just fills its field.
  RunCases(
      FillDelivery, GrabaOrden, "Delivery",
      {
          {"record type of two", [this](Engine&) { v.type = "OO"; }, 0, 0, "RecordType «OO»",
           kRefused},
          {"blank record type", [this](Engine&) { v.type = " "; }, 51, 51, " "},
          {"negative order number", [this](Engine&) { v.order = -5; }, 0, 0,
           "OrderNumber «-5» es negativo", kRefused},
          {"order number zero", [this](Engine&) { v.order = 0; }, 62, 71, "0000000000"},
          {"order number of one digit", [this](Engine&) { v.order = 7; }, 62, 71, "0000000007"},
          {"largest order number", [this](Engine&) { v.order = 2147483647; }, 62, 71, "2147483647"},
          {"customer number of eleven", [this](Engine&) { v.customer = "12345678901"; }, 0, 0,
           "CustomerNumber «12345678901» no cabe en 10 posiciones", kRefused},
          {"negative quantity", [this](Engine&) { v.items.quantities[1] = -5; }, 0, 0,
           "OrderQuantity 2 «-5» es negativo", kRefused},
          {"infinite quantity", [this](Engine&) { v.items.quantities[0] = HUGE_VAL; }, 0, 0,
           "OrderQuantity 1", kRefused},
      });
}

TEST_F(DeliveryRecordTest, ATwoDigitCompartmentIsRefusedAndNothingIsWritten) {
  FillDelivery(e());
  // The slot has a single position for the compartment. Index 1 is the second item, which the
  // message calls item 2.
  v.items.compartments[1] = 12;
  flatfile::EncabezadoReg(e(), "Delivery", "A");
  tp.box.Push(BoxAnswer::Ok);
  EXPECT_FALSE(GrabaOrden(e()));
  ASSERT_EQ(tp.box.count(), 1);
  EXPECT_TRUE(tp.box.last().text.contains("Reg Ordenes"));
  EXPECT_TRUE(tp.box.last().text.contains("compartimiento 12 en el ítem 2"));
  EXPECT_EQ(tp.box.last().style, BoxStyle::ErrorOkCancel());
  // Not even a partial line reaches the file, although the box was answered with Ok.
  EXPECT_TRUE(FileBytes().isEmpty());
}

TEST_F(DeliveryRecordTest, ATwoDigitCompartmentThatIsNotShownIsNoHarm) {
  // Index 5 lies past the last item in use, so its 12 is not looked at and the sixth slot, at 614,
  // shows the plain "0".
  RunCases(FillDelivery, GrabaOrden, "Delivery",
           {
               {"slot not in use", [this](Engine&) { v.items.compartments[5] = 12; }, 359 + 51 * 5,
                359 + 51 * 5, "0"},
               {"compartment switch blank",
                [this](Engine& e) {
                  // The same value in the same used slot is refused in the test above; here the
                  // blank switch leaves the compartment out, so nothing has to fit.
                  v.items.compartments[1] = 12;
                  e.opt.DelEnviaCompart = "";
                },
                410, 412, "1  "},
           });
}

}  // namespace
}  // namespace vyk6::test
