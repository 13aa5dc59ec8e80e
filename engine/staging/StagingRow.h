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
#include <QStringView>
#include <QVariant>

#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Regional.h"
#include "engine/flatfile/RowValues.h"

namespace vyk6::staging {

// The literals most columns take: '', Null, 0, 1, '0' and '1'.
enum class Literal { kEmpty, kNull, kZero, kOne, kQuotedZero, kQuotedOne };

// A date read from a source row for sql::DateOrValue: its parts where the
// row gives a date-time straight (`dated`: the value is that date-time),
// else the value itself.
struct SourceDate {
  bool dated = false;
  regional::DayTime parts;
  QVariant value;
};
// Column `c` of `row` into *date (a column the row lacks fails as
// rows::Field fails).
void ReadSourceDate(const RowCursor& row, const rows::Column& c, SourceDate* date);

class StagingRow {
 public:
  // `typed`: numbers are bound as numbers (SQLite); otherwise as written,
  // for the servers to convert (see sql::Bound).
  explicit StagingRow(bool typed = true);
  // A connection may read a row's texts in place while it writes it.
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
  void Add(const char16_t* column, Literal literal) { Put(column, common_[Index(literal)]); }
  void Add(std::initializer_list<const char16_t*> columns, Literal literal) {
    const BoundValue* v = common_[Index(literal)];
    for (const char16_t* c : columns) Put(c, v);
  }

  // The bound forms of the sql:: namespace, each made straight into the
  // column's value (the same value Add(column, sql::...) gives it):
  //   Text(c, t, n)      sql::Text(t, n)
  //   Number(c, n, m)    sql::Text(QString::number(n), m) (m <= 0: uncut)
  //   Date(c, d, time)   sql::DateValue(d, time)
  //   DayText(c, d)      sql::DayTextValue(d)
  //   Now(c), Today(c)   sql::NowValue(), sql::TodayValue()
  //   Real(c, v)         sql::RealValue(v, typed())
  void Text(const char16_t* column, QStringView text, int maximum);
  // The same of a text read as its UTF-8, trimmed and cut on its bytes.
  void Text(const char16_t* column, const rows::Utf8Text& text, int maximum);
  void Number(const char16_t* column, qint64 number, int maximum);
  void Date(const char16_t* column, const QDateTime& date, bool time);
  void DayText(const char16_t* column, const QDateTime& date);
  // The same of a date-time's parts.
  void Date(const char16_t* column, const regional::DayTime& date, bool time);
  void DayText(const char16_t* column, const regional::DayTime& date);
  // sql::DateOrValue(date's value, fallback).
  void DateOr(const char16_t* column, const SourceDate& date, const QDateTime& fallback);
  void Now(const char16_t* column);
  void Today(const char16_t* column);
  void Real(const char16_t* column, double value);

  // Appends a column whose value is the same on every row of the run: a
  // literal written in the code, or a value taken from the settings alone.
  // Once a row has been built whole (End), every later row leaves such a
  // column as it is, without making its value (ConstantOf calls `make`
  // only for the first row), and shape() marks it constant.
  void Constant(const char16_t* column, Literal literal) {
    if (!Keeps(column)) Fix(column, *common_[Index(literal)]);
  }
  void Constant(std::initializer_list<const char16_t*> columns, Literal literal) {
    for (const char16_t* c : columns) Constant(c, literal);
  }
  void Constant(const char16_t* column, const QString& literal);
  template <typename Make>
  void ConstantOf(const char16_t* column, Make make) {
    if (!Keeps(column)) Fix(column, BoundValue::Of(make()));
  }
  template <typename Make>
  void ConstantOf(std::initializer_list<const char16_t*> columns, Make make) {
    for (const char16_t* c : columns) ConstantOf(c, make);
  }
  // Consecutive constant columns, the first of them `first`, that `make`
  // appends (by the calls above, the same columns on every row): a row
  // built whole before, whose next slots are those columns, passes over them
  // at once, without calling `make`.
  template <typename Make>
  void Constants(const char16_t* first, Make make) {
    if (PassesBlock(first)) return;
    const qsizetype from = at_;
    make();
    EndBlock(from);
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

  qsizetype size() const { return static_cast<qsizetype>(cells_.size()); }
  bool typed() const { return typed_; }
  // The values as bound to " VALUES (?,?,...)" in column order.
  const BoundValues& cells() const { return cells_; }
  // The same as QVariants (Connection::Execute's form).
  QVariantList values() const { return ToVariants(cells_); }

  // "INSERT INTO table (Col1,Col2,...)".
  QString InsertHead(const QString& table) const;

 private:
  static size_t Index(Literal literal) { return static_cast<size_t>(literal); }
  // Puts a shared value (common or interned) into the next slot. A slot
  // that holds the same shared value for the same column since the last
  // row keeps it, untouched.
  void Put(const char16_t* column, const BoundValue* shared) {
    const auto at = static_cast<size_t>(at_);
    if (at < slots_.size() && slots_[at].from == shared && slots_[at].column == column) {
      ++at_;
      return;
    }
    Assign(Next(column), *shared);
    slots_[at].from = shared;
  }
  // The next slot, for column `column`, to be given its value (it holds
  // the last row's, or nothing); it holds no shared value now.
  BoundValue& Next(const char16_t* column);
  // Whether the next slot is constant column `column` of a row built
  // before: if so, it is passed over.
  bool Keeps(const char16_t* column) {
    const auto at = static_cast<size_t>(at_);
    if (at >= slots_.size() || !slots_[at].kept || slots_[at].column != column) return false;
    ++at_;
    return true;
  }
  // Whether the next slots are the block of constant columns that starts
  // with `first`, of a row built before: if so, they are passed over.
  bool PassesBlock(const char16_t* first);
  // The block begun at slot `from` ends here: kept where all its columns
  // are constant.
  void EndBlock(qsizetype from);
  // The rows built since the shape was made differ from it.
  void Unshape();
  // Puts a constant column's value into the next slot.
  void Fix(const char16_t* column, const BoundValue& value);
  // A text's UTF-8 into `cell`, or the text itself when it has none.
  static void SetText(BoundValue& cell, QStringView text);
  static void Assign(BoundValue& cell, const BoundValue& value);

  // The bound form of a literal written in the code (u"'B'"_s, which owns
  // no characters), made once: a slot that takes it again keeps it.
  const BoundValue* Interned(const QString& literal);
  // The shared bound form of a literal: a common one's, or else an
  // interned one's; nullptr for any other.
  const BoundValue* Shared(const QString& literal);

  bool typed_;
  std::array<const BoundValue*, 6> common_;  // the bound form of each Literal
  static constexpr size_t kMostInterned = 32;
  std::vector<std::pair<QString, BoundValue>> interned_;  // room for kMostInterned, kept in place
  qsizetype at_ = 0;                                      // the next slot
  struct Slot {
    const char16_t* column = nullptr;
    const BoundValue* from = nullptr;  // the shared value it holds, if any
    bool constant = false;             // it holds a constant column
    bool kept = false;                 // ... and shape_ says so, of rows built whole
    qsizetype blockEnd = -1;           // a block of constant columns starts here and ends there
  };
  std::vector<Slot> slots_;
  BoundValues cells_;    // their values
  quint64 writes_ = 0;   // the cells written so far (BoundValue::written)
  bool shaped_ = false;  // shape_ holds the slots' constant, of rows built whole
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
