// Carriers and drivers: the carrier number rules, the one-letter settings,
// the driver's carrier lookup and card number, the driver's dates.
#include <gtest/gtest.h>

#include "tests/engine/exp/ExpFixture.h"

namespace vyk6::test {
namespace {

// These tests cover how carrier and driver runs derive values that are not copied straight from
// the source: carrier numbers, one-letter settings, card numbers and dates. Most list inputs
// beside expected outputs in a table, seed a party for each line or change the engine's settings,
// run the export and compare the staged rows in the same order. The place added in SetUp is needed
// by every party, since the source statements join to it with an INNER JOIN.
class TransportRuns : public ExpFixture {
 protected:
  void SetUp() override {
    ExpFixture::SetUp();
    AddPlace();
  }
};

TEST_F(TransportRuns, CarrierNumberIsTheCodeElseTheNitCutToTen) {
  struct Row {
    QString id, codigo, number;
  };
  // A code that is empty, blank or "0" gives way to the NIT. Either one is cut to ten characters:
  // TRANS-00042A becomes TRANS-0004.
  const Row rows[] = {
      {"890000001", "45", "45"},         {"890000002", "0", "890000002"},
      {"890000003", "  ", "890000003"},  {"890000004", "TRANS-00042A", "TRANS-0004"},
      {"89000000512", "", "8900000051"},
  };
  for (const Row& r : rows) {
    AddParty(r.id, "Transportes " + r.id, {{"Codigo", r.codigo}});
    ASSERT_TRUE(engine->ExpEmpTransp("IdTercero='" + r.id + "'"));
    // After a carrier run VkNit holds the number that was staged, not the party's key.
    EXPECT_EQ(engine->VkNit(), r.number) << r.codigo.toStdString();
  }
  const QList<QStringList> staged = Rows("Carrier");
  ASSERT_EQ(staged.size(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(staged[i][1], rows[i].number);
}

// A blank code falls back to the NIT, but a Null one is an error that ends the run.
TEST_F(TransportRuns, ANullCodeStopsTheCarrierRun) {
  AddParty("890000001", "Transportes", {{"Codigo", QVariant()}});
  EXPECT_FALSE(engine->ExpEmpTransp(""));
  ASSERT_EQ(tp.box.count(), 1);
  EXPECT_TRUE(tp.box.last().text.contains("Exp empresas"));
}

TEST_F(TransportRuns, OneLetterSettingsWithTheirFallbacks) {
  AddParty("890000001", "Transportes", {{"Codigo", "45"}});
  struct Row {
    QString entry, type, route, entryOut, typeOut, routeOut;
  };
  // The entry type is trimmed and must then be one letter, so both "" and "AB" give D. The carrier
  // type is not trimmed: "" gives T but a single blank stays. The route is trimmed and cut to five
  // characters.
  const Row rows[] = {
      {"A", "T", "", "A", "T", ""},           {" B ", "X", "R1", "B", "X", "R1"},
      {"", "", "  AB ", "D", "T", "AB"},      {"AB", " ", "ABCDEFG", "D", " ", "ABCDE"},
      {"'", "'", "O'Ney", "'", "'", "O'Ney"},
  };
  for (const Row& r : rows) {
    State().opt.CarEntryType = r.entry;
    State().opt.CarCarrierType = r.type;
    State().opt.CarHostRouteCode = r.route;
    // Value reads the first row, so the row of the previous settings has to go.
    Staging("DELETE FROM Carrier");
    ASSERT_TRUE(engine->ExpEmpTransp(""));
    EXPECT_EQ(Value("Carrier", "EntryType"), r.entryOut) << r.entry.toStdString();
    EXPECT_EQ(Value("Carrier", "CarrierType"), r.typeOut) << r.type.toStdString();
    EXPECT_EQ(Value("Carrier", "HostRouteCode"), r.routeOut) << r.route.toStdString();
  }
}

TEST_F(TransportRuns, DriverCarrierFromTheCompanysCodeOrItsNit) {
  AddParty("890000001", "Con código", {{"Codigo", "12345"}});
  AddParty("890000002", "Sin código", {{"Codigo", ""}});
  AddParty("890000003", "Código nulo", {{"Codigo", QVariant()}});
  AddParty("890000004", "Código cero", {{"Codigo", "0"}});
  struct Row {
    QString driver;
    QVariant nit;
    QString carrier;
  };
  // A Null, blank or zero NIT gives the default 0000003. Otherwise the company's code is used, or
  // the NIT cut to seven characters when the code is missing. A Null code does not stop this run
  // as it stops the carrier run.
  const Row rows[] = {
      {"101", QVariant(), "0000003"},
      {"102", "", "0000003"},
      {"103", " 0 ", "0000003"},
      {"104", "890000001", "12345"},
      {"105", "890000002", "8900000"},  // no code: the NIT, cut to 7
      {"106", "890000003", "8900000"},
      {"107", "890000004", "8900000"},
      {"108", "9012345678", "9012345"},  // no such company
      {"109", "123", "123"},
      {"110", "O'Hara", "O'Hara"},  // an apostrophe in the key is looked up safely
  };
  for (const Row& r : rows) {
    AddParty(r.driver, "Conductor " + r.driver);
    Add("TercCndtores", {{"IdConductor", r.driver}, {"NitEmpTrans", r.nit}});
  }
  // Each underscore matches one character, so only the three-character driver keys are read and
  // the four companies stay out.
  ASSERT_TRUE(engine->ExpConductores("IdTercero LIKE '1__'"));
  EXPECT_EQ(tp.box.count(), 0);
  const QList<QStringList> staged = Rows("Driver");
  const qsizetype carrier = Columns("Driver").indexOf("CarrierNumber");
  ASSERT_EQ(staged.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(staged[static_cast<int>(i)][carrier], rows[i].carrier)
        << rows[i].driver.toStdString();
}

TEST_F(TransportRuns, DriverCardAndDates) {
  struct Row {
    QString driver;
    QVariant card;
    QVariant licenceExpiry;
    QString cardOut, expiryOut;
  };
  // A card longer than eight characters keeps its last eight, and a blank or Null one becomes 0.
  // An expiry with a time of day keeps it in the output.
  const Row rows[] = {
      {"101", "1234567890", "2027-06-30", "34567890", "20270630"},
      {"102", QVariant(), QVariant(), "0", "20300301"},  // VkFechaVence
      {"103", "   ", "no es fecha", "0", "20300301"},
      {"104", "12345678", "2025-01-31 10:30:00", "12345678", "20250131 10:30:00"},
  };
  for (const Row& r : rows) {
    AddParty(r.driver, "Conductor");
    Add("TercCndtores",
        {{"IdConductor", r.driver}, {"NumTarjeta", r.card}, {"VigLicencia", r.licenceExpiry}});
  }
  // This must come before the run, which takes from it each missing expiry and the last load date
  // one day earlier.
  engine->VkFechaVence(QDateTime(QDate(2030, 3, 1), QTime(0, 0), Qt::UTC));
  ASSERT_TRUE(engine->ExpConductores(""));
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(rows[i].driver.toStdString());
    EXPECT_EQ(Value("Driver", "CardNumber", i), rows[i].cardOut);
    EXPECT_EQ(Value("Driver", "CardSequence", i), rows[i].cardOut);
    EXPECT_EQ(Value("Driver", "LicenseExpiration", i), rows[i].expiryOut);
    EXPECT_EQ(Value("Driver", "LastLoadDate", i), "20300228");  // the day before VkFechaVence
    EXPECT_EQ(Value("Driver", "TrainingExpDate", i), "20300301");
  }
}

TEST_F(TransportRuns, NoDriverSelectedIsDone) {
  EXPECT_TRUE(engine->ExpConductores(""));
  EXPECT_EQ(Count("Driver"), 0);
  EXPECT_EQ(tp.box.count(), 0);
}

}  // namespace
}  // namespace vyk6::test
