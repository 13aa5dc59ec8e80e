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
  // " VALUES (v1,v2,...)".
  QString ValuesText() const;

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

// The text of a real number in SQL notation: its regional text with the
// decimal comma made a point, unquoted.
//   Real(1500.5) == «1500.5»
QString Real(double value);

}  // namespace sql

}  // namespace vyk6::exp
