// One staging row as an INSERT writes it: the column names and the values
// bound to its marks, in column order, added side by side so that each
// table reads as its column list. And the value forms the inserts share.
//
// A value is given either as the SQL literal the statement would spell
// ('text', 0, Null), turned into its bound form as it is added, or straight
// in its bound form (sql::Text, sql::DateValue...), which gives the same
// value without spelling the literal first.
#pragma once

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include "Vyk6Lib/Database.h"

namespace vyk6::staging {

// The literals most columns take: '', Null, 0, 1, '0' and '1'.
enum class Literal { kEmpty, kNull, kZero, kOne, kQuotedZero, kQuotedOne };

class StagingRow {
 public:
  // `typed`: numbers are bound as numbers (SQLite); otherwise as written,
  // for the servers to convert (see sql::Bound).
  explicit StagingRow(bool typed = true);
  // A row's slots point to values it holds itself.
  StagingRow(const StagingRow&) = delete;
  StagingRow& operator=(const StagingRow&) = delete;

  // Appends one column with its SQL literal.
  void Add(const char16_t* column, const QString& literal);
  // Appends consecutive columns that take the same literal.
  void Add(std::initializer_list<const char16_t*> columns, const QString& literal);
  // Appends one column with a value in its bound form.
  void Add(const char16_t* column, const QVariant& value);
  // Appends consecutive columns that take the same value in its bound form.
  void Add(std::initializer_list<const char16_t*> columns, const QVariant& value);
  // Appends one column, or consecutive columns, with a common literal: the
  // same as its text (Add(c, u"''"_s)) without reading it.
  void Add(const char16_t* column, Literal literal) {
    const QVariant* v = common_[static_cast<size_t>(literal)];
    Put(column, *v, v);
  }
  void Add(std::initializer_list<const char16_t*> columns, Literal literal) {
    const QVariant* v = common_[static_cast<size_t>(literal)];
    for (const char16_t* c : columns) Put(c, *v, v);
  }

  // Appends a column whose value is the same on every row of the run: a
  // literal written in the code, or a value taken from the settings alone.
  // Once a row has been built whole (End), every later row leaves such a
  // column as it is, without making its value (ConstantOf calls `make`
  // only for the first row), and shape() marks it constant.
  void Constant(const char16_t* column, Literal literal) {
    if (!Keeps(column)) Fix(column, *common_[static_cast<size_t>(literal)]);
  }
  void Constant(std::initializer_list<const char16_t*> columns, Literal literal) {
    for (const char16_t* c : columns) Constant(c, literal);
  }
  void Constant(const char16_t* column, const QString& literal);
  template <typename Make>
  void ConstantOf(const char16_t* column, Make make) {
    if (!Keeps(column)) Fix(column, make());
  }
  template <typename Make>
  void ConstantOf(std::initializer_list<const char16_t*> columns, Make make) {
    for (const char16_t* c : columns) ConstantOf(c, make);
  }

  // Builds the row again from its first column, over the values of the
  // last one: a slot that takes the same common literal again (see Add) is
  // left as it is, and so is a constant one. End() drops what the new row
  // did not reach.
  void Rewind() { at_ = 0; }
  void End();

  // Which columns are constant: of the rows built whole since the first
  // (a default shape before it, or when a row has columns the first had
  // not).
  const RowShape& shape() const { return shape_; }

  qsizetype size() const { return values_.size(); }
  bool typed() const { return typed_; }
  // The values as bound to " VALUES (?,?,...)" in column order.
  const QVariantList& values() const { return values_; }

  // "INSERT INTO table (Col1,Col2,...)".
  QString InsertHead(const QString& table) const;

 private:
  // Puts the column's value into the next slot; `common` is the shared
  // value it comes from, if any. A slot that holds the same common value
  // for the same column since the last row keeps it, untouched.
  void Put(const char16_t* column, const QVariant& value, const QVariant* common) {
    const auto at = static_cast<size_t>(at_);
    if (common != nullptr && at < from_.size() && from_[at] == common && columns_[at] == column) {
      ++at_;
      return;
    }
    PutNew(column, value, common);
  }
  void PutNew(const char16_t* column, const QVariant& value, const QVariant* common);
  // Whether the next slot is constant column `column` of a row built
  // before: if so, it is passed over.
  bool Keeps(const char16_t* column) {
    const auto at = static_cast<size_t>(at_);
    if (!shaped_ || at >= columns_.size() || columns_[at] != column || !constant_[at]) return false;
    ++at_;
    return true;
  }
  // Puts a constant column's value into the next slot.
  void Fix(const char16_t* column, const QVariant& value);

  // The bound form of a literal written in the code (u"'B'"_s, which owns
  // no characters), made once: a slot that takes it again keeps it.
  const QVariant* Interned(const QString& literal);
  // The shared bound form of a literal: a common one's, or else an
  // interned one's; nullptr for any other.
  const QVariant* Shared(const QString& literal);

  bool typed_;
  std::array<const QVariant*, 6> common_;  // the bound form of each Literal
  static constexpr size_t kMostInterned = 32;
  std::vector<std::pair<QString, QVariant>> interned_;  // room for kMostInterned, kept in place
  qsizetype at_ = 0;                                    // the next slot
  std::vector<const char16_t*> columns_;
  QVariantList values_;
  std::vector<const QVariant*> from_;  // the common value each slot holds, if any
  std::vector<bool> constant_;         // which slots hold a constant column
  bool shaped_ = false;                // shape_ holds constant_, of rows built whole
  RowShape shape_;
};

// SQL value forms of the inserts.
namespace sql {

// The text between apostrophes as it stands (not trimmed, not cut), an
// apostrophe inside doubled and a NUL character (which no statement's text
// can carry) made a blank.
//   Quoted(" A'B") == «' A''B'»
QString Quoted(const QString& text);

// The bound form of SqlCadena(text, maximum): the text trimmed (maximum
// <= 0) or cut to `maximum` characters, a NUL made a blank.
//   Text(" A'B ", 0) == QVariant("A'B")
QVariant Text(const QString& text, int maximum);

// The SQL date of a value read from a source row: SqlFecha of its text form
// when the value reads as a date; otherwise the SQL date of `fallback`.
QString DateOr(const QVariant& value, const QDateTime& fallback);

// The bound form of DateOr(value, fallback).
QVariant DateOrValue(const QVariant& value, const QDateTime& fallback);

// The SQL date of one of the engine's dates, from its short date text
// (day/month/year, no time): 'yyyymmdd'; Null for an invalid date.
QString EngineDate(const QDateTime& date);

// The bound form of a date as SqlFecha writes it: the text yyyymmdd, with
// " hh:mm:ss" when `time` is true; Null for an invalid date. The same value
// as Bound(SqlFecha(...)) of the date's text, without the text's round trip.
//   DateValue(15/03/2024 10:30, true) == QVariant("20240315 10:30:00")
QVariant DateValue(const QDateTime& date, bool time);
// The bound form of SqlFecha of the date's day/month/year text: with its
// time when it has one.
QVariant DayTextValue(const QDateTime& date);
// The bound forms of the present moment, as SqlFecha writes it with its
// time ('yyyymmdd hh:mm:ss') and as EngineDate writes it, the clock read as
// a whole number of milliseconds.
QVariant NowValue();
QVariant TodayValue();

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
// The bound form of Real(value): typed, a whole number written without an
// exponent is an integer, any other the real itself.
//   RealValue(5000, true) == QVariant(qlonglong(5000))
QVariant RealValue(double value, bool typed);

}  // namespace sql

}  // namespace vyk6::staging
