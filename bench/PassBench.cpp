// A pass over 100,000 staging rows (70% orders, the rest master data), side
// by side in one run with
// - the limit: the same pass with the same guarantees written straight on
//   the SQLite C API (prepared statements, bound keys, batches of 1,000
//   under BEGIN IMMEDIATE, fdatasync before each commit, synchronous=FULL);
// - a straightforward Python 3 + sqlite3 pass that commits each row;
// - the same engine pass with the history of runs switched off, for the
//   cost of recording the pass. The folder of each pass already holds a
//   history with a run in it, as every folder does after its first pass.
// Each variant runs in a process of its own, on a fresh copy of the same
// staging database, so its time and peak memory are its own.
//
// Usage: vyk6_bench_pass [ROWS] [FOLDER] [ROUNDS] [--no-python]
//        (defaults: 100000, the current folder, 3; the Python pass runs once)
//        vyk6_bench_pass --template FOLDER ROWS (an application folder to profile)
//        vyk6_bench_pass --run pass|bare|limit FOLDER (one variant on FOLDER/staging.db;
//        bare: the pass without the history)
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/EventPump.h"
#include "Vyk6Lib/Layouts.h"
#include "Vyk6Lib/Pass.h"
#include "Vyk6Lib/Platform.h"
#include "Vyk6Lib/Setup.h"
#include "Vyk6Lib/Status.h"
#include "Vyk6Lib/clVyk6.h"
#include "bench/ChildRun.h"
#include "engine/config/EmbeddedSql.h"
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

void Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", err);
    std::exit(2);
  }
}

// The template staging database with `rows` unprocessed rows.
void MakeTemplate(const QString& path, int rows) {
  sqlite3* db = nullptr;
  sqlite3_open(path.toUtf8().constData(), &db);
  Exec(db, "PRAGMA journal_mode=WAL");  // as every staging database the engine has opened
  Exec(db, vyk6::embedded::kStagingSchemaSqlite);
  Exec(db, "BEGIN");
  for (const Share& s : kShares) {
    const int n = static_cast<int>(rows * s.share);
    for (int i = 0; i < n; ++i) {
      QString sql;
      const QString key = QString::number(1000000 + i);
      const QString common = QStringLiteral("'A',0,'20241213 10:00:00'");
      if (QString::fromLatin1(s.table) == QStringLiteral("Delivery"))
        sql = QStringLiteral(
                  "INSERT INTO Delivery "
                  "(RecordType,SupplierNumber,OrderNumber,TerminalID,CustomerNumber,AccountNumber,"
                  "OrderDate,OrderTime,DriverNumber,CarrierNumber,TruckNumber,TrailerNum1,"
                  "Compartment1,ProductID1,OrderQuantity1,Compartment2,ProductID2,OrderQuantity2,"
                  "Compartment3,ProductID3,OrderQuantity3,Compartment4,ProductID4,OrderQuantity4,"
                  "Compartment5,ProductID5,OrderQuantity5,ActionType,StatusFlag,UpdateDate) VALUES "
                  "('O','1',%1,'1','900123','01','20241213','20241213 "
                  "09:30:00','79123','45','ABC123','ABC123','1','123',3000,'2','123',2000,'','',0,'"
                  "','',0,'','',0,%2)")
                  .arg(key, common);
      else if (QString::fromLatin1(s.table) == QStringLiteral("Carrier"))
        sql =
            QStringLiteral(
                "INSERT INTO Carrier "
                "(TerminalID,CarrierNumber,CarrierName,Address,City,Phone,ActionType,StatusFlag,"
                "UpdateDate) VALUES ('1','%1','Transportes del Valle','Calle 10','Cali','555',%2)")
                .arg(key, common);
      else if (QString::fromLatin1(s.table) == QStringLiteral("Customer"))
        sql = QStringLiteral(
                  "INSERT INTO Customer "
                  "(SupplierNumber,CustomerNumber,CustomerType,CustomerName,AddressLine1,City,"
                  "Phone,ContactName,EffectiveDate,ExpirationDate,ActionType,StatusFlag,UpdateDate)"
                  " VALUES ('1','%1','C','Estación La Peña','Calle "
                  "10','Cali','555','Ana','20200101','20781231',%2)")
                  .arg(key, common);
      else if (QString::fromLatin1(s.table) == QStringLiteral("Account"))
        sql = QStringLiteral(
                  "INSERT INTO Account "
                  "(SupplierNumber,CustomerNumber,AccountNumber,AccountType,AccountName,Address1,"
                  "City,Phone,ContactName,EffectiveDate,ExpirationDate,ActionType,StatusFlag,"
                  "UpdateDate) VALUES ('1','900123','%1','R','Estación Norte','Calle "
                  "10','Cali','555','Ana','20200101','20781231',%2)")
                  .arg(key, common);
      else if (QString::fromLatin1(s.table) == QStringLiteral("Driver"))
        sql = QStringLiteral(
                  "INSERT INTO Driver "
                  "(TerminalID,DriverNumber,DriverName,CardNumber,CarrierNumber,LicenseNumber,"
                  "LastLoadDate,LicenseExpiration,ActionType,StatusFlag,UpdateDate) VALUES "
                  "('1','%1','Pedro Núñez','12345678','45','L1','20241201','20261231',%2)")
                  .arg(key, common);
      else if (QString::fromLatin1(s.table) == QStringLiteral("Supplier"))
        sql = QStringLiteral(
                  "INSERT INTO Supplier "
                  "(SupplierNumber,SupplierType,SupplierName,Address1,City,Phone,ContactName,"
                  "EffectiveDate,ExpirationDate,ActionType,StatusFlag,UpdateDate) VALUES "
                  "('%1','C','Refinería','Calle 10','Cali','555','Ana','20200101','20781231',%2)")
                  .arg(key, common);
      else
        sql = QStringLiteral(
                  "INSERT INTO Vehicle "
                  "(TerminalID,CarrierNumber,VehicleNumber,NumberofCompartments,Compart1Size,"
                  "Compart2Size,Compart3Size,Compart4Size,Compart5Size,ActionType,StatusFlag,"
                  "UpdateDate) VALUES ('1','45','%1',3,8000,8000,6000,0,0,%2)")
                  .arg(key, common);
      Exec(db, sql.toUtf8().constData());
    }
  }
  Exec(db, "COMMIT");
  sqlite3_close(db);
}

