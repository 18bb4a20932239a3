// The Windows console's key events read as the key decoder reads the bytes a
// terminal sends for the same keys.
#include "terminal/win_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "decoded_keys.hpp"
#include "terminal/key_decoder.hpp"

namespace zor {
namespace {

using namespace console_keys;

// Puts a list of keys into one line of text, so that two lists compare, and print on a mismatch,
// as plain strings. Characters of codes 97 and 98 give "c97 c98"; an empty list gives an empty
// string.
std::string describe(const std::vector<key_event>& keys) {
  std::string out;
  for (const key_event& k : keys) {
    if (!out.empty()) out += ' ';
    out += k.what == key_event::kind::character    ? 'c'
           : k.what == key_event::kind::scan_code  ? 's'
           : k.what == key_event::kind::user_break ? 'B'
                                                   : 'H';
    // Breaks and H go without a number, so for them the kind alone is compared.
    if (k.what == key_event::kind::character || k.what == key_event::kind::scan_code) out += std::to_string(k.code);
  }
  return out;
}

std::string from_console(const console_key& key) {
  std::vector<key_event> keys;
  append_console_key(key, keys);
  return describe(keys);
}

std::string from_terminal(std::string_view bytes) { return describe(decoded_keys(bytes)); }

struct same_key {
  const char* what;
  console_key key;
  // A view rather than a pointer because Ctrl-2 sends a zero byte: its row states the length 1,
  // where a bare literal would end at the zero and be empty.
  std::string_view terminal_bytes;  // what an xterm sends for it
};

// The expected keys are not written out: both readers run and their results are compared, so the
// held z, with a count of 3, has to match the bytes zzz. AltGr-Q has Alt and Ctrl down yet must
// read as a bare @, while Alt-x must match an x after an escape byte.
TEST(ConsoleKeys, AsTheKeyDecoderReadsTheSameKeyFromATerminal) {
  constexpr std::uint32_t ctrl = left_ctrl, alt = left_alt;
  // clang-format off
  const same_key cases[] = {
      {"a", {true, 1, 0x41, u'a', 0}, "a"},
      {"Cyrillic capital Zhe", {true, 1, 0xBA, u'Ж', shift}, "Ж"},
      {"Enter", {true, 1, 0x0D, u'\r', 0}, "\r"},
      {"Esc", {true, 1, 0x1B, 0x1B, 0}, "\x1b"},
      {"Backspace", {true, 1, 0x08, 0x08, 0}, "\x7f"},
      {"Tab", {true, 1, tab, u'\t', 0}, "\t"},
      {"Shift-Tab", {true, 1, tab, u'\t', shift}, "\x1b[Z"},
      {"F1", {true, 1, 0x70, 0, 0}, "\x1bOP"},
      {"F12", {true, 1, 0x7B, 0, 0}, "\x1b[24~"},
      {"Shift-F5", {true, 1, 0x74, 0, shift}, "\x1b[15;2~"},
      {"Ctrl-F1", {true, 1, 0x70, 0, right_ctrl}, "\x1b[1;5P"},
      {"Alt-F10", {true, 1, 0x79, 0, alt}, "\x1b[21;3~"},
      {"Up", {true, 1, 0x26, 0, 0}, "\x1b[A"},
      {"Ctrl-Left", {true, 1, 0x25, 0, ctrl}, "\x1b[1;5D"},
      {"Alt-PgDn", {true, 1, 0x22, 0, right_alt}, "\x1b[6;3~"},
      {"Home", {true, 1, 0x24, 0, 0}, "\x1b[H"},
      {"End", {true, 1, 0x23, 0, 0}, "\x1b[F"},
      {"Ins", {true, 1, 0x2D, 0, 0}, "\x1b[2~"},
      {"Del", {true, 1, 0x2E, 0, 0}, "\x1b[3~"},
      {"Ctrl-\\, the user break", {true, 1, 0xDC, 0x1C, ctrl}, "\x1c"},
      {"Ctrl-2", {true, 1, digit_2, 0, ctrl}, std::string_view("\0", 1)},
      {"Ctrl-A", {true, 1, 0x41, 0x01, ctrl}, "\x01"},
      {"Ctrl-C, a key when typed", {true, 1, 0x43, 0x03, ctrl}, "\x03"},
      {"Alt-x", {true, 1, 0x58, u'x', alt}, "\x1bx"},
      {"AltGr-Q for @", {true, 1, 0x51, u'@', right_alt | ctrl}, "@"},
      {"a picture of a control byte", {true, 1, 0, u'♪', 0}, "♪"},
      {"a character outside code page 866", {true, 1, 0, u'€', 0}, "€"},
      {"a key held to repeat", {true, 3, 0x5A, u'z', 0}, "zzz"},
  };
  // clang-format on
  for (const same_key& c : cases) {
    EXPECT_EQ(from_console(c.key), from_terminal(c.terminal_bytes)) << c.what;
  }
}

// With no terminal bytes to compare, the results are spelled out; an empty string means that the
// key added nothing to the list.
TEST(ConsoleKeys, ThoseOnlyTheConsoleSends) {
  EXPECT_EQ(from_console({true, 1, cancel, 0, left_ctrl}), "B") << "Ctrl-Break";
  // The table's first key with the first field false: if releases counted, one keystroke would
  // type twice.
  EXPECT_EQ(from_console({false, 1, 0x41, u'a', 0}), "") << "a key released";
  EXPECT_EQ(from_console({true, 1, 0x10, 0, shift}), "") << "Shift alone";
  EXPECT_EQ(from_console({true, 1, 0x0C, 0, 0}), "") << "the keypad's 5 without Num Lock";
}

}  // namespace
}  // namespace zor
