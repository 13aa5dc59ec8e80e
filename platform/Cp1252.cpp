// The Windows-1252 table of bytes 0x80-0x9F; the rest is Latin-1.
#include "Vyk6Lib/Cp1252.h"

#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

namespace {

// One unit's byte; '?' (counted in *missing) when the code page lacks it.
char ByteOf(char16_t u, int* missing) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
  if (const auto b = ToByte(QChar(u))) return static_cast<char>(*b);
  ++*missing;
  return '?';
}

// ByteOf, with the C0 control characters and DEL as blanks when asked.
template <Controls kControls>
char FieldByteOf(char16_t u, int* missing) {
  if (kControls == Controls::kBlanked && (u < 0x20 || u == 0x7F)) return ' ';
  return ByteOf(u, missing);
}

template <Controls kControls>
int EncodeUnits(QStringView text, char* to) {
  const char16_t* from = text.utf16();
  const char16_t* const end = from + text.size();
  int missing = 0;
#ifdef __SSE2__
  // Sixteen or eight units at a time: a block of units that are their own
  // byte (ASCII and A0-FF, Latin-1's half of the code page) is written
  // whole, and where it holds another unit, the writing goes on from that
  // unit (written on its own) with the next block.
  const __m128i highByte = _mm_set1_epi16(static_cast<short>(0xFF00));
  const __m128i controlBlock = _mm_set1_epi16(static_cast<short>(0xFFE0));
  const __m128i controls = _mm_set1_epi16(0x0080);  // 80-9F, the code page's own
  const __m128i zero = _mm_setzero_si128();
  [[maybe_unused]] const __m128i del = _mm_set1_epi16(0x007F);
  const auto asciiLanes = [&](__m128i units) {  // two bits per unit that is its byte
    const __m128i latin1 = _mm_cmpeq_epi16(_mm_and_si128(units, highByte), zero);
    __m128i control = _mm_cmpeq_epi16(_mm_and_si128(units, controlBlock), controls);
    if constexpr (kControls == Controls::kBlanked) {  // 00-1F and 7F are no unit's own byte
      control = _mm_or_si128(control, _mm_cmpeq_epi16(_mm_and_si128(units, controlBlock), zero));
      control = _mm_or_si128(control, _mm_cmpeq_epi16(units, del));
    }
    return static_cast<quint32>(_mm_movemask_epi8(_mm_andnot_si128(control, latin1)));
  };
  while (end - from >= 8) {
    quint32 plain = 0;
    int count = 8;
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    if (end - from >= 16) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 8));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(a, b));
      plain = asciiLanes(a) | (asciiLanes(b) << 16);
      count = 16;
    } else {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(a, a));
      plain = asciiLanes(a) | 0xFFFF0000U;
    }
    if (plain == 0xFFFFFFFFU) {
      from += count;
      to += count;
      continue;
    }
    const int ascii = std::countr_one(plain) / 2;  // units before the other one
    from += ascii;
    to += ascii;
    *to++ = FieldByteOf<kControls>(*from++, &missing);
  }
#endif
  for (; from != end; ++from) *to++ = FieldByteOf<kControls>(*from, &missing);
  return missing;
}

}  // namespace

int EncodeTo(QStringView text, char* to, Controls controls) {
  if (controls == Controls::kBlanked) return EncodeUnits<Controls::kBlanked>(text, to);
  return EncodeUnits<Controls::kKept>(text, to);
}

void AppendEncoded(QStringView text, QByteArray& out, int* replaced) {
  const qsizetype start = out.size();
  out.resize(start + text.size());
  const int missing = EncodeTo(text, out.data() + start);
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
