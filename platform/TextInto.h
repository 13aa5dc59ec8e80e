// Texts decoded into a string the caller keeps from row to row, reusing its
// room when it shares it with no other (so a row of a run makes no
// allocation once the strings have grown to its texts).
#pragma once

#include <QString>

namespace vyk6 {

// Latin-1 bytes, ASCII among them.
void Latin1Into(const char* text, qsizetype size, QString* out);
// Valid UTF-8, as QByteArrayView::isValidUtf8 checks it.
void Utf8Into(const char* text, qsizetype size, QString* out);

}  // namespace vyk6
