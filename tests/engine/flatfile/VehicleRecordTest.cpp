// The Vehicle record (1050 characters) and the parser of the compartment
// capacity text.
#include <array>

#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Regional.h"
#include "engine/entities/Vehicle.h"
#include "engine/flatfile/RecordSupport.h"
#include "platform/Failure.h"
#include "tests/engine/flatfile/RecordFixture.h"

namespace vyk6::test {
namespace {

using entities::Capacities;
using entities::ParseCapacities;

// The tests feed vehicle values through the real record builder and compare the text at fixed
// positions. `FillVehicle` and `GrabaVehiculo` share `v`: the first sets it, a case may then
// change it, and the second writes whatever it holds at that moment. The terminal travels
// separately, in the engine's properties.
class VehicleRecordTest : public RecordTest {
 protected:
  entities::VehicleValues v;

  // The fixture's vehicle, its values set again from the start.
  std::function<void(Engine&)> FillVehicle = [this](Engine& e) {
    e.p.VkTerminal = "1";
    // `v` belongs to the fixture, not to the engine, so restoring the engine leaves it alone.
    // Without this reset a plate or capacity changed by one case would leak into the next.
    v = {};
    v.carrier = "0000456";
    v.plate = "ABC123";
    v.compartments = "3";
    v.capacities = {8000, 8000, 6000, 0, 0, 0};
  };
  Builder GrabaVehiculo = [this](Engine& e) {
    // Copied at build time because `Build` sets the type and action in the engine just before it
    // runs the builder.
    v.header = e.p.VkDbsName;
    return flatfile::BuildAndWrite(
        e, flatfile::BuilderOf(EntityId::Vehicle),
        [&](flatfile::Line& l) { entities::WriteRecord(v, e.settings, l); });
  };
};

TEST_F(VehicleRecordTest, WholeRecordWithThreeCompartments) {
  FillVehicle(e());
  const QString exp = "781231";
  // clang-format off
  QList<Piece> expected = {
      {1, Pad("Vehicle", 49)},  {50, "A"},
      {51, "0000001"},          {58, "0000456"},
      {65, Pad("ABC123", 10)},  {75, B(34)},
      {109, exp.repeated(2)},   {121, B(10)},
      {131, exp.repeated(5)},   {161, "0000001"},
      {168, "N000000"},         {175, B(40)},
      {215, "2"},               {216, Z(47)},
      {263, "N"},               {264, exp.repeated(2)},
      {276, Z(6)},              {282, exp.repeated(3)},
      {300, "N"},               {301, B(11)},
      {312, "NNNNN"},           {317, B(10)},
      {327, "N"},               {328, B(7)},
      {335, Z(12)},             {347, "YN"},
      {349, Z(10)},             {359, "ON"},
      {361, Z(20)},             {381, "NN"},
      {383, B(23)},             {406, Z(10)},
      {416, B(37)},             {453, "Y"},
      {454, "03"},              {456, B(268)},
      {724, Z(12)},
      {736, "08000"}, {741, Z(16)},  // compartment 1
      {757, "08000"}, {762, Z(16)},  // 2
      {778, "06000"}, {783, Z(16)},  // 3
      {799, "00000"}, {804, Z(16)},  // 4
      {820, "00000"}, {825, Z(16)},  // 5
      {841, Z(147)},            {988, B(63)},
  };
  // clang-format on
  const QString line = Build(GrabaVehiculo, "Vehicle");
  // The pieces must also close the record: the last starts at 988 and is 63 wide, so it ends at
  // 1050.
  EXPECT_EQ(line, Assemble(expected, 1050));
  EXPECT_EQ(FileLines(), QStringList{line});
  // Pieces follow the layout's fields, so merging or splitting two of them breaks this check even
  // when the joined text stays the same.
  ExpectLayoutMatches(*flatfile::FindLayout("Vehicle"), expected);
}

// clang-format off
TEST_F(VehicleRecordTest, FieldsAndCapacities) {
  // Each compartment takes 21 positions, five for the capacity and 16 zeros, so number k starts at
  // 736 + 21 * (k - 1) and the fifth at 820. Positions 736 to 824 are thus 5 * 5 + 4 * 16 = 89
  // characters. Terminal T1 is checked twice because it is padded with blanks at 51 but filled
  // with zeros at 161.
  RunCases(FillVehicle, GrabaVehiculo, "Vehicle", {
      {"capacity text", [&](Engine&) { v.capacities = ParseCapacities("8000;8000;6000"); }, 736, 824,
       "08000" + Z(16) + "08000" + Z(16) + "06000" + Z(16) + "00000" + Z(16) + "00000"},
      {"capacity with a fraction", [&](Engine&) { v.capacities[4] = 12345.5; }, 820, 824,
       "12345"},
      {"sixth capacity not shown", [&](Engine&) { v.capacities = ParseCapacities("1;2;3;4;5;6"); }, 820, 987,
       "00005" + Z(16) + Z(147)},
      {"no capacities", [&](Engine&) { v.capacities = ParseCapacities(""); }, 736, 740, "00000"},
      {"long vehicle number", [&](Engine&) { v.plate = "ABCDEFGHIJKL"; }, 65, 74, "ABCDEFGHIJ"},
      {"carrier code", [&](Engine&) { v.carrier = "ABC"; }, 58, 64, "ABC    "},
      {"terminal code", [](Engine& e) { e.p.VkTerminal = "T1"; }, 51, 57, "T1     "},
      {"issue terminal zero-filled", [](Engine& e) { e.p.VkTerminal = "T1"; }, 161, 167, "00000T1"},
      {"compartments 12", [&](Engine&) { v.compartments = "12"; }, 454, 455, "12"},
      {"compartments empty", [&](Engine&) { v.compartments = ""; }, 454, 455, "00"},
  });
}
// clang-format on

class VehCompartTest : public RecordTest {};

TEST_F(VehCompartTest, CutsTheTextIntoSixCapacities) {
  struct Row {
    QString text;
    Capacities expected;
  };
  // An empty piece counts as zero and keeps its place, so "5000;;4000" puts 4000 third. Pieces
  // after the sixth are dropped, blanks around a number are ignored and a comma is a decimal sign.
  const Row rows[] = {
      {"8000;8000;6000", {8000, 8000, 6000, 0, 0, 0}},
      {"8000;6000;", {8000, 6000, 0, 0, 0, 0}},
      {"5000;;4000", {5000, 0, 4000, 0, 0, 0}},
      {"1;2;3;4;5;6;7;8", {1, 2, 3, 4, 5, 6}},
      {"", {0, 0, 0, 0, 0, 0}},
      {";", {0, 0, 0, 0, 0, 0}},
      {" 7 ; 0 ;2,5", {7, 0, 2.5, 0, 0, 0}},
      {"3000;;", {3000, 0, 0, 0, 0, 0}},
  };
  for (const Row& r : rows) EXPECT_EQ(ParseCapacities(r.text), r.expected) << r.text.toStdString();
  EXPECT_EQ(tp.box.count(), 0);
}

TEST_F(VehCompartTest, ACapacityThatIsNoNumberOfZeroOrMoreFailsNamingIt) {
  // The bad piece is the second in each text, so the message must count compartments from 1. 1e999
  // is too large for a double, and NaN must not pass as a number.
  for (const char* text : {"4000;1e999;3000", "4000;NaN;", "4000;abc;", "4000;-5;"}) {
    try {
      ParseCapacities(text);
      ADD_FAILURE() << "no failure for " << text;
    } catch (const Failure& f) {
      EXPECT_TRUE(f.info().description.contains("del compartimiento 2")) << text;
    }
  }
  EXPECT_EQ(tp.box.count(), 0);
}

}  // namespace
}  // namespace vyk6::test
