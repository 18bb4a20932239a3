#include "entry/number_entry.hpp"

#include <cmath>
#include <cstdint>

#include "console/console.hpp"
#include "end/end_of_run.hpp"
#include "num/fault_sites.hpp"
#include "num/pow10.hpp"

namespace zor {
namespace {

constexpr int store_size = 128;
constexpr int max_typed = 126;  // room is left for the line end 13, 10
constexpr int max_token = 64;

// The line store lives for the whole run: the bytes behind the current line
// keep what earlier lines left there, and recall reads them back.
std::uint8_t line_store[store_size];
int line_length = 0;    // the current line, line end included
int read_position = 0;  // next unread byte of the current line
int recall_limit = 0;

constexpr std::uint8_t key_ctrl_a = 1;
constexpr std::uint8_t key_ctrl_d = 4;
constexpr std::uint8_t key_ctrl_f = 6;
constexpr std::uint8_t key_backspace = 8;
constexpr std::uint8_t key_enter = 13;
constexpr std::uint8_t key_ctrl_s = 19;
constexpr std::uint8_t key_esc = 27;

void echo(std::uint8_t b) {
  const char c = static_cast<char>(b);
  write_text(std::string_view(&c, 1));
}

void erase_last() {
  if (line_length == 0) return;
  --line_length;
  write_text("\b \b");
}

// One byte left in the store by an earlier line joins the current one.
bool recall_one() {
  if (line_length >= recall_limit || line_length >= max_typed) return false;
  const std::uint8_t b = line_store[line_length];
  if (b < 32) return false;
  ++line_length;
  echo(b);
  return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The exponent after E or e: an optional sign, then decimal digits or "$"
// and hexadecimal digits read as a 32-bit two's-complement number. Only
// values strictly between -4999 and 4999 are taken.
std::optional<int> parse_exponent(std::string_view s) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::int64_t value = 0;
  if (i < s.size() && s[i] == '$') {
    ++i;
    if (i == s.size()) return std::nullopt;
    std::uint64_t bits = 0;
    for (; i < s.size(); ++i) {
      const int h = hex_value(s[i]);
      if (h < 0) return std::nullopt;
      bits = bits << 4 | static_cast<unsigned>(h);
      if (bits > 0xFFFFFFFFu) return std::nullopt;
    }
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
  } else {
    if (i == s.size()) return std::nullopt;
    for (; i < s.size(); ++i) {
      if (!is_digit(s[i])) return std::nullopt;
      // Past the range any further digit only keeps it out of range.
      if (value < 100000) value = value * 10 + (s[i] - '0');
    }
  }
  if (negative) value = -value;
  if (value <= -4999 || value >= 4999) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

void reset_number_entry() {
  for (auto& b : line_store) b = 0;
  line_length = 0;
  read_position = 0;
  recall_limit = 0;
}

void read_line() {
  recall_limit = line_length;
  line_length = 0;
  read_position = 0;
  for (;;) {
    const std::uint8_t key = read_key();
    if (key >= 32) {
      if (line_length == max_typed) continue;
      line_store[line_length++] = key;
      echo(key);
      if (line_length > recall_limit) recall_limit = line_length;
      continue;
    }
    switch (key) {
      case 0:
        read_key();  // the scan code of a key without a character code
        break;
      case key_backspace:
      case key_ctrl_s:
        erase_last();
        break;
      case key_esc:
      case key_ctrl_a:
        while (line_length > 0) erase_last();
        break;
      case key_ctrl_d:
        recall_one();
        break;
      case key_ctrl_f:
        while (recall_one()) {
        }
        break;
      case key_enter:
        line_store[line_length++] = 13;
        line_store[line_length++] = 10;
        write_text("\r\n");
        return;
      default:
        break;  // Ctrl-Z and every other control key
    }
  }
}

std::optional<long double> convert_token(std::string_view token) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';

  const std::size_t mantissa_start = i;
  while (i < token.size() && is_digit(token[i])) ++i;
  const std::size_t integer_end = i;
  bool point = false;
  std::size_t fraction_digits = 0;
  if (i < token.size() && token[i] == '.') {
    point = true;
    ++i;
    while (i < token.size() && is_digit(token[i])) ++i;
    fraction_digits = i - integer_end - 1;
  }
  if (integer_end == mantissa_start && !point) return std::nullopt;
  const std::size_t mantissa_end = i;

  int exponent = 0;
  if (i < token.size()) {
    if (token[i] != 'E' && token[i] != 'e') return std::nullopt;
    const auto e = parse_exponent(token.substr(i + 1));
    if (!e) return std::nullopt;
    exponent = *e;
  }

  // Mantissa digits: while N stays below 2^63 every step is exact, so whole
  // integers do the first steps; past that each step rounds in the extended
  // format.
  constexpr std::uint64_t exact_limit = (std::uint64_t{1} << 63) / 10 - 1;
  std::size_t j = mantissa_start;
  std::uint64_t whole = 0;
  for (; j < mantissa_end && whole <= exact_limit; ++j) {
    if (token[j] != '.') whole = whole * 10 + static_cast<unsigned>(token[j] - '0');
  }

  long double n = static_cast<long double>(static_cast<std::int64_t>(whole));
  for (; j < mantissa_end; ++j) {
    if (token[j] == '.') continue;
    n = n * 10.0L;
    n = n + static_cast<long double>(token[j] - '0');
  }
  const int k = exponent - static_cast<int>(fraction_digits);
  long double v = scale_pow10(n, static_cast<std::int16_t>(k));
  if (negative) v = -v;
  // Overflow is looked at once, after the last step. Here no step can make
  // an infinity but an overflow, and none turns one back into a finite value
  // (the powers are at least 1), so an infinite result is exactly an
  // overflow somewhere on the way; testing it costs far less than reading the
  // unit's status flags.
  if (std::isinf(v)) return std::nullopt;
  return v;
}

long double read_number() {
  // Blanks, line ends and every other control byte are passed over, across
  // as many lines as it takes.
  for (;;) {
    if (read_position == line_length) read_line();
    if (line_store[read_position] > 32) break;
    ++read_position;
  }

  char token[max_token];
  int size = 0;
  while (size < max_token && read_position < line_length && line_store[read_position] > 32) {
    token[size++] = static_cast<char>(line_store[read_position++]);
  }
  const std::optional<long double> value = convert_token(std::string_view(token, size));

  // The rest of the line goes: up to and past its 13 and the 10 behind it.
  while (read_position < line_length && line_store[read_position] != 13) ++read_position;
  if (read_position < line_length) ++read_position;
  if (read_position < line_length && line_store[read_position] == 10) ++read_position;

  if (!value) run_error(106, sites::read_number);
  return *value;
}

}  // namespace zor
