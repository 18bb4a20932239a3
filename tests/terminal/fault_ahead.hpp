// The fault programs' common course: takes the user's terminal, shows a
// screen, then stores to an address where nothing is mapped.
#pragma once

#include <cstdint>
#include <string>

#include "console/screen.hpp"
#include "terminal/user_terminal.hpp"

namespace zor::testing {

constexpr std::uintptr_t unmapped_address = 0x40;

// Returns 1 where the terminal cannot be taken, 2 where the store did not
// fault.
inline int show_a_screen_then_fault() {
  zor::terminal_refusal why_not;
  zor::terminal* const t = zor::open_user_terminal(why_not);
  if (t == nullptr) return 1;
  zor::screen s;
  const char text[] = "fault ahead";
  for (std::size_t i = 0; i + 1 < sizeof text; ++i) s.cells[1][i].ch = static_cast<std::uint8_t>(text[i]);
  s.cursor_column = 12;
  s.cursor_row = 2;
  t->show(s);
  // Read back, so that the compiler sees no constant address.
  volatile std::uintptr_t where = unmapped_address;
  *reinterpret_cast<volatile char*>(where) = 1;
  return 2;
}

}  // namespace zor::testing
