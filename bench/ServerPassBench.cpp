// A pass over staging rows on a PostgreSQL server (70% orders, the rest
// master data), side by side in one run with the limit: the pass's work on
// libpq and POSIX, no more and no less, the best way libpq allows. As the
// pass, on one connection: the flat file claimed (bench::PassFile), the
// journal's row read and PassActive=1 committed on its own; per table the
// held rows read, the selection's keys read first, then the rows a page of
// 1,000 keys at a time through one prepared SELECT ... WHERE key IN
// ($1,...) (the engine's page on a server), each record built from the
// table's template with the engine's checks (bench::RecordBuilder); batches
// of up to 1,000 rows or 250 ms of building, then BEGIN, each record
// written whole with one write() and the path checked with lstat,
// fdatasync, the batch's rows marked with one UPDATE ... WHERE key =
// ANY($1) (an int8[] parameter), the journal's row moved on (a prepared
// UPDATE: identity, committed length, SHA-256 of the last 4,096 bytes),
// COMMIT. The same limit marking row by row (a prepared UPDATE per row, in
// the batch's transaction), for reference. The staging database holds the
// real journal (sql/journal_postgresql.sql) with the file's row in it and
// the real list of held rows, for every variant alike.
// The variants take turns at going first (the order reverses from one
// round to the next); each runs in a process of its own, on a fresh copy
// (CREATE DATABASE ... TEMPLATE) of the same staging database. After the
// first round the limits' flat files must be the pass's byte for byte (the
// orders' ScheduledDate aside) and the same rows marked, or the benchmark
// exits with 2 saying where they differ.
//
// Usage: vyk6_bench_server_pass [ROWS] [ROUNDS]   (defaults: 100000, 3)
//   The server comes from VYK6_TEST_PG (scripts/with-postgres.sh sets it):
//   Provider=PostgreSQL;Host=H;Port=N;Database=D;User ID=U;Password=P, a
//   role that may create databases.
//        vyk6_bench_server_pass --run pass|limit|rowwise FOLDER CONNINFO [JOB]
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
#include "bench/PassJob.h"
#include "bench/PassLimit.h"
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
  // Quiet: the journal's script finds its table there already, and the
  // shared catalogs are the superuser's to vacuum.
  Exec(c, "SET client_min_messages TO ERROR");
  Exec(c, vyk6::embedded::kStagingSchemaPostgresql);
  // The real journal and list of held rows, as every staging database has
  // them after its first pass.
  Exec(c, vyk6::embedded::kJournalPostgresql);
  Exec(c, vyk6::embedded::kHeldPostgresql);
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

PGresult* Prepared(PGconn* c, const char* name, const std::string& sql) {
  PGresult* r = PQprepare(c, name, sql.c_str(), 0, nullptr);
  if (PQresultStatus(r) != PGRES_COMMAND_OK) Die("prepare", c);
  return r;
}

// Runs a prepared statement with text parameters (null: a Null); its result.
PGresult* Run(PGconn* c, const char* name, const std::vector<const char*>& values,
              ExecStatusType expected = PGRES_COMMAND_OK) {
  PGresult* r =
      PQexecPrepared(c, name, static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0);
  if (PQresultStatus(r) != expected) Die(name, c);
  return r;
}

std::string Dollars(int from, int count) {
  std::string marks;
  for (int i = 0; i < count; ++i) marks += (i ? ",$" : "$") + std::to_string(from + i);
  return marks;
}

// The names of a SELECT's columns, as written in its text.
std::vector<std::string> ColumnNames(const std::string& select) {
  std::vector<std::string> names;
  const size_t from = select.find("SELECT ") + 7, to = select.find(" FROM ");
  std::string name;
  for (size_t i = from; i <= to; ++i) {
    const char c = i < to ? select[i] : ',';
    if (c == ',') {
      names.push_back(name);
      name.clear();
    } else if (c != ' ' && c != '"' && c != '[' && c != ']') {
      name += c;
    }
  }
  return names;
}

