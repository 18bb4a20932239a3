// The console's terminal in a Windows console, on the classic console API
// that every Windows console has: the screen's cells written with their
// attributes, their glyphs through their Unicode forms; keys read as the
// console's key events. What a control event (Ctrl-C, Ctrl-Break, the window
// closed) or an unhandled exception needs to hand the console back is kept
// where its handler can reach it.
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "terminal/hand_back.hpp"
#include "terminal/key_queue.hpp"
#include "terminal/open_once.hpp"
#include "terminal/renderer.hpp"
#include "terminal/user_terminal.hpp"
#include "terminal/win_keys.hpp"
#include "text/cp866.hpp"

namespace zor {
namespace {

// The console as the run found it, given back at every end.
struct found_console {
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  UINT input_code_page = 0;
  UINT output_code_page = 0;
  CONSOLE_CURSOR_INFO cursor{};
  WORD attributes = 0x07;
};

// What the control handler (on a thread of its own) and the unhandled-
// exception filter share with the terminal.
struct handler_state {
  std::atomic<bool> break_signalled{false};
  std::atomic<bool> hang_up_signalled{false};
  HANDLE wake = nullptr;  // an event that ends a key wait
  // Whether the run holds the console: cleared by whichever end hands it
  // back first.
  std::atomic<bool> holding{false};
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  found_console found;
  // The ready-made ending, made after each frame: where the cursor goes for
  // the shell's prompt, and whether the screen must scroll a line for it.
  std::atomic<std::uint32_t> ready_place{0};
  LPTOP_LEVEL_EXCEPTION_FILTER found_filter = nullptr;
};
handler_state handlers;

std::uint32_t packed_place(SHORT column, SHORT row, bool scroll) {
  return static_cast<std::uint32_t>(static_cast<std::uint16_t>(column)) |
         (static_cast<std::uint32_t>(static_cast<std::uint16_t>(row)) << 16) | (scroll ? 0x80000000u : 0);
}

// The modes, code pages, colours and cursor as found, the cursor at
// `place`. Only console calls: safe on the handler's thread and in the
// exception filter.
void give_console_back(std::uint32_t place) {
  const found_console& f = handlers.found;
  SetConsoleMode(handlers.input, f.input_mode);
  SetConsoleMode(handlers.output, f.output_mode);
  SetConsoleCP(f.input_code_page);
  SetConsoleOutputCP(f.output_code_page);
  SetConsoleTextAttribute(handlers.output, f.attributes);
  SetConsoleCursorInfo(handlers.output, &f.cursor);
  const COORD at{static_cast<SHORT>(place & 0x7FFF), static_cast<SHORT>((place >> 16) & 0x7FFF)};
  SetConsoleCursorPosition(handlers.output, at);
  if ((place & 0x80000000u) != 0) {
    DWORD written = 0;
    WriteConsoleW(handlers.output, L"\n", 1, &written, nullptr);
  }
}

// An exception that nothing handles (a fault): the console is handed back
// with the ready-made ending, then the filter found at the start, or the
// system, takes it, so that the process ends with the fault's own code.
LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* info) {
  if (handlers.holding.exchange(false)) give_console_back(handlers.ready_place.load());
  return handlers.found_filter != nullptr ? handlers.found_filter(info) : EXCEPTION_CONTINUE_SEARCH;
}

// Runs on a thread of the system's. Ctrl-C (from outside: typed, it is a
// key) and Ctrl-Break are the user break; the window closed, the user
// logging off or the system shutting down is the terminal gone. The
// process ends when the handler returns from those, so the handler waits
// for the run to end it, as the system allows for some seconds.
BOOL WINAPI on_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      handlers.break_signalled = true;
      SetEvent(handlers.wake);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      handlers.hang_up_signalled = true;
      SetEvent(handlers.wake);
      Sleep(INFINITE);
      return TRUE;
    default:
      return FALSE;
  }
}

