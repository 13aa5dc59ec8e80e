// Staging tables on a PostgreSQL server, through the vyk6 tool as an
// installation with the business client and the operator program on two
// machines uses them. Each test has a database of its own on the server
// that scripts/with-postgres.sh starts (VYK6_TEST_PG); without one the
// tests are skipped.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include "Vyk6Lib/ConnectionString.h"
#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Layouts.h"
#include "tests/TestSupport.h"

namespace vyk6::test {
namespace {

const QStringList kEntities = {"accounts", "carriers",  "customers", "orders",
                               "drivers",  "suppliers", "vehicles"};

// A flat file with the orders' ScheduledDate, the day they were written,
// blanked out: two passes on either side of midnight write the same file
// but for it.
QByteArray WithoutTheDayOfWriting(QByteArray bytes) {
  const flatfile::Layout& orders = flatfile::LayoutOf(EntityId::Delivery);
  int first = 0, last = 0;
  for (const flatfile::LayoutField& f : orders.fields)
    if (f.column == "ScheduledDate") {
      first = f.first;
      last = f.last;
    }
  EXPECT_GT(first, 0);
  const QByteArray type = orders.recordType.toLatin1();
  for (qsizetype at = 0; at < bytes.size();) {
    qsizetype end = bytes.indexOf("\r\n", at);
    if (end < 0) end = bytes.size();
    if (end - at >= last && bytes.mid(at, 49).trimmed() == type)
      for (int i = first - 1; i < last; ++i) bytes[at + i] = '*';
    at = end + 2;
  }
  return bytes;
}

// A TCP proxy in front of the test server that, once armed, cuts the
// connection at the Nth COMMIT it sees: it swallows the COMMIT (the server
// rolls the transaction back when the connection goes) or lets it through
// and cuts the client off before the answer comes back (the server
// commits). Either way the client has lost its connection in the commit.
class CommitCutter {
 public:
  CommitCutter(const QString& host, int serverPort) : serverPort_(serverPort) {
    host_ = host.toStdString();
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size) != 0 ||
        ::pipe2(stop_, O_CLOEXEC) != 0)
      return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~CommitCutter() {
    if (thread_.joinable()) {
      (void)!::write(stop_[1], "x", 1);
      thread_.join();
    }
    for (int fd : {listener_, stop_[0], stop_[1]})
      if (fd >= 0) ::close(fd);
  }
  int port() const { return port_; }
  // From now on, the nth COMMIT is cut off.
  void Arm(int nth, bool forward) {
    forward_ = forward;
    cut_ = false;
    seen_ = 0;
    nth_ = nth;
  }
  bool Cut() const { return cut_; }

