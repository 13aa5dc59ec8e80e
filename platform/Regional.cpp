// Decimal comma and day/month/year dates.
#include "Vyk6Lib/Regional.h"

#include <ctime>

#include <charconv>
#include <cmath>
#include <string_view>

#include <QRegularExpression>

namespace vyk6::regional {

QString Trim(const QString& text) {
  const QStringView t = TrimmedView(text);
  return t.size() == text.size() ? text : t.toString();
}

bool IsBlankOrZero(const QString& text) {
  const QString t = Trim(text);
  return t.isEmpty() || t == u"0";
}

namespace {

// Sign, digits with at most one comma (at least one digit), optional
// exponent: ^[+-]?(?:\d+(?:,\d*)?|,\d+)(?:[eE][+-]?\d+)?$ with ASCII digits,
// where, as in such a pattern, one line feed may end the text.
bool NumberShape(QStringView t) {
  if (t.endsWith(u'\n')) t.chop(1);
  const qsizetype n = t.size();
  qsizetype i = 0;
  const auto digits = [&] {
    qsizetype count = 0;
    for (; i < n && t[i] >= u'0' && t[i] <= u'9'; ++i) ++count;
    return count;
  };
  if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
  const qsizetype whole = digits();
  qsizetype fraction = 0;
  if (i < n && t[i] == u',') {
    ++i;
    fraction = digits();
  }
  if (whole == 0 && fraction == 0) return false;
  if (i < n && (t[i] == u'e' || t[i] == u'E')) {
    ++i;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
    if (digits() == 0) return false;
  }
  return i == n;
}

}  // namespace

bool IsNumericText(QStringView text) { return NumberShape(TrimmedView(text)); }

namespace {

// A character of a text or a byte of its UTF-8, as a number.
inline unsigned Unit(QChar c) { return c.unicode(); }
inline unsigned Unit(char c) { return static_cast<unsigned char>(c); }

// The value of `count` ASCII digits from `from`; -1 when one is not a digit.
template <typename Text>
inline int Digits(const Text& t, qsizetype from, int count) {
  int v = 0;
  for (int i = 0; i < count; ++i) {
    const unsigned d = Unit(t[from + i]) - u'0';
    if (d > 9) return -1;
    v = v * 10 + static_cast<int>(d);
  }
  return v;
}

// Plain integers (an optional sign and up to 15 digits, exact in a double):
// what most number texts are, read without the pattern.
std::optional<double> PlainInteger(QStringView t) {
  qsizetype i = 0;
  bool negative = false;
  if (!t.isEmpty() && (t[0] == u'+' || t[0] == u'-')) {
    negative = t[0] == u'-';
    i = 1;
  }
  const qsizetype digits = t.size() - i;
  if (digits < 1 || digits > 15) return std::nullopt;
  qint64 v = 0;
  for (; i < t.size(); ++i) {
    const char16_t c = t[i].unicode();
    if (c < u'0' || c > u'9') return std::nullopt;
    v = v * 10 + (c - u'0');
  }
  return negative ? -static_cast<double>(v) : static_cast<double>(v);
}

}  // namespace

std::optional<double> TextToReal(QStringView text) {
  const QStringView t = TrimmedView(text);
  if (const auto plain = PlainInteger(t)) return plain;
  if (!NumberShape(t)) return std::nullopt;
  QString c = t.toString();
  c.replace(u',', u'.');
  bool ok = false;
  const double v = c.toDouble(&ok);
  if (!ok) return std::nullopt;
  return v;
}

QString RealToText(double value) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value))
    return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  if (value == 0) return QStringLiteral("0");
  char buf[512];
  const bool scientific = std::fabs(value) >= 1e15;
  const auto res =
      std::to_chars(buf, buf + sizeof buf, value,
                    scientific ? std::chars_format::scientific : std::chars_format::fixed);
  QString out = QString::fromLatin1(buf, res.ptr - buf);
  out.replace(u'.', u',');
  out.replace(u'e', u'E');
  return out;
}

QDateTime MakeDateTime(const QDate& date, const QTime& time) {
  return QDateTime(date, time, Qt::UTC);
}

QString DateToText(const QDateTime& value) {
  if (!value.isValid()) return QString();
  const DayTime parts = DayTimeOf(value);
  QString out;
  if (parts.day.year < 1 || parts.day.year > 9999) {  // the rare years QDate writes its own way
    out = value.date().toString(QStringLiteral("dd/MM/yyyy"));
    if (parts.hour != 0 || parts.minute != 0 || parts.second != 0)
      out += u' ' + value.time().toString(QStringLiteral("HH:mm:ss"));
    return out;
  }
  DayTimeToText(parts, &out);
  return out;
}

