// A pass over staging rows on a PostgreSQL server (70% orders, the rest
// master data), side by side in one run with
// - the limit: the same pass with the same guarantees written straight on
//   libpq: the selection streamed in single-row mode on a reading
//   connection; batches of 1,000 rows whose records are built first (filled
//   with memcpy), then, in one transaction on the writing connection, the
//   rows marked with one prepared UPDATE bound to each key (so that nothing
//   is written that cannot be marked, as the pass does), each record written
//   whole in one write() with the path checked to still name the file,
//   fdatasync, the journal's row moved on (a prepared UPDATE), and COMMIT;
// - the same limit marking each row in a transaction of its own, with a
//   fdatasync per record: what marking row by row costs on a server.
// The pass and the limit take turns at going first. Each variant runs in a
// process of its own, on a fresh copy (CREATE
// DATABASE ... TEMPLATE) of the same staging database.
//
// Usage: vyk6_bench_server_pass [ROWS] [ROUNDS]   (defaults: 100000, 3)
//   The server comes from VYK6_TEST_PG (scripts/with-postgres.sh sets it):
//   Provider=PostgreSQL;Host=H;Port=N;Database=D;User ID=U;Password=P, a
//   role that may create databases.
//        vyk6_bench_server_pass --run pass|limit|rowwise FOLDER CONNINFO
#include <libpq-fe.h>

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
#include <QTemporaryDir>

#include "Vyk6Lib/ConnectionString.h"
#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/EventPump.h"
#include "Vyk6Lib/Layouts.h"
#include "Vyk6Lib/Pass.h"
#include "Vyk6Lib/Platform.h"
#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Setup.h"
#include "Vyk6Lib/Status.h"
#include "Vyk6Lib/clEncry.h"
#include "Vyk6Lib/clVyk6.h"
#include "bench/ChildRun.h"
#include "engine/config/EmbeddedSql.h"
#include "engine/connection/Dialect.h"
#include "engine/runs/FileRuns.h"
#include "platform/fake/ScriptedMsgBox.h"

namespace {

[[noreturn]] void Die(const char* what, PGconn* c = nullptr) {
  std::fprintf(stderr, "%s%s%s\n", what, c ? ": " : "", c ? PQerrorMessage(c) : "");
  std::exit(2);
}

PGconn* Connect(const QByteArray& conninfo) {
  PGconn* c = PQconnectdb(conninfo.constData());
  if (PQstatus(c) != CONNECTION_OK) Die("connect", c);
  return c;
}

void Exec(PGconn* c, const char* sql) {
  PGresult* r = PQexec(c, sql);
  const ExecStatusType s = PQresultStatus(r);
  if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) Die(sql, c);
  PQclear(r);
}

// The libpq conninfo of the server's connection string, for `database`.
QByteArray ConnInfo(const vyk6::ConnectionString& cs, const QString& database) {
  auto quoted = [](const QString& v) {
    QString q = v;
    q.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + q + u'\'';
  };
  return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5 sslmode=disable")
      .arg(quoted(cs.Value(QStringLiteral("Host"))), quoted(cs.Value(QStringLiteral("Port"))),
           quoted(database), quoted(cs.Value(QStringLiteral("User ID"))),
           quoted(cs.Value(QStringLiteral("Password"))))
      .toUtf8();
}

