// What the limits (PassLimit.cpp, ExportLimit.cpp) read texts with, the
// bare-C way: UTF-8 texts as SQLite hands them out, trimmed, counted and
// cut in characters as the engine's texts count them, numbers and dates
// read from them by the engine's rules, and the stop of a limit that meets
// what the engine refuses or what this code does less than the engine.
// Small and called on every row, they are inline.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace bench {

// Says why on stderr, after the limit's name ("limit" unless
// SetFailName names another), and exits with 3.
[[noreturn]] __attribute__((format(printf, 1, 2))) void Fail(const char* format, ...);
// The name Fail says first ("export limit": "export limit: why").
void SetFailName(const char* name);

// ------------------------------------------------------------ texts

// A text in UTF-8, as a column or a setting holds it.
struct Str {
  const char* p = "";
  int n = 0;
};

inline Str StrOf(const std::string& s) { return {s.data(), static_cast<int>(s.size())}; }
inline Str StrOf(const char* s) { return {s, static_cast<int>(std::strlen(s))}; }
inline std::string Own(Str s) { return {s.p, static_cast<size_t>(s.n)}; }
inline bool Is(Str s, const char* text) {
  const size_t n = std::strlen(text);
  return static_cast<size_t>(s.n) == n && std::memcmp(s.p, text, n) == 0;
}

// Blanks around taken off (spaces only, as the engine's Trim).
inline Str Trim(Str s) {
  while (s.n > 0 && s.p[0] == ' ') ++s.p, --s.n;
  while (s.n > 0 && s.p[s.n - 1] == ' ') --s.n;
  return s;
}
inline bool IsBlank(Str s) { return Trim(s).n == 0; }
inline bool IsBlankOrZero(Str s) {
  const Str t = Trim(s);
  return t.n == 0 || Is(t, "0");
}

// The byte length of the code point that starts with `b`.
inline int CodeLength(unsigned char b) { return b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2; }

// Its length in UTF-16 units, as the engine's texts count their characters.
inline int Units(Str s) {
  int units = 0;
  for (int i = 0; i < s.n; ++i) {
    const auto b = static_cast<unsigned char>(s.p[i]);
    units += ((b & 0xC0) != 0x80) + (b >= 0xF0);
  }
  return units;
}

// The first `units` UTF-16 units (QString::left). A character outside the
// BMP cut in two is beyond this code: it stops.
inline Str Left(Str s, int units) {
  int i = 0;
  for (int u = 0; i < s.n && u < units;) {
    const int len = CodeLength(static_cast<unsigned char>(s.p[i]));
    u += len == 4 ? 2 : 1;
    if (u > units) Fail("a character outside the BMP cut in two");
    i += len;
  }
  return {s.p, std::min(i, s.n)};
}

// The last `units` UTF-16 units (QString::right; as Left).
inline Str Right(Str s, int units) {
  int skip = Units(s) - units;
  int i = 0;
  while (skip > 0 && i < s.n) {
    const int len = CodeLength(static_cast<unsigned char>(s.p[i]));
    skip -= len == 4 ? 2 : 1;
    if (skip < 0) Fail("a character outside the BMP cut in two");
    i += len;
  }
  return {s.p + i, s.n - i};
}

// ------------------------------------------------------------ numbers

