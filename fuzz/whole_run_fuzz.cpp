// Whole runs of the program on arbitrary keys.
//
// Each byte is a key's character code, except that byte 0 starts a pair:
// 0 0 is the user break, 0 1 a hang-up, 0 2 the character code 0, and 0 b a
// key without a character code whose scan code is b. Checked:
// - every run ends with exit code 0, 106, 200, 205 or 255, or waits for its
//   next key having taken every key given;
// - a run-time error writes its message, with its code, and nothing else
//   does; the user break leaves "^C" and a line break on the screen;
// - every screen shown has the cursor inside the screen and only attributes
//   the program can set; the last screen stays shown at the end;
// - the same keys give the same run twice: nothing carries over between
//   runs;
// - a model of the flow, the number entry and the calculators' stores and
//   arithmetic ends the same way (exit code, or waiting) and leaves as many
//   keys unread.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "calc/generators.hpp"
#include "console/screen.hpp"
#include "flow/flow.hpp"
#include "models.hpp"
#include "support/scripted_terminal.hpp"
#include "text/cp866.hpp"
#include "text/encoding.hpp"

namespace {

using namespace zor;
using namespace zor::fuzz;
using zor::testing::outcome;
using zor::testing::run_scripted;
using zor::testing::scripted_terminal;

[[noreturn]] void fail(const char* what, const screen* s = nullptr) {
  std::fprintf(stderr, "property broken: %s\n", what);
  if (s != nullptr) {
    for (const auto& row : s->cells) {
      std::string line;
      for (const cell c : row) line += c.ch >= 32 && c.ch < 127 ? static_cast<char>(c.ch) : '.';
      std::fprintf(stderr, "  |%s|\n", line.c_str());
    }
    std::fprintf(stderr, "  cursor column %d row %d\n", s->cursor_column, s->cursor_row);
  }
  std::abort();
}

// The start-up attribute (grey on black, the blank screen's), the blue that
// the banner clears with before it sets a text colour, and the five text
// colours on the blue and the green background.
bool settable(std::uint8_t attr) {
  if (attr == 0x07 || attr == 0x17) return true;
  const int fg = foreground_of(attr), bg = background_of(attr);
  return !blinks(attr) && (bg == 1 || bg == 2) && fg >= 10 && fg <= 14;
}

void check_screen(const screen& s) {
  if (s.cursor_column < 1 || s.cursor_column > screen_columns || s.cursor_row < 1 || s.cursor_row > screen_rows) {
    fail("the cursor left the window", &s);
  }
  for (const auto& row : s.cells) {
    for (const cell c : row) {
      if (!settable(c.attr)) fail("a cell holds an attribute the program cannot set", &s);
    }
  }
}

void queue_keys(scripted_terminal& t, const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != 0) {
      t.keys.push_back({key_event::kind::character, data[i]});
      continue;
    }
    if (++i == size) break;
    switch (data[i]) {
      case 0:
        t.press_user_break();
        break;
      case 1:
        t.hang_up();
        break;
      case 2:
        t.keys.push_back({key_event::kind::character, 0});
        break;
      default:
        t.press_scan_code(data[i]);
    }
  }
}

std::string message_start() {
  std::string start;
  append_text(start, "Ошибка выполнения "_cp866, locale_encoding());
  return start;
}

struct run_record {
  outcome result;
  screen last;
  std::size_t keys_left = 0;  // keys never read
};

// The whole run as a model: the flow's waits and key sets, the calculators'
// entries, stores and arithmetic, over the same keys. It gives how the run
// ends and how many keys it leaves unread.
class flow_model final : public model::key_source {
 public:
  explicit flow_model(std::deque<key_event> keys) : keys_(std::move(keys)) {}

  struct result {
    std::optional<int> exit_code;  // none: waits for a key
    std::size_t keys_left;
  };

  result run() {
    try {
      flow();
    } catch (const model::ends& e) {
      return {e.code, keys_.size()};
    } catch (const model::waits&) {
      return {std::nullopt, keys_.size()};
    }
  }

