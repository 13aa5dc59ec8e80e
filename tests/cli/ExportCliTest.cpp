// vyk6 init --demo, vyk6 export and vyk6 demo from the command line.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include "tests/TestSupport.h"

namespace vyk6::test {
namespace {

// An SQLite handle of the test's own, beside the tool's.
class Sqlite {
 public:
  // The default flags leave out SQLITE_OPEN_CREATE, so a wrong path gives an error at the first
  // Exec instead of a new empty database.
  explicit Sqlite(const QString& path, int flags = SQLITE_OPEN_READWRITE) {
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr);
  }
  ~Sqlite() { sqlite3_close(db_); }
  // The destructor closes the handle, so a copy would close it a second time.
  Sqlite(const Sqlite&) = delete;
  Sqlite& operator=(const Sqlite&) = delete;
  // Runs `sql`; the error's text when it fails, empty when it does not.
  QString Exec(const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    // The text is copied into a QString before SQLite's buffer is freed; on success the pointer
    // stays null, which sqlite3_free accepts.
    const QString text = rc == SQLITE_OK ? QString() : QString::fromUtf8(message);
    sqlite3_free(message);
    // A failure without a message returns its code, for example "5", so that an empty result
    // always means success.
    return rc == SQLITE_OK ? QString() : text.isEmpty() ? QString::number(rc) : text;
  }

 private:
  sqlite3* db_ = nullptr;
};

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The journal kind an SQLite file's header names: 1 a rollback journal, 2 WAL.
int JournalKind(const QString& path) {
  // Byte 18 of the SQLite header is the file format's write version. A missing or shorter file
  // gives -1, which matches neither kind.
  const QByteArray header = Bytes(path).left(20);
  return header.size() == 20 ? header[18] : -1;
}

// Each test gets a fresh fixture and so its own temporary folder, removed with it. `app` is only a
// path at first: the test itself has to create the folder with init or demo.
class ExportCli : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    app = tmp.filePath("app");
  }
  // The "Rows inserted" of a table in an export summary; -1 when absent.
  static int Inserted(const QString& out, const QString& table) {
    // The leading line break and the blanks after the name tie the match to a whole table name at
    // the start of a line. From "Delivery 40 80" it takes 40, the rows of this run; the second
    // number is not returned.
    const auto m = QRegularExpression("\\n" + table + " +(\\d+) +(\\d+)").match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
  }
  // The demo business database moved into folder `sub` of the temporary
  // folder, in rollback-journal mode; its path.
  QString RollbackBusiness(const QString& sub) {
    // The checks here are EXPECT, as gtest's ASSERT cannot be used in a function that returns a
    // value. Once the database is moved out of `app`, runs have to name it with --source.
    const CliRun init = RunCli({"init", app, "--demo"});
    EXPECT_EQ(init.exitCode, 0) << init.err.toStdString();
    const QString folder = tmp.filePath(sub);
    const QString path = folder + "/business.db";
    EXPECT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(QFile::rename(app + "/business.db", path));
    EXPECT_EQ(Sqlite(path).Exec("PRAGMA journal_mode=DELETE"), "");
    EXPECT_EQ(JournalKind(path), 1);
    return path;
  }
  QTemporaryDir tmp;
  QString app;
};

TEST_F(ExportCli, ExportsFromTheFoldersDemoDatabaseWithAConditionAndAnAction) {
  const CliRun init = RunCli({"init", app, "--demo"});
  ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
  EXPECT_TRUE(QFile::exists(app + "/business.db"));
  EXPECT_TRUE(init.out.contains("customers with"));

  // The action is typed in lower case here and in upper case for the report below; both have to
  // mean the same rows.
  const CliRun customers =
      RunCli({"export", "customers", "--where", "EsCliente=1", "--action", "u", "--app", app});
  ASSERT_EQ(customers.exitCode, 0) << customers.err.toStdString();
  EXPECT_GT(Inserted(customers.out, "Customer"), 100);
  // Zero, not -1: the summary has to list the table even though nothing went into it.
  EXPECT_EQ(Inserted(customers.out, "Account"), 0);
  const CliRun report =
      RunCli({"report", "Customer", "--action", "U", "--format", "csv", "--app", app});
  // The accent and the apostrophe test the text's encoding and its quoting on the way through
  // staging.
  EXPECT_TRUE(report.out.contains("Estación D'Ávila Ltda.")) << report.out.left(400).toStdString();

  // An explicit source, as a connection string or a file; nothing selected is fine.
  const CliRun none = RunCli({"export", "vehicles", "--source", app + "/business.db", "--where",
                              "IdVehiculo='-'", "--app", app});
  EXPECT_EQ(none.exitCode, 0) << none.err.toStdString();
  EXPECT_EQ(Inserted(none.out, "Vehicle"), 0);
}

