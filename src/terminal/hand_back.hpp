// The bytes that hand a terminal back to the user, at the end of a run or
// before a stop: the colours reset, autowrap and the cursor on, and the cursor
// where what comes next goes. Made in a fixed buffer with no allocation and
// no library call, so that a signal handler can make them as well as send
// them.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "console/screen.hpp"
#include "terminal/renderer.hpp"

namespace zor {

// Where the cursor goes: the terminal's column and row, from 0; with
// `new_line`, a line feed follows there, scrolling the terminal up by one.
struct hand_back_place {
  int column = 0;
  int row = 0;
  bool new_line = false;
  friend bool operator==(hand_back_place, hand_back_place) = default;
};

// Below the last row in view that shows anything, for the shell's prompt: on
// a new row at the bottom when the screen reaches the terminal's last row.
hand_back_place prompt_place(const screen& s, view_origin v, terminal_size size);
// Where the console's cursor stands, for a message that follows.
hand_back_place message_place(const screen& s, view_origin v, terminal_size size);

class hand_back {
 public:
  // The resets alone, the cursor left where it is.
  hand_back();
  explicit hand_back(hand_back_place place);

  std::string_view bytes() const { return {bytes_.data(), size_}; }

 private:
  void put(std::string_view text);
  void put_number(int n);

  std::array<char, 48> bytes_{};
  std::size_t size_ = 0;
};

}  // namespace zor
