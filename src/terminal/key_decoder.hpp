// Turns the bytes a terminal sends for keys into the console's key events:
// code-page-866 character codes, PC scan codes for keys without one, and the
// user break (Ctrl-\). Pure: it sees only the bytes it is fed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal.hpp"
#include "text/encoding.hpp"

namespace zor {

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
