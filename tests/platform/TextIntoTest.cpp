// Decoding texts into a string's own room: the checked UTF-8 decoder agrees
// with Qt's check and decoder on every form, valid or not.
#include <gtest/gtest.h>

#include <QByteArrayView>

#include "platform/TextInto.h"

namespace vyk6 {
namespace {

TEST(TextInto, CheckedUtf8AgreesWithQtOnValidAndInvalidForms) {
  const QByteArray cases[] = {
      "",
      "plain ASCII text longer than eight bytes",
      "Peña Ñandú 12345678 €",                 // two- and three-byte forms among ASCII runs
      "\xF0\x9F\x98\x80 after a pair",         // four bytes: a surrogate pair
      QByteArray("nul\0inside the text", 19),  // NUL is valid UTF-8
      "\xC3",                                  // cut short
      "abcdefgh\xE2\x82",                      // cut short after an ASCII word
      "\xC0\xAF",                              // overlong
      "\xE0\x80\xAF",                          // overlong
      "\xF0\x80\x80\xAF",                      // overlong
      "\xED\xA0\x80",                          // a surrogate
      "\xF4\x90\x80\x80",                      // beyond U+10FFFF
      "\xF5\x80\x80\x80",                      // no such lead byte
      "\x80 continuation first",
      "\xC3\x28",  // a lead byte not followed by a continuation
      "12345678\xFF",
  };
  for (const QByteArray& bytes : cases) {
    SCOPED_TRACE(bytes.toHex().toStdString());
    QString out = QStringLiteral("room of an earlier row");
    const bool valid = CheckedUtf8Into(bytes.constData(), bytes.size(), &out);
    EXPECT_EQ(valid, QByteArrayView(bytes).isValidUtf8());
    if (valid) {
      EXPECT_EQ(out, QString::fromUtf8(bytes));
    }
  }
}

TEST(TextInto, CheckedUtf8KeepsTheRoomOfAStringSharedWithNoOther) {
  QString out;
  ASSERT_TRUE(CheckedUtf8Into("the first row's text", 20, &out));
  const QChar* room = out.constData();
  ASSERT_TRUE(CheckedUtf8Into("a shorter one", 13, &out));
  EXPECT_EQ(out, QStringLiteral("a shorter one"));
  EXPECT_EQ(out.constData(), room);
  const QString shared = out;  // another holds it now: the next text goes elsewhere
  ASSERT_TRUE(CheckedUtf8Into("next", 4, &out));
  EXPECT_EQ(shared, QStringLiteral("a shorter one"));
  EXPECT_EQ(out, QStringLiteral("next"));
}

}  // namespace
}  // namespace vyk6
