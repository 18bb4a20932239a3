// The command line's words, each in both languages: its usage, its usage
// errors and its other messages.
#pragma once

#include <initializer_list>
#include <string>

#include "text/language.hpp"
#include "text/message.hpp"

namespace zor {

// The usage, for --help, in the user's language and the locale's encoding.
std::string help_text();

// The program's name and version, for --version.
std::string version_text();

// The one line of a usage error, in the user's language and the locale's
// encoding: "zor: ", what is wrong, a pointer to --help, a line break. The
// arguments are the user's, in the locale's encoding, shown escaped.
std::string usage_error_line(const message& what, std::initializer_list<filling> arguments = {});

// The generators' names as KIND takes them, in the help's order, joined by
// ", ".
std::string kind_names();

namespace messages {

// clang-format off
inline constexpr message unknown_option{"unknown option '{option}'", "неизвестный ключ '{option}'"};
inline constexpr message unknown_option_negative{"unknown option '{option}' (R1 and C1 go after --calc KIND)",
                                                 "неизвестный ключ '{option}' (R1 и C1 пишутся после --calc ВИД)"};
inline constexpr message needs_kind{"option '{option}' needs KIND", "ключу '{option}' нужен ВИД"};
inline constexpr message takes_no_value{"option '{option}' takes no value", "ключ '{option}' пишется без значения"};
inline constexpr message unknown_kind{"unknown KIND '{kind}' ({kinds})", "неизвестный ВИД '{kind}' ({kinds})"};
inline constexpr message needs_r1_and_c1{"--calc needs R1 and C1", "для --calc нужны R1 и C1"};
inline constexpr message needs_c1{"--calc needs C1 after R1", "для --calc нужно C1 после R1"};
inline constexpr message unexpected_argument{"unexpected argument '{argument}'", "лишний аргумент '{argument}'"};
inline constexpr message calc_twice{"--calc given more than once", "--calc указан больше одного раза"};
inline constexpr message design_first{"--design goes first: zor --design KIND [OPTIONS]",
                                      "--design пишется первым: zor --design ВИД [КЛЮЧИ]"};
inline constexpr message r1_blank{"R1 is blank", "значение R1 пустое"};
inline constexpr message c1_blank{"C1 is blank", "значение C1 пустое"};
// Whole lines, for localized.
inline constexpr message cannot_write{"zor: cannot write the output: {reason}\n", "zor: вывод не записан: {reason}\n"};
inline constexpr message no_terminal{"zor: no terminal: {reason}\n", "zor: нет терминала: {reason}\n"};
inline constexpr message cannot_place_cursor{"zor: terminal '{terminal}' cannot place the cursor, as the screens need\n",
                                             "zor: терминал '{terminal}' не умеет ставить курсор, а экранам это нужно\n"};
// clang-format on

}  // namespace messages

}  // namespace zor
