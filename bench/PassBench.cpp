// A pass over ROWS staging rows (70% orders, 5% each other table), on two
// data sets measured in one run:
// - template: rows made up of a few columns each (an order fills 31 of
//   Delivery's 157 columns), the same texts on every row;
// - demo-wide: rows as wide as real ones. A demo business database
//   (demo::CreateBusinessDatabase) is exported into a fresh staging database
//   by the engine's own Exp runs, then each table is topped up to its share
//   by copying its own rows; an order fills some 144 of the 157 columns,
//   names carry accents and ñ.
// Side by side, each in a process of its own on a fresh copy of the data
// set's staging database, in interleaved rounds (the order reverses from
// one round to the next):
// - the limit (bench/PassLimit.cpp): a bare program on the SQLite C API
//   and POSIX that does the pass's work, no more and no less: the claim of
//   the flat file, the journal, the held rows looked up, keys first, pages
//   of 200 rows by key, each record built from a template record of its
//   table with the engine's checks, batches of 1,000 under BEGIN IMMEDIATE
//   with a write() per record, lstat, fdatasync, one UPDATE ... IN (...)
//   marking the batch, the journal's row, COMMIT;
// - the same limit marking row by row (a prepared UPDATE per row), for
//   reference;
// - the engine's pass, as `vyk6 send` runs it; the folder already holds a
//   history with a run in it, as every folder does after its first pass;
// - the pass with the history of runs switched off, for what recording the
//   pass costs;
// - a straightforward Python 3 + sqlite3 pass that commits each row (once
//   per data set).
// The proof that the limit does the pass's work: after the first round of
// each data set, the limit's flat file must be the pass's byte for byte
// (the orders' ScheduledDate, the day of writing, left out) and both must
// have marked the same rows; the benchmark exits with 2, saying where they
// differ, when they do not. Nothing of this is timed.
//
// Output: per data set, each variant's rows, rows/s, rows per CPU second
// and peak memory (best of the rounds); the pass against each limit in CPU
// and wall time as the range over the rounds (round i against round i) and
// the best-of; pass against Python; the history's cost.
//
// Usage: vyk6_bench_pass [ROWS] [FOLDER] [ROUNDS] [--no-python]
//        (defaults: 100000, the current folder, 3)
//        vyk6_bench_pass --scale [FOLDER]   (the pass alone on the template at
//        100,000 and 1,000,000 rows: time and memory per row)
//        vyk6_bench_pass --template FOLDER ROWS [wide]   (an application folder
//        whose staging database holds ROWS unprocessed rows, to profile by hand,
//        with FOLDER/limit.job for vyk6_bench_pass_limit FOLDER/limit.job FOLDER)
//        vyk6_bench_pass --run pass|bare|limit|limit-rows FOLDER
//        (one variant on FOLDER/staging.db, to profile by hand; bare: the pass
//        without the history; the limits as vyk6_bench_pass_limit runs them)
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/EventPump.h"
#include "Vyk6Lib/ExportBatch.h"
#include "Vyk6Lib/Layouts.h"
#include "Vyk6Lib/Pass.h"
#include "Vyk6Lib/Platform.h"
#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Setup.h"
#include "Vyk6Lib/Status.h"
#include "Vyk6Lib/clVyk6.h"
#include "bench/ChildRun.h"
#include "bench/PassJob.h"
#include "bench/PassLimit.h"
#include "demo/DemoData.h"
#include "engine/config/EmbeddedSql.h"
#include "engine/object/Engine.h"
#include "engine/object/EngineAccess.h"
#include "engine/runs/FileRuns.h"
#include "platform/fake/ScriptedMsgBox.h"

namespace {

struct Share {
  const char* table;
  const char* key;
  double share;
};
// How the rows are spread: orders most, then master data.
const Share kShares[] = {{"Delivery", "DeliveryId", 0.70}, {"Carrier", "CarrierId", 0.05},
                         {"Customer", "CustomerId", 0.05}, {"Account", "AccountId", 0.05},
                         {"Driver", "DriverId", 0.05},     {"Supplier", "SupplierId", 0.05},
                         {"Vehicle", "VehicleID", 0.05}};

[[noreturn]] void Die(const char* what) {
  std::fprintf(stderr, "vyk6_bench_pass: %s\n", what);
  std::exit(2);
}

void Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s: %s\n", sql, err);
    std::exit(2);
  }
}
void Exec(sqlite3* db, const QString& sql) { Exec(db, sql.toUtf8().constData()); }

