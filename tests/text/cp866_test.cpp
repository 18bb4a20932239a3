/*
 * Checks code page 866 in both directions: literals turned into bytes by the compiler, bytes into
 * glyphs and back, and glyphs into UTF-8.
 */
#include "text/cp866.hpp"

#include <gtest/gtest.h>

#include "text/encoding.hpp"

namespace zor {
namespace {

TEST(Cp866, LiteralsBecomeCodePageBytesAtCompileTime) {
  constexpr auto word = "Ёж ►▲▼¤ ║═╗ ⌂"_cp866;
  static_assert(word.view().size() == 13);
  EXPECT_EQ(word.view(), std::string_view("\xF0\xA6 \x10\x1E\x1F\xFD \xBA\xCD\xBB \x7F"));
  static_assert(std::string_view("Пп Яя"_cp866) == "\x8F\xAF \x9F\xEF");
}

TEST(Cp866, EveryByteHasOneGlyphAndRoundTrips) {
  for (int b = 1; b < 256; ++b) {
    EXPECT_EQ(cp866::from_unicode(cp866::glyphs[b]), b) << "byte " << b;
  }
  // Byte 0 stays out of the loop because it shows as a blank, and a blank goes back to 32.
  EXPECT_EQ(cp866::glyphs[0], U' ');
  EXPECT_EQ(cp866::from_unicode(U' '), 32);
  EXPECT_EQ(cp866::from_unicode(U'€'), -1);
  // Byte 0x1B round-trips through its picture; the control character itself has no byte.
  EXPECT_EQ(cp866::from_unicode(U'\x1B'), -1);
}

TEST(Cp866, GlyphsAsUtf8) {
  struct {
    std::uint8_t byte;
    std::string_view utf8;
  } const cases[] = {
      {0x41, "A"}, {0x80, "А"}, {0xAF, "п"}, {0xE0, "р"}, {0xF1, "ё"}, {0x10, "►"}, {0x1E, "▲"},
      {0x1F, "▼"}, {0xFD, "¤"}, {0xC9, "╔"}, {0x7F, "⌂"}, {0x01, "☺"}, {0x00, " "}, {0xFF, "\u00A0"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_glyphs[c.byte].view(), c.utf8) << int(c.byte);
}

}  // namespace
}  // namespace zor
