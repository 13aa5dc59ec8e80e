// Throughput of the business-to-staging runs on a large demo data set,
// side by side with their fair limit, for the seven runs in the order the
// business client runs them (with its conditions: EsCliente=1 and so on).
//
// The fair limit (vyk6_bench_export_limit, ExportLimit.cpp) does a run's
// work, no more and no less, the best way the bare SQLite C API allows: the
// run's own source statements (the orders' movements read beside them, the
// drivers' transport companies looked up) stepped row by row, each staging
// row computed from its business row by the engine's rules, its texts kept
// as the UTF-8 bytes SQLite hands out, and written with one prepared INSERT
// of the engine's own columns, its constant columns bound once. It is
// handed the settings and the statements' texts in a job file written here
// before the clock (the source statements from the engine's functions, the
// INSERT and the drivers' look-up from a run recorded by
// RecordingConnection). The proof that it does the engine's work: after the
// first round, every staging table it wrote is compared with the engine's,
// row by row by key, every column but those taken from the clock
// (UpdateDate; the orders' ScheduledDate), and the benchmark exits with 2
// naming table, row and column where they differ. Nothing of this is timed.
//
// The replay, for reference, is not the target: the engine's statements
// replayed with their values made beforehand, what the database alone
// costs. Every statement a run sends (the source SELECT, the look-ups of
// each row, the staging INSERT of each row) is recorded with its values in a
// run of its own (not timed), then replayed on a fresh staging database
// with each distinct statement prepared once and its values bound (a
// literal in a recorded text becomes a bound value), stepping every row of
// every query; a value its mark held at the statement's last run is not
// bound again.
//
// The engine and the fair limit each run in a child process of their own,
// once per round: neither pays for the other's memory or caches, and both
// start from a process that has opened nothing. Each child times its own
// run, from before it opens the databases to after it has closed them (the
// engine: its object made, the run, the object gone), so that the process's
// start (loading Qt's libraries and making the application object, which
// the business client does once for all its runs) counts on neither side;
// what the start and end cost each side is printed apart. The replay runs
// in this process, its statements prepared once for all rounds.
//
// Each side runs each row its own transaction (WAL journal, synchronous
// NORMAL), and in transactions of --batch rows (`vyk6 export --batch`).
// The rounds take the sides in turns (the engine first, then last, and so
// on): a pause of the machine falls on one round, not on one side. Printed
// for each run and for all seven: rows per second (wall and CPU time,
// best of the rounds), and the engine's time over the fair limit's as the
// range over the rounds (round i against round i) and the best-of.
//
// Also: the orders one by one with their cascade (orders per second), and
// the peak memory of exporting every order in a process of its own (its
// VmHWM), beside the fair limit's.
//
//   vyk6_bench_export [--orders N] [--cascade-orders M] [--batch B] [--repeat R] [--keep]
//
// R rounds (default 3). --keep leaves the temporary folder (its path
// printed) with the databases and the job, to run a side by hand under a
// profiler:
//   vyk6_bench_export_limit FOLDER/export-limit.job Delivery FOLDER/business.db
//       FOLDER/staging-limit.db 1000
// The children:
//   vyk6_bench_export --child-run TABLE BUSINESS STAGING BATCH   (one run)
//   vyk6_bench_export --child-export BUSINESS STAGING   (every order, for its peak)
//
// Prints a table; a plain program, as one run is one measurement of many
// rows and the data set takes a while to build.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>

#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/EventPump.h"
#include "Vyk6Lib/ExportBatch.h"
#include "Vyk6Lib/Platform.h"
#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Setup.h"
#include "Vyk6Lib/SourceStatement.h"
#include "Vyk6Lib/clVyk6.h"
#include "bench/ChildRun.h"
#include "bench/LimitJob.h"
#include "bench/SettingsJob.h"
#include "demo/DemoData.h"
#include "engine/object/Engine.h"
#include "engine/object/EngineAccess.h"
#include "engine/source/SourceQueries.h"
#include "platform/fake/ScriptedMsgBox.h"
#include "platform/qt/QtDataAccess.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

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
  // Every mark's value is recorded: the replay binds what differs from the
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
struct ReplayCall {
  bool staging;
  int statement;
  std::vector<std::pair<int, Bound>> values;
};