 private:
  struct Pair {
    int client, server;
    bool draining;  // the client is cut off; the server's answer is awaited, then dropped
  };
  static int Connect(const std::string& host, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, host.c_str(), &a.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }
  static bool SendAll(int fd, const char* p, size_t n) {
    while (n > 0) {
      const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
      if (w <= 0) return false;
      p += w;
      n -= static_cast<size_t>(w);
    }
    return true;
  }
  void Run() {
    static constexpr char kCommit[] =
        "Q\0\0\0\x0b"
        "COMMIT";  // and its closing NUL
    const std::string_view commit(kCommit, sizeof kCommit);
    std::vector<Pair> pairs;
    std::vector<char> buffer(1 << 16);
    for (;;) {
      std::vector<pollfd> fds = {{stop_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
      for (const Pair& p : pairs) {
        fds.push_back({p.client, POLLIN, 0});
        fds.push_back({p.server, POLLIN, 0});
      }
      if (::poll(fds.data(), fds.size(), -1) < 0) continue;
      if (fds[0].revents) break;
      std::vector<Pair> kept;
      for (size_t i = 0; i < pairs.size(); ++i) {
        Pair p = pairs[i];
        const short fromClient = fds[2 + 2 * i].revents, fromServer = fds[3 + 2 * i].revents;
        bool open = true;
        if (fromServer) {
          const ssize_t n = ::recv(p.server, buffer.data(), buffer.size(), 0);
          // Once draining, the first answer (or the end) closes the server side.
          open = n > 0 && !p.draining && SendAll(p.client, buffer.data(), static_cast<size_t>(n));
        }
        if (open && fromClient) {
          const ssize_t n = ::recv(p.client, buffer.data(), buffer.size(), 0);
          open = n > 0;
          if (open) {
            std::string_view data(buffer.data(), static_cast<size_t>(n));
            const size_t at = nth_ > 0 ? data.find(commit) : std::string_view::npos;
            if (at != std::string_view::npos && ++seen_ == nth_) {
              cut_ = true;
              nth_ = 0;
              const size_t through = forward_ ? at + commit.size() : at;
              SendAll(p.server, data.data(), through);
              ::close(p.client);
              p.client = -1;  // poll passes over it
              p.draining = forward_;
              open = forward_;
            } else {
              open = SendAll(p.server, data.data(), data.size());
            }
          }
        }
        if (open) {
          kept.push_back(p);
        } else {
          if (p.client >= 0) ::close(p.client);
          ::close(p.server);
        }
      }
      // A new connection after the pairs polled above (fds holds theirs only).
      if (fds[1].revents & POLLIN) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        const int server = client >= 0 ? Connect(host_, serverPort_) : -1;
        if (server >= 0)
          kept.push_back({client, server, false});
        else if (client >= 0)
          ::close(client);
      }
      pairs = std::move(kept);
    }
    for (const Pair& p : pairs) {
      if (p.client >= 0) ::close(p.client);
      ::close(p.server);
    }
  }

  std::string host_;
  int serverPort_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  int port_ = 0;
  std::thread thread_;
  std::atomic<int> nth_{0}, seen_{0};
  std::atomic<bool> forward_{false}, cut_{false};
};

class ServerStaging : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString pg = qEnvironmentVariable("VYK6_TEST_PG");
    if (pg.isEmpty())
      GTEST_SKIP() << "VYK6_TEST_PG names no PostgreSQL server: run the tests through "
                      "scripts/with-postgres.sh (as root; scripts/test.sh does)";
    ASSERT_TRUE(dir.isValid());
    const ConnectionString cs(pg);
    database =
        QStringLiteral("vyk6_t%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
    server = "Provider=PostgreSQL;Host=" + cs.Value("Host") + ";Port=" + cs.Value("Port") +
             ";User ID=" + cs.Value("User ID");
    password = cs.Value("Password");
    admin = tp.platform.data->NewConnection();
    admin->SetConnectionString(pg);
    Status s = admin->Open();
    ASSERT_TRUE(s.ok()) << s.ToString().toStdString();
    ASSERT_TRUE((s = admin->Execute("CREATE DATABASE " + database)).ok())
        << s.ToString().toStdString();
    staging = tp.platform.data->NewConnection();
    staging->SetConnectionString(Conn(true));
    ASSERT_TRUE((s = staging->Open()).ok()) << s.ToString().toStdString();
  }
  void TearDown() override {
    if (staging) staging->Close();
    if (admin && admin->IsOpen())
      admin->Execute("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
  }

  // The test database's connection string, with or without its password.
  QString Conn(bool withPassword) const {
    return server + ";Database=" + database + (withPassword ? ";Password=" + password : "");
  }
  QString Folder(const QString& name) const { return dir.filePath(name) + "/"; }
  // vyk6 init FOLDER --demo --staging, the password typed on standard input.
  CliRun InitOnServer(const QString& folder) {
    return RunCliWithInput({"init", folder, "--demo", "--staging", Conn(false)},
                           password.toUtf8() + "\n");
  }
  CliRun Vyk6(const QString& folder, QStringList args) {
    args << "--app" << folder;
    return RunCli(args);
  }
  void ExportAll(const QString& folder) {
    for (const QString& entity : kEntities) {
      const CliRun run = Vyk6(folder, {"export", entity});
      ASSERT_EQ(run.exitCode, 0) << entity.toStdString() << run.err.toStdString();
    }
  }
  qint64 Scalar(const QString& sql) {
    RecordSet rs;
    const Status s = staging->OpenRecordSet(sql, rs);
    EXPECT_TRUE(s.ok()) << s.ToString().toStdString();
    if (!s.ok() || rs.RecordCount() == 0) return -1;
    rs.MoveFirst();
    return rs.Value(0).toLongLong();
  }
  // Every staging row, and the unprocessed ones.
  qint64 Rows(const QString& condition = "1=1") {
    qint64 total = 0;
    for (const char* t :
         {"Account", "Customer", "Supplier", "Carrier", "Driver", "Vehicle", "Delivery"})
      total += Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(t, condition));
    return total;
  }
  // The flat file's lines; every one must end with CR LF.
  static QList<QByteArray> Lines(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n"));
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();
    return lines;
  }
  // n carriers straight into the server's staging table, unprocessed.
  void InsertCarriers(int n) {
    const Status s = staging->Execute(
        QStringLiteral("INSERT INTO Carrier (TerminalID, CarrierNumber, CarrierName, ActionType, "
                       "StatusFlag, UpdateDate) SELECT '1', (1000000 + g)::text, 'Transportes', "
                       "'A', 0, now() FROM generate_series(0, %1) g")
            .arg(n - 1));
    ASSERT_TRUE(s.ok()) << s.ToString().toStdString();
  }
  // Each carrier of InsertCarriers in the file exactly once.
  static void ExpectEachCarrierOnce(const QList<QByteArray>& lines, int n) {
    QHash<QByteArray, int> seen;
    for (const QByteArray& l : lines) {
      ASSERT_EQ(l.size(), 681);
      ++seen[l.mid(57, 7)];
    }
    for (int i = 0; i < n; ++i)
      ASSERT_EQ(seen.value(QByteArray::number(1000000 + i)), 1) << "carrier " << i;
    EXPECT_EQ(lines.size(), n);
  }

