// One staging row as an INSERT writes it: the column names and the SQL
// values, in column order, added side by side so that each table reads as
// its column list. And the value forms the inserts share.
#pragma once

#include <initializer_list>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace vyk6::exp {

class StagingRow {
 public:
  // Appends one column with its SQL value (a literal as the statement
  // spells it: 'text', 0, Null).
  void Add(const char16_t* column, const QString& value);
  // Appends consecutive columns that take the same value.
  void Add(std::initializer_list<const char16_t*> columns, const QString& value);

  qsizetype size() const { return values_.size(); }
  const QList<const char16_t*>& columns() const { return columns_; }
  const QList<QString>& values() const { return values_; }

  // "INSERT INTO table (Col1,Col2,...)".
  QString InsertHead(const QString& table) const;
  // The values as bound to " VALUES (?,?,...)" in column order, each as
  // sql::Bound gives it.
  QVariantList BoundValues(bool typed) const;

 private:
  QList<const char16_t*> columns_;
  QList<QString> values_;
};

// SQL value forms of the inserts.
namespace sql {

// The text between apostrophes as it stands (not trimmed, not cut), an
// apostrophe inside doubled and a NUL character (which no statement's text
// can carry) made a blank.
//   Quoted(" A'B") == «' A''B'»
QString Quoted(const QString& text);

// The SQL date of a value read from a source row: SqlFecha of its text form
// when the value reads as a date; otherwise the SQL date of `fallback`.
QString DateOr(const QVariant& value, const QDateTime& fallback);

// The SQL date of one of the engine's dates, from its short date text
// (day/month/year, no time): 'yyyymmdd'; Null for an invalid date.
QString EngineDate(const QDateTime& date);

// The SQL date-time of the present moment: 'yyyymmdd hh:mm:ss'.
QString Now();

// The value a literal of these forms stands for, to be bound in its place
// so that the database stores what the literal gave it: Null is Null; 'a''b'
// the text a'b. A number is, `typed`, an integer (12) or a real (1.5, or an
// integer too large) as SQLite reads the literal, and the same column
// affinity makes of it what it made of the literal; otherwise the number's
// text, which a server converts to the column's type as it converted the
// literal (a text column keeps the number as written).
//   Bound("'O''Neil'", true) == QVariant("O'Neil")
//   Bound("1500.5", true) == QVariant(1500.5)
//   Bound("1500.5", false) == QVariant("1500.5")
QVariant Bound(const QString& literal, bool typed);

// The text of a real number in SQL notation: its regional text with the
// decimal comma made a point, unquoted.
//   Real(1500.5) == «1500.5»
QString Real(double value);

}  // namespace sql

}  // namespace vyk6::exp
