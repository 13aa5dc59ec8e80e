// What a row read straight from the database (Connection::ReadRows) must
// give: for each row and column, the value the record set of the same
// statement holds (OpenPrepared), and fast forms that agree with it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include <QDateTime>
#include <QSet>

#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Regional.h"

namespace vyk6 {

// The columns whose texts and whole numbers came in their fast forms.
struct FastForms {
  QSet<int> texts, wholes;
};

// Reads `sql` with `bound` both ways and compares every value; returns the
// rows read.
inline int ExpectRowsReadAsTheRecordSetHoldsThem(Connection& c, const QString& sql,
                                                 const QVariantList& bound,
                                                 FastForms* fast = nullptr) {
  RecordSet rs;
  const Status opened = c.OpenPrepared(sql, rs, bound);
  EXPECT_TRUE(opened.ok()) << opened.ToString().toStdString();
  struct Checker final : RowReader {
    RecordSet& rs;
    int rows = 0;
    bool fieldsTold = false;
    QSet<int> fastTexts, fastWholes;
    explicit Checker(RecordSet& set) : rs(set) {}
    void Fields(const QList<FieldInfo>& fields) override {
      fieldsTold = true;
      EXPECT_EQ(fields.size(), rs.FieldCount());
      for (int i = 0; i < fields.size() && i < rs.FieldCount(); ++i)
        EXPECT_EQ(fields[i], rs.Field(i)) << i;
    }
    void Row(const RowCursor& row) override {
      ASSERT_FALSE(rs.Eof()) << "more rows than the record set has";
      ASSERT_EQ(row.FieldCount(), rs.FieldCount());
      for (int i = 0; i < rs.FieldCount(); ++i) {
        // The record set's own cursor, asked before the value is made (it
        // then reads the cell as stored), agrees with the value too.
        const RecordSetCursor held(rs);
        QString heldText;
        qint64 heldWhole = 0;
        double heldReal = 0;
        const bool heldIsText = held.Text(i, &heldText);
        const bool heldIsWhole = held.Integer(i, &heldWhole);
        const bool heldIsReal = held.Real(i, &heldReal);
        const bool heldIsNull = held.IsNull(i);
        const QVariant want = rs.Value(i);
        EXPECT_EQ(heldIsNull, want.isNull()) << rows << ' ' << i;
        if (heldIsText) {
          EXPECT_EQ(want.typeId(), QMetaType::QString) << rows << ' ' << i;
          EXPECT_EQ(heldText, want.toString()) << rows << ' ' << i;
        }
        if (heldIsWhole) {
          EXPECT_TRUE(want.typeId() == QMetaType::LongLong || want.typeId() == QMetaType::Int)
              << rows << ' ' << i;
          EXPECT_EQ(heldWhole, want.toLongLong()) << rows << ' ' << i;
        }
        if (heldIsReal) {
          EXPECT_TRUE(want.typeId() == QMetaType::LongLong || want.typeId() == QMetaType::Int ||
                      want.typeId() == QMetaType::Double)
              << rows << ' ' << i;
          if (!std::isnan(heldReal)) {
            EXPECT_EQ(heldReal, want.toDouble()) << rows << ' ' << i;
          }
        }
        const QVariant got = row.Value(i);
        EXPECT_EQ(got.typeId(), want.typeId()) << rows << ' ' << i;
        const bool bothNaN = got.typeId() == QMetaType::Double &&
                             want.typeId() == QMetaType::Double && std::isnan(got.toDouble()) &&
                             std::isnan(want.toDouble());
        if (!bothNaN) {
          EXPECT_EQ(got, want) << rows << ' ' << i;
        }
        EXPECT_EQ(row.IsNull(i), want.isNull()) << rows << ' ' << i;
        // A text goes into a string's own room, never into one it shares. A
        // cursor may leave a value to Value (a text of a date column that
        // reads as no date), but what it gives is the value.
        QString text = QStringLiteral("held before");
        const QString shared = text;
        const bool isText = !want.isNull() && want.typeId() == QMetaType::QString;
        if (row.Text(i, &text)) {
          EXPECT_TRUE(isText) << rows << ' ' << i;
          EXPECT_EQ(text, want.toString()) << rows << ' ' << i;
          fastTexts.insert(i);
        }
        EXPECT_EQ(shared, QStringLiteral("held before"));
        qint64 whole = 0;
        const int type = want.typeId();
        const bool isWhole =
            !want.isNull() && (type == QMetaType::LongLong || type == QMetaType::Int);
        if (row.Integer(i, &whole)) {
          EXPECT_TRUE(isWhole) << rows << ' ' << i;
          EXPECT_EQ(whole, want.toLongLong()) << rows << ' ' << i;
          fastWholes.insert(i);
        }
        // The forms a cursor may lack: when given, they agree.
        if (double real = 0; row.Real(i, &real)) {
          EXPECT_TRUE(isWhole || type == QMetaType::Double) << rows << ' ' << i;
          if (!bothNaN) {
            EXPECT_EQ(real, want.toDouble()) << rows << ' ' << i;
          }
        }
        QDateTime date;
        const bool fastDate = row.DateTime(i, &date);
        if (fastDate) {
          EXPECT_EQ(type, QMetaType::QDateTime) << rows << ' ' << i;
          EXPECT_EQ(date, want.toDateTime()) << rows << ' ' << i;
        }
        // A date's parts where the date-time comes fast, the same parts.
        regional::DayTime parts;
        EXPECT_EQ(row.DateParts(i, &parts), fastDate) << rows << ' ' << i;
        if (fastDate) {
          const regional::DayTime expected = regional::DayTimeOf(date);
          EXPECT_EQ(std::tie(parts.day.year, parts.day.month, parts.day.day, parts.hour,
                             parts.minute, parts.second),
                    std::tie(expected.day.year, expected.day.month, expected.day.day, expected.hour,
                             expected.minute, expected.second))
              << rows << ' ' << i;
        }
      }
      EXPECT_TRUE(row.IsNull(-1));
      EXPECT_FALSE(row.Value(rs.FieldCount()).isValid());
      rs.MoveNext();
      ++rows;
    }
  } checker(rs);
  const Status read = c.ReadRows(sql, bound, checker);
  EXPECT_TRUE(read.ok()) << read.ToString().toStdString();
  EXPECT_TRUE(checker.fieldsTold);
  EXPECT_TRUE(rs.Eof()) << "fewer rows than the record set has";
  if (fast) *fast = {checker.fastTexts, checker.fastWholes};
  return checker.rows;
}

// Marks with Connection::ExecuteForKeys the keys of `marked` among rows
// 1..`rows` of `table` (Id, Flag), and checks that exactly those changed.
inline void ExpectExactlyTheKeysMarked(Connection& c, const QString& table, int rows,
                                       const QList<qint64>& marked) {
  ASSERT_TRUE(c.Execute(QStringLiteral("UPDATE %1 SET Flag=0").arg(table)).ok());
  const Status s =
      c.ExecuteForKeys(QStringLiteral("UPDATE %1 SET Flag=1 WHERE Id").arg(table), marked);
  ASSERT_TRUE(s.ok()) << s.ToString().toStdString();
  RecordSet rs;
  ASSERT_TRUE(
      c.OpenRecordSet(QStringLiteral("SELECT Id, Flag FROM %1 ORDER BY Id").arg(table), rs).ok());
  ASSERT_EQ(rs.RecordCount(), rows);
  for (; !rs.Eof(); rs.MoveNext())
    EXPECT_EQ(rs.Value(1).toInt(), marked.contains(rs.Value(0).toLongLong()) ? 1 : 0)
        << "key " << rs.Value(0).toLongLong() << " of " << marked.size();
}

// Lists of keys of every length that matters: none, one, the lengths a
// list is padded to and either side of them, more than one statement
// takes, keys listed twice and out of order.
inline QList<QList<qint64>> KeyLists(int rows) {
  QList<QList<qint64>> lists;
  for (int n : {0, 1, 2, 9, 10, 11, 99, 100, 101, 999, 1000, 1001, 2500}) {
    QList<qint64> keys;
    for (int k = 0; k < n && k < rows; ++k) keys.append(1 + (k * 7) % rows);
    lists.append(keys);
  }
  lists.append({5, 3, 5, 1, 3});
  return lists;
}

}  // namespace vyk6