terminal_size size_of(const CONSOLE_SCREEN_BUFFER_INFO& info) {
  return {info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
}

class win_terminal final : public terminal {
 public:
  bool open(terminal_refusal& why_not);

  void show(const screen& s) override;
  void bell() override;
  key_event wait_key() override;
  bool break_pending() const override { return handlers.break_signalled || keys_.break_raised(); }
  void discard_type_ahead() override;
  void finish(bool message_follows) override;

 private:
  void clear_for_the_run();
  void learn_size();
  void paint(const screen& s);
  void read_available();
  std::uint32_t buffer_place(hand_back_place place) const;

  HANDLE in_ = INVALID_HANDLE_VALUE;
  HANDLE out_ = INVALID_HANDLE_VALUE;
  COORD origin_{0, 0};  // the buffer cell where the view's top-left shows
  terminal_size size_;
  view_origin view_;

  key_queue keys_;
  std::vector<key_event> decoded_;
  bool hung_up_ = false;
  bool broken_ = false;  // the user break taken
  bool finished_ = false;

  // The last frame shown, kept for a repaint and the end; the window shows
  // it while `drawn_valid_`.
  screen drawn_;
  bool have_last_ = false;
  bool drawn_valid_ = false;
  view_origin drawn_view_;
  std::array<CHAR_INFO, screen_columns * screen_rows> cells_{};
};

bool win_terminal::open(terminal_refusal& why_not) {
  in_ = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    0, nullptr);
  out_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, 0, nullptr);
  found_console& f = handlers.found;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (in_ == INVALID_HANDLE_VALUE || out_ == INVALID_HANDLE_VALUE || !GetConsoleMode(in_, &f.input_mode) ||
      !GetConsoleMode(out_, &f.output_mode) || !GetConsoleScreenBufferInfo(out_, &info)) {
    why_not.reason = "no console";
    if (in_ != INVALID_HANDLE_VALUE) CloseHandle(in_);
    if (out_ != INVALID_HANDLE_VALUE) CloseHandle(out_);
    return false;
  }
  f.input_code_page = GetConsoleCP();
  f.output_code_page = GetConsoleOutputCP();
  f.attributes = info.wAttributes;
  GetConsoleCursorInfo(out_, &f.cursor);
  handlers.input = in_;
  handlers.output = out_;
  handlers.wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  handlers.ready_place = packed_place(0, info.dwCursorPosition.Y, false);
  // The handlers first: an event in between would otherwise leave the
  // console in the run's modes.
  handlers.holding = true;
  SetConsoleCtrlHandler(on_console_event, TRUE);
  handlers.found_filter = SetUnhandledExceptionFilter(on_unhandled_exception);

  // Keys one by one, as key events: no line editing, no echo, Ctrl-C a key
  // (Ctrl-Break still comes as a control event), no mouse, no virtual-
  // terminal input; window size changes reported.
  const DWORD raw = (f.input_mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                        ENABLE_MOUSE_INPUT | 0x0200 /* virtual-terminal input */)) |
                    ENABLE_WINDOW_INPUT;
  SetConsoleMode(in_, raw);
  // Line feeds that move the cursor, for the clearing and the prompt.
  SetConsoleMode(out_, f.output_mode | ENABLE_PROCESSED_OUTPUT);
  CONSOLE_CURSOR_INFO cursor = f.cursor;
  cursor.bVisible = TRUE;
  if (cursor.dwSize == 0) cursor.dwSize = 25;
  SetConsoleCursorInfo(out_, &cursor);
  clear_for_the_run();
  return true;
}

// What the window showed stays in the buffer above: line feeds from the
// window's bottom row push it up and out, and drawing starts at the
// window's top-left.
void win_terminal::clear_for_the_run() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(out_, &info);
  SetConsoleTextAttribute(out_, handlers.found.attributes);
  SetConsoleCursorPosition(out_, {info.srWindow.Left, info.srWindow.Bottom});
  const std::wstring feeds(static_cast<std::size_t>(info.srWindow.Bottom - info.srWindow.Top + 1), L'\n');
  DWORD written = 0;
  WriteConsoleW(out_, feeds.data(), static_cast<DWORD>(feeds.size()), &written, nullptr);
  GetConsoleScreenBufferInfo(out_, &info);
  origin_ = {info.srWindow.Left, info.srWindow.Top};
  learn_size();
}

// The window's size; the view stays inside the buffer from the origin on.
void win_terminal::learn_size() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(out_, &info)) return;
  terminal_size size = size_of(info);
  size.columns = std::clamp(std::min(size.columns, info.dwSize.X - origin_.X), 1, screen_columns);
  size.rows = std::clamp(std::min(size.rows, info.dwSize.Y - origin_.Y), 1, screen_rows);
  if (size != size_) drawn_valid_ = false;
  size_ = size;
}

