// Decimal comma and day/month/year: numbers and dates to and from text.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include <QRegularExpression>

#include "Vyk6Lib/Regional.h"
#include "tests/TestSupport.h"

namespace vyk6::regional {
namespace {

// clang-format off
TEST(IsNumericText, AcceptsSignDigitsOneCommaAndExponentOnly) {
  // Blanks around the number are allowed, inside it not. Digits may be missing on one side of the
  // comma but not on both, and a dot is refused even between thousands.
  struct Row { QString in; bool numeric; };
  for (const Row& r : {Row{"12", true}, Row{" 7 ", true}, Row{"-12,5", true}, Row{"+3", true},
                       Row{",5", true}, Row{"5,", true}, Row{"1,5E-3", true}, Row{"2e10", true},
                       Row{"1.5", false}, Row{"1.000,5", false}, Row{"1,2,3", false},
                       Row{"", false}, Row{"  ", false}, Row{"x1", false}, Row{"1e", false},
                       Row{"-", false}, Row{",", false}, Row{"1 2", false}})
    EXPECT_EQ(IsNumericText(r.in), r.numeric) << r.in.toStdString();
}
// clang-format on

// The number test is written by hand for speed; it must accept exactly what
// the pattern of its definition accepts. Every text of up to four characters
// from an alphabet of the characters that matter is tried.
TEST(IsNumericText, AcceptsExactlyWhatItsPatternAccepts) {
  // Without Unicode properties \d takes ASCII digits only, so the Arabic-Indic three must be
  // refused. The $ also matches before a final line feed, so "9\n" counts as a number.
  const QRegularExpression pattern(
      QStringLiteral(R"(^[+-]?(?:\d+(?:,\d*)?|,\d+)(?:[eE][+-]?\d+)?$)"));
  // Twelve characters give 1 + 12 + 144 + 1728 + 20736 = 22621 texts, the empty one included.
  const QString alphabet = QStringLiteral("09,+-eE .\nx\u0663");  // \u0663: an Arabic-Indic three
  QList<QString> texts{QString()};
  for (int length = 1; length <= 4; ++length) {
    // Gathered apart because the loop below is still walking the list of texts. Only texts of the
    // previous length are extended; extending the shorter ones again would repeat texts already
    // there.
    QList<QString> longer;
    for (const QString& t : texts)
      if (t.size() == length - 1)
        for (QChar c : alphabet) longer << t + c;
    texts += longer;
  }
  int accepted = 0;
  for (const QString& t : texts) {
    // The pattern has no place for blanks at the ends, so they are trimmed before it is asked.
    const bool want = pattern.match(Trim(t)).hasMatch();
    ASSERT_EQ(IsNumericText(t), want) << '"' << t.toStdString() << '"';
    ASSERT_EQ(TextToReal(t).has_value(), want) << '"' << t.toStdString() << '"';
    accepted += want;
  }
  // Guards against a pattern that matches nothing, with which functions refusing every text would
  // agree.
  EXPECT_GT(accepted, 100);
}

TEST(TextToReal, ReadsTheDecimalComma) {
  EXPECT_DOUBLE_EQ(*TextToReal("12345,75"), 12345.75);
  EXPECT_DOUBLE_EQ(*TextToReal(" -8000 "), -8000);
  // Read neither as 8 nor as 8000: a dot makes the text no number.
  EXPECT_FALSE(TextToReal("8.000").has_value());
  // Plain integers, short and long, signed or not.
  EXPECT_DOUBLE_EQ(*TextToReal("+7"), 7);
  EXPECT_DOUBLE_EQ(*TextToReal("007"), 7);
  EXPECT_DOUBLE_EQ(*TextToReal("123456789012345"), 123456789012345.0);
  // Odd and above 2^53, so no double holds it: the text has to round as the literal does, within
  // the few units in the last place that EXPECT_DOUBLE_EQ allows.
  EXPECT_DOUBLE_EQ(*TextToReal("12345678901234567"), 12345678901234567.0);
  EXPECT_FALSE(TextToReal("12 3").has_value());
  EXPECT_FALSE(TextToReal("-").has_value());
}

// clang-format off
TEST(RealToText, ShortestDigitsWithDecimalComma) {
  // A third needs sixteen digits to read back as the same double, while 0.1 needs one. 1e20 shows
  // the exponent form, with a capital E and a plus sign.
  struct Row { double in; QString out; };
  for (const Row& r : {Row{12345.75, "12345,75"}, Row{5000, "5000"}, Row{0, "0"},
                       Row{-0.5, "-0,5"}, Row{0.1, "0,1"}, Row{1.0 / 3, "0,3333333333333333"},
                       Row{1e20, "1E+20"}})
    EXPECT_EQ(RealToText(r.in), r.out);
}
// clang-format on

TEST(DateToText, DayMonthYearWithTimeOnlyWhenNotMidnight) {
  EXPECT_EQ(DateToText(MakeDateTime(QDate(2024, 3, 15))), "15/03/2024");
  EXPECT_EQ(DateToText(MakeDateTime(QDate(2024, 3, 15), QTime(14, 5, 9))), "15/03/2024 14:05:09");
  EXPECT_EQ(DateToText(QDateTime()), "");
  // Every year, the first and last of days and times, as Qt's own format
  // writes them.
  for (const QDate d :
       {QDate(1, 1, 1), QDate(999, 12, 31), QDate(1899, 12, 30), QDate(2078, 12, 31),
        QDate(9999, 12, 31), QDate(10000, 1, 1), QDate(-5, 6, 7)})
    for (const QTime t : {QTime(0, 0), QTime(0, 0, 1), QTime(23, 59, 59), QTime(9, 5, 0)}) {
      // Qt's format gives the expected text, also for the years -5 and 10000, which do not fit
      // four plain digits.
      QString want = d.toString(QStringLiteral("dd/MM/yyyy"));
      if (t != QTime(0, 0)) want += u' ' + t.toString(QStringLiteral("HH:mm:ss"));
      EXPECT_EQ(DateToText(MakeDateTime(d, t)), want) << want.toStdString();
      // The same text of the date-time's parts, written over a text of
      // another length.
      if (d.year() >= 1 && d.year() <= 9999) {
        // Its 21 characters are more than the 10 or 19 of the result, so anything left over from
        // the old text would show.
        QString parts = QStringLiteral("an earlier row's text");
        DayTimeToText(DayTimeOf(MakeDateTime(d, t)), &parts);
        EXPECT_EQ(parts, want);
      }
    }
}

// clang-format off
TEST(TextToDate, ReadsTheFormsUsersAndDatabasesGive) {
  // The last two rows fix how two-digit years are read: 24 becomes 2024, but 30 becomes 1930.
  struct Row { QString in; QDateTime out; };
  const QDate d(2024, 3, 15);
  const QDateTime midnight = MakeDateTime(d);
  const QDateTime afternoon = MakeDateTime(d, QTime(14, 5, 9));
  for (const Row& r : {Row{"15/03/2024", midnight}, Row{"15-03-2024", midnight},
                       Row{"15.3.2024", midnight}, Row{" 15/03/2024 14:05:09 ", afternoon},
                       Row{"15/03/2024 2:05:09 PM", afternoon}, Row{"20240315", midnight},
                       Row{"20240315 14:05:09", afternoon}, Row{"2024-03-15", midnight},
                       Row{"2024-03-15T14:05:09", afternoon},
                       Row{"2024-03-15 14:05:09", afternoon}, Row{" 2024-03-15 ", midnight},
                       Row{"2024-03-15 14:05:09.000", afternoon}, Row{"15-mar-2024", midnight},
                       Row{"15 de marzo de 2024", midnight}, Row{"15/03/24", midnight},
                       Row{"01/01/30", MakeDateTime(QDate(1930, 1, 1))}})
  {
    // Compared as optionals, so a text that is not read fails here instead of an empty value being
    // dereferenced.
    EXPECT_EQ(TextToDate(r.in), std::optional<QDateTime>(r.out)) << r.in.toStdString();
    // The same date read from the text's UTF-8 as parts.
    const QByteArray utf8 = r.in.toUtf8();
    DayTime parts;
    ASSERT_TRUE(Utf8ToDayTime(utf8.constData(), utf8.size(), &parts)) << r.in.toStdString();
    const DayTime want = DayTimeOf(r.out);
    // The tuples of references compare all six parts at once, so both readers must agree down to
    // the second.
    EXPECT_EQ(std::tie(parts.day.year, parts.day.month, parts.day.day, parts.hour, parts.minute,
                       parts.second),
              std::tie(want.day.year, want.day.month, want.day.day, want.hour, want.minute,
                       want.second)) << r.in.toStdString();
  }
}
// clang-format on

TEST(TextToDate, RejectsWhatIsNoDate) {
  // Several of these have a valid form but name no real day or time: 31 February, 29 February of
  // 2023 (not a leap year), hour 24, minute 61. Others mix separators or have a letter where a
  // digit belongs.
  for (const char* t :
       {"", "abc", "31/02/2024", "15/13/2024", "2024031", "15/03/2024 25:00", "15-xyz-2024", "12,5",
        "1.5", "20240231", "20240315 24:00:00", "2023-02-29", "2024-03-15 24:00:00", "0000-01-01",
        "2024-3x-15", "2024/03-15", "15/03/2024 14:61:00", "2024031x", "1x/03/2024"}) {
    EXPECT_FALSE(TextToDate(QString::fromUtf8(t)).has_value()) << t;
    DayTime parts;
    EXPECT_FALSE(Utf8ToDayTime(t, static_cast<qsizetype>(std::strlen(t)), &parts)) << t;
  }
  // A null date-time gives year 0, which no date read from text can have, since "0000-01-01" is
  // refused above.
  EXPECT_EQ(DayTimeOf(QDateTime()).day.year, 0);
}

// A blank here is the space character alone: tabs survive trimming, so a text with a tab between
// spaces is not blank. Spaces inside a text stay.
TEST(Trim, RemovesBlanksOnly) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("\ta\t"), "\ta\t");
  EXPECT_TRUE(IsBlank("   "));
  EXPECT_FALSE(IsBlank(" \t "));
}

}  // namespace
}  // namespace vyk6::regional
