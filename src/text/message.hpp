// The program's texts for the user outside the screens: UTF-8 patterns with
// named places ("{option}") that are filled in before the text is turned,
// once, into the user's encoding.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace zor {

// What goes into one place: "{name}" becomes `text`.
struct filling {
  std::string_view name;
  std::string_view text;
};

// `pattern` with each "{name}" of `fillings` replaced by its text, in one
// pass: nothing put in is read again, so that a user's "{option}" stays as
// the user wrote it; a place no filling names stays as it is.
std::string filled(std::string_view pattern, std::initializer_list<filling> fillings);

}  // namespace zor
