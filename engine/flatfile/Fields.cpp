// The field kinds of the flat-file records.
#include "engine/flatfile/Fields.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "platform/Cp1252.h"
#include "platform/Regional.h"
#include "platform/Status.h"

namespace vyk6::flatfile {

namespace {

// Two digits of a number below 100.
quint8 Pair(int n) { return static_cast<quint8>(n % 100); }

}  // namespace

Line::Line(QByteArray& bytes) : bytes_(bytes), size_(bytes.size()) { MakeRoom(2100); }

void Line::MakeRoom(qsizetype count) {
  room_ = std::max(size_ + count, 2 * room_);
  bytes_.resize(room_);
  data_ = bytes_.data();
  std::memset(data_ + size_, ' ', static_cast<size_t>(room_ - size_));
}

Line& Line::operator+=(Quantity q) {
  // The decimal text of regional::RealToText, written without making it:
  // shortest digits, decimal comma. Other values take the long way.
  const double v = q.value;
  if (!std::isfinite(v) || std::fabs(v) >= 1e15) {
    const QString text = regional::RealToText(v);
    return *this += ZeroFill{text, q.width};
  }
  char buf[512];  // the smallest numbers take some 330 digits
  qsizetype size = 1;
  buf[0] = '0';
  if (v != 0) {
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (res.ec != std::errc()) return *this += ZeroFill{regional::RealToText(v), q.width};
    size = res.ptr - buf;
    for (qsizetype i = 0; i < size; ++i)
      if (buf[i] == '.') buf[i] = ',';
  }
  const qsizetype n = std::min<qsizetype>(size, q.width);
  Fill('0', std::min<qsizetype>(q.width - n, 30));
  std::memcpy(Grow(n), buf, static_cast<size_t>(n));
  return *this;
}

Line& Line::operator+=(const Field& f) {
  switch (f.kind) {
    case Field::Kind::kAsIs: return *this += f.value;
    case Field::Kind::kRun: return *this += f.run;
    case Field::Kind::kCut: return *this += Cut{f.value, f.width};
    case Field::Kind::kZeroFill: return *this += ZeroFill{f.value, f.width};
    case Field::Kind::kDigits: return *this += f.digits;
  }
  return *this;
}

QString RenderBytes(const QByteArray& bytes) { return cp1252::Decode(bytes); }

Field NumberOrText(const QString& value, int width) {
  if (!regional::IsBlank(value) && regional::IsNumericText(value)) return ZeroFilled(value, width);
  return Text(value, width);
}

Field NumericAlone(const QString& value, int width) {
  if (regional::IsNumericText(value)) return ZeroFilled(value, width);
  return Text(value, width);
}

Digits Yymmdd(QDate date) {
  if (!date.isValid()) date = QDate(1899, 12, 30);
  regional::Day day;
  // The day of the Gregorian calendar from the day number, by the civil
  // calendar's arithmetic (400-year eras of 146,097 days, years from March);
  // days before the era are left to the calendar.
  constexpr qint64 kFirstOfJanuaryYear1 = 1721426;
  const qint64 julian = date.toJulianDay();
  if (julian < kFirstOfJanuaryYear1) {
    date.getDate(&day.year, &day.month, &day.day);
    return Yymmdd(day);
  }
  const qint64 z = julian - kFirstOfJanuaryYear1 + 306;  // days since 1 March of year 0
  const qint64 era = z / 146097;
  const qint64 dayOfEra = z - era * 146097;
  const qint64 yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const qint64 fromMarch = (5 * dayOfYear + 2) / 153;
  day.day = static_cast<int>(dayOfYear - (153 * fromMarch + 2) / 5 + 1);
  day.month = static_cast<int>(fromMarch < 10 ? fromMarch + 3 : fromMarch - 9);
  day.year = static_cast<int>(yearOfEra + era * 400 + (day.month <= 2 ? 1 : 0));
  return Yymmdd(day);
}

Digits Yymmdd(const QDateTime& value) { return Yymmdd(value.isValid() ? value.date() : QDate()); }

void ThrowNoDate(const QString& text) {
  throw LibraryFailure(err::kTypeMismatch, QStringLiteral("«%1» no es una fecha").arg(text));
}

Digits Hhmm(const QDateTime& value) {
  const QTime time = value.time();
  if (!time.isValid()) return {{0, 0}, 2};
  return {{Pair(time.hour()), Pair(time.minute())}, 2};
}

Field::Field(OneChar c) {
  if (c.setting.size() == 1)
    value = c.setting;
  else
    *this = Run{c.fallback, 1};
}

Field OptionSwitch(const QString& setting, int width, const Field& content) {
  if (regional::IsBlank(setting)) return Blanks(width);
  return content;
}

Field::Field(Switched s) {
  if (regional::IsBlank(s.setting))
    *this = Blanks(s.width);
  else
    *this = ZeroFill{s.setting, s.width};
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
