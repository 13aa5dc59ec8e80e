// Vehicles: the compartment sizes through VehCompart, the carrier number,
// the number of compartments.
#include <gtest/gtest.h>

#include "tests/engine/exp/ExpFixture.h"

namespace vyk6::test {
namespace {

// Each test fills the business table Vehiculos, runs ExpVehiculos once or once per case, and reads
// the staging table Vehicle back as text. The message box of the test platform is part of the
// result: a good run leaves it empty, a refusal shows in its count and text.
class VehicleRun : public ExpFixture {
 protected:
  void SetUp() override {
    ExpFixture::SetUp();
    AddPlace();
  }
  // Reads all five size columns of one row, counted from 0, so every expected list needs five
  // entries, with "0" for the compartments a vehicle lacks.
  QStringList Sizes(int row) {
    QStringList sizes;
    for (int k = 1; k <= 5; ++k) sizes << Value("Vehicle", QString("Compart%1Size").arg(k), row);
    return sizes;
  }
};

TEST_F(VehicleRun, CompartmentSizesFromTheCapacityText) {
  struct Row {
    QString plate;
    QVariant capacities;
    QStringList sizes;
  };
  // The place between separators decides the compartment: an empty part gives 0 and does not move
  // the next one up, so "5000;;4000" is 5000, 0, 4000.
  const QList<Row> rows{
      {"AAA001", "8000;8000;6000", {"8000", "8000", "6000", "0", "0"}},
      {"AAA002", "8000;6000;", {"8000", "6000", "0", "0", "0"}},
      {"AAA003", "5000;;4000", {"5000", "0", "4000", "0", "0"}},
      {"AAA005", "1;2;3;4;5;6;7", {"1", "2", "3", "4", "5"}},  // the sixth is kept, not written
      {"AAA006", QVariant(), {"0", "0", "0", "0", "0"}},
      {"AAA007",
       "3500,5; 3000 ",
       {"3500.5", "3000", "0", "0", "0"}},               // a decimal point, whatever the region
      {"AAA008", ";;;;;;x", {"0", "0", "0", "0", "0"}},  // a token past the sixth is not read
      {"AAA009", ";", {"0", "0", "0", "0", "0"}},
  };
  for (const Row& r : rows)
    Add("Vehiculos", {{"IdVehiculo", r.plate}, {"Comptmtos", 3}, {"CapComp", r.capacities}});
  ASSERT_TRUE(engine->ExpVehiculos(""));
  EXPECT_EQ(tp.box.count(), 0);
  // Row i of Vehicle is compared with entry i of the list, so a new case must keep the vehicles in
  // the list's order.
  for (int i = 0; i < rows.size(); ++i)
    EXPECT_EQ(Sizes(i), rows[i].sizes) << rows[i].plate.toStdString();
}

TEST_F(VehicleRun, CarrierNumberFromTheOwner) {
  AddParty("890000001", "Con código", {{"Codigo", "45"}});
  AddParty("890000002", "Código cero", {{"Codigo", "0"}});
  AddParty("890000003", "Sin código", {{"Codigo", "  "}});
  struct Row {
    QString plate;
    QVariant owner;
    QString carrier;
  };
  // The owner's Codigo wins unless it is blank; otherwise the owner's own number is written, cut
  // to 10 characters.
  const Row rows[] = {
      {"AAA001", "890000001", "45"},
      {"AAA002", "890000002", "0"},  // kept, unlike the carrier run
      {"AAA003", "890000003", "890000003"},
      {"AAA004", "830999111", "830999111"},  // an owner the database does not hold
      {"AAA005", QVariant(), ""},
      {"AAA006", "83099911122", "8309991112"},
      {"AAA007000001", "890000001", "45"},
  };
  for (const Row& r : rows)
    Add("Vehiculos", {{"IdVehiculo", r.plate}, {"Comptmtos", 2}, {"NitEmpresa", r.owner}});
  ASSERT_TRUE(engine->ExpVehiculos(""));
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(Value("Vehicle", "CarrierNumber", i), rows[i].carrier) << rows[i].plate.toStdString();
  EXPECT_EQ(Value("Vehicle", "VehicleNumber", 6), "AAA0070000");  // cut to 10
  // Both values stay behind after the run, so they depend on which vehicle comes last in the list.
  EXPECT_EQ(engine->VkNit(), "890000001");                        // the last owner
  EXPECT_EQ(engine->VkNombre(), "Con código");
}

TEST_F(VehicleRun, NumberOfCompartmentsMustBeAWholeNumber) {
  struct Row {
    QVariant compartments;
    bool ok;
    QString written;
  };
  // Blanks and a line end around the number and a leading sign are accepted, and the number is
  // written in its plain form: "+007" becomes 7. Eighteen digits still pass.
  const Row rows[] = {
      {4, true, "4"},
      {" 5 ", true, "5"},
      {QVariant(), false, ""},
      {"", false, ""},
      {"tres", false, ""},
      {"2,5", false, ""},
      {"3); DROP TABLE Vehicle; --", false, ""},
      {"+007", true, "7"},
      {"-0", true, "0"},
      {"3\n", true, "3"},
      {"999999999999999999", true, "999999999999999999"},
      {"1000000000000000000", false, ""},  // 19 digits
      {"+", false, ""},
      {"0x10", false, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.compartments.toString().toStdString());
    // Every case reuses one plate, so both tables and the box are emptied first; Value and Count
    // then see this case alone.
    Business("DELETE FROM Vehiculos");
    Staging("DELETE FROM Vehicle");
    tp.box.Clear();
    Add("Vehiculos", {{"IdVehiculo", "AAA001"}, {"Comptmtos", r.compartments}});
    EXPECT_EQ(engine->ExpVehiculos(""), r.ok);
    if (r.ok) {
      EXPECT_EQ(Value("Vehicle", "NumberofCompartments"), r.written);
      EXPECT_EQ(tp.box.count(), 0);
    } else {
      EXPECT_EQ(Count("Vehicle"), 0);
      ASSERT_EQ(tp.box.count(), 1);
      EXPECT_TRUE(tp.box.last().text.contains("Exp Vehic"));
      EXPECT_TRUE(tp.box.last().text.contains("Comptmtos"));
    }
  }
}

// A capacity that is no number of 0 or more asks Retry or Cancel; Cancel
// means the vehicle is not stored, and the run fails.
TEST_F(VehicleRun, ACapacityThatIsNoNumberIsRefusedAndCancelStoresNothing) {
  for (const char* capacities : {"1E400;3000", "NaN;", "abc;", "-5;3000"}) {
    SCOPED_TRACE(capacities);
    Business("DELETE FROM Vehiculos");
    tp.box.Clear();
    Add("Vehiculos", {{"IdVehiculo", "AAA001"}, {"Comptmtos", 2}, {"CapComp", capacities}});
    // The stored text is still bad after Retry, so the question comes a second time and Cancel
    // ends it: two boxes for one vehicle.
    tp.box.Push({BoxAnswer::Retry, BoxAnswer::Cancel});
    EXPECT_FALSE(engine->ExpVehiculos(""));
    ASSERT_EQ(tp.box.count(), 2);
    EXPECT_TRUE(tp.box.last().text.contains("del compartimiento 1"))
        << tp.box.last().text.toStdString();
    EXPECT_EQ(Count("Vehicle"), 0);
  }
}

}  // namespace
}  // namespace vyk6::test