TEST_F(ExportCli, OrdersWithTheirCascade) {
  ASSERT_EQ(RunCli({"init", app, "--demo"}).exitCode, 0);
  const CliRun run = RunCli(
      {"export", "orders", "--cascade", "--where", "IdCia='01' AND OCargue<=1003", "--app", app});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(Inserted(run.out, "Delivery"), 3);
  // Orders can share a customer or an account, so three orders guarantee only one of each.
  EXPECT_GE(Inserted(run.out, "Customer"), 1);
  EXPECT_GE(Inserted(run.out, "Account"), 1);
  EXPECT_EQ(Inserted(run.out, "Supplier"), 0);
}

TEST_F(ExportCli, InBatchesTheSameRowsGoIn) {
  ASSERT_EQ(RunCli({"init", app, "--demo"}).exitCode, 0);
  // For the 20 orders, 1 puts each row in its own batch, 7 leaves a partial last one (7, 7, 6) and
  // 100000 takes them all at once. The runs share one folder, so the count checked is each run's
  // own, not the table's total.
  for (const char* batch : {"1", "7", "100000"}) {
    const CliRun run = RunCli({"export", "orders", "--where", "IdCia='01' AND OCargue<=1020",
                               "--batch", batch, "--app", app});
    ASSERT_EQ(run.exitCode, 0) << batch << run.err.toStdString();
    EXPECT_EQ(Inserted(run.out, "Delivery"), 20) << batch;
  }
  const CliRun zero = RunCli({"export", "orders", "--batch", "0", "--app", app});
  EXPECT_EQ(zero.exitCode, 2);
  EXPECT_TRUE(zero.err.contains("--batch") && zero.err.contains("range 1 to 2147483647"))
      << zero.err.toStdString();
}

TEST_F(ExportCli, UsageAndFailures) {
  // The source lives in a folder of its own, so that the first export fails for want of `app` and
  // not of a business database.
  ASSERT_EQ(RunCli({"init", tmp.filePath("demo"), "--demo"}).exitCode, 0);
  const QString source = "Provider=SQLite;Data Source=" + tmp.filePath("demo") + "/business.db";
  EXPECT_EQ(RunCli({"export", "customers", "--source", source, "--app", app}).exitCode,
            1);  // no application folder
  // Without --demo the folder has no business database, which makes the missing --source a usage
  // error (2).
  ASSERT_EQ(RunCli({"init", app}).exitCode, 0);
  const CliRun noSource = RunCli({"export", "customers", "--app", app});
  EXPECT_EQ(noSource.exitCode, 2);
  EXPECT_TRUE(noSource.err.contains("--source"));
  EXPECT_EQ(RunCli({"export", "pedidos", "--app", app}).exitCode, 2);
  EXPECT_EQ(RunCli({"export", "customers", "--cascade", "--source", source, "--app", app}).exitCode,
            2);
  EXPECT_EQ(
      RunCli({"export", "customers", "--action", "X", "--source", source, "--app", app}).exitCode,
      2);
  // The arguments are well formed, and the unknown column shows only when the query runs, hence
  // exit code 1 and not 2.
  const CliRun bad = RunCli(
      {"export", "customers", "--where", "NoSuchColumn=1", "--source", source, "--app", app});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_TRUE(bad.err.contains("Exp Clientes")) << bad.err.toStdString();
}

// The business database is read, never written: not even its journal mode
// changes, whichever run reads it.
TEST_F(ExportCli, TheBusinessDatabaseIsOnlyRead) {
  const QString business = RollbackBusiness("business");
  const QByteArray before = Bytes(business);
  for (const QStringList& args :
       {QStringList{"export", "customers", "--where", "EsCliente=1"},
        QStringList{"export", "orders", "--cascade", "--where", "IdCia='01' AND OCargue<=1002"},
        QStringList{"direct", "carriers"}}) {
    const CliRun run = RunCli(args + QStringList{"--source", business, "--app", app});
    EXPECT_EQ(run.exitCode, 0) << args.join(' ').toStdString() << ": " << run.err.toStdString();
  }
  EXPECT_EQ(JournalKind(business), 1);
  // Compared inside EXPECT_TRUE so that a failure does not print the whole database.
  EXPECT_TRUE(Bytes(business) == before);
  // No -journal, -wal or -shm file may be left beside the database either.
  EXPECT_EQ(QDir(tmp.filePath("business")).entryList(QDir::Files), QStringList{"business.db"});
}

