// The pass: its criterion, order, failures, the lock, the interval and the
// listing query.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/EventPump.h"
#include "Vyk6Lib/Listing.h"
#include "Vyk6Lib/Pass.h"
#include "Vyk6Lib/clVyk6.h"
#include "platform/FileLock.h"
#include "platform/posix/PosixTextFile.h"
#include "tests/StagingApp.h"
#include "tests/TestSupport.h"

namespace vyk6::test {
namespace {

using Vyk6Lib::clVyk6;

// With no dates the criterion takes the rows still waiting, StatusFlag=0. A range of dates
// replaces that condition instead of joining it, so rows already processed are taken again. The
// action is added with AND in both forms.
TEST(PassCriterion, StatusOrDateRangeThenAction) {
  pass::Request r;
  EXPECT_EQ(pass::Criterion(r), "StatusFlag=0");
  // The blanks around the word are dropped and the Spanish word becomes its one-letter code, here
  // D.
  r.action = " Elimina ";
  EXPECT_EQ(pass::Criterion(r), "StatusFlag=0 AND ActionType='D'");
  r.action.clear();
  r.from = QDate(2024, 3, 1);
  r.to = QDate(2024, 3, 5);
  // Both bounds are compared as text. The upper one stops at 23:59:00 of the last day, so a row
  // stamped 23:59:30 on 5 March falls outside the range.
  EXPECT_EQ(pass::Criterion(r), "UpdateDate BETWEEN '20240301' AND '20240305 23:59:00'");
  r.action = "Actualiza";
  EXPECT_EQ(pass::Criterion(r),
            "UpdateDate BETWEEN '20240301' AND '20240305 23:59:00' AND ActionType='U'");
}

// clang-format off
TEST(PassInterval, MinutesOrMinutesAndSeconds) {
  struct Row { QString text; int seconds; };
  // The part before the comma counts as minutes and the part after it as seconds: "2,30" is 2 * 60
  // + 30 = 150. A part that is no number counts as 0, so "2,x" keeps its 120 and "x,30" its 30.
  // With nothing before the comma the whole text gives 0, as ",5" shows.
  for (const Row& r : {Row{"5", 300}, Row{"0,45", 45}, Row{"2,30", 150}, Row{"2,x", 120},
                       Row{"abc", 0}, Row{"", 0}, Row{"0", 0}, Row{"0,0", 0}, Row{" 1 , 5", 65},
                       Row{"x,30", 30}, Row{",5", 0}})
    EXPECT_EQ(pass::IntervalSeconds(r.text), r.seconds) << r.text.toStdString();
}
// clang-format on

TEST(Listing, QueryAndCaptionByStateDatesAndAction) {
  listing::Request r{ParseEntity("Customer"), listing::State::Processed, QDate(2024, 3, 1),
                     QDate(2024, 3, 5), "U"};
  EXPECT_EQ(
      listing::Query(r),
      "SELECT CustomerId,ActionType,CustomerNumber, CustomerName, ShortCustomerName, AddressLine1"
      ",City,Country,Phone,ContactName,EffectiveDate,ExpirationDate,SupplierNumber, CustomerType, "
      "StatusFlag, UpdateDate"
      " FROM Customer WHERE StatusFlag<>0 AND UpdateDate BETWEEN '20240301' AND '20240305 23:59:00'"
      " AND ActionType='U' ORDER BY CustomerId");
  EXPECT_EQ(listing::Caption(r), "Customer /Procesado");
  // All states, no dates and no action leave no condition, so the query goes from the table
  // straight to ORDER BY, without a WHERE.
  listing::Request all{ParseEntity("Carrier"), listing::State::All, {}, {}, ""};
  EXPECT_TRUE(listing::Query(all).endsWith(" FROM Carrier ORDER BY CarrierId"));
  EXPECT_EQ(listing::Caption(all), "Carrier");
  // A range of one day uses the same date for both bounds; the time on the upper one is what lets
  // it take the rows of that day.
  all.from = QDate(2024, 1, 1);
  all.to = QDate(2024, 1, 1);
  EXPECT_TRUE(listing::Query(all).contains(
      " WHERE UpdateDate BETWEEN '20240101' AND '20240101 23:59:00' ORDER"));
  // The table is found from a lowercase plural. The action "x" is no known code and is left out of
  // the query, which then filters by state alone.
  listing::Request vehicles{ParseEntity("vehicles"), listing::State::Unprocessed, {}, {}, "x"};
  EXPECT_TRUE(
      listing::Query(vehicles).endsWith(" FROM Vehicle WHERE StatusFlag=0 ORDER BY VehicleID"));
}

// Each test starts with an engine set up on a fresh staging folder and one waiting row in each
// table. The engine is declared last so that it is destroyed first, before the staging folder and
// the platform it was built from.
class PassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<StagingApp>(tp.platform);
    engine = std::make_unique<clVyk6>(tp.platform);
    ASSERT_TRUE(engine->ReadParametes(app->folder()));
    engine->SetStringCnxion();
    // These rows are part of every count below: a full pass writes seven records from them, and a
    // test that needs an exact set in one table deletes its row first.
    for (const QString& t : TableNames()) app->Insert(t);
  }
  QStringList RecordTypes() {
    QStringList types;
    // A record opens with its table name, padded to 49 characters; the action code follows at
    // position 49.
    for (const QString& l : app->Lines()) types << l.left(49).trimmed();
    return types;
  }
  TestPlatform tp;
  std::unique_ptr<StagingApp> app;
  std::unique_ptr<clVyk6> engine;
};

