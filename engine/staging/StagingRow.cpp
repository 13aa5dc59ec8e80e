// Staging rows and the shared value forms.
#include "engine/staging/StagingRow.h"

#include <array>
#include <cmath>
#include <utility>

#include "Vyk6Lib/Regional.h"
#include "engine/flatfile/RowValues.h"
#include "engine/format/Format.h"

namespace vyk6::staging {

using namespace Qt::StringLiterals;

namespace {

// The bound forms of the literals most columns take, made once: '', Null,
// 0 and 1; nullptr for any other literal.
const QVariant* Common(const QString& literal, bool typed) {
  static const QVariant kEmpty = sql::Bound(u"''"_s, true);
  static const QVariant kNull = sql::Bound(u"Null"_s, true);
  static const std::array<QVariant, 2> kZero = {sql::Bound(u"0"_s, false),
                                                sql::Bound(u"0"_s, true)};
  static const std::array<QVariant, 2> kOne = {sql::Bound(u"1"_s, false), sql::Bound(u"1"_s, true)};
  static const std::array<QVariant, 2> kQuoted = {sql::Bound(u"'0'"_s, true),
                                                  sql::Bound(u"'1'"_s, true)};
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
      if (literal == u"Null") return &kNull;
      break;
    default: break;
  }
  return nullptr;
}

// Two digits of `n` written at `out`.
void Two(char16_t* out, int n) {
  out[0] = static_cast<char16_t>(u'0' + n / 10);
  out[1] = static_cast<char16_t>(u'0' + n % 10);
}

}  // namespace

StagingRow::StagingRow(bool typed) : typed_(typed) {
  interned_.reserve(kMostInterned);
  for (const auto& [literal, text] :
       {std::pair{Literal::kEmpty, u"''"}, std::pair{Literal::kNull, u"Null"},
        std::pair{Literal::kZero, u"0"}, std::pair{Literal::kOne, u"1"},
        std::pair{Literal::kQuotedZero, u"'0'"}, std::pair{Literal::kQuotedOne, u"'1'"}})
    common_[static_cast<size_t>(literal)] = Common(QString::fromUtf16(text), typed_);
}

void StagingRow::PutNew(const char16_t* column, const QVariant& value, const QVariant* common) {
  const auto at = static_cast<size_t>(at_);
  if (at == columns_.size()) {
    columns_.push_back(column);
    values_.append(value);
    from_.push_back(common);
    constant_.push_back(false);
  } else {
    if (shaped_ && (constant_[at] || columns_[at] != column)) shaped_ = false;  // another row
    columns_[at] = column;
    values_[at_] = value;
    from_[at] = common;
    constant_[at] = false;
  }
  ++at_;
}

void StagingRow::Fix(const char16_t* column, const QVariant& value) {
  const auto at = static_cast<size_t>(at_);
  if (shaped_ && (at >= columns_.size() || columns_[at] != column)) shaped_ = false;
  PutNew(column, value, nullptr);
  constant_[at] = true;
}

void StagingRow::End() {
  const auto at = static_cast<size_t>(at_);
  if (shaped_ && at != columns_.size()) shaped_ = false;
  columns_.resize(at);
  values_.resize(at_);
  from_.resize(at);
  constant_.resize(at);
  if (!shaped_) {
    shape_ = RowShape(QList<bool>(constant_.begin(), constant_.end()));
    shaped_ = true;
  }
}

void StagingRow::Constant(const char16_t* column, const QString& literal) {
  if (Keeps(column)) return;
  const QVariant* shared = Shared(literal);
  Fix(column, shared != nullptr ? *shared : sql::Bound(literal, typed_));
}

const QVariant* StagingRow::Interned(const QString& literal) {
  // Texts built from the data own their characters and are not kept.
  if (literal.capacity() > 0) return nullptr;
  for (const auto& [text, value] : interned_)
    if (text == literal) return &value;
  if (interned_.size() == kMostInterned) return nullptr;
  // The key is a copy of the characters: raw data may change under the text.
  interned_.emplace_back(QString(literal.constData(), literal.size()), sql::Bound(literal, typed_));
  return &interned_.back().second;
}

