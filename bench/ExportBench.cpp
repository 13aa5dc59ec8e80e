// Throughput of the business-to-staging runs on a large demo data set,
// side by side with a limit written on the SQLite C API that does the same
// database work: every statement a run sends (the source SELECT, the
// look-ups of each row, the staging INSERT of each row, the existence
// checks) is recorded with its values in a run of its own (not timed), then
// replayed on a fresh staging database with each distinct statement
// prepared once and its values bound (a literal value in a recorded text
// becomes a bound value), stepping every row of every query (the orders'
// movements too, read by one statement beside the orders). A row written
// with its shape (Connection::ExecuteRow) is recorded with every value,
// and the limit binds those that differ from the statement's last run. As a program
// on the bare API would, the limit binds a statement's constant values once:
// SQLite keeps a statement's bindings from one run to the next, and only the
// values that differ from its last run are bound again. The limit runs twice: each row its own
// transaction, as the runs write (WAL journal, synchronous NORMAL), and in transactions of --batch
// rows, against the runs with `vyk6 export --batch` on. The difference is what the engine costs:
// reading the source into record sets, building the rows, Qt SQL.
//
// Also: the orders one by one with their cascade (orders per second), and
// the peak memory of exporting every order in a process of its own (its
// VmHWM).
//
//   vyk6_bench_export [--orders N] [--cascade-orders M] [--batch B] [--repeat R]
//
// Each side runs R times (default 3), in turns (the engine first, then the
// limit first, and so on), and its best time counts; its worst is shown
// beside it, for wall time and for processor time (user and system of the
// process, around each side's run).
//   vyk6_bench_export --child-export BUSINESS STAGING   (the measured child)
//
// Prints a table; a plain program, as one run is one measurement of many
// rows and the data set takes a while to build.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/EventPump.h"
#include "Vyk6Lib/ExportBatch.h"
#include "Vyk6Lib/Platform.h"
#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Setup.h"
#include "Vyk6Lib/clVyk6.h"
#include "demo/DemoData.h"
#include "platform/fake/ScriptedMsgBox.h"
#include "platform/qt/QtDataAccess.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// The processor time of the process so far (user and system), in seconds.
double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  const auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

// The times of one side over its repetitions: wall and processor seconds,
// the best and the worst of each.
struct Times {
  double wall = 1e300, wallWorst = 0, cpu = 1e300, cpuWorst = 0;
  void Add(double wallSeconds, double cpuSeconds) {
    wall = std::min(wall, wallSeconds);
    wallWorst = std::max(wallWorst, wallSeconds);
    cpu = std::min(cpu, cpuSeconds);
    cpuWorst = std::max(cpuWorst, cpuSeconds);
  }
  Times& operator+=(const Times& o) {
    wall += o.wall;
    wallWorst += o.wallWorst;
    cpu += o.cpu;
    cpuWorst += o.cpuWorst;
    return *this;
  }
};

// One statement a run sent: on which database, its text and bound values.
struct Call {
  bool staging = false;
  QString sql;
  QVariantList bound;
};

