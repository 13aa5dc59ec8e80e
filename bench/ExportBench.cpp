// Throughput of the business-to-staging runs on a large demo data set,
// side by side with the bare database: every INSERT the runs send is
// recorded, then the same statements are executed again through the SQLite
// C API on a fresh staging database with the same settings (WAL journal,
// synchronous NORMAL, one commit per statement). The difference is what
// the engine costs: reading the source, building the statements, Qt SQL.
//
//   vyk6_bench_export [--orders N] [--cascade-orders M]
//
// Prints a table; a plain program, as one run is one measurement of many
// rows and the data set takes a while to build.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include "Vyk6Lib/Setup.h"
#include "Vyk6Lib/clVyk6.h"
#include "demo/DemoData.h"
#include "platform/Database.h"
#include "platform/EventPump.h"
#include "platform/Platform.h"
#include "platform/Regional.h"
#include "platform/fake/ScriptedMsgBox.h"
#include "platform/qt/QtDataAccess.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// A connection that keeps every statement executed on it.
class RecordingConnection : public vyk6::Connection {
 public:
  RecordingConnection(std::unique_ptr<vyk6::Connection> inner, QStringList* log)
      : inner_(std::move(inner)), log_(log) {}
  vyk6::Status Open() override {
    inner_->SetConnectionString(ConnectionString());
    return inner_->Open();
  }
  void Close() override { inner_->Close(); }
  vyk6::ObjectState State() const override { return inner_->State(); }
  vyk6::Status Execute(const QString& sql, const QVariantList& bound, qint64* rows) override {
    log_->append(sql);
    return inner_->Execute(sql, bound, rows);
  }
  vyk6::Status OpenRecordSet(const QString& sql, vyk6::RecordSet& rs,
                             const QVariantList& bound) override {
    return inner_->OpenRecordSet(sql, rs, bound);
  }
  vyk6::Status BeginTrans() override { return inner_->BeginTrans(); }
  vyk6::Status BeginWriteTrans() override { return inner_->BeginWriteTrans(); }
  vyk6::Status CommitTrans() override { return inner_->CommitTrans(); }
  vyk6::Status RollbackTrans() override { return inner_->RollbackTrans(); }

 private:
  std::unique_ptr<vyk6::Connection> inner_;
  QStringList* log_;
};

class RecordingDataAccess : public vyk6::DataAccess {
 public:
  std::unique_ptr<vyk6::Connection> NewConnection() override {
    return std::make_unique<RecordingConnection>(real_.NewConnection(), &statements);
  }
  vyk6::Status CreateConfigStore(const QString& path, const QString& password) override {
    return real_.CreateConfigStore(path, password);
  }
  QStringList statements;

 private:
  vyk6::QtDataAccess real_;
};

class SilentPump : public vyk6::EventPump {
 public:
  bool Pump(const vyk6::RowProgress&) override { return true; }
};

// The staging database of the replay, opened once through the C API with
// the settings of the engine's connections.
class BareSqlite {
 public:
  explicit BareSqlite(const QString& path) {
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
      std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
      std::exit(1);
    }
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  }
  ~BareSqlite() { sqlite3_close(db_); }
  BareSqlite(const BareSqlite&) = delete;
  BareSqlite& operator=(const BareSqlite&) = delete;

  // Runs the statements one by one, each its own transaction; seconds taken.
  double Replay(const QStringList& statements) {
    QList<QByteArray> utf8;
    utf8.reserve(statements.size());
    for (const QString& s : statements) utf8 << s.toUtf8();
    const auto start = Clock::now();
    for (const QByteArray& s : utf8) {
      char* error = nullptr;
      if (sqlite3_exec(db_, s.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "replay failed: %s\n", error);
        std::exit(1);
      }
    }
    return Seconds(start);
  }

 private:
  sqlite3* db_ = nullptr;
};