namespace {

int MonthByName(const QString& name) {
  static const char* const kNames[] = {"enero",      "febrero", "marzo",     "abril",
                                       "mayo",       "junio",   "julio",     "agosto",
                                       "septiembre", "octubre", "noviembre", "diciembre"};
  const QString n = name.toLower();
  if (n.size() < 3) return 0;
  for (int i = 0; i < 12; ++i) {
    const QString full = QString::fromLatin1(kNames[i]);
    if (full == n || full.left(3) == n || (i == 8 && n == QStringLiteral("setiembre")))
      return i + 1;
  }
  return 0;
}

int FullYear(const QString& digits) {
  const int y = digits.toInt();
  if (digits.size() > 2) return y;
  return y < 30 ? 2000 + y : 1900 + y;
}

// The time part after a date: "", or h:mm[:ss[.fff]] with an optional marker.
std::optional<QTime> ReadTime(const QString& rest) {
  const QString t = rest.trimmed();
  if (t.isEmpty()) return QTime(0, 0);
  static const QRegularExpression re(QStringLiteral(
      R"(^(\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,9}))?)?\s*(?:([aApP])\.?\s?[mM]\.?)?$)"));
  const auto m = re.match(t);
  if (!m.hasMatch()) return std::nullopt;
  int h = m.captured(1).toInt();
  const int mi = m.captured(2).toInt();
  const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
  const int ms = m.captured(4).isEmpty() ? 0 : m.captured(4).left(3).leftJustified(3, u'0').toInt();
  const QString marker = m.captured(5).toLower();
  if (!marker.isEmpty()) {
    if (h < 1 || h > 12) return std::nullopt;
    if (marker == u'p' && h != 12) h += 12;
    if (marker == u'a' && h == 12) h = 0;
  }
  const QTime time(h, mi, s, ms);
  if (!time.isValid()) return std::nullopt;
  return time;
}

std::optional<QDateTime> Combine(int y, int m, int d, const QString& rest) {
  const QDate date(y, m, d);
  if (!date.isValid()) return std::nullopt;
  const auto time = ReadTime(rest);
  if (!time) return std::nullopt;
  return MakeDateTime(date, *time);
}

// The date forms TextToDate reads beyond the common ones.
std::optional<QDateTime> LongDateForms(const QString& t);

using Parts = DayTime;

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The forms the databases hold, read without the patterns: yyyymmdd,
// dd/mm/yyyy and yyyy-mm-dd (ISO), each alone or followed by " hh:mm:ss",
// a real day of the years 1 to 9999 and a real time. Any other text (or an
// impossible date) is left to the long way.
// (`t` a text, or the bytes of one.)
template <typename Text>
Q_ALWAYS_INLINE bool CommonForm(const Text& t, Parts& p) {
  if (t.size() != 8 && t.size() != 10 && t.size() != 17 && t.size() != 19) return false;
  const bool tenWide = t.size() == 10 || t.size() == 19;
  const bool iso = tenWide && Unit(t[4]) == u'-' && Unit(t[7]) == u'-';
  const bool slashes = tenWide && !iso;
  if (iso) {
    p.day.year = Digits(t, 0, 4);
    p.day.month = Digits(t, 5, 2);
    p.day.day = Digits(t, 8, 2);
  } else {
    p.day.year = slashes ? Digits(t, 6, 4) : Digits(t, 0, 4);
    p.day.month = slashes ? Digits(t, 3, 2) : Digits(t, 4, 2);
    p.day.day = slashes ? Digits(t, 0, 2) : Digits(t, 6, 2);
  }
  if (slashes && (Unit(t[2]) != u'/' || Unit(t[5]) != u'/')) return false;
  const qsizetype end = tenWide ? 10 : 8;
  if (static_cast<qsizetype>(t.size()) != end) {
    if (Unit(t[end]) != u' ' || Unit(t[end + 3]) != u':' || Unit(t[end + 6]) != u':') return false;
    p.hour = Digits(t, end + 1, 2);
    p.minute = Digits(t, end + 4, 2);
    p.second = Digits(t, end + 7, 2);
    if (p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 || p.second < 0 || p.second > 59)
      return false;
  }
  static constexpr int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const Day& d = p.day;
  if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1) return false;
  if (d.day > kDaysIn[d.month - 1] + (d.month == 2 && LeapYear(d.year) ? 1 : 0)) return false;
  return true;
}

}  // namespace

std::optional<QDateTime> TextToDate(const QString& text) {
  Parts p;
  bool common = CommonForm(QStringView(text), p);  // a common form has nothing to trim
  const QStringView t = common ? QStringView(text) : QStringView(text).trimmed();
  if (t.isEmpty()) return std::nullopt;
  if (!common) common = CommonForm(t, p);
  if (common)
    return MakeDateTime(QDate(p.day.year, p.day.month, p.day.day),
                        QTime(p.hour, p.minute, p.second));
  return LongDateForms(t.toString());
}

