#include "text/shown_argument.hpp"

#include <cstdint>

namespace zor {
namespace {

// The length of the well-formed UTF-8 character at the start of `s` that is
// no control character, or 0.
std::size_t printable_utf8_length(std::string_view s) {
  const auto lead = static_cast<std::uint8_t>(s[0]);
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || s.size() < length) return 0;
  char32_t c = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(s[i]);
    if ((next & 0xC0) != 0x80) return 0;
    c = (c << 6) | (next & 0x3F);
  }
  static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool well_formed = c >= least[length] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
  return well_formed && c >= 0xA0 ? length : 0;  // U+0080 to U+009F are controls
}

// A control of bidirectional text (U+202A to U+202E, U+2066 to U+2069) at
// the start of `s`, which would reorder the rest of the message's line: its
// code, or 0.
char32_t bidi_control(std::string_view s) {
  if (s.size() < 3 || static_cast<std::uint8_t>(s[0]) != 0xE2) return 0;
  const auto mid = static_cast<std::uint8_t>(s[1]), last = static_cast<std::uint8_t>(s[2]);
  const bool bidi = (mid == 0x80 && last >= 0xAA && last <= 0xAE) || (mid == 0x81 && last >= 0xA6 && last <= 0xA9);
  return bidi ? 0x2000 | ((mid & 0x3F) << 6) | (last & 0x3F) : 0;
}

}  // namespace

std::string shown_argument(std::string_view argument) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < argument.size();) {
    const auto b = static_cast<std::uint8_t>(argument[i]);
    const std::size_t printable = b >= 0x20 && b < 0x7F ? 1 : b >= 0x80 ? printable_utf8_length(argument.substr(i)) : 0;
    if (const char32_t bidi = bidi_control(argument.substr(i))) {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += hex[(bidi >> shift) & 0xF];
      i += 3;
      continue;
    }
    if (b == '\\') {
      out += "\\\\";
    } else if (printable > 0) {
      out += argument.substr(i, printable);
      i += printable;
      continue;
    } else if (b == 0x1B) {
      out += "\\e";
    } else if (b == '\t') {
      out += "\\t";
    } else if (b == '\n') {
      out += "\\n";
    } else if (b == '\r') {
      out += "\\r";
    } else {
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 0xF];
    }
    ++i;
  }
  return out;
}

}  // namespace zor
