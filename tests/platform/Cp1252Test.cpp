// Windows-1252: every byte round-trips; characters the page lacks become '?'.
#include <gtest/gtest.h>

#include "Vyk6Lib/Cp1252.h"
#include "tests/TestSupport.h"

namespace vyk6::cp1252 {
namespace {

// Builds all 256 bytes, NUL included, and expects one character for each, which Encode must turn
// back into the same byte.
TEST(Cp1252, EveryByteRoundTrips) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
  const QString text = Decode(all);
  ASSERT_EQ(text.size(), 256);
  // Starts at -1 so that the 0 below proves Encode set it.
  int replaced = -1;
  EXPECT_EQ(Encode(text, &replaced), all);
  EXPECT_EQ(replaced, 0);
}

TEST(Cp1252, MapsTheTypographicRowAndTheUndefinedBytes) {
  EXPECT_EQ(FromByte(0x80), QChar(0x20AC));  // €
  EXPECT_EQ(FromByte(0x9F), QChar(0x0178));  // Ÿ
  // Bytes the page leaves undefined map to the character of the same number; without that they
  // could not round-trip.
  for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) EXPECT_EQ(FromByte(b), QChar(b));
  EXPECT_EQ(*ToByte(QChar(u'ñ')), 241);
  EXPECT_EQ(*ToByte(QChar(u'Ñ')), 209);
}

TEST(Cp1252, WritesAMissingCharacterAsOneQuestionMarkPerUnit) {
  int replaced = 0;
  EXPECT_EQ(Encode(QStringLiteral("Año € Ω"), &replaced), QByteArray("A\xF1o \x80 ?"));
  EXPECT_EQ(replaced, 1);
  // One visible character but two UTF-16 units, so it becomes two question marks and the length
  // stays 4.
  const QString emoji = QString::fromUtf8("a\xF0\x9F\x98\x80z");  // a surrogate pair
  EXPECT_EQ(Encode(emoji), QByteArray("a??z"));
  EXPECT_EQ(Encode(emoji).size(), emoji.size());
}

}  // namespace
}  // namespace vyk6::cp1252