// A connection that keeps every statement executed on it while *on is true.
class RecordingConnection : public vyk6::Connection {
 public:
  RecordingConnection(std::unique_ptr<vyk6::Connection> inner, QList<Call>* log, const bool* on)
      : inner_(std::move(inner)), log_(log), on_(on) {}
  vyk6::Status Open() override {
    inner_->SetConnectionString(ConnectionString());
    inner_->SetReadOnly(ReadOnly());
    staging_ = !ConnectionString().contains(QStringLiteral("business.db"));
    return inner_->Open();
  }
  void Close() override { inner_->Close(); }
  vyk6::ObjectState State() const override { return inner_->State(); }
  vyk6::Status Execute(const QString& sql, const QVariantList& bound, qint64* rows) override {
    if (*on_) log_->append({staging_, sql, bound});
    return inner_->Execute(sql, bound, rows);
  }
  vyk6::Status OpenRecordSet(const QString& sql, vyk6::RecordSet& rs,
                             const QVariantList& bound) override {
    if (*on_) log_->append({staging_, sql, bound});
    return inner_->OpenRecordSet(sql, rs, bound);
  }
  vyk6::Status OpenStream(const QString& sql, vyk6::RecordSet& rs, qsizetype window) override {
    if (*on_) log_->append({staging_, sql, {}});
    return inner_->OpenStream(sql, rs, window);
  }
  vyk6::Status ExecutePrepared(const QString& sql, const QVariantList& bound,
                               qint64* rows) override {
    if (*on_) log_->append({staging_, sql, bound});
    return inner_->ExecutePrepared(sql, bound, rows);
  }
  vyk6::Status OpenPrepared(const QString& sql, vyk6::RecordSet& rs,
                            const QVariantList& bound) override {
    if (*on_) log_->append({staging_, sql, bound});
    return inner_->OpenPrepared(sql, rs, bound);
  }
  // Every mark's value is recorded: the limit binds what differs from the
  // statement's last run, as the engine's connection binds the varying
  // marks alone.
  vyk6::Status ExecuteRow(const QString& sql, const QVariantList& bound,
                          const vyk6::RowShape& shape, qint64* rows) override {
    if (*on_) log_->append({staging_, sql, bound});
    return inner_->ExecuteRow(sql, bound, shape, rows);
  }
  vyk6::Status BeginTrans() override { return inner_->BeginTrans(); }
  vyk6::Status BeginWriteTrans() override { return inner_->BeginWriteTrans(); }
  vyk6::Status CommitTrans() override { return inner_->CommitTrans(); }
  vyk6::Status RollbackTrans() override { return inner_->RollbackTrans(); }

 private:
  std::unique_ptr<vyk6::Connection> inner_;
  QList<Call>* log_;
  const bool* on_;
  bool staging_ = false;
};

class RecordingDataAccess : public vyk6::DataAccess {
 public:
  std::unique_ptr<vyk6::Connection> NewConnection() override {
    return std::make_unique<RecordingConnection>(real_.NewConnection(), &calls, &recording);
  }
  vyk6::Status CreateConfigStore(const QString& path, const QString& password) override {
    return real_.CreateConfigStore(path, password);
  }
  QList<Call> calls;
  bool recording = false;

 private:
  vyk6::QtDataAccess real_;
};

class SilentPump : public vyk6::EventPump {
 public:
  bool Pump(const vyk6::RowProgress&) override { return true; }
};

template <typename IsWordChar>
QString Word(const QString& sql, qsizetype from, IsWordChar word) {
  qsizetype end = from;
  while (end < sql.size() && word(sql[end])) ++end;
  return sql.mid(from, end - from);
}

// `sql` with each literal value that follows = < > ( or , made a ? mark,
// its value appended to *values in mark order (the statement's own marks
// take their values from `bound`): 'text' as text, 12 as an integer, 1.5
// as a real, Null as Null.
QString Parametrized(const QString& sql, const QVariantList& bound, QVariantList* values) {
  QString out;
  out.reserve(sql.size());
  qsizetype next = 0;
  QChar before = u' ';  // the last character written that is not a blank
  auto word = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.'; };
  for (qsizetype i = 0; i < sql.size();) {
    const QChar c = sql[i];
    const bool valuePlace = QStringView(u"=<>(,").contains(before);
    if (c == u'?') {
      values->append(bound.value(next++));
    } else if (c == u'\'') {
      QString text;
      for (++i; i < sql.size(); ++i) {
        if (sql[i] == u'\'') {
          if (i + 1 < sql.size() && sql[i + 1] == u'\'') {
            text += u'\'';
            ++i;
            continue;
          }
          break;
        }
        text += sql[i];
      }
      if (!valuePlace) {
        out += u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
        before = u'\'';
        ++i;
        continue;
      }
      values->append(text);
    } else if (const QString literal = valuePlace ? Word(sql, i, word) : QString();
               !literal.isEmpty() &&
               (c.isDigit() || literal.compare(u"Null", Qt::CaseInsensitive) == 0)) {
      bool integer = false;
      const qlonglong n = literal.toLongLong(&integer);
      if (!c.isDigit())
        values->append(QVariant());
      else
        values->append(integer ? QVariant(n) : QVariant(literal.toDouble()));
      i += literal.size() - 1;
    } else {
      out += c;
      if (!c.isSpace()) before = c;
      ++i;
      continue;
    }
    out += u'?';
    before = u'?';
    ++i;
  }
  return out;
}

