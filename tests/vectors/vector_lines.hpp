// Reading the embedded test vectors: a line's fields, its values, and every
// line of one kind.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "embedded_vectors.hpp"
#include "num/extended.hpp"
#include "num/real6.hpp"
#include "support/extended_hex.hpp"

namespace zor::vectors {

using testing::hex;

// A vector line cut into its fields: blanks separate them, a quoted field
// keeps its blanks.
inline std::vector<std::string> fields(std::string_view line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
    } else if (line[i] == '"') {
      const std::size_t end = line.find('"', i + 1);
      out.emplace_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      const std::size_t end = std::min(line.find(' ', i), line.size());
      out.emplace_back(line.substr(i, end - i));
      i = end;
    }
  }
  return out;
}

inline std::uint64_t hex_number(std::string_view s) {
  std::uint64_t v = 0;
  for (char c : s) v = v << 4 | static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'A' + 10);
  return v;
}

inline extended value(std::string_view s) {
  return extended::from_bits(static_cast<std::uint16_t>(hex_number(s.substr(0, 4))), hex_number(s.substr(5)));
}

inline std::string flags_hex(fp_flags f) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", f);
  return buf;
}

// Every line of one kind, with the count replayed.
template <typename Check>
int replay(std::string_view kind, Check check) {
  int count = 0;
  for (std::size_t i = 0; i < line_count; ++i) {
    const std::string_view line = lines[i];
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = fields(line);
    if (f[0] != kind) continue;
    ++count;
    check(f, line);
  }
  return count;
}

}  // namespace zor::vectors
