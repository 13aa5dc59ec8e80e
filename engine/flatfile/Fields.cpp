// The field kinds of the flat-file records.
#include "engine/flatfile/Fields.h"

#include <algorithm>
#include <bit>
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

Line::Line(QByteArray& bytes) : bytes_(bytes), size_(bytes.size()) { MakeRoom(2100); }

void Line::MakeRoom(qsizetype count) {
  room_ = std::max(size_ + count, 2 * room_);
  bytes_.resize(room_);
  data_ = bytes_.data();
}

void Line::Run(char c, qsizetype count) {
  if (count > 0) std::memset(Grow(count), c, static_cast<size_t>(count));
}

void Line::Encode(QStringView text) {
  char* to = Grow(text.size());
  const char16_t* from = text.utf16();
  const char16_t* const end = from + text.size();
  // Plain ASCII four characters at a time.
  if constexpr (std::endian::native == std::endian::little) {
    for (; end - from >= 4; from += 4, to += 4) {
      quint64 units = 0;
      std::memcpy(&units, from, sizeof units);
      if ((units & 0xFF80FF80FF80FF80ULL) != 0) break;
      const auto bytes =
          static_cast<quint32>((units & 0xFF) | ((units >> 8) & 0xFF00) |
                               ((units >> 16) & 0xFF0000) | ((units >> 24) & 0xFF000000));
      std::memcpy(to, &bytes, sizeof bytes);
    }
  }
  for (; from != end; ++from) {
    const QChar c(*from);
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
    case Field::Kind::kAscii:
      std::memcpy(Grow(f.width), f.ascii, static_cast<size_t>(f.width));
      break;
  }
  return *this;
}

QString Render(const Field& field) {
  QByteArray bytes;
  {
    Line line(bytes);
    line += field;
  }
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
  if (!date.isValid()) date = QDate(1899, 12, 30);
  int year = 0;
  int month = 0;
  int day = 0;
  date.getDate(&year, &month, &day);
  Field f;
  if (year < 0) {  // not in any record's range, written as it always was
    f.owned = date.toString(QStringLiteral("yyMMdd"));
    f.ownsValue = true;
    return f;
  }
  f = Make(Field::Kind::kAscii, {}, 6);
  TwoDigits(f.ascii, year % 100);
  TwoDigits(f.ascii + 2, month);
  TwoDigits(f.ascii + 4, day);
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
  Field f = Make(Field::Kind::kAscii, {}, 4);
  const QTime time = value.time();
  if (!time.isValid()) {
    std::memcpy(f.ascii, "0000", 4);
    return f;
  }
  TwoDigits(f.ascii, time.hour());
  TwoDigits(f.ascii + 2, time.minute());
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