// The template database: the staging tables with `rows` unprocessed rows
// spread as a day of work spreads them.
void MakeTemplate(PGconn* c, int rows) {
  Exec(c, vyk6::embedded::kStagingSchemaPostgresql);
  const auto n = [&](double share) {
    return QByteArray::number(static_cast<int>(rows * share) - 1);
  };
  const QByteArray common = "'A',0,'20241213 10:00:00' FROM generate_series(0,";
  const QList<QByteArray> inserts = {
      "INSERT INTO Delivery (RecordType,SupplierNumber,OrderNumber,TerminalID,CustomerNumber,"
      "AccountNumber,OrderDate,OrderTime,DriverNumber,CarrierNumber,TruckNumber,TrailerNum1,"
      "Compartment1,ProductID1,OrderQuantity1,Compartment2,ProductID2,OrderQuantity2,Compartment3,"
      "ProductID3,OrderQuantity3,Compartment4,ProductID4,OrderQuantity4,Compartment5,ProductID5,"
      "OrderQuantity5,ActionType,StatusFlag,UpdateDate) SELECT 'O','1',(1000000+g)::text,'1',"
      "'900123','01','20241213','20241213 09:30:00','79123','45','ABC123','ABC123','1','123',3000,"
      "'2','123',2000,'','',0,'','',0,'','',0," +
          common + n(0.70) + ") g",
      "INSERT INTO Carrier (TerminalID,CarrierNumber,CarrierName,Address,City,Phone,ActionType,"
      "StatusFlag,UpdateDate) SELECT '1',(1000000+g)::text,'Transportes del Valle','Calle 10',"
      "'Cali','555'," +
          common + n(0.05) + ") g",
      "INSERT INTO Customer (SupplierNumber,CustomerNumber,CustomerType,CustomerName,AddressLine1,"
      "City,Phone,ContactName,EffectiveDate,ExpirationDate,ActionType,StatusFlag,UpdateDate) "
      "SELECT '1',(1000000+g)::text,'C','Estación La Peña','Calle 10','Cali','555','Ana',"
      "'20200101','20781231'," +
          common + n(0.05) + ") g",
      "INSERT INTO Account (SupplierNumber,CustomerNumber,AccountNumber,AccountType,AccountName,"
      "Address1,City,Phone,ContactName,EffectiveDate,ExpirationDate,ActionType,StatusFlag,"
      "UpdateDate) SELECT '1','900123',(1000000+g)::text,'R','Estación Norte','Calle 10','Cali',"
      "'555','Ana','20200101','20781231'," +
          common + n(0.05) + ") g",
      "INSERT INTO Driver (TerminalID,DriverNumber,DriverName,CardNumber,CarrierNumber,"
      "LicenseNumber,LastLoadDate,LicenseExpiration,ActionType,StatusFlag,UpdateDate) SELECT "
      "'1',(1000000+g)::text,'Pedro Núñez','12345678','45','L1','20241201','20261231'," +
          common + n(0.05) + ") g",
      "INSERT INTO Supplier (SupplierNumber,SupplierType,SupplierName,Address1,City,Phone,"
      "ContactName,EffectiveDate,ExpirationDate,ActionType,StatusFlag,UpdateDate) SELECT "
      "(1000000+g)::text,'C','Refinería','Calle 10','Cali','555','Ana','20200101','20781231'," +
          common + n(0.05) + ") g",
      "INSERT INTO Vehicle (TerminalID,CarrierNumber,VehicleNumber,NumberofCompartments,"
      "Compart1Size,Compart2Size,Compart3Size,Compart4Size,Compart5Size,ActionType,StatusFlag,"
      "UpdateDate) SELECT '1','45',(1000000+g)::text,3,8000,8000,6000,0,0," +
          common + n(0.05) + ") g",
  };
  for (const QByteArray& sql : inserts) Exec(c, sql.constData());
  Exec(c, "VACUUM ANALYZE");
}

// Fills `line` (the layout's length, blanks) with the row's values, a value
// per field in turn, each cut to its field.
void FillFields(const vyk6::flatfile::Layout& layout, const PGresult* row, char* line) {
  const int columns = PQnfields(row);
  std::memset(line, ' ', static_cast<size_t>(layout.length));
  int column = 0;
  for (const vyk6::flatfile::LayoutField& f : layout.fields) {
    if (!PQgetisnull(row, 0, column)) {
      const int n = std::min(PQgetlength(row, 0, column), f.width());
      std::memcpy(line + f.first - 1, PQgetvalue(row, 0, column), static_cast<size_t>(n));
    }
    column = (column + 1) % columns;
  }
  line[layout.length] = '\r';
  line[layout.length + 1] = '\n';
}

PGresult* Prepared(PGconn* c, const char* name, const QString& sql) {
  PGresult* r = PQprepare(c, name, sql.toUtf8().constData(), 0, nullptr);
  if (PQresultStatus(r) != PGRES_COMMAND_OK) Die("prepare", c);
  return r;
}

void Run(PGconn* c, const char* name, std::initializer_list<const char*> values) {
  std::vector<const char*> v(values);
  PGresult* r = PQexecPrepared(c, name, static_cast<int>(v.size()), v.data(), nullptr, nullptr, 0);
  if (PQresultStatus(r) != PGRES_COMMAND_OK) Die(name, c);
  PQclear(r);
}