bool TextToDay(const QString& text, Day* day) {
  // A common form starts and ends with a digit: trimming changes nothing.
  if (Parts p; CommonForm(QStringView(text), p)) {
    *day = p.day;
    return true;
  }
  const auto date = TextToDate(text);  // the other forms, and any trimmed
  if (!date) return false;
  date->date().getDate(&day->year, &day->month, &day->day);
  return true;
}

DayTime DayTimeOf(const QDateTime& value) {
  DayTime parts;
  if (!value.isValid()) return parts;
  value.date().getDate(&parts.day.year, &parts.day.month, &parts.day.day);
  const QTime t = value.time();
  parts.hour = t.hour();
  parts.minute = t.minute();
  parts.second = t.second();
  return parts;
}

void DayTimeToText(const DayTime& parts, QString* out) {
  const bool withTime = parts.hour != 0 || parts.minute != 0 || parts.second != 0;
  const qsizetype size = withTime ? 19 : 10;
  if (out->size() != size || out->isNull()) out->resize(size);
  char16_t* text = reinterpret_cast<char16_t*>(out->data());
  const auto two = [&](int at, int n) {
    text[at] = static_cast<char16_t>(u'0' + n / 10);
    text[at + 1] = static_cast<char16_t>(u'0' + n % 10);
  };
  two(0, parts.day.day);
  text[2] = u'/';
  two(3, parts.day.month);
  text[5] = u'/';
  two(6, parts.day.year / 100);
  two(8, parts.day.year % 100);
  if (!withTime) return;
  text[10] = u' ';
  two(11, parts.hour);
  text[13] = u':';
  two(14, parts.minute);
  text[16] = u':';
  two(17, parts.second);
}

bool Utf8ToDayTime(const char* bytes, qsizetype size, DayTime* parts) {
  // A common form is ASCII, its bytes its characters.
  if (CommonForm(std::string_view(bytes, static_cast<size_t>(size)), *parts)) return true;
  const auto date = TextToDate(QString::fromUtf8(bytes, size));
  if (!date) return false;
  *parts = DayTimeOf(*date);
  return true;
}

namespace {

std::optional<QDateTime> LongDateForms(const QString& t) {
  // dd/mm/yyyy (also - and . as separators), then an optional time.
  static const QRegularExpression dmy(
      QStringLiteral(R"(^(\d{1,2})([/.-])(\d{1,2})\2(\d{4}|\d{2})(?=$|\s)(.*)$)"));
  if (auto m = dmy.match(t); m.hasMatch())
    return Combine(FullYear(m.captured(4)), m.captured(3).toInt(), m.captured(1).toInt(),
                   m.captured(5));

  // yyyymmdd, as the engine writes dates into SQL.
  static const QRegularExpression compact(QStringLiteral(R"(^(\d{4})(\d{2})(\d{2})(?=$|\s)(.*)$)"));
  if (auto m = compact.match(t); m.hasMatch())
    return Combine(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                   m.captured(4));

  // yyyy-mm-dd (ISO, also with /), time after a blank or a T, optional zone.
  static const QRegularExpression iso(QStringLiteral(
      R"(^(\d{4})([/-])(\d{1,2})\2(\d{1,2})(?:[T ](.*?))?(?:Z|[+-]\d{2}(?::?\d{2})?)?$)"));
  if (auto m = iso.match(t); m.hasMatch())
    return Combine(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt(),
                   m.captured(5));

  // 15-mar-2024, 15/marzo/2024, 15 de marzo de 2024.
  static const QRegularExpression named(
      QStringLiteral(
          R"(^(\d{1,2})(?:[/.-]|\s+de\s+|\s+)(\p{L}+)\.?(?:[/.-]|\s+de\s+|\s+)(\d{4}|\d{2})(?=$|\s)(.*)$)"),
      QRegularExpression::CaseInsensitiveOption);
  if (auto m = named.match(t); m.hasMatch()) {
    const int month = MonthByName(m.captured(2));
    if (month == 0) return std::nullopt;
    return Combine(FullYear(m.captured(3)), month, m.captured(1).toInt(), m.captured(4));
  }
  return std::nullopt;
}

}  // namespace

bool IsDateText(const QString& text) {
  Day day;
  return TextToDay(text, &day);
}

void SettleLocalTimeZone() {
#if !defined(_WIN32)
  if (!qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", ":/etc/localtime");
    ::tzset();
  }
#endif
}

}  // namespace vyk6::regional
