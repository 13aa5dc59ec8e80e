// Texts decoded into a string's own room.
#include "platform/TextInto.h"

namespace vyk6 {

namespace {
// *out sized `size`, its room kept: most columns hold texts of one length
// from row to row, which need no resizing at all.
void SizeTo(qsizetype size, QString* out) {
  if (out->size() != size || out->isNull()) out->resize(size);
}
}  // namespace

void Latin1Into(const char* text, qsizetype size, QString* out) {
  SizeTo(size, out);
  char16_t* to = reinterpret_cast<char16_t*>(out->data());
  for (qsizetype i = 0; i < size; ++i) to[i] = static_cast<unsigned char>(text[i]);
}

void Utf8Into(const char* text, qsizetype size, QString* out) {
  SizeTo(size, out);  // a byte never makes more than one UTF-16 unit
  char16_t* to = reinterpret_cast<char16_t*>(out->data());
  const auto* b = reinterpret_cast<const unsigned char*>(text);
  const auto* end = b + size;
  while (b < end) {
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
      const char32_t u =
          ((c & 0x07) << 18) | ((b[1] & 0x3F) << 12) | ((b[2] & 0x3F) << 6) | (b[3] & 0x3F);
      *to++ = static_cast<char16_t>(0xD800 + ((u - 0x10000) >> 10));
      *to++ = static_cast<char16_t>(0xDC00 + ((u - 0x10000) & 0x3FF));
      b += 4;
    }
  }
  out->truncate(to - reinterpret_cast<char16_t*>(out->data()));
}

}  // namespace vyk6
