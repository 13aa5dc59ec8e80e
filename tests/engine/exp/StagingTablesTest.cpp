// Each staging table as a run writes it: every column in order, every value.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Regional.h"
#include "engine/exp/ExpRuns.h"
#include "tests/engine/exp/ExpFixture.h"

namespace vyk6::test {
namespace {

// Each test seeds the few source rows one export needs, runs it, and compares the single staging
// row with a full list of expected values. The lists go by position, so a value written one column
// too early or late fails the test. ExpectTable also holds the INSERT's column names against the
// table itself. The carrier, driver and vehicle helpers are linked by the NIT 890111222, through
// which the driver, vehicle and delivery rows reach the carrier's code 45.
const QString kNow = "(now)";  // the moment the row was written

QStringList N(int count, const QString& value) { return QStringList(count, value); }
// E(3) is three empty texts. The expected lists keep an empty text apart from "Null", so the two
// cannot be swapped.
QStringList E(int count) { return N(count, ""); }

class StagingTables : public ExpFixture {
 protected:
  void SetUp() override {
    ExpFixture::SetUp();
    // These settings come back as values in the staged rows: 7 opens the Account and Customer
    // rows, 3 opens those of Carrier, Driver and Vehicle, and CO, es-CO and U stand further along.
    // They must be set before the run that writes them.
    engine->VkProvedor("7");
    engine->VkTerminal("3");
    engine->VkPais("CO");
    engine->VkIsoLeng("es-CO");
    engine->VkAccion("U");
    AddPlace();
    // A second place lets a test show that the city follows the party's own IdLocal.
    AddPlace("08001", "La Cañada");
  }

  // The export's INSERT names every column of the table, in order, and the
  // row holds `expected`; kNow stands for a time of change of this minute.
  void ExpectTable(const QString& table, int columns, const QStringList& expected) {
    const QStringList names = Columns(table);
    ASSERT_EQ(names.size(), columns) << table.toStdString();
    // InsertHead brackets the column names. QString::remove edits the string in place, so head
    // cannot be const, and what is left is compared with the table's columns in their order.
    QString head = exp::InsertHead(ParseEntity(table)->id, State().settings);
    EXPECT_EQ(head.remove('[').remove(']'), "INSERT INTO " + table + " (" + names.join(',') + ")");
    const QList<QStringList> rows = Rows(table);
    // The source rows and the condition of each test must select exactly one row.
    ASSERT_EQ(rows.size(), 1);
    ASSERT_EQ(expected.size(), columns);
    static const QRegularExpression time("^\\d{8} \\d{2}:\\d{2}:\\d{2}$");
    for (int i = 0; i < columns; ++i) {
      if (expected[i] == kNow) {
        EXPECT_TRUE(time.match(rows[0][i]).hasMatch())
            << names[i].toStdString() << " " << rows[0][i].toStdString();
        const auto when = regional::TextToDate(rows[0][i]);
        // The text has to parse before the age check dereferences it.
        ASSERT_TRUE(when);
        // The difference is taken without its sign, and two minutes leave room for a slow run.
        EXPECT_LT(std::abs(when->secsTo(
                      regional::MakeDateTime(QDate::currentDate(), QTime::currentTime()))),
                  120);
      } else {
        EXPECT_EQ(rows[0][i], expected[i])
            << table.toStdString() << "." << names[i].toStdString() << " (#" << i + 1 << ")";
      }
    }
  }

