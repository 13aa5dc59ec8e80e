// The field kinds shared by every record layout, one table per kind.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Vyk6Lib/Cp1252.h"
#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Status.h"
#include "engine/flatfile/Fields.h"
#include "platform/Failure.h"
#include "tests/TestSupport.h"

namespace vyk6::flatfile {
namespace {

using regional::MakeDateTime;

struct Case {
  QString in;
  int width;
  QString out;
};

// How an error text shows a value: control characters escaped, one line,
// and a huge value by its start and its length.
TEST(FieldKinds, AValueIsShownOnOneLineAndNoLongerThanItsStart) {
  EXPECT_EQ(Shown(u"a\r\nb\tc\x07"), "a\\r\\nb\\tc\\x07");
  EXPECT_EQ(Shown(u"Łódź"), "Łódź");
  const QString huge(1000000, u'C');
  EXPECT_EQ(Shown(huge), QString(100, u'C') + "… (1000000 caracteres)");
}

TEST(FieldKinds, TextNeverTrimsAndCutsOnTheRight) {
  for (const Case& c : {Case{"AB", 5, "AB   "}, Case{" AB", 4, " AB "}, Case{"", 3, "   "},
                        Case{QString(60, 'x'), 50, QString(50, 'x')}, Case{"Peña", 5, "Peña "}})
    EXPECT_EQ(Render(Text(c.in, c.width)), c.out) << c.in.toStdString();
}

// The code page's bytes of a text, with its control characters as blanks.
QString Written(const QString& text) {
  QByteArray bytes = cp1252::Encode(text);
  for (char& b : bytes)
    if (static_cast<unsigned char>(b) < 0x20 || b == 0x7F) b = ' ';
  return cp1252::Decode(bytes);
}

// Texts are encoded many characters at a time while they are plain ASCII:
// characters of any other kind, anywhere, are still written as the code
// page has them, and control characters (a line end would split the
// record) as blanks.
TEST(FieldKinds, TextIsEncodedAsTheCodePageHasIt) {
  for (const QChar odd :
       {QChar(u'ñ'), QChar(u'€'), QChar(u'Ł'), QChar(0x80), QChar(0xFF), QChar(u'\r'), QChar(u'\n'),
        QChar(0), QChar(u'\t'), QChar(0x1B), QChar(0x1F), QChar(0x7F), QChar(0x20), QChar(0x7E)})
    for (int length = 0; length <= 40; ++length)
      for (int at = 0; at <= length; ++at) {
        QString text;
        for (int i = 0; i < length; ++i) text += QChar(u'a' + i % 26);
        if (at < length) text[at] = text[length - 1 - at] = odd;  // one or two of them
        const QString want =
            Written(text.left(33)) + QString(std::max(0, 33 - static_cast<int>(text.size())), u' ');
        ASSERT_EQ(Render(Text(text, 33)), want) << length << ' ' << at;
        if (!regional::IsBlank(text)) {  // a blank one is all zeros
          ASSERT_EQ(Render(ZeroFilled(text, 40)).right(length), Written(text));
        }
        ASSERT_EQ(Render(QStringView(text)), Written(text));
      }
  EXPECT_EQ(Render(OptionChar("\n", '0')), " ");
  EXPECT_EQ(Render(UnfilledTrimmed("\r")), " ");
}

// The buffer of a line keeps the last record's bytes for its capacity:
// blanks and the padding of texts never show them, however long the line.
TEST(FieldKinds, ALineReusingItsBufferWritesItsOwnBlanks) {
  QByteArray bytes(5000, 'x');
  bytes.resize(0);
  {
    Line line(bytes);
    line += QStringView(u"A");
    line += Blanks(2500);
    line += Text("B", 2000);
    line += Zeros(3);
  }
  EXPECT_EQ(bytes, "A" + QByteArray(2500, ' ') + "B" + QByteArray(1999, ' ') + "000");
}

TEST(FieldKinds, ZeroFilledKeepsTheValueUntrimmedAndUnchecked) {
  for (const Case& c : {Case{"123", 7, "0000123"}, Case{"", 7, "0000000"},
                        Case{"   ", 7, "0000000"}, Case{"  5", 7, "0000  5"},
                        Case{"12-4", 7, "00012-4"}, Case{"123456789012", 10, "1234567890"}})
    EXPECT_EQ(Render(ZeroFilled(c.in, c.width)), c.out) << c.in.toStdString();
}

TEST(FieldKinds, NumberOrTextAndNumericAlone) {
  for (const Case& c :
       {Case{"1", 7, "0000001"}, Case{"T1", 7, "T1     "}, Case{"456", 7, "0000456"},
        Case{"AB-12", 7, "AB-12  "}, Case{"", 7, "       "}, Case{"12,5", 7, "00012,5"},
        Case{"1.5", 7, "1.5    "}}) {
    EXPECT_EQ(Render(NumberOrText(c.in, c.width)), c.out) << c.in.toStdString();
    EXPECT_EQ(Render(NumericAlone(c.in, c.width)), c.out) << c.in.toStdString();
  }
  EXPECT_EQ(Render(NumericAlone("1234567890", 8)), "12345678");
}

TEST(FieldKinds, DatesAndTimes) {
  EXPECT_EQ(Render(Yymmdd(MakeDateTime(QDate(2078, 12, 31)))), "781231");
  EXPECT_EQ(Render(Yymmdd(MakeDateTime(QDate(2024, 3, 5), QTime(23, 59)))), "240305");
  EXPECT_EQ(Render(Yymmdd(QDateTime())), "991230");  // the zero date
  EXPECT_EQ(Render(YymmddOfText("15/03/2030")), "300315");
  EXPECT_EQ(Render(YymmddOfText("20240105 14:05:09")), "240105");
  EXPECT_EQ(Render(Hhmm(MakeDateTime(QDate(1899, 12, 30), QTime(14, 5, 59)))), "1405");
  EXPECT_EQ(Render(Hhmm(MakeDateTime(QDate(2024, 1, 1), QTime(0, 7)))), "0007");
}

TEST(FieldKinds, EveryDayOfTheCalendarWritesItsOwnYymmdd) {
  // Every day from before the era to the year 9999, against the calendar's
  // own reading of the day.
  const qint64 first = QDate(-2, 12, 25).toJulianDay();
  const qint64 last = QDate(9999, 12, 31).toJulianDay();
  for (qint64 julian = first; julian <= last; ++julian) {
    const QDate date = QDate::fromJulianDay(julian);
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    const Digits d = Yymmdd(date);
    if (d.count != 6 || d.text != Yymmdd(regional::Day{year, month, day}).text) {
      ADD_FAILURE() << date.toString(Qt::ISODate).toStdString() << ": " << Render(d).toStdString();
      break;
    }
  }
  EXPECT_EQ(Render(Yymmdd(QDate(1, 1, 1))), "010101");
  EXPECT_EQ(Render(Yymmdd(QDate(-1, 12, 31))), "011231");
  EXPECT_EQ(Render(Yymmdd(QDate(2000, 2, 29))), "000229");
}

TEST(FieldKinds, ADateTextThatIsNoDateFailsRatherThanChangeTheWidth) {
  for (const QString& text : {QString(""), QString("abc"), QString("31/02/2024")}) {
    try {
      (void)YymmddOfText(text);
      ADD_FAILURE() << "no failure for " << text.toStdString();
    } catch (const Failure& f) {
      EXPECT_EQ(f.info().number, err::kTypeMismatch);
    }
  }
}

TEST(FieldKinds, OptionCharacterTakesExactlyOneCharacter) {
  struct Row {
    QString setting;
    QString out;
  };
  for (const Row& r : {Row{"1", "1"}, Row{" ", " "}, Row{"", "0"}, Row{"10", "0"}, Row{" 1 ", "0"}})
    EXPECT_EQ(Render(OptionChar(r.setting, '0')), r.out) << r.setting.toStdString();
}

TEST(FieldKinds, OptionSwitchIsBlankForABlankSetting) {
  for (const Case& c :
       {Case{"150000", 9, "000150000"}, Case{"0", 6, "000000"}, Case{"", 9, "         "},
        Case{"   ", 6, "      "}, Case{"1234567890", 9, "123456789"}})
    EXPECT_EQ(Render(OptionZeroFilled(c.in, c.width)), c.out) << c.in.toStdString();
  EXPECT_EQ(Render(OptionSwitch("x", 3, Field(u"abc"))), "abc");
}

TEST(FieldKinds, AmountsAreDecimalTextZeroFilled) {
  struct Row {
    double value;
    int width;
    QString out;
  };
  for (const Row& r : {Row{8000, 5, "08000"}, Row{0, 5, "00000"}, Row{12345.5, 5, "12345"},
                       Row{12345.75, 6, "12345,"}, Row{5000, 6, "005000"}, Row{2.5, 6, "0002,5"}})
    EXPECT_EQ(Render(Amount(r.value, r.width)), r.out) << r.value;
  // Written in place, an amount is the zero-filled text of the number; one
  // whose whole part does not fit, or no finite number, fails instead of
  // being cut (overflow; a NaN is a type mismatch), and so does a negative
  // one (an invalid call) rather than be written «0000-5».
  for (double v :
       {0.0, -0.0, 0.1, 1e-7, -2.5, 123456.789, 99999999999999.9, 1e15, -1e15, 1e300, 5e-324,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()})
    for (int width : {1, 5, 6, 40}) {
      const QString text = regional::RealToText(v);
      const qsizetype comma = text.indexOf(u',');
      const bool fits = std::isfinite(v) && !(v < 0) && !text.contains(u'E') &&
                        (comma < 0 ? text.size() : comma) <= width;
      if (fits) {
        EXPECT_EQ(Render(Amount(v, width)), Render(ZeroFilled(text, width))) << v << ' ' << width;
        continue;
      }
      try {
        (void)Render(Amount(v, width));
        ADD_FAILURE() << "no failure for " << v << " in " << width;
      } catch (const Failure& f) {
        const bool negative = std::isfinite(v) && v < 0 && v > -1e15;
        EXPECT_EQ(f.info().number, std::isnan(v) ? err::kTypeMismatch
                                   : negative    ? err::kInvalidCall
                                                 : err::kOverflow)
            << v;
      }
    }
}

TEST(FieldKinds, UnfilledTrimmedIsNeitherFilledNorCut) {
  EXPECT_EQ(Render(UnfilledTrimmed(" R ")), "R");
  EXPECT_EQ(Render(UnfilledTrimmed("")), "");
  EXPECT_EQ(Render(UnfilledTrimmed("AB")), "AB");
}

}  // namespace
}  // namespace vyk6::flatfile
