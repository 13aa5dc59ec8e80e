// A pass over 100,000 staging rows spread over the seven tables, side by side
// with the limit measured in the same run: the same SELECT and the same
// per-row UPDATE statements through the SQLite C API, the records written by
// a bare loop of write() calls. Each variant runs in a child process of its
// own, on a fresh copy of the same staging database, so its time and peak
// memory are its own.
//
// Usage: vyk6_bench_pass [ROWS] [FOLDER]   (defaults: 100000, the current folder)
#include <sqlite3.h>

#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Pass.h"
#include "Vyk6Lib/Setup.h"
#include "Vyk6Lib/clVyk6.h"
#include "engine/config/EmbeddedSql.h"
#include "engine/runs/FileRuns.h"
#include "platform/EventPump.h"
#include "platform/Platform.h"
#include "platform/Status.h"
#include "platform/fake/ScriptedMsgBox.h"

namespace {

struct Share {
  const char* table;
  const char* key;
  double share;
};
// How the rows are spread: orders most, then master data.
const Share kShares[] = {{"Delivery", "DeliveryId", 0.40}, {"Carrier", "CarrierId", 0.05},
                         {"Customer", "CustomerId", 0.15}, {"Account", "AccountId", 0.15},
                         {"Driver", "DriverId", 0.10},     {"Supplier", "SupplierId", 0.05},
                         {"Vehicle", "VehicleID", 0.10}};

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

// The limit: the pass's statements straight through the C API.
qint64 RunLimit(const QString& folder) {
  sqlite3* db = nullptr;
  sqlite3_open((folder + QStringLiteral("staging.db")).toUtf8().constData(), &db);
  Exec(db, "PRAGMA journal_mode=WAL");
  Exec(db, "PRAGMA synchronous=NORMAL");
  const int fd = open((folder + QStringLiteral("Felsa40.mnt")).toUtf8().constData(),
                      O_WRONLY | O_CREAT | O_APPEND, 0644);
  qint64 rows = 0;
  const QByteArray line(2053, ' ');
  for (const vyk6::Entity* entity : vyk6::PassOrder()) {
    // The run's own statements, sent through the C API.
    const vyk6::fileruns::Statements sql =
        vyk6::fileruns::StatementsOf(entity->id, QStringLiteral("StatusFlag=0"));
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.select.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
      std::exit(2);
    }
    // Client-side, as the pass: the whole result first, then the rows.
    std::vector<std::vector<QByteArray>> result;
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<QByteArray> row;
      for (int i = 0; i < sqlite3_column_count(st); ++i)
        row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
      result.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    const QByteArray update = sql.update.toUtf8();
    for (const auto& row : result) {
      QByteArray record = line;
      record.replace(0, row[1].size(), row[1]);
      record += "\r\n";
      if (write(fd, record.constData(), record.size()) != record.size()) std::exit(2);
      Exec(db, (update + row[0]).constData());
      ++rows;
    }
  }
  close(fd);
  sqlite3_close(db);
  return rows;
}

// The real pass, as `vyk6 send` runs it.
qint64 RunPass(const QString& folder) {
  vyk6::ScriptedMsgBox box;
  vyk6::QtEventPump pump;
  vyk6::Platform p = vyk6::DefaultPlatform();
  p.box = &box;
  p.pump = &pump;
  Vyk6Lib::clVyk6 engine(p);
  engine.ReadParametes(folder);
  engine.SetStringCnxion();
  const auto r = vyk6::pass::Procesar(engine, {});
  if (!r.ok || box.count() > 0) {
    std::fprintf(stderr, "the pass failed\n");
    std::exit(2);
  }
  qint64 rows = 0;
  for (const auto& t : r.tables) rows += t.marked;
  return rows;
}

struct Measure {
  double seconds;
  qint64 rows;
  long peakKb;
};

// Runs one variant in a child on a fresh copy of the template.
Measure Child(const QString& base, const QString& name, const QString& templ, bool pass) {
  const QString folder = base + u'/' + name + u'/';
  QDir().mkpath(folder);
  if (!vyk6::config::InitApplicationFolder(folder, vyk6::DefaultPlatform()).ok()) std::exit(2);
  QFile::remove(folder + QStringLiteral("staging.db"));
  QFile::copy(templ, folder + QStringLiteral("staging.db"));
  int fds[2];
  if (pipe(fds) != 0) std::exit(2);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    QElapsedTimer t;
    t.start();
    Measure m{0, pass ? RunPass(folder) : RunLimit(folder), 0};
    m.seconds = t.nsecsElapsed() / 1e9;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    m.peakKb = u.ru_maxrss;
    if (write(fds[1], &m, sizeof m) != sizeof m) _exit(2);
    _exit(0);
  }
  close(fds[1]);
  Measure m{};
  if (read(fds[0], &m, sizeof m) != sizeof m) std::exit(2);
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  QTemporaryDir dir(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/pass-XXXXXX")
                             : QDir::currentPath() + QStringLiteral("/pass-XXXXXX"));
  const QString templ = dir.filePath(QStringLiteral("template.db"));
  MakeTemplate(templ, rows);

  Measure best[2] = {{1e9, 0, 0}, {1e9, 0, 0}};
  for (int round = 0; round < 3; ++round)
    for (int v = 0; v < 2; ++v) {
      const Measure m =
          Child(dir.path(), QStringLiteral("r%1v%2").arg(round).arg(v), templ, v == 1);
      if (m.seconds < best[v].seconds) best[v] = m;
    }
  std::printf("%-34s %10s %12s %14s\n", "variant (best of 3)", "rows", "rows/s", "peak memory");
  const char* names[2] = {"limit: C API + bare write loop", "pass: vyk6 engine"};
  for (int v = 0; v < 2; ++v)
    std::printf("%-34s %10lld %12.0f %11ld MB\n", names[v], static_cast<long long>(best[v].rows),
                best[v].rows / best[v].seconds, best[v].peakKb / 1024);
  std::printf("ratio pass/limit: %.2f\n",
              (best[1].rows / best[1].seconds) / (best[0].rows / best[0].seconds));
  return 0;
}
