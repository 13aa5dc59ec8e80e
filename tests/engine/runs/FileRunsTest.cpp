// Staging-to-file runs on a real staging database and a real flat file.
#include <gtest/gtest.h>

#include <limits>

#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Layouts.h"
#include "Vyk6Lib/clVyk6.h"
#include "engine/object/EngineAccess.h"
#include "engine/runs/FileRuns.h"
#include "tests/StagingApp.h"
#include "tests/TestSupport.h"

namespace vyk6::test {
namespace {

using Vyk6Lib::clVyk6;

// Each test inserts staging rows, runs one of the engine's file methods with a condition, then
// checks the lines of the flat file, the StatusFlag of the rows and the boxes shown. The file is
// closed before its lines are read. A row's flag goes to 1 once its record is written, which is
// what lets a later run with StatusFlag=0 pass over it.
class FileRunsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<StagingApp>(tp.platform);
    engine = std::make_unique<clVyk6>(tp.platform);
    // The parameters are read from the staging folder before the connection strings are set; if
    // that fails, the assertion leaves SetUp at once.
    ASSERT_TRUE(engine->ReadParametes(app->folder()));
    engine->SetStringCnxion();
  }
  Engine& e() { return EngineAccess::Of(*engine); }
  int Flag(const QString& table, qint64 key) {
    const QString keyColumn = table == "Vehicle" ? "VehicleID" : table + "Id";
    return app
        ->Scalar(
            QStringLiteral("SELECT StatusFlag FROM %1 WHERE %2=%3").arg(table, keyColumn).arg(key))
        .toInt();
  }

  // The field `column` of the last record written, the file closed.
  QString Written(const QString& column) {
    // Tests call this several times in a row, so closing a file that is already closed must do no
    // harm, and a later run must be able to open it again and append.
    engine->CerrarArchivo();
    const QStringList lines = app->Lines();
    if (lines.isEmpty()) return "(no record)";
    // The layout is chosen from the record itself, so the same helper serves drivers, vehicles,
    // suppliers and the rest.
    const flatfile::Layout* layout = flatfile::FindLayout(flatfile::RecordTypeOf(lines.last()));
    return layout ? flatfile::FieldValue(*layout, lines.last(), column) : "(no layout)";
  }

  // Declared first so that it is destroyed last, after the engine and the staging app built on its
  // platform.
  TestPlatform tp;
  std::unique_ptr<StagingApp> app;
  std::unique_ptr<clVyk6> engine;
};

TEST_F(FileRunsTest, WritesOneRecordPerRowInOrderAndMarksEachRow) {
  // Inserted against the order of the numbers, so that the order of the lines can only come from
  // the query's sort.
  const qint64 b = app->Insert("Carrier", {{"CarrierNumber", "456"}, {"CarrierName", "B"}});
  const qint64 a =
      app->Insert("Carrier", {{"CarrierNumber", "123"}, {"CarrierName", "A"}, {"ActionType", "U"}});
  const qint64 done = app->Insert("Carrier", {{"CarrierNumber", "789"}, {"StatusFlag", 1}});
  ASSERT_TRUE(engine->FileEmpTransp("StatusFlag=0"));
  // The text is compared whole, spaces included. CarrierId ends the sort so that rows with equal
  // numbers still have a fixed order.
  EXPECT_EQ(fileruns::StatementsOf(EntityId::Carrier, "StatusFlag=0").select,
            "SELECT CarrierId,TerminalID, CarrierNumber, CarrierName, TrailerRequired, "
            "TruckRequired, AccessFromTime"
            ",AccessToTime, AccessDays, EntryType, CarrierType,Address , City, Phone, ActionType, "
            "StatusFlag, UpdateDate"
            " FROM Carrier WHERE StatusFlag=0 ORDER BY CarrierNumber, CarrierId");
  engine->CerrarArchivo();
  const QStringList lines = app->Lines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].mid(0, 50), QString("Carrier").leftJustified(49) + "U");
  // `mid` counts from 0, so this reads positions 58 to 64 of the record.
  EXPECT_EQ(lines[0].mid(57, 7), "0000123");
  EXPECT_EQ(lines[1].mid(57, 7), "0000456");
  EXPECT_EQ(lines[0].size(), 680);
  EXPECT_EQ(Flag("Carrier", a), 1);
  EXPECT_EQ(Flag("Carrier", b), 1);
  EXPECT_EQ(Flag("Carrier", done), 1);
  EXPECT_EQ(tp.box.count(), 0);

  // Nothing left: true, nothing written; a blank condition reads every row again.
  ASSERT_TRUE(engine->FileEmpTransp("StatusFlag=0"));
  ASSERT_TRUE(engine->FileEmpTransp("  "));
  engine->CerrarArchivo();
  // Two lines from the first run, none from the second, and three from the blank condition, which
  // also takes the rows already marked.
  EXPECT_EQ(app->Lines().size(), 5);
}

