// The field kinds of the flat-file records. Every field of a record layout is
// one of these; widths count characters (one character is one byte in
// Windows-1252). A builder appends its fields to a Line, the record's bytes
// in Windows-1252, each field encoded and filled in place. In the examples a
// field is shown as Render gives it, between « and », blanks included.
//
// A field made by these functions may refer to the text it was made from:
// it is appended in the statement that makes it.
#pragma once

#include <algorithm>
#include <cstring>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "Vyk6Lib/Cp1252.h"
#include "Vyk6Lib/Layouts.h"
#include "Vyk6Lib/Regional.h"

namespace vyk6::flatfile {

// The kinds of field, each appended in its own way.
struct Run {  // `width` times `fill`
  char fill = ' ';
  int width = 0;
};
struct Cut {  // the value cut or blank-filled to `width`
  QStringView value;
  int width = 0;
};
struct ZeroFill {  // the value behind zeros (ZeroFilled)
  QStringView value;
  int width = 0;
};
// The two digits of each number below 100.
inline constexpr char kTwoDigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
struct Digits {      // a date or time already written: `count` digits in `text`
  quint64 text = 0;  // the first digit in the lowest byte
  int count = 0;
  // Numbers from 0 to 99, two digits each, put together in a register.
  static Digits Of(int a, int b) { return {Two(a) | Two(b) << 16, 4}; }
  static Digits Of(int a, int b, int c) { return {Two(a) | Two(b) << 16 | Two(c) << 32, 6}; }

 private:
  static quint64 Two(int n) {
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the digits are stored lowest byte first");
    quint16 two = 0;
    std::memcpy(&two, kTwoDigits + 2 * (static_cast<unsigned>(n) % 100), 2);
    return two;
  }
};
struct Quantity {  // a number's decimal text behind zeros (Amount)
  double value = 0;
  int width = 0;
  const char* field = "";  // named, with `item`, when the value fails
  int item = 0;
};
// A run of blanks or zeros.
inline Run Blanks(int width) { return {' ', std::max(width, 0)}; }
inline Run Zeros(int width) { return {'0', std::max(width, 0)}; }

struct Switched {  // blanks for a blank setting, else the setting zero-filled
  QStringView setting;
  int width = 0;
};
struct OneChar {  // a one-character setting, else the fallback
  QStringView setting;
  char fallback = ' ';
};

// Any one of the kinds, for the fields whose kind depends on a value or a
// setting; a text alone is a field as it stands.
struct Field {
  enum class Kind : quint8 { kAsIs, kRun, kCut, kZeroFill, kDigits };
  Kind kind = Kind::kAsIs;
  Run run;
  QStringView value;  // kAsIs, kCut, kZeroFill
  int width = 0;      // kCut, kZeroFill
  Digits digits;

  Field() = default;
  // NOLINTBEGIN(google-explicit-constructor): each kind is a field
  Field(QStringView text) : value(text) {}
  Field(Run r) : kind(Kind::kRun), run(r) {}
  Field(Cut c) : kind(Kind::kCut), value(c.value), width(c.width) {}
  Field(ZeroFill z) : kind(Kind::kZeroFill), value(z.value), width(z.width) {}
  Field(Digits d) : kind(Kind::kDigits), digits(d) {}
  Field(OneChar c);
  Field(Switched s);
  // NOLINTEND(google-explicit-constructor)
};

// A record being built: its bytes in Windows-1252 (a character the code
// page lacks is written as '?', and a control character (00-1F, 7F) as a
// blank, so the record keeps its length and its line). The bytes
// are appended to `bytes`, which has them all once the line is destroyed.
// The name of a run of positions that no staging column has.
inline constexpr char16_t kFiller[] = u"(filler)";

// A record being written: each field is put under the name of its staging
// column(s), so a record writer is also the description of its layout (a
// line made with `fields` notes each field's place and name there: see
// Vyk6Lib/Layouts.h).
class Line {
 public:
  // `room`: the bytes the line is expected to take (it grows beyond).
  explicit Line(QByteArray& bytes, qsizetype room = 256);
  // A line that notes the place and name of each field put into it.
  Line(QByteArray& bytes, QList<LayoutField>* fields);

  // The header, positions 1-50: the record type and the action code.
  template <class T>
  Line& Header(const T& value) {
    *this += value;
    if (fields_) {
      fields_->append({1, 49, QStringLiteral("(record type)")});
      fields_->append({50, static_cast<int>(size_), QStringLiteral("(action)")});
    }
    return *this;
  }
  // One field: its values, each written as += writes it, under `column` (a
  // text literal or a QString, only read when the line notes its fields).
  template <class Name, class... T>
  Line& Put(const Name& column, const T&... values) {
    const qsizetype at = size_;
    (*this += ... += values);
    if (fields_) Note(at, QStringView(column));
    return *this;
  }
  // One field of `times` repetitions of the values.
  template <class Name, class... T>
  Line& PutRepeated(const Name& column, int times, const T&... values) {
    const qsizetype at = size_;
    for (int i = 0; i < times; ++i) (*this += ... += values);
    if (fields_) Note(at, QStringView(column));
    return *this;
  }
  ~Line() { bytes_.resize(size_); }
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;

