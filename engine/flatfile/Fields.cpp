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

void TwoDigits(char* to, int n) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  std::memcpy(to, kPairs + 2 * (n % 100), 2);
}

Digits DayDigits(int year, int month, int day) {
  Digits d;
  d.width = 6;
  TwoDigits(d.text, std::abs(year) % 100);  // years before the era are no record's
  TwoDigits(d.text + 2, month);
  TwoDigits(d.text + 4, day);
  return d;
}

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

Cut Text(const QString& value, int width) { return {value, std::max(width, 0)}; }

ZeroFill ZeroFilled(const QString& value, int width) { return {value, std::max(width, 0)}; }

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
  int year = 0;
  int month = 0;
  int day = 0;
  date.getDate(&year, &month, &day);
  return DayDigits(year, month, day);
}

Digits Yymmdd(const QDateTime& value) { return Yymmdd(value.isValid() ? value.date() : QDate()); }

Digits YymmddOfText(const QString& text) {
  const auto day = regional::TextToDay(text);
  if (!day)
    throw LibraryFailure(err::kTypeMismatch, QStringLiteral("«%1» no es una fecha").arg(text));
  return DayDigits(day->year, day->month, day->day);
}

Digits Hhmm(const QDateTime& value) {
  Digits d;
  d.width = 4;
  const QTime time = value.time();
  if (!time.isValid()) {
    std::memcpy(d.text, "0000", 4);
    return d;
  }
  TwoDigits(d.text, time.hour());
  TwoDigits(d.text + 2, time.minute());
  return d;
}

OneChar OptionChar(const QString& setting, char fallback) { return {setting, fallback}; }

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

Switched OptionZeroFilled(const QString& setting, int width) {
  return {setting, std::max(width, 0)};
}

Field::Field(Switched s) {
  if (regional::IsBlank(s.setting))
    *this = Blanks(s.width);
  else
    *this = ZeroFill{s.setting, s.width};
}

QStringView UnfilledTrimmed(const QString& value) { return regional::TrimmedView(value); }

Quantity Amount(double value, int width) { return {value, std::max(width, 0)}; }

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