// The limit; `rowwise`: each row marked in a transaction of its own after
// its record is written and flushed.
qint64 RunLimit(const QString& folder, const QByteArray& conninfo, bool rowwise) {
  PGconn* reader = Connect(conninfo);
  PGconn* writer = Connect(conninfo);
  const QByteArray file = (folder + QStringLiteral("Felsa40.mnt")).toUtf8();
  const int fd = open(file.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  struct stat opened {};
  if (fd < 0 || fstat(fd, &opened) != 0) std::exit(2);
  Exec(writer,
       "CREATE TABLE IF NOT EXISTS VykPassJournal (FlatFile VARCHAR(400) PRIMARY KEY, "
       "CommittedLength BIGINT NOT NULL)");
  PQclear(
      Prepared(writer, "journal",
               QStringLiteral("UPDATE VykPassJournal SET CommittedLength=$1 WHERE FlatFile=$2")));
  qint64 rows = 0;
  std::vector<char> line;
  int table = 0;
  for (const vyk6::Entity* entity : vyk6::PassOrder()) {
    const vyk6::fileruns::Statements sql =
        vyk6::fileruns::StatementsOf(entity->id, QStringLiteral("StatusFlag=0"));
    const vyk6::flatfile::Layout& layout = entity->layout();
    line.resize(static_cast<size_t>(layout.length) + 2);
    const QByteArray update = "mark" + QByteArray::number(table++);
    PQclear(Prepared(writer, update.constData(), sql.update + QStringLiteral("$1")));
    const QByteArray select =
        vyk6::dialect::Adapted(vyk6::Provider::PostgreSQL, sql.select).toUtf8();
    if (!PQsendQuery(reader, select.constData()) || !PQsetSingleRowMode(reader))
      Die("select", reader);
    PGresult* row = PQgetResult(reader);
    auto more = [&] { return PQresultStatus(row) == PGRES_SINGLE_TUPLE; };
    std::vector<char> records;
    std::vector<QByteArray> keys;
    while (more()) {
      if (rowwise) {
        // A row at a time: its record written and flushed, then its mark
        // committed on its own.
        FillFields(layout, row, line.data());
        if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::exit(2);
        struct stat named {};
        if (stat(file.constData(), &named) != 0 || named.st_ino != opened.st_ino) std::exit(2);
        if (fdatasync(fd) != 0) std::exit(2);
        Run(writer, update.constData(), {PQgetvalue(row, 0, 0)});
        ++rows;
        PQclear(row);
        row = PQgetResult(reader);
        continue;
      }
      // The batch's records built first; then, in one transaction, its rows
      // marked (nothing is written that cannot be marked), its records
      // written, the file flushed, the journal moved on, the commit.
      records.clear();
      keys.clear();
      for (int n = 0; n < 1000 && more(); ++n) {
        FillFields(layout, row, line.data());
        records.insert(records.end(), line.begin(), line.end());
        keys.emplace_back(PQgetvalue(row, 0, 0));
        PQclear(row);
        row = PQgetResult(reader);
      }
      Exec(writer, "BEGIN");
      for (const QByteArray& key : keys) Run(writer, update.constData(), {key.constData()});
      for (size_t at = 0; at < records.size(); at += line.size()) {
        if (write(fd, records.data() + at, line.size()) != static_cast<ssize_t>(line.size()))
          std::exit(2);
        struct stat named {};
        if (stat(file.constData(), &named) != 0 || named.st_ino != opened.st_ino) std::exit(2);
      }
      if (fdatasync(fd) != 0) std::exit(2);
      const QByteArray length = QByteArray::number(static_cast<qint64>(lseek(fd, 0, SEEK_END)));
      Run(writer, "journal", {length.constData(), file.constData()});
      Exec(writer, "COMMIT");
      rows += static_cast<qint64>(keys.size());
    }
    if (PQresultStatus(row) != PGRES_TUPLES_OK) Die("select", reader);
    PQclear(row);
    while ((row = PQgetResult(reader)) != nullptr) PQclear(row);
  }
  close(fd);
  PQfinish(reader);
  PQfinish(writer);
  return rows;
}

// The real pass, as `vyk6 send` runs it, on an application folder whose
// options name the server.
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
    std::fprintf(stderr, "the pass failed: %s\n", box.count() > 0 ? "a box" : "");
    std::exit(2);
  }
  qint64 rows = 0;
  for (const auto& t : r.tables) rows += t.marked;
  return rows;
}