  Line& operator+=(QStringView text) {
    // Short texts of printable ASCII are written here.
    bool plain = text.size() <= 8;
    for (qsizetype i = 0; plain && i < text.size(); ++i)
      plain = text[i].unicode() >= 0x20 && text[i].unicode() < 0x7F;
    if (!plain) {
      Encode(text);
      return *this;
    }
    char* to = Grow(text.size());
    for (const QChar c : text) *to++ = static_cast<char>(c.unicode());
    return *this;
  }
  // A constant of the layout, in plain ASCII.
  template <size_t N>
  Line& operator+=(const char (&ascii)[N]) {
    std::memcpy(Grow(N - 1), ascii, N - 1);
    return *this;
  }
  Line& operator+=(const Switched& s) {
    if (regional::IsBlank(s.setting)) return *this += Blanks(s.width);
    return *this += ZeroFill{s.setting, s.width};
  }
  Line& operator+=(const OneChar& c) {
    if (c.setting.size() == 1) return *this += c.setting;
    *Grow(1) = c.fallback;
    return *this;
  }
  Line& operator+=(Run r) {
    Fill(r.fill, r.width);
    return *this;
  }
  Line& operator+=(const Cut& c) {
    const qsizetype n = std::min<qsizetype>(c.value.size(), c.width);
    Encode(c.value.first(n));
    Fill(' ', c.width - n);
    return *this;
  }
  Line& operator+=(const ZeroFill& z) {
    AppendZeroFilled(z.value, z.width);  // the parts handed on in registers
    return *this;
  }
  Line& operator+=(Quantity q);
  Line& operator+=(Digits d) {
    std::memcpy(Grow(d.count), &d.text, static_cast<size_t>(d.count));
    return *this;
  }
  Line& operator+=(const Field& f);
  qsizetype size() const { return size_; }
  // The characters the code page lacks, written as '?', and the position
  // (0-based) of the first of them; -1 when there is none.
  int replaced() const { return replaced_; }
  qsizetype firstReplacedAt() const { return firstReplacedAt_; }

 private:
  // Room for `count` more bytes; where they go.
  char* Grow(qsizetype count) {
    if (size_ + count > room_) MakeRoom(count);
    char* at = data_ + size_;
    size_ += count;
    return at;
  }
  // Blanks are already there (see data_).
  void Fill(char c, qsizetype count) {
    if (count <= 0) return;
    char* at = Grow(count);
    if (c == ' ') return;
    if (count > 64) {
      std::memset(at, c, static_cast<size_t>(count));
    } else if (count >= 8) {  // the short runs of zeros, eight at a time
      const quint64 eight = 0x0101010101010101ULL * static_cast<unsigned char>(c);
      for (qsizetype i = 0; i + 8 < count; i += 8) std::memcpy(at + i, &eight, 8);
      std::memcpy(at + count - 8, &eight, 8);
    } else {
      for (qsizetype i = 0; i < count; ++i) at[i] = c;
    }
  }
  void MakeRoom(qsizetype count);
  void AppendZeroFilled(QStringView value, int width) {
    if (regional::IsBlank(value)) {
      Fill('0', width);
      return;
    }
    // At most 30 zeros in front, as the zero-filled format has always been
    // written.
    const qsizetype n = std::min<qsizetype>(value.size(), width);
    Fill('0', std::min<qsizetype>(width - n, 30));
    *this += value.first(n);
  }
  void Encode(QStringView text) {
    char* to = Grow(text.size());
    const int missing = cp1252::EncodeTo(text, to, cp1252::Controls::kBlanked);
    if (missing > 0) NoteReplaced(text, to, missing);
  }
  void NoteReplaced(QStringView text, const char* written, int missing);
  void Note(qsizetype from, QStringView column);