TEST_F(FileRunsTest, NoRowStillCreatesTheFile) {
  // Shows that the setup alone does not create the file, so its presence below is the run's work.
  ASSERT_FALSE(QFile::exists(app->flatFile()));
  EXPECT_TRUE(engine->FileAgencias("StatusFlag=0"));
  EXPECT_TRUE(engine->FileIsOpen());
  EXPECT_TRUE(QFile::exists(app->flatFile()));
}

TEST_F(FileRunsTest, CarrierNumberIsCutToSeven) {
  app->Insert("Carrier", {{"CarrierNumber", "12345678"}});
  ASSERT_TRUE(engine->FileEmpTransp("StatusFlag=0"));
  // The first seven characters are kept, and the engine's property still holds the cut number
  // after the run.
  EXPECT_EQ(engine->VkNit(), "1234567");
}

TEST_F(FileRunsTest, DriverCarrierCardAndLastLoadRules) {
  struct Case {
    QVariant carrier;
    QVariant card;
    QVariant lastLoad;
    QString carrierWritten;
    QString cardWritten;
    QString lastLoadWritten;
  };
  // A carrier of 0, empty or null gives way to 0000003, while one that is too long keeps its first
  // seven characters. The card does the opposite: it keeps its last eight, so 1234567890 becomes
  // 34567890, and shorter ones are filled with zeros on the left. A null last load date still
  // yields a date.
  for (const Case& c : {Case{"0", "1234567890", "20240229", "0000003", "34567890", "240229"},
                        Case{"", "99", QVariant(), "0000003", "00000099", "241213"},
                        Case{QVariant(), QVariant(), "20240101", "0000003", "00000000", "240101"},
                        Case{"123456789", "1", "20240101", "1234567", "00000001", "240101"}}) {
    app->Insert(
        "Driver",
        {{"CarrierNumber", c.carrier}, {"CardNumber", c.card}, {"LastLoadDate", c.lastLoad}});
    // Rows of earlier cases are marked by now, so the condition selects just the new one and its
    // record is the file's last line.
    ASSERT_TRUE(engine->FileConductores("StatusFlag=0"));
    EXPECT_EQ(Written("CarrierNumber"), c.carrierWritten);
    EXPECT_EQ(Written("CardNumber"), c.cardWritten);
    EXPECT_EQ(Written("LastLoadDate"), c.lastLoadWritten);
  }
}

TEST_F(FileRunsTest, ANullTheRunNeedsStopsItLeavingLaterRowsUnmarked) {
  const qint64 first = app->Insert("Driver", {{"DriverNumber", "1"}});
  // A null LastLoadDate alone is accepted, as the test above shows; with UpdateDate null too, the
  // run stops and names that column.
  const qint64 bad = app->Insert(
      "Driver", {{"DriverNumber", "2"}, {"LastLoadDate", QVariant()}, {"UpdateDate", QVariant()}});
  const qint64 later = app->Insert("Driver", {{"DriverNumber", "3"}});
  tp.box.Push({vyk6::BoxAnswer::Retry, vyk6::BoxAnswer::Cancel});
  EXPECT_FALSE(engine->FileConductores("StatusFlag=0"));
  EXPECT_EQ(tp.box.count(), 2);  // Retry fails again on the same data
  EXPECT_TRUE(tp.box.last().text.contains("File Conductores"));
  EXPECT_TRUE(tp.box.last().text.contains(
      QString("UpdateDate (Driver DriverId=%1 DriverNumber=").arg(bad)));
  // Rows are marked one by one, so the failure does not undo the mark of the row before it.
  EXPECT_EQ(Flag("Driver", first), 1);
  EXPECT_EQ(Flag("Driver", bad), 0);
  EXPECT_EQ(Flag("Driver", later), 0);
  engine->CerrarArchivo();
  EXPECT_EQ(app->Lines().size(), 1);

  // Mended, the next pass resumes with the first unmarked row.
  app->Exec("UPDATE Driver SET UpdateDate='20241213 11:00:00' WHERE DriverId=?", {bad});
  ASSERT_TRUE(engine->FileConductores("StatusFlag=0"));
  EXPECT_EQ(Flag("Driver", later), 1);
  engine->CerrarArchivo();
  // One line from the stopped run plus the mended row and the later one; the first row is not
  // written again.
  EXPECT_EQ(app->Lines().size(), 3);
}

