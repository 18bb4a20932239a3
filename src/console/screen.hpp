// The console's picture: 80 x 25 cells of code-page-866 bytes with colour
// attributes, and the cursor. This is all a terminal needs to show.
#pragma once

#include <array>
#include <cstdint>

namespace zor {

inline constexpr int screen_columns = 80;
inline constexpr int screen_rows = 25;

// Attribute bits: 0-3 foreground, 4-6 background, 7 blink.
struct cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend constexpr bool operator==(cell, cell) = default;
};

constexpr std::uint8_t foreground_of(std::uint8_t attr) { return attr & 0x0F; }
constexpr std::uint8_t background_of(std::uint8_t attr) { return (attr >> 4) & 0x07; }
constexpr bool blinks(std::uint8_t attr) { return (attr & 0x80) != 0; }

struct screen {
  // cells[row][column], both counted from 0 here; the console's own
  // positions count from 1.
  std::array<std::array<cell, screen_columns>, screen_rows> cells{};
  int cursor_column = 1;  // 1 to 80
  int cursor_row = 1;     // 1 to 25
  friend bool operator==(const screen&, const screen&) = default;
};

}  // namespace zor
