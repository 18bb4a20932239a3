// The user's texts: named places filled in one pass, and the steps between
// UTF-8 and the user's encoding.
#include "text/message.hpp"

#include <gtest/gtest.h>

#include <string>

#include "text/encoding.hpp"
#include "text/shown_argument.hpp"

namespace zor {
namespace {

TEST(Message, PlacesFilledInOnePass) {
  struct {
    std::string_view pattern;
    std::string_view expected;
  } const cases[] = {
      {"--{option} '{arg}'", "--freq '{option}}'"},  // the user's text is not read for places
      {"{option}{option}", "freqfreq"},
      {"{kinds} {arg", "{kinds} {arg"},  // no filling, no closing brace: left as they are
      {"{{option}}", "{freq}"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(filled(c.pattern, {{"option", "freq"}, {"arg", "{option}}"}}), c.expected) << c.pattern;
  }
  constexpr message m{"R1 is {what}", "R1 {what}"};
  EXPECT_EQ(filled(m.in(language::russian), {{"what", "пустое"}}), "R1 пустое");
}

// Code page 866 to UTF-8 and back gives every byte back, the control bytes
// staying controls (a message escapes them; they are no glyphs here).
TEST(Encoding, CodePage866RoundTripsThroughUtf8) {
  for (int b = 1; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = as_utf8(byte, encoding::cp866);
    if (b < 0x80) {
      EXPECT_EQ(utf8, byte) << b;
    } else {
      EXPECT_EQ(utf8, utf8_glyphs[b].view()) << b;
    }
    const bool kept = b >= 0x20 || b == '\n' || b == '\r' || b == '\t';
    EXPECT_EQ(encoded(utf8, encoding::cp866), kept ? byte : "?") << b;
  }
  EXPECT_EQ(as_utf8("\xAA\x8E\xAC", encoding::utf8), "\xAA\x8E\xAC");
  EXPECT_EQ(encoded("кОм µ", encoding::utf8), "кОм µ");
}

TEST(Encoding, WhatCodePage866LacksBecomesAQuestionMark) {
  EXPECT_EQ(encoded("кОм µ", encoding::cp866), std::string("\xAA\x8E\xAC ?"));
  EXPECT_EQ(encoded("a\xD0z\x1B", encoding::cp866), "a??");  // broken, then a control
  EXPECT_EQ(width("1,106 кГц"), 9u);
}

// An argument in code page 866 comes through as UTF-8 and back, escaped
// where it holds controls, as the same bytes it was.
TEST(Encoding, AnEscapedCodePage866ArgumentKeepsItsBytes) {
  const std::string argument = "\xE0\x9B\x1B\\\xFF";
  EXPECT_EQ(encoded(shown_argument(as_utf8(argument, encoding::cp866)), encoding::cp866), "\xE0\x9B\\e\\\\\xFF");
}

}  // namespace
}  // namespace zor