// The records' lengths and fields, for the baselines' records.
const vyk6::flatfile::Layout& LayoutOf(const vyk6::Entity& entity) { return entity.layout(); }

// Fills `line` (the layout's length, blanks) with the row's values, a value
// per field in turn, each cut to its field: the bare C record building the
// engine's builders are measured against.
void FillFields(const vyk6::flatfile::Layout& layout, sqlite3_stmt* row, char* line) {
  const int columns = sqlite3_column_count(row);
  std::memset(line, ' ', static_cast<size_t>(layout.length));
  int column = 0;
  for (const vyk6::flatfile::LayoutField& f : layout.fields) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    const int n = std::min(sqlite3_column_bytes(row, column), f.width());
    if (text != nullptr) std::memcpy(line + f.first - 1, text, static_cast<size_t>(n));
    column = (column + 1) % columns;
  }
  line[layout.length] = '\r';
  line[layout.length + 1] = '\n';
}

sqlite3_stmt* Prepare(sqlite3* db, const QString& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(2);
  }
  return st;
}

// The limit: the same pass with the same guarantees, the best way the
// SQLite C API and POSIX allow. The selection is streamed by a prepared
// statement on a reading connection; on the writing connection
// (synchronous=FULL) each batch of 1,000 rows takes the write lock first
// (BEGIN IMMEDIATE), marks its rows with one prepared UPDATE bound to each
// key, writes each record whole in one write() (records filled with
// memcpy) and checks that the path still names the file, fdatasyncs the
// file, and commits.
qint64 RunLimit(const QString& folder) {
  const QByteArray path = (folder + QStringLiteral("staging.db")).toUtf8();
  sqlite3* reader = nullptr;
  sqlite3* writer = nullptr;
  sqlite3_open(path.constData(), &reader);
  sqlite3_open(path.constData(), &writer);
  Exec(writer, "PRAGMA journal_mode=WAL");
  Exec(writer, "PRAGMA synchronous=FULL");
  sqlite3_busy_timeout(writer, 10000);
  const QByteArray file = (folder + QStringLiteral("Felsa40.mnt")).toUtf8();
  const int fd = open(file.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  struct stat opened {};
  if (fd < 0 || fstat(fd, &opened) != 0) std::exit(2);
  qint64 rows = 0;
  std::vector<char> line;
  for (const vyk6::Entity* entity : vyk6::PassOrder()) {
    const vyk6::fileruns::Statements sql =
        vyk6::fileruns::StatementsOf(entity->id, QStringLiteral("StatusFlag=0"));
    const vyk6::flatfile::Layout& layout = LayoutOf(*entity);
    line.resize(static_cast<size_t>(layout.length) + 2);
    sqlite3_stmt* select = Prepare(reader, sql.select);
    sqlite3_stmt* update = Prepare(writer, sql.update + QStringLiteral("?"));
    const int keyColumn = 0;  // every SELECT starts with the key
    bool more = sqlite3_step(select) == SQLITE_ROW;
    while (more) {
      Exec(writer, "BEGIN IMMEDIATE");
      for (int n = 0; n < 1000 && more; ++n) {
        FillFields(layout, select, line.data());
        if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::exit(2);
        // The path still names the file written (an importer may take it).
        struct stat named {};
        if (stat(file.constData(), &named) != 0 || named.st_ino != opened.st_ino) std::exit(2);
        sqlite3_bind_int64(update, 1, sqlite3_column_int64(select, keyColumn));
        if (sqlite3_step(update) != SQLITE_DONE) std::exit(2);
        sqlite3_reset(update);
        ++rows;
        more = sqlite3_step(select) == SQLITE_ROW;
      }
      if (fdatasync(fd) != 0) std::exit(2);
      Exec(writer, "COMMIT");
    }
    sqlite3_finalize(select);
    sqlite3_finalize(update);
  }
  close(fd);
  sqlite3_close(reader);
  sqlite3_close(writer);
  return rows;
}

// The real pass, as `vyk6 send` runs it; with `history` false, as it runs
// with the history switched off (option 26 set to 0).
qint64 RunPass(const QString& folder, bool history) {
  vyk6::ScriptedMsgBox box;
  vyk6::QtEventPump pump;
  vyk6::Platform p = vyk6::DefaultPlatform();
  p.box = &box;
  p.pump = &pump;
  Vyk6Lib::clVyk6 engine(p);
  engine.ReadParametes(folder);
  engine.SetStringCnxion();
  if (!history) vyk6::EngineAccess::Of(engine).p.OptHistDias = QStringLiteral("0");
  const auto r = vyk6::pass::Procesar(engine, {});
  if (!r.ok || box.count() > 0) {
    std::fprintf(stderr, "the pass failed\n");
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
print(rows)
)";

// Runs `args` in a child on a fresh copy of the template and of the history
// `history` (none when empty); its times and peak memory. The child prints
// the rows it passed.
bench::Measure Child(const QString& folder, const QString& templ, const QString& history,
                     const QStringList& args) {
  QDir().mkpath(folder);
  if (!vyk6::config::InitApplicationFolder(folder, vyk6::DefaultPlatform()).ok()) std::exit(2);
  QFile::remove(folder + QStringLiteral("staging.db"));
  QFile::copy(templ, folder + QStringLiteral("staging.db"));
  if (!history.isEmpty()) QFile::copy(history, folder + QFileInfo(history).fileName());
  return bench::RunChild(args);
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
  std::fprintf(stderr, "the first pass made no history\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // In a child: one variant on one folder; prints the rows it passed.
  if (argc == 4 && std::strcmp(argv[1], "--run") == 0) {
    const QString folder = QString::fromLocal8Bit(argv[3]);
    const bool pass = std::strcmp(argv[2], "pass") == 0;
    const bool bare = std::strcmp(argv[2], "bare") == 0;
    std::printf("%lld\n",
                static_cast<long long>(pass || bare ? RunPass(folder, pass) : RunLimit(folder)));
    return 0;
  }
  // For profiling one variant by hand: an application folder whose staging
  // database holds ROWS unprocessed rows.
  if (argc == 4 && std::strcmp(argv[1], "--template") == 0) {
    const QString folder = QString::fromLocal8Bit(argv[2]) + u'/';
    QDir().mkpath(folder);
    if (!vyk6::config::InitApplicationFolder(folder, vyk6::DefaultPlatform()).ok()) return 2;
    QFile::remove(folder + QStringLiteral("staging.db"));
    MakeTemplate(folder + QStringLiteral("staging.db"), std::atoi(argv[3]));
    return 0;
  }
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  QTemporaryDir dir(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/pass-XXXXXX")
                             : QDir::currentPath() + QStringLiteral("/pass-XXXXXX"));
  const QString templ = dir.filePath(QStringLiteral("template.db"));
  MakeTemplate(templ, rows);
  const QString history = MakeHistory(dir.filePath(QStringLiteral("history/")));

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
                  QString::number(LayoutOf(*entity).length);
  }
  const bool withPython = !(argc > 4 && std::strcmp(argv[4], "--no-python") == 0) &&
                          QProcess::execute(QStringLiteral("python3"),
                                            {QStringLiteral("-c"), QStringLiteral("1")}) == 0;

  const QString self = QCoreApplication::applicationFilePath();
  const char* names[4] = {"limit: C API, same batches + fdatasync", "pass: vyk6 engine",
                          "python3 + sqlite3, commit per row", "pass without the history"};
  bench::Measure best[4];
  double bestCpu[4] = {1e9, 1e9, 1e9, 1e9};
  for (int round = 0; round < rounds; ++round)
    for (int v = 0; v < 4; ++v) {
      if (v == 2 && (!withPython || round > 0)) continue;  // the slow one runs once
      const QString folder = dir.filePath(QStringLiteral("r%1v%2/").arg(round).arg(v));
      QStringList args;
      if (v == 2) {
        args = python;
        args[2] = folder;
      } else {
        args = {self, QStringLiteral("--run"),
                v == 1   ? QStringLiteral("pass")
                : v == 3 ? QStringLiteral("bare")
                         : QStringLiteral("limit"),
                folder};
      }
      const bench::Measure m = Child(folder, templ, v == 1 ? history : QString(), args);
      if (m.rows != best[v].rows && best[v].rows != 0) std::exit(2);
      if (m.seconds < best[v].seconds) best[v] = m;
      bestCpu[v] = std::min(bestCpu[v], m.cpuSeconds);
      QDir(folder).removeRecursively();
    }
  std::printf("%-40s %10s %12s %12s %14s\n", "variant (best of runs)", "rows", "rows/s",
              "rows/CPU s", "peak memory");
  for (int v = 0; v < 4; ++v) {
    if (best[v].rows == 0) continue;
    std::printf("%-40s %10lld %12.0f %12.0f %11ld MB\n", names[v],
                static_cast<long long>(best[v].rows), best[v].rows / best[v].seconds,
                best[v].rows / bestCpu[v], best[v].peakKb / 1024);
  }
  const auto rate = [&](int v) { return best[v].rows / best[v].seconds; };
  std::printf("ratio pass/limit: %.2f wall, %.2f CPU\n", rate(1) / rate(0),
              bestCpu[0] / bestCpu[1]);
  if (best[2].rows != 0) std::printf("ratio pass/python: %.2f\n", rate(1) / rate(2));
  std::printf(
      "cost of the history: %+.1f%% wall, %+.1f%% CPU (pass with it against the pass without)\n",
      100.0 * (best[1].seconds / best[3].seconds - 1.0), 100.0 * (bestCpu[1] / bestCpu[3] - 1.0));
  return 0;
}
