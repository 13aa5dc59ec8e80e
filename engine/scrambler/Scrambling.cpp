// The scrambling of passwords as plain functions.
#include "engine/scrambler/Scrambling.h"

#include <algorithm>
#include <cmath>

#include "Vyk6Lib/Cp1252.h"

namespace vyk6::scrambling {

namespace {

// The fixed alphabets. Every program that scrambles or unscrambles must use
// these same orders: changing one makes every stored password unreadable.
const QString kVocales = QStringLiteral("EoAiUeOuaI");  // digit d <-> position d + 1
const QString kConsonantesMay = QStringLiteral("BCDFGHJKLMNPQRSTVWXYZ");
const QString kConsonantesMin = QStringLiteral("bcdfghjklmnpqrstvwxyz");
constexpr int kPasoMay = 5;  // walk steps over the 21 consonants (prime to 21)
constexpr int kPasoMin = 8;

constexpr int kCodeOfEnye = 254;       // ñ, whatever the shift
constexpr int kCodeOfEnyeUpper = 255;  // Ñ

// The consonants in the order of a walk of `step` positions from `start`.
QString Walk(const QString& letters, int start, int step) {
  QString out;
  for (int i = 0, pos = start; i < letters.size(); ++i, pos = (pos + step) % letters.size())
    out += letters.at(pos);
  return out;
}

}  // namespace

QChar Map(QChar c) {
  static const QString upper = Walk(kConsonantesMay, 0, kPasoMay);
  static const QString lower = Walk(kConsonantesMin, 3, kPasoMin);
  if (c >= u'0' && c <= u'9') return kVocales.at(c.unicode() - u'0');
  if (const qsizetype v = kVocales.indexOf(c); v >= 0)
    return QChar(static_cast<char16_t>(u'0' + v));
  if (const qsizetype p = upper.indexOf(c); p >= 0) return upper.at(upper.size() - 1 - p);
  if (const qsizetype p = lower.indexOf(c); p >= 0) return lower.at(lower.size() - 1 - p);
  return c;
}

std::optional<QString> Scramble(const QString& plain, int shift) {
  if (shift < kFirstShift || shift > kLastShift) return std::nullopt;
  QString out;
  out.reserve(plain.size() + 1);
  out += cp1252::FromByte(static_cast<unsigned char>(3 * shift + 11));
  for (qsizetype i = plain.size() - 1; i >= 0; --i) {
    const QChar c = Map(plain.at(i));
    int code;
    if (c == u'ñ') {
      code = kCodeOfEnye;
    } else if (c == u'Ñ') {
      code = kCodeOfEnyeUpper;
    } else {
      const auto b = cp1252::ToByte(c);
      if (!b) return std::nullopt;
      code = *b + shift;
      if (code > 255) return std::nullopt;
    }
    out += cp1252::FromByte(static_cast<unsigned char>(code));
  }
  // A shifted code can land on the codes of ñ and Ñ: only reading it back
  // tells.
  if (Unscramble(out) != plain) return std::nullopt;
  return out;
}

std::optional<QString> Unscramble(const QString& scrambled, QChar* bad) {
  auto invalid = [bad](QChar c) -> std::optional<QString> {
    if (bad) *bad = c;
    return std::nullopt;
  };
  if (scrambled.isEmpty()) return QString();
  const auto first = cp1252::ToByte(scrambled.at(0));
  if (!first) return invalid(scrambled.at(0));
  const int shift = static_cast<int>(std::lround((*first - 11) / 3.0));

  QString out;
  out.reserve(scrambled.size() - 1);
  for (qsizetype i = 1; i < scrambled.size(); ++i) {
    const QChar c = scrambled.at(i);
    const auto b = cp1252::ToByte(c);
    if (!b) return invalid(c);
    QChar plain;
    if (*b == kCodeOfEnye) {
      plain = u'ñ';
    } else if (*b == kCodeOfEnyeUpper) {
      plain = u'Ñ';
    } else {
      const int code = *b - shift;
      if (code < 0) return invalid(c);
      plain = cp1252::FromByte(static_cast<unsigned char>(code));
    }
    out += Map(plain);
  }
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace vyk6::scrambling
