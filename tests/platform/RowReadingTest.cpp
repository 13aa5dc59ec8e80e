// Rows read straight from SQLite (Connection::ReadRows) and statements over
// lists of keys (Connection::ExecuteForKeys), on real database files.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/qt/QtDataAccess.h"
#include "tests/platform/RowReadingCheck.h"

namespace vyk6 {
namespace {

std::unique_ptr<Connection> OpenFile(QtDataAccess& data, const QString& path) {
  auto c = data.NewConnection();
  c->SetConnectionString("Provider=SQLite;Data Source=" + path);
  const Status s = c->Open();
  EXPECT_TRUE(s.ok()) << s.ToString().toStdString();
  return c;
}

// Every storage class in columns of every declared kind, the texts SQLite
// reads its own way (a NUL, bytes that are no UTF-8, U+FFFF), dates as
// texts and as numbers, Nulls everywhere: read straight, each value is the
// record set's, on the statement's first run and on the next (its columns
// described once).
TEST(RowReading, ARowReadStraightGivesWhatTheRecordSetHolds) {
  QTemporaryDir dir;
  QtDataAccess data;
  const QString path = dir.filePath("rows.db");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  auto c = OpenFile(data, path);
  ASSERT_TRUE(c->Execute("CREATE TABLE t (Id INTEGER PRIMARY KEY, Name VARCHAR(20), Qty FLOAT, "
                         "Raw BLOB, Loose, Flag BIT, Day DATETIME, Num NUMERIC(10,2))")
                  .ok());
  const char* rows[] = {
      "INSERT INTO t VALUES (1, 'Peña', 2.5, x'00FF', 7, 1, '20240315 14:05:09', 12.5)",
      "INSERT INTO t VALUES (2, '', NULL, NULL, 'text', 'true', 20240316, '7')",
      "INSERT INTO t VALUES (3, NULL, 1e308, x'', 2.25, NULL, NULL, NULL)",
      "INSERT INTO t VALUES (4, 'a' || char(0) || 'b', -0.0, 'blob?', x'41', 0, 'no date', 'x')",
      "INSERT INTO t VALUES (5, CAST(x'41C328FFE282' AS TEXT), 1, 2, 3, 4, 5, 6)",
      "INSERT INTO t VALUES (6, 'Ñandú € 😀', 1, 2, 3, 4, '2024-03-15 10:30:00', 6)",
      "INSERT INTO t VALUES (7, CAST(x'41EFBFBF42EFBFBE' AS TEXT), 1, 2, "
      "CAST(x'C0AFEDA080' AS TEXT), 4, '2024-02-30', 6)",
      "INSERT INTO t VALUES (8, 'abcdefgh€ijklmnop', 1, 2, 'abcdefghijklmnopqrñ', 4, '20240101', "
      "6)"};
  for (const char* sql : rows) ASSERT_TRUE(c->Execute(QString::fromUtf8(sql)).ok()) << sql;
  const QString select =
      "SELECT t.*, Id * 2 AS Twice, Qty / 2, 'lit', NULL FROM t WHERE Id IN (?,?,?,?,?,?,?,?,?)";
  const QVariantList bound{qlonglong{1}, qlonglong{2}, qlonglong{3}, qlonglong{4}, qlonglong{5},
                           qlonglong{6}, qlonglong{7}, qlonglong{8}, qlonglong{99}};
  // A streamed set's cursor reads its cells as they are stored, as a kept
  // statement's set does (checked in each run below).
  {
    RecordSet streamed, whole;
    ASSERT_TRUE(c->OpenStream("SELECT * FROM t ORDER BY Id", streamed, 3).ok());
    ASSERT_TRUE(c->OpenRecordSet("SELECT * FROM t ORDER BY Id", whole).ok());
    int read = 0;
    for (; !streamed.Eof(); streamed.MoveNext(), whole.MoveNext(), ++read) {
      const RecordSetCursor row(streamed);
      for (int i = 0; i < streamed.FieldCount(); ++i) {
        QString text;
        if (row.Text(i, &text)) {
          EXPECT_EQ(whole.Value(i).typeId(), QMetaType::QString) << read << ' ' << i;
          EXPECT_EQ(text, whole.Value(i).toString()) << read << ' ' << i;
        }
        EXPECT_EQ(row.IsNull(i), whole.Value(i).isNull()) << read << ' ' << i;
      }
    }
    EXPECT_EQ(read, 8);
  }
  for (int run = 0; run < 2; ++run) {
    FastForms fast;
    EXPECT_EQ(ExpectRowsReadAsTheRecordSetHoldsThem(*c, select, bound, &fast), 8) << run;
    // Texts of text columns and whole numbers come in their fast forms.
    EXPECT_TRUE(fast.texts.contains(1) && fast.texts.contains(10)) << run;
    EXPECT_TRUE(fast.wholes.contains(0) && fast.wholes.contains(8)) << run;
  }
  // No row: the fields are told all the same; a statement only Qt SQL
  // reads fails as it fails there.
  EXPECT_EQ(ExpectRowsReadAsTheRecordSetHoldsThem(*c, "SELECT Id, Name FROM t WHERE Id < 0", {}),
            0);
  struct Nothing final : RowReader {
    void Row(const RowCursor&) override { ADD_FAILURE() << "a row of a failed statement"; }
  } nothing;
  const Status s = c->ReadRows("SELECT * FROM Nope", {}, nothing);
  ASSERT_FALSE(s.ok());
  EXPECT_TRUE(s.error().description.contains("Nope"));
}

// One statement marks the keys of a list of any length, each bound; the
// rows of no other key change, in a transaction or out of one.
TEST(RowReading, AStatementOverAListOfKeysTouchesExactlyThoseRows) {
  QTemporaryDir dir;
  QtDataAccess data;
  const QString path = dir.filePath("keys.db");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  auto c = OpenFile(data, path);
  constexpr int kRows = 3000;
  ASSERT_TRUE(c->Execute("CREATE TABLE k (Id INTEGER PRIMARY KEY, Flag INTEGER)").ok());
  ASSERT_TRUE(c->Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i "
                         "< 3000) INSERT INTO k SELECT i, 0 FROM n")
                  .ok());
  for (const QList<qint64>& keys : KeyLists(kRows))
    ExpectExactlyTheKeysMarked(*c, "k", kRows, keys);
  ASSERT_TRUE(c->BeginWriteTrans().ok());
  ExpectExactlyTheKeysMarked(*c, "k", kRows, {3000, 1, -5, std::numeric_limits<qint64>::max()});
  ASSERT_TRUE(c->RollbackTrans().ok());
  // A head that is no statement fails with the database's reason.
  const Status s = c->ExecuteForKeys("UPDATE Nope SET Flag=1 WHERE Id", {1, 2});
  ASSERT_FALSE(s.ok());
  EXPECT_TRUE(s.error().description.contains("Nope"));
}

}  // namespace
}  // namespace vyk6
