// The business database on a real PostgreSQL server: the same demo data
// there and in SQLite must give the same staging rows, run by run.
#include <gtest/gtest.h>

#include <algorithm>

#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Setup.h"
#include "demo/DemoData.h"
#include "tests/engine/exp/ExpFixture.h"

namespace vyk6::test {
namespace {

// The same demo data goes into a PostgreSQL and an SQLite business database, each is exported into
// its own staging file, and the tables listed here must then hold equal rows. ExportAll makes the
// same calls for both sides: with a connection it runs on the caller's, with null on the engine's
// own. Comparable drops the time of change and sorts, so that only the exported values count. The
// server named by VYK6_TEST_PG loses its business tables at the start.
const char* const kTables[] = {"Account", "Customer", "Supplier", "Carrier",
                               "Driver",  "Vehicle",  "Delivery"};

// Every run, as the business client would call them, from one source.
void ExportAll(Vyk6Lib::clVyk6& e, Connection* caller) {
  const bool own = caller == nullptr;
  // A failed ASSERT leaves only this helper, and the test that called it goes on.
  ASSERT_TRUE(e.ExpAgencias("", caller, !own));
  ASSERT_TRUE(e.ExpClientes("EsCliente=1", caller, !own));
  ASSERT_TRUE(e.ExpProveedores("EsProveedor=1", caller, !own));
  ASSERT_TRUE(e.ExpEmpTransp("EsTransportador=1", caller, !own));
  ASSERT_TRUE(e.ExpConductores("", caller, !own));
  ASSERT_TRUE(e.ExpVehiculos("", caller, !own));
  ASSERT_TRUE(e.ExpOrdenes("", caller, !own));
  for (int order = 1001; order <= 1010; ++order) {
    ASSERT_TRUE(e.ExpOrdenes(QString("IdCia='01' AND OCargue=%1").arg(order), caller, !own));
    // ExpParamOrd takes no condition: it works from the order run just before it, so the two calls
    // must stay paired in this order.
    ASSERT_TRUE(e.ExpParamOrd(caller, !own));
  }
}

// A table's rows without their time of change, in a fixed order.
QList<QStringList> Comparable(Connection& staging, const QString& table) {
  const qsizetype updated = StagingColumns(staging, table).indexOf("UpdateDate");
  QList<QStringList> rows = StagingRows(staging, table);
  for (QStringList& row : rows) row.removeAt(updated);
  // Sorting here makes the order independent of either database's collation. The 0x1f separator
  // keeps the cells "a","bc" apart from "ab","c".
  std::sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) {
    return a.join(QChar(0x1f)) < b.join(QChar(0x1f));
  });
  return rows;
}

TEST(PostgresExport, EveryRunGivesTheSameStagingRowsAsFromSqlite) {
  const QString pg = qEnvironmentVariable("VYK6_TEST_PG");
  if (pg.isEmpty())
    GTEST_SKIP() << "VYK6_TEST_PG names no PostgreSQL server: run the tests through "
                    "scripts/with-postgres.sh (as root; scripts/test.sh does) to include this test";
  TestPlatform tp;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Both fills must use the same options, or the rows could not be compared.
  const demo::Options options{120, 7};

  auto postgres = tp.platform.data->NewConnection();
  postgres->SetConnectionString(pg);
  Status s = postgres->Open();
  ASSERT_TRUE(s.ok()) << s.ToString().toStdString();
  // PostgreSQL sends a notice for each missing table that DROP TABLE IF EXISTS names; this level
  // keeps them quiet.
  ASSERT_TRUE(postgres->Execute("SET client_min_messages TO WARNING").ok());
  // The server keeps its tables between test runs, so they have to go before CreateSchema can make
  // them again.
  ASSERT_TRUE(
      postgres
          ->Execute("DROP TABLE IF EXISTS Trn_Kardex, Trn_OComb, ProdMcias, Vehiculos, Agencias, "
                    "TercCndtores, TercProvee, TercCliente, Terceros, Localidades CASCADE")
          .ok());
  ASSERT_TRUE((s = demo::CreateSchema(*postgres)).ok()) << s.ToString().toStdString();
  demo::Counts pgCounts, sqliteCounts;
  ASSERT_TRUE((s = demo::Fill(*postgres, options, &pgCounts)).ok()) << s.ToString().toStdString();
  const QString sqlite = dir.filePath("business.db");
  ASSERT_TRUE(
      (s = demo::CreateBusinessDatabase(sqlite, *tp.platform.data, options, &sqliteCounts)).ok())
      << s.ToString().toStdString();
  ASSERT_EQ(pgCounts.movements, sqliteCounts.movements);

  std::unique_ptr<Connection> staging[2];
  for (int side = 0; side < 2; ++side) {
    const QString path = dir.filePath(side == 0 ? "staging-pg.db" : "staging-sqlite.db");
    ASSERT_TRUE(config::CreateStagingDatabase(path, tp.platform).ok());
    Vyk6Lib::clVyk6 e(tp.platform);
    e.CnnDestString("Provider=SQLite;Data Source=" + path);
    e.CnnOrigString("Provider=SQLite;Data Source=" + sqlite);
    // A fixed run date gives both sides the same value wherever a missing date falls back to it.
    e.VkFecha(regional::MakeDateTime(QDate(2024, 3, 15)));
    // PostgreSQL through the caller's connection, SQLite through the engine's own.
    ExportAll(e, side == 0 ? postgres.get() : nullptr);
    EXPECT_EQ(tp.box.count(), 0) << (tp.box.count() ? tp.box.last().text.toStdString() : "");
    if (side == 0) {
      EXPECT_TRUE(postgres->IsOpen());
    }
    staging[side] = tp.platform.data->NewConnection();
    staging[side]->SetConnectionString("Provider=SQLite;Data Source=" + path);
    ASSERT_TRUE(staging[side]->Open().ok());
  }
  for (const char* table : kTables) {
    const QList<QStringList> fromPg = Comparable(*staging[0], table);
    // Two empty tables would also be equal, so each table must have rows for the comparison to
    // mean something.
    EXPECT_FALSE(fromPg.isEmpty()) << table;
    EXPECT_EQ(fromPg, Comparable(*staging[1], table)) << table;
  }
}

}  // namespace
}  // namespace vyk6::test