struct Step {
  const char* label;
  const char* table;
  std::function<bool(Vyk6Lib::clVyk6&)> run;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int orders = 20000, cascadeOrders = 2000;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--orders") == 0) orders = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--cascade-orders") == 0) cascadeOrders = std::atoi(argv[i + 1]);
  }
  QTemporaryDir dir;
  RecordingDataAccess data;
  vyk6::ScriptedMsgBox box;  // every error box is answered Cancel
  SilentPump pump;
  vyk6::Platform platform = vyk6::DefaultPlatform();
  platform.box = &box;
  platform.pump = &pump;
  platform.data = &data;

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
  data.statements.clear();

  const QString staging = dir.filePath("staging.db");
  const QString replay = dir.filePath("replay.db");
  if (!vyk6::config::CreateStagingDatabase(staging, platform).ok() ||
      !vyk6::config::CreateStagingDatabase(replay, platform).ok())
    return 1;
  data.statements.clear();

  BareSqlite bare(replay);
  Vyk6Lib::clVyk6 engine(platform);
  engine.CnnOrigString(vyk6::demo::SqliteConnectionString(business));
  engine.CnnDestString(vyk6::demo::SqliteConnectionString(staging));
  engine.VkFecha(vyk6::regional::MakeDateTime(QDate(2024, 3, 15)));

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
  std::printf("%-16s %-9s %8s %10s %12s %10s %12s %7s\n", "Run", "Table", "Rows", "Engine s",
              "Engine rows/s", "C API s", "C API rows/s", "Ratio");
  qint64 totalRows = 0;
  double totalEngine = 0, totalBare = 0;
  for (const Step& step : steps) {
    data.statements.clear();
    start = Clock::now();
    if (!step.run(engine)) {
      std::fprintf(stderr, "%s failed: %s\n", step.label,
                   box.count() ? qPrintable(box.last().text) : "");
      return 1;
    }
    const double engineSeconds = Seconds(start);
    const QStringList inserts = data.statements;
    const double bareSeconds = bare.Replay(inserts);
    const auto rows = inserts.size();
    totalRows += rows;
    totalEngine += engineSeconds;
    totalBare += bareSeconds;
    std::printf("%-16s %-9s %8lld %10.2f %12.0f %10.2f %12.0f %6.1fx\n", step.label, step.table,
                static_cast<long long>(rows), engineSeconds, rows / engineSeconds, bareSeconds,
                rows / bareSeconds, engineSeconds / bareSeconds);
  }
  std::printf("%-16s %-9s %8lld %10.2f %12.0f %10.2f %12.0f %6.1fx\n\n", "All seven", "",
              static_cast<long long>(totalRows), totalEngine, totalRows / totalEngine, totalBare,
              totalRows / totalBare, totalEngine / totalBare);

  // The business client's pattern: one order at a time, then its cascade
  // (five existence checks on tables that already hold everything).
  auto source = data.NewConnection();
  source->SetConnectionString(vyk6::demo::SqliteConnectionString(business));
  if (!source->Open().ok()) return 1;
  vyk6::RecordSet list;
  if (!source
           ->OpenRecordSet(
               QStringLiteral("SELECT IdCia, OCargue FROM Trn_OComb ORDER BY IdCia, OCargue"), list)
           .ok())
    return 1;
  data.statements.clear();
  int done = 0;
  start = Clock::now();
  for (list.MoveFirst(); !list.Eof() && done < cascadeOrders; list.MoveNext(), ++done) {
    const QString condition = QStringLiteral("IdCia='%1' AND OCargue=%2")
                                  .arg(list.Value(0).toString(), list.Value(1).toString());
    if (!engine.ExpOrdenes(condition, source.get(), true) ||
        !engine.ExpParamOrd(source.get(), true)) {
      std::fprintf(stderr, "cascade failed\n");
      return 1;
    }
  }
  const double cascadeSeconds = Seconds(start);
  std::printf(
      "Orders one by one with their cascade: %d orders, %lld rows inserted, %.2f s, %.0f "
      "orders/s\n",
      done, static_cast<long long>(data.statements.size()), cascadeSeconds, done / cascadeSeconds);
  std::printf("Error boxes shown: %d\n", box.count());
  return 0;
}