// A value as bound: UTF-8 text ready before the clock starts.
struct Bound {
  int type = SQLITE_NULL;
  qlonglong integer = 0;
  double real = 0;
  QByteArray text;

  bool operator==(const Bound& o) const {
    return type == o.type && integer == o.integer &&
           std::memcmp(&real, &o.real, sizeof real) == 0 && text == o.text;
  }
};

// One recorded call: its statement and the values to bind before it runs,
// by mark (1-based). SQLite keeps a statement's bindings from one run to the
// next, so a value equal to the one its mark held at the statement's last
// run (a staging row's constant columns) is not bound again.
struct Replay {
  bool staging;
  int statement;
  std::vector<std::pair<int, Bound>> values;
};

// The limit: the recorded statements on the bare C API, each distinct text
// prepared once per database.
class Limit {
 public:
  Limit(const QString& business, const QString& staging) {
    Open(business, SQLITE_OPEN_READONLY, &business_);
    Open(staging, SQLITE_OPEN_READWRITE, &staging_);
    sqlite3_exec(staging_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(staging_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  }
  ~Limit() {
    for (sqlite3_stmt* st : statements_) sqlite3_finalize(st);
    sqlite3_close(business_);
    sqlite3_close(staging_);
  }
  Limit(const Limit&) = delete;
  Limit& operator=(const Limit&) = delete;

  // The calls made ready: texts parametrized, statements prepared, values
  // converted.
  std::vector<Replay> Ready(const QList<Call>& calls) {
    std::vector<Replay> ready;
    ready.reserve(static_cast<size_t>(calls.size()));
    held_.clear();  // each statement's first call binds every mark
    for (const Call& c : calls) {
      QVariantList values;
      const QString sql = Parametrized(c.sql, c.bound, &values);
      QHash<QString, int>& known = c.staging ? stagingTexts_ : businessTexts_;
      auto it = known.constFind(sql);
      if (it == known.cend()) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(c.staging ? staging_ : business_, sql.toUtf8().constData(), -1, &st,
                               nullptr) != SQLITE_OK) {
          std::fprintf(stderr, "limit cannot prepare %s\n", qPrintable(sql.left(200)));
          std::exit(1);
        }
        statements_.push_back(st);
        it = known.insert(sql, static_cast<int>(statements_.size() - 1));
      }
      Replay r{c.staging, it.value(), {}};
      std::vector<Bound>& last = held_[it.value()];
      const bool first = last.size() != static_cast<size_t>(values.size());
      if (first) last.assign(static_cast<size_t>(values.size()), Bound{});
      for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        Bound b;
        if (v.isNull()) {
          b.type = SQLITE_NULL;
        } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
          b.type = SQLITE_INTEGER;
          b.integer = v.toLongLong();
        } else if (v.typeId() == QMetaType::Double) {
          b.type = SQLITE_FLOAT;
          b.real = v.toDouble();
        } else {
          b.type = SQLITE_TEXT;
          b.text = v.toString().toUtf8();
        }
        Bound& before = last[static_cast<size_t>(i)];
        if (!first && b == before) continue;
        before = b;
        r.values.emplace_back(static_cast<int>(i) + 1, std::move(b));
      }
      ready.push_back(std::move(r));
    }
    return ready;
  }

  // Runs the calls; with `batch` > 0 the staging writes go in transactions
  // of that many rows. Rows written and seconds taken.
  double Run(const std::vector<Replay>& calls, int batch, qint64* written) {
    const auto start = Clock::now();
    int inBatch = 0;
    *written = 0;
    for (const Replay& r : calls) {
      sqlite3_stmt* st = statements_[static_cast<size_t>(r.statement)];
      const bool write = r.staging && !sqlite3_stmt_readonly(st);
      if (write && batch > 0 && inBatch == 0) Exec("BEGIN");
      for (const auto& [index, b] : r.values) {
        switch (b.type) {
          case SQLITE_NULL: sqlite3_bind_null(st, index); break;
          case SQLITE_INTEGER: sqlite3_bind_int64(st, index, b.integer); break;
          case SQLITE_FLOAT: sqlite3_bind_double(st, index, b.real); break;
          default:
            sqlite3_bind_text(st, index, b.text.constData(), static_cast<int>(b.text.size()),
                              SQLITE_STATIC);
        }
      }
      int rc;
      const int columns = sqlite3_column_count(st);
      while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        for (int i = 0; i < columns; ++i) Touch(st, i);
      if (rc != SQLITE_DONE) {
        std::fprintf(stderr, "limit failed: %s\n",
                     sqlite3_errmsg(r.staging ? staging_ : business_));
        std::exit(1);
      }
      sqlite3_reset(st);
      if (write) {
        ++*written;
        if (batch > 0 && ++inBatch == batch) {
          Exec("COMMIT");
          inBatch = 0;
        }
      }
    }
    if (inBatch > 0) Exec("COMMIT");
    return Seconds(start);
  }

 private:
  static void Open(const QString& path, int flags, sqlite3** db) {
    if (sqlite3_open_v2(path.toUtf8().constData(), db, flags, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
      std::exit(1);
    }
  }
  void Exec(const char* sql) {
    if (sqlite3_exec(staging_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "limit: %s failed\n", sql);
      std::exit(1);
    }
  }
  // Reads a value as a reader of the row would.
  static void Touch(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
      case SQLITE_INTEGER: sqlite3_column_int64(st, i); break;
      case SQLITE_FLOAT: sqlite3_column_double(st, i); break;
      case SQLITE_NULL: break;
      default: sqlite3_column_text(st, i); sqlite3_column_bytes(st, i);
    }
  }

  sqlite3* business_ = nullptr;
  sqlite3* staging_ = nullptr;
  std::vector<sqlite3_stmt*> statements_;
  QHash<QString, int> businessTexts_, stagingTexts_;
  // What each statement's marks hold after the calls made ready so far.
  std::unordered_map<int, std::vector<Bound>> held_;
};

