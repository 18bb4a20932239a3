// An argument of the user's as a message shows it: control characters, the
// controls of bidirectional text, bytes that are no character of the
// encoding and the backslash escaped (\e, \t, \x01, \u202e, \\), so that
// nothing in it acts on the terminal or reorders the line, and the message
// stays one line.
#pragma once

#include <string>
#include <string_view>

#include "text/encoding.hpp"

namespace zor {

// `argument` in encoding `e`, shown as the same encoding's text.
std::string shown_argument(std::string_view argument, encoding e);

}  // namespace zor
