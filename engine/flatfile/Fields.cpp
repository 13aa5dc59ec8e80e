// The field kinds of the flat-file records.
#include "engine/flatfile/Fields.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/Cp1252.h"
#include "platform/Regional.h"
#include "platform/Status.h"

namespace vyk6::flatfile {

namespace {

bool Blank(QStringView text) {
  for (QChar c : text)
    if (c != u' ') return false;
  return true;
}

QStringView Trimmed(QStringView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin] == u' ') ++begin;
  while (end > begin && text[end - 1] == u' ') --end;
  return text.mid(begin, end - begin);
}

Field Make(Field::Kind kind, QStringView value, int width, char fill = ' ') {
  Field f;
  f.kind = kind;
  f.value = value;
  f.width = std::max(width, 0);
  f.fill = fill;
  return f;
}

void TwoDigits(char* to, int n) {
  to[0] = static_cast<char>('0' + n / 10 % 10);
  to[1] = static_cast<char>('0' + n % 10);
}

}  // namespace

char* Line::Grow(qsizetype count) {
  const qsizetype at = bytes_.size();
  bytes_.resize(at + count);
  return bytes_.data() + at;
}

void Line::Run(char c, qsizetype count) {
  if (count > 0) std::memset(Grow(count), c, static_cast<size_t>(count));
}

void Line::Encode(QStringView text) {
  char* to = Grow(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      *to++ = static_cast<char>(u);
    } else {
      const auto b = cp1252::ToByte(c);
      *to++ = b ? static_cast<char>(*b) : '?';
    }
  }
}

Line& Line::operator+=(const Field& f) {
  const QStringView value = f.Value();
  switch (f.kind) {
    case Field::Kind::kAsIs: Encode(value); break;
    case Field::Kind::kText: {
      const qsizetype n = std::min<qsizetype>(value.size(), f.width);
      Encode(value.first(n));
      Run(' ', f.width - n);
      break;
    }
    case Field::Kind::kZeroFilled: {
      if (Blank(value)) {
        Run('0', f.width);
        break;
      }
      // At most 30 zeros in front, as the zero-filled format has always
      // been written.
      const qsizetype n = std::min<qsizetype>(value.size(), f.width);
      Run('0', std::min<qsizetype>(f.width - n, 30));
      Encode(value.first(n));
      break;
    }
    case Field::Kind::kRun: Run(f.fill, f.width); break;
    case Field::Kind::kDate: {
      const QDate d = f.date.isValid() ? f.date : QDate(1899, 12, 30);
      if (d.year() < 0) {
        Encode(d.toString(QStringLiteral("yyMMdd")));
        break;
      }
      char* to = Grow(6);
      TwoDigits(to, d.year() % 100);
      TwoDigits(to + 2, d.month());
      TwoDigits(to + 4, d.day());
      break;
    }
    case Field::Kind::kTime: {
      char* to = Grow(4);
      if (!f.time.isValid()) {
        std::memcpy(to, "0000", 4);
        break;
      }
      TwoDigits(to, f.time.hour());
      TwoDigits(to + 2, f.time.minute());
      break;
    }
  }
  return *this;
}

QString Render(const Field& field) {
  QByteArray bytes;
  Line line(bytes);
  line += field;
  return cp1252::Decode(bytes);
}

Field Text(const QString& value, int width) { return Make(Field::Kind::kText, value, width); }

Field ZeroFilled(const QString& value, int width) {
  return Make(Field::Kind::kZeroFilled, value, width);
}

Field NumberOrText(const QString& value, int width) {
  if (!regional::IsBlank(value) && regional::IsNumericText(value)) return ZeroFilled(value, width);
  return Text(value, width);
}

Field NumericAlone(const QString& value, int width) {
  return regional::IsNumericText(value) ? ZeroFilled(value, width) : Text(value, width);
}

Field Yymmdd(QDate date) {
  Field f = Make(Field::Kind::kDate, {}, 6);
  f.date = date;
  return f;
}

Field Yymmdd(const QDateTime& value) { return Yymmdd(value.isValid() ? value.date() : QDate()); }

Field YymmddOfText(const QString& text) {
  const auto date = regional::TextToDate(text);
  if (!date)
    throw LibraryFailure(err::kTypeMismatch, QStringLiteral("«%1» no es una fecha").arg(text));
  return Yymmdd(*date);
}

Field Hhmm(const QDateTime& value) {
  Field f = Make(Field::Kind::kTime, {}, 4);
  f.time = value.time();
  return f;
}

Field OptionChar(const QString& setting, char fallback) {
  if (setting.size() == 1) return Field(setting);
  return Make(Field::Kind::kRun, {}, 1, fallback);
}

Field OptionSwitch(const QString& setting, int width, const Field& content) {
  return regional::IsBlank(setting) ? Blanks(width) : content;
}

Field OptionZeroFilled(const QString& setting, int width) {
  return OptionSwitch(setting, width, ZeroFilled(setting, width));
}

Field Blanks(int width) { return Make(Field::Kind::kRun, {}, width, ' '); }

Field Zeros(int width) { return Make(Field::Kind::kRun, {}, width, '0'); }

Field UnfilledTrimmed(const QString& value) { return Field(Trimmed(value)); }

Field Amount(double value, int width) {
  Field f = Make(Field::Kind::kZeroFilled, {}, width);
  f.owned = regional::RealToText(value);
  f.ownsValue = true;
  return f;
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