  void AddCarrier() {
    AddParty("890111222", "Transportes Ibáñez Ltda.",
             {{"Codigo", "45"},
              {"Direccion", "Cra 7"},
              {"Telefono", "6011111111"},
              {"EsTransportador", 1}});
  }
  void AddDriver() {
    AddParty("1017000001", "Ana D'Alessandro Ñáñez", {{"EsConductor", 1}});
    // The driver is split over two tables: the party row above holds the name and this one the
    // card, licence and carrier, joined by IdConductor. The card has ten digits, of which the row
    // keeps the last eight.
    Add("TercCndtores", {{"IdConductor", "1017000001"},
                         {"NitEmpTrans", "890111222"},
                         {"NumTarjeta", "1234567890"},
                         {"Licencia", "L998877"},
                         {"VigLicencia", "2027-06-30"}});
  }
  void AddVehicle() {
    Add("Vehiculos", {{"IdVehiculo", "ABC123"},
                      {"Comptmtos", 3},
                      {"CapComp", "8000;8000;6000"},
                      {"NitEmpresa", "890111222"}});
  }
};

TEST_F(StagingTables, Account) {
  AddParty("900", "Cliente Uno");
  AddAgency(1, "900", "01",
            {{"Agencia", "  Estación D'Ávila  "},
             {"DirAgncia", "Calle 1 # 2-3"},
             {"TelAgncia", "6041234567"},
             {"NomCont", "Ana Peña"},
             {"FecIngreso", "2020-05-17"}});
  ASSERT_TRUE(engine->ExpAgencias(""));
  // The name is trimmed and its apostrophe kept. The short name after it is the first ten
  // characters, "Estación D". The entry date 2020-05-17 is written as 20200517.
  ExpectTable("Account", 71,
              QStringList{"7", "900", "01", "R", "Estación D'Ávila", "Estación D"} + E(2) +
                  QStringList{"Calle 1 # 2-3", "", "Villa Ñuñoa", "", "", "CO", "6041234567", "",
                              "", "Ana Peña", "", "", "0", "20200517", "20781231", "0", "Null"} +
                  E(8) + N(1, "0") + E(9) + N(1, "0") + E(2) + N(1, "0") + E(3) +
                  QStringList{"1", "B"} + N(4, "0") + E(10) + QStringList{"1", "", "U", "0", kNow});
}

TEST_F(StagingTables, Customer) {
  // The name is trimmed first and then cut to 50 characters, ending in "Lubricant". Cutting first
  // would spend two of the 50 on the leading blanks and lose two letters more.
  AddParty("800123456", "  Compañía Distribuidora de Combustibles y Lubricantes del Sur  ",
           {{"Direccion", "Av. Ñ # 1-2"}, {"NomRepLeg", "Iñaki Núñez"}, {"EsCliente", 1}});
  ASSERT_TRUE(engine->ExpClientes("EsCliente=1"));
  // No FecIngreso was given, so the date in the row is that of the run, 20240315.
  ExpectTable("Customer", 51,
              QStringList{"7",
                          "800123456",
                          "C",
                          "Compañía Distribuidora de Combustibles y Lubricant",
                          "Compañía D",
                          "",
                          "",
                          "Av. Ñ # 1-2",
                          "",
                          "Villa Ñuñoa",
                          "",
                          "",
                          "CO",
                          "",
                          "",
                          "",
                          "Iñaki Núñez",
                          "20240315",
                          "20781231",
                          "0",
                          "Null"} +
                  E(6) + N(1, "0") + E(8) + N(1, "0") + E(7) +
                  QStringList{"es-CO", "", "1", "0", "U", "0", kNow});
}

TEST_F(StagingTables, Supplier) {
  AddParty("860000001", "Refinería del Cañón S.A.",
           {{"Direccion", "Km 5 vía al mar"},
            {"IdLocal", "08001"},
            {"NomRepLeg", "José Núñez"},
            {"FecIngreso", "2019-01-02"},
            {"EsProveedor", 1}});
  ASSERT_TRUE(engine->ExpProveedores(""));
  // The short name "Refinería " keeps its last blank: the ten characters are cut from the trimmed
  // name and not trimmed again. The city is La Cañada because the party's IdLocal is 08001.
  ExpectTable("Supplier", 46,
              QStringList{"860000001",
                          "C",
                          "Refinería del Cañón S.A.",
                          "Refinería ",
                          "",
                          "",
                          "Km 5 vía al mar",
                          "",
                          "La Cañada",
                          "",
                          "",
                          "",
                          "CO",
                          "",
                          "",
                          "José Núñez",
                          "20190102",
                          "20781231",
                          "0",
                          "Null"} +
                  E(11) + N(1, "0") + E(7) + QStringList{"es-CO", "", "0", "0", "U", "0", kNow});
}

TEST_F(StagingTables, Carrier) {
  AddCarrier();
  // No condition is needed, as the carrier is the only party in the database.
  ASSERT_TRUE(engine->ExpEmpTransp(""));
  ExpectTable(
      "Carrier", 49,
      QStringList{"3", "45", "Transportes Ibáñez Ltda.", "0", "0", "0000", "2359", "YYYYYYY", "A",
                  "T", "20781231", "", "0", "Null"} +
          E(5) +
          QStringList{"Cra 7",    "Villa Ñuñoa", "",  "",         "6011111111", "",         "",
                      "0",        "0",           "",  "20781231", "0",          "20781231", "0",
                      "20781231", "0",           "0", "Null",     "",           "",         "N",
                      "20781231", "0",           "",  "0",        "0",          "0",        "U",
                      "0",        kNow});
}

TEST_F(StagingTables, Driver) {
  AddCarrier();
  AddDriver();
  // The carrier is a party too, and the driver statement reads every party through a LEFT JOIN.
  // Without this condition there would be two rows and ExpectTable would stop.
  ASSERT_TRUE(engine->ExpConductores("EsConductor=1"));
  // The row repeats some columns in groups: five pairs here and five sets of four in folios.
  // Building them in loops keeps the count of 104 easy to check.
  QStringList loads;
  for (int i = 0; i < 5; ++i)
    loads << "Null"
          << "0";
  QStringList folios;
  for (int i = 0; i < 5; ++i)
    folios << ""
           << "0"
           << "0"
           << "0";
  // The card 1234567890 appears twice as 34567890, once as number and once as sequence. 20781230
  // is the day before the default expiry 20781231, and 20270630 is the licence's own expiry.
  ExpectTable(
      "Driver", 104,
      QStringList{"3",        "1017000001", "Ana D'Alessandro Ñáñez",
                  "34567890", "34567890",   "01",
                  "3",        "L998877",    "A",
                  "0",        "3",          "N",
                  "0",        "0001",       "2359",
                  "YYYYYYY",  "45",         "",
                  "0",        "0",          "0",
                  "1",        "0",          "0",
                  "0",        "Null",       ""} +
          N(9, "20781231") +
          QStringList{"",  "20781230", "Null", "S", "20270630", "0", "0", "0", "", "0", "0", "0",
                      "0", "",         "",     "0", "",         "0", "",  "0", "", "0", "",  "0"} +
          loads + N(4, "0") + folios + QStringList{"0", "Null"} + E(5) +
          QStringList{"U", "0", kNow});
}

TEST_F(StagingTables, Vehicle) {
  AddCarrier();
  AddVehicle();
  ASSERT_TRUE(engine->ExpVehiculos(""));
  // The row ends with five compartments of four columns each, the capacity first: 8000, 8000 and
  // 6000 from CapComp, then zeros for the two the vehicle does not have. Unlike most other tables,
  // the time of change stands near the start, in the fourth column.
  ExpectTable("Vehicle", 93,
              QStringList{"3", "45", "ABC123", kNow} + E(4) + N(2, "20781231") + E(1) +
                  N(5, "20781231") + QStringList{"3", "0", "Null", "", "2"} + N(5, "0") +
                  QStringList{"Null", "0000", "0", "0"} + N(2, "20781231") + N(1, "0") +
                  N(3, "20781231") + QStringList{"0", "", ""} + N(5, "0") +
                  QStringList{"", "0", "", "", "", "1", "0", "0", "O", "0", "0", "0", "0", "0"} +
                  E(5) + QStringList{"0", "", "", "", "1", "3", "0", "0"} +
                  QStringList{"8000", "0", "0", "0", "8000", "0", "0", "0", "6000", "0", "0",
                              "0",    "0", "0", "0", "0",    "0", "0", "0", "0",    "U", "0"});
}

TEST_F(StagingTables, Delivery) {
  AddParty("900", "Cliente Uno");
  // The order statement joins Agencias with an INNER JOIN, so the order would not be read without
  // its agency.
  AddAgency(1, "900", "01");
  AddCarrier();
  AddDriver();
  AddVehicle();
  // Referencia is the product code that reaches the staging row; the number 101 only links the
  // order line to the product.
  Add("ProdMcias", {{"IdProducto", 101}, {"DescripProd", "ACPM"}, {"Referencia", "ACPM"}});
  Add("ProdMcias", {{"IdProducto", 102}, {"DescripProd", "Gasolina"}, {"Referencia", "GMC"}});
  Add("Trn_OComb", {{"IdCia", "01"},
                    {"OCargue", 1001},
                    {"Fecha", "2024-03-10"},
                    {"IdCliente", "900"},
                    {"IdAgencia", 1},
                    {"IdVehiculo", "ABC123"},
                    {"IdConductor", "1017000001"},
                    {"NitEmpTrans", "890111222"},
                    {"TimeSys", "2024-03-10 14:05:09"}});
  // Each pair is compartment=quantity. The first line fills compartments 1 and 2 and ends in a
  // semicolon that adds nothing; the second fills compartment 3 with a decimal comma, staged as
  // 1500.5.
  for (const auto& [item, product, pairs] :
       {std::tuple{1, 101, "1=3000;2=2000;"}, std::tuple{2, 102, "3=1500,5"}})
    Add("Trn_Kardex", {{"IdCia", "01"},
                       {"TipDoc", "OCC"},
                       {"Documento", 1001},
                       {"Item", item},
                       {"IdProducto", product},
                       {"Tanques", 1},
                       {"Salidas", 1000},
                       {"Comptmntos", pairs}});
  ASSERT_TRUE(engine->ExpOrdenes(""));
  const QString today = QDate::currentDate().toString("yyyyMMdd");
  // A compartment takes twelve columns, of which only its number, product and quantity vary here.
  auto group = [](const QString& compartment, const QString& product, const QString& quantity) {
    return QStringList{"1", compartment, "", product, quantity, "0", "0", "0", "", "", "", ""};
  };
  // Compartments 4 and 5 carry nothing but still fill their twelve columns, so the five groups
  // make 60 of the 156.
  const QStringList unused{"0", "", "", "", "0", "0", "0", "0", "", "", "", ""};
  ExpectTable(
      "Delivery", 156,
      QStringList{"O",
                  "7",
                  "1001",
                  "3",
                  "900",
                  "01",
                  kNow,
                  "",
                  "A",
                  "",
                  today,
                  "20240310",
                  "20240310 14:05:09",
                  "",
                  "",
                  "0",
                  "1017000001",
                  "45",
                  "ABC123",
                  "ABC123"} +
          E(5) +
          QStringList{"0", "", "0", "Null", "Null", "Null", "", "", "0", "", "", "", "0", "0"} +
          group("1", "ACPM", "3000") + group("2", "ACPM", "2000") + group("3", "GMC", "1500.5") +
          unused + unused + QStringList{"", "", "0", "0", "Null", "", "", "", "Null", "Null", "0"} +
          E(7) +
          QStringList{"0", "20240310", "Null", "0", "", "0", "Null", "Null", "", "", "Null", "",
                      "Null", "0"} +
          E(12) + QStringList{"Null", "Null", "", "", "0"} + E(6) + QStringList{"U", "0"});
}

}  // namespace
}  // namespace vyk6::test