TEST_F(FileRunsTest, VehicleCapacitiesAndAccountExpiry) {
  app->Insert("Vehicle",
              {{"Compart1Size", 8000}, {"Compart2Size", "7500,5"}, {"Compart3Size", 6000}});
  ASSERT_TRUE(engine->FileVehiculo("StatusFlag=0"));
  EXPECT_EQ(Written("Compart1Size"), "08000");
  EXPECT_EQ(Written("Compart2Size"), "7500,");  // 7500.5 in five positions
  EXPECT_EQ(Written("NumberofCompartments"), "03");

  // Neither a date that cannot be read nor a null one stops this run: the unreadable one is
  // written as 781231.
  app->Insert("Account", {{"ExpirationDate", "no es fecha"}, {"EffectiveDate", QVariant()}});
  ASSERT_TRUE(engine->FileAgencias("StatusFlag=0"));
  EXPECT_EQ(Written("ExpirationDate"), "781231");
  app->Insert("Supplier", {{"SupplierType", " "}});
  ASSERT_TRUE(engine->FileProveedores("StatusFlag=0"));
  EXPECT_EQ(Written("SupplierType"), "C");
  EXPECT_EQ(Written("ExpirationDate"), "781231");
}

// clang-format off
TEST_F(FileRunsTest, DeliveryItemsAreWrittenAllOrTheRowFails) {
  // Item group 2 of a row whose group 1 is compartment 1 and group 3 is
  // compartment 3 of XYZ: a group with a quantity is an item, and needs its
  // product and a compartment from 1 to 12; one without is an empty slot.
  const double inf = std::numeric_limits<double>::infinity();
  struct Case { QVariant c2; QVariant p2; QVariant q2; QList<int> comps; const char* refusal; };
  // `comps` lists the compartments expected in the record, packed without gaps: with group 2
  // empty, {1, 3} means that compartment 3 moves up to the second item. 12 and 13 fail
  // differently: 12 is a valid compartment but does not fit the record, so the message names the
  // item, while 13 is out of range and the message names the column.
  for (const Case& c : {Case{"2", "ABC", 3000, {1, 2, 3}, nullptr},
                        Case{"", "", 0, {1, 3}, nullptr},
                        Case{QVariant(), "ABC", 0, {1, 3}, nullptr},
                        Case{"9", "ABC", 3000, {1, 9, 3}, nullptr},
                        Case{"12", "ABC", 3000, {}, "compartimiento 12 en el ítem 2"},
                        Case{"0", "ABC", 3000, {}, "columna Compartment2: «0» no es un compartimiento"},
                        Case{"-1", "ABC", 3000, {}, "columna Compartment2: «-1»"},
                        Case{"", "ABC", 3000, {}, "columna Compartment2: «»"},
                        Case{QVariant(), "ABC", 3000, {}, "columna Compartment2: «»"},
                        Case{"13", "ABC", 3000, {}, "columna Compartment2: «13»"},
                        Case{"2", " ", 3000, {}, "columna ProductID2: sin producto"},
                        Case{"2", "ABC", -5000, {}, "columna OrderQuantity2: «-5000» no es una cantidad"},
                        Case{"2", "ABC", -inf, {}, "columna OrderQuantity2"},
                        Case{"2", "ABC", inf, {}, "columna OrderQuantity2"}}) {
    // A refused row stays unmarked, so it would be selected again and stop the next case.
    app->Exec("DELETE FROM Delivery");
    const qint64 key = app->Insert("Delivery", {{"Compartment2", c.c2}, {"ProductID2", c.p2}, {"OrderQuantity2", c.q2},
                                                {"Compartment3", "3"}, {"ProductID3", "XYZ"}, {"OrderQuantity3", 100}});
    // Boxes pile up over the cases; without this count, an old box could pass for the refusal of
    // this one.
    const int boxes = tp.box.count();
    const bool ok = engine->FileOrdenes("StatusFlag=0");
    if (c.refusal) {
      EXPECT_FALSE(ok) << c.refusal;
      ASSERT_GT(tp.box.count(), boxes) << c.refusal;
      EXPECT_TRUE(tp.box.last().text.contains(QString::fromUtf8(c.refusal))) << tp.box.last().text.toStdString();
      EXPECT_EQ(Flag("Delivery", key), 0);
      continue;
    }
    ASSERT_TRUE(ok) << tp.box.last().text.toStdString();
    // All five items are read, so those past the end of `comps` must be blank.
    for (int k = 1; k <= 5; ++k)
      EXPECT_EQ(Written(QString("Compartment%1").arg(k)),
                k <= c.comps.size() ? QString::number(c.comps[k - 1]) : " ") << k;
  }
}
// clang-format on

