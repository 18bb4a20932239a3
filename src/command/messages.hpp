// The command line's texts, in the user's language: Russian where the
// locale's language is Russian, English otherwise; written in the locale's
// encoding.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "text/language.hpp"

namespace zor {

// The language of messages as the environment sets it: LC_ALL, LC_MESSAGES,
// LANG, the first one set (English when none is, or it is C or POSIX; with
// none set on Windows, the user's interface language);
// under any other locale a LANGUAGE list comes first, and its first language
// that the program has (English, Russian) counts, English when it names
// neither. Read from the environment, so that a language whose locale is not
// installed still counts.
language message_language();

// A text in both languages: the English one in ASCII, the Russian one in
// code page 866. "{}" stands where an argument of the user's goes.
struct message {
  std::string_view english;
  std::string_view russian;
};

// `m` in the user's language and the locale's encoding, each "{}" in turn
// replaced by one of `arguments` as it came (they are in the locale's
// encoding already).
std::string localized(const message& m, std::initializer_list<std::string_view> arguments);
std::string localized(const message& m, std::string_view argument = {});

// The usage, for --help.
std::string help_text();

// The program's name and version, for --version.
std::string version_text();

// The one line of a usage error: "zor: ", what is wrong, a pointer to
// --help, a line break.
std::string usage_error_line(const message& what, std::initializer_list<std::string_view> arguments = {});

// The generators' names as KIND takes them, in the help's order, joined by
// ", ".
std::string kind_names();

namespace messages {

extern const message unknown_option;
extern const message unknown_option_negative;
extern const message needs_kind;
extern const message takes_no_value;
extern const message unknown_kind;
extern const message needs_r1_and_c1;
extern const message needs_c1;
extern const message unexpected_argument;
extern const message calc_twice;
extern const message r1_blank;
extern const message c1_blank;
extern const message cannot_write;
extern const message no_terminal;          // the interactive run's, with the reason
extern const message cannot_place_cursor;  // the same, with the terminal's name

}  // namespace messages

}  // namespace zor
