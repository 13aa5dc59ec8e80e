// Staging rows and the shared value forms.
#include "engine/staging/StagingRow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "Vyk6Lib/Regional.h"
#include "engine/flatfile/RowValues.h"
#include "engine/format/Format.h"
#include "platform/TextInto.h"

namespace vyk6::staging {

using namespace Qt::StringLiterals;

namespace {

// The bound forms of the literals most columns take, made once: '', Null,
// 0 and 1; nullptr for any other literal.
const BoundValue* Common(const QString& literal, bool typed) {
  // These values are function statics, so the pointers handed out stay good for the whole program.
  // Quoted literals and Null bind alike whatever `typed` says; the bare 0 and 1 need two forms, a
  // number when typed and a text when not.
  static const BoundValue kEmpty = BoundValue::Of(sql::Bound(u"''"_s, true));
  static const BoundValue kNull = [] {
    BoundValue null;
    null.kind = BoundValue::Kind::kNull;
    return null;
  }();
  static const std::array<BoundValue, 2> kZero = {BoundValue::Of(sql::Bound(u"0"_s, false)),
                                                  BoundValue::Of(sql::Bound(u"0"_s, true))};
  static const std::array<BoundValue, 2> kOne = {BoundValue::Of(sql::Bound(u"1"_s, false)),
                                                 BoundValue::Of(sql::Bound(u"1"_s, true))};
  static const std::array<BoundValue, 2> kQuoted = {BoundValue::Of(sql::Bound(u"'0'"_s, true)),
                                                    BoundValue::Of(sql::Bound(u"'1'"_s, true))};
  switch (literal.size()) {
    case 1:
      if (literal[0] == u'0') return &kZero[typed ? 1 : 0];
      if (literal[0] == u'1') return &kOne[typed ? 1 : 0];
      break;
    case 2:
      if (literal[0] == u'\'' && literal[1] == u'\'') return &kEmpty;
      break;
    case 3:
      if (literal[0] == u'\'' && literal[2] == u'\'' && (literal[1] == u'0' || literal[1] == u'1'))
        return &kQuoted[literal[1] == u'1' ? 1 : 0];
      break;
    case 4:
      // The match is exact. Another spelling, such as "NULL", gives nullptr here and is recognised
      // later by sql::Bound, which ignores case.
      if (literal == u"Null") return &kNull;
      break;
    default: break;
  }
  return nullptr;
}

// Two digits of `n` written at `out`.
template <typename Char>
void Two(Char* out, int n) {
  // `n` must lie in 0 to 99: 7 gives "07", while 100 would give a character past '9'.
  out[0] = static_cast<Char>('0' + n / 10);
  out[1] = static_cast<Char>('0' + n % 10);
}

// A date of years 1 to 9999 as SqlFecha writes it: yyyymmdd, with
// " hh:mm:ss" when `time` (8 or 17 characters at `out`).
template <typename Char>
void DateDigits(Char* out, int y, int m, int d, const QTime* time) {
  // Year 2024 is written as 20 and 24. No terminator is added, so the buffer must have exactly 8
  // or 17 characters and its reader must know the length.
  Two(out, y / 100);
  Two(out + 2, y % 100);
  Two(out + 4, m);
  Two(out + 6, d);
  if (time != nullptr) {
    out[8] = static_cast<Char>(' ');
    Two(out + 9, time->hour());
    out[11] = static_cast<Char>(':');
    Two(out + 12, time->minute());
    out[14] = static_cast<Char>(':');
    Two(out + 15, time->second());
  }
}

// Whether a date's day/month/year text shows a time.
bool HasTime(const QDateTime& date) {
  // Milliseconds do not count: 00:00:00.500 is written as a date alone.
  const QTime t = date.time();
  return t.hour() != 0 || t.minute() != 0 || t.second() != 0;
}

// The present moment as SqlFecha writes it with its time and as EngineDate
// writes it, made again when the second changes.
struct Clock {
  // -1 matches no present second, so the first call on a thread fills both texts.
  qint64 second = -1;
  char now[17] = {};
  char today[8] = {};
};

// One clock per thread needs no lock. The reference points at texts that a later call may rewrite,
// so callers copy the characters at once.
const Clock& Present() {
  thread_local Clock clock;
  const qint64 ms = QDateTime::currentMSecsSinceEpoch();
  if (ms / 1000 != clock.second) {
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms);
    int y = 0, m = 0, d = 0;
    at.date().getDate(&y, &m, &d);
    const QTime t = at.time();
    DateDigits(clock.now, y, m, d, &t);
    DateDigits(clock.today, y, m, d, nullptr);
    clock.second = ms / 1000;
  }
  return clock;
}

}  // namespace

