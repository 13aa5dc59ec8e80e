// vyk6 history and vyk6 status on a folder made by the real initialisation:
// what the passes and runs recorded, and the verdicts of a monitoring check.
#include <gtest/gtest.h>

#include <csignal>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include "tests/StagingApp.h"
#include "tests/TestSupport.h"

namespace vyk6::test {
namespace {

// Drives the vyk6 command line against a staging folder of its own for each test, and checks what
// history and status then say. A test inserts rows, runs send one or more times, and reads the
// result back as JSON through Runs and Status or as printed text through Vyk6. What carries over
// from one command to the next is on disk: the marks in staging.db, the flat file and history.db.
// The tests therefore depend on the order of their sends, and some damage or edit those files
// between two commands.
class HistoryCli : public ::testing::Test {
 protected:
  void SetUp() override { app = std::make_unique<StagingApp>(tp.platform); }
  CliRun Vyk6(QStringList args) {
    args << "--app" << app->folder();
    return RunCli(args);
  }
  // Runs come newest first, so index 0 is the latest pass. Output that does not parse gives an
  // empty array, the same as a history without runs; the check of the exit code tells the two
  // apart.
  QJsonArray Runs(const QStringList& more = {}) {
    const CliRun r = Vyk6(QStringList{"history", "--format", "json"} + more);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out.toUtf8()).array();
  }
  // The exit code is handed back and not checked here, because a non-zero one is often the
  // expected verdict: 0 healthy, 1 a problem found, 3 cannot tell, 2 wrong arguments.
  QJsonObject Status(const QStringList& more, int* exitCode) {
    const CliRun r = Vyk6(QStringList{"status", "--format", "json"} + more);
    *exitCode = r.exitCode;
    return QJsonDocument::fromJson(r.out.toUtf8()).object();
  }
  // Runs `sql` on history.db.
  void ExecHistory(const QString& sql) {
    // The connection is named, and its handle and query live in the inner block: Qt wants both
    // destroyed before removeDatabase, or it warns that the connection is still in use. A failed
    // ASSERT leaves this helper only, not the test that called it.
    const QString name = "history-edit";
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
      db.setDatabaseName(app->folder() + "history.db");
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    QSqlDatabase::removeDatabase(name);
  }
  // Declared before app, so it is destroyed after it: app is built on this platform.
  TestPlatform tp;
  std::unique_ptr<StagingApp> app;
};

TEST_F(HistoryCli, APassThatFailsARowAndOneThatDoesNotAreBothKeptWithTheirCountsAndBox) {
  app->Insert("Customer", {{"CustomerNumber", "1"}});
  const qint64 failing =
      app->Insert("Customer", {{"CustomerNumber", "2"}, {"CustomerName", QVariant()}});
  app->Insert("Supplier");
  ASSERT_EQ(Vyk6({"send"}).exitCode, 1);
  // The failed row was left unmarked, so once it has a name the next send selects it again, and it
  // alone: one written, none failed.
  app->Exec("UPDATE Customer SET CustomerName='Fixed' WHERE CustomerId=?", {failing});
  ASSERT_EQ(Vyk6({"send"}).exitCode, 0);

  const QJsonArray runs = Runs();
  ASSERT_EQ(runs.size(), 2);
  const QJsonObject good = runs[0].toObject(), bad = runs[1].toObject();  // newest first
  EXPECT_EQ(good["outcome"].toString(), "ok");
  EXPECT_EQ(good["written"].toInt(), 1);
  EXPECT_EQ(good["failed"].toInt(), 0);
  EXPECT_EQ(good["program"].toString(), "vyk6 send");
  EXPECT_EQ(good["criterion"].toString(), "StatusFlag=0");
  EXPECT_EQ(bad["outcome"].toString(), "failed");
  // Two customers and one supplier. The failure stops neither the pass nor the count: 3 selected =
  // 2 written + 1 failed.
  EXPECT_EQ(bad["selected"].toInt(), 3);
  EXPECT_EQ(bad["written"].toInt(), 2);  // the first customer and the supplier
  EXPECT_EQ(bad["failed"].toInt(), 1);
  EXPECT_EQ(bad["boxes"].toInt(), 1);
  EXPECT_TRUE(bad["message"].toString().startsWith("Customer: Uso no válido de Null"));
  EXPECT_GT(bad["sizeAfter"].toInteger(), 0);
  // Nothing else writes the flat file between the two passes, so the size one leaves is the size
  // the next finds.
  EXPECT_EQ(bad["sizeAfter"].toInteger(), good["sizeBefore"].toInteger());

  // The run whole: its tables and the box with its answer.
  const CliRun one = Vyk6({"history", QString::number(bad["id"].toInteger())});
  ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();
  EXPECT_TRUE(one.out.contains(QRegularExpression("Customer +2 +1 +1 +failed")))
      << one.out.toStdString();
  EXPECT_TRUE(one.out.contains("answered Cancelar")) << one.out.toStdString();
  EXPECT_TRUE(one.out.contains(
      QString("CustomerName (Customer CustomerId=%1 CustomerNumber=").arg(failing)));

  // The list as a person reads it, and the failed ones only.
  const CliRun list = Vyk6({"history"});
  EXPECT_TRUE(list.out.contains(QRegularExpression("failed \\(Customer\\)")))
      << list.out.toStdString();
  EXPECT_EQ(Runs({"--failed"}).size(), 1);
  EXPECT_EQ(Runs({"--last", "1"})[0].toObject()["outcome"].toString(), "ok");
  EXPECT_EQ(Runs({"--since", QDate::currentDate().addDays(1).toString("dd-MM-yyyy")}).size(), 0);
  // Dates are day first; a year-first one is a wrong argument, code 2. A well-formed number that
  // names no run is a failed lookup, code 1.
  EXPECT_EQ(Vyk6({"history", "--since", "2026-12-01"}).exitCode, 2);
  EXPECT_EQ(Vyk6({"history", "999"}).exitCode, 1);
}

// A history made before rows were held back is read as it is, and gets
// their column from the next run that writes it.
TEST_F(HistoryCli, AHistoryWithoutHeldRowsIsReadAndGetsTheirColumn) {
  app->Insert("Customer", {{"CustomerNumber", "1"}});
  ASSERT_EQ(Vyk6({"send"}).exitCode, 0);
  // Puts history.db back in the shape it had before the column. Reading must then show 0 for held
  // and not fail; the send below has to add the column before it can record its held row.
  ExecHistory("ALTER TABLE RunTable DROP COLUMN Held");
  CliRun list = Vyk6({"history", "--format", "json"});
  ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
  EXPECT_TRUE(list.out.contains("\"held\": 0")) << list.out.toStdString();

  app->Insert("Customer", {{"CustomerNumber", "2"}, {"CustomerName", QVariant()}});
  ASSERT_EQ(Vyk6({"send", "--on-error", "hold"}).exitCode, 1);
  const QJsonArray runs = Runs();
  ASSERT_EQ(runs.size(), 2);
  const QJsonArray tables = runs[0].toObject()["tables"].toArray();
  qint64 held = 0;
  // Summed over the run's tables, since held rows are counted per table and not on the run itself.
  for (const QJsonValue& t : tables) held += t.toObject()["held"].toInteger();
  EXPECT_EQ(held, 1);
  EXPECT_EQ(runs[0].toObject()["outcome"].toString(), "ok") << "a held row fails no run";
}

TEST_F(HistoryCli, APassThatFindsNothingKeepsOnlyItsTime) {
  ASSERT_EQ(Vyk6({"send"}).exitCode, 0);
  // An idle pass is no run in the list; status alone knows of it, as lastIdlePass, while lastPass
  // stays null.
  EXPECT_EQ(Runs().size(), 0);
  int code = -1;
  const QJsonObject s = Status({}, &code);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(s["lastPass"].isNull());
  EXPECT_FALSE(s["lastIdlePass"].toString().isEmpty());
}

TEST_F(HistoryCli, StatusFailsABacklogOlderThanTheLimitUntilAPassClearsIt) {
  // A local time in the text form of UpdateDate, so many minutes back: ago(180) is three hours
  // ago.
  auto ago = [](int minutes) {
    return QDateTime::currentDateTime().addSecs(-60 * minutes).toString("yyyyMMdd HH:mm:ss");
  };
  app->Insert("Carrier", {{"UpdateDate", ago(180)}});
  app->Insert("Carrier", {{"UpdateDate", ago(5)}});
  app->Insert("Driver", {{"UpdateDate", ago(1)}});
  int code = -1;
  // The oldest row decides: 180 minutes is over a limit of 60 but under the 240 asked further
  // down. The rows of 5 and 1 minutes would pass both.
  QJsonObject s = Status({"--max-age", "60"}, &code);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(s["unprocessed"].toInt(), 3);
  // Without this flag a backlog that left Carrier out would skip the checks in the loop and still
  // pass.
  bool carrierSeen = false;
  for (const QJsonValue& v : s["backlog"].toArray()) {
    const QJsonObject t = v.toObject();
    if (t["table"].toString() != "Carrier") continue;
    carrierSeen = true;
    EXPECT_EQ(t["unprocessed"].toInt(), 2);
    // The age is that of the table's oldest row, 10800 seconds, and not of the newer one at 300.
    // The 5 seconds of slack allow for a stamp cut to whole seconds; there is no upper bound, as
    // the age grows while the test runs.
    EXPECT_GE(t["ageSeconds"].toInteger(), 3 * 3600 - 5);
  }
  EXPECT_TRUE(carrierSeen);
  EXPECT_EQ(Status({"--max-age", "240"}, &code)["healthy"].toBool(), true);
  EXPECT_EQ(code, 0);
  Status({"--max-backlog", "2"}, &code);
  EXPECT_EQ(code, 1);

  ASSERT_EQ(Vyk6({"send"}).exitCode, 0);
  // A limit is the highest value still accepted: no rows left against --max-backlog 0 is healthy.
  s = Status({"--max-age", "60", "--max-backlog", "0"}, &code);
  EXPECT_EQ(code, 0) << QJsonDocument(s).toJson().toStdString();
  EXPECT_EQ(s["lastPass"].toObject()["written"].toInt(), 3);
  EXPECT_FALSE(s["passRunning"].toBool());

  // The table form says the same, and where ages come from.
  const CliRun table = Vyk6({"status"});
  EXPECT_EQ(table.exitCode, 0);
  EXPECT_TRUE(table.out.contains("Health:        ok")) << table.out.toStdString();
  EXPECT_TRUE(table.out.contains("business machine's clock"));
}

TEST_F(HistoryCli, StatusSaysALastPassFailedAndCannotTellWithoutStagingOrHistory) {
  app->Insert("Customer", {{"CustomerName", QVariant()}});
  ASSERT_EQ(Vyk6({"send"}).exitCode, 1);
  int code = -1;
  const QJsonObject s = Status({}, &code);
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(s["problems"].toArray()[0].toString().contains("the last pass"))
      << s["problems"].toArray()[0].toString().toStdString();

  // A history that cannot be read cannot tell what the last pass did.
  const QString historyDb = app->folder() + "history.db";
  ASSERT_TRUE(QFile::remove(historyDb));
  Status({}, &code);
  // The failed customer is still unprocessed, but with no limit given a backlog alone is not a
  // problem, and the failure itself was known only from the history just removed.
  EXPECT_EQ(code, 0);  // none yet
  QFile garbage(historyDb);
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  // Bytes without SQLite's header: the file is there but no query on it can succeed. That gives 3,
  // cannot tell, where a missing history gave 0.
  garbage.write(QByteArray(4096, 'x'));
  garbage.close();
  const QJsonObject unread = Status({}, &code);
  EXPECT_EQ(code, 3);
  EXPECT_TRUE(unread["problems"].toArray().last().toString().contains("the history cannot be read"))
      << QJsonDocument(unread).toJson().toStdString();
  EXPECT_EQ(Vyk6({"status"}).exitCode, 3);

  ASSERT_TRUE(QFile::remove(app->folder() + "staging.db"));
  Status({"--max-age", "60"}, &code);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(RunCli({"status", "--app", app->folder() + "nowhere"}).exitCode, 3);
  EXPECT_EQ(Vyk6({"status", "--max-age", "-4"}).exitCode, 2);
}

TEST_F(HistoryCli, AHistoryThatCannotBeWrittenNeverStopsAPass) {
  app->Insert("Carrier");
  ASSERT_EQ(Vyk6({"send"}).exitCode, 0);  // makes history.db
  const QString path = app->folder() + "history.db";
  // Made read-only after a first pass has created it, so the history can still be read but takes
  // no new run. Permission bits do not bind root, so this needs an ordinary user.
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  app->Insert("Carrier");
  CliRun r = Vyk6({"send"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("the history of runs cannot be written")) << r.err.toStdString();
  EXPECT_EQ(app->Lines().size(), 2);
  // Both records are in the flat file, but only the first pass is in the history.
  EXPECT_EQ(Runs().size(), 1);  // still readable

  // A file that is no database at all.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  // Journal files left from the old database could be applied to the new contents, and SQLite
  // might then find a readable history again.
  for (const char* suffix : {"-wal", "-shm"}) QFile::remove(path + suffix);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(QByteArray(4096, 'x'));
  f.close();
  app->Insert("Carrier");
  r = Vyk6({"send"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("the history of runs cannot be written"));
  EXPECT_EQ(app->Lines().size(), 3);
  // Such a history is said to be unreadable, not shown empty.
  r = Vyk6({"history"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("the history cannot be read")) << r.err.toStdString();
}

TEST_F(HistoryCli, AKilledPassIsShownKilledAndNotRunning) {
  // An order that fails first (its box answered by no one), then a pass long
  // enough to be caught at work: 2^18 carriers.
  app->Insert("Delivery", {{"OrderNumber", "99999999999"}});
  app->Insert("Carrier");
  QStringList columns;
  {
    // A connection for this block only, closed before the pass starts.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "columns");
    db.setDatabaseName(app->folder() + "staging.db");
    ASSERT_TRUE(db.open());
    QSqlQuery q("PRAGMA table_info(Carrier)", db);
    while (q.next())
      if (q.value(1).toString() != "CarrierId") columns << q.value(1).toString();
  }
  QSqlDatabase::removeDatabase("columns");
  const QString list = columns.join(',');
  // One transaction around the doublings, so they are committed once and not 18 times.
  app->Exec("BEGIN");
  for (int i = 0; i < 18; ++i)
    app->Exec("INSERT INTO Carrier (" + list + ") SELECT " + list + " FROM Carrier");
  app->Exec("COMMIT");
  // Started as a separate process, because the test has to look at the pass, and then kill it,
  // while it is still at work.
  QProcess p;
  p.setProgram(VYK6_CLI_PATH);
  p.setArguments({"send", "--app", app->folder()});
  // With no input the box for the bad order gets no answer; Delivery fails and the pass goes on to
  // Carrier.
  p.setStandardInputFile(QProcess::nullDevice());
  p.start();
  ASSERT_TRUE(p.waitForStarted());
  // Until it holds the flat file.
  for (int i = 0; i < 400 && !QFile(app->flatFile() + ".lock").size(); ++i) QThread::msleep(10);
  int code = -1;
  QJsonObject s = Status({}, &code);
  EXPECT_TRUE(s["passRunning"].toBool());
  EXPECT_EQ(s["passPid"].toInteger(), p.processId());
  EXPECT_EQ(code, 0);  // a pass at work has not failed
  // Until its first batches are committed and the history says so.
  for (int i = 0; i < 400; ++i) {
    const QJsonArray runs = Runs();
    // The same floor that is checked after the kill. The wait is bounded, 400 rounds with 25 ms of
    // sleep in each, so a stuck pass fails the checks below and does not hang the test.
    if (!runs.isEmpty() && runs[0].toObject()["written"].toInteger() >= 2000) break;
    QThread::msleep(25);
  }
  // SIGKILL cannot be caught, so the pass has no chance to record its own end. The guard matters:
  // processId is 0 once the process is gone, and kill with 0 would signal the test's own process
  // group.
  if (p.processId() > 0) ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
  // Waits until the process is really gone, so that status does not still find it running.
  p.waitForFinished();

  s = Status({}, &code);
  EXPECT_FALSE(s["passRunning"].toBool());
  EXPECT_EQ(s["lastPass"].toObject()["outcome"].toString(), "killed");
  EXPECT_EQ(code, 1);
  const QJsonArray failed = Runs({"--failed"});
  ASSERT_EQ(failed.size(), 1);
  // What it committed, at least: the history lags the marks by a batch at
  // most.
  const QJsonObject killed = failed[0].toObject();
  // The marks in staging.db are the measure. With 5000 rows marked, the history may say anything
  // from 4000 to 5000, but never more than was marked.
  const qint64 marked = app->Scalar("SELECT COUNT(*) FROM Carrier WHERE StatusFlag=1").toLongLong();
  const qint64 written = killed["written"].toInteger();
  EXPECT_GE(written, 2000);
  EXPECT_LE(written, marked);
  EXPECT_GE(written, marked - 1000);
  EXPECT_GE(killed["sizeAfter"].toInteger(), written * 200) << "records of some 200 bytes";
  // The table that failed before it, and the one at work.
  const QJsonArray tables = killed["tables"].toArray();
  ASSERT_EQ(tables.size(), 2);
  const QJsonObject first = tables[0].toObject();
  EXPECT_EQ(first["table"].toString(), "Delivery");
  EXPECT_EQ(first["failed"].toInteger(), 1);
  EXPECT_EQ(first["result"].toString(), "failed");
  const QJsonObject last = tables[1].toObject();
  EXPECT_EQ(last["table"].toString(), "Carrier");
  // The whole selection, 262144 rows, is on record although only part of it was written.
  EXPECT_EQ(last["selected"].toInteger(), 1 << 18);
  EXPECT_EQ(last["written"].toInteger(), written);
  EXPECT_EQ(last["result"].toString(), "killed");
  EXPECT_EQ(killed["boxes"].toInteger(), 1);
}

// Passes that find nothing take no run number: the numbers have no gaps.
TEST_F(HistoryCli, RunNumbersHaveNoGapsForPassesThatFoundNothing) {
  app->Insert("Customer", {{"CustomerNumber", "1"}});
  ASSERT_EQ(Vyk6({"send"}).exitCode, 0);
  // The idle passes lie between the two that write, so a number taken by any of them would show as
  // a gap in the ids below.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Vyk6({"send"}).exitCode, 0);
  app->Insert("Customer", {{"CustomerNumber", "2"}});
  ASSERT_EQ(Vyk6({"send"}).exitCode, 0);
  const QJsonArray runs = Runs();
  ASSERT_EQ(runs.size(), 2);
  EXPECT_EQ(runs[0].toObject()["id"].toInteger(), runs[1].toObject()["id"].toInteger() + 1);
}

TEST_F(HistoryCli, OldRunsGoButNeverTheNewestKept) {
  app->SetOption(26, "30");  // days
  app->SetOption(27, "3");   // runs kept whatever their age
  for (int i = 0; i < 5; ++i) {
    app->Insert("Carrier");
    ASSERT_EQ(Vyk6({"send"}).exitCode, 0);
  }
  ASSERT_EQ(Runs().size(), 5);
  // Ages all five runs far past the 30 days, so that only the number of runs to keep can save any
  // of them.
  ExecHistory("UPDATE Run SET Started='2020-01-01T00:00:00.000Z'");
  app->Insert("Carrier");
  // The pass that records a run also removes the old ones: five old and one new make six, and
  // three go.
  ASSERT_EQ(Vyk6({"send"}).exitCode, 0);
  // The new run and the two newest old ones: three in all.
  const QJsonArray runs = Runs();
  EXPECT_EQ(runs.size(), 3);

  app->SetOption(26, "0");  // no history
  app->Insert("Carrier");
  ASSERT_EQ(Vyk6({"send"}).exitCode, 0);
  // With 0 days the pass is not recorded, and the runs already kept are not removed either.
  EXPECT_EQ(Runs().size(), 3);
  EXPECT_NE(Vyk6({"config", "set", "26", "x"}).exitCode, 0);
}

TEST_F(HistoryCli, SecretsNeverEnterTheHistory) {
  // An export whose source cannot be opened: its box names the connection.
  const CliRun r = Vyk6({"export", "carriers", "--source",
                         "Provider=PostgreSQL;Host=127.0.0.1;Port=1;Database=x;User ID=u;"
                         "Password=s3cr3t-pw"});
  EXPECT_EQ(r.exitCode, 1);
  // An export is kept as a run too, even one that fails before it has read a row.
  const QJsonArray runs = Runs();
  ASSERT_EQ(runs.size(), 1);
  const QJsonObject run = runs[0].toObject();
  EXPECT_EQ(run["kind"].toString(), "export");
  EXPECT_EQ(run["outcome"].toString(), "failed");
  const CliRun whole =
      Vyk6({"history", QString::number(run["id"].toInteger()), "--format", "json"});
  EXPECT_FALSE(whole.out.contains("s3cr3t-pw")) << whole.out.toStdString();
  // The raw bytes are searched as well, since the password could be stored in a place the JSON
  // does not print.
  QFile db(app->folder() + "history.db");
  ASSERT_TRUE(db.open(QIODevice::ReadOnly));
  EXPECT_FALSE(db.readAll().contains("s3cr3t-pw"));
}

}  // namespace
}  // namespace vyk6::test