// The replay: the recorded statements on the bare C API, each distinct text
// prepared once per database, their values made beforehand.
class Replay {
 public:
  Replay(const QString& business, const QString& staging) {
    Open(business, SQLITE_OPEN_READONLY, &business_);
    Open(staging, SQLITE_OPEN_READWRITE, &staging_);
    sqlite3_exec(staging_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(staging_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  }
  ~Replay() {
    for (sqlite3_stmt* st : statements_) sqlite3_finalize(st);
    sqlite3_close(business_);
    sqlite3_close(staging_);
  }
  Replay(const Replay&) = delete;
  Replay& operator=(const Replay&) = delete;

  // The calls made ready: texts parametrized, statements prepared, values
  // converted.
  std::vector<ReplayCall> Ready(const QList<Call>& calls) {
    std::vector<ReplayCall> ready;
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
          std::fprintf(stderr, "the replay cannot prepare %s\n", qPrintable(sql.left(200)));
          std::exit(1);
        }
        statements_.push_back(st);
        it = known.insert(sql, static_cast<int>(statements_.size() - 1));
      }
      ReplayCall r{c.staging, it.value(), {}};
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
  double Run(const std::vector<ReplayCall>& calls, int batch, qint64* written) {
    const auto start = Clock::now();
    int inBatch = 0;
    *written = 0;
    for (const ReplayCall& r : calls) {
      sqlite3_stmt* st = statements_[static_cast<size_t>(r.statement)];
      const bool write = r.staging && !sqlite3_stmt_readonly(st);
      if (write && batch > 0 && inBatch == 0) Exec("BEGIN IMMEDIATE");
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
        std::fprintf(stderr, "the replay failed: %s\n",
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
      std::fprintf(stderr, "the replay: %s failed\n", sql);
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

class SilentPump : public vyk6::EventPump {
 public:
  bool Pump(const vyk6::RowProgress& progress) override {
    rows = progress.row;
    return true;
  }
  qint64 rows = 0;  // the number of the last row a run was at
};

// The seven runs, in the business client's order, with its conditions.
struct Step {
  const char* label;
  const char* table;
  const char* key;  // the staging table's key
  vyk6::EntityId entity;
  const char* condition;
  bool (Vyk6Lib::clVyk6::*run)(const QString&, vyk6::Connection*, bool);
};
const Step kSteps[] = {
    {"Exp agencias", "Account", "AccountId", vyk6::EntityId::Account, "",
     &Vyk6Lib::clVyk6::ExpAgencias},
    {"Exp Clientes", "Customer", "CustomerId", vyk6::EntityId::Customer, "EsCliente=1",
     &Vyk6Lib::clVyk6::ExpClientes},
    {"Exp Proveedores", "Supplier", "SupplierId", vyk6::EntityId::Supplier, "EsProveedor=1",
     &Vyk6Lib::clVyk6::ExpProveedores},
    {"Exp empresas", "Carrier", "CarrierId", vyk6::EntityId::Carrier, "EsTransportador=1",
     &Vyk6Lib::clVyk6::ExpEmpTransp},
    {"Exp Conductores", "Driver", "DriverId", vyk6::EntityId::Driver, "EsConductor=1",
     &Vyk6Lib::clVyk6::ExpConductores},
    {"Exp Vehic", "Vehicle", "VehicleID", vyk6::EntityId::Vehicle, "",
     &Vyk6Lib::clVyk6::ExpVehiculos},
    {"Exp Ordenes", "Delivery", "DeliveryId", vyk6::EntityId::Delivery, "",
     &Vyk6Lib::clVyk6::ExpOrdenes},
};

bool RunStep(Vyk6Lib::clVyk6& engine, const Step& step) {
  return (engine.*step.run)(QString::fromLatin1(step.condition), nullptr, false);
}

void Use(vyk6::Platform& platform, vyk6::ScriptedMsgBox& box, SilentPump& pump,
         vyk6::DataAccess& data) {
  platform = vyk6::DefaultPlatform();
  platform.box = &box;
  platform.pump = &pump;
  platform.data = &data;
}

// An engine object as every side of the benchmark sets it up.
void Configure(Vyk6Lib::clVyk6& engine, const QString& business, const QString& staging) {
  engine.CnnOrigString(vyk6::demo::SqliteConnectionString(business));
  engine.CnnDestString(vyk6::demo::SqliteConnectionString(staging));
  engine.VkFecha(vyk6::regional::MakeDateTime(QDate(2024, 3, 15)));
}

// In the measured child: one run of the engine, in transactions of `batch`
// rows (0: each row its own); prints the rows, the peak memory in kB and
// the wall and CPU seconds of the run, from the engine object made to the
// object gone (its connections closed); 0 when it went through.
int ChildRun(const char* table, const QString& business, const QString& staging, int batch) {
  const Step* step = nullptr;
  for (const Step& s : kSteps)
    if (std::strcmp(s.table, table) == 0) step = &s;
  if (step == nullptr) return 2;
  vyk6::QtDataAccess data;
  vyk6::ScriptedMsgBox box;  // every error box is answered Cancel
  SilentPump pump;
  vyk6::Platform platform;
  Use(platform, box, pump, data);
  const double cpu = bench::CpuSeconds();
  const auto start = Clock::now();
  bool ran = false;
  {
    Vyk6Lib::clVyk6 engine(platform);
    Configure(engine, business, staging);
    if (batch > 0) vyk6::SetExportBatch(engine, batch);
    ran = RunStep(engine, *step);
  }
  const double wall = Seconds(start), used = bench::CpuSeconds() - cpu;
  if (!ran || box.count() > 0) {
    std::fprintf(stderr, "%s failed: %s\n", step->label,
                 box.count() > 0 ? qPrintable(box.last().text) : "");
    return 1;
  }
  std::printf("%lld %ld %.6f %.6f\n", static_cast<long long>(pump.rows), bench::PeakKb(), wall,
              used);
  return 0;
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
  Configure(engine, business, staging);
  if (!engine.ExpOrdenes("")) return 1;
  std::printf("%lld %ld\n", static_cast<long long>(pump.rows), bench::PeakKb());
  return 0;
}

// The settings the fair limit takes, as an engine object set up as the
// children's holds them before its first run (see ExportLimit.h).
bench::LimitJob SettingsJob(Vyk6Lib::clVyk6& engine) {
  const vyk6::Engine& e = vyk6::EngineAccess::Of(engine);
  const vyk6::Properties& p = e.p;
  bench::LimitJob job;
  bench::PutSharedSettings(e, &job);
  const auto put = [&](const char* name, const QString& value) { job[name] = value.toStdString(); };
  put("VkAccion", p.VkAccion);
  put("VkTipoEstacion", p.VkTipoEstacion);
  put("VkNitEmpresa", p.VkNitEmpresa);
  put("VkSucEmpresa", p.VkSucEmpresa);
  job["VkEnviarNitEmp"] = p.VkEnviarNitEmp ? "1" : "0";
  return job;
}

[[noreturn]] void Die(const QString& why) {
  std::fprintf(stderr, "vyk6_bench_export: %s\n", qPrintable(why));
  std::exit(2);
}

// The statements of `step` the fair limit runs, into `job`: the source
// statement and the orders' movements as the engine makes them, each
// checked to be among the statements the recorded run sent; the INSERT and
// the drivers' look-up as it sent them.
void StatementsJob(const Step& step, const QList<Call>& calls, bench::LimitJob* job) {
  const QString condition = QString::fromLatin1(step.condition);
  const std::string table = step.table;
  QStringList business, staging;
  for (const Call& c : calls) {
    QStringList& texts = c.staging ? staging : business;
    if (!texts.contains(c.sql)) texts << c.sql;
  }
  const QString source = vyk6::source::SourceStatement(vyk6::EntityOf(step.entity), condition);
  if (!business.contains(source))
    Die(QStringLiteral("%1 ran no source statement of its own").arg(QLatin1String(step.label)));
  (*job)[table + ".source"] = source.toStdString();
  if (staging.size() != 1 ||
      !staging[0].startsWith(QStringLiteral("INSERT INTO %1 (").arg(QLatin1String(step.table))))
    Die(QStringLiteral("%1 sent %2 statements to the staging database")
            .arg(QLatin1String(step.label))
            .arg(staging.size()));
  (*job)[table + ".insert"] = staging[0].toStdString();
  business.removeAll(source);
  if (step.entity == vyk6::EntityId::Driver) {
    if (business.size() != 1)
      Die(QStringLiteral("the drivers' run looked up otherwise than by one statement"));
    (*job)["Driver.lookup"] = business[0].toStdString();
  }
  if (step.entity == vyk6::EntityId::Delivery) {
    const QString movements = vyk6::source::MovementsStatement(condition, vyk6::Provider::SQLite);
    if (!business.contains(movements))
      Die(QStringLiteral("the orders' run read no movements beside them"));
    (*job)["Delivery.movements"] = movements.toStdString();
  }
}

// ------------------------------------------------------------ the proof

// A value of a staging row, for the proof's message.
QString Shown(sqlite3_stmt* st, int c) {
  switch (sqlite3_column_type(st, c)) {
    case SQLITE_NULL: return QStringLiteral("Null");
    case SQLITE_INTEGER: return QStringLiteral("integer %1").arg(sqlite3_column_int64(st, c));
    case SQLITE_FLOAT:
      return QStringLiteral("real %1").arg(sqlite3_column_double(st, c), 0, 'g', 17);
    case SQLITE_BLOB: return QStringLiteral("a blob of %1 bytes").arg(sqlite3_column_bytes(st, c));
    default:
      return QStringLiteral("text «%1»")
          .arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                 sqlite3_column_bytes(st, c)));
  }
}

bool SameValue(sqlite3_stmt* a, sqlite3_stmt* b, int c) {
  const int type = sqlite3_column_type(a, c);
  if (type != sqlite3_column_type(b, c)) return false;
  switch (type) {
    case SQLITE_NULL: return true;
    case SQLITE_INTEGER: return sqlite3_column_int64(a, c) == sqlite3_column_int64(b, c);
    case SQLITE_FLOAT: {
      const double x = sqlite3_column_double(a, c), y = sqlite3_column_double(b, c);
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default: {
      const void* x = type == SQLITE_BLOB ? sqlite3_column_blob(a, c) : sqlite3_column_text(a, c);
      const void* y = type == SQLITE_BLOB ? sqlite3_column_blob(b, c) : sqlite3_column_text(b, c);
      const int n = sqlite3_column_bytes(a, c);
      return n == sqlite3_column_bytes(b, c) &&
             (n == 0 || std::memcmp(x, y, static_cast<size_t>(n)) == 0);
    }
  }
}

// The columns whose values come from the clock: the time of writing
// (sql::NowValue) and the orders' day of writing (sql::TodayValue).
bool FromTheClock(const char* column) {
  return std::strcmp(column, "UpdateDate") == 0 || std::strcmp(column, "ScheduledDate") == 0;
}

// Exits with 2, naming table, row and column, where the staging table of
// `step` in `limit` is not the engine's (`engine`) row for row by key,
// every column compared but those from the clock (which must hold values
// of the same kind); the rows compared.
qint64 Prove(const Step& step, const QString& engine, const QString& limit, const char* variant) {
  const auto open = [](const QString& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      Die(QStringLiteral("cannot open %1").arg(path));
    return db;
  };
  sqlite3* a = open(engine);
  sqlite3* b = open(limit);
  const QByteArray sql = QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                             .arg(QLatin1String(step.table), QLatin1String(step.key))
                             .toUtf8();
  sqlite3_stmt* x = nullptr;
  sqlite3_stmt* y = nullptr;
  if (sqlite3_prepare_v2(a, sql.constData(), -1, &x, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(b, sql.constData(), -1, &y, nullptr) != SQLITE_OK)
    Die(QStringLiteral("cannot read %1").arg(QLatin1String(step.table)));
  const auto fail = [&](const QString& why) {
    std::fprintf(stderr, "PROOF FAILED (%s, %s): %s\n", step.table, variant, qPrintable(why));
    std::exit(2);
  };
  const int columns = sqlite3_column_count(x);
  if (columns != sqlite3_column_count(y)) fail(QStringLiteral("the tables have other columns"));
  int key = -1;
  for (int c = 0; c < columns; ++c)
    if (std::strcmp(sqlite3_column_name(x, c), step.key) == 0) key = c;
  qint64 rows = 0;
  for (;;) {
    const int rx = sqlite3_step(x), ry = sqlite3_step(y);
    if (rx != SQLITE_ROW || ry != SQLITE_ROW) {
      if (rx != ry) {
        qint64 more = 1;
        sqlite3_stmt* longer = rx == SQLITE_ROW ? x : y;
        while (sqlite3_step(longer) == SQLITE_ROW) ++more;
        fail(QStringLiteral("the engine wrote %1 rows, the fair limit %2")
                 .arg(rows + (rx == SQLITE_ROW ? more : 0))
                 .arg(rows + (ry == SQLITE_ROW ? more : 0)));
      }
      break;
    }
    ++rows;
    for (int c = 0; c < columns; ++c) {
      const char* name = sqlite3_column_name(x, c);
      const bool clock = FromTheClock(name);
      if (clock ? sqlite3_column_type(x, c) == sqlite3_column_type(y, c) : SameValue(x, y, c))
        continue;
      fail(QStringLiteral("row %1=%2 (the %3th by key), column %4: the engine's %5, the fair "
                          "limit's %6")
               .arg(QLatin1String(step.key))
               .arg(key >= 0 ? sqlite3_column_int64(x, key) : 0)
               .arg(rows)
               .arg(QLatin1String(name), Shown(x, c), Shown(y, c)));
    }
  }
  sqlite3_finalize(x);
  sqlite3_finalize(y);
  sqlite3_close(a);
  sqlite3_close(b);
  return rows;
}

// ------------------------------------------------------------ the table

// One side's round: wall and CPU seconds of its run, and of its process
// whole (the children).
struct Sample {
  double wall = 0, cpu = 0, processWall = 0;
  Sample& operator+=(const Sample& o) {
    wall += o.wall;
    cpu += o.cpu;
    processWall += o.processWall;
    return *this;
  }
};

enum Side { kEngine, kLimit, kReplay, kSides };
const char* const kSideNames[kSides] = {"Engine", "Limit", "Replay"};

// A run's measures: by transactions (0: each row its own, 1: in batches),
// side and round.
struct Result {
  const char* label;
  const char* table;
  qint64 rows = 0;
  std::vector<Sample> samples[2][kSides];
  long limitPeakKb = 0;
};

double Best(const std::vector<Sample>& s, double Sample::*what) {
  double best = 1e300;
  for (const Sample& v : s) best = std::min(best, v.*what);
  return best;
}

// The lowest and highest over the rounds of engine/limit, round i against
// round i, as "0.00-0.00".
std::string RatioRange(const std::vector<Sample>& engine, const std::vector<Sample>& limit,
                       double Sample::*what) {
  double low = 1e300, high = 0;
  for (size_t i = 0; i < engine.size() && i < limit.size(); ++i) {
    const double r = engine[i].*what / limit[i].*what;
    low = std::min(low, r);
    high = std::max(high, r);
  }
  char text[40];
  std::snprintf(text, sizeof text, "%.2f-%.2f", low, high);
  return text;
}

void Report(const std::vector<Result>& results, int repeat, int batch) {
  const std::string batched = "in transactions of " + std::to_string(batch) + " rows";
  std::printf(
      "\nLimit: the fair limit. Replay: the engine's statements replayed with their values made "
      "beforehand,\nwhat the database alone costs (for reference, not the target).\n");
  for (const auto& [title, what] : {std::pair{"wall time", &Sample::wall},
                                    std::pair{"CPU time (user + system)", &Sample::cpu}}) {
    std::printf(
        "\nRows per second of %s: the lowest and highest of the %d rounds (the highest is the "
        "best-of)\n",
        title, repeat);
    std::printf("%-35s | %-41s | %-41s\n", "", "each row its own transaction", batched.c_str());
    std::printf("%-16s %-9s %8s | %13s %13s %13s | %13s %13s %13s\n", "Run", "Table", "Rows",
                "Engine", "Limit", "Replay", "Engine", "Limit", "Replay");
    for (const Result& r : results) {
      std::printf("%-16s %-9s %8lld |", r.label, r.table, static_cast<long long>(r.rows));
      for (int tx = 0; tx < 2; ++tx) {
        for (int side = 0; side < kSides; ++side) {
          double low = 1e300, high = 0;
          for (const Sample& v : r.samples[tx][side]) {
            low = std::min(low, static_cast<double>(r.rows) / (v.*what));
            high = std::max(high, static_cast<double>(r.rows) / (v.*what));
          }
          char range[40];
          std::snprintf(range, sizeof range, "%.0f-%.0f", low, high);
          std::printf(" %13s", range);
        }
        std::printf(tx == 0 ? " |" : "\n");
      }
    }
  }
  std::printf(
      "\nThe engine's time over the fair limit's (1.00: the engine as fast as the fair limit), in "
      "wall and\nCPU time: the lowest and highest of the %d rounds (round i against round i) and "
      "best against best;\nthen the engine's over the replay's, best against best\n\n",
      repeat);
  std::printf("%-16s | %-44s | %-44s\n", "", "each row its own transaction", batched.c_str());
  std::printf("%-16s | %-31s  %-11s | %-31s  %-11s\n", "", "engine / fair limit", "/ replay",
              "engine / fair limit", "/ replay");
  std::printf("%-16s |", "Run");
  for (int tx = 0; tx < 2; ++tx)
    std::printf(" %-9s %5s %-9s %5s  %5s %5s |", "wall", "best", "CPU", "best", "wall", "CPU");
  std::printf("\n");
  for (const Result& r : results) {
    std::printf("%-16s |", r.label);
    for (int tx = 0; tx < 2; ++tx) {
      const auto& e = r.samples[tx][kEngine];
      const auto& l = r.samples[tx][kLimit];
      const auto& p = r.samples[tx][kReplay];
      std::printf(" %-9s %5.2f %-9s %5.2f  %5.2f %5.2f |", RatioRange(e, l, &Sample::wall).c_str(),
                  Best(e, &Sample::wall) / Best(l, &Sample::wall),
                  RatioRange(e, l, &Sample::cpu).c_str(),
                  Best(e, &Sample::cpu) / Best(l, &Sample::cpu),
                  Best(e, &Sample::wall) / Best(p, &Sample::wall),
                  Best(e, &Sample::cpu) / Best(p, &Sample::cpu));
    }
    std::printf("\n");
  }
  std::printf(
      "(All seven: each round's seven runs added, round against round; best: the best of those "
      "sums)\n");
  // What the children's processes cost outside the runs timed.
  double least[2] = {1e300, 1e300}, most[2] = {0, 0};
  for (const Result& r : results) {
    if (r.table[0] == 0) continue;  // all seven
    for (int tx = 0; tx < 2; ++tx)
      for (int side = 0; side < 2; ++side)
        for (const Sample& s : r.samples[tx][side]) {
          least[side] = std::min(least[side], s.processWall - s.wall);
          most[side] = std::max(most[side], s.processWall - s.wall);
        }
  }
  std::printf(
      "\nA child's process start and exit, outside the times above: the engine's %.1f-%.1f ms "
      "(Qt's libraries\nand application object), the fair limit's %.1f-%.1f ms\n\n",
      least[kEngine] * 1e3, most[kEngine] * 1e3, least[kLimit] * 1e3, most[kLimit] * 1e3);
}

// Peak memory (MB) and seconds of exporting every order in a child process.
double ExportPeakMb(const QString& business, const QString& staging, double* seconds) {
  const bench::Measure m = bench::RunChild({QCoreApplication::applicationFilePath(),
                                            QStringLiteral("--child-export"), business, staging});
  *seconds = m.seconds;
  return m.peakKb / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 6 && std::strcmp(argv[1], "--child-run") == 0)
    return ChildRun(argv[2], QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                    std::atoi(argv[5]));
  if (argc == 4 && std::strcmp(argv[1], "--child-export") == 0)
    return ChildExport(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // in step with what the children say
  int orders = 20000, cascadeOrders = 2000, batch = 1000, repeat = 3;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    const auto value = [&](int* to) {
      if (i + 1 < argc) *to = std::atoi(argv[++i]);
    };
    if (std::strcmp(argv[i], "--orders") == 0) value(&orders);
    if (std::strcmp(argv[i], "--cascade-orders") == 0) value(&cascadeOrders);
    if (std::strcmp(argv[i], "--batch") == 0) value(&batch);
    if (std::strcmp(argv[i], "--repeat") == 0) value(&repeat);
    if (std::strcmp(argv[i], "--keep") == 0) keep = true;
  }
  repeat = std::max(1, repeat);
  if (batch < 1) Die(QStringLiteral("--batch: 1 row at least"));
  QTemporaryDir dir;
  if (keep) {
    dir.setAutoRemove(false);
    std::printf("The databases and the fair limit's job stay in %s\n", qPrintable(dir.path()));
  }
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
      "%d orders, %d movements (%.1f s)\n",
      n.customers, n.agencies, n.suppliers, n.carriers, n.drivers, n.vehicles, n.orders,
      n.movements, Seconds(start));

  // Each side's staging databases: each row its own transaction [0], in
  // batches [1].
  QString staging[2][kSides];
  for (int tx = 0; tx < 2; ++tx)
    for (int side = 0; side < kSides; ++side)
      staging[tx][side] = dir.filePath(QStringLiteral("staging-%1%2.db")
                                           .arg(QString::fromLatin1(kSideNames[side]).toLower(),
                                                tx == 0 ? QString() : QStringLiteral("-batch")));
  const QString child = dir.filePath("staging-child.db");
  const QString recorded = dir.filePath("staging-recorded.db");
  for (int tx = 0; tx < 2; ++tx)
    for (int side = 0; side < kSides; ++side)
      if (!vyk6::config::CreateStagingDatabase(staging[tx][side], platform).ok()) return 1;
  for (const QString& path : {child, recorded})
    if (!vyk6::config::CreateStagingDatabase(path, platform).ok()) return 1;
  data.calls.clear();

  Replay replays[2] = {Replay(business, staging[0][kReplay]),
                       Replay(business, staging[1][kReplay])};
  // The statements the replay runs, and those whose texts the fair limit
  // takes, come from a run of their own, so that keeping them costs the
  // measured runs nothing.
  Vyk6Lib::clVyk6 recorder(platform);
  Configure(recorder, business, recorded);
  // The fair limit's settings: an engine object's as the children set it up.
  bench::LimitJob job;
  {
    Vyk6Lib::clVyk6 settings(platform);
    Configure(settings, business, staging[0][kEngine]);
    job = SettingsJob(settings);
  }
  const QString jobFile = dir.filePath("export-limit.job");
  const QString self = QCoreApplication::applicationFilePath();
  const QString limit =
      QCoreApplication::applicationDirPath() + QStringLiteral("/vyk6_bench_export_limit");

  std::vector<Result> results;
  Result all{"All seven", "", 0, {}, 0};
  for (int tx = 0; tx < 2; ++tx)
    for (int side = 0; side < kSides; ++side) all.samples[tx][side].assign(repeat, Sample{});
  QStringList proved;
  for (const Step& step : kSteps) {
    data.calls.clear();
    data.recording = true;
    if (!RunStep(recorder, step)) {
      std::fprintf(stderr, "%s failed while its statements were recorded\n", step.label);
      return 1;
    }
    data.recording = false;
    StatementsJob(step, data.calls, &job);
    if (!bench::SaveJob(jobFile.toStdString(), job)) Die(QStringLiteral("cannot write the job"));
    const std::vector<ReplayCall> calls[2] = {replays[0].Ready(data.calls),
                                              replays[1].Ready(data.calls)};
    data.calls.clear();
    Result r{step.label, step.table, 0, {}, 0};
    bool counted = false;  // r.rows holds the rows of the first side measured
    const auto measure = [&](int tx, int side) {
      const QString batchRows = QString::number(tx == 0 ? 0 : batch);
      Sample sample;
      qint64 rows = 0;
      if (side == kReplay) {
        const double cpu = bench::CpuSeconds();
        sample.wall = replays[tx].Run(calls[tx], tx == 0 ? 0 : batch, &rows);
        sample.cpu = bench::CpuSeconds() - cpu;
        sample.processWall = sample.wall;
      } else {
        const bench::Measure m =
            side == kEngine
                ? bench::RunChild({self, QStringLiteral("--child-run"), QLatin1String(step.table),
                                   business, staging[tx][side], batchRows})
                : bench::RunChild({limit, jobFile, QLatin1String(step.table), business,
                                   staging[tx][side], batchRows});
        if (m.runSeconds < 0) Die(QStringLiteral("a child did not time its run"));
        sample = {m.runSeconds, m.runCpuSeconds, m.seconds};
        rows = m.rows;
        if (side == kLimit) r.limitPeakKb = std::max(r.limitPeakKb, m.peakKb);
      }
      if (!counted) r.rows = rows;
      counted = true;
      if (rows != r.rows)
        Die(QStringLiteral("%1: %2 wrote %3 rows, another side %4")
                .arg(QLatin1String(step.label), QLatin1String(kSideNames[side]))
                .arg(rows)
                .arg(r.rows));
      r.samples[tx][side].push_back(sample);
    };
    for (int k = 0; k < repeat; ++k) {
      // Who goes first changes from one round to the next, so that no side
      // always meets the writes another left to the system.
      for (int tx = 0; tx < 2; ++tx)
        for (int i = 0; i < kSides; ++i) measure(tx, k % 2 == 0 ? i : kSides - 1 - i);
      if (k == 0) {
        const qint64 rows =
            Prove(step, staging[0][kEngine], staging[0][kLimit], "each row its own");
        Prove(step, staging[1][kEngine], staging[1][kLimit], "in batches");
        proved << QStringLiteral("%1 %2").arg(rows).arg(QLatin1String(step.table));
      }
    }
    all.rows += r.rows;
    for (int tx = 0; tx < 2; ++tx)
      for (int side = 0; side < kSides; ++side)
        for (int k = 0; k < repeat; ++k)
          all.samples[tx][side][static_cast<size_t>(k)] +=
              r.samples[tx][side][static_cast<size_t>(k)];
    all.limitPeakKb = std::max(all.limitPeakKb, r.limitPeakKb);
    results.push_back(std::move(r));
  }
  results.push_back(all);  // after the orders' run
  std::printf(
      "\nProof held: after the first round the fair limit's staging rows are the engine's, row "
      "by row by key and\ncolumn by column but the clock's (UpdateDate, the orders' "
      "ScheduledDate), each row its own\ntransaction and in batches: %s\n",
      qPrintable(proved.join(QStringLiteral(", "))));
  Report(results, repeat, batch);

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
  const double peak = ExportPeakMb(business, child, &childSeconds);
  std::printf(
      "Every order exported in a process of its own: %.2f s, peak memory %.0f MB (the fair "
      "limit's, its\nruns of the orders: %.0f MB)\n",
      childSeconds, peak, results[results.size() - 2].limitPeakKb / 1024.0);
  std::printf("Error boxes shown: %d\n", box.count());
  return 0;
}
