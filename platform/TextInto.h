// Texts decoded into a string the caller keeps from row to row, reusing its
// room when it shares it with no other (so a row of a run makes no
// allocation once the strings have grown to its texts).
#pragma once

#include <string>

#include <QString>
#include <QStringView>

namespace vyk6 {

// Latin-1 bytes, ASCII among them.
void Latin1Into(const char* text, qsizetype size, QString* out);
// Valid UTF-8, as QByteArrayView::isValidUtf8 checks it.
void Utf8Into(const char* text, qsizetype size, QString* out);
// Utf8Into of bytes not checked yet: checks them as it decodes them, and
// returns false, *out unspecified, when they are not valid UTF-8 (as
// QByteArrayView::isValidUtf8 finds: no overlong form, no surrogate, none
// beyond U+10FFFF).
bool CheckedUtf8Into(const char* text, qsizetype size, QString* out);

// `text` into *to, in its own room where it has room of its own: a text
// copied there from row to row takes no allocation, nor makes the source
// take one by sharing its characters.
void CopyInto(QStringView text, QString* to);

// The UTF-8 bytes of `text` into *out (its room reused), as SQLite makes
// them of the text bound in UTF-16; false, with *out unspecified, for a
// text it is left to convert: one with a NUL or a surrogate that is not
// part of a pair.
bool Utf8Of(QStringView text, std::string* out);

}  // namespace vyk6