const QVariant* StagingRow::Shared(const QString& literal) {
  if (const QVariant* common = Common(literal, typed_)) return common;
  return Interned(literal);
}

void StagingRow::Add(const char16_t* column, const QString& literal) {
  if (const QVariant* shared = Shared(literal))
    Put(column, *shared, shared);
  else
    Put(column, sql::Bound(literal, typed_), nullptr);
}

void StagingRow::Add(std::initializer_list<const char16_t*> columns, const QString& literal) {
  if (const QVariant* shared = Shared(literal)) {
    for (const char16_t* c : columns) Put(c, *shared, shared);
    return;
  }
  const QVariant value = sql::Bound(literal, typed_);
  for (const char16_t* c : columns) Put(c, value, nullptr);
}

void StagingRow::Add(const char16_t* column, const QVariant& value) { Put(column, value, nullptr); }

void StagingRow::Add(std::initializer_list<const char16_t*> columns, const QVariant& value) {
  for (const char16_t* c : columns) Put(c, value, nullptr);
}

QString StagingRow::InsertHead(const QString& table) const {
  QString head = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (");
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) head += u',';
    head += QStringView(columns_[i]);
  }
  return head + u')';
}

namespace sql {

QString Quoted(const QString& text) {
  QString value = text;
  value.replace(u'\'', QStringLiteral("''"));
  value.replace(QChar(0), u' ');  // a NUL would end the statement's text
  return u'\'' + value + u'\'';
}

QVariant Text(const QString& text, int maximum) {
  QString value = maximum <= 0 ? regional::Trim(text) : CortaTexto(text, maximum);
  if (value.isEmpty()) return *Common(u"''"_s, true);
  value.replace(QChar(0), u' ');
  return value;
}

QString DateOr(const QVariant& value, const QDateTime& fallback) {
  if (rows::ToDate(value)) return SqlFecha(rows::ToText(value));
  return EngineDate(fallback);
}

QVariant DateOrValue(const QVariant& value, const QDateTime& fallback) {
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
  if (!date.isValid()) return *Common(u"Null"_s, true);
  int y = 0, m = 0, d = 0;
  date.date().getDate(&y, &m, &d);
  if (y < 1 || y > 9999) {
    // Years the day/month/year text does not write as four digits: the
    // long way, as the literal is made.
    const QString text =
        time ? date.toString(u"dd/MM/yyyy HH:mm:ss"_s) : date.date().toString(u"dd/MM/yyyy"_s);
    return Bound(SqlFecha(text), true);
  }
  QString out(time ? 17 : 8, Qt::Uninitialized);
  auto* p = reinterpret_cast<char16_t*>(out.data());
  Two(p, y / 100);
  Two(p + 2, y % 100);
  Two(p + 4, m);
  Two(p + 6, d);
  if (time) {
    const QTime t = date.time();
    p[8] = u' ';
    Two(p + 9, t.hour());
    p[11] = u':';
    Two(p + 12, t.minute());
    p[14] = u':';
    Two(p + 15, t.second());
  }
  return out;
}

QVariant DayTextValue(const QDateTime& date) {
  const QTime t = date.time();
  return DateValue(date, t.hour() != 0 || t.minute() != 0 || t.second() != 0);
}

namespace {

// The present moment's bound forms, made again when the second changes.
struct Clock {
  qint64 second = -1;
  QVariant now, today;
};

const Clock& Present() {
  thread_local Clock clock;
  const qint64 ms = QDateTime::currentMSecsSinceEpoch();
  if (ms / 1000 != clock.second) {
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms);
    clock.now = DateValue(at, true);
    clock.today = DateValue(at, false);
    clock.second = ms / 1000;
  }
  return clock;
}

}  // namespace

QVariant NowValue() { return Present().now; }

QVariant TodayValue() { return Present().today; }

QVariant Bound(const QString& literal, bool typed) {
  if (literal.startsWith(u'\'')) {
    QString text = literal.mid(1, literal.size() - 2);
    text.replace(QStringLiteral("''"), QStringLiteral("'"));
    return text;
  }
  if (literal.compare(QStringLiteral("Null"), Qt::CaseInsensitive) == 0)
    return QVariant(QMetaType::fromType<QString>());
  if (!typed) return literal;
  bool whole = false;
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