TEST_F(PassTest, RunsTheSevenTablesInPassOrderAndClosesUp) {
  QStringList announced;
  pass::Hooks hooks;
  hooks.onTable = [&](const Entity& t) { announced << t.table; };
  const pass::Result r = pass::Procesar(*engine, {}, hooks);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(announced, TableNames(PassOrder()));
  EXPECT_EQ(RecordTypes(), TableNames(PassOrder()));
  // The pass opens the file and the staging connection itself and must leave both closed, or a
  // later pass on the same engine would start from a half-open state.
  EXPECT_FALSE(engine->FileIsOpen());
  EXPECT_FALSE(engine->CnnDestIsOpen());
  for (const pass::TableResult& t : r.tables)
    EXPECT_EQ(t.marked, 1) << t.entity->table.toStdString();
}

TEST_F(PassTest, ATerminalThatIsNoNumberReadsItsOptionsAndSends) {
  app->SetOption(4, "T1");
  // SetUp has already read the parameters, so the changed terminal is seen only after they are
  // read and the connection string is built again.
  ASSERT_TRUE(engine->ReadParametes(app->folder()));
  engine->SetStringCnxion();
  const pass::Result r = pass::Procesar(*engine, {});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(tp.box.count(), 0);
  EXPECT_EQ(RecordTypes(), TableNames(PassOrder()));
  // The terminal fills seven characters from position 50, so "T1" is followed by five blanks. The
  // loop cannot pass for lack of a Carrier line, because the record types were compared just
  // before.
  for (const QString& line : app->Lines()) {
    if (line.startsWith("Carrier")) {
      EXPECT_EQ(line.mid(50, 7), "T1     ");  // TerminalID
    }
  }
}

TEST_F(PassTest, AFailedRunDoesNotStopTheOthers) {
  // This row has a later key than the fixture's Carrier row, which is therefore written before the
  // Null is met.
  app->Insert("Carrier", {{"CarrierName", QVariant()}});
  const pass::Result r = pass::Procesar(*engine, {});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failures, 1);
  EXPECT_EQ(r.tables.size(), 7);
  // Carrier is the second table of the pass order. Its failure is recorded here while the five
  // tables after it still run, which is why there are seven results and one failure.
  EXPECT_FALSE(r.tables[1].ok);
  EXPECT_EQ(RecordTypes().size(), 7);  // the Carrier row before the Null is written
}

// The engine object shows the last row a run wrote: after a pass, VkNit and
// VkNombre are those of its last row.
TEST_F(PassTest, TheObjectShowsTheLastRowWrittenAfterThePass) {
  app->Exec("DELETE FROM Customer");
  // Staged from the highest number to the lowest: a pass that followed the order of insertion
  // would end on 111 and leave "Primero" in the object.
  app->Insert("Customer", {{"CustomerNumber", "222"}, {"CustomerName", "Segundo"}});
  app->Insert("Customer", {{"CustomerNumber", "111"}, {"CustomerName", "Primero"}});
  pass::Request request;
  request.entity = ParseEntity("Customer");
  ASSERT_TRUE(pass::Procesar(*engine, request).ok);
  EXPECT_EQ(engine->VkNit(), "222");  // the rows go by number
  EXPECT_EQ(engine->VkNombre(), "Segundo");
}

