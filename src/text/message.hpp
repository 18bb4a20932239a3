// The program's texts for the user outside the screens: each in English and
// in Russian, both held as UTF-8, with named places ("{option}") that are
// filled in before the text is turned, once, into the user's encoding.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "text/language.hpp"

namespace zor {

struct message {
  std::string_view english;
  std::string_view russian;
  constexpr std::string_view in(language l) const { return l == language::russian ? russian : english; }
};

// What goes into one place: "{name}" becomes `text`.
struct filling {
  std::string_view name;
  std::string_view text;
};

// `pattern` with each "{name}" of `fillings` replaced by its text, in one
// pass: nothing put in is read again, so that a user's "{option}" stays as
// the user wrote it; a place no filling names stays as it is.
std::string filled(std::string_view pattern, std::span<const filling> fillings);
inline std::string filled(std::string_view pattern, std::initializer_list<filling> fillings) {
  return filled(pattern, std::span(fillings.begin(), fillings.size()));
}

// `m` for the user: in the user's language, its places filled with texts in
// the locale's encoding (as arguments and the C library's messages come),
// the whole in that encoding.
std::string localized(const message& m, std::initializer_list<filling> fillings = {});

}  // namespace zor
