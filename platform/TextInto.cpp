// Texts decoded into a string's own room.
#include "platform/TextInto.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vyk6 {

namespace {
// *out sized `size`, its room kept: most columns hold texts of one length
// from row to row, which need no resizing at all.
void SizeTo(qsizetype size, QString* out) {
  // A null string already has size 0, so without the null test an empty text would leave it null
  // instead of empty.
  if (out->size() != size || out->isNull()) out->resize(size);
}
}  // namespace

void Latin1Into(const char* text, qsizetype size, QString* out) {
  SizeTo(size, out);
  char16_t* to = reinterpret_cast<char16_t*>(out->data());
  // The cast to unsigned keeps bytes from 0x80 up positive: 0xE9 becomes U+00E9, where a signed
  // char would extend to 0xFFE9.
  for (qsizetype i = 0; i < size; ++i) to[i] = static_cast<unsigned char>(text[i]);
}

void Utf8Into(const char* text, qsizetype size, QString* out) {
  SizeTo(size, out);  // a byte never makes more than one UTF-16 unit
  char16_t* to = reinterpret_cast<char16_t*>(out->data());
  const auto* b = reinterpret_cast<const unsigned char*>(text);
  const auto* end = b + size;
  while (b < end) {
    // The lead byte alone tells the length of the sequence, and the bytes after it are read
    // without a bounds check, so cut or invalid input would read past the end. C3 A9 gives (3 <<
    // 6) | 0x29 = U+00E9.
    const unsigned c = *b;
    if (c < 0x80) {
      *to++ = static_cast<char16_t>(c);
      ++b;
    } else if (c < 0xE0) {
      *to++ = static_cast<char16_t>(((c & 0x1F) << 6) | (b[1] & 0x3F));
      b += 2;
    } else if (c < 0xF0) {
      *to++ = static_cast<char16_t>(((c & 0x0F) << 12) | ((b[1] & 0x3F) << 6) | (b[2] & 0x3F));
      b += 3;
    } else {
      // Four bytes become a surrogate pair. F0 9F 98 80 gives U+1F600; less 0x10000 that is
      // 0xF600, whose upper ten bits give D83D and lower ten DE00.
      const char32_t u =
          ((c & 0x07) << 18) | ((b[1] & 0x3F) << 12) | ((b[2] & 0x3F) << 6) | (b[3] & 0x3F);
      *to++ = static_cast<char16_t>(0xD800 + ((u - 0x10000) >> 10));
      *to++ = static_cast<char16_t>(0xDC00 + ((u - 0x10000) & 0x3FF));
      b += 4;
    }
  }
  // The string was sized in bytes; this drops the units that multibyte sequences did not fill.
  out->truncate(to - reinterpret_cast<char16_t*>(out->data()));
}

bool CheckedUtf8Into(const char* text, qsizetype size, QString* out) {
  SizeTo(size, out);
  char16_t* to = reinterpret_cast<char16_t*>(out->data());
  const auto* b = reinterpret_cast<const unsigned char*>(text);
  const auto* end = b + size;
  while (b < end) {
    // Most texts are ASCII: eight bytes at a time while they are.
    while (end - b >= 8) {
      std::uint64_t word;
      std::memcpy(&word, b, 8);
      // The mask tests the top bit of all eight bytes at once, so byte order does not matter. A
      // hit leaves the block to the code below, which decodes one character before the fast loop
      // tries again.
      if (word & 0x8080808080808080u) break;
      for (int k = 0; k < 8; ++k) to[k] = b[k];
      to += 8;
      b += 8;
    }
    // The fast loop can use up the text exactly, and *b would then lie past the end.
    if (b == end) break;
    const unsigned c = *b;
    if (c < 0x80) {
      *to++ = static_cast<char16_t>(c);
      ++b;
      continue;
    }
    // The bound is tested before the byte is read, so a sequence cut short by the end is refused.
    const auto cont = [&](qsizetype i) { return b + i < end && (b[i] & 0xC0) == 0x80; };
    // Starting at C2 shuts out C0 and C1, which could encode only values below 0x80, an overlong
    // form.
    if (c >= 0xC2 && c < 0xE0) {
      if (!cont(1)) return false;
      *to++ = static_cast<char16_t>(((c & 0x1F) << 6) | (b[1] & 0x3F));
      b += 2;
    } else if (c >= 0xE0 && c < 0xF0) {
      if (!cont(1) || !cont(2)) return false;
      const char32_t u = ((c & 0x0F) << 12) | ((b[1] & 0x3F) << 6) | (b[2] & 0x3F);
      // E0 80 80 decodes to 0 and is overlong; ED A0 80 decodes to the surrogate D800.
      if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF)) return false;
      *to++ = static_cast<char16_t>(u);
      b += 3;
    } else if (c >= 0xF0 && c < 0xF5) {
      if (!cont(1) || !cont(2) || !cont(3)) return false;
      const char32_t u =
          ((c & 0x07) << 18) | ((b[1] & 0x3F) << 12) | ((b[2] & 0x3F) << 6) | (b[3] & 0x3F);
      // F4 passes as a lead byte, yet F4 90 80 80 decodes to 0x110000, so the upper limit needs
      // the decoded value.
      if (u < 0x10000 || u > 0x10FFFF) return false;
      *to++ = static_cast<char16_t>(0xD800 + ((u - 0x10000) >> 10));
      *to++ = static_cast<char16_t>(0xDC00 + ((u - 0x10000) & 0x3FF));
      b += 4;
    } else {
      return false;  // a continuation byte first, C0, C1, F5 and above
    }
  }
  out->truncate(to - reinterpret_cast<char16_t*>(out->data()));
  return true;
}

