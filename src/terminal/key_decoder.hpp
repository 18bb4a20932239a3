// Turns the bytes a terminal sends for keys into the console's key events:
// code-page-866 character codes, PC scan codes for keys without one, and the
// user break (Ctrl-\). Pure: it sees only the bytes it is fed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal.hpp"
#include "text/encoding.hpp"

namespace zor {

// The keys that reach the program as PC scan codes.
// clang-format off
enum class pc_key : std::uint8_t {
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  home, up, page_up, left, right, end, down, page_down, insert, del,
};
// clang-format on

// Modifier bits, as terminals send them (their parameter is 1 + these).
inline constexpr int mod_shift = 1, mod_alt = 2, mod_ctrl = 4;

// The PC's code for `key` with `modifiers` held, taking Alt before Ctrl
// before Shift as the PC does; none for a combination it lacks. Shared with
// the terminals that get keys as key codes rather than bytes.
std::optional<key_event> pc_key_event(pc_key key, int modifiers);

class key_decoder {
 public:
  // `e` is how the terminal encodes characters: UTF-8, or code page 866
  // itself.
  explicit key_decoder(encoding e = encoding::utf8) : encoding_(e) {}

  // Decodes `bytes`, appending the events they complete to `out`. A sequence
  // cut at the end of `bytes` is kept for the next call.
  void feed(std::string_view bytes, std::vector<key_event>& out);

  // True while the bytes fed end inside a sequence: a lone ESC, an
  // unfinished escape sequence or an unfinished UTF-8 character.
  bool pending() const { return state_ != state::ground; }

  // No more bytes are coming soon: a lone ESC is the Esc key, any other
  // unfinished sequence is dropped.
  void flush(std::vector<key_event>& out);

 private:
  enum class state : std::uint8_t { ground, escape, csi, ss3, linux_function, utf8 };

  // One byte in each state.
  void ground_byte(std::uint8_t b, std::vector<key_event>& out);
  void escape_byte(std::uint8_t b, std::vector<key_event>& out);
  void csi_byte(std::uint8_t b, std::vector<key_event>& out);
  void ss3_byte(std::uint8_t b, std::vector<key_event>& out);
  void linux_function_byte(std::uint8_t b, std::vector<key_event>& out);
  void utf8_byte(std::uint8_t b, std::vector<key_event>& out);
  void keep_parameter(std::uint8_t b);
  void finish_csi(std::uint8_t final_byte, std::vector<key_event>& out);
  void finish_ss3(std::uint8_t final_byte, std::vector<key_event>& out);

  encoding encoding_;
  state state_ = state::ground;
  std::string params_;  // parameter and intermediate bytes of an escape sequence
  bool params_overflow_ = false;
  char32_t utf8_value_ = 0;
  int utf8_needed_ = 0;
  int utf8_length_ = 0;
};

}  // namespace zor