TEST_F(PassTest, OneTableAndOneAction) {
  // Two Customer rows now wait. Only this one has action D, so a count of 1 proves that the table
  // and the action both narrow the pass.
  app->Insert("Customer", {{"ActionType", "D"}, {"CustomerNumber", "999"}});
  pass::Request request;
  request.entity = ParseEntity("Customer");
  request.action = "D";
  const pass::Result r = pass::Procesar(*engine, request);
  EXPECT_TRUE(r.ok);
  ASSERT_EQ(r.tables.size(), 1);
  EXPECT_EQ(r.tables[0].written, 1);
  EXPECT_EQ(RecordTypes(), QStringList{"Customer"});
}

// Rows of one number come out in the order they were staged, whatever order
// the database hands them in: here an index gives them newest first.
TEST_F(PassTest, RowsOfOneNumberComeOutInTheOrderTheyWereStaged) {
  struct Case {
    QString table, number, key;
    QStringList actions;
  };
  for (const Case& c : {Case{"Delivery", "OrderNumber", "DeliveryId", {"A", "U", "D"}},
                        Case{"Customer", "CustomerNumber", "CustomerId", {"U", "A"}}}) {
    SCOPED_TRACE(c.table.toStdString());
    app->Exec("DELETE FROM " + c.table);
    // With StatusFlag fixed and the rows sorted by number alone, SQLite may walk this index and
    // return equal numbers with the highest key first. The expected order then holds only if the
    // pass also sorts by the key.
    app->Exec(QString("CREATE INDEX NewestFirst%1 ON %1 (StatusFlag, %2, %3 DESC)")
                  .arg(c.table, c.number, c.key));
    // Only the action is given, so the rows share the default number and nothing but their key
    // tells them apart.
    for (const QString& a : c.actions) app->Insert(c.table, {{"ActionType", a}});
    pass::Request request;
    request.entity = ParseEntity(c.table);
    ASSERT_TRUE(pass::Procesar(*engine, request).ok);
    QStringList written;
    // Passes append to one file, so the second case also finds the Delivery records of the first
    // and must pick out its own table.
    for (const QString& l : app->Lines())
      if (l.left(49).trimmed() == c.table) written << l.mid(49, 1);
    EXPECT_EQ(written, c.actions);
  }
}

TEST_F(PassTest, ATrialPassMarksNothing) {
  pass::Request request;
  // Records are written but the rows keep StatusFlag=0, so a later normal pass would select them
  // again.
  request.markRows = false;
  ASSERT_TRUE(pass::Procesar(*engine, request).ok);
  EXPECT_EQ(app->Scalar("SELECT COUNT(*) FROM Delivery WHERE StatusFlag=1").toInt(), 0);
}

TEST_F(PassTest, AnotherPassOnTheFileRefusesWithoutTouchingAnything) {
  bool busy = false;
  Status status;
  // Another process holds the lock (a second open file description here).
  auto held = FileLock::TryLock(app->flatFile(), &busy, &status);
  ASSERT_TRUE(held);
  const pass::Result r = pass::Procesar(*engine, {});
  EXPECT_TRUE(r.refused);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.contains("another pass is running"));
  EXPECT_EQ(app->Scalar("SELECT COUNT(*) FROM Carrier WHERE StatusFlag=1").toInt(), 0);
  // Freeing the lock is all it takes: the same engine then runs a full pass, so the refusal left
  // nothing behind that has to be reset.
  held.reset();
  EXPECT_TRUE(pass::Procesar(*engine, {}).ok);
}