  std::uint8_t read_key() override {
    if (scan_pending_) {
      scan_pending_ = false;
      // A break typed behind the key overtakes its scan code: the console
      // looks at what has arrived before it returns the code.
      for (const key_event& k : keys_) {
        if (k.what != key_event::kind::user_break) continue;
        keys_.clear();  // type-ahead goes with the break
        throw model::ends{255};
      }
      return scan_code_;
    }
    if (keys_.empty()) throw model::waits{};
    const key_event k = keys_.front();
    keys_.pop_front();
    switch (k.what) {
      case key_event::kind::user_break:
        keys_.clear();  // type-ahead goes with the break
        throw model::ends{255};
      case key_event::kind::hang_up:
        throw model::ends{255};
      case key_event::kind::scan_code:
        scan_pending_ = true;
        scan_code_ = k.code;
        return 0;
      default:
        return k.code;
    }
  }

 private:
  static bool in(std::initializer_list<int> set, std::uint8_t code) {
    for (int c : set) {
      if (c == code) return true;
    }
    return false;
  }
  static bool t_key(std::uint8_t k) { return in({0x74, 0x54, 0x85, 0xA5}, k); }
  static bool l_key(std::uint8_t k) { return in({0x6C, 0x4C, 0x84, 0xA4}, k); }
  // The generator of the table that `k` chooses on `m`, or none.
  static const generator_record* chosen(menu m, std::uint8_t k) {
    for (const generator_record& g : generators) {
      if (g.choice.on == m && g.choice.keys.find(static_cast<char>(k)) != std::string_view::npos) return &g;
    }
    return nullptr;
  }
  static bool y_key(std::uint8_t k) { return in({0x79, 0x59, 0x8D, 0xAD}, k); }
  static bool x_key(std::uint8_t k) { return in({0x78, 0x58, 0x97, 0xE7}, k); }

  long double stored(long double x) {
    const std::optional<long double> s = model::store(x);
    if (!s) throw model::ends{205};
    return *s;
  }
  long double entered() {
    const std::optional<long double> v = entry_.read_number(*this);
    if (!v) throw model::ends{106};
    return stored(*v);
  }
  static long double divided(long double a, long double b) {
    if (b == 0) throw model::ends{200};
    return a / b;
  }

  // The record's factor read anew from its decimal, and its kind of formula.
  void calculate(const generator_record& g) {
    const long double factor = std::strtold(std::string(g.factor_text).c_str(), nullptr);
    const long double r1 = entered();
    const long double c1 = entered();
    const long double c1_farads = stored(c1 * 0.000001L);
    if (g.formula == &period_first) {
      const long double period = stored(r1 * c1_farads * 2.0L * factor);
      stored(divided(1.0L, period));
    } else {
      const long double frequency = stored(divided(factor, r1 * c1_farads));
      stored(divided(1.0L, frequency));
    }
  }

  [[noreturn]] void flow() {
    enum class state { banner, instructions_wait, prefix_table, menu_wait, gate_menu, result_wait, silent_wait, quit };
    state s = state::banner;
    state quit_from = state::result_wait;
    bool after_gate = false;
    for (;;) {
      std::uint8_t k = 0;
      switch (s) {
        case state::banner:
        case state::prefix_table:
          read_key();
          s = state::instructions_wait;
          break;
        case state::instructions_wait:
          k = read_key();
          if (t_key(k)) s = state::prefix_table;
          if (k == 13) s = state::menu_wait;
          break;
        case state::menu_wait:
          k = read_key();
          if (l_key(k)) s = state::gate_menu;
          if (const generator_record* g = chosen(menu::main, k)) {
            calculate(*g);
            after_gate = false;
            s = state::result_wait;
          }
          break;
        case state::gate_menu:
          k = read_key();
          if (const generator_record* g = chosen(menu::gates, k)) {
            calculate(*g);
            after_gate = true;
            s = state::result_wait;
          } else {
            s = state::silent_wait;
          }
          break;
        case state::result_wait:
        case state::silent_wait:
          k = read_key();
          quit_from = s;
          s = y_key(k) ? state::menu_wait : state::quit;
          break;
        case state::quit:
          k = read_key();
          if (x_key(k)) throw model::ends{0};
          if (y_key(k)) {
            s = state::menu_wait;
          } else {
            s = quit_from == state::result_wait && after_gate ? state::silent_wait : state::menu_wait;
          }
          break;
      }
    }
  }

