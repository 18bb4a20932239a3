// The console's terminal in a web browser: the page's xterm.js terminal,
// reached through the few JavaScript calls of the page's `zorPage` object
// (web/page.js). Frames are the renderer's escape sequences, as for any
// terminal; keys are the bytes xterm.js reports, decoded by the key decoder
// as on the user's terminal. The key wait suspends the program (Asyncify) and
// lets the page run until a key comes.
#include <emscripten.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "end/end_of_run.hpp"
#include "terminal/hand_back.hpp"
#include "terminal/key_decoder.hpp"
#include "terminal/key_queue.hpp"
#include "terminal/open_once.hpp"
#include "terminal/renderer.hpp"
#include "terminal/user_terminal.hpp"

namespace {

// clang-format off
// Bytes for xterm.js to parse, as a terminal takes them.
EM_JS(void, page_write, (const char* data, int size), {
  Module.zorPage.write(HEAPU8.slice(data, data + size));
});
EM_JS(void, page_bell, (), { Module.zorPage.bell(); });
// Copies the oldest chunk of keys not yet taken, as the UTF-8 bytes xterm.js
// reported them in one piece, into `buffer`, as much of it as fits: twice
// the count, plus one when that ends the chunk; 0 when there are none.
// Never waits.
EM_JS(int, page_take_input, (char* buffer, int capacity), {
  return Module.zorPage.takeInput(HEAPU8.subarray(buffer, buffer + capacity));
});
EM_JS(void, page_discard_input, (), { Module.zorPage.discardInput(); });
// Suspends the program until the page has input for it.
EM_ASYNC_JS(void, page_await_input, (), { await Module.zorPage.inputArrived(); });
// The run is over: its exit code and what it wrote to the standard output.
EM_JS(void, page_ended, (int code, const char* message, int size), {
  Module.zorPage.ended(code, HEAPU8.slice(message, message + size));
});
// Suspends the program for good: nothing runs after the end of the run.
EM_ASYNC_JS(void, page_halt, (), { await new Promise(() => {}); });
// clang-format on

}  // namespace

namespace zor {
namespace {

class web_terminal final : public terminal {
 public:
  // xterm.js takes UTF-8, has 16 colours and erases in the colours in force.
  web_terminal() : renderer_(terminal_traits{encoding::utf8, true, true}) {}

  bool open(terminal_refusal& why_not);

  void show(const screen& s) override;
  void bell() override { page_bell(); }
  key_event wait_key() override;
  void discard_type_ahead() override;
  void finish(bool message_follows) override;

 private:
  void take_input();
  void write(std::string_view bytes) { page_write(bytes.data(), static_cast<int>(bytes.size())); }

  key_decoder decoder_{encoding::utf8};
  renderer renderer_;
  key_queue keys_;
  std::vector<key_event> decoded_;
  screen last_;
  bool have_last_ = false;
  bool finished_ = false;
  std::string out_;
};

// The run's last step: the page is told how the run ended, and the program
// stops where it stands.
[[noreturn]] void end_in_page(int exit_code, std::string_view message) {
  page_ended(exit_code, message.data(), static_cast<int>(message.size()));
  for (;;) page_halt();
}

bool web_terminal::open(terminal_refusal&) {
  set_process_exit(end_in_page);
  // xterm.js starts blank in its default colours with the cursor at the
  // top-left; nothing the program draws may wrap.
  write("\x1b[0m\x1b[H\x1b[2J\x1b[?7l");
  renderer_.assume_blank();
  return true;
}

void web_terminal::show(const screen& s) {
  out_.clear();
  renderer_.render(s, view_origin{}, out_);
  if (!out_.empty()) write(out_);
  last_ = s;
  have_last_ = true;
}

// Takes every key the page holds. xterm.js reports each key, and each paste,
// in one chunk, so a chunk that ends in a lone ESC ends with the Esc key.
void web_terminal::take_input() {
  std::array<char, 4096> buffer;
  for (;;) {
    const int taken = page_take_input(buffer.data(), static_cast<int>(buffer.size()));
    if (taken <= 0) return;
    decoded_.clear();
    decoder_.feed({buffer.data(), static_cast<std::size_t>(taken / 2)}, decoded_);
    if (taken % 2 == 1) decoder_.flush(decoded_);
    keys_.add(decoded_);
  }
}

key_event web_terminal::wait_key() {
  for (;;) {
    // Everything typed so far is taken first, so that a user break typed
    // after other keys still overtakes them.
    take_input();
    if (const auto key = keys_.take()) return *key;
    page_await_input();
  }
}

void web_terminal::discard_type_ahead() {
  page_discard_input();
  keys_.drop_keys();
  decoded_.clear();
  decoder_.flush(decoded_);
}

// Nothing follows the run on the page: the cursor stays on the screen's last
// row rather than scrolling it for a prompt.
void web_terminal::finish(bool message_follows) {
  if (finished_) return;
  finished_ = true;
  if (!have_last_) {
    write(hand_back{}.bytes());
    return;
  }
  const terminal_size size = renderer_.size();
  hand_back_place place =
      message_follows ? message_place(last_, view_origin{}, size) : prompt_place(last_, view_origin{}, size);
  place.new_line = false;
  write(hand_back(place).bytes());
}

}  // namespace

terminal* open_user_terminal(terminal_refusal& why_not) { return open_once<web_terminal>(why_not); }

}  // namespace zor