TEST_F(PassTest, ARefusalSaysWhatKeptThePassFromTheFile) {
  bool busy = false;
  Status status;
  auto held = FileLock::TryLock(app->flatFile(), &busy, &status);
  ASSERT_TRUE(held);
  // The mark puts the word and the process number in the lock, and the refused pass reports them
  // as the holder. The number is this process's own because the test itself holds the lock.
  ASSERT_TRUE(held->Mark("pass").ok());
  pass::Result r = pass::Procesar(*engine, {});
  EXPECT_TRUE(r.refused);
  EXPECT_TRUE(r.busy);
  EXPECT_EQ(r.holder, QStringLiteral("pass %1").arg(QCoreApplication::applicationPid()));
  // A lock held by another pass is no file error, so the number stays 0; the cases below are the
  // reverse, with an error number, no busy flag and no holder.
  EXPECT_EQ(r.refusalNumber, 0);
  held.reset();

  // An ordinary file used as if it were a folder must give the same error number as a folder that
  // does not exist.
  QFile plain(app->folder() + "plain");
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  struct Case {
    QString folder;
    qint32 number;
  };
  for (const Case& c : {Case{app->folder() + "missing/", err::kPathNotFound},
                        Case{app->folder() + "plain/", err::kPathNotFound}}) {
    SCOPED_TRACE(c.folder.toStdString());
    engine->VkDirArchivo(c.folder);
    r = pass::Procesar(*engine, {});
    EXPECT_TRUE(r.refused);
    EXPECT_FALSE(r.busy);
    EXPECT_TRUE(r.holder.isEmpty());
    EXPECT_EQ(r.refusalNumber, c.number);
    EXPECT_TRUE(r.message.contains(c.folder)) << r.message.toStdString();
  }
  EXPECT_EQ(app->Scalar("SELECT COUNT(*) FROM Carrier WHERE StatusFlag=1").toInt(), 0);
}

TEST_F(PassTest, APartRecordLeftByAKilledPassIsCutBeforeWriting) {
  QFile f(app->flatFile());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // One whole record of 7 + 673 + 2 = 682 bytes, line end included, and then five bytes of a
  // second one that never got its line end.
  f.write(QByteArray("Carrier") + QByteArray(673, ' ') + "\r\nDeliv");
  f.close();
  // What the killed pass left: its marker, naming the file it wrote.
  FileIdentity written;
  {
    // The identity has to come from the file on disk, as the pass will compare it. The inner scope
    // closes the file again before the pass opens it.
    PosixTextFile file;
    ASSERT_TRUE(file.OpenForAppend(app->flatFile()).ok());
    written = file.Identity();
  }
  QFile marker(app->flatFile() + ".lock");
  ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  marker.write(QString("pass 999999\nfile %1 %2 %3\n")
                   .arg(written.device)
                   .arg(written.inode)
                   .arg(written.birth)
                   .toUtf8());
  marker.close();
  ASSERT_TRUE(pass::Procesar(*engine, {}).ok);
  bool complete = false;
  const QStringList lines = app->Lines(&complete);
  EXPECT_TRUE(complete);
  // The whole record stays and the seven fixture rows follow it. Had the part record not been cut,
  // the second line would begin "DelivDelivery".
  ASSERT_EQ(lines.size(), 8);
  EXPECT_EQ(lines[1].left(8), "Delivery");
}

TEST_F(PassTest, AStopRequestEndsThePassBetweenRows) {
  // With the fixture's row, six Delivery rows wait, more than the pass will reach before it is
  // stopped.
  for (int i = 0; i < 5; ++i) app->Insert("Delivery", {{"OrderNumber", QString::number(2000 + i)}});
  // A slow host: its events take longer than the pump's period, so it is
  // asked before every row.
  int pumped = 0;
  QtEventPump pump([&](const RowProgress&) {
    QThread::msleep(110);
    // The first two calls let the run go on and the third ends it, so exactly two rows are
    // written. The stop hook below turns true at that same third call.
    return ++pumped < 3;
  });
  Platform p = tp.platform;
  p.pump = &pump;
  clVyk6 stopping(p);
  ASSERT_TRUE(stopping.ReadParametes(app->folder()));
  stopping.SetStringCnxion();
  pass::Hooks hooks;
  hooks.stopRequested = [&] { return pumped >= 3; };
  const pass::Result r = pass::Procesar(stopping, {}, hooks);
  EXPECT_TRUE(r.stopped);
  EXPECT_FALSE(r.ok);
  // The run stopped on request failed in nothing, and the pass ends with it.
  EXPECT_EQ(r.failures, 0);
  // Delivery comes first in the pass order, and no later table gets a result, not even an empty
  // one.
  ASSERT_EQ(r.tables.size(), 1);
  EXPECT_TRUE(r.tables[0].stopped);
  EXPECT_EQ(r.tables[0].written, 2);
  // The rows written before the stop are marked too, so file and database agree and the next pass
  // goes on from the third row.
  EXPECT_EQ(app->Scalar("SELECT COUNT(*) FROM Delivery WHERE StatusFlag=1").toInt(), 2);
  EXPECT_EQ(RecordTypes().size(), 2);
}

}  // namespace
}  // namespace vyk6::test
