// The text console: an 80 x 25 screen of cells with a window, a current
// colour attribute and a cursor, written under the PC byte rules, and single
// keys read with their scan codes. It draws through a `terminal`.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/screen.hpp"
#include "console/terminal.hpp"

namespace zor {

// Starts the console on `t`: the whole screen is the window, the attribute is
// that of the cell under the cursor with blink off. Registers the console's
// clean-up step with the end of the run.
void start_console(terminal& t);

// All positions are window-relative and count from 1, as the console's are.
void set_window(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2);
void clear_window();
void move_cursor(std::uint8_t x, std::uint8_t y);
void set_text_color(std::uint8_t n);
void set_back_color(std::uint8_t n);

// Text is code-page-866 bytes.
void write_text(std::string_view text);
void write_line(std::string_view text = {});

// Waits for a key and returns its character code; a key without one gives 0
// and, at the next call, its scan code.
std::uint8_t read_key();

// For tests only: what the console shows now, and the attribute in force.
const screen& console_screen();
std::uint8_t current_attribute();

}  // namespace zor