StagingRow::StagingRow(bool typed) : typed_(typed) {
  // Interned hands out addresses of these elements. Reserving the full number now, and refusing to
  // grow past it, keeps the addresses from moving.
  interned_.reserve(kMostInterned);
  for (const auto& [literal, text] :
       {std::pair{Literal::kEmpty, u"''"}, std::pair{Literal::kNull, u"Null"},
        std::pair{Literal::kZero, u"0"}, std::pair{Literal::kOne, u"1"},
        std::pair{Literal::kQuotedZero, u"'0'"}, std::pair{Literal::kQuotedOne, u"'1'"}})
    common_[Index(literal)] = Common(QString::fromUtf16(text), typed_);
}

// Hands out the cell at the current position and moves on, so columns must be added in the same
// order in each row for the slots to be reused. The slot's constant mark is cleared here, which is
// why Fix sets it afterwards.
BoundValue& StagingRow::Next(const char16_t* column) {
  const auto at = static_cast<size_t>(at_);
  ++at_;
  if (at == slots_.size()) {
    slots_.push_back({column, nullptr, false, false});
    BoundValue& cell = cells_.emplace_back();
    cell.written = ++writes_;
    return cell;
  }
  Slot& slot = slots_[at];
  // A slot that held a constant is being written as a varying value, or another column stands
  // here: the shape built by End no longer fits.
  if (shaped_ && (slot.constant || slot.column != column)) Unshape();  // another row
  slot = {column, nullptr, false, false};
  BoundValue& cell = cells_[at];
  // Each write takes a new number from writes_, so a cell that is passed over keeps its earlier
  // number.
  cell.written = ++writes_;
  return cell;
}

// True means the whole block still holds its constants and the position has moved past it, so the
// caller must not write it again. On false the caller writes the columns and then calls EndBlock
// with the block's first position. A block from 3 to 6 is stored with end 7, and the next row
// jumps from 3 to 7.
bool StagingRow::PassesBlock(const char16_t* first) {
  const auto at = static_cast<size_t>(at_);
  if (!shaped_ || at >= slots_.size()) return false;
  const Slot& slot = slots_[at];
  if (slot.column != first || slot.blockEnd <= at_ || !slot.kept) return false;
  at_ = slot.blockEnd;
  return true;
}

void StagingRow::EndBlock(qsizetype from) {
  const auto start = static_cast<size_t>(from);
  if (start >= slots_.size()) return;
  bool constant = true;
  for (auto i = start; constant && i < static_cast<size_t>(at_); ++i) constant = slots_[i].constant;
  // One varying column spoils the block: -1 never exceeds a position, so PassesBlock refuses it.
  // An empty block is refused as well, because its end equals its start.
  slots_[start].blockEnd = constant ? at_ : -1;
}

void StagingRow::Unshape() {
  shaped_ = false;
  // Nothing counts as kept any more, so constants still to come in this row are written again. The
  // `constant` marks remain, and End derives the new shape from them.
  for (Slot& slot : slots_) slot.kept = false;
}

void StagingRow::Assign(BoundValue& cell, const BoundValue& value) {
  // `other` is copied when either side uses it, which also drops an old variant from a cell that
  // changes kind. For the plain kinds that copy is spared.
  if (cell.kind == BoundValue::Kind::kOther || value.kind == BoundValue::Kind::kOther)
    cell.other = value.other;
  cell.kind = value.kind;
  cell.integer = value.integer;
  cell.real = value.real;
  // The text is left alone for other kinds, so a cell may hold an old one: read `kind` before
  // reading `text`.
  if (value.kind == BoundValue::Kind::kText) cell.text.assign(value.text);
}

