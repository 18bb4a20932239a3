// Turns the Windows console's key events into the console's key events, as
// the key decoder does for the bytes of a terminal: code-page-866 character
// codes, PC scan codes for keys without a character, and the user break
// (Ctrl-\ and Ctrl-Break). Pure, so that it is checked on any system.
#pragma once

#include <cstdint>
#include <vector>

#include "console/terminal.hpp"

namespace zor {

// A key event as ReadConsoleInputW reports it (KEY_EVENT_RECORD).
struct console_key {
  bool down = true;
  std::uint16_t repeat = 1;
  std::uint16_t virtual_key = 0;
  char16_t unicode = 0;       // 0 for a key without a character
  std::uint32_t control = 0;  // the dwControlKeyState bits
};

// The bits of `console_key::control` and the virtual keys that count here,
// with the values Windows gives them.
namespace console_keys {
inline constexpr std::uint32_t right_alt = 0x01, left_alt = 0x02, right_ctrl = 0x04, left_ctrl = 0x08, shift = 0x10;
inline constexpr std::uint16_t cancel = 0x03, tab = 0x09, digit_2 = 0x32;
}  // namespace console_keys

// Appends the console's events for `key` to `out`: none for a key released
// or one the PC has no code for, one for each repeat of the others.
void append_console_key(const console_key& key, std::vector<key_event>& out);

}  // namespace zor
