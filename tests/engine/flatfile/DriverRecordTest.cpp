// The Driver record (853 characters): the whole line, the card and licence
// switches, the driver number and the dates.
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Regional.h"
#include "engine/entities/Driver.h"
#include "engine/flatfile/RecordSupport.h"
#include "tests/engine/flatfile/RecordFixture.h"

namespace vyk6::test {
namespace {

// Builds Driver lines from one set of values and checks them by position, first the whole line and
// then the fields that depend on switches or on the form of a value. FillDriver resets the values,
// a case alters them or a setting, and GrabaConductor writes the record from whatever they hold at
// that point. The main rules under test are when a number is zero-filled, when a text is padded,
// and what stands in for a card or date that cannot be used.
class DriverRecordTest : public RecordTest {
 protected:
  // One object for filler, cases and builder; a case's change counts because the build reads it
  // afterwards.
  entities::DriverValues v;

  // The fixture's driver, its values set again from the start.
  std::function<void(Engine&)> FillDriver = [this](Engine& e) {
    e.p.VkTerminal = "1";
    // Without this reset a card or licence changed by one case would still be there in the next.
    v = {};
    v.number = "80123456";
    v.name = "José Pérez";
    v.card = "12345";
    v.licence = "LIC-998877";
    v.carrier = "0000456";
    v.lastLoad = regional::MakeDateTime({2024, 3, 14});
    // A text, unlike lastLoad, read as day, month, year: 30/06/2026 becomes 260630 at position
    // 357.
    v.licenceExpiry = "30/06/2026";
  };
  Builder GrabaConductor = [this](Engine& e) {
    // Comes after the filler's reset, which empties the header.
    v.header = e.p.VkDbsName;
    return flatfile::BuildAndWrite(
        e, flatfile::BuilderOf(EntityId::Driver),
        [&](flatfile::Line& l) { entities::WriteRecord(v, e.settings, l); });
  };
};

TEST_F(DriverRecordTest, WholeRecordWithTheInitialSettings) {
  FillDriver(e());
  // clang-format off
  const QList<Piece> expected = {
      {1, Pad("Driver", 49)},     {50, "A"},
      {51, "0000001"},            {58, "80123456"},
      {66, Pad("José Pérez", 50)},
      {116, "00012345"},          {124, "000012345"},
      {133, "01"},                {135, "0000001"},
      {142, Pad("LIC-998877", 20)},
      {162, "A0"},                {164, "3"},
      {165, "N"},                 {166, "0000"},
      {170, "00012359"},          {178, "YYYYYYY"},
      {185, "0000456"},           {192, Z(10)},
      {202, Z(30)},               {232, "YNNN000000"},
      {242, B(40)},               {282, QString("781231").repeated(9)},
      {336, B(10)},               {346, "240314"},
      {352, "0000"},              {356, "S"},
      {357, "260630"},            {363, " NN"},
      {366, B(10)},               {376, "NNNN"},
      {380, B(28)},               {408, QString(" 0000").repeated(5)},
      {433, Z(50)},               {483, Z(16)},
      {499, (B(7) + Z(12)).repeated(5)},
      {594, "N000000"},           {601, B(253)},
  };
  // clang-format on
  const QString line = Build(GrabaConductor, "Driver");
  // The card number stands in the line twice, at two widths: 12345 is "00012345" from 116 and
  // "000012345" from 124.
  EXPECT_EQ(line, Assemble(expected, 853));
  EXPECT_EQ(FileLines(), QStringList{line});
  ExpectLayoutMatches(*flatfile::FindLayout("Driver"), expected);
}

// clang-format off
TEST_F(DriverRecordTest, CardNumberAndCardSequence) {
  // The range 116 to 132 covers both card fields, 8 and 9 wide. A numeric card fills both and
  // overrides a sequence setting of 7. A card that is not numeric leaves zeros in the first and
  // the setting in the second. A blank setting blanks the second field even for a numeric card, so
  // it works as a switch too.
  RunCases(FillDriver, GrabaConductor, "Driver", {
      {"numeric card", [](Engine&) {}, 116, 132, "00012345" "000012345"},
      {"card not numeric", [&](Engine&) { v.card = "A1234"; }, 116, 132, Z(8) + Z(9)},
      {"card not numeric, sequence 7",
       [&](Engine& e) { v.card = "A1234"; e.opt.DrvCardSequence = "7"; }, 116, 132,
       Z(8) + "000000007"},
      {"numeric card, sequence 7", [](Engine& e) { e.opt.DrvCardSequence = "7"; }, 116, 132,
       "00012345" "000012345"},
      {"blank card", [&](Engine&) { v.card = "  "; }, 116, 132, Z(8) + Z(9)},
      {"sequence empty", [](Engine& e) { e.opt.DrvCardSequence = ""; }, 116, 132, "00012345" + B(9)},
      {"sequence blanks, card not numeric",
       [&](Engine& e) { e.opt.DrvCardSequence = "  "; v.card = "X"; }, 116, 132, Z(8) + B(9)},
  });
}
// clang-format on

// clang-format off
TEST_F(DriverRecordTest, LicenceSwitchNumbersAndOptions) {
  // The licence switch is off just when blank, so "0" still writes the licence. A driver number
  // keeps its first eight characters: 1234567890 gives "12345678". An empty one gives blanks, not
  // zeros. The terminal appears under two rules: T1 is padded on the right at 51 but zero-filled
  // as "00000T1" at 135.
  RunCases(FillDriver, GrabaConductor, "Driver", {
      {"licence switch empty", [](Engine& e) { e.opt.DrvEnviaLicencia = ""; }, 142, 161, B(20)},
      {"licence switch blanks", [](Engine& e) { e.opt.DrvEnviaLicencia = " "; }, 142, 161, B(20)},
      {"licence switch 0 still writes", [](Engine& e) { e.opt.DrvEnviaLicencia = "0"; }, 142, 161,
       Pad("LIC-998877", 20)},
      {"driver number of 10 digits", [&](Engine&) { v.number = "1234567890"; }, 58, 65, "12345678"},
      {"short driver number", [&](Engine&) { v.number = "42"; }, 58, 65, "00000042"},
      {"empty driver number", [&](Engine&) { v.number = ""; }, 58, 65, B(8)},
      {"driver code", [&](Engine&) { v.number = "AB12"; }, 58, 65, "AB12    "},
      {"terminal code", [](Engine& e) { e.p.VkTerminal = "T1"; }, 51, 57, "T1     "},
      {"issue terminal always zero-filled", [](Engine& e) { e.p.VkTerminal = "T1"; }, 135, 141,
       "00000T1"},
      {"carrier zero-filled", [&](Engine&) { v.carrier = "12"; }, 185, 191, "0000012"},
      {"trailer option long", [](Engine& e) { e.opt.DrvTrailerRequired = "12"; }, 164, 164, "3"},
      {"trailer option 1", [](Engine& e) { e.opt.DrvTrailerRequired = "1"; }, 164, 164, "1"},
      {"language empty", [](Engine& e) { e.opt.DrvLanguage = ""; }, 356, 356, "S"},
      {"language E", [](Engine& e) { e.opt.DrvLanguage = "E"; }, 356, 356, "E"},
  });
}
// clang-format on

// clang-format off
TEST_F(DriverRecordTest, Dates) {
  // Changes the general expiry date and leaves the driver's own licence expiry alone.
  const auto in2030 = [](Engine& e) { e.p.VkFechaVence = regional::MakeDateTime({2030, 3, 15}); };
  // A licence expiry that is empty or no date gives 781231 and does not fail the record; a time
  // after the date is dropped. The nine copies of the expiry date take 9 * 6 = 54 positions, 282
  // to 335. An unset last load is written as 30 December 1899, hence 991230.
  RunCases(FillDriver, GrabaConductor, "Driver", {
      {"licence expiry empty", [&](Engine&) { v.licenceExpiry = ""; }, 357, 362, "781231"},
      {"licence expiry no date", [&](Engine&) { v.licenceExpiry = "pronto"; }, 357, 362, "781231"},
      {"licence expiry with time", [&](Engine&) { v.licenceExpiry = "01/02/2027 10:00:00"; }, 357,
       362, "270201"},
      {"expiry date nine times", in2030, 282, 335, QString("300315").repeated(9)},
      {"last load unset is the zero date", [&](Engine&) { v.lastLoad = QDateTime(); }, 346,
       351, "991230"},
  });
}
// clang-format on

}  // namespace
}  // namespace vyk6::test
