// The field kinds of the flat-file records.
#include "engine/flatfile/Fields.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "Vyk6Lib/Cp1252.h"
#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Status.h"
#include "platform/Failure.h"

namespace vyk6::flatfile {

Line::Line(QByteArray& bytes, qsizetype room) : bytes_(bytes), size_(bytes.size()) {
  MakeRoom(std::max<qsizetype>(room, 1));
}

Line::Line(QByteArray& bytes, QList<LayoutField>* fields) : Line(bytes) { fields_ = fields; }

void Line::Note(qsizetype from, QStringView column) {
  fields_->append({static_cast<int>(from) + 1, static_cast<int>(size_), column.toString()});
}

void Line::MakeRoom(qsizetype count) {
  room_ = std::max(size_ + count, 2 * room_);
  bytes_.resize(room_);
  data_ = bytes_.data();
  std::memset(data_ + size_, ' ', static_cast<size_t>(room_ - size_));
}

void Line::NoteReplaced(QStringView text, const char* written, int missing) {
  if (firstReplacedAt_ < 0)
    for (qsizetype i = 0; i < text.size(); ++i)
      if (written[i] == '?' && text[i] != u'?') {
        firstReplacedAt_ = (written - data_) + i;
        break;
      }
  replaced_ += missing;
}

Line& Line::operator+=(Quantity q) {
  // The decimal text of regional::RealToText, written without making it:
  // shortest digits, decimal comma. A value whose whole part does not fit
  // the field, or that is no finite number, fails rather than be cut.
  const double v = q.value;
  const auto name = [&] {
    const QString field = QString::fromLatin1(q.field);
    if (field.contains(QStringLiteral("%1"))) return field.arg(q.item) + u' ';
    return field + (q.item > 0 ? QStringLiteral(" %1 ").arg(q.item) : QStringLiteral(" "));
  };
  if (std::isnan(v))
    throw LibraryFailure(err::kTypeMismatch, name() + QStringLiteral("«NaN» no es un número"));
  const auto tooLarge = [&] {
    return LibraryFailure(err::kOverflow, name() + QStringLiteral("«%1» no cabe en %2 posiciones")
                                                       .arg(regional::RealToText(v))
                                                       .arg(q.width));
  };
  if (std::isinf(v) || std::fabs(v) >= 1e15) throw tooLarge();  // no field is that wide
  if (v < 0)
    throw LibraryFailure(err::kInvalidCall,
                         name() + QStringLiteral("«%1» es negativo").arg(regional::RealToText(v)));
  char buf[512];  // the smallest numbers take some 330 digits
  qsizetype size = 1;
  buf[0] = '0';
  qsizetype whole = 1;  // characters before the decimal comma, sign included
  if (v != 0) {
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (res.ec != std::errc()) throw tooLarge();
    size = res.ptr - buf;
    whole = size;
    for (qsizetype i = 0; i < size; ++i)
      if (buf[i] == '.') {
        buf[i] = ',';
        whole = i;
      }
  }
  if (whole > q.width) throw tooLarge();
  const qsizetype n = std::min<qsizetype>(size, q.width);
  Fill('0', std::min<qsizetype>(q.width - n, 30));
  std::memcpy(Grow(n), buf, static_cast<size_t>(n));
  return *this;
}

QString RenderBytes(const QByteArray& bytes) { return cp1252::Decode(bytes); }

QString Shown(QStringView value) {
  // A box or a log line shows the start of a value that long.
  constexpr qsizetype kLongest = 100;
  QString shown;
  shown.reserve(std::min(value.size(), kLongest) + 32);
  for (const QChar c : value.first(std::min(value.size(), kLongest))) {
    const char16_t u = c.unicode();
    if (u >= 0x20 && u != 0x7F) {
      shown += c;
    } else if (u == u'\r') {
      shown += QStringLiteral("\\r");
    } else if (u == u'\n') {
      shown += QStringLiteral("\\n");
    } else if (u == u'\t') {
      shown += QStringLiteral("\\t");
    } else {
      shown += QStringLiteral("\\x%1").arg(static_cast<int>(u), 2, 16, QChar(u'0'));
    }
  }
  if (value.size() > kLongest) shown += QStringLiteral("… (%1 caracteres)").arg(value.size());
  return shown;
}

Field Code(const QString& value, const char* field) {
  const QStringView code = regional::TrimmedView(value);
  if (code.isEmpty()) return Blanks(1);
  if (code.size() > 1)
    throw LibraryFailure(err::kInvalidCall,
                         QStringLiteral("%1 «%2»: el registro admite un solo carácter")
                             .arg(QLatin1StringView(field), Shown(value)));
  return Field(code);
}

const QString& Fitting(const QString& value, int width, const char* field) {
  if (value.size() > width && regional::TrimmedView(value).size() > width)
    throw LibraryFailure(err::kOverflow, QStringLiteral("%1 «%2» no cabe en %3 posiciones")
                                             .arg(QLatin1StringView(field), Shown(value))
                                             .arg(width));
  return value;
}

Digits Yymmdd(QDate date) {
  if (!date.isValid()) date = QDate(1899, 12, 30);
  regional::Day day;
  // The day of the Gregorian calendar from the day number, by the civil
  // calendar's arithmetic in 32 bits (Neri and Schneider's Euclidean affine
  // functions: 400-year eras, years from March); days before the era, or
  // past some two million years, are left to the calendar.
  constexpr qint64 kFirstOfJanuaryYear1 = 1721426;
  constexpr qint64 kFirstOfJanuary1970 = 2440588;
  const qint64 julian = date.toJulianDay();
  if (julian < kFirstOfJanuaryYear1 || julian > kFirstOfJanuaryYear1 + 800'000'000LL) {
    date.getDate(&day.year, &day.month, &day.day);
    return Yymmdd(day);
  }
  constexpr quint32 kEras = 82;  // shifts every day of the range above zero
  constexpr quint32 kShift = 719468 + 146097 * kEras;
  const auto n = static_cast<quint32>(julian - kFirstOfJanuary1970 + kShift);
  const quint32 n1 = 4 * n + 3;
  const quint32 century = n1 / 146097;
  const quint32 n2 = n1 % 146097 | 3;
  const quint64 p2 = quint64{2939745} * n2;
  const auto yearOfCentury = static_cast<quint32>(p2 >> 32);
  const quint32 dayOfYear = static_cast<quint32>(p2) / 2939745 / 4;
  const quint32 n3 = 2141 * dayOfYear + 197913;
  const bool januaryOrFebruary = dayOfYear >= 306;
  day.year = static_cast<int>(100 * century + yearOfCentury + (januaryOrFebruary ? 1 : 0)) -
             static_cast<int>(400 * kEras);
  day.month = static_cast<int>(januaryOrFebruary ? (n3 >> 16) - 12 : n3 >> 16);
  day.day = static_cast<int>((n3 & 0xFFFF) / 2141 + 1);
  return Yymmdd(day);
}

Digits Yymmdd(const QDateTime& value) { return Yymmdd(value.isValid() ? value.date() : QDate()); }

void ThrowNoDate(const QString& text) {
  throw LibraryFailure(err::kTypeMismatch, QStringLiteral("«%1» no es una fecha").arg(Shown(text)));
}

Digits Hhmm(const QDateTime& value) {
  const QTime time = value.time();
  if (!time.isValid()) return Digits::Of(0, 0);
  return Digits::Of(time.hour(), time.minute());
}

QDate Today() {
  using Clock = std::chrono::steady_clock;
  thread_local Clock::time_point readAt;
  thread_local QDate today;
  const Clock::time_point now = Clock::now();
  if (!today.isValid() || now - readAt >= std::chrono::seconds(1)) {
    today = QDate::currentDate();
    readAt = now;
  }
  return today;
}

}  // namespace vyk6::flatfile
