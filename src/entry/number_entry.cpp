#include "entry/number_entry.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/console.hpp"
#include "end/end_of_run.hpp"
#include "num/fault_sites.hpp"
#include "num/number_conversion.hpp"

namespace zor {
namespace {

constexpr int store_size = 128;
constexpr int max_typed = 126;  // room is left for the line end 13, 10
constexpr int max_token = 64;

// The line store lives for the whole run: the bytes behind the current line
// keep what earlier lines left there, and recall reads them back.
struct line_store {
  std::uint8_t bytes[store_size]{};
  int length = 0;         // the current line, line end included
  int read_position = 0;  // next unread byte of the current line
  int recall_limit = 0;   // how far recall may reach
};
line_store store;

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
  if (store.length == 0) return;
  --store.length;
  write_text("\b \b");
}

// One byte left in the store by an earlier line joins the current one.
bool recall_one() {
  if (store.length >= store.recall_limit || store.length >= max_typed) return false;
  const std::uint8_t b = store.bytes[store.length];
  if (b < 32) return false;
  ++store.length;
  echo(b);
  return true;
}

}  // namespace

void reset_number_entry() { store = line_store{}; }

void read_line() {
  store.recall_limit = store.length;
  store.length = 0;
  store.read_position = 0;
  for (;;) {
    const std::uint8_t key = read_key();
    if (key >= 32) {
      if (store.length == max_typed) continue;
      store.bytes[store.length++] = key;
      echo(key);
      if (store.length > store.recall_limit) store.recall_limit = store.length;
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
        while (store.length > 0) erase_last();
        break;
      case key_ctrl_d:
        recall_one();
        break;
      case key_ctrl_f:
        while (recall_one()) {
        }
        break;
      case key_enter:
        store.bytes[store.length++] = 13;
        store.bytes[store.length++] = 10;
        write_text("\r\n");
        return;
      default:
        break;  // Ctrl-Z and every other control key
    }
  }
}

bool line_holds_word() {
  for (int i = store.read_position; i < store.length; ++i) {
    if (store.bytes[i] > 32) return true;
  }
  return false;
}

void skip_line() {
  // Up to and past its 13 and the 10 behind it.
  while (store.read_position < store.length && store.bytes[store.read_position] != 13) ++store.read_position;
  if (store.read_position < store.length) ++store.read_position;
  if (store.read_position < store.length && store.bytes[store.read_position] == 10) ++store.read_position;
}

extended read_number() {
  // Blanks, line ends and every other control byte are passed over, across
  // as many lines as it takes.
  for (;;) {
    if (store.read_position == store.length) read_line();
    if (store.bytes[store.read_position] > 32) break;
    ++store.read_position;
  }

  char token[max_token];
  int size = 0;
  while (size < max_token && store.read_position < store.length && store.bytes[store.read_position] > 32) {
    token[size++] = static_cast<char>(store.bytes[store.read_position++]);
  }
  const std::optional<extended> value = convert_token(std::string_view(token, size));

  skip_line();
  if (!value) run_error(106, sites::read_number);
  return *value;
}

}  // namespace zor
