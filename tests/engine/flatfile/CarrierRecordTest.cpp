// The Carrier record (680 characters): the whole line, the option characters
// and switches, and the fields cut to their width.
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Regional.h"
#include "engine/entities/Carrier.h"
#include "engine/flatfile/RecordSupport.h"
#include "tests/engine/flatfile/RecordFixture.h"

namespace vyk6::test {
namespace {

// Builds Carrier lines from a known set of values and compares them by position, counted from 1.
// FillCarrier sets the values and the terminal, a case may then change one of them or a setting,
// and GrabaEmpTransp writes the record through the same build path for all tests. The first test
// fixes the whole line and checks the layout table against it; the others look at a slice, so a
// failure there points to one field.
class CarrierRecordTest : public RecordTest {
 protected:
  // Shared by the filler, the builder and the cases, which capture the fixture and change this one
  // object in place. A change made after FillCarrier is what the next build writes.
  entities::CarrierValues v;

  // The fixture's carrier, its values set again from the start.
  std::function<void(Engine&)> FillCarrier = [this](Engine& e) {
    e.p.VkTerminal = "1";
    // Clears fields a previous case may have set, the header included; the builder sets the header
    // again.
    v = {};
    v.number = "456";
    v.name = "Transportes Peña Ltda";
    v.address = "Cra 7 # 12-30";
    v.city = "Bogotá";
    v.phone = "6011234567";
  };
  // Holds the build step as a value so that Build and RunCases can call it after the case has made
  // its changes. The values and settings are read at that moment, not when the fixture is made.
  Builder GrabaEmpTransp = [this](Engine& e) {
    // Must come before WriteRecord, since FillCarrier has emptied the header along with the other
    // values.
    v.header = e.p.VkDbsName;
    return flatfile::BuildAndWrite(
        e, flatfile::BuilderOf(EntityId::Carrier),
        [&](flatfile::Line& l) { entities::WriteRecord(v, e.settings, l); });
  };
};

TEST_F(CarrierRecordTest, WholeRecordWithTheInitialSettings) {
  FillCarrier(e());
  // clang-format off
  const QList<Piece> expected = {
      {1, Pad("Carrier", 49)},      {50, "A"},
      {51, "0000001"},              {58, "0000456"},
      {65, Pad("Transportes Peña Ltda", 50)},
      {115, "0"},                   {116, "0"},
      {117, "00002359YYYYYYY"},     {132, "A"},
      {133, "T"},                   {134, "781231"},
      {140, B(4)},                  {144, "N"},
      {145, "000000"},              {151, B(80)},
      {231, Pad("Cra 7 # 12-30", 50)},
      {281, Pad("Bogotá", 50)},     {331, B(12)},
      {343, Pad("6011234567", 20)}, {363, B(20)},
      {383, Z(9)},                  {392, "N"},
      {393, B(7)},                  {400, Z(6)},
      {406, Z(9)},                  {415, Z(6)},
      {421, Z(9)},                  {430, Z(6)},
      {436, Z(9)},                  {445, "N"},
      {446, Z(6)},                  {452, B(40)},
      {492, B(5)},                  {497, "N"},
      {498, "781231"},              {504, Z(9)},
      {513, B(16)},                 {529, "NN"},
      {531, B(150)},
  };
  // clang-format on
  const QString line = Build(GrabaEmpTransp, "Carrier");
  // The pieces must join without gap or overlap up to 680. For example, the terminal "1" fills 51
  // to 57 as "0000001" and the carrier number starts at 58.
  EXPECT_EQ(line, Assemble(expected, 680));
  EXPECT_EQ(FileLines(), QStringList{line});
  // Two more bytes for the line end. A multibyte encoding of the accented letters would make the
  // file longer than this.
  EXPECT_EQ(FileBytes().size(), 680 + 2);  // ñ and á are one byte each
  ExpectLayoutMatches(*flatfile::FindLayout("Carrier"), expected);
}

// clang-format off
TEST_F(CarrierRecordTest, NumbersOptionCharactersAndCuts) {
  const QString sixty = QString(60, 'N');
  // Each row gives a name, a change, the first and last position and the text expected there.
  // Numbers are zero-filled on the left while codes are padded on the right, so "1" becomes
  // "0000001" but "T1" becomes "T1" and five blanks. A one-character option with a longer setting
  // falls back to a default instead of being cut, and the default for an empty setting may differ
  // from it: PO release gives a blank for "" and N for "ABC".
  RunCases(FillCarrier, GrabaEmpTransp, "Carrier", {
      {"terminal code", [](Engine& e) { e.p.VkTerminal = "T1"; }, 51, 57, "T1     "},
      {"blank terminal", [](Engine& e) { e.p.VkTerminal = " "; }, 51, 57, B(7)},
      {"carrier number text", [&](Engine&) { v.number = "AB-12"; }, 58, 64, "AB-12  "},
      {"long name", [&](Engine&) { v.name = sixty; }, 65, 114, sixty.left(50)},
      {"trailer 1", [](Engine& e) { e.opt.CarTrailerRequired = "1"; }, 115, 115, "1"},
      {"trailer empty", [](Engine& e) { e.opt.CarTrailerRequired = ""; }, 115, 115, "0"},
      {"trailer two chars", [](Engine& e) { e.opt.CarTrailerRequired = "12"; }, 115, 115, "0"},
      {"truck 1", [](Engine& e) { e.opt.CarTruckRequired = "1"; }, 116, 116, "1"},
      {"truck empty", [](Engine& e) { e.opt.CarTruckRequired = ""; }, 116, 116, "0"},
      {"entry type U", [](Engine& e) { e.opt.CarEntryType = "U"; }, 132, 132, "U"},
      {"entry type empty", [](Engine& e) { e.opt.CarEntryType = ""; }, 132, 132, "D"},
      {"carrier type P", [](Engine& e) { e.opt.CarCarrierType = "P"; }, 133, 133, "P"},
      {"carrier type long", [](Engine& e) { e.opt.CarCarrierType = "PT"; }, 133, 133, "T"},
      {"expiry", [](Engine& e) { e.p.VkFechaVence = regional::MakeDateTime({2030, 3, 15}); },
       134, 139, "300315"},
      {"expiry again", [](Engine& e) { e.p.VkFechaVence = regional::MakeDateTime({2030, 3, 15}); },
       498, 503, "300315"},
      {"PO release Y", [](Engine& e) { e.opt.CarPOReleaseRequired = "Y"; }, 497, 497, "Y"},
      {"PO release blank", [](Engine& e) { e.opt.CarPOReleaseRequired = " "; }, 497, 497, " "},
      {"PO release empty", [](Engine& e) { e.opt.CarPOReleaseRequired = ""; }, 497, 497, " "},
      {"PO release long", [](Engine& e) { e.opt.CarPOReleaseRequired = "ABC"; }, 497, 497, "N"},
      {"route code cut", [](Engine& e) { e.opt.CarHostRouteCode = "RUTA01"; }, 492, 496, "RUTA0"},
      {"route code short", [](Engine& e) { e.opt.CarHostRouteCode = "R7"; }, 492, 496, "R7   "},
      {"address", [&](Engine&) { v.address = QString(51, 'D'); }, 231, 280, QString(50, 'D')},
  });
}
// clang-format on

TEST_F(CarrierRecordTest, EachOptionSwitchIsBlankWhenEmptyElseZeroFilledInItsOwnPlace) {
  // A pointer to member names the setting, so one loop can drive all the switches, each with the
  // positions of its own field.
  struct Switch {
    QString PrivateSettings::*setting;
    int first;
    int last;
  };
  const Switch switches[] = {
      {&PrivateSettings::CarLockoutDate, 145, 150},
      {&PrivateSettings::CarLiabilityAmount, 383, 391},
      {&PrivateSettings::CarVehicleLiabExpiration, 400, 405},
      {&PrivateSettings::CarVehicleLiabAmount, 406, 414},
      {&PrivateSettings::CarExcessLiabExpiration, 415, 420},
      {&PrivateSettings::CarExcessLiabAmount, 421, 429},
      {&PrivateSettings::CarWorkerCompExpiration, 430, 435},
      {&PrivateSettings::CarWorkerCompExpense, 436, 444},
      {&PrivateSettings::CarHostLockoutDate, 446, 451},
      {&PrivateSettings::CarGeneralAmount, 504, 512},
  };
  // clang-format off
  for (const Switch& s : switches) {
    // Both ends are included: 145 to 150 gives 6, so the setting "15" must appear as "000015".
    const int width = s.last - s.first + 1;
    // Two blanks must act like an empty setting. Zero-filling them would give zeros, which the
    // receiver of the line could not tell from a real 0.
    RunCases(FillCarrier, GrabaEmpTransp, "Carrier", {
        {"empty", [&](Engine& e) { e.opt.*s.setting = ""; }, s.first, s.last, B(width)},
        {"blanks", [&](Engine& e) { e.opt.*s.setting = "  "; }, s.first, s.last, B(width)},
        {"a value", [&](Engine& e) { e.opt.*s.setting = "15"; }, s.first, s.last,
         Z(width - 2) + "15"},
    });
  }
  // clang-format on
  Restore();
  // This build is made directly and not through RunCases, so the values have to be filled here.
  FillCarrier(e());
  // Six digits in nine positions, so three zeros go in front. A longer value than "15" shows that
  // the setting's text itself is written.
  e().opt.CarLiabilityAmount = "150000";
  EXPECT_EQ(Slice(Build(GrabaEmpTransp, "Carrier"), 383, 391), "000150000");
}

}  // namespace
}  // namespace vyk6::test
