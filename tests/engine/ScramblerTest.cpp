// The scrambler: round trips, the form of a scrambled text, its own error box.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <QSet>

#include "Vyk6Lib/Cp1252.h"
#include "Vyk6Lib/ModVyk6.h"
#include "Vyk6Lib/Status.h"
#include "Vyk6Lib/clEncry.h"
#include "engine/scrambler/Scrambling.h"
#include "tests/TestSupport.h"

namespace Vyk6Lib {
namespace {

// Tests scrambling through clEncry and, for chosen shifts, through Scramble directly. Encrytar
// picks a shift from 35 to 60 that varies between calls and puts a character in front that tells
// Decrytar which one it was. Tests through clEncry cannot choose the shift, so they repeat the
// round trip many times, mostly with a second object to unscramble, which proves that the text
// alone is enough. The fixture's platform records the message boxes, so tests can count and read
// them.
class ScramblerTest : public ::testing::Test {
 protected:
  vyk6::test::TestPlatform tp;
};

// The 95 characters from 32 to 126 plus ñ and Ñ, 97 in all. The last two are added because they
// have codes of their own in a scrambled text, 254 and 255.
QString Printable() {
  QString all;
  for (char16_t c = 32; c < 127; ++c) all += QChar(c);
  return all + QStringLiteral("ñÑ");
}

TEST_F(ScramblerTest, UnscramblingGivesTheTextBack) {
  const QString texts[] = {Printable(),
                           QStringLiteral("Contraseña 123"),
                           QStringLiteral("0123456789"),
                           QStringLiteral("AEIOUaeiou BCDFG bcdfg XYZ xyz"),
                           QStringLiteral("Ñandu ÑAÑO"),
                           QStringLiteral("x"),
                           QStringLiteral("  a  ")};
  for (const QString& t : texts) {
    for (int i = 0; i < 40; ++i) {  // many shifts
      clEncry c(tp.platform);
      c.Encrytar(t);
      const QString scrambled = c.EnyNuevaCadena();
      // The one extra character is the leading one that carries the shift.
      ASSERT_EQ(scrambled.size(), t.size() + 1) << t.toStdString();
      clEncry d(tp.platform);
      d.Decrytar(scrambled);
      ASSERT_EQ(d.EnyNuevaCadena(), t) << t.toStdString();
    }
  }
  EXPECT_EQ(tp.box.count(), 0);
}

TEST_F(ScramblerTest, FirstCharacterAnnouncesTheShift) {
  QSet<int> firsts;
  // If the shifts are equally likely, the chance that 400 rounds miss one of the 26 is about 4 in
  // a million, so the count below is steady although the shifts are random.
  for (int i = 0; i < 400; ++i) {
    clEncry c(tp.platform);
    c.Encrytar(QStringLiteral("abc"));
    const int code = *vyk6::cp1252::ToByte(c.EnyNuevaCadena().at(0));
    // The leading code is 3 * shift + 11: shift 35 gives 116 and shift 60 gives 191, and every
    // such code leaves 2 when divided by 3.
    EXPECT_GE(code, 116);
    EXPECT_LE(code, 191);
    EXPECT_EQ(code % 3, 2);
    firsts.insert(code);
  }
  EXPECT_EQ(firsts.size(), 26);  // every shift 35-60 occurs
}

TEST_F(ScramblerTest, KeepsTheReversedInputAndUsesTheStoredTextWhenBlank) {
  clEncry c(tp.platform);
  c.Encrytar(QStringLiteral("abc"));
  EXPECT_EQ(c.EnyCadena(), QStringLiteral("cba"));
  c.Encrytar(QStringLiteral("   "));  // works on the stored (reversed) text
  clEncry d(tp.platform);
  d.Decrytar(c.EnyNuevaCadena());
  EXPECT_EQ(d.EnyNuevaCadena(), QStringLiteral("cba"));
  EXPECT_EQ(d.EnyCadena(), c.EnyNuevaCadena());  // Decrytar leaves its input as received
  clEncry empty(tp.platform);
  // With no argument and nothing stored from an earlier call, the result is empty.
  empty.Encrytar();
  EXPECT_EQ(empty.EnyNuevaCadena(), QString());
}

TEST_F(ScramblerTest, ShiftedCodesOfTheUndefinedBytesRoundTrip) {
  // 'M' (77) + 52 = 129 (0x81) and similar land on the bytes Windows-1252
  // leaves undefined; they must survive as text.
  bool sawUndefined = false;
  for (int i = 0; i < 300; ++i) {
    clEncry c(tp.platform);
    c.Encrytar(Printable());
    const QString s = c.EnyNuevaCadena();
    for (QChar ch : s)
      if (ch.unicode() == 0x81 || ch.unicode() == 0x8D || ch.unicode() == 0x8F ||
          ch.unicode() == 0x90 || ch.unicode() == 0x9D)
        sawUndefined = true;
    clEncry d(tp.platform);
    d.Decrytar(s);
    ASSERT_EQ(d.EnyNuevaCadena(), Printable());
  }
  // Without this check the test could pass without meeting any of the five undefined bytes, and
  // would then prove nothing about them.
  EXPECT_TRUE(sawUndefined);
}

TEST_F(ScramblerTest, AnUnscramblableCharacterShowsItsOwnBoxAndGivesNothing) {
  clEncry c(tp.platform);
  c.Encrytar(QStringLiteral("café"));  // é = 233, plus any shift passes 255
  EXPECT_EQ(c.EnyNuevaCadena(), QString());
  ASSERT_EQ(tp.box.count(), 1);
  EXPECT_TRUE(tp.box.last().text.startsWith(QStringLiteral("Error en función Encryptar: ")));
  EXPECT_EQ(tp.box.last().title, QStringLiteral("Error No.5"));
  EXPECT_EQ(tp.box.last().style, vyk6::BoxStyle::CriticalOk());

  // The same object is used after its failed call, to show that a failure in the other direction
  // also ends in an empty result and a box naming its own function.
  c.Decrytar(QStringLiteral("\u0100abc"));  // not a Windows-1252 character
  EXPECT_EQ(c.EnyNuevaCadena(), QString());
  EXPECT_TRUE(tp.box.last().text.startsWith(QStringLiteral("Error en función Decryptar: ")));
}

TEST_F(ScramblerTest, EveryShiftEitherReadsBackAsTheTextOrIsRefused) {
  using vyk6::scrambling::kFirstShift;
  using vyk6::scrambling::kLastShift;
  struct Row {
    QString text;
    int lastCarrying;  // the shifts kFirstShift..lastCarrying carry it; below: none
  };
  // clang-format off
  const Row rows[] = {
      {Printable(), kLastShift},
      {QStringLiteral("\u0001\u001F \u007F"), kLastShift},  // the low edge of the code page
      {QStringLiteral("Contraseña 123"), kLastShift},
      {QStringLiteral("€ŸŒ\u0081\u009D"), kLastShift},     // 0x80-0x9F
      {QStringLiteral("Á"), kLastShift},   // 193 + 60 = 253
      {QStringLiteral("Â"), 59},           // 194 + 60 lands on ñ's 254
      {QStringLiteral("CLAVEÓ"), 42},      // Ó = 211: 43 gives ñ, 44 gives Ñ
      {QStringLiteral("Ú"), kFirstShift},  // 218 + 35 = 253
      {QStringLiteral("Û"), 0},            // 219 and above: no shift
      {QStringLiteral("café"), 0},
      {QStringLiteral("þ"), 0},
      {QStringLiteral("ÿ"), 0},            // the high edge
      {QStringLiteral("\u0100"), 0},       // outside the code page
  };
  // clang-format on
  for (const Row& r : rows) {
    // Runs one step past each end, so 34 and 61 must be refused even for texts that every shift in
    // the range carries.
    for (int shift = kFirstShift - 1; shift <= kLastShift + 1; ++shift) {
      SCOPED_TRACE(r.text.toStdString() + " shift " + std::to_string(shift));
      const std::optional<QString> s = vyk6::scrambling::Scramble(r.text, shift);
      // For "CLAVEÓ", shift 42 takes Ó to 211 + 42 = 253 and is accepted. Shift 43 would give 254,
      // which reads back as ñ, so it must be refused rather than return a different text.
      ASSERT_EQ(s.has_value(), shift >= kFirstShift && shift <= r.lastCarrying);
      if (!s) continue;
      EXPECT_EQ(*vyk6::cp1252::ToByte(s->at(0)), 3 * shift + 11);
      clEncry d(tp.platform);
      d.Decrytar(*s);
      EXPECT_EQ(d.EnyNuevaCadena(), r.text);
    }
  }
  // Scramble tells of a refusal by its empty result alone; no box is shown for it.
  EXPECT_EQ(tp.box.count(), 0);
}

TEST_F(ScramblerTest, AStoredPasswordAlwaysReadsBackAsTyped) {
  // Texts that only part of the range can carry: "Ú" needs exactly 35, and "CLAVEÓ" at most 42.
  // Encrytar must therefore settle on a shift that fits the text, since one drawn freely from the
  // range would often fail.
  for (const QString& t : {QStringLiteral("CLAVEÓ"), QStringLiteral("Â"), QStringLiteral("Ú")}) {
    for (int i = 0; i < 200; ++i) {
      clEncry c(tp.platform);
      c.Encrytar(t);
      ASSERT_FALSE(c.EnyNuevaCadena().isEmpty()) << t.toStdString();
      clEncry d(tp.platform);
      d.Decrytar(c.EnyNuevaCadena());
      ASSERT_EQ(d.EnyNuevaCadena(), t);
    }
  }
  EXPECT_EQ(tp.box.count(), 0);

  clEncry c(tp.platform);
  // Û is 219, and even the smallest shift gives 254, the code of ñ. No shift is left, so the call
  // must fail and name the character.
  c.Encrytar(QStringLiteral("CLAVEÛ"));
  EXPECT_EQ(c.EnyNuevaCadena(), QString());
  ASSERT_EQ(tp.box.count(), 1);
  EXPECT_EQ(tp.box.last().text,
            QStringLiteral("Error en función Encryptar: ") +
                vyk6::StandardDescription(vyk6::err::kInvalidCall) +
                QStringLiteral(" (el carácter «Û», código 219, no admite ningún desplazamiento "
                               "de 35 a 60)"));
  EXPECT_EQ(tp.box.last().title, QStringLiteral("Error No.5"));
}

TEST_F(ScramblerTest, SetsAndClearsTheModuleLabel) {
  {
    // The label is shared by the whole module, not held by the object. The inner block ends c's
    // life before the second check, which shows that the destructor clears it.
    clEncry c(tp.platform);
    EXPECT_EQ(ModVyk6::ModuloActual(), QStringLiteral("Encryp Cad"));
  }
  EXPECT_EQ(ModVyk6::ModuloActual(), QString());
}

}  // namespace
}  // namespace Vyk6Lib