  QByteArray& bytes_;
  // bytes_'s, sized room_ until the line is done; blanks from size_ on.
  char* data_ = nullptr;
  qsizetype size_ = 0;
  qsizetype room_ = 0;
  int replaced_ = 0;
  qsizetype firstReplacedAt_ = -1;
  QList<LayoutField>* fields_ = nullptr;  // where the fields are noted, if anywhere
};

inline Line& Line::operator+=(const Field& f) {
  switch (f.kind) {
    case Field::Kind::kAsIs: return *this += f.value;
    case Field::Kind::kRun: return *this += f.run;
    case Field::Kind::kCut: return *this += Cut{f.value, f.width};
    case Field::Kind::kZeroFill: return *this += ZeroFill{f.value, f.width};
    case Field::Kind::kDigits: return *this += f.digits;
  }
  return *this;
}

inline Field::Field(OneChar c) {
  if (c.setting.size() == 1)
    value = c.setting;
  else
    *this = Run{c.fallback, 1};
}

inline Field::Field(Switched s) {
  if (regional::IsBlank(s.setting))
    *this = Blanks(s.width);
  else
    *this = ZeroFill{s.setting, s.width};
}

// A field alone as text (the character of each of its bytes).
QString RenderBytes(const QByteArray& bytes);
template <typename Kind>
QString Render(const Kind& field) {
  QByteArray bytes;
  {
    Line line(bytes);
    line += field;
  }
  return RenderBytes(bytes);
}

// Text: the value untrimmed, cut on the right or blank-filled to `width`.
//   Text(" AB", 4) == « AB »
inline Cut Text(const QString& value, int width) { return {value, std::max(width, 0)}; }

// Zero-filled: `width` zeros for a blank value, otherwise the first `width`
// characters of the untrimmed value right-justified behind zeros. The value
// is not checked for digits.
//   ZeroFilled("12-4", 7) == «00012-4»;  ZeroFilled("  5", 7) == «0000  5»
inline ZeroFill ZeroFilled(const QString& value, int width) { return {value, std::max(width, 0)}; }

// Number-or-text: zero-filled when the value is numeric and not blank,
// otherwise text.
//   NumberOrText("1", 7) == «0000001»;  NumberOrText("T1", 7) == «T1     »
inline Field NumberOrText(const QString& value, int width) {
  if (!regional::IsBlank(value) && regional::IsNumericText(value)) return ZeroFilled(value, width);
  return Text(value, width);
}

// Numeric alone: zero-filled when the value is numeric, otherwise text; with
// no blank test of its own, an empty value is written as `width` blanks.
//   NumericAlone("", 8) == «        »
inline Field NumericAlone(const QString& value, int width) {
  if (regional::IsNumericText(value)) return ZeroFilled(value, width);
  return Text(value, width);
}

// Date "yymmdd" of a date value. An unset (invalid) value counts as the zero
// date, 30 December 1899, as a date field that no run filled has always read.
//   Yymmdd(31 December 2078) == «781231»
Digits Yymmdd(const QDateTime& value);
Digits Yymmdd(QDate date);
inline Digits Yymmdd(regional::Day day) {
  return Digits::Of(std::abs(day.year) % 100, day.month,
                    day.day);  // years before the era are no record's
}

// Date "yymmdd" of a date text (day/month/year and the other forms the
// regional settings read). Throws Failure (type mismatch) for a text that is
// no date, so that the record is not written with a field of another width.
//   YymmddOfText("15/03/2030") == «300315»
[[noreturn]] void ThrowNoDate(const QString& text);
inline Digits YymmddOfText(const QString& text) {
  regional::Day day;
  if (!regional::TextToDay(text, &day)) ThrowNoDate(text);
  return Yymmdd(day);
}

// Time "hhmm", 24-hour clock; an unset value reads «0000».
Digits Hhmm(const QDateTime& value);

// Option character: the setting's value when it is exactly one character
// long (a single blank counts), otherwise `fallback`.
//   OptionChar("1", '0') == «1»;  OptionChar("10", '0') == «0»
inline OneChar OptionChar(const QString& setting, char fallback) { return {setting, fallback}; }

// Option switch: `width` blanks when the setting is empty or only blanks,
// otherwise `content`.
inline Field OptionSwitch(const QString& setting, int width, const Field& content) {
  if (regional::IsBlank(setting)) return Blanks(width);
  return content;
}

// The common switch: blanks, or the setting's own value zero-filled.
//   OptionZeroFilled("150000", 9) == «000150000»;  OptionZeroFilled("", 9) == 9 blanks
inline Switched OptionZeroFilled(const QString& setting, int width) {
  return {setting, std::max(width, 0)};
}

// Unfilled, trimmed: the value without surrounding blanks, neither filled nor
// cut (a one-character type code; an empty or longer value moves every later
// field).
inline QStringView UnfilledTrimmed(const QString& value) { return regional::TrimmedView(value); }

// A quantity or capacity: its plain decimal text (decimal comma, no thousands
// separator) zero-filled to `width`. A value that is negative, no finite
// number or too large for the field throws Failure rather than be written.
// `field` and `item` name it in the failure ("OrderQuantity 3 «-5» ...").
//   Amount(8000, 5, ...) == «08000»;  Amount(12345.75, 6, ...) == «12345,»
inline Quantity Amount(double value, int width, const char* field = "", int item = 0) {
  return {value, std::max(width, 0), field, item};
}

// A value as an error text shows it: a control character as \r, \n, \t or
// \xNN, so that a box or a log line keeps its lines; of a value longer than
// 100 characters, its first 100, then "… (N caracteres)".
QString Shown(QStringView value);

// A one-character code: the value trimmed; a blank when nothing is left
// (the layout carries a blank there), else its one character. A code still
// longer than one character throws Failure naming `field`: written as it
// is, it would move every later field of the record.
//   Code(" C ", "CustomerType") == «C»;  Code("", "CustomerType") == « »
Field Code(const QString& value, const char* field);

// A key of the record (its own number, or the number of a customer, account
// or supplier it refers to), checked to fit `width`: a value longer
// than that once trimmed throws Failure naming `field`, since cut short it
// may be another row's key. Returns the value, to be written as before.
const QString& Fitting(const QString& value, int width, const char* field);

// Today's date, read from the clock at most once a second.
QDate Today();

}  // namespace vyk6::flatfile
