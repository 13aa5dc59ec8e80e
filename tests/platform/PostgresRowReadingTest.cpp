// Rows read straight from a PostgreSQL result (Connection::ReadRows) and
// statements over lists of keys (Connection::ExecuteForKeys, one array
// bound), on the test server (scripts/with-postgres.sh).
#include <gtest/gtest.h>

#include "platform/qt/QtDataAccess.h"
#include "tests/platform/RowReadingCheck.h"

namespace vyk6 {
namespace {

// Runs the shared checks of RowReadingCheck.h against a live server. SetUp opens a new connection
// from VYK6_TEST_PG for each test, or skips the test when the variable is empty. Each test builds
// its own table, and TearDown drops both, whichever was made. GoogleTest calls TearDown after a
// skip too, when the connection pointer is still null, hence its check.
class PostgresRowReading : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString pg = qEnvironmentVariable("VYK6_TEST_PG");
    if (pg.isEmpty())
      GTEST_SKIP()
          << "VYK6_TEST_PG names no PostgreSQL server: run the tests through "
             "scripts/with-postgres.sh (as root; scripts/test.sh does) to include this test";
    c = data.NewConnection();
    c->SetConnectionString(pg);
    const Status s = c->Open();
    ASSERT_TRUE(s.ok()) << s.ToString().toStdString();
    // DROP TABLE IF EXISTS sends a notice when the table is absent; this level keeps those out of
    // the test output.
    ASSERT_TRUE(c->Execute("SET client_min_messages TO WARNING").ok());
  }
  void TearDown() override {
    if (c) (void)c->Execute("DROP TABLE IF EXISTS rr_values, rr_keys");
  }
  // Declared before the connection, so it is destroyed after it.
  QtDataAccess data;
  std::unique_ptr<Connection> c;
};

TEST_F(PostgresRowReading, ARowReadStraightGivesWhatTheRecordSetHolds) {
  ASSERT_TRUE(c->Execute("DROP TABLE IF EXISTS rr_values").ok());
  ASSERT_TRUE(c->Execute("CREATE TABLE rr_values (Id integer PRIMARY KEY, Big bigint, "
                         "Small smallint, Name varchar(20), Code char(3), Note text, Qty "
                         "double precision, Amount numeric(10,2), Flag boolean, Day date, At "
                         "timestamp)")
                  .ok());
  // 9007199254740993 is 2^53 + 1, which no double holds: a bigint read by way of a double would
  // end in 2. Row 2 sets an empty Name among Nulls, as the two must stay apart.
  const char* rows[] = {
      "INSERT INTO rr_values VALUES (1, 9007199254740993, 7, 'Peña', 'AB', 'Ñandú € 😀', 2.5, "
      "12.50, true, '2024-03-15', '2024-03-15 14:05:09')",
      "INSERT INTO rr_values VALUES (2, NULL, NULL, '', NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
      "INSERT INTO rr_values VALUES (3, -1, 0, NULL, 'xyz', 'abcdefgh€ijklmnop', 'NaN', 0, false, "
      "'1899-12-30', '2078-12-31 23:59:59')"};
  for (const char* sql : rows) ASSERT_TRUE(c->Execute(QString::fromUtf8(sql)).ok()) << sql;
  const QString select =
      "SELECT rr_values.*, Id * 2 AS Twice, 'lit' AS Lit FROM rr_values WHERE Id IN (?,?,?,?) "
      "ORDER BY Id";
  for (int run = 0; run < 2; ++run) {
    FastForms fast;
    // Four keys are bound but 99 matches no row, so three rows are expected.
    EXPECT_EQ(ExpectRowsReadAsTheRecordSetHoldsThem(
                  *c, select, {qlonglong{1}, qlonglong{2}, qlonglong{3}, qlonglong{99}}, &fast),
              3)
        << run;
    // The checker compares fast forms only when the cursor gives them, so a cursor that gave none
    // would pass it. These lines require them for Name (3), Note (5), Id (0) and Big (1).
    EXPECT_TRUE(fast.texts.contains(3) && fast.texts.contains(5)) << run;
    EXPECT_TRUE(fast.wholes.contains(0) && fast.wholes.contains(1)) << run;
  }
}

TEST_F(PostgresRowReading, AStatementOverAListOfKeysTouchesExactlyThoseRows) {
  constexpr int kRows = 3000;
  ASSERT_TRUE(c->Execute("DROP TABLE IF EXISTS rr_keys").ok());
  ASSERT_TRUE(c->Execute("CREATE TABLE rr_keys (Id bigint PRIMARY KEY, Flag smallint)").ok());
  ASSERT_TRUE(c->Execute("INSERT INTO rr_keys SELECT g, 0 FROM generate_series(1, 3000) g").ok());
  for (const QList<qint64>& keys : KeyLists(kRows))
    ExpectExactlyTheKeysMarked(*c, "rr_keys", kRows, keys);
  ASSERT_TRUE(c->BeginWriteTrans().ok());
  // Only 3000 and 1 exist in the table; -5 and the largest bigint must match nothing and cause no
  // error.
  ExpectExactlyTheKeysMarked(*c, "rr_keys", kRows,
                             {3000, 1, -5, std::numeric_limits<qint64>::max()});
  ASSERT_TRUE(c->RollbackTrans().ok());
  const Status s = c->ExecuteForKeys("UPDATE rr_nope SET Flag=1 WHERE Id", {1, 2});
  ASSERT_FALSE(s.ok());
  EXPECT_TRUE(s.error().description.contains("rr_nope")) << s.ToString().toStdString();
}

}  // namespace
}  // namespace vyk6
