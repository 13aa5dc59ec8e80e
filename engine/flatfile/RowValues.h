// Reading the columns of the current row of a record set the way the runs
// need them: as text (a Null is an error), as text or empty (a Null gives ""),
// as numbers and as dates. A failure is thrown as vyk6::Failure, for the
// run's error box.
#pragma once

#include <string>

#include <optional>

#include <QDateTime>
#include <QString>
#include <QVariant>

#include "Vyk6Lib/Database.h"

namespace vyk6::rows {

// A value's text form: texts as they are, whole numbers in decimal, reals
// with the decimal comma, dates as "dd/mm/yyyy[ hh:mm:ss]", Booleans as
// "Verdadero"/"Falso"; Null gives "".
QString ToText(const QVariant& value);
// A value read as a date: date values, and texts that read as dates.
std::optional<QDateTime> ToDate(const QVariant& value);
// A value read as a number: numbers, Booleans (-1/0) and numeric texts.
std::optional<double> ToNumber(const QVariant& value);

// A value of column `column` as text, as Text reads it; a Null throws.
QString TextOf(const QVariant& value, const QString& column);

// The column's value; a column the row does not have throws (5).
QVariant Field(const RecordSet& rs, const QString& column);
// The column as text; a Null throws (94, "Uso no válido de Null").
QString Text(const RecordSet& rs, const QString& column);
// The column as text; a Null gives the empty text.
QString TextOrEmpty(const RecordSet& rs, const QString& column);
// The column as a number; a Null or a value that is no number throws.
double Number(const RecordSet& rs, const QString& column);
// The column as a date; a Null or a value that is no date throws.
QDateTime Date(const RecordSet& rs, const QString& column);

// A column of the rows a run reads, found by its name once per run; its
// place is -1 when the rows have no such column (reading it then throws, as
// a record set does for a name it lacks).
struct Column {
  int index = -1;
  QString name;
};
// The places of the columns of a result, by their names (letters in any
// case), found once.
class Columns {
 public:
  explicit Columns(const QList<FieldInfo>& fields) : fields_(fields) {}
  Column operator()(const QString& name) const;

 private:
  const QList<FieldInfo>& fields_;
};

// The fields of a record set, to find its columns by (Columns).
QList<FieldInfo> FieldsOf(const RecordSet& rs);

// The same reads as above, by place, on a row taken straight from the
// database; each text goes into *out, reusing its room.
QVariant Field(const RowCursor& row, const Column& c);
bool IsNull(const RowCursor& row, const Column& c);
void TextInto(const RowCursor& row, const Column& c, QString* out);
void TextOrEmptyInto(const RowCursor& row, const Column& c, QString* out);
double Number(const RowCursor& row, const Column& c);
QDateTime Date(const RowCursor& row, const Column& c);
// Date as its parts.
regional::DayTime DateParts(const RowCursor& row, const Column& c);

// A text read as the UTF-8 bytes the row holds it in where it can (see
// RowCursor::Utf8): such a text goes from the business row to a staging
// row without being decoded and encoded again. A text with no UTF-8 of its
// own (a NUL, a lone surrogate) is held as the text itself.
struct Utf8Text {
  bool utf8 = true;   // `bytes` hold it; else `text` does
  std::string bytes;  // valid UTF-8
  QString text;
};
// TextInto and TextOrEmptyInto into that form.
void Utf8TextInto(const RowCursor& row, const Column& c, Utf8Text* out);
void Utf8TextOrEmptyInto(const RowCursor& row, const Column& c, Utf8Text* out);
// The text into *out, reusing its room.
void TextInto(const Utf8Text& t, QString* out);
// regional::IsBlank and IsBlankOrZero of the text.
bool IsBlank(const Utf8Text& t);
bool IsBlankOrZero(const Utf8Text& t);
// The text made `text` (ASCII), or a text of the settings.
void Assign(Utf8Text* t, const char* text);
void Assign(Utf8Text* t, const QString& text);
// The text cut to its first `units` UTF-16 units, as QString::truncate.
void Truncate(Utf8Text* t, qsizetype units);
// Where the first `units` UTF-16 units of the UTF-8 bytes[from, to) end:
// the offset of the byte after them (`to` when there are no more), or npos
// when the cut falls within a character of two units.
size_t Utf8UnitsEnd(const std::string& bytes, size_t from, size_t to, qsizetype units);

// A number rounded to the nearest whole number (halves to even) within the
// range of a 16-bit / 32-bit integer; throws an overflow error outside it.
qint16 ToInt16(double value, const QString& what);
qint32 ToInt32(double value, const QString& what);
// A text converted to a whole number as above; a text that is no number
// throws a type mismatch.
qint16 TextToInt16(const QString& text, const QString& what);
qint32 TextToInt32(const QString& text, const QString& what);

}  // namespace vyk6::rows
