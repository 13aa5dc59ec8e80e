// The field kinds of the flat-file records. Every field of a record layout is
// one of these; widths count characters (one character is one byte in
// Windows-1252). A builder appends its fields to a Line, the record's bytes
// in Windows-1252, each field encoded and filled in place. In the examples a
// field is shown as Render gives it, between « and », blanks included.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vyk6::flatfile {

// One field of a record, made by the functions below and appended to a
// Line in the same statement: it may refer to the text it was made from.
struct Field {
  enum class Kind : quint8 { kAsIs, kText, kZeroFilled, kRun, kAscii };
  Kind kind = Kind::kAsIs;
  char fill = ' ';  // kRun: the character repeated
  int width = 0;    // kAscii: the number of characters in `ascii`
  QStringView value;
  char ascii[8] = {};  // kAscii: a date or time already written
  QString owned;       // a value made for the field (ownsValue)
  bool ownsValue = false;

  Field() = default;
  // The text as it stands, neither filled nor cut.
  Field(QStringView text) : value(text) {}  // NOLINT: a text is a field as it stands
  QStringView Value() const { return ownsValue ? QStringView(owned) : value; }
};

// A record being built: its bytes in Windows-1252 (a character the code
// page lacks is written as '?', so the record keeps its length).
// The bytes are appended to `bytes`, which has them all once the line is
// destroyed.
class Line {
 public:
  explicit Line(QByteArray& bytes);
  ~Line() { bytes_.resize(size_); }
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;

  Line& operator+=(const Field& field);
  Line& operator+=(QStringView text) {
    Encode(text);
    return *this;
  }
  qsizetype size() const { return size_; }

 private:
  // Room for `count` more bytes; where they go.
  char* Grow(qsizetype count) {
    if (size_ + count > room_) MakeRoom(count);
    char* at = data_ + size_;
    size_ += count;
    return at;
  }
  void MakeRoom(qsizetype count);
  void Encode(QStringView text);
  void Run(char c, qsizetype count);

  QByteArray& bytes_;
  char* data_ = nullptr;  // bytes_'s, sized room_ until the line is done
  qsizetype size_ = 0;
  qsizetype room_ = 0;
};

// A field alone as text (the character of each of its bytes).
QString Render(const Field& field);

// Text: the value untrimmed, cut on the right or blank-filled to `width`.
//   Text(" AB", 4) == « AB »
Field Text(const QString& value, int width);

// Zero-filled: `width` zeros for a blank value, otherwise the first `width`
// characters of the untrimmed value right-justified behind zeros. The value
// is not checked for digits.
//   ZeroFilled("12-4", 7) == «00012-4»;  ZeroFilled("  5", 7) == «0000  5»
Field ZeroFilled(const QString& value, int width);

// Number-or-text: zero-filled when the value is numeric and not blank,
// otherwise text.
//   NumberOrText("1", 7) == «0000001»;  NumberOrText("T1", 7) == «T1     »
Field NumberOrText(const QString& value, int width);

// Numeric alone: zero-filled when the value is numeric, otherwise text; with
// no blank test of its own, an empty value is written as `width` blanks.
//   NumericAlone("", 8) == «        »
Field NumericAlone(const QString& value, int width);

// Date "yymmdd" of a date value. An unset (invalid) value counts as the zero
// date, 30 December 1899, as a date field that no run filled has always read.
//   Yymmdd(31 December 2078) == «781231»
Field Yymmdd(const QDateTime& value);
Field Yymmdd(QDate date);

// Date "yymmdd" of a date text (day/month/year and the other forms the
// regional settings read). Throws Failure (type mismatch) for a text that is
// no date, so that the record is not written with a field of another width.
//   YymmddOfText("15/03/2030") == «300315»
Field YymmddOfText(const QString& text);

// Time "hhmm", 24-hour clock; an unset value reads «0000».
Field Hhmm(const QDateTime& value);

// Option character: the setting's value when it is exactly one character
// long (a single blank counts), otherwise `fallback`.
//   OptionChar("1", u'0') == «1»;  OptionChar("10", u'0') == «0»
Field OptionChar(const QString& setting, char fallback);

// Option switch: `width` blanks when the setting is empty or only blanks,
// otherwise `content`.
Field OptionSwitch(const QString& setting, int width, const Field& content);

// The common switch: blanks, or the setting's own value zero-filled.
//   OptionZeroFilled("150000", 9) == «000150000»;  OptionZeroFilled("", 9) == 9 blanks
Field OptionZeroFilled(const QString& setting, int width);

// A run of blanks or zeros.
Field Blanks(int width);
Field Zeros(int width);

// Unfilled, trimmed: the value without surrounding blanks, neither filled nor
// cut (a one-character type code; an empty or longer value moves every later
// field).
Field UnfilledTrimmed(const QString& value);

// A quantity or capacity: its plain decimal text (decimal comma, no thousands
// separator) zero-filled to `width`.
//   Amount(8000, 5) == «08000»;  Amount(12345.75, 6) == «12345,»
Field Amount(double value, int width);

// Today's date, read from the clock at most once a second.
QDate Today();

}  // namespace vyk6::flatfile
