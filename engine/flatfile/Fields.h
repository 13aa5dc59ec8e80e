// The field kinds of the flat-file records. Every field of a record layout is
// one of these; widths count characters (one character is one byte once the
// line is written in Windows-1252). In the examples a text is shown between
// « and », blanks included.
#pragma once

#include <QDateTime>
#include <QString>

namespace vyk6::flatfile {

// Text: the value untrimmed, cut on the right or blank-filled to `width`.
//   Text(" AB", 4) == « AB »
QString Text(const QString& value, int width);

// Zero-filled: `width` zeros for a blank value, otherwise the first `width`
// characters of the untrimmed value right-justified behind zeros. The value
// is not checked for digits.
//   ZeroFilled("12-4", 7) == «00012-4»;  ZeroFilled("  5", 7) == «0000  5»
QString ZeroFilled(const QString& value, int width);

// Number-or-text: zero-filled when the value is numeric and not blank,
// otherwise text.
//   NumberOrText("1", 7) == «0000001»;  NumberOrText("T1", 7) == «T1     »
QString NumberOrText(const QString& value, int width);

// Numeric alone: zero-filled when the value is numeric, otherwise text; with
// no blank test of its own, an empty value is written as `width` blanks.
//   NumericAlone("", 8) == «        »
QString NumericAlone(const QString& value, int width);

// Date "yymmdd" of a date value. An unset (invalid) value counts as the zero
// date, 30 December 1899, as a date field that no run filled has always read.
//   Yymmdd(31 December 2078) == «781231»
QString Yymmdd(const QDateTime& value);

// Date "yymmdd" of a date text (day/month/year and the other forms the
// regional settings read). Throws Failure (type mismatch) for a text that is
// no date, so that the record is not written with a field of another width.
//   YymmddOfText("15/03/2030") == «300315»
QString YymmddOfText(const QString& text);

// Time "hhmm", 24-hour clock; an unset value reads «0000».
QString Hhmm(const QDateTime& value);

// Option character: the setting's value when it is exactly one character
// long (a single blank counts), otherwise `fallback`.
//   OptionChar("1", u'0') == «1»;  OptionChar("10", u'0') == «0»
QString OptionChar(const QString& setting, QChar fallback);

// Option switch: `width` blanks when the setting is empty or only blanks,
// otherwise `content`.
QString OptionSwitch(const QString& setting, int width, const QString& content);

// The common switch: blanks, or the setting's own value zero-filled.
//   OptionZeroFilled("150000", 9) == «000150000»;  OptionZeroFilled("", 9) == 9 blanks
QString OptionZeroFilled(const QString& setting, int width);

// A run of blanks or zeros.
QString Blanks(int width);
QString Zeros(int width);

// Unfilled, trimmed: the value without surrounding blanks, neither filled nor
// cut (a one-character type code; an empty or longer value moves every later
// field).
QString UnfilledTrimmed(const QString& value);

// A quantity or capacity: its plain decimal text (decimal comma, no thousands
// separator) zero-filled to `width`.
//   Amount(8000, 5) == «08000»;  Amount(12345.75, 6) == «12345,»
QString Amount(double value, int width);

}  // namespace vyk6::flatfile