void StagingRow::SetText(BoundValue& cell, QStringView text) {
  if (cell.kind == BoundValue::Kind::kOther) cell.other.clear();
  cell.kind = BoundValue::Kind::kText;
  if (Utf8Of(text, &cell.text)) return;
  // A NUL (made a blank, as no statement's text can carry it) or a lone
  // surrogate, left to the database to convert.
  QString value = text.toString();
  // A text of A, NUL, B becomes "A B" and passes the second conversion. What still fails there is
  // a lone surrogate, kept as a QString in `other`.
  value.replace(QChar(0), u' ');
  if (Utf8Of(value, &cell.text)) return;
  cell.kind = BoundValue::Kind::kOther;
  cell.other = value;
}

void StagingRow::Fix(const char16_t* column, const BoundValue& value) {
  const auto at = static_cast<size_t>(at_);
  // This check comes before Next because Next does not unshape when it appends a slot past the
  // end.
  if (shaped_ && (at >= slots_.size() || slots_[at].column != column)) Unshape();
  Assign(Next(column), value);
  slots_[at].constant = true;
}

void StagingRow::End() {
  const auto at = static_cast<size_t>(at_);
  // The row stopped short of the slots the earlier row left, so its shape is not the same.
  if (shaped_ && at != slots_.size()) Unshape();
  // Slots beyond the last column written belong to an earlier row and must not reach the
  // statement.
  slots_.resize(at);
  cells_.resize(at);
  if (!shaped_) {
    QList<bool> constant;
    constant.reserve(static_cast<qsizetype>(at));
    for (Slot& slot : slots_) {
      constant.append(slot.constant);
      // From the next row on, a constant may be passed over instead of written. shape_ is rebuilt
      // just when the row was unshaped, so rows alike share one.
      slot.kept = slot.constant;
    }
    shape_ = RowShape(constant);
    shaped_ = true;
  }
}

void StagingRow::Constant(const char16_t* column, const QString& literal) {
  // A kept column returns before the literal is looked at. Give a column through here only when
  // its value is the same in every row; a value that changes belongs in Add.
  if (Keeps(column)) return;
  const BoundValue* shared = Shared(literal);
  Fix(column, shared != nullptr ? *shared : BoundValue::Of(sql::Bound(literal, typed_)));
}

// A text made from a literal in the program has capacity 0 and is likely to come again, so it is
// worth keeping. Null means the caller must convert the text itself.
const BoundValue* StagingRow::Interned(const QString& literal) {
  // Texts built from the data own their characters and are not kept.
  if (literal.capacity() > 0) return nullptr;
  for (const auto& [text, value] : interned_)
    if (text == literal) return &value;
  if (interned_.size() == kMostInterned) return nullptr;
  // The key is a copy of the characters: raw data may change under the text.
  interned_.emplace_back(QString(literal.constData(), literal.size()),
                         BoundValue::Of(sql::Bound(literal, typed_)));
  return &interned_.back().second;
}

const BoundValue* StagingRow::Shared(const QString& literal) {
  // The common forms are tried first, so they take up none of the limited interned places.
  if (const BoundValue* common = Common(literal, typed_)) return common;
  return Interned(literal);
}

void StagingRow::Add(const char16_t* column, const QString& literal) {
  if (const BoundValue* shared = Shared(literal))
    Put(column, shared);
  else
    Add(column, sql::Bound(literal, typed_));
}

void StagingRow::Add(std::initializer_list<const char16_t*> columns, const QString& literal) {
  if (const BoundValue* shared = Shared(literal)) {
    for (const char16_t* c : columns) Put(c, shared);
    return;
  }
  // Converted once for all the columns, then copied into each cell.
  const BoundValue value = BoundValue::Of(sql::Bound(literal, typed_));
  for (const char16_t* c : columns) Assign(Next(c), value);
}

void StagingRow::Add(const char16_t* column, const QVariant& value) {
  Assign(Next(column), BoundValue::Of(value));
}