struct Step {
  const char* label;
  const char* table;
  std::function<bool(Vyk6Lib::clVyk6&)> run;
};

void Use(vyk6::Platform& platform, vyk6::ScriptedMsgBox& box, SilentPump& pump,
         vyk6::DataAccess& data) {
  platform = vyk6::DefaultPlatform();
  platform.box = &box;
  platform.pump = &pump;
  platform.data = &data;
}

// In the measured child: every order exported, then the process's peak
// memory in kB printed (VmHWM: the peak of this program alone, where
// ru_maxrss would also count the parent's memory the child shared from its
// fork until its exec); 0 when it went through.
int ChildExport(const QString& business, const QString& staging) {
  vyk6::QtDataAccess data;
  vyk6::ScriptedMsgBox box;
  SilentPump pump;
  vyk6::Platform platform;
  Use(platform, box, pump, data);
  Vyk6Lib::clVyk6 engine(platform);
  engine.CnnOrigString(vyk6::demo::SqliteConnectionString(business));
  engine.CnnDestString(vyk6::demo::SqliteConnectionString(staging));
  engine.VkFecha(vyk6::regional::MakeDateTime(QDate(2024, 3, 15)));
  if (!engine.ExpOrdenes("")) return 1;
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) std::printf("%s\n", line.mid(6).trimmed().constData());
  return 0;
}

