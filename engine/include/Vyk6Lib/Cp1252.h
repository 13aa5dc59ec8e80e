// Windows-1252, the single-byte code page of the flat file and of the
// scrambler. Bytes 0x00-0x7F and 0xA0-0xFF are the same code points; 0x80-0x9F
// hold the typographic characters (€ ‚ ƒ „ … † ‡ ˆ ‰ Š ‹ Œ Ž ‘ ’ “ ” • – — ˜ ™ š › œ ž Ÿ),
// and the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the control characters U+0081, U+008D, U+008F, U+0090, U+009D,
// as Windows maps them, so that every byte round-trips.
#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "Vyk6Lib/Export.h"

namespace vyk6::cp1252 {

// The byte of a character, or nullopt when the code page lacks it.
VYK6_EXPORT std::optional<unsigned char> ToByte(QChar c);
// The character of a byte (every byte has one).
VYK6_EXPORT QChar FromByte(unsigned char b);

// Encodes one byte per UTF-16 unit: a unit the code page lacks is written as
// '?' (a surrogate pair becomes "??"), so the byte count always equals
// text.size(). `replaced`, when given, receives the number of such units.
//   Encode(u"Año €") == "A\xF1o \x80"
VYK6_EXPORT QByteArray Encode(const QString& text, int* replaced = nullptr);
// Encode, appended to `out` (whose capacity a caller may keep from one
// record to the next); adds the number of replaced units to *replaced.
VYK6_EXPORT void AppendEncoded(QStringView text, QByteArray& out, int* replaced = nullptr);
// What EncodeTo makes of the C0 control characters (U+0000-U+001F) and DEL:
// their own bytes, or blanks (for the fields of a fixed-width record, where
// a line end or a NUL would break the record or its line).
enum class Controls { kKept, kBlanked };
// Encode, written to `to`, which has room for text.size() bytes; returns
// the number of replaced units (blanked controls are not counted). Plain
// ASCII goes many characters at a time.
VYK6_EXPORT int EncodeTo(QStringView text, char* to, Controls controls = Controls::kKept);
VYK6_EXPORT QString Decode(const QByteArray& bytes);

}  // namespace vyk6::cp1252