TEST_F(FileRunsTest, DeliveryDefaultsTypeAndSupplierOncePerRun) {
  // With a type and supplier blank both here and in the row, the run has to fall back on "O" and
  // on the supplier in `VkProvedor`.
  engine->VkTipoOrden("");
  engine->CiaIdProvee("");
  engine->VkProvedor("77");
  app->Insert("Delivery", {{"RecordType", ""}, {"SupplierNumber", " "}});
  ASSERT_TRUE(engine->FileOrdenes("StatusFlag=0"));
  EXPECT_EQ(engine->VkTipoOrden(), "O");
  EXPECT_EQ(engine->CiaIdProvee(), "77");
  engine->CerrarArchivo();
  // Position 51 holds the type, and the next ten hold supplier 77 filled with zeros.
  EXPECT_EQ(app->Lines().at(0).mid(50, 11), "O0000000077");
}

TEST_F(FileRunsTest, ACompartmentOfTenOrMoreStopsTheRunUnmarked) {
  const qint64 ok = app->Insert("Delivery", {{"OrderNumber", "1"}});
  // Compartment 12 is refused only when the record is built, hence the box labelled "Reg Ordenes".
  // Order 1 sorts first, so it is already written and marked by then.
  const qint64 wide = app->Insert("Delivery", {{"OrderNumber", "2"}, {"Compartment1", "12"}});
  EXPECT_FALSE(engine->FileOrdenes("StatusFlag=0"));
  EXPECT_TRUE(tp.box.last().text.contains("Reg Ordenes"));
  EXPECT_TRUE(
      tp.box.last().text.contains(QString("(Delivery DeliveryId=%1 OrderNumber=2)").arg(wide)));
  EXPECT_EQ(Flag("Delivery", ok), 1);
  EXPECT_EQ(Flag("Delivery", wide), 0);
  engine->CerrarArchivo();
  EXPECT_EQ(app->Lines().size(), 1);
}

TEST_F(FileRunsTest, AnUnreachableDestinationFailsUnderTheRunsLabel) {
  // The file does not exist, and opening it must fail rather than create an empty database.
  engine->CnnDestString("Provider=SQLite;Data Source=" + app->folder() + "missing.db");
  EXPECT_FALSE(engine->FileClientes("StatusFlag=0"));
  // The connection reports its own failure first and the run then adds a box under its label; the
  // check also guards the index below.
  ASSERT_GE(tp.box.count(), 2);
  EXPECT_TRUE(tp.box.shown()[0].text.contains("Abre conexion Destino"));
  EXPECT_TRUE(tp.box.last().text.contains("File Clientes"));
}

}  // namespace
}  // namespace vyk6::test
