// The Windows-1252 table of bytes 0x80-0x9F; the rest is Latin-1.
#include "platform/Cp1252.h"

namespace vyk6::cp1252 {

namespace {

constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

std::optional<unsigned char> ToByte(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<unsigned char>(u);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == u) return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

QChar FromByte(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return QChar(kHigh[b - 0x80]);
  return QChar(static_cast<char16_t>(b));
}

void AppendEncoded(QStringView text, QByteArray& out, int* replaced) {
  const qsizetype start = out.size();
  out.resize(start + text.size());
  char* to = out.data() + start;
  int missing = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      *to++ = static_cast<char>(u);
    } else if (auto b = ToByte(c)) {
      *to++ = static_cast<char>(*b);
    } else {
      *to++ = '?';
      ++missing;
    }
  }
  if (replaced) *replaced += missing;
}

QByteArray Encode(const QString& text, int* replaced) {
  QByteArray out;
  if (replaced) *replaced = 0;
  AppendEncoded(text, out, replaced);
  return out;
}

QString Decode(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (char b : bytes) out.append(FromByte(static_cast<unsigned char>(b)));
  return out;
}

}  // namespace vyk6::cp1252
