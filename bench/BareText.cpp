// The limits' stop, and their date settings (see BareText.h).
#include "bench/BareText.h"

#include <cstdarg>
#include <cstdio>

namespace bench {

namespace {
const char* failName = "limit";
}  // namespace

void Fail(const char* format, ...) {
  std::fprintf(stderr, "%s: ", failName);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fprintf(stderr, "\n");
  std::exit(3);
}

// Only the pointer is kept, so the text must outlive any later Fail.
void SetFailName(const char* name) { failName = name; }

SettingDate DateSetting(const std::string& text) {
  SettingDate d;
  d.valid = !text.empty() && CommonForm(StrOf(text), &d.day);
  // CommonForm fills the fields before it rejects a text: 20240230 leaves 2024, 2 and 30 in d.day,
  // so all six are set again.
  if (!d.valid) d.day = {1899, 12, 30, 0, 0, 0};
  return d;
}

}  // namespace bench