// The journal's row of the flat file moved on to the file as it stands.
void WriteJournal(PGconn* c, const bench::PassFile& file, bool active) {
  const bench::FileIdentity id = file.Identity();
  const std::string digest = file.TailDigest(id.size);
  const std::string values[] = {std::to_string(static_cast<long long>(id.device)),
                                std::to_string(static_cast<long long>(id.inode)),
                                std::to_string(id.birth),
                                std::to_string(id.size),
                                digest,
                                active ? "1" : "0",
                                std::to_string(getpid()),
                                bench::Now(),
                                file.path()};
  std::vector<const char*> v;
  for (const std::string& value : values) v.push_back(value.c_str());
  PGresult* r = Run(c, "journal", v);
  const bool changed = std::strcmp(PQcmdTuples(r), "0") != 0;
  PQclear(r);
  if (!changed) PQclear(Run(c, "journal_insert", v));
}

// The limit (see the top of this file); `rowwise`: each row marked with a
// prepared UPDATE of its own.
qint64 RunLimit(const QString& folder, const QByteArray& conninfo, const bench::LimitJob& job,
                bool rowwise) {
  const bench::PassFile file(folder.toStdString(), job.at("VkFilename"));
  PGconn* c = Connect(conninfo);
  const std::string journalColumns =
      "FileDevice, FileInode, FileBirth, CommittedLength, TailDigest, PassActive, PassPid, "
      "UpdateDate";
  PQclear(Prepared(c, "journal",
                   "UPDATE VykPassJournal SET FileDevice=$1, FileInode=$2, FileBirth=$3, "
                   "CommittedLength=$4, TailDigest=$5, PassActive=$6, PassPid=$7, UpdateDate=$8 "
                   "WHERE FlatFile=$9"));
  PQclear(Prepared(c, "journal_insert",
                   "INSERT INTO VykPassJournal (" + journalColumns +
                       ", FlatFile) VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9)"));
  PQclear(Prepared(c, "journal_read",
                   "SELECT FileDevice, FileInode, FileBirth, CommittedLength, TailDigest, "
                   "PassActive FROM VykPassJournal WHERE FlatFile=$1"));
  PQclear(Prepared(c, "held",
                   "SELECT RowKey FROM VykHeldRows WHERE TableName=$1 ORDER BY FirstHeld, "
                   "TableName, RowKey"));
  PQclear(Prepared(c, "release", "DELETE FROM VykHeldRows WHERE TableName=$1 AND RowKey=$2"));
  // The journal: what a killed pass left cut back, then a pass writes.
  {
    PGresult* r = Run(c, "journal_read", {file.path().c_str()}, PGRES_TUPLES_OK);
    if (PQntuples(r) > 0 && std::strcmp(PQgetvalue(r, 0, 5), "0") != 0) {
      bench::FileIdentity then;
      then.device = std::strtoull(PQgetvalue(r, 0, 0), nullptr, 10);
      then.inode = std::strtoull(PQgetvalue(r, 0, 1), nullptr, 10);
      then.birth = std::atoll(PQgetvalue(r, 0, 2));
      file.CutBack(then, std::atoll(PQgetvalue(r, 0, 3)), PQgetvalue(r, 0, 4));
    }
    PQclear(r);
  }
  Exec(c, "BEGIN");
  WriteJournal(c, file, true);
  Exec(c, "COMMIT");

  constexpr int kPageRows = 1000, kBatchRows = 1000;
  constexpr double kBatchMs = 250;
  qint64 marked = 0;
  int statement = 0;
  std::vector<char> records, bytes;
  std::vector<bench::Cell> cells;
  std::vector<long long> batchKeys;
  std::vector<bool> batchHeld;
  std::vector<int> rowOf;
  std::vector<std::pair<long long, int>> sorted;
  std::vector<std::string> keyTexts;
  for (size_t from = 0; from <= job.at("tables").size();) {
    const std::string& list = job.at("tables");
    const size_t comma = std::min(list.find(',', from), list.size());
    const std::string table = list.substr(from, comma - from);
    from = comma + 1;
    const std::string& key = job.at(table + ".key");
    const std::string& select = job.at(table + ".select");
    const size_t where = select.find(" WHERE StatusFlag=0");
    const std::string columns = select.substr(0, where);
    const std::string orderBy = select.substr(where + 19);
    const std::vector<std::string> names = ColumnNames(columns);
    if (names.empty() || names[0] != key) Die("a SELECT that does not start with its key");
    const bench::RecordBuilder builder(table, names, job);
    const std::string& templ = builder.Template();
    const size_t length = templ.size();
    records.resize(length * kBatchRows);

    // The held rows: looked up only while there is one.
    std::vector<long long> held;
    {
      PGresult* r = Run(c, "held", {table.c_str()}, PGRES_TUPLES_OK);
      for (int i = 0; i < PQntuples(r); ++i) held.push_back(std::atoll(PQgetvalue(r, i, 0)));
      PQclear(r);
      std::sort(held.begin(), held.end());
    }
    // The keys of the selection, in its order.
    std::vector<long long> keys;
    {
      PGresult* r =
          PQexec(c, ("SELECT " + key + " FROM " + table + " WHERE StatusFlag=0" + orderBy).c_str());
      if (PQresultStatus(r) != PGRES_TUPLES_OK) Die("keys", c);
      keys.reserve(static_cast<size_t>(PQntuples(r)));
      for (int i = 0; i < PQntuples(r); ++i) keys.push_back(std::atoll(PQgetvalue(r, i, 0)));
      PQclear(r);
    }
    if (keys.empty()) continue;
    const std::string n = std::to_string(statement++);
    const std::string page = "page" + n, shortPage = "short" + n, mark = "mark" + n;
    PQclear(Prepared(c, page.c_str(),
                     columns + " WHERE " + key + " IN (" + Dollars(1, kPageRows) + ")"));
    const std::string update = "UPDATE " + table + " SET StatusFlag=1 WHERE " + key;
    PQclear(Prepared(c, mark.c_str(), rowwise ? update + "=$1" : update + " = ANY($1::int8[])"));
    PGresult* rows = nullptr;
    size_t next = 0, pageStart = 0, pageEnd = 0;
    while (next < keys.size()) {
      batchKeys.clear();
      batchHeld.clear();
      QElapsedTimer building;
      building.start();
      while (next < keys.size() && batchKeys.size() < kBatchRows && building.elapsed() < kBatchMs) {
        if (next >= pageEnd) {
          // The next page, its rows' bytes copied and found in the
          // selection's order (the server returns them in any order).
          pageStart = next;
          pageEnd = std::min(keys.size(), next + kPageRows);
          const int count = static_cast<int>(pageEnd - pageStart);
          keyTexts.resize(static_cast<size_t>(count));
          std::vector<const char*> values(static_cast<size_t>(count));
          for (int i = 0; i < count; ++i) {
            keyTexts[static_cast<size_t>(i)] =
                std::to_string(keys[pageStart + static_cast<size_t>(i)]);
            values[static_cast<size_t>(i)] = keyTexts[static_cast<size_t>(i)].c_str();
          }
          const char* name = page.c_str();
          if (count < kPageRows) {
            PQclear(Prepared(c, shortPage.c_str(),
                             columns + " WHERE " + key + " IN (" + Dollars(1, count) + ")"));
            name = shortPage.c_str();
          }
          if (rows) PQclear(rows);
          rows = Run(c, name, values, PGRES_TUPLES_OK);
          if (count < kPageRows) PQclear(PQexec(c, ("DEALLOCATE " + shortPage).c_str()));
          const int width = PQnfields(rows);
          cells.assign(static_cast<size_t>(PQntuples(rows)) * static_cast<size_t>(width), {});
          bytes.clear();
          for (int row = 0; row < PQntuples(rows); ++row)
            for (int col = 0; col < width; ++col) {
              bench::Cell& cell = cells[static_cast<size_t>(row * width + col)];
              if (PQgetisnull(rows, row, col)) continue;
              const char* text = PQgetvalue(rows, row, col);
              const int size = PQgetlength(rows, row, col);
              cell.at = bytes.size();
              switch (PQftype(rows, col)) {
                case 20:
                case 21:
                case 23:  // int8, int2, int4
                  cell.type = bench::Cell::kInteger;
                  cell.number = static_cast<double>(std::atoll(text));
                  break;
                case 700:
                case 701: {  // float4, float8: the text the engine makes of the value
                  cell.type = bench::Cell::kReal;
                  cell.number = std::strtod(text, nullptr);
                  char real[64];
                  cell.n = bench::RealText(cell.number, real);
                  bytes.insert(bytes.end(), real, real + cell.n);
                  continue;
                }
                default: cell.type = bench::Cell::kText;
              }
              cell.n = size;
              bytes.insert(bytes.end(), text, text + size);
            }
          sorted.resize(static_cast<size_t>(count));
          for (int i = 0; i < count; ++i)
            sorted[static_cast<size_t>(i)] = {keys[pageStart + static_cast<size_t>(i)], i};
          std::sort(sorted.begin(), sorted.end());
          rowOf.assign(static_cast<size_t>(count), -1);
          for (int row = 0; row < PQntuples(rows); ++row) {
            const long long k = std::atoll(PQgetvalue(rows, row, 0));
            const auto it = std::lower_bound(sorted.begin(), sorted.end(), std::make_pair(k, 0));
            if (it != sorted.end() && it->first == k) rowOf[static_cast<size_t>(it->second)] = row;
          }
        }
        const int at = rowOf[next - pageStart];
        const long long rowKey = keys[next++];
        if (at < 0) continue;  // deleted since the selection
        char* rec = records.data() + length * batchKeys.size();
        std::memcpy(rec, templ.data(), length);
        builder.Fill(cells.data() + static_cast<size_t>(at) * static_cast<size_t>(PQnfields(rows)),
                     bytes.data(), rec);
        batchKeys.push_back(rowKey);
        batchHeld.push_back(!held.empty() && std::binary_search(held.begin(), held.end(), rowKey));
      }
      if (batchKeys.empty()) continue;
      // In one transaction: written, flushed, marked, the journal, committed.
      Exec(c, "BEGIN");
      if (!file.Named()) Die("the flat file was taken: not followed here");
      for (size_t i = 0; i < batchKeys.size(); ++i) file.Write(records.data() + length * i, length);
      file.Sync();
      if (rowwise) {
        for (const long long k : batchKeys) {
          const std::string text = std::to_string(k);
          PQclear(Run(c, mark.c_str(), {text.c_str()}));
        }
      } else {
        std::string array = "{";
        for (const long long k : batchKeys) array += std::to_string(k) + ',';
        array.back() = '}';
        PQclear(Run(c, mark.c_str(), {array.c_str()}));
      }
      for (size_t i = 0; i < batchKeys.size(); ++i)
        if (batchHeld[i]) {
          const std::string text = std::to_string(batchKeys[i]);
          PQclear(Run(c, "release", {table.c_str(), text.c_str()}));
        }
      WriteJournal(c, file, true);
      Exec(c, "COMMIT");
      marked += static_cast<qint64>(batchKeys.size());
    }
    if (rows) PQclear(rows);
  }
  Exec(c, "BEGIN");
  WriteJournal(c, file, false);
  Exec(c, "COMMIT");
  PQfinish(c);
  return marked;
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
    std::fprintf(stderr, "the pass failed: %s\n",
                 box.count() > 0 ? qPrintable(box.last().text) : "");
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

// The rows marked in each staging table, and the sum of their keys.
QByteArray Marks(PGconn* c) {
  QByteArray marks;
  for (const vyk6::Entity* entity : vyk6::PassOrder()) {
    const QByteArray sql = QStringLiteral(
                               "SELECT count(*), coalesce(sum(%1), 0) FROM %2 WHERE "
                               "StatusFlag=1")
                               .arg(entity->keyColumn, entity->table)
                               .toUtf8();
    PGresult* r = PQexec(c, sql.constData());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) Die("marks", c);
    marks += entity->table.toUtf8() + ' ' + PQgetvalue(r, 0, 0) + ' ' + PQgetvalue(r, 0, 1) + ';';
    PQclear(r);
  }
  return marks;
}

