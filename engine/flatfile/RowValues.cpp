// Row values as text, numbers and dates.
#include "engine/flatfile/RowValues.h"
#include "Vyk6Lib/Format.h"
#include "engine/flatfile/Fields.h"

#include <cmath>

#include "Vyk6Lib/Cp1252.h"
#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Regional.h"
#include "platform/Failure.h"
#include "platform/TextInto.h"

namespace vyk6 {

QString ValueText(const QVariant& value) { return rows::ToText(value); }

namespace rows {

namespace {
constexpr qint32 kOverflow = 6;

Failure NullIn(const QString& column) {
  return LibraryFailure(err::kInvalidUseOfNull, QStringLiteral("columna ") + column);
}

// The column's value as the row holds it, until the set moves.
const QVariant& Held(const RecordSet& rs, const QString& column) {
  // Peek hands out a pointer into the set, so callers convert the value before anything moves the
  // set.
  const QVariant* v = nullptr;
  const Status s = rs.Peek(column, &v);
  if (!s.ok()) throw Failure(s.error());
  return *v;
}
}  // namespace

QString ToText(const QVariant& v) {
  // Tested before the type, because a null variant can still carry one: a null Boolean would
  // otherwise read as "Falso".
  if (v.isNull()) return QString();
  switch (v.typeId()) {
    case QMetaType::QString: return *static_cast<const QString*>(v.constData());
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    case QMetaType::Double:
    case QMetaType::Float: return regional::RealToText(v.toDouble());
    case QMetaType::QDateTime: return regional::DateToText(v.toDateTime());
    case QMetaType::QDate: return regional::DateToText(regional::MakeDateTime(v.toDate()));
    case QMetaType::QByteArray: return cp1252::Decode(v.toByteArray());
    // Whole numbers come through here, and QVariant writes them in decimal.
    default: return v.toString();
  }
}

std::optional<QDateTime> ToDate(const QVariant& v) {
  if (v.isNull()) return std::nullopt;
  switch (v.typeId()) {
    case QMetaType::QDateTime: {
      const QDateTime d = v.toDateTime();
      // Rebuilt from the date and the clock time it shows, so 08:30 stays 08:30 whatever time zone
      // the value carried.
      return regional::MakeDateTime(d.date(), d.time());
    }
    case QMetaType::QDate: return regional::MakeDateTime(v.toDate());
    default: return regional::TextToDate(ToText(v));
  }
}

std::optional<double> ToNumber(const QVariant& v) {
  if (v.isNull()) return std::nullopt;
  switch (v.typeId()) {
    // True counts as -1, not 1, so a sum or comparison over a Boolean column must expect the
    // negative.
    case QMetaType::Bool: return v.toBool() ? -1.0 : 0.0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float: return v.toDouble();
    // Types not listed, dates and byte arrays among them, are judged by their text. A text that is
    // no number gives nullopt, the same answer as a Null, so callers that must tell the two apart
    // test for Null first.
    default: return regional::TextToReal(ToText(v));
  }
}

// Unlike Held, this returns a value of its own, which stays usable after the set moves.
QVariant Field(const RecordSet& rs, const QString& column) {
  QVariant v;
  const Status s = rs.Get(column, &v);
  if (!s.ok()) throw Failure(s.error());
  return v;
}

QString TextOf(const QVariant& v, const QString& column) {
  if (v.isNull()) throw NullIn(column);
  return ToText(v);
}

QString Text(const RecordSet& rs, const QString& column) {
  return TextOf(Held(rs, column), column);
}

QString TextOrEmpty(const RecordSet& rs, const QString& column) { return ToText(Held(rs, column)); }

double Number(const RecordSet& rs, const QString& column) {
  const QVariant& v = Held(rs, column);
  if (v.isNull()) throw NullIn(column);
  const auto n = ToNumber(v);
  // The Null was ruled out above, so an empty result here can only mean an unreadable value, and
  // the error quotes it.
  if (!n)
    throw LibraryFailure(
        err::kTypeMismatch,
        QStringLiteral("columna %1: «%2» no es un número").arg(column, flatfile::Shown(ToText(v))));
  return *n;
}

QDateTime Date(const RecordSet& rs, const QString& column) {
  const QVariant& v = Held(rs, column);
  if (v.isNull()) throw NullIn(column);
  const auto d = ToDate(v);
  if (!d)
    throw LibraryFailure(
        err::kTypeMismatch,
        QStringLiteral("columna %1: «%2» no es una fecha").arg(column, flatfile::Shown(ToText(v))));
  return *d;
}

// Columns keeps a reference to the list it is given, so store this result in a variable that
// outlives the Columns object.
QList<FieldInfo> FieldsOf(const RecordSet& rs) {
  QList<FieldInfo> fields;
  fields.reserve(rs.FieldCount());
  for (int i = 0; i < rs.FieldCount(); ++i) fields.append(rs.Field(i));
  return fields;
}

// Of two columns with the same name the first wins. A missing one is no error yet: it comes back
// as -1 with the name asked for, which NoColumn quotes when the column is read.
Column Columns::operator()(const QString& name) const {
  for (int i = 0; i < fields_.size(); ++i)
    if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return {i, name};
  return {-1, name};
}

namespace {

// A column the rows lack, as a record set says it.
[[noreturn]] void NoColumn(const Column& c) {
  throw LibraryFailure(err::kInvalidCall,
                       QStringLiteral("el elemento no se encuentra en la colección: ") + c.name);
}

const Column& Present(const Column& c) {
  if (c.index < 0) NoColumn(c);
  return c;
}

}  // namespace

QVariant Field(const RowCursor& row, const Column& c) { return row.Value(Present(c).index); }

bool IsNull(const RowCursor& row, const Column& c) { return row.IsNull(Present(c).index); }

namespace {
// A date-time's text (ToText of it), where the row gives the date-time as
// its parts: true and the text in *out.
bool DateTextInto(const RowCursor& row, int index, QString* out) {
  regional::DayTime parts;
  // A year outside 1 to 9999 is left to the caller's general path through Value.
  if (!row.DateParts(index, &parts) || parts.day.year < 1 || parts.day.year > 9999) return false;
  regional::DayTimeToText(parts, out);
  return true;
}
}  // namespace

void TextInto(const RowCursor& row, const Column& c, QString* out) {
  // The direct reads come first, since they fill *out without building a QVariant. What neither
  // takes, a Null included, goes on to Value.
  if (row.Text(Present(c).index, out) || DateTextInto(row, c.index, out)) return;
  const QVariant v = row.Value(c.index);
  if (v.isNull()) throw NullIn(c.name);
  *out = ToText(v);
}

void TextOrEmptyInto(const RowCursor& row, const Column& c, QString* out) {
  if (row.Text(Present(c).index, out)) return;
  // The buffer may still hold the previous row's text, so a Null has to empty it.
  if (row.IsNull(c.index)) {
    out->resize(0);
    return;
  }
  if (DateTextInto(row, c.index, out)) return;
  *out = ToText(row.Value(c.index));
}

double Number(const RowCursor& row, const Column& c) {
  // Tried from the cheapest read to the most general: real, integer, text, then Value.
  if (double n = 0; row.Real(Present(c).index, &n)) return n;
  // Whole numbers beyond 2^53 may lose their last digits as a double.
  if (qint64 n = 0; row.Integer(c.index, &n)) return static_cast<double>(n);
  // A number held as text (a staging column of characters), read as
  // ToNumber reads the text, its room kept from row to row.
  thread_local QString text;
  // A text that does not parse is not refused here: it falls through to ToNumber below, whose
  // failure raises the error with the column's name.
  if (row.Text(c.index, &text))
    if (const auto n = regional::TextToReal(text)) return *n;
  const QVariant v = row.Value(c.index);
  if (v.isNull()) throw NullIn(c.name);
  const auto n = ToNumber(v);
  if (!n)
    throw LibraryFailure(
        err::kTypeMismatch,
        QStringLiteral("columna %1: «%2» no es un número").arg(c.name, flatfile::Shown(ToText(v))));
  return *n;
}

// A UTC value is taken as it is. Any other is rebuilt from its date and clock time rather than
// converted, so the hour shown does not shift.
QDateTime Date(const RowCursor& row, const Column& c) {
  // As ToDate reads a date value.
  if (QDateTime d; row.DateTime(Present(c).index, &d))
    return d.timeSpec() == Qt::UTC ? d : regional::MakeDateTime(d.date(), d.time());
  const QVariant v = row.Value(c.index);
  if (v.isNull()) throw NullIn(c.name);
  const auto d = ToDate(v);
  if (!d)
    throw LibraryFailure(
        err::kTypeMismatch,
        QStringLiteral("columna %1: «%2» no es una fecha").arg(c.name, flatfile::Shown(ToText(v))));
  return *d;
}

namespace {

// The text read into t->text held as its UTF-8 where it has its own.
void FromText(Utf8Text* t) { t->utf8 = Utf8Of(t->text, &t->bytes); }

}  // namespace

void Utf8TextInto(const RowCursor& row, const Column& c, Utf8Text* out) {
  // The flag is set on each path because *out is reused from row to row. With utf8 true, `text`
  // may be left over from an earlier row and must not be read.
  if (row.Utf8(Present(c).index, &out->bytes)) {
    out->utf8 = true;
    return;
  }
  TextInto(row, c, &out->text);
  FromText(out);
}

void Utf8TextOrEmptyInto(const RowCursor& row, const Column& c, Utf8Text* out) {
  if (row.Utf8(Present(c).index, &out->bytes)) {
    out->utf8 = true;
    return;
  }
  // A Null ends as the empty text here, where Utf8TextInto would throw.
  TextOrEmptyInto(row, c, &out->text);
  FromText(out);
}

void TextInto(const Utf8Text& t, QString* out) {
  if (t.utf8)
    Utf8Into(t.bytes.data(), static_cast<qsizetype>(t.bytes.size()), out);
  else
    CopyInto(t.text, out);
}

bool IsBlank(const Utf8Text& t) {
  if (!t.utf8) return regional::IsBlank(t.text);
  // An empty text is blank too. Only the space counts in this branch: a tab makes the text not
  // blank.
  return t.bytes.find_first_not_of(' ') == std::string::npos;
}

bool IsBlankOrZero(const Utf8Text& t) {
  if (!t.utf8) return regional::IsBlankOrZero(t.text);
  const size_t from = t.bytes.find_first_not_of(' ');
  if (from == std::string::npos) return true;
  const size_t to = t.bytes.find_last_not_of(' ');
  // Exactly one "0" between blanks counts: « 0 » has from and to both 1, while «00» has 0 and 1
  // and is not zero.
  return from == to && t.bytes[from] == '0';
}

// The bytes are marked as UTF-8 unchecked, so the caller must pass ASCII.
void Assign(Utf8Text* t, const char* text) {
  t->utf8 = true;
  t->bytes.assign(text);
}

void Assign(Utf8Text* t, const QString& text) {
  t->text = text;
  FromText(t);
}

void Truncate(Utf8Text* t, qsizetype units) {
  if (!t->utf8) {
    t->text.truncate(units);
    return;
  }
  const size_t end = Utf8UnitsEnd(t->bytes, 0, t->bytes.size(), units);
  if (end == std::string::npos) {
    // The cut falls within a character of two units: its first is kept,
    // as the text's own truncate keeps it.
    TextInto(*t, &t->text);
    // A lone surrogate now ends the text and has no UTF-8, so FromText leaves `text` as the
    // holder.
    t->text.truncate(units);
    FromText(t);
    return;
  }
  t->bytes.resize(end);
}

// Walks by lead bytes alone, so the bytes must be valid UTF-8 and both `from` and `to` must fall
// between characters. For «Añb» and 2 units, A takes one byte and ñ two, and the result is 3.
size_t Utf8UnitsEnd(const std::string& bytes, size_t from, size_t to, qsizetype units) {
  size_t at = from;
  qsizetype n = 0;
  // The leading ASCII run needs no decoding: one byte is one unit.
  for (; at < to && n < units && static_cast<unsigned char>(bytes[at]) < 0x80; ++at) ++n;
  while (at < to && n < units) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const int width = lead >= 0xF0 ? 2 : 1;  // a character beyond the BMP is a pair
    // With one unit left, a pair does not fit: npos lets Truncate split it in UTF-16.
    if (n + width > units) return std::string::npos;
    n += width;
    at += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  }
  return at;
}

regional::DayTime DateParts(const RowCursor& row, const Column& c) {
  if (regional::DayTime parts; row.DateParts(Present(c).index, &parts)) return parts;
  // The fallback brings Date's errors with it, for a Null and for a value that is no date.
  return regional::DayTimeOf(Date(row, c));
}

namespace {
template <typename Int>
Int ToInt(double value, const QString& what) {
  const double r = std::nearbyint(value);  // the default rounding mode: halves to even
  // The range is tested after rounding and before the cast, which is undefined for a value that
  // does not fit. For 16 bits 32767.4 rounds to 32767 and passes; 32767.5 rounds to 32768 and
  // throws. NaN needs isfinite, since both comparisons are false for it.
  if (!std::isfinite(r) || r < std::numeric_limits<Int>::min() ||
      r > std::numeric_limits<Int>::max())
    throw Failure(kOverflow, QStringLiteral("Desbordamiento: ") + what, kLibrarySource);
  return static_cast<Int>(r);
}

template <typename Int>
Int TextToInt(const QString& text, const QString& what) {
  const auto n = regional::TextToReal(text);
  if (!n)
    throw LibraryFailure(
        err::kTypeMismatch,
        QStringLiteral("%1: «%2» no es un número").arg(what, flatfile::Shown(text)));
  // A readable number can still throw here, as an overflow rather than a type mismatch.
  return ToInt<Int>(*n, what);
}
}  // namespace

qint16 ToInt16(double value, const QString& what) { return ToInt<qint16>(value, what); }
qint32 ToInt32(double value, const QString& what) { return ToInt<qint32>(value, what); }
qint16 TextToInt16(const QString& text, const QString& what) {
  return TextToInt<qint16>(text, what);
}
qint32 TextToInt32(const QString& text, const QString& what) {
  return TextToInt<qint32>(text, what);
}

}  // namespace rows
}  // namespace vyk6