sqlite3* Open(const QString& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) Die("cannot open a database");
  return db;
}

// The first column of the first row of `sql`, as a real.
double Scalar(sqlite3* db, const QString& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s: %s\n", qPrintable(sql), sqlite3_errmsg(db));
    std::exit(2);
  }
  const double v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_double(st, 0) : 0;
  sqlite3_finalize(st);
  return v;
}

// ------------------------------------------------------------ the data sets

// The template data set: `rows` unprocessed rows of a few columns each.
void MakeTemplate(const QString& path, int rows) {
  sqlite3* db = Open(path);
  Exec(db, "PRAGMA journal_mode=WAL");  // as every staging database the engine has opened
  Exec(db, vyk6::embedded::kStagingSchemaSqlite);
  Exec(db, "BEGIN");
  // Each row's number: 1000000 and up, one a row (g).
  const QString numbers =
      QStringLiteral("WITH RECURSIVE g(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM g WHERE i<%1) ");
  const QString common = QStringLiteral("'A',0,'20241213 10:00:00' FROM g");
  for (const Share& s : kShares) {
    const int n = static_cast<int>(rows * s.share);
    if (n < 1) continue;
    const QString table = QString::fromLatin1(s.table);
    QString insert;
    if (table == QStringLiteral("Delivery"))
      insert = QStringLiteral(
          "INSERT INTO Delivery "
          "(RecordType,SupplierNumber,OrderNumber,TerminalID,CustomerNumber,AccountNumber,"
          "OrderDate,OrderTime,DriverNumber,CarrierNumber,TruckNumber,TrailerNum1,"
          "Compartment1,ProductID1,OrderQuantity1,Compartment2,ProductID2,OrderQuantity2,"
          "Compartment3,ProductID3,OrderQuantity3,Compartment4,ProductID4,OrderQuantity4,"
          "Compartment5,ProductID5,OrderQuantity5,ActionType,StatusFlag,UpdateDate) SELECT "
          "'O','1',1000000+i,'1','900123','01','20241213','20241213 09:30:00','79123','45',"
          "'ABC123','ABC123','1','123',3000,'2','123',2000,'','',0,'','',0,'','',0,");
    else if (table == QStringLiteral("Carrier"))
      insert = QStringLiteral(
          "INSERT INTO Carrier "
          "(TerminalID,CarrierNumber,CarrierName,Address,City,Phone,ActionType,StatusFlag,"
          "UpdateDate) SELECT '1',CAST(1000000+i AS TEXT),'Transportes del Valle','Calle 10',"
          "'Cali','555',");
    else if (table == QStringLiteral("Customer"))
      insert = QStringLiteral(
          "INSERT INTO Customer "
          "(SupplierNumber,CustomerNumber,CustomerType,CustomerName,AddressLine1,City,"
          "Phone,ContactName,EffectiveDate,ExpirationDate,ActionType,StatusFlag,UpdateDate)"
          " SELECT '1',CAST(1000000+i AS TEXT),'C','Estación La Peña','Calle 10','Cali','555',"
          "'Ana','20200101','20781231',");
    else if (table == QStringLiteral("Account"))
      insert = QStringLiteral(
          "INSERT INTO Account "
          "(SupplierNumber,CustomerNumber,AccountNumber,AccountType,AccountName,Address1,"
          "City,Phone,ContactName,EffectiveDate,ExpirationDate,ActionType,StatusFlag,"
          "UpdateDate) SELECT '1','900123',CAST(1000000+i AS TEXT),'R','Estación Norte',"
          "'Calle 10','Cali','555','Ana','20200101','20781231',");
    else if (table == QStringLiteral("Driver"))
      insert = QStringLiteral(
          "INSERT INTO Driver "
          "(TerminalID,DriverNumber,DriverName,CardNumber,CarrierNumber,LicenseNumber,"
          "LastLoadDate,LicenseExpiration,ActionType,StatusFlag,UpdateDate) SELECT "
          "'1',CAST(1000000+i AS TEXT),'Pedro Núñez','12345678','45','L1','20241201',"
          "'20261231',");
    else if (table == QStringLiteral("Supplier"))
      insert = QStringLiteral(
          "INSERT INTO Supplier "
          "(SupplierNumber,SupplierType,SupplierName,Address1,City,Phone,ContactName,"
          "EffectiveDate,ExpirationDate,ActionType,StatusFlag,UpdateDate) SELECT "
          "CAST(1000000+i AS TEXT),'C','Refinería','Calle 10','Cali','555','Ana','20200101',"
          "'20781231',");
    else
      insert = QStringLiteral(
          "INSERT INTO Vehicle "
          "(TerminalID,CarrierNumber,VehicleNumber,NumberofCompartments,Compart1Size,"
          "Compart2Size,Compart3Size,Compart4Size,Compart5Size,ActionType,StatusFlag,"
          "UpdateDate) SELECT '1','45',CAST(1000000+i AS TEXT),3,8000,8000,6000,0,0,");
    Exec(db, numbers.arg(n - 1) + insert + common);
  }
  Exec(db, "COMMIT");
  sqlite3_close(db);
}