// An application folder whose options name `database` on the server.
void MakeFolder(const QString& folder, const vyk6::ConnectionString& cs, const QString& database) {
  QDir().mkpath(folder);
  if (!vyk6::config::InitApplicationFolder(folder, vyk6::DefaultPlatform()).ok()) std::exit(2);
  Vyk6Lib::clVyk6 engine;
  engine.GetPwdDbConfig(folder);
  auto store = vyk6::DefaultPlatform().data->NewConnection();
  store->SetConnectionString(engine.GetCnxionParametros());
  if (!store->Open().ok()) std::exit(2);
  Vyk6Lib::clEncry encry;
  encry.Encrytar(cs.Value(QStringLiteral("Password")));
  const QString port = cs.Value(QStringLiteral("Port"));
  const QList<QPair<int, QString>> options = {
      {20, cs.Value(QStringLiteral("Host")) + (port.isEmpty() ? QString() : u':' + port)},
      {21, database},
      {22, QStringLiteral("POSTGRESQL")},
      {23, cs.Value(QStringLiteral("User ID"))},
      {24, encry.EnyNuevaCadena()},
      {25, QStringLiteral("disable")}};
  for (const auto& [number, value] : options)
    if (!store
             ->Execute(QStringLiteral("UPDATE VykOptions SET Valor=? WHERE NumOpc=?"),
                       {value, number})
             .ok())
      std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  vyk6::regional::SettleLocalTimeZone();  // as vyk6 and sVyk6 do
  QCoreApplication app(argc, argv);
  if (argc == 5 && std::strcmp(argv[1], "--run") == 0) {
    const QString folder = QString::fromLocal8Bit(argv[3]);
    const qint64 rows = std::strcmp(argv[2], "pass") == 0
                            ? RunPass(folder)
                            : RunLimit(folder, argv[4], std::strcmp(argv[2], "rowwise") == 0);
    std::printf("%lld\n", static_cast<long long>(rows));
    return 0;
  }
  const QString server = qEnvironmentVariable("VYK6_TEST_PG");
  if (server.isEmpty()) {
    std::fprintf(stderr,
                 "vyk6_bench_server_pass: VYK6_TEST_PG names no server (run it through "
                 "scripts/with-postgres.sh)\n");
    return 2;
  }
  const vyk6::ConnectionString cs(server);
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  PGconn* admin = Connect(ConnInfo(cs, cs.Value(QStringLiteral("Database"))));
  Exec(admin, "SET client_min_messages TO WARNING");
  Exec(admin, "DROP DATABASE IF EXISTS vyk6_bench_template");
  Exec(admin, "CREATE DATABASE vyk6_bench_template");
  {
    PGconn* t = Connect(ConnInfo(cs, QStringLiteral("vyk6_bench_template")));
    MakeTemplate(t, rows);
    PQfinish(t);
  }
  QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/server-pass-XXXXXX"));
  const QString self = QCoreApplication::applicationFilePath();
  const char* names[3] = {"limit: libpq, same batches + fdatasync", "pass: vyk6 engine",
                          "limit marking row by row"};
  const char* runs[3] = {"limit", "pass", "rowwise"};
  bench::Measure best[3];
  for (int round = 0; round < rounds; ++round)
    for (int step = 0; step < 3; ++step) {
      // The pass and the limit take turns at going first, so that neither
      // always meets the server just after the other's writes.
      const int v = step == 2 ? 2 : (step + round) % 2;
      if (v == 2 && round > 0) continue;  // the slow one runs once
      const QString database = QStringLiteral("vyk6_bench_r%1v%2").arg(round).arg(v);
      Exec(admin, ("DROP DATABASE IF EXISTS " + database).toUtf8().constData());
      Exec(admin,
           ("CREATE DATABASE " + database + " TEMPLATE vyk6_bench_template").toUtf8().constData());
      const QString folder = dir.filePath(database) + u'/';
      MakeFolder(folder, cs, database);
      const bench::Measure m =
          bench::RunChild({self, QStringLiteral("--run"), QString::fromLatin1(runs[v]), folder,
                           QString::fromUtf8(ConnInfo(cs, database))});
      if (m.rows != best[v].rows && best[v].rows != 0) std::exit(2);
      if (m.seconds < best[v].seconds) best[v] = m;
      QDir(folder).removeRecursively();
      Exec(admin, ("DROP DATABASE " + database).toUtf8().constData());
    }
  Exec(admin, "DROP DATABASE vyk6_bench_template");
  PQfinish(admin);
  std::printf("%-40s %10s %12s %14s\n", "variant (best of runs)", "rows", "rows/s", "peak memory");
  for (int v = 0; v < 3; ++v)
    std::printf("%-40s %10lld %12.0f %11ld MB\n", names[v], static_cast<long long>(best[v].rows),
                best[v].rows / best[v].seconds, best[v].peakKb / 1024);
  const auto rate = [&](int v) { return best[v].rows / best[v].seconds; };
  std::printf("ratio pass/limit: %.2f\n", rate(1) / rate(0));
  std::printf("ratio row-by-row limit/limit: %.2f\n", rate(2) / rate(0));
  return 0;
}