  std::deque<key_event> keys_;
  bool scan_pending_ = false;
  std::uint8_t scan_code_ = 0;
  model::entry entry_;
};

run_record run_once(const std::uint8_t* data, std::size_t size) {
  scripted_terminal t;
  queue_keys(t, data, size);
  // Which of the two ends of a run without X comes first in the keys.
  const bool hangs_up = [&] {
    for (const key_event& k : t.keys) {
      if (k.what == key_event::kind::hang_up) return true;
      if (k.what == key_event::kind::user_break) return false;
    }
    return false;
  }();
  t.on_show = check_screen;
  const outcome result = run_scripted(t, [] { run_flow(); });
  const screen& last = console_screen();
  check_screen(last);

  if (result.waiting) {
    if (result.ended) fail("a run both ended and waits");
    if (!t.keys.empty()) fail("a waiting run left keys unread");
    if (t.finished) fail("a waiting run handed the terminal back");
    return {result, last, t.keys.size()};
  }
  if (!result.ended) fail("a run neither ended nor waits");
  const int code = result.ended->exit_code;
  const std::string& message = result.ended->message;
  if (code != 0 && code != 106 && code != 200 && code != 205 && code != 255) fail("an unexpected exit code", &last);
  if (!t.finished) fail("the terminal was not handed back at the end");
  if (t.shown != last) fail("the last screen is not the one shown", &last);

  const bool run_error = code != 0 && code != 255;
  if (t.finished_with_message != run_error) fail("the terminal was told wrongly whether a message follows");
  if (run_error) {
    static const std::string start = message_start();
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03d", code);
    if (message.compare(0, start.size(), start) != 0 || message.compare(start.size(), 3, digits) != 0 ||
        message.size() < 5 || message.compare(message.size() - 3, 3, ".\r\n") != 0) {
      fail("the run-time error message is not the one of its code");
    }
  } else if (!message.empty()) {
    fail("a message without a run-time error");
  }
  if (code == 255 && !hangs_up) {
    // "^C", then a line break: the cursor at the left edge below it. The C
    // in the last column wraps on its own, so it can stand two rows up.
    if (last.cursor_column != 1 || last.cursor_row < 2) fail("the user break did not end with a line break", &last);
    const auto& above = last.cells[last.cursor_row - 2];
    bool found = false;
    for (int c = 1; c < screen_columns && !found; ++c) found = above[c - 1].ch == '^' && above[c].ch == 'C';
    if (!found && last.cursor_row >= 3) {
      const auto& two_above = last.cells[last.cursor_row - 3];
      found = (two_above[78].ch == '^' && two_above[79].ch == 'C') || (two_above[79].ch == '^' && above[0].ch == 'C');
    }
    if (!found) fail("the user break did not write ^C", &last);
  }
  return {result, last, t.keys.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const run_record first = run_once(data, size);
  const run_record second = run_once(data, size);
  const bool same_end = first.result.waiting == second.result.waiting &&
                        first.result.ended.has_value() == second.result.ended.has_value() &&
                        (!first.result.ended || (first.result.ended->exit_code == second.result.ended->exit_code &&
                                                 first.result.ended->message == second.result.ended->message));
  if (!same_end || !(first.last == second.last)) fail("the same keys gave another run the second time", &second.last);

  scripted_terminal keys;
  queue_keys(keys, data, size);
  const flow_model::result want = flow_model(keys.keys).run();
  const std::optional<int> got = first.result.ended ? std::optional<int>(first.result.ended->exit_code) : std::nullopt;
  if (got != want.exit_code) {
    std::fprintf(stderr, "exit code %d, the model's %d (-1: waits)\n", got.value_or(-1), want.exit_code.value_or(-1));
    fail("the run ends otherwise than its model", &first.last);
  }
  if (first.keys_left != want.keys_left) {
    std::fprintf(stderr, "%zu keys left unread, the model %zu\n", first.keys_left, want.keys_left);
    fail("the run reads another number of keys than its model", &first.last);
  }
  return 0;
}