enum Variant { kLimit, kRowwise, kPass, kVariants };
const char* const kNames[kVariants] = {"limit: libpq, set-based marking",
                                       "limit: libpq, marking row by row", "pass: vyk6 engine"};
const char* const kRuns[kVariants] = {"limit", "rowwise", "pass"};

}  // namespace

int main(int argc, char** argv) {
  vyk6::regional::SettleLocalTimeZone();  // as vyk6 and sVyk6 do
  if (argc == 6 && std::strcmp(argv[1], "--run") == 0 && std::strcmp(argv[2], "pass") != 0) {
    // The limits, handed their job: without the application object.
    bench::LimitJob job;
    if (!bench::LoadJob(argv[5], &job)) Die("cannot read the job");
    const qint64 rows = RunLimit(QString::fromLocal8Bit(argv[3]), argv[4], job,
                                 std::strcmp(argv[2], "rowwise") == 0);
    std::printf("%lld %ld\n", static_cast<long long>(rows), bench::PeakKb());
    return 0;
  }
  QCoreApplication app(argc, argv);
  if (argc == 5 && std::strcmp(argv[1], "--run") == 0) {
    const QString folder = QString::fromLocal8Bit(argv[3]);
    const qint64 rows =
        std::strcmp(argv[2], "pass") == 0
            ? RunPass(folder)
            : RunLimit(folder, argv[4], bench::JobOf(folder, vyk6::Provider::PostgreSQL),
                       std::strcmp(argv[2], "rowwise") == 0);
    std::printf("%lld %ld\n", static_cast<long long>(rows), bench::PeakKb());
    return 0;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const QString server = qEnvironmentVariable("VYK6_TEST_PG");
  if (server.isEmpty()) {
    std::fprintf(stderr,
                 "vyk6_bench_server_pass: VYK6_TEST_PG names no server (run it through "
                 "scripts/with-postgres.sh)\n");
    return 2;
  }
  const vyk6::ConnectionString cs(server);
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int rounds = std::max(1, argc > 2 ? std::atoi(argv[2]) : 3);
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
  const QString jobFile = dir.filePath(QStringLiteral("limit.job"));
  std::printf(
      "The limit: the pass's work on libpq and POSIX (claim, journal, held rows, keys then pages "
      "of\n1,000 rows by key, records from a template with the engine's checks, batches of "
      "1,000: write+lstat\nper record, fdatasync, one UPDATE ... WHERE key = ANY($1), the "
      "journal's row, COMMIT); proved\nagainst the pass's flat file and marks. Ratios pass/X: "
      "X's time over the pass's (1.00: as fast).\n");
  std::vector<std::vector<bench::Measure>> runs;
  for (int round = 0; round < rounds; ++round) {
    std::vector<bench::Measure> m(kVariants);
    QString folders[kVariants];
    QString databases[kVariants];
    for (int step = 0; step < kVariants; ++step) {
      // Who goes first alternates: the order reverses every other round.
      const int v = round % 2 == 0 ? step : kVariants - 1 - step;
      const QString database = QStringLiteral("vyk6_bench_r%1v%2").arg(round).arg(v);
      Exec(admin, ("DROP DATABASE IF EXISTS " + database).toUtf8().constData());
      Exec(admin,
           ("CREATE DATABASE " + database + " TEMPLATE vyk6_bench_template").toUtf8().constData());
      const QString folder = dir.filePath(database) + u'/';
      MakeFolder(folder, cs, database);
      if (round == 0 && step == 0) {
        if (!bench::SaveJob(jobFile.toStdString(),
                            bench::JobOf(folder, vyk6::Provider::PostgreSQL)))
          Die("cannot write the job");
      }
      {
        // The journal's row of the file, there before the pass as after a
        // folder's first pass.
        PGconn* c = Connect(ConnInfo(cs, database));
        const QByteArray path = (folder + QStringLiteral("Felsa40.mnt")).toUtf8();
        const char* values[] = {path.constData()};
        PGresult* r = PQexecParams(c,
                                   "INSERT INTO VykPassJournal (FlatFile, FileDevice, FileInode, "
                                   "FileBirth, CommittedLength, TailDigest, PassActive, PassPid) "
                                   "VALUES ($1, 0, 0, 0, 0, '', 0, 0)",
                                   1, nullptr, values, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_COMMAND_OK) Die("the journal's row", c);
        PQclear(r);
        PQfinish(c);
      }
      QStringList args{self, QStringLiteral("--run"), QString::fromLatin1(kRuns[v]), folder,
                       QString::fromUtf8(ConnInfo(cs, database))};
      if (v != kPass) args << jobFile;
      m[static_cast<size_t>(v)] = bench::RunChild(args);
      folders[v] = folder;
      databases[v] = database;
    }
    for (int v = 0; v < kVariants; ++v)
      if (m[static_cast<size_t>(v)].rows != m[kPass].rows) {
        std::fprintf(stderr, "%s passed %lld rows, the pass %lld\n", kNames[v],
                     static_cast<long long>(m[static_cast<size_t>(v)].rows),
                     static_cast<long long>(m[kPass].rows));
        return 2;
      }
    if (round == 0) {
      PGconn* pass = Connect(ConnInfo(cs, databases[kPass]));
      const QByteArray passMarks = Marks(pass);
      PQfinish(pass);
      for (const int v : {kLimit, kRowwise}) {
        const QString why =
            bench::RecordsDiffer(folders[kPass] + QStringLiteral("Felsa40.mnt"),
                                 folders[v] + QStringLiteral("Felsa40.mnt"), kNames[v]);
        PGconn* c = Connect(ConnInfo(cs, databases[v]));
        const QByteArray marks = Marks(c);
        PQfinish(c);
        if (!why.isEmpty() || marks != passMarks) {
          std::fprintf(stderr, "PROOF FAILED (%s against the pass): %s\n", kNames[v],
                       why.isEmpty() ? qPrintable(QStringLiteral("other rows marked: %1 / %2")
                                                      .arg(QString::fromUtf8(marks),
                                                           QString::fromUtf8(passMarks)))
                                     : qPrintable(why));
          return 2;
        }
      }
      std::printf(
          "proof held: the limits' flat files are the pass's byte for byte (the orders' "
          "ScheduledDate aside), the same %lld rows marked\n",
          static_cast<long long>(m[kPass].rows));
    }
    for (int v = 0; v < kVariants; ++v) {
      QDir(folders[v]).removeRecursively();
      Exec(admin, ("DROP DATABASE " + databases[v]).toUtf8().constData());
    }
    runs.push_back(m);
  }
  Exec(admin, "DROP DATABASE vyk6_bench_template");
  PQfinish(admin);

  bench::Measure best[kVariants];
  double bestCpu[kVariants] = {1e300, 1e300, 1e300};
  for (const auto& round : runs)
    for (int v = 0; v < kVariants; ++v) {
      const bench::Measure& m = round[static_cast<size_t>(v)];
      if (m.seconds < best[v].seconds) best[v] = m;
      bestCpu[v] = std::min(bestCpu[v], m.cpuSeconds);
      best[v].peakKb = std::max(best[v].peakKb, m.peakKb);
    }
  std::printf("\n%d rows (best of %d rounds; peak memory: the most of any round)\n", rows, rounds);
  std::printf("  %-34s %9s %11s %12s %12s\n", "variant", "rows", "rows/s", "rows/CPU s",
              "peak memory");
  for (int v = 0; v < kVariants; ++v)
    std::printf("  %-34s %9lld %11.0f %12.0f %9.1f MB\n", kNames[v],
                static_cast<long long>(best[v].rows), best[v].rows / best[v].seconds,
                best[v].rows / bestCpu[v], best[v].peakKb / 1024.0);
  for (const int limit : {kLimit, kRowwise}) {
    double cpuLow = 1e300, cpuHigh = 0, wallLow = 1e300, wallHigh = 0;
    for (const auto& round : runs) {
      const double cpu = round[static_cast<size_t>(limit)].cpuSeconds / round[kPass].cpuSeconds;
      const double wall = round[static_cast<size_t>(limit)].seconds / round[kPass].seconds;
      cpuLow = std::min(cpuLow, cpu);
      cpuHigh = std::max(cpuHigh, cpu);
      wallLow = std::min(wallLow, wall);
      wallHigh = std::max(wallHigh, wall);
    }
    std::printf("  pass/%-22s CPU %.3f-%.3f (best-of %.3f), wall %.3f-%.3f (best-of %.3f)\n",
                limit == kLimit ? "limit (set-based):" : "limit (row by row):", cpuLow, cpuHigh,
                bestCpu[limit] / bestCpu[kPass], wallLow, wallHigh,
                best[limit].seconds / best[kPass].seconds);
  }
  std::printf("  (CPU: the client's own, user and system; the server's is not counted)\n");
  return 0;
}
