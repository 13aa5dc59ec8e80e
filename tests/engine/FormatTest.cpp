// The value formatting functions, case by case from their tables.
#include <gtest/gtest.h>

#include "engine/format/Format.h"
#include "tests/TestSupport.h"

namespace vyk6 {
namespace {

// Holds the formatting functions to tables of inputs and expected outputs, covering fixed-width
// fields, numbers and SQL literals. The tests share no state and can run in any order. The checks
// are EXPECT, so a failing row is reported with its input and the rows after it still run. The
// accented rows show that widths count characters, not bytes.
TEST(FmtTexto, PadsOrCutsOnTheRightAndNeverTrims) {
  struct Row {
    QString in;
    int width;
    QString out;
  };
  for (const Row& r : {Row{"AB", 5, "AB   "}, Row{"ABCDEFG", 5, "ABCDE"}, Row{" AB", 4, " AB "},
                       Row{"", 3, "   "}, Row{"ABC", 3, "ABC"}, Row{"Ñandú", 7, "Ñandú  "}})
    EXPECT_EQ(FmtTexto(r.in, r.width), r.out) << r.in.toStdString();
}

// clang-format off
TEST(FmtNumero, RightJustifiesKeepingTheLeftmostCharacters) {
  struct Row { QString in; int width; QString out; };
  // Too long a text loses its right end: "12345678" in 5 gives "12345", so the low digits go.
  // Blanks are kept as characters unless the whole text is blank, which counts as empty.
  for (const Row& r : {Row{"123", 7, "0000123"}, Row{"", 4, "0000"}, Row{"   ", 4, "0000"},
                       Row{"12345678", 5, "12345"}, Row{"AB", 4, "00AB"}, Row{"1 ", 4, "001 "},
                       Row{"  5", 7, "0000  5"}, Row{"12-4", 7, "00012-4"},
                       Row{"123456789012", 10, "1234567890"}})
    EXPECT_EQ(FmtNumero(r.in, r.width, u'0'), r.out) << r.in.toStdString();
}
// clang-format on

TEST(FmtNumero, AddsAtMostThirtyFillCharacters) {
  // Width 40 would need 39 zeros, but the fill stops at 30, so the result has 31 characters and is
  // shorter than the width asked for.
  EXPECT_EQ(FmtNumero(QStringLiteral("7"), 40, u'0'), QString(30, u'0') + u'7');
}

TEST(CortaTexto, TrimsThenCuts) {
  // The order matters: cutting first would leave "  H" instead of "Hol".
  EXPECT_EQ(CortaTexto(QStringLiteral("  Hola  "), 3), QStringLiteral("Hol"));
  EXPECT_EQ(CortaTexto(QStringLiteral(" ab "), 10), QStringLiteral("ab"));
}

// clang-format off
TEST(NumeroOCero, KeepsANumberUntrimmedAndTurnsTheRestToZero) {
  struct Row { QString in; QString out; };
  // The comma is the decimal sign here, so "1,5" stays while "1.5" becomes "0".
  for (const Row& r : {Row{"12", "12"}, Row{"", "0"}, Row{"x1", "0"}, Row{" 7 ", " 7 "},
                       Row{"1,5", "1,5"}, Row{"1.5", "0"}, Row{"-3", "-3"}, Row{"2E3", "2E3"},
                       Row{"   ", "0"}, Row{"1,2,3", "0"}})
    EXPECT_EQ(NumeroOCero(r.in), r.out) << r.in.toStdString();
}
// clang-format on

TEST(PuntoDecimal, ChangesOnlyTheFirstComma) {
  EXPECT_EQ(PuntoDecimal(QStringLiteral("1234,5")), QStringLiteral("1234.5"));
  EXPECT_EQ(PuntoDecimal(QStringLiteral("10")), QStringLiteral("10"));
  EXPECT_EQ(PuntoDecimal(QStringLiteral("1,2,3")), QStringLiteral("1.2,3"));
}

TEST(SqlCadena, QuotesTrimmedCutTextWithApostrophesDoubled) {
  struct Row {
    QString in;
    int max;
    QString out;
  };
  // A max of 0 means no cut. The cut comes before the doubling: "O'Neil" cut to 2 is "O'", which
  // then grows to "O''" inside the quotes.
  for (const Row& r : {Row{" ABC ", 0, "'ABC'"}, Row{"ABCDEF", 3, "'ABC'"}, Row{"", 0, "''"},
                       Row{"D'Ávila", 0, "'D''Ávila'"}, Row{"O'Neil", 2, "'O'''"},
                       Row{"'; DROP TABLE Carrier; --", 0, "'''; DROP TABLE Carrier; --'"}})
    EXPECT_EQ(SqlCadena(r.in, r.max), r.out) << r.in.toStdString();
}

// clang-format off
TEST(SqlFecha, GivesDateOrDateTimeLiteralsOrNull) {
  struct Row { QString in; QString out; };
  // An impossible date such as 31/02/2024 gives Null and does not roll over into March.
  for (const Row& r : {Row{"31/12/2078", "'20781231'"},
                       Row{"15/03/2024 14:05:09", "'20240315 14:05:09'"},
                       Row{"", "Null"}, Row{"null", "Null"}, Row{" NULL ", "Null"},
                       Row{"abc", "Null"}, Row{"31/02/2024", "Null"},
                       Row{"15-mar-2024", "'20240315 00:00:00'"},
                       Row{"15/03/2024 2:05:09 p.m.", "'20240315 14:05:09'"},
                       Row{"20240315", "'20240315'"}})
    EXPECT_EQ(SqlFecha(r.in), r.out) << r.in.toStdString();
}
// clang-format on

TEST(BarInvert, EndsAFolderWithASeparatorOnce) {
  struct Row {
    QString in;
    QString out;
  };
  // A text that already ends in a separator, blanks aside, comes back untouched with its blanks;
  // the trimmed form is used only when a separator is added.
  for (const Row& r : {Row{"/dir", "/dir/"}, Row{"/dir/", "/dir/"}, Row{" /dir ", "/dir/"},
                       Row{" /dir/ ", " /dir/ "}, Row{"", "/"}, Row{"   ", "/"},
                       Row{"C:\\dir\\", "C:\\dir\\"}, Row{" C:\\dir\\ ", " C:\\dir\\ "}})
    EXPECT_EQ(BarInvert(r.in), r.out) << r.in.toStdString();
}

}  // namespace
}  // namespace vyk6
