// The scrambling of passwords as plain functions, without clEncry's box:
// the text reversed, each character mapped over the fixed alphabets, then
// every Windows-1252 code raised by a shift that the first character
// announces (3 * shift + 11).
#pragma once

#include <optional>

#include <QString>

namespace vyk6::scrambling {

// The shifts a scrambled text may announce.
inline constexpr int kFirstShift = 35;
inline constexpr int kLastShift = 60;

// The character of the fixed alphabets that `c` maps to (digits and vowels
// swap, consonants mirror); any other character maps to itself. Mapping
// twice gives `c` back.
QChar Map(QChar c);

// `plain` scrambled with `shift` (kFirstShift to kLastShift), or nullopt
// when that shift cannot carry it: a character outside Windows-1252, or one
// whose shifted code would not unscramble to it (past 255, or on 254 and 255,
// which stand for ñ and Ñ). A result is always checked by unscrambling it.
//   Scramble("CLAVEÓ", 42) has a value;  Scramble("CLAVEÓ", 43) == nullopt
std::optional<QString> Scramble(const QString& plain, int shift);

// The plain text of `scrambled`, or nullopt when a character cannot be part
// of a scrambled text (*bad, when given, receives it).
std::optional<QString> Unscramble(const QString& scrambled, QChar* bad = nullptr);

}  // namespace vyk6::scrambling
