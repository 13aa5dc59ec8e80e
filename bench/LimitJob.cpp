// The limits' job files.
#include "bench/LimitJob.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace bench {

namespace {
const char kHex[] = "0123456789ABCDEF";
}  // namespace

bool SaveJob(const std::string& path, const LimitJob& settings) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& [name, value] : settings) {
    out << name << '=';
    // Read as unsigned so that UTF-8 bytes from 0x80 up are not negative: they fail the `< 0x21`
    // test and are written as they are.
    for (const unsigned char c : value) {
      if (c < 0x21 || c == '%' || c == '=')
        out << '%' << kHex[c >> 4] << kHex[c & 15];
      else
        out << static_cast<char>(c);
    }
    out << '\n';
  }
  return static_cast<bool>(out);
}

// Adds to what `settings` already holds; a repeated name keeps its last value, and entries read
// before a line without '=' stay when it returns false.
bool LoadJob(const std::string& path, LimitJob* settings) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const auto digit = [](char c) {
    return c <= '9' ? c - '0' : c - 'A' + 10;  // as SaveJob writes them
  };
  for (std::string line; std::getline(in, line);) {
    // The first '=' ends the name, since names are written unescaped.
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    std::string value;
    for (size_t i = eq + 1; i < line.size(); ++i) {
      // A '%' without two characters after it is kept as it stands.
      if (line[i] == '%' && i + 2 < line.size()) {
        value += static_cast<char>(digit(line[i + 1]) * 16 + digit(line[i + 2]));
        i += 2;
      } else {
        value += line[i];
      }
    }
    (*settings)[line.substr(0, eq)] = value;
  }
  return true;
}

LimitJob CommandLineJob(int argc, char** argv, int least, int most, const char* name,
                        const char* usage) {
  // argc also counts the program's own name, hence the - 1.
  if (argc - 1 < least || argc - 1 > most) {
    std::fprintf(stderr, "usage: %s %s\n", name, usage);
    std::exit(2);
  }
  LimitJob job;
  if (!LoadJob(argv[1], &job)) {
    std::fprintf(stderr, "%s: cannot read %s\n", name, argv[1]);
    std::exit(2);
  }
  return job;
}

}  // namespace bench
