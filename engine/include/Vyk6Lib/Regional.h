// The regional settings the system assumes: decimal comma, no thousands
// separator, dates day/month/year. Every conversion between texts and
// numbers or dates goes through here.
#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

#include "Vyk6Lib/Export.h"

namespace vyk6::regional {

// Removes leading and trailing blanks (spaces only, as the classic Trim);
// tabs and line ends stay.
VYK6_EXPORT QString Trim(const QString& text);
// Trim, as a view of the text.
inline QStringView TrimmedView(QStringView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin] == u' ') ++begin;
  while (end > begin && text[end - 1] == u' ') --end;
  return text.mid(begin, end - begin);
}
// True when Trim(text) is empty.
inline bool IsBlank(QStringView text) {
  for (const QChar c : text)
    if (c != u' ') return false;
  return true;
}
inline bool IsBlank(const QString& text) { return IsBlank(QStringView(text)); }
// True when Trim(text) is empty or "0" (no code, no carrier, no account).
VYK6_EXPORT bool IsBlankOrZero(const QString& text);

// True when the text, after blanks around, is an optional sign, digits with
// at most one decimal comma, and an optional exponent (e or E, optional
// sign, digits). There is no thousands separator: «1.5» is not a number.
//   IsNumericText(" -12,5 ") == true;  IsNumericText("1.5") == false
VYK6_EXPORT bool IsNumericText(QStringView text);
inline bool IsNumericText(const QString& text) { return IsNumericText(QStringView(text)); }

// The value of a numeric text (IsNumericText), nullopt otherwise.
//   TextToReal("12345,75") == 12345.75
VYK6_EXPORT std::optional<double> TextToReal(QStringView text);
inline std::optional<double> TextToReal(const QString& text) {
  return TextToReal(QStringView(text));
}

// A real's text form: shortest digits that read back as the same value, no
// thousands separator, decimal comma; scientific from 1E+15 on.
//   RealToText(12345.75) == "12345,75";  RealToText(5000) == "5000"
VYK6_EXPORT QString RealToText(double value);

// A date-time value without time zone (the system's dates are wall-clock
// values): stored as UTC so that no daylight-saving gap can alter it.
VYK6_EXPORT QDateTime MakeDateTime(const QDate& date, const QTime& time = QTime(0, 0));

// A date's text form: "dd/mm/yyyy", plus " hh:mm:ss" when the time is not
// midnight. An invalid value gives the empty text.
//   DateToText(15 March 2024 14:05:09) == "15/03/2024 14:05:09"
VYK6_EXPORT QString DateToText(const QDateTime& value);

// Reads a text as a date or date-time, or nullopt. Accepted, blanks around:
//   d/m/yyyy, d-m-yyyy, d.m.yyyy (two-digit years: 00-29 → 20xx, 30-99 → 19xx)
//   d-mmm-yyyy and "d de mes de yyyy" with Spanish month names
//   yyyymmdd and yyyy-mm-dd (also yyyy/mm/dd), as databases hand them back
// each optionally followed by a time h:mm[:ss[.fff]] (after a blank, or a T
// for ISO dates) and an optional a.m./p.m. or AM/PM marker.
//   TextToDate("20240315 14:05:09") == 15 March 2024 14:05:09
VYK6_EXPORT std::optional<QDateTime> TextToDate(const QString& text);

// The calendar day of a date text as TextToDate reads it, without making a
// date-time (which the common forms never need): true and the day in *day
// when the text is a date.
struct Day {
  int year = 0, month = 0, day = 0;
};
VYK6_EXPORT bool TextToDay(const QString& text, Day* day);

// A date-time as its parts, to the second (what the staging tables' date
// texts show); a year of 0 for no date.
struct DayTime {
  Day day;
  int hour = 0, minute = 0, second = 0;
};
// The parts of `value` (a year of 0 when it is invalid).
VYK6_EXPORT DayTime DayTimeOf(const QDateTime& value);
// DateToText of the date-time of those parts, a year from 1 to 9999, into
// *out (its room reused where it shares it with no other).
VYK6_EXPORT void DayTimeToText(const DayTime& parts, QString* out);
// The parts of what TextToDate reads in a text given as its UTF-8 bytes
// (valid UTF-8), the common forms read from the bytes themselves: false
// when it reads no date.
VYK6_EXPORT bool Utf8ToDayTime(const char* bytes, qsizetype size, DayTime* parts);

// True when TextToDate reads the text.
VYK6_EXPORT bool IsDateText(const QString& text);

// For a program's main, before any thread starts: where TZ is not set,
// names the system's zone file in it (":/etc/localtime", what the C library
// reads when TZ is unset). The library then reads the zone once, instead of
// checking the file again at every local-time conversion: a stat for every
// date-time value a server database returns. A change of the machine's zone
// is seen by the next run. Does nothing on Windows.
VYK6_EXPORT void SettleLocalTimeZone();

}  // namespace vyk6::regional
