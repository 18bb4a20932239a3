// The user's encoding, UTF-8 or code page 866, and the steps between it and
// the program's texts: the screens' code-page-866 bytes and the UTF-8 of
// every other text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/cp866.hpp"

namespace zor {

enum class encoding { utf8, cp866 };

// The character encoding of the current locale (call setlocale first). Every
// locale but a code-page-866 one gets UTF-8, the C/POSIX locale included.
encoding locale_encoding();

// The UTF-8 bytes of a code-page-866 byte's glyph.
struct utf8_glyph {
  std::array<char, 4> bytes{};
  std::uint8_t size = 0;
  constexpr std::string_view view() const { return {bytes.data(), size}; }
};

constexpr utf8_glyph encode_utf8(char32_t c) {
  utf8_glyph g;
  if (c < 0x80) {
    g.bytes = {static_cast<char>(c)};
    g.size = 1;
  } else if (c < 0x800) {
    g.bytes = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    g.size = 2;
  } else if (c < 0x10000) {
    g.bytes = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
               static_cast<char>(0x80 | (c & 0x3F))};
    g.size = 3;
  } else {
    g.bytes = {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
               static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    g.size = 4;
  }
  return g;
}

inline constexpr std::array<utf8_glyph, 256> utf8_glyphs = [] {
  std::array<utf8_glyph, 256> table;
  for (int b = 0; b < 256; ++b) table[b] = encode_utf8(cp866::glyphs[b]);
  return table;
}();

// The byte a code-page-866 terminal is sent for a cell: the byte itself, but
// for the control range, which such a terminal would act on instead of draw.
constexpr char cp866_terminal_byte(std::uint8_t b) {
  if (b >= 32 && b != 127) return static_cast<char>(b);
  switch (b) {
    case 0x10:
    case 0x1A:
      return '>';
    case 0x11:
    case 0x1B:
      return '<';
    case 0x1E:
    case 0x18:
      return '^';
    case 0x1F:
    case 0x19:
      return 'v';
    case 0x00:
      return ' ';
    default:
      return '?';
  }
}

// Text in encoding `e` as UTF-8: the one walk from code page 866 to UTF-8,
// each byte from 0x80 up becoming its glyph and the others (control
// characters as well) staying as they are.
std::string as_utf8(std::string_view text, encoding e);

// UTF-8 text in encoding `e`: a character code page 866 lacks, or a broken
// sequence, becomes "?"; CR, LF and tab stay as they are.
std::string encoded(std::string_view utf8, encoding e);

// Appends the code-page-866 text `s` (a screen's, not drawn on the screen:
// the run-time error message, a result line) in encoding `e`.
void append_text(std::string& out, std::string_view s, encoding e);

// The characters of UTF-8 text, for lining up columns.
std::size_t width(std::string_view utf8);

}  // namespace zor
