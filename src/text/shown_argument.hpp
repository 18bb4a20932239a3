// An argument of the user's as a message shows it: control characters, the
// controls of bidirectional text, bytes that are no UTF-8 character and the
// backslash escaped (\e, \t, \x01, \u202e, \\), so that nothing in it acts
// on the terminal or reorders the line, and the message
// stays one line.
#pragma once

#include <string>
#include <string_view>

namespace zor {

// `argument`, UTF-8 (an argument in code page 866 comes through as_utf8
// first), shown as UTF-8 text.
std::string shown_argument(std::string_view argument);

}  // namespace zor
