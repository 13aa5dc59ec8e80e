// The registry of the staging entities: the one parser of names, the two
// orders, and every entity's table, key column, record type, layout and
// runs wired to each other, tried on real databases.
#include <gtest/gtest.h>

#include <QFile>

#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Layouts.h"
#include "Vyk6Lib/Status.h"
#include "Vyk6Lib/clVyk6.h"
#include "demo/DemoData.h"
#include "tests/StagingApp.h"
#include "tests/TestSupport.h"

namespace vyk6::test {
namespace {

// clang-format off
TEST(EntityRegistry, ParsesTablesAndWordsInAnyCaseAndRefusesAnythingElse) {
  struct Row {
    QString name;
    const char* table;  // null: refused
  };
  for (const Row& r : {Row{"Delivery", "Delivery"}, Row{"orders", "Delivery"},
                       Row{" ORDER ", "Delivery"}, Row{"carrier", "Carrier"},
                       Row{"Vehicles", "Vehicle"}, Row{"\tAccount ", "Account"},
                       Row{"Trucks", nullptr}, Row{"", nullptr}, Row{"Deliveries", nullptr},
                       Row{"Carrier;DROP", nullptr}}) {
    Status error;
    const Entity* e = ParseEntity(r.name, &error);
    if (r.table) {
      ASSERT_NE(e, nullptr) << r.name.toStdString();
      EXPECT_EQ(e->table, r.table);
    } else {
      EXPECT_EQ(e, nullptr) << r.name.toStdString();
      ASSERT_FALSE(error.ok());
      EXPECT_EQ(error.error().number, 5);
      EXPECT_TRUE(error.error().description.contains("«" + r.name + "»"));
      EXPECT_TRUE(error.error().description.contains("Account, Carrier, Customer"));
    }
  }
}
// clang-format on

TEST(EntityRegistry, ListOrderAndPassOrder) {
  EXPECT_EQ(TableNames(), (QStringList{"Account", "Carrier", "Customer", "Delivery", "Driver",
                                       "Supplier", "Vehicle"}));
  EXPECT_EQ(TableNames(PassOrder()), (QStringList{"Delivery", "Carrier", "Customer", "Account",
                                                  "Driver", "Supplier", "Vehicle"}));
  for (const Entity* e : Entities()) EXPECT_EQ(&EntityOf(e->id), e);
}

// Each entity's three runs on demo data: its export fills its own staging
// table and no other, its file run writes records of its own type and
// layout and marks its rows by its key column, its direct run writes
// records of its own type.
TEST(EntityRegistry, EachEntitysRunsTableKeyAndLayoutBelongTogether) {
  TestPlatform tp;
  StagingApp app(tp.platform);
  ASSERT_TRUE(demo::CreateBusinessDatabase(app.folder() + "business.db", *tp.platform.data,
                                           demo::Options{12, 7})
                  .ok());
  Vyk6Lib::clVyk6 engine(tp.platform);
  ASSERT_TRUE(engine.ReadParametes(app.folder()));
  engine.SetStringCnxion();
  engine.CnnOrigString("Provider=SQLite;Data Source=" + app.folder() + "business.db");

  auto counts = [&] {
    QMap<QString, qint64> n;
    for (const QString& t : TableNames())
      n[t] = app.Scalar("SELECT COUNT(*) FROM " + t).toLongLong();
    return n;
  };
  for (const Entity* e : Entities()) {
    SCOPED_TRACE(e->table.toStdString());
    const auto before = counts();
    ASSERT_TRUE((engine.*e->exp)("", nullptr, false));
    const auto after = counts();
    for (const QString& t : TableNames())
      EXPECT_EQ(after[t] > before[t], t == e->table) << "export touched " << t.toStdString();

    const qsizetype linesBefore = app.Lines().size();
    ASSERT_TRUE((engine.*e->file)("StatusFlag=0"));
    engine.CerrarArchivo();
    const QStringList written = app.Lines().mid(linesBefore);
    EXPECT_EQ(written.size(), after[e->table] - before[e->table]);
    for (const QString& line : written) {
      EXPECT_EQ(flatfile::RecordTypeOf(line), e->recordType);
      EXPECT_EQ(line.size(), e->layout().length);
    }
    EXPECT_EQ(e->layout().recordType, e->recordType);
    EXPECT_EQ(
        app.Scalar("SELECT COUNT(" + e->keyColumn + ") FROM " + e->table + " WHERE StatusFlag=0")
            .toInt(),
        0);

    const qsizetype directBefore = app.Lines().size();
    ASSERT_TRUE((engine.*e->direct)("", nullptr, false));
    engine.CerrarArchivo();
    const QStringList direct = app.Lines().mid(directBefore);
    EXPECT_FALSE(direct.isEmpty());
    for (const QString& line : direct) EXPECT_EQ(flatfile::RecordTypeOf(line), e->recordType);
  }
  EXPECT_TRUE(tp.box.shown().isEmpty()) << tp.box.shown().first().text.toStdString();
}

}  // namespace
}  // namespace vyk6::test
