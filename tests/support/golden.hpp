// Golden pictures of whole screens, kept as text files: every cell's glyph
// and colours, the cursor and the attribute left in force.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.hpp"

namespace zor::testing {

struct golden {
  screen picture;
  std::uint8_t attribute = 0;
};

// A golden file: a title line, 25 rows of glyphs between bars, a heading and
// 25 rows of foreground digits, a heading and 25 rows of background digits
// (8 and up: blinking), then "cursor <column> <row>" and "attribute <hex>".
// A file that cannot be read fails the test that asked for it.
golden load_golden(const std::string& path);

}  // namespace zor::testing