class SilentPump : public vyk6::EventPump {
 public:
  bool Pump(const vyk6::RowProgress&) override { return true; }
};

// The columns of `table`, its key first.
QStringList ColumnsOf(sqlite3* db, const char* table) {
  QStringList columns;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(table)).toUtf8(),
                     -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW)
    columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
  sqlite3_finalize(st);
  return columns;
}

// The demo-wide data set: a demo business database exported into a fresh
// staging database at `path` by the engine's Exp runs, then each table
// brought to its share of `rows` by copying its own rows (or cut to it).
void MakeWide(const QString& path, int rows, bool quiet = false) {
  QElapsedTimer clock;
  clock.start();
  QTemporaryDir work(QFileInfo(path).absolutePath() + QStringLiteral("/demo-XXXXXX"));
  const QString business = work.filePath(QStringLiteral("business.db"));
  vyk6::ScriptedMsgBox box;
  SilentPump pump;
  vyk6::Platform platform = vyk6::DefaultPlatform();
  platform.box = &box;
  platform.pump = &pump;
  // Orders enough for the master data to hold distinct rows: the copies
  // make up the rest.
  const int orders = std::clamp(static_cast<int>(rows * 0.7) / 8, 20, 4000);
  vyk6::demo::Counts counts;
  if (!vyk6::demo::CreateBusinessDatabase(business, *platform.data, {orders, 20240315}, &counts)
           .ok())
    Die("the demo business database cannot be made");
  QFile::remove(path);
  if (!vyk6::config::CreateStagingDatabase(path, platform).ok())
    Die("the staging database cannot be made");
  {
    Vyk6Lib::clVyk6 engine(platform);
    engine.CnnOrigString(vyk6::demo::SqliteConnectionString(business));
    engine.CnnDestString(vyk6::demo::SqliteConnectionString(path));
    engine.VkFecha(vyk6::regional::MakeDateTime(QDate(2024, 3, 15)));
    vyk6::SetExportBatch(engine, 1000);
    const bool exported = engine.ExpAgencias(QString()) &&
                          engine.ExpClientes(QStringLiteral("EsCliente=1")) &&
                          engine.ExpProveedores(QStringLiteral("EsProveedor=1")) &&
                          engine.ExpEmpTransp(QStringLiteral("EsTransportador=1")) &&
                          engine.ExpConductores(QStringLiteral("EsConductor=1")) &&
                          engine.ExpVehiculos(QString()) && engine.ExpOrdenes(QString());
    if (!exported || box.count() > 0) {
      std::fprintf(stderr, "the export failed: %s\n",
                   box.count() > 0 ? qPrintable(box.last().text) : "");
      std::exit(2);
    }
  }
  sqlite3* db = Open(path);
  Exec(db, "PRAGMA journal_mode=WAL");
  Exec(db, "BEGIN");
  QStringList exported;
  for (const Share& s : kShares) {
    const QString table = QString::fromLatin1(s.table);
    const QString key = QString::fromLatin1(s.key);
    const qint64 want = std::max<qint64>(1, static_cast<qint64>(rows * s.share));
    qint64 have = static_cast<qint64>(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM ") + table));
    exported << QStringLiteral("%1 %2").arg(have).arg(table);
    if (have == 0) Die("the export left a table empty");
    QStringList columns = ColumnsOf(db, s.table);
    columns.removeAll(key);
    const QString list = columns.join(u',');
    while (have < want) {
      Exec(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %1 ORDER BY %3 LIMIT %4")
                   .arg(table, list, key)
                   .arg(std::min(have, want - have)));
      have = static_cast<qint64>(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM ") + table));
    }
    if (have > want)
      Exec(db, QStringLiteral("DELETE FROM %1 WHERE %2 > (SELECT %2 FROM %1 ORDER BY %2 LIMIT 1 "
                              "OFFSET %3)")
                   .arg(table, key)
                   .arg(want - 1));
    Exec(db, QStringLiteral("UPDATE %1 SET StatusFlag=0 WHERE StatusFlag<>0").arg(table));
  }
  Exec(db, "COMMIT");
  // How wide the rows are: the orders' columns that are not Null, and the
  // rows whose names are not plain ASCII.
  QStringList nonNull;
  for (const QString& c : ColumnsOf(db, "Delivery"))
    nonNull << u'(' + c + QStringLiteral(" IS NOT NULL)");
  const double filled = Scalar(
      db, QStringLiteral("SELECT AVG(") + nonNull.join(u'+') + QStringLiteral(") FROM Delivery"));
  const double columns = static_cast<double>(ColumnsOf(db, "Delivery").size());
  const auto accented = [&](const char* table, const char* column) {
    return 100.0 * Scalar(db, QStringLiteral("SELECT AVG(length(CAST(%2 AS BLOB))>length(%2)) "
                                             "FROM %1")
                                  .arg(QLatin1String(table), QLatin1String(column)));
  };
  const double customers = accented("Customer", "CustomerName");
  const double drivers = accented("Driver", "DriverName");
  const double accounts = accented("Account", "AccountName");
  sqlite3_close(db);
  if (filled < 140 || customers <= 0) Die("the demo-wide rows are not as wide as real ones");
  if (!quiet)
    std::printf(
        "demo-wide: %d demo orders exported (%s), topped up to %d rows in %.1f s; an order holds "
        "%.1f of %.0f columns non-NULL; names with accents or ñ: %.0f%% of customers, %.0f%% of "
        "accounts, %.0f%% of drivers\n",
        counts.orders, qPrintable(exported.join(QStringLiteral(", "))), rows,
        clock.elapsed() / 1000.0, filled, columns, customers, accounts, drivers);
}

// ------------------------------------------------------------ the variants

vyk6::Platform PassPlatform(vyk6::ScriptedMsgBox& box, vyk6::EventPump& pump) {
  vyk6::Platform p = vyk6::DefaultPlatform();
  p.box = &box;
  p.pump = &pump;
  return p;
}

// The real pass, as `vyk6 send` runs it; with `history` false, as it runs
// with the history switched off (option 26 set to 0).
qint64 RunPass(const QString& folder, bool history) {
  vyk6::ScriptedMsgBox box;
  vyk6::QtEventPump pump;
  Vyk6Lib::clVyk6 engine(PassPlatform(box, pump));
  engine.ReadParametes(folder);
  engine.SetStringCnxion();
  if (!history) vyk6::EngineAccess::Of(engine).p.OptHistDias = QStringLiteral("0");
  const auto r = vyk6::pass::Procesar(engine, {});
  if (!r.ok || box.count() > 0) {
    std::fprintf(stderr, "the pass failed: %s\n",
                 box.count() > 0 ? qPrintable(box.last().text) : "");
    std::exit(2);
  }
  qint64 rows = 0;
  for (const auto& t : r.tables) rows += t.marked;
  return rows;
}

// A straightforward pass in Python 3 with its sqlite3 module: each row's
// record written and flushed, then the row marked and committed.
const char kPythonPass[] = R"(import sqlite3, sys
folder, tables = sys.argv[1], sys.argv[2:]
db = sqlite3.connect(folder + 'staging.db')
db.execute('PRAGMA synchronous=NORMAL')
rows = 0
with open(folder + 'Felsa40.mnt', 'ab') as out:
    for entry in tables:
        select, update, length = entry.split('|')
        length = int(length)
        for row in db.execute(select).fetchall():
            line = ''.join(('' if v is None else str(v))[:20].ljust(20) for v in row)
            out.write((line[:length].ljust(length) + '\r\n').encode('cp1252', 'replace'))
            out.flush()
            db.execute(update, (row[0],))
            db.commit()
            rows += 1
peak = [l.split()[1] for l in open('/proc/self/status') if l.startswith('VmHWM:')]
print(rows, peak[0] if peak else '')
)";

// A fresh application folder with a copy of the staging database `templ`
// and of the history `history` (none when empty).
void MakeFolder(const QString& folder, const QString& templ, const QString& history) {
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  if (!vyk6::config::InitApplicationFolder(folder, vyk6::DefaultPlatform()).ok())
    Die("the application folder cannot be made");
  QFile::remove(folder + QStringLiteral("staging.db"));
  if (!QFile::copy(templ, folder + QStringLiteral("staging.db"))) Die("cannot copy the data set");
  if (!history.isEmpty()) QFile::copy(history, folder + QFileInfo(history).fileName());
}

// A history as a folder has it after its first pass: one run of ten rows.
QString MakeHistory(const QString& folder) {
  QDir().mkpath(folder);
  if (!vyk6::config::InitApplicationFolder(folder, vyk6::DefaultPlatform()).ok()) std::exit(2);
  QFile::remove(folder + QStringLiteral("staging.db"));
  MakeTemplate(folder + QStringLiteral("staging.db"), 10);
  RunPass(folder, true);
  const QStringList made = QDir(folder).entryList({QStringLiteral("*.db")}, QDir::Files);
  for (const QString& name : made)
    if (name != QStringLiteral("staging.db")) return folder + name;
  Die("the first pass made no history");
}

// ------------------------------------------------------------ the proof

// Exits with 2, saying where, when the flat file of `other` is not the
// pass's (`pass`) byte for byte, the orders' ScheduledDate left out, or
// when they did not mark the same rows.
void Prove(const char* dataSet, const char* name, const QString& pass, const QString& other,
           const QString& fileName) {
  const auto fail = [&](const QString& why) {
    std::fprintf(stderr, "PROOF FAILED (%s, %s against the pass): %s\n", dataSet, name,
                 qPrintable(why));
    std::exit(2);
  };
  if (const QString why = bench::RecordsDiffer(pass + fileName, other + fileName, name);
      !why.isEmpty())
    fail(why);
  // The same rows marked, table by table.
  sqlite3* a = Open(pass + QStringLiteral("staging.db"));
  sqlite3* b = Open(other + QStringLiteral("staging.db"));
  for (const Share& s : kShares) {
    const QByteArray sql = QStringLiteral("SELECT %1, StatusFlag FROM %2 ORDER BY %1")
                               .arg(QLatin1String(s.key), QLatin1String(s.table))
                               .toUtf8();
    sqlite3_stmt* x = nullptr;
    sqlite3_stmt* y = nullptr;
    sqlite3_prepare_v2(a, sql.constData(), -1, &x, nullptr);
    sqlite3_prepare_v2(b, sql.constData(), -1, &y, nullptr);
    for (;;) {
      const int rx = sqlite3_step(x), ry = sqlite3_step(y);
      if (rx != ry) fail(QStringLiteral("%1 holds other rows").arg(QLatin1String(s.table)));
      if (rx != SQLITE_ROW) break;
      if (sqlite3_column_int64(x, 0) != sqlite3_column_int64(y, 0) ||
          sqlite3_column_int(x, 1) != sqlite3_column_int(y, 1))
        fail(QStringLiteral("%1 %2=%3: StatusFlag %4 in the pass's, %5 in %6's")
                 .arg(QLatin1String(s.table), QLatin1String(s.key))
                 .arg(sqlite3_column_int64(x, 0))
                 .arg(sqlite3_column_int(x, 1))
                 .arg(sqlite3_column_int(y, 1))
                 .arg(QLatin1String(name)));
      if (sqlite3_column_int(x, 1) != 1)
        fail(QStringLiteral("%1 %2=%3 was left unmarked")
                 .arg(QLatin1String(s.table), QLatin1String(s.key))
                 .arg(sqlite3_column_int64(x, 0)));
    }
    sqlite3_finalize(x);
    sqlite3_finalize(y);
  }
  sqlite3_close(a);
  sqlite3_close(b);
}

// ------------------------------------------------------------ the table

enum Variant { kLimit, kLimitRows, kPass, kBare, kPython, kVariants };
const char* const kNames[kVariants] = {
    "limit: C API, set-based marking", "limit: C API, marking row by row", "pass: vyk6 engine",
    "pass without the history", "python3 + sqlite3, commit per row"};

// The pass's throughput as a share of another's: the other's time over
// the pass's (1.00: as fast).
// The values of the rounds: their lowest, highest and median.
struct Range {
  double low = 1e300, high = 0;
  std::vector<double> all;
  void Add(double v) {
    low = std::min(low, v);
    high = std::max(high, v);
    all.push_back(v);
  }
  double Median() const {
    std::vector<double> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    if (sorted.empty()) return 0;
    const size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }
};

void Report(const char* dataSet, int rows, const std::vector<std::vector<bench::Measure>>& runs) {
  bench::Measure best[kVariants];
  double bestCpu[kVariants];
  std::fill(bestCpu, bestCpu + kVariants, 1e300);
  for (const auto& round : runs)
    for (int v = 0; v < kVariants; ++v) {
      const bench::Measure& m = round[static_cast<size_t>(v)];
      if (m.rows == 0) continue;
      if (m.seconds < best[v].seconds) best[v] = m;
      bestCpu[v] = std::min(bestCpu[v], m.cpuSeconds);
      best[v].peakKb = std::max(best[v].peakKb, m.peakKb);
    }
  std::printf("\n%s, %d rows (best of %zu rounds; peak memory: the most of any round)\n", dataSet,
              rows, runs.size());
  std::printf("  %-36s %9s %11s %12s %12s\n", "variant", "rows", "rows/s", "rows/CPU s",
              "peak memory");
  for (int v = 0; v < kVariants; ++v) {
    if (best[v].rows == 0) continue;
    std::printf("  %-36s %9lld %11.0f %12.0f %9.1f MB%s\n", kNames[v],
                static_cast<long long>(best[v].rows), best[v].rows / best[v].seconds,
                best[v].rows / bestCpu[v], best[v].peakKb / 1024.0, v == kPython ? " (once)" : "");
  }
  // The pass as it runs, and without the history (whose cost is measured
  // apart below), against each limit.
  struct Pair {
    int pass, limit;
    const char* name;
  };
  for (const Pair& pair : {Pair{kPass, kLimit, "pass/limit (set-based):"},
                           Pair{kPass, kLimitRows, "pass/limit (row by row):"},
                           Pair{kBare, kLimit, "bare pass/limit (set-based):"}}) {
    Range cpu, wall;
    for (const auto& round : runs) {
      const bench::Measure& p = round[static_cast<size_t>(pair.pass)];
      const bench::Measure& l = round[static_cast<size_t>(pair.limit)];
      cpu.Add(l.cpuSeconds / p.cpuSeconds);
      wall.Add(l.seconds / p.seconds);
    }
    std::printf(
        "  %-29s CPU %.3f-%.3f (median %.3f, best-of %.3f), wall %.3f-%.3f (median %.3f, "
        "best-of %.3f)\n",
        pair.name, cpu.low, cpu.high, cpu.Median(), bestCpu[pair.limit] / bestCpu[pair.pass],
        wall.low, wall.high, wall.Median(), best[pair.limit].seconds / best[pair.pass].seconds);
  }
  if (best[kPython].rows != 0)
    std::printf("  pass/python: %.1f wall, %.1f CPU (the pass that many times as fast)\n",
                best[kPython].seconds / best[kPass].seconds, bestCpu[kPython] / bestCpu[kPass]);
  Range hist;
  for (const auto& round : runs)
    hist.Add(100.0 * (round[kPass].seconds / round[kBare].seconds - 1));
  std::printf(
      "  cost of the history: %+.1f%% wall, %+.1f%% CPU best-of (rounds: %+.1f%% to %+.1f%% "
      "wall)\n",
      100.0 * (best[kPass].seconds / best[kBare].seconds - 1.0),
      100.0 * (bestCpu[kPass] / bestCpu[kBare] - 1.0), hist.low, hist.high);
}

int Scale(const QString& base) {
  QTemporaryDir dir(base + QStringLiteral("/pass-scale-XXXXXX"));
  const QString self = QCoreApplication::applicationFilePath();
  const QString history = MakeHistory(dir.filePath(QStringLiteral("history/")));
  std::printf("the engine's pass on the template data set\n");
  std::printf("%10s %14s %14s %14s\n", "rows", "wall us/row", "CPU us/row", "peak memory");
  for (const int rows : {100000, 1000000}) {
    const QString templ = dir.filePath(QStringLiteral("template-%1.db").arg(rows));
    MakeTemplate(templ, rows);
    const QString folder = dir.filePath(QStringLiteral("scale-%1/").arg(rows));
    MakeFolder(folder, templ, history);
    const bench::Measure m =
        bench::RunChild({self, QStringLiteral("--run"), QStringLiteral("pass"), folder});
    std::printf("%10lld %14.2f %14.2f %11.1f MB\n", static_cast<long long>(m.rows),
                1e6 * m.seconds / static_cast<double>(m.rows),
                1e6 * m.cpuSeconds / static_cast<double>(m.rows), m.peakKb / 1024.0);
    QDir(folder).removeRecursively();
    QFile::remove(templ);
  }
  return 0;
}

// In a child, or by hand: one variant on one folder; prints the rows it
// passed and its peak memory. The limits run here in this program, for
// profiling; the benchmark times them as vyk6_bench_pass_limit.
int RunOne(char** argv) {
  const QString folder = QDir(QString::fromLocal8Bit(argv[3])).absolutePath() + u'/';
  const bool pass = std::strcmp(argv[2], "pass") == 0;
  const bool bare = std::strcmp(argv[2], "bare") == 0;
  const bool limitRows = std::strcmp(argv[2], "limit-rows") == 0;
  if (!pass && !bare && !limitRows && std::strcmp(argv[2], "limit") != 0) Die("no such variant");
  const qint64 rows = pass || bare
                          ? RunPass(folder, pass)
                          : bench::RunSqliteLimit(
                                folder.toStdString(), bench::JobOf(folder),
                                limitRows ? bench::Marking::kRowByRow : bench::Marking::kSetBased);
  std::printf("%lld %ld\n", static_cast<long long>(rows), bench::PeakKb());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 4 && std::strcmp(argv[1], "--run") == 0) return RunOne(argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // in step with what the children say
  // For profiling one variant by hand: an application folder whose staging
  // database holds ROWS unprocessed rows.
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--template") == 0) {
    const QString folder = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + u'/';
    QDir().mkpath(folder);
    if (!vyk6::config::InitApplicationFolder(folder, vyk6::DefaultPlatform()).ok()) return 2;
    QFile::remove(folder + QStringLiteral("staging.db"));
    if (argc == 5 && std::strcmp(argv[4], "wide") == 0)
      MakeWide(folder + QStringLiteral("staging.db"), std::atoi(argv[3]));
    else
      MakeTemplate(folder + QStringLiteral("staging.db"), std::atoi(argv[3]));
    // The limit's job, for vyk6_bench_pass_limit FOLDER/limit.job FOLDER.
    if (!bench::SaveJob((folder + QStringLiteral("limit.job")).toStdString(), bench::JobOf(folder)))
      Die("cannot write the limit's job");
    return 0;
  }
  QStringList args;
  bool withPython = true, scale = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-python") == 0)
      withPython = false;
    else if (std::strcmp(argv[i], "--scale") == 0)
      scale = true;
    else
      args << QString::fromLocal8Bit(argv[i]);
  }
  if (scale) return Scale(args.value(0, QDir::currentPath()));
  const int rows = args.size() > 0 ? args[0].toInt() : 100000;
  const QString base = args.size() > 1 ? args[1] : QDir::currentPath();
  const int rounds = std::max(1, args.size() > 2 ? args[2].toInt() : 3);
  if (rows < 20) Die("ROWS: 20 at least");
  QTemporaryDir dir(base + QStringLiteral("/pass-XXXXXX"));
  if (!dir.isValid()) Die("cannot make the temporary folder");

  std::printf(
      "The limit: a bare program on the SQLite C API and POSIX doing the pass's work (claim,\n"
      "journal, held rows, keys then pages of 200 rows, records from a template with the\n"
      "engine's checks, batches of 1,000: write+lstat per record, fdatasync, one UPDATE ... IN\n"
      "(...), the journal's row, COMMIT); proved against the pass's flat file and marks.\n"
      "Ratios pass/X: X's time over the pass's (1.00: the pass as fast as X).\n\n");

  const QString self = QCoreApplication::applicationFilePath();
  const char* const runs[kVariants] = {"limit", "limit-rows", "pass", "bare", nullptr};
  struct DataSet {
    const char* name;
    QString templ;
  };
  const DataSet sets[] = {{"template", dir.filePath(QStringLiteral("template.db"))},
                          {"demo-wide", dir.filePath(QStringLiteral("wide.db"))}};
  MakeTemplate(sets[0].templ, rows);
  MakeWide(sets[1].templ, rows);

  const QString history = MakeHistory(dir.filePath(QStringLiteral("history/")));
  // The limit's settings: those of a folder as each variant's is made.
  const QString settingsFolder = dir.filePath(QStringLiteral("settings/"));
  MakeFolder(settingsFolder, sets[0].templ, QString());
  const bench::LimitJob job = bench::JobOf(settingsFolder);
  const QString jobFile = dir.filePath(QStringLiteral("limit.job"));
  if (!bench::SaveJob(jobFile.toStdString(), job)) Die("cannot write the limit's job");
  const QString fileName = QString::fromStdString(job.at("VkFilename"));
  const QString limit =
      QCoreApplication::applicationDirPath() + QStringLiteral("/vyk6_bench_pass_limit");

  // The Python pass is given each table's statements and record length.
  const QString script = dir.filePath(QStringLiteral("pass.py"));
  {
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly)) std::exit(2);
    f.write(kPythonPass);
  }
  QStringList python{QStringLiteral("python3"), script, QString()};
  for (const vyk6::Entity* entity : vyk6::PassOrder()) {
    const auto sql = vyk6::fileruns::StatementsOf(entity->id, QStringLiteral("StatusFlag=0"));
    python << sql.select + u'|' + sql.update + QStringLiteral("?|") +
                  QString::number(entity->layout().length);
  }
  withPython = withPython && QProcess::execute(QStringLiteral("python3"),
                                               {QStringLiteral("-c"), QStringLiteral("1")}) == 0;

  for (const DataSet& set : sets) {
    std::vector<std::vector<bench::Measure>> measures;
    for (int round = 0; round < rounds; ++round) {
      std::vector<bench::Measure> m(kVariants);
      m[kPython].rows = 0;
      for (int step = 0; step < kPython; ++step) {
        // Who goes first alternates: the order reverses every other round.
        const int v = round % 2 == 0 ? step : kPython - 1 - step;
        const QString folder = dir.filePath(QStringLiteral("%1-r%2-%3/")
                                                .arg(QLatin1String(set.name))
                                                .arg(round)
                                                .arg(QLatin1String(runs[v])));
        MakeFolder(folder, set.templ, v == kPass ? history : QString());
        m[static_cast<size_t>(v)] = bench::RunChild(
            v == kLimit || v == kLimitRows
                ? QStringList{limit, jobFile, folder,
                              v == kLimit ? QStringLiteral("set") : QStringLiteral("rows")}
                : QStringList{self, QStringLiteral("--run"), QLatin1String(runs[v]), folder});
      }
      for (int v = 0; v < kPython; ++v)
        if (m[static_cast<size_t>(v)].rows != m[kPass].rows) {
          std::fprintf(stderr, "%s: %s passed %lld rows, the pass %lld\n", set.name, kNames[v],
                       static_cast<long long>(m[static_cast<size_t>(v)].rows),
                       static_cast<long long>(m[kPass].rows));
          std::exit(2);
        }
      const auto folderOf = [&](int v) {
        return dir.filePath(QStringLiteral("%1-r%2-%3/")
                                .arg(QLatin1String(set.name))
                                .arg(round)
                                .arg(QLatin1String(runs[v])));
      };
      if (round == 0) {
        Prove(set.name, "the limit (set-based)", folderOf(kPass), folderOf(kLimit), fileName);
        Prove(set.name, "the limit (row by row)", folderOf(kPass), folderOf(kLimitRows), fileName);
        Prove(set.name, "the pass without the history", folderOf(kPass), folderOf(kBare), fileName);
        std::printf(
            "%s: proof held: the limits' flat files are the pass's byte for byte (the "
            "orders' ScheduledDate aside), the same %lld rows marked\n",
            set.name, static_cast<long long>(m[kPass].rows));
        if (withPython) {
          const QString folder =
              dir.filePath(QStringLiteral("%1-python/").arg(QLatin1String(set.name)));
          MakeFolder(folder, set.templ, QString());
          QStringList child = python;
          child[2] = folder;
          m[kPython] = bench::RunChild(child);
          QDir(folder).removeRecursively();
        }
      }
      for (int v = 0; v < kPython; ++v) QDir(folderOf(v)).removeRecursively();
      measures.push_back(m);
    }
    Report(set.name, rows, measures);
    QFile::remove(set.templ);
  }
  return 0;
}