  TestPlatform tp;
  QTemporaryDir dir;
  QString database, server, password;
  std::unique_ptr<Connection> admin, staging;
};

// The demo exported into the server's staging tables and sent gives the
// flat file that the same data gives through staging.db, byte for byte.
// init makes the tables in a database that has none, and refuses one that
// has them, naming them.
TEST_F(ServerStaging, TheDemoGivesTheFlatFileOfSqliteStaging) {
  const QString pgApp = Folder("pg");
  CliRun run = InitOnServer(pgApp);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_FALSE(QFile::exists(pgApp + "staging.db"));
  run = Vyk6(pgApp, {"config", "show"});
  EXPECT_TRUE(run.out.contains(QRegularExpression("22 +OptAutenticacion +POSTGRESQL")))
      << run.out.toStdString();
  EXPECT_TRUE(run.out.contains(QRegularExpression("24 +OptPassword +\\*+\n")));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM VykPassJournal"), 0);

  run = InitOnServer(Folder("again"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(
      run.err.contains("Account, Customer, Supplier, Carrier, Driver, Vehicle, "
                       "Delivery, VykPassJournal"))
      << run.err.toStdString();
  EXPECT_FALSE(QFile::exists(Folder("again") + "dbini.mdb"));

  const QString sqliteApp = Folder("sqlite");
  ASSERT_EQ(RunCli({"init", sqliteApp}).exitCode, 0);
  ASSERT_TRUE(QFile::copy(pgApp + "business.db", sqliteApp + "business.db"));
  // status and history read both stagings alike.
  QList<QJsonObject> waiting, sent;
  QList<QJsonArray> histories;
  for (const QString& app : {pgApp, sqliteApp}) {
    ExportAll(app);
    run = Vyk6(app, {"status", "--format", "json", "--max-backlog", "0"});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    waiting << QJsonDocument::fromJson(run.out.toUtf8()).object();
    run = Vyk6(app, {"send"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    run = Vyk6(app, {"status", "--format", "json", "--max-backlog", "0", "--max-age", "0"});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    sent << QJsonDocument::fromJson(run.out.toUtf8()).object();
    run = Vyk6(app, {"history", "--format", "json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    histories << QJsonDocument::fromJson(run.out.toUtf8()).array();
  }
  EXPECT_GT(waiting[0]["unprocessed"].toInteger(), 1000);
  ASSERT_EQ(waiting[0]["backlog"].toArray().size(), 7);
  ASSERT_EQ(waiting[1]["backlog"].toArray().size(), 7);
  auto table = [&](int app, int i) { return waiting[app]["backlog"].toArray()[i].toObject(); };
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(table(0, i)["unprocessed"].toInteger(), table(1, i)["unprocessed"].toInteger());
  EXPECT_FALSE(table(0, 0)["oldest"].toString().isEmpty());
  EXPECT_EQ(sent[0]["unprocessed"].toInteger(), 0);
  EXPECT_EQ(sent[0]["lastPass"].toObject()["written"].toInteger(),
            sent[1]["lastPass"].toObject()["written"].toInteger());
  ASSERT_EQ(histories[0].size(), 8);  // seven exports and the pass
  ASSERT_EQ(histories[1].size(), 8);
  for (int i = 0; i < 8; ++i) {
    const QJsonObject pgRun = histories[0][i].toObject(), sqliteRun = histories[1][i].toObject();
    EXPECT_EQ(pgRun["kind"].toString(), sqliteRun["kind"].toString());
    EXPECT_EQ(pgRun["written"].toInteger(), sqliteRun["written"].toInteger());
    EXPECT_EQ(pgRun["outcome"].toString(), "ok");
  }
  EXPECT_EQ(Rows("StatusFlag=0"), 0);
  QFile pg(pgApp + "Felsa40.mnt"), sqlite(sqliteApp + "Felsa40.mnt");
  ASSERT_TRUE(pg.open(QIODevice::ReadOnly));
  ASSERT_TRUE(sqlite.open(QIODevice::ReadOnly));
  const QByteArray pgBytes = pg.readAll();
  EXPECT_GT(pgBytes.size(), 1000000);
  EXPECT_NE(WithoutTheDayOfWriting(pgBytes), pgBytes);  // the orders have the field
  EXPECT_TRUE(WithoutTheDayOfWriting(pgBytes) == WithoutTheDayOfWriting(sqlite.readAll()));
  EXPECT_EQ(Lines(pgApp + "Felsa40.mnt").size(), Rows());
}

// Each order exported three times, as added, updated and deleted: the
// server hands rows of one order number in any order, the pass writes each
// order's records in the order they were staged.
TEST_F(ServerStaging, AnOrdersRecordsComeOutInTheOrderTheyWereStaged) {
  const QString app = Folder("app");
  ASSERT_EQ(InitOnServer(app).exitCode, 0);
  for (const char* action : {"A", "U", "D"}) {
    const CliRun run = Vyk6(app, {"export", "orders", "--action", action});
    ASSERT_EQ(run.exitCode, 0) << action << run.err.toStdString();
  }
  const CliRun send = Vyk6(app, {"send"});
  ASSERT_EQ(send.exitCode, 0) << send.err.toStdString();
  // Record type, supplier and order number: the actions of each order.
  QHash<QByteArray, QByteArray> actions;
  for (const QByteArray& l : Lines(app + "Felsa40.mnt"))
    if (l.startsWith("Delivery")) actions[l.mid(50, 21)] += l.at(49);
  EXPECT_GE(actions.size(), 300);
  for (auto it = actions.cbegin(); it != actions.cend(); ++it)
    ASSERT_EQ(it.value(), "AUD") << it.key().toStdString();
}

// Held back on the server: the bad row is listed and left unmarked, the
// rest written; mended, it follows and leaves the list with its mark.
TEST_F(ServerStaging, ARowHeldBackOnTheServerFollowsOnceMended) {
  const QString app = Folder("app");
  ASSERT_EQ(InitOnServer(app).exitCode, 0);
  ASSERT_EQ(Vyk6(app, {"send"}).exitCode, 0);  // the demo's rows out of the way
  const qsizetype before = Lines(app + "Felsa40.mnt").size();
  InsertCarriers(10);
  ASSERT_TRUE(
      staging->Execute("UPDATE Carrier SET CarrierName=NULL WHERE CarrierNumber='1000004'").ok());
  CliRun run = Vyk6(app, {"send", "--on-error", "hold"});
  EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
  EXPECT_EQ(Lines(app + "Felsa40.mnt").size(), before + 9);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM VykHeldRows WHERE BusinessKey='CarrierNumber=1000004'"),
            1);
  ASSERT_TRUE(
      staging->Execute("UPDATE Carrier SET CarrierName='Mended' WHERE CarrierNumber='1000004'")
          .ok());
  run = Vyk6(app, {"send", "--on-error", "hold"});
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
  const QList<QByteArray> lines = Lines(app + "Felsa40.mnt");
  ExpectEachCarrierOnce(lines.mid(before), 10);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM VykHeldRows"), 0);
  EXPECT_EQ(Rows("StatusFlag=0"), 0);

  // One that is never mended is discarded: marked, unlisted, never written.
  ASSERT_TRUE(staging
                  ->Execute("UPDATE Carrier SET CarrierName=NULL, StatusFlag=0 WHERE "
                            "CarrierNumber='1000007'")
                  .ok());
  EXPECT_EQ(Vyk6(app, {"send", "--on-error", "hold"}).exitCode, 1);
  const qint64 key = Scalar(
      "SELECT CAST(RowKey AS INTEGER) FROM VykHeldRows WHERE BusinessKey='CarrierNumber=1000007'");
  run = Vyk6(app, {"held", "--discard", QString("Carrier:%1").arg(key), "--yes"});
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM VykHeldRows"), 0);
  EXPECT_EQ(Rows("StatusFlag=0"), 0);
  EXPECT_EQ(Lines(app + "Felsa40.mnt").size(), lines.size());
}

// Two machines in one: exports in several processes write the server's
// staging tables while automatic passes send them, each on its own
// connection. Every row ends in the file exactly once.
TEST_F(ServerStaging, ExportsWhileAutomaticPassesRunWriteEveryRowOnce) {
  const QString app = Folder("app");
  ASSERT_EQ(InitOnServer(app).exitCode, 0);
  ASSERT_EQ(Vyk6(app, {"config", "set", "31", "0,1"}).exitCode, 0);
  ASSERT_EQ(Vyk6(app, {"config", "set", "30", "1"}).exitCode, 0);

  QProcess autoPass;
  autoPass.setProgram(VYK6_CLI_PATH);
  autoPass.setArguments({"auto", "--app", app});
  autoPass.setStandardInputFile(QProcess::nullDevice());
  autoPass.start();
  ASSERT_TRUE(autoPass.waitForStarted());

  std::vector<std::unique_ptr<QProcess>> exports;
  for (int round = 0; round < 2; ++round)
    for (const char* entity : {"orders", "customers", "drivers"}) {
      auto p = std::make_unique<QProcess>();
      p->setProgram(VYK6_CLI_PATH);
      p->setArguments({"export", entity, "--app", app});
      p->setStandardInputFile(QProcess::nullDevice());
      p->start();
      exports.push_back(std::move(p));
    }
  for (auto& p : exports) {
    ASSERT_TRUE(p->waitForFinished(120000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
  }
  // The passes catch up with the backlog, then stop between two passes.
  for (int i = 0; i < 300 && Rows("StatusFlag=0") > 0; ++i) QThread::msleep(100);
  if (const qint64 pid = autoPass.processId(); pid > 0) ::kill(static_cast<pid_t>(pid), SIGTERM);
  ASSERT_TRUE(autoPass.waitForFinished(60000));
  const CliRun last = Vyk6(app, {"send"});
  ASSERT_EQ(last.exitCode, 0) << last.err.toStdString();

  const qint64 rows = Rows();
  EXPECT_GT(rows, 1000);
  EXPECT_EQ(Rows("StatusFlag=0"), 0);
  const QList<QByteArray> lines = Lines(app + "Felsa40.mnt");
  EXPECT_EQ(lines.size(), rows);
  // Each table's rows as often as the records of its type.
  QHash<QByteArray, qint64> perType;
  for (const QByteArray& l : lines) ++perType[l.left(l.indexOf(' '))];
  EXPECT_EQ(perType.value("Delivery") + perType.value("Customer") + perType.value("Driver"), rows)
      << "types: " << QStringList(perType.keys().begin(), perType.keys().end()).size();
}

// kill -9 at random moments of passes on the server, then a normal pass:
// no record lost, none written twice, no partial line.
TEST_F(ServerStaging, KilledPassesLoseNoRecordAndWriteNoneTwice) {
  const QString app = Folder("app");
  ASSERT_EQ(InitOnServer(app).exitCode, 0);
  constexpr int kRows = 30000;
  InsertCarriers(kRows);
  const QString file = app + "Felsa40.mnt";
  int kills = 0;
  for (int attempt = 0; attempt < 30 && Rows("StatusFlag=0") > 0; ++attempt) {
    const qint64 before = QFileInfo(file).size();
    QProcess p;
    p.setProgram(VYK6_CLI_PATH);
    p.setArguments({"send", "--app", app});
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    ASSERT_TRUE(p.waitForStarted());
    while (QFileInfo(file).size() <= before && !p.waitForFinished(2)) {
    }
    if (!p.waitForFinished(QRandomGenerator::global()->bounded(150))) {
      // A pass that ended meanwhile has no id: kill(0) would stop our whole group.
      if (const qint64 pid = p.processId(); pid > 0) {
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        ++kills;
      }
      p.waitForFinished();
    }
  }
  EXPECT_GE(kills, 3);
  const CliRun last = Vyk6(app, {"send"});
  ASSERT_EQ(last.exitCode, 0) << last.err.toStdString();
  EXPECT_EQ(Rows("StatusFlag=0"), 0);
  ExpectEachCarrierOnce(Lines(file), kRows);
}

// The pass's connection cut by the server in the middle of the pass, again
// and again: each time the run's box comes, Retry opens the connection
// again and the pass goes on. A commit cut off is settled by the journal.
TEST_F(ServerStaging, ALostConnectionIsOpenedAgainOnRetry) {
  const QString app = Folder("app");
  ASSERT_EQ(InitOnServer(app).exitCode, 0);
  constexpr int kRows = 40000;
  InsertCarriers(kRows);
  QProcess pass;
  pass.setProgram(VYK6_CLI_PATH);
  pass.setArguments({"send", "--app", app, "--on-error", "retry=1000"});
  pass.setStandardInputFile(QProcess::nullDevice());
  pass.start();
  ASSERT_TRUE(pass.waitForStarted());
  int cuts = 0;
  const QString file = app + "Felsa40.mnt";
  const qint64 ours = Scalar("SELECT pg_backend_pid()");
  while (!pass.waitForFinished(150 + QRandomGenerator::global()->bounded(150))) {
    // Each cut costs the pass a retry's wait: a dozen show the point.
    if (QFileInfo(file).size() == 0 || cuts >= 12) continue;
    admin->Execute(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                  "datname='%1' AND pid<>%2")
                       .arg(database)
                       .arg(ours));
    ++cuts;
  }
  const QString said = QString::fromUtf8(pass.readAllStandardError());
  ASSERT_EQ(pass.exitCode(), 0) << said.toStdString();
  EXPECT_GE(cuts, 3);
  EXPECT_TRUE(said.contains("== Error No.")) << said.toStdString();
  EXPECT_EQ(Rows("StatusFlag=0"), 0);
  ExpectEachCarrierOnce(Lines(file), kRows);
}

// The connection lost in a COMMIT, walked over every COMMIT of a pass over
// the demo's rows, with the server having committed or not. Answered
// Cancel, the pass ends there and the next pass cuts or keeps what the
// batch in doubt wrote; answered Retry, the pass reads its journal and goes
// on. Either way each row's record is in the file once.
TEST_F(ServerStaging, ACommitLostOnTheWireIsSettledByTheJournal) {
  const ConnectionString cs(qEnvironmentVariable("VYK6_TEST_PG"));
  CommitCutter cutter(cs.Value("Host"), cs.Value("Port").toInt());
  ASSERT_GT(cutter.port(), 0);
  const QString app = Folder("app");
  const QString viaCutter =
      "Provider=PostgreSQL;Host=127.0.0.1;Port=" + QString::number(cutter.port()) +
      ";User ID=" + cs.Value("User ID") + ";Database=" + database;
  CliRun run =
      RunCliWithInput({"init", app, "--demo", "--staging", viaCutter}, password.toUtf8() + "\n");
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  ExportAll(app);
  const qint64 rows = Rows();
  const QString file = app + "Felsa40.mnt";
  int cuts = 0, closingAt = 0;
  bool walked = false;
  for (int nth = 1; nth <= 100 && !walked; ++nth) {
    for (const bool forward : {false, true})
      for (const char* answer : {"cancel", "retry=3"}) {
        const std::string where =
            "COMMIT " + std::to_string(nth) + (forward ? " committed, " : " swallowed, ") + answer;
        for (const char* t :
             {"Account", "Customer", "Supplier", "Carrier", "Driver", "Vehicle", "Delivery"})
          ASSERT_TRUE(staging->Execute(QStringLiteral("UPDATE %1 SET StatusFlag=0").arg(t)).ok());
        QFile::remove(file);
        cutter.Arm(nth, forward);
        run = Vyk6(app, {"send", "--on-error", answer});
        if (!cutter.Cut()) {
          ASSERT_EQ(run.exitCode, 0) << where << run.err.toStdString();
          EXPECT_EQ(closingAt, nth - 1) << where;
          walked = true;  // the pass has fewer COMMITs
        } else if (run.exitCode == 0 && !run.err.contains("== Error No.")) {
          // Only the pass's closing journal entry goes without a box: every
          // batch is committed, and the marker left in the lock file has
          // the next writer check the file's end against the journal.
          closingAt = nth;
        } else {
          ++cuts;
          EXPECT_TRUE(run.err.contains("== Error No.")) << where << run.err.toStdString();
          if (QByteArray(answer) == "cancel") {
            EXPECT_EQ(run.exitCode, 1) << where;
            run = Vyk6(app, {"send"});
          }
          ASSERT_EQ(run.exitCode, 0) << where << run.err.toStdString();
        }
        EXPECT_EQ(Rows("StatusFlag=0"), 0) << where;
        const QList<QByteArray> lines = Lines(file);
        EXPECT_EQ(lines.size(), rows) << where;
        EXPECT_EQ(QSet<QByteArray>(lines.begin(), lines.end()).size(), rows) << where;
      }
  }
  EXPECT_TRUE(walked);
  EXPECT_GE(cuts, 8);
}

// The server restarted in the middle of `vyk6 send --on-error retry=5`: the
// retries wait, longer each time, and outlast the outage; the pass
// finishes with every row sent once.
TEST_F(ServerStaging, RetriesOutlastAServerRestart) {
  const QString restart = qEnvironmentVariable("VYK6_TEST_PG_RESTART");
  if (restart.isEmpty()) GTEST_SKIP() << "VYK6_TEST_PG_RESTART is not set";
  const QString app = Folder("app");
  ASSERT_EQ(InitOnServer(app).exitCode, 0);
  constexpr int kRows = 40000;
  InsertCarriers(kRows);
  staging->Close();

  QProcess pass;
  pass.setProgram(VYK6_CLI_PATH);
  pass.setArguments({"send", "--app", app, "--on-error", "retry=5"});
  pass.setStandardInputFile(QProcess::nullDevice());
  pass.start();
  ASSERT_TRUE(pass.waitForStarted());
  const QString file = app + "Felsa40.mnt";
  while (QFileInfo(file).size() < 681 * 2000 && pass.state() == QProcess::Running)
    QThread::msleep(5);
  ASSERT_EQ(pass.state(), QProcess::Running) << "the pass ended before the restart";
  ASSERT_EQ(QProcess::execute("sh", {"-c", restart}), 0);
  ASSERT_TRUE(pass.waitForFinished(120000));
  const QString said = QString::fromUtf8(pass.readAllStandardError());
  ASSERT_EQ(pass.exitCode(), 0) << said.toStdString();
  EXPECT_TRUE(said.contains("== Error No.")) << said.toStdString();

  Status s;
  for (int i = 0; i < 100 && !(s = staging->Open()).ok(); ++i) QThread::msleep(100);
  ASSERT_TRUE(s.ok()) << s.ToString().toStdString();
  EXPECT_EQ(Rows("StatusFlag=0"), 0);
  ExpectEachCarrierOnce(Lines(file), kRows);
}

// The server restarted while `vyk6 auto` runs: the pass that meets it shows
// its box, a later pass opens the connection again and goes on. Nothing is
// lost, nothing written twice.
TEST_F(ServerStaging, AServerRestartedDuringAutomaticPassesLosesNothing) {
  const QString restart = qEnvironmentVariable("VYK6_TEST_PG_RESTART");
  if (restart.isEmpty()) GTEST_SKIP() << "VYK6_TEST_PG_RESTART is not set";
  const QString app = Folder("app");
  ASSERT_EQ(InitOnServer(app).exitCode, 0);
  ASSERT_EQ(Vyk6(app, {"config", "set", "31", "0,1"}).exitCode, 0);
  ASSERT_EQ(Vyk6(app, {"config", "set", "30", "1"}).exitCode, 0);
  constexpr int kFirst = 40000;
  InsertCarriers(kFirst);
  staging->Close();

  QProcess autoPass;
  autoPass.setProgram(VYK6_CLI_PATH);
  autoPass.setArguments({"auto", "--app", app});
  autoPass.setStandardInputFile(QProcess::nullDevice());
  autoPass.start();
  ASSERT_TRUE(autoPass.waitForStarted());
  const QString file = app + "Felsa40.mnt";
  // In the middle of the first pass.
  while (QFileInfo(file).size() < 681 * 2000 && autoPass.state() == QProcess::Running)
    QThread::msleep(5);
  const int restarted = QProcess::execute("sh", {"-c", restart});
  ASSERT_EQ(restarted, 0);

  Status s;
  for (int i = 0; i < 100 && !(s = staging->Open()).ok(); ++i) QThread::msleep(100);
  ASSERT_TRUE(s.ok()) << s.ToString().toStdString();
  for (int i = 0; i < 600 && Rows("StatusFlag=0") > 0; ++i) QThread::msleep(100);
  if (const qint64 pid = autoPass.processId(); pid > 0) ::kill(static_cast<pid_t>(pid), SIGTERM);
  ASSERT_TRUE(autoPass.waitForFinished(60000));
  const QString said = QString::fromUtf8(autoPass.readAllStandardOutput()) +
                       QString::fromUtf8(autoPass.readAllStandardError());
  EXPECT_TRUE(said.contains("== Error No.")) << said.toStdString();
  EXPECT_EQ(Rows("StatusFlag=0"), 0) << said.toStdString();
  const CliRun last = Vyk6(app, {"send"});
  ASSERT_EQ(last.exitCode, 0) << last.err.toStdString();
  ExpectEachCarrierOnce(Lines(file), kFirst);
}

}  // namespace
}  // namespace vyk6::test