// Peak memory (MB) and seconds of exporting every order in a child process.
double ExportPeakMb(const char* self, const QString& business, const QString& staging,
                    double* seconds) {
  const QByteArray b = business.toLocal8Bit(), s = staging.toLocal8Bit();
  int fds[2];
  if (pipe(fds) != 0) std::exit(1);
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    execl("/proc/self/exe", self, "--child-export", b.constData(), s.constData(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  QByteArray out;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, n);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  *seconds = Seconds(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the export child failed\n");
    std::exit(1);
  }
  return out.trimmed().split(' ').value(0).toDouble() / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 4 && std::strcmp(argv[1], "--child-export") == 0)
    return ChildExport(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  int orders = 20000, cascadeOrders = 2000, batch = 1000, repeat = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--orders") == 0) orders = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--cascade-orders") == 0) cascadeOrders = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--batch") == 0) batch = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--repeat") == 0) repeat = std::max(1, std::atoi(argv[i + 1]));
  }
  QTemporaryDir dir;
  RecordingDataAccess data;
  vyk6::ScriptedMsgBox box;  // every error box is answered Cancel
  SilentPump pump;
  vyk6::Platform platform;
  Use(platform, box, pump, data);

  std::printf("Building the demo business database (%d orders)...\n", orders);
  auto start = Clock::now();
  vyk6::demo::Counts n;
  const QString business = dir.filePath("business.db");
  vyk6::Status s =
      vyk6::demo::CreateBusinessDatabase(business, data, vyk6::demo::Options{orders, 20240315}, &n);
  if (!s.ok()) {
    std::fprintf(stderr, "%s\n", qPrintable(s.ToString()));
    return 1;
  }
  std::printf(
      "  %d customers, %d agencies, %d suppliers, %d carriers, %d drivers, %d vehicles, "
      "%d orders, %d movements (%.1f s)\n\n",
      n.customers, n.agencies, n.suppliers, n.carriers, n.drivers, n.vehicles, n.orders,
      n.movements, Seconds(start));

  const QString staging = dir.filePath("staging.db");
  const QString stagingBatch = dir.filePath("staging-batch.db");
  const QString limitAuto = dir.filePath("staging-limit.db");
  const QString limitBatch = dir.filePath("staging-limit-batch.db");
  const QString child = dir.filePath("staging-child.db");
  const QString recorded = dir.filePath("staging-recorded.db");
  for (const QString& path : {staging, stagingBatch, limitAuto, limitBatch, child, recorded})
    if (!vyk6::config::CreateStagingDatabase(path, platform).ok()) return 1;
  data.calls.clear();

  Limit autocommit(business, limitAuto), batched(business, limitBatch);
  // The statements the limit replays come from a run of their own, so that
  // keeping them costs the measured runs nothing.
  Vyk6Lib::clVyk6 recorder(platform);
  recorder.CnnOrigString(vyk6::demo::SqliteConnectionString(business));
  recorder.CnnDestString(vyk6::demo::SqliteConnectionString(recorded));
  recorder.VkFecha(vyk6::regional::MakeDateTime(QDate(2024, 3, 15)));
  Vyk6Lib::clVyk6 engine(platform);
  engine.CnnOrigString(vyk6::demo::SqliteConnectionString(business));
  engine.CnnDestString(vyk6::demo::SqliteConnectionString(staging));
  engine.VkFecha(vyk6::regional::MakeDateTime(QDate(2024, 3, 15)));
  Vyk6Lib::clVyk6 batchedEngine(platform);
  batchedEngine.CnnOrigString(vyk6::demo::SqliteConnectionString(business));
  batchedEngine.CnnDestString(vyk6::demo::SqliteConnectionString(stagingBatch));
  batchedEngine.VkFecha(vyk6::regional::MakeDateTime(QDate(2024, 3, 15)));
  vyk6::SetExportBatch(batchedEngine, batch);

  const Step steps[] = {
      {"Exp agencias", "Account", [](Vyk6Lib::clVyk6& e) { return e.ExpAgencias(""); }},
      {"Exp Clientes", "Customer", [](Vyk6Lib::clVyk6& e) { return e.ExpClientes("EsCliente=1"); }},
      {"Exp Proveedores", "Supplier",
       [](Vyk6Lib::clVyk6& e) { return e.ExpProveedores("EsProveedor=1"); }},
      {"Exp empresas", "Carrier",
       [](Vyk6Lib::clVyk6& e) { return e.ExpEmpTransp("EsTransportador=1"); }},
      {"Exp Conductores", "Driver",
       [](Vyk6Lib::clVyk6& e) { return e.ExpConductores("EsConductor=1"); }},
      {"Exp Vehic", "Vehicle", [](Vyk6Lib::clVyk6& e) { return e.ExpVehiculos(""); }},
      {"Exp Ordenes", "Delivery", [](Vyk6Lib::clVyk6& e) { return e.ExpOrdenes(""); }},
  };
  struct Result {
    const char* label;
    const char* table;
    qint64 rows;
    Times engine, limit, engineBatch, limitBatch;
  };
  std::vector<Result> results;
  Result all{"All seven", "", 0, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  for (const Step& step : steps) {
    data.calls.clear();
    data.recording = true;
    if (!step.run(recorder)) {
      std::fprintf(stderr, "%s failed while its statements were recorded\n", step.label);
      return 1;
    }
    data.recording = false;
    const std::vector<Replay> autoCalls = autocommit.Ready(data.calls);
    const std::vector<Replay> batchCalls = batched.Ready(data.calls);
    // Each side several times, taken in turns, the best time of each kept
    // (and the worst shown beside it): the machine's pauses (a slow write,
    // another process) fall on one repetition, not on one side.
    Result r{step.label, step.table, 0, {}, {}, {}, {}};
    qint64 rowsBatch = 0;
    // Who goes first changes from one repetition to the next, so that
    // neither side always meets the writes the other left to the system.
    auto runEngine = [&](Vyk6Lib::clVyk6& e, Times* times) {
      const double cpu = CpuSeconds();
      const auto from = Clock::now();
      if (!step.run(e)) {
        std::fprintf(stderr, "%s failed: %s\n", step.label,
                     box.count() ? qPrintable(box.last().text) : "");
        std::exit(1);
      }
      times->Add(Seconds(from), CpuSeconds() - cpu);
    };
    auto runLimit = [&](Limit& limit, const std::vector<Replay>& calls, int rowsPerBatch,
                        qint64* rows, Times* times) {
      const double cpu = CpuSeconds();
      const double wall = limit.Run(calls, rowsPerBatch, rows);
      times->Add(wall, CpuSeconds() - cpu);
    };
    for (int k = 0; k < repeat; ++k) {
      const bool engineFirst = k % 2 == 0;
      if (engineFirst) runEngine(engine, &r.engine);
      runLimit(autocommit, autoCalls, 0, &r.rows, &r.limit);
      if (!engineFirst) runEngine(engine, &r.engine);
      if (engineFirst) runEngine(batchedEngine, &r.engineBatch);
      runLimit(batched, batchCalls, batch, &rowsBatch, &r.limitBatch);
      if (!engineFirst) runEngine(batchedEngine, &r.engineBatch);
    }
    all.rows += r.rows;
    all.engine += r.engine;
    all.limit += r.limit;
    all.engineBatch += r.engineBatch;
    all.limitBatch += r.limitBatch;
    results.push_back(r);
  }
  results.push_back(all);

  std::printf(
      "Rows per second (best of %d); ratio = limit time / engine time (1.0: as fast as the bare "
      "C API)\n",
      repeat);
  std::printf("%-16s %-9s %8s %10s %10s %7s %10s %10s %7s\n", "Run", "Table", "Rows", "Engine",
              "Limit", "Ratio", "Engine tx", "Limit tx", "Ratio");
  for (const Result& r : results)
    std::printf("%-16s %-9s %8lld %10.0f %10.0f %7.2f %10.0f %10.0f %7.2f\n", r.label, r.table,
                static_cast<long long>(r.rows), r.rows / r.engine.wall, r.rows / r.limit.wall,
                r.limit.wall / r.engine.wall, r.rows / r.engineBatch.wall,
                r.rows / r.limitBatch.wall, r.limitBatch.wall / r.engineBatch.wall);
  std::printf(
      "(Engine and Limit: each row its own transaction; Engine tx: --batch %d; Limit tx: "
      "transactions of %d rows)\n\n",
      batch, batch);
  // Each side's best and worst of its repetitions; the ratio of the bests.
  auto times = [&](const char* title, double Times::*best, double Times::*worst) {
    std::printf("%s, seconds: best-worst of %d; ratio of the bests\n", title, repeat);
    std::printf("%-16s %15s %15s %6s %15s %15s %6s\n", "Run", "Engine", "Limit", "Ratio",
                "Engine tx", "Limit tx", "Ratio");
    auto range = [&](const Times& t) {
      char text[40];
      std::snprintf(text, sizeof text, "%.3f-%.3f", t.*best, t.*worst);
      return std::string(text);
    };
    for (const Result& r : results)
      std::printf("%-16s %15s %15s %6.2f %15s %15s %6.2f\n", r.label, range(r.engine).c_str(),
                  range(r.limit).c_str(), r.limit.*best / r.engine.*best,
                  range(r.engineBatch).c_str(), range(r.limitBatch).c_str(),
                  r.limitBatch.*best / r.engineBatch.*best);
    std::printf("\n");
  };
  times("Wall time", &Times::wall, &Times::wallWorst);
  times("CPU time (user + system of the process)", &Times::cpu, &Times::cpuWorst);

  // The business client's pattern: one order at a time, then its cascade
  // (five existence checks on tables that already hold everything once: the
  // recorder's).
  auto source = data.NewConnection();
  source->SetConnectionString(vyk6::demo::SqliteConnectionString(business));
  if (!source->Open().ok()) return 1;
  vyk6::RecordSet list;
  if (!source
           ->OpenRecordSet(
               QStringLiteral("SELECT IdCia, OCargue FROM Trn_OComb ORDER BY IdCia, OCargue"), list)
           .ok())
    return 1;
  int done = 0;
  start = Clock::now();
  for (list.MoveFirst(); !list.Eof() && done < cascadeOrders; list.MoveNext(), ++done) {
    const QString condition = QStringLiteral("IdCia='%1' AND OCargue=%2")
                                  .arg(list.Value(0).toString(), list.Value(1).toString());
    if (!recorder.ExpOrdenes(condition, source.get(), true) ||
        !recorder.ExpParamOrd(source.get(), true)) {
      std::fprintf(stderr, "cascade failed\n");
      return 1;
    }
  }
  const double cascadeSeconds = Seconds(start);
  std::printf("Orders one by one with their cascade: %d orders, %.2f s, %.0f orders/s\n", done,
              cascadeSeconds, done / cascadeSeconds);

  double childSeconds = 0;
  const double peak = ExportPeakMb(argv[0], business, child, &childSeconds);
  std::printf("Every order exported in a process of its own: %.2f s, peak memory %.0f MB\n",
              childSeconds, peak);
  std::printf("Error boxes shown: %d\n", box.count());
  return 0;
}