// Sign, digits with at most one decimal comma, an optional exponent; one
// line feed may end it (the engine's IsNumericText, blanks trimmed first).
inline bool NumberShape(Str t) {
  if (t.n > 0 && t.p[t.n - 1] == '\n') --t.n;
  int i = 0;
  const auto digits = [&] {
    int count = 0;
    for (; i < t.n && t.p[i] >= '0' && t.p[i] <= '9'; ++i) ++count;
    return count;
  };
  if (i < t.n && (t.p[i] == '+' || t.p[i] == '-')) ++i;
  const int whole = digits();
  int fraction = 0;
  if (i < t.n && t.p[i] == ',') {
    ++i;
    fraction = digits();
  }
  if (whole == 0 && fraction == 0) return false;
  if (i < t.n && (t.p[i] == 'e' || t.p[i] == 'E')) {
    ++i;
    if (i < t.n && (t.p[i] == '+' || t.p[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == t.n;
}
inline bool IsNumeric(Str s) { return NumberShape(Trim(s)); }

// What TextToReal does with a number of the engine's shape that ends in a
// line feed or has 128 characters or more: reads it (the line feed left
// out, too long a number no number), or stops there.
enum class OddNumber { kRead, kStop };

// The value of a numeric text (decimal comma), as the engine's TextToReal:
// blanks around trimmed; a whole number of up to 15 digits read as such.
inline bool TextToReal(Str s, double* v, OddNumber odd) {
  const Str t = Trim(s);
  int i = 0;
  bool negative = false;
  if (t.n > 0 && (t.p[0] == '+' || t.p[0] == '-')) {
    negative = t.p[0] == '-';
    i = 1;
  }
  if (t.n - i >= 1 && t.n - i <= 15) {  // a plain whole number
    long long n = 0;
    int k = i;
    for (; k < t.n && t.p[k] >= '0' && t.p[k] <= '9'; ++k) n = n * 10 + (t.p[k] - '0');
    if (k == t.n) {
      *v = negative ? -static_cast<double>(n) : static_cast<double>(n);
      return true;
    }
  }
  if (!NumberShape(t)) return false;
  if (odd == OddNumber::kStop && t.p[t.n - 1] == '\n')
    Fail("a number «%.*s» ended by a line feed", t.n, t.p);
  char buf[128];
  if (t.n >= static_cast<int>(sizeof buf)) {
    if (odd == OddNumber::kStop) Fail("a number of %d characters", t.n);
    return false;
  }
  for (int k = 0; k < t.n; ++k) buf[k] = t.p[k] == ',' ? '.' : t.p[k];
  buf[t.n] = 0;
  char* end = nullptr;
  *v = std::strtod(buf, &end);
  return end != buf;
}

// A real's text as the engine writes it (RealToText): shortest digits,
// decimal comma, scientific from 1E+15 on; into `to` (64 bytes), its
// length.
inline int RealTextOf(double v, char* to) {
  if (v == 0) {
    to[0] = '0';
    return 1;
  }
  const bool scientific = std::fabs(v) >= 1e15;
  const auto res = std::to_chars(
      to, to + 64, v, scientific ? std::chars_format::scientific : std::chars_format::fixed);
  const int n = static_cast<int>(res.ptr - to);
  for (int i = 0; i < n; ++i) {
    if (to[i] == '.') to[i] = ',';
    if (to[i] == 'e') to[i] = 'E';
  }
  return n;
}

// A whole number of the 16- or 32-bit range, halves to even (rows::ToInt32).
inline long long Whole(double v, long long lowest, long long highest, const char* what) {
  const double r = std::nearbyint(v);
  if (!std::isfinite(r) || r < static_cast<double>(lowest) || r > static_cast<double>(highest))
    Fail("overflow: %s", what);
  return static_cast<long long>(r);
}

// ------------------------------------------------------------ dates

struct DayTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// `count` digits of `t` from `from`; -1 where one is no digit.
inline int Digits(const char* t, int from, int count) {
  int v = 0;
  for (int i = 0; i < count; ++i) {
    const unsigned d = static_cast<unsigned>(static_cast<unsigned char>(t[from + i])) - '0';
    if (d > 9) return -1;
    v = v * 10 + static_cast<int>(d);
  }
  return v;
}

inline bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
inline int DaysIn(int year, int month) {
  static constexpr int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kDaysIn[month - 1] + (month == 2 && LeapYear(year) ? 1 : 0);
}

// yyyymmdd, dd/mm/yyyy and yyyy-mm-dd, each alone or followed by
// " hh:mm:ss": the forms the databases hold (the engine's common forms).
inline bool CommonForm(Str s, DayTime* d) {
  const int n = s.n;
  const char* t = s.p;
  if (n != 8 && n != 10 && n != 17 && n != 19) return false;
  const bool tenWide = n == 10 || n == 19;
  const bool iso = tenWide && t[4] == '-' && t[7] == '-';
  const bool slashes = tenWide && !iso;
  if (iso) {
    d->year = Digits(t, 0, 4);
    d->month = Digits(t, 5, 2);
    d->day = Digits(t, 8, 2);
  } else {
    d->year = slashes ? Digits(t, 6, 4) : Digits(t, 0, 4);
    d->month = slashes ? Digits(t, 3, 2) : Digits(t, 4, 2);
    d->day = slashes ? Digits(t, 0, 2) : Digits(t, 6, 2);
  }
  if (slashes && (t[2] != '/' || t[5] != '/')) return false;
  const int end = tenWide ? 10 : 8;
  d->hour = d->minute = d->second = 0;
  if (n != end) {
    if (t[end] != ' ' || t[end + 3] != ':' || t[end + 6] != ':') return false;
    d->hour = Digits(t, end + 1, 2);
    d->minute = Digits(t, end + 4, 2);
    d->second = Digits(t, end + 7, 2);
    if (d->hour < 0 || d->hour > 23 || d->minute < 0 || d->minute > 59 || d->second < 0 ||
        d->second > 59)
      return false;
  }
  if (d->year < 1 || d->month < 1 || d->month > 12 || d->day < 1) return false;
  return d->day <= DaysIn(d->year, d->month);
}

// Whether the text reads as a date, as the engine's TextToDate reads it.
// The other forms it reads (d/m/yy, month names, ...) are beyond this
// code: a text with digits in no common form stops it.
inline bool ReadDate(Str s, DayTime* d) {
  if (CommonForm(s, d)) return true;
  while (s.n > 0 && std::strchr(" \t\n\v\f\r", s.p[0]) != nullptr) ++s.p, --s.n;
  while (s.n > 0 && std::strchr(" \t\n\v\f\r", s.p[s.n - 1]) != nullptr) --s.n;
  if (s.n == 0) return false;
  if (CommonForm(s, d)) return true;
  for (int i = 0; i < s.n; ++i)
    if (s.p[i] >= '0' && s.p[i] <= '9')
      Fail("the date «%.*s» is in a form this program does not read", s.n, s.p);
  return false;  // no date in any form
}

// Two digits of `n` at `at`.
inline void PutTwo(char* at, int n) {
  at[0] = static_cast<char>('0' + n / 10 % 10);
  at[1] = static_cast<char>('0' + n % 10);
}

// A date setting: yyyymmdd, or empty for an unset date.
struct SettingDate {
  bool valid = false;
  DayTime day;
};
// An unset date, or one that is no yyyymmdd, is the zero date (30 December
// 1899), not valid.
SettingDate DateSetting(const std::string& text);

}  // namespace bench