// A business file the tool may not write (nor its folder) exports. Run as
// root, the tool runs as nobody, whom the permissions hold.
TEST_F(ExportCli, AReadOnlyBusinessFileOrFolderExports) {
  const QString business = RollbackBusiness("business");
  ASSERT_EQ(::chmod(QFile::encodeName(business).constData(), 0444), 0);
  QStringList wrapper;
  // Root passes over permission bits, so the modes set here would test nothing without the change
  // of user.
  if (::geteuid() == 0) {
    wrapper = QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    // QTemporaryDir creates its folder for the owner alone; the other user needs to pass through
    // it to reach both databases.
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
    QDirIterator it(app, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    // The export writes to the application folder, so that user has to own everything in it. The
    // business folder keeps its owner.
    QStringList owned{app};
    while (it.hasNext()) owned << it.next();
    for (const QString& path : owned)
      ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0)
          << path.toStdString();
  }
  const QString folder = tmp.filePath("business");
  // With 0777 side files could still be created next to the read-only database; with 0555 not even
  // those. The mode is restored afterwards so that the temporary folder can be removed.
  for (const mode_t folderMode : {mode_t{0777}, mode_t{0555}}) {
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), folderMode), 0);
    const CliRun run =
        RunCli({"export", "suppliers", "--source", business, "--app", app}, {}, {}, wrapper);
    EXPECT_EQ(run.exitCode, 0) << std::oct << folderMode << ": " << run.err.toStdString();
    EXPECT_GT(Inserted(run.out, "Supplier"), 0) << run.out.toStdString();
  }
  ::chmod(QFile::encodeName(folder).constData(), 0755);
  EXPECT_EQ(JournalKind(business), 1);
}

// Another program reading the business database (a read transaction open)
// does not hold the export up.
TEST_F(ExportCli, AReaderOfTheBusinessDatabaseDoesNotDelayTheExport) {
  const QString business = RollbackBusiness("business");
  Sqlite reader(business, SQLITE_OPEN_READONLY);
  // BEGIN alone takes no lock; the SELECT takes the shared one, which is then held until COMMIT.
  // It blocks a writer in rollback-journal mode but not another reader.
  ASSERT_EQ(reader.Exec("BEGIN; SELECT COUNT(*) FROM Terceros;"), "");
  QElapsedTimer timer;
  timer.start();
  const CliRun run = RunCli({"export", "carriers", "--source", business, "--app", app});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_LT(timer.elapsed(), 5000);
  // COMMIT succeeds only if the transaction is still open, which shows that the reader held on
  // during the whole export.
  EXPECT_EQ(reader.Exec("COMMIT"), "");
  EXPECT_EQ(JournalKind(business), 1);
}

TEST_F(ExportCli, DemoFillsTheStagingTablesWritesTheFileAndRunsAgainAddingACopy) {
  const CliRun first = RunCli({"demo", app, "--orders", "40"});
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString() << first.out.toStdString();
  EXPECT_EQ(Inserted(first.out, "Delivery"), 40);
  for (const char* type :
       {"Carrier", "Driver", "Vehicle", "Account", "Customer", "Supplier", "Delivery"})
    EXPECT_TRUE(first.out.contains(
        QRegularExpression(QString("\\n%1: \\d+ record\\(s\\); the first").arg(type))))
        << type;
  EXPECT_TRUE(first.out.contains("CustomerName"));
  // QFile gives size 0 for a missing file, so this also checks that the file exists.
  EXPECT_GT(QFile(app + "/Felsa40.mnt").size(), 0);

  const CliRun second = RunCli({"demo", app});
  ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
  EXPECT_TRUE(second.out.contains("reused"));
  // The second run inserts 40 again and the total reaches 80: the reused folder keeps the first
  // run's rows.
  EXPECT_TRUE(second.out.contains(QRegularExpression("\\nDelivery +40 +80\\n")))
      << second.out.toStdString();
}

}  // namespace
}  // namespace vyk6::test