void StagingRow::Add(std::initializer_list<const char16_t*> columns, const QVariant& value) {
  const BoundValue bound = BoundValue::Of(value);
  for (const char16_t* c : columns) Assign(Next(c), bound);
}

void StagingRow::Text(const char16_t* column, QStringView text, int maximum) {
  // Trimming comes before the cut, so leading blanks use up none of the maximum: "  ABCDEF" with 4
  // gives "ABCD". The result is not trimmed again: "ABC DEF" with 4 keeps its last blank. A
  // maximum of 0 or less means no limit.
  QStringView value = regional::TrimmedView(text);
  if (maximum > 0) value = value.left(maximum);
  if (value.isEmpty())
    Add(column, Literal::kEmpty);
  else
    SetText(Next(column), value);
}

void StagingRow::Text(const char16_t* column, const rows::Utf8Text& text, int maximum) {
  // A text not held as UTF-8 takes the QString way. Otherwise the bytes are trimmed and cut in
  // place, which spares decoding them and encoding them again.
  if (!text.utf8) {
    Text(column, QStringView(text.text), maximum);
    return;
  }
  const char* b = text.bytes.data();
  size_t begin = 0, end = text.bytes.size();
  while (begin < end && b[begin] == ' ') ++begin;
  while (end > begin && b[end - 1] == ' ') --end;
  // The first `maximum` UTF-16 units, as QStringView::left counts them (a
  // text of no more bytes than that has no more units).
  if (maximum > 0 && end - begin > static_cast<size_t>(maximum)) {
    end = rows::Utf8UnitsEnd(text.bytes, begin, end, maximum);
    // Happens, for instance, with a maximum of 1 and a character outside the basic plane, which is
    // four bytes but two UTF-16 units.
    if (end == std::string::npos) {
      // A cut within a character of two units leaves half of it: the
      // text's own form.
      QString decoded;
      rows::TextInto(text, &decoded);
      Text(column, QStringView(decoded), maximum);
      return;
    }
  }
  if (begin == end) {
    Add(column, Literal::kEmpty);
    return;
  }
  BoundValue& cell = Next(column);
  if (cell.kind == BoundValue::Kind::kOther) cell.other.clear();
  cell.kind = BoundValue::Kind::kText;
  cell.text.assign(b + begin, end - begin);
}