void CopyInto(QStringView text, QString* to) {
  // Both conditions are needed: writing into shared characters would first detach them, and too
  // small a capacity would reallocate. Otherwise a fresh copy replaces the string.
  if (to->isDetached() && to->capacity() >= text.size()) {
    to->resize(text.size());
    std::copy(text.cbegin(), text.cend(), to->begin());
  } else {
    *to = text.toString();
  }
}

bool Utf8Of(QStringView text, std::string* out) {
  const auto* in = reinterpret_cast<const char16_t*>(text.constData());
  const qsizetype n = text.size();
  // Most texts are ASCII: a byte a unit, sized once.
  qsizetype ascii = 0;
  while (ascii < n && in[ascii] < 0x80 && in[ascii] != 0) ++ascii;
  if (ascii == n) {
    out->resize(static_cast<size_t>(n));
    char* o = out->data();
    for (qsizetype k = 0; k < n; ++k) o[k] = static_cast<char>(in[k]);
    return true;
  }
  // The bytes counted first (and a text with none of its own refused), so
  // that the string is sized once to them.
  size_t bytes = static_cast<size_t>(ascii);
  // This pass settles size and validity, and the encoding pass below repeats its branches without
  // checks. A change to one must be made in the other, or the writes no longer fit the size.
  for (qsizetype k = ascii; k < n; ++k) {
    const char32_t c = in[k];
    if (c == 0) return false;
    if (c < 0x80) {
      bytes += 1;
    } else if (c < 0x800) {
      bytes += 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A low half first, a high half at the end or one without a low half after it is refused;
      // the end test comes before in[k + 1] is read.
      if (c > 0xDBFF || k + 1 == n || in[k + 1] < 0xDC00 || in[k + 1] > 0xDFFF) return false;
      bytes += 4;
      // Skips the low half, which would otherwise be refused as unpaired on the next turn.
      ++k;
    } else {
      bytes += 3;
    }
  }
  out->resize(bytes);
  char* o = out->data();
  for (qsizetype k = 0; k < ascii; ++k) *o++ = static_cast<char>(in[k]);
  for (qsizetype k = ascii; k < n; ++k) {
    const char32_t c = in[k];
    if (c < 0x80) {
      *o++ = static_cast<char>(c);
    } else if (c < 0x800) {
      *o++ = static_cast<char>(0xC0 | (c >> 6));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c <= 0xDFFF) {  // a pair, as counted
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The increment of k also consumes
      // the low half.
      const char32_t u = 0x10000 + ((c - 0xD800) << 10) + (in[++k] - 0xDC00);
      *o++ = static_cast<char>(0xF0 | (u >> 18));
      *o++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
      *o++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (u & 0x3F));
    } else {
      *o++ = static_cast<char>(0xE0 | (c >> 12));
      *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return true;
}

}  // namespace vyk6