void win_terminal::paint(const screen& s) {
  learn_size();
  view_ = follow_cursor(view_, s, size_);
  const int columns = size_.columns;
  const int rows = size_.rows;
  if (view_ != drawn_view_) drawn_valid_ = false;
  // The rows from the first to the last that differ, in one write.
  int first = rows, last = -1;
  for (int r = 0; r < rows; ++r) {
    const auto& want = s.cells[static_cast<std::size_t>(view_.row + r)];
    const auto& have = drawn_.cells[static_cast<std::size_t>(view_.row + r)];
    const auto from = static_cast<std::size_t>(view_.column);
    if (drawn_valid_ && std::equal(want.begin() + from, want.begin() + from + columns, have.begin() + from)) continue;
    first = std::min(first, r);
    last = r;
  }
  if (last >= first) {
    for (int r = first; r <= last; ++r) {
      for (int c = 0; c < columns; ++c) {
        const cell& from = s.cells[static_cast<std::size_t>(view_.row + r)][static_cast<std::size_t>(view_.column + c)];
        CHAR_INFO& to = cells_[static_cast<std::size_t>((r - first) * columns + c)];
        to.Char.UnicodeChar = static_cast<WCHAR>(cp866::glyphs[from.ch]);
        // The console's colour bits are the screen's; its eighth bit is a
        // bright background, not blinking, which it cannot show.
        to.Attributes = static_cast<WORD>(from.attr & 0x7F);
      }
    }
    SMALL_RECT region{origin_.X, static_cast<SHORT>(origin_.Y + first), static_cast<SHORT>(origin_.X + columns - 1),
                      static_cast<SHORT>(origin_.Y + last)};
    WriteConsoleOutputW(out_, cells_.data(), {static_cast<SHORT>(columns), static_cast<SHORT>(last - first + 1)},
                        {0, 0}, &region);
  }
  if (&s != &drawn_) drawn_ = s;  // a repaint paints `drawn_` itself
  drawn_view_ = view_;
  drawn_valid_ = true;
  const hand_back_place cursor = message_place(s, view_, size_);
  SetConsoleCursorPosition(out_,
                           {static_cast<SHORT>(origin_.X + cursor.column), static_cast<SHORT>(origin_.Y + cursor.row)});
  // The ending an unhandled exception takes after this frame.
  handlers.ready_place = buffer_place(prompt_place(s, view_, size_));
}

// A place in the view as a place in the console's buffer.
std::uint32_t win_terminal::buffer_place(hand_back_place place) const {
  return packed_place(static_cast<SHORT>(origin_.X + place.column), static_cast<SHORT>(origin_.Y + place.row),
                      place.new_line);
}

void win_terminal::show(const screen& s) {
  paint(s);
  have_last_ = true;
}

void win_terminal::bell() {
  DWORD written = 0;
  WriteConsoleW(out_, L"\a", 1, &written, nullptr);
}

// Takes every event the console holds, without waiting.
void win_terminal::read_available() {
  std::array<INPUT_RECORD, 128> records;
  for (;;) {
    DWORD count = 0;
    if (!GetNumberOfConsoleInputEvents(in_, &count)) {
      hung_up_ = true;
      return;
    }
    if (count == 0) return;
    DWORD read = 0;
    if (!ReadConsoleInputW(in_, records.data(), static_cast<DWORD>(records.size()), &read)) {
      hung_up_ = true;
      return;
    }
    decoded_.clear();
    for (DWORD i = 0; i < read; ++i) {
      const INPUT_RECORD& r = records[i];
      if (r.EventType == KEY_EVENT) {
        const KEY_EVENT_RECORD& k = r.Event.KeyEvent;
        append_console_key({k.bKeyDown != FALSE, k.wRepeatCount, k.wVirtualKeyCode,
                            static_cast<char16_t>(k.uChar.UnicodeChar), k.dwControlKeyState},
                           decoded_);
      } else if (r.EventType == WINDOW_BUFFER_SIZE_EVENT && have_last_) {
        paint(drawn_);  // drawn anew when the window's size changed
      }
    }
    keys_.add(decoded_);
  }
}

key_event win_terminal::wait_key() {
  for (;;) {
    // Everything typed so far is taken first, so that a user break typed
    // after other keys still overtakes them.
    if (!hung_up_) read_available();
    if (hung_up_ || handlers.hang_up_signalled) {
      hung_up_ = true;
      return {key_event::kind::hang_up, 0};
    }
    if (handlers.break_signalled.exchange(false)) keys_.raise_break();
    if (const auto key = keys_.take()) {
      broken_ = key->what == key_event::kind::user_break;
      return *key;
    }
    const HANDLE waits[2] = {in_, handlers.wake};
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_FAILED) hung_up_ = true;
  }
}

void win_terminal::discard_type_ahead() {
  FlushConsoleInputBuffer(in_);
  keys_.drop_keys();
}

void win_terminal::finish(bool message_follows) {
  if (finished_) return;
  finished_ = true;
  std::uint32_t place = handlers.ready_place.load();
  if (have_last_)
    place = buffer_place(message_follows ? message_place(drawn_, view_, size_) : prompt_place(drawn_, view_, size_));
  if (handlers.holding.exchange(false)) give_console_back(place);
  SetUnhandledExceptionFilter(handlers.found_filter);
  SetConsoleCtrlHandler(on_console_event, FALSE);
  // The user break and a closed window end at once, even in a window that
  // would otherwise wait for a key.
  if (broken_ || break_pending() || hung_up_ || handlers.hang_up_signalled) platform::close_window_at_once();
}

}  // namespace

terminal* open_user_terminal(terminal_refusal& why_not) { return open_once<win_terminal>(why_not); }

}  // namespace zor