void StagingRow::Number(const char16_t* column, qint64 number, int maximum) {
  char digits[24];
  int n = 0;
  // Negating in unsigned arithmetic also holds for the lowest qint64, whose positive value does
  // not fit the signed type.
  quint64 u = number < 0 ? 0 - static_cast<quint64>(number) : static_cast<quint64>(number);
  do {
    digits[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (number < 0) digits[n++] = '-';
  // The cut keeps the first characters, sign included: -1234 with a maximum of 3 gives "-12".
  const int size = maximum > 0 ? std::min(n, maximum) : n;
  BoundValue& cell = Next(column);
  if (cell.kind == BoundValue::Kind::kOther) cell.other.clear();
  cell.kind = BoundValue::Kind::kText;
  cell.text.resize(static_cast<size_t>(size));
  // The digits were collected from the last to the first, so they are copied backwards.
  for (int i = 0; i < size; ++i) cell.text[static_cast<size_t>(i)] = digits[n - 1 - i];
}

void StagingRow::Date(const char16_t* column, const QDateTime& date, bool time) {
  if (!date.isValid()) {
    Add(column, Literal::kNull);
    return;
  }
  int y = 0, m = 0, d = 0;
  date.date().getDate(&y, &m, &d);
  // DateDigits writes four year digits, so other years go through sql::DateValue, which formats
  // them as text.
  if (y < 1 || y > 9999) {
    Add(column, sql::DateValue(date, time));
    return;
  }
  BoundValue& cell = Next(column);
  if (cell.kind == BoundValue::Kind::kOther) cell.other.clear();
  cell.kind = BoundValue::Kind::kText;
  cell.text.resize(time ? 17 : 8);
  const QTime t = date.time();
  DateDigits(cell.text.data(), y, m, d, time ? &t : nullptr);
}

void StagingRow::DayText(const char16_t* column, const QDateTime& date) {
  Date(column, date, HasTime(date));
}

void StagingRow::Date(const char16_t* column, const regional::DayTime& date, bool time) {
  const regional::Day& d = date.day;
  // Year 0 stands for no date and ends as Null. Any other year outside the range is handed to the
  // QDateTime overload, which does not come back here.
  if (d.year < 1 || d.year > 9999) {
    // No date, or one the QDateTime form writes the long way.
    Date(column,
         d.year == 0 ? QDateTime()
                     : regional::MakeDateTime(QDate(d.year, d.month, d.day),
                                              QTime(date.hour, date.minute, date.second)),
         time);
    return;
  }
  BoundValue& cell = Next(column);
  if (cell.kind == BoundValue::Kind::kOther) cell.other.clear();
  cell.kind = BoundValue::Kind::kText;
  cell.text.resize(time ? 17 : 8);
  const QTime t(date.hour, date.minute, date.second);
  DateDigits(cell.text.data(), d.year, d.month, d.day, time ? &t : nullptr);
}

void StagingRow::DayText(const char16_t* column, const regional::DayTime& date) {
  Date(column, date, date.hour != 0 || date.minute != 0 || date.second != 0);
}

void ReadSourceDate(const RowCursor& row, const rows::Column& c, SourceDate* date) {
  // One of the two forms is live, and `dated` tells which: the parts when the column exists and
  // gives them, else the field's value. Clearing the value keeps nothing of an earlier row.
  date->dated = c.index >= 0 && row.DateParts(c.index, &date->parts);
  if (date->dated)
    date->value.clear();
  else
    date->value = rows::Field(row, c);
}

void StagingRow::DateOr(const char16_t* column, const SourceDate& date, const QDateTime& fallback) {
  // A valid date-time's day text, as DateOrValue writes it.
  if (date.dated)
    DayText(column, date.parts);
  else
    Add(column, sql::DateOrValue(date.value, fallback));
}

void StagingRow::Now(const char16_t* column) {
  BoundValue& cell = Next(column);
  if (cell.kind == BoundValue::Kind::kOther) cell.other.clear();
  cell.kind = BoundValue::Kind::kText;
  // The array has no terminator, so its size must be given.
  cell.text.assign(Present().now, sizeof Clock::now);
}

void StagingRow::Today(const char16_t* column) {
  BoundValue& cell = Next(column);
  if (cell.kind == BoundValue::Kind::kOther) cell.other.clear();
  cell.kind = BoundValue::Kind::kText;
  cell.text.assign(Present().today, sizeof Clock::today);
}

void StagingRow::Real(const char16_t* column, double value) {
  // sql::Real writes a finite number below 1e15 without an exponent, and
  // its shortest digits read back as the same number.
  if (!typed_ || !std::isfinite(value) || std::fabs(value) >= 1e15) {
    // Untyped rows need the number as text, and infinities, NaN and numbers from 1e15 up go
    // through the literal as well.
    Add(column, sql::RealValue(value, typed_));
    return;
  }
  BoundValue& cell = Next(column);
  if (cell.kind == BoundValue::Kind::kOther) cell.other.clear();
  // Matches what Bound makes of the literal: 2.0 is written as 2 and becomes an integer, 2.5 stays
  // a real. Below 1e15 the cast to qint64 cannot overflow.
  if (value == std::trunc(value)) {
    cell.kind = BoundValue::Kind::kInteger;
    cell.integer = static_cast<qint64>(value);
  } else {
    cell.kind = BoundValue::Kind::kReal;
    cell.real = value;
  }
}

// The columns come out in slot order, the order of the cells, so the values must be bound in that
// order. Call it after End, which removes leftover slots.
QString StagingRow::InsertHead(const QString& table) const {
  QString head = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (");
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (i > 0) head += u',';
    head += QStringView(slots_[i].column);
  }
  return head + u')';
}

namespace sql {

QString Quoted(const QString& text) {
  QString value = text;
  // Doubling keeps a quote inside the literal: O'Neil becomes 'O''Neil', and Bound turns it back.
  value.replace(u'\'', QStringLiteral("''"));
  value.replace(QChar(0), u' ');  // a NUL would end the statement's text
  return u'\'' + value + u'\'';
}

QVariant Text(const QString& text, int maximum) {
  QString value = maximum <= 0 ? regional::Trim(text) : CortaTexto(text, maximum);
  static const QVariant kEmpty = Bound(u"''"_s, true);
  if (value.isEmpty()) return kEmpty;
  value.replace(QChar(0), u' ');
  return value;
}

QString DateOr(const QVariant& value, const QDateTime& fallback) {
  // The literal form of DateOrValue: a value readable as a date keeps what its text shows, while
  // the fallback is written without its time.
  if (rows::ToDate(value)) return SqlFecha(rows::ToText(value));
  return EngineDate(fallback);
}

QVariant DateOrValue(const QVariant& value, const QDateTime& fallback) {
  // A valid date-time skips the trip through text. An invalid one goes on to the general test and,
  // failing that, to the fallback.
  if (value.typeId() == QMetaType::QDateTime) {
    const QDateTime d = value.toDateTime();
    if (d.isValid()) return DayTextValue(d);
  }
  if (rows::ToDate(value)) return Bound(SqlFecha(rows::ToText(value)), true);
  return DateValue(fallback, false);
}

QString EngineDate(const QDateTime& date) {
  if (!date.isValid()) return QStringLiteral("Null");
  return SqlFecha(date.date().toString(QStringLiteral("dd/MM/yyyy")));
}

QVariant DateValue(const QDateTime& date, bool time) {
  static const QVariant kNull = Bound(u"Null"_s, true);
  if (!date.isValid()) return kNull;
  int y = 0, m = 0, d = 0;
  date.date().getDate(&y, &m, &d);
  if (y < 1 || y > 9999) {
    // Years the day/month/year text does not write as four digits: the
    // long way, as the literal is made.
    const QString text =
        time ? date.toString(u"dd/MM/yyyy HH:mm:ss"_s) : date.date().toString(u"dd/MM/yyyy"_s);
    return Bound(SqlFecha(text), true);
  }
  // Left uninitialised because DateDigits fills each of the 8 or 17 characters.
  QString out(time ? 17 : 8, Qt::Uninitialized);
  const QTime t = date.time();
  DateDigits(reinterpret_cast<char16_t*>(out.data()), y, m, d, time ? &t : nullptr);
  return out;
}

QVariant DayTextValue(const QDateTime& date) { return DateValue(date, HasTime(date)); }

QVariant NowValue() { return QString::fromLatin1(Present().now, sizeof Clock::now); }

QVariant TodayValue() { return QString::fromLatin1(Present().today, sizeof Clock::today); }

QVariant Bound(const QString& literal, bool typed) {
  if (literal.startsWith(u'\'')) {
    // Takes off the first and last characters, so a literal that opens with a quote must also
    // close with one. '' gives an empty text, which stays distinct from the Null below.
    QString text = literal.mid(1, literal.size() - 2);
    text.replace(QStringLiteral("''"), QStringLiteral("'"));
    return text;
  }
  if (literal.compare(QStringLiteral("Null"), Qt::CaseInsensitive) == 0)
    return QVariant(QMetaType::fromType<QString>());
  if (!typed) return literal;
  bool whole = false;
  // Whole numbers are tried before reals: "12" gives the integer 12, "1.5" the real 1.5. Digits
  // too many for a qlonglong fail here and become a double, and a literal that is no number is
  // bound as its own text.
  const qlonglong n = literal.toLongLong(&whole);
  if (whole) return n;
  bool real = false;
  const double d = literal.toDouble(&real);
  return real ? QVariant(d) : QVariant(literal);
}

QString Real(double value) { return PuntoDecimal(regional::RealToText(value)); }

QVariant RealValue(double value, bool typed) {
  // Real writes a finite number below 1e15 without an exponent, and its
  // shortest digits read back as the same number.
  if (!typed || !std::isfinite(value) || std::fabs(value) >= 1e15) return Bound(Real(value), typed);
  if (value == std::trunc(value)) return qlonglong(value);
  return value;
}

}  // namespace sql

}  // namespace vyk6::staging
