#include "command/command_line.hpp"

#include <getopt.h>
#include <unistd.h>
#if !defined(_WIN32)
#include <sys/ioctl.h>
#endif

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "calc/generators.hpp"
#include "command/batch.hpp"
#include "command/design_command.hpp"
#include "command/messages.hpp"
#include "command/netlist_file.hpp"
#include "design/design.hpp"
#include "design/simulator_library.hpp"
#include "end/standard_descriptors.hpp"
#include "platform/platform.hpp"
#include "text/encoding.hpp"

namespace zor {
namespace {

constexpr int usage_exit = 2;
constexpr int write_failure_exit = 1;

// Output on the standard output; a failed write says so on the standard
// error and gives exit code 1. A standard output that was closed at the
// start fails as a write to it would.
int print(std::string_view text) {
  if (!standard_output_was_closed() && platform::write_all(STDOUT_FILENO, text)) return 0;
  const int error = standard_output_was_closed() ? EBADF : errno;
  platform::write_all(STDERR_FILENO, localized(messages::cannot_write, {{"reason", std::strerror(error)}}));
  return write_failure_exit;
}

// A digit, a point or "$": after a minus sign, a number's beginning rather
// than an option's, as no option is one of them.
bool number_start(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '$'; }

bool negative_number(std::string_view arg) { return arg.size() >= 2 && arg[0] == '-' && number_start(arg[1]); }

// The option as the user wrote it, without an attached "=value".
std::string_view option_text(const char* arg) {
  const std::string_view text = arg;
  return text.substr(0, text.find('='));
}

// A usage error, its line made now and written when the command is acted on.
command usage(const message& what, std::initializer_list<filling> arguments = {}) {
  return {.what = command::action::usage_error, .error_line = usage_error_line(what, arguments)};
}

// What getopt_long gave back for an option it refused (`c`, ':' for a
// missing value or '?' otherwise), `arg` being the word it stood in.
// The width of the terminal that standard output goes to, for the
// designer's tables; 80 for a file or a pipe, as zor's own screens have.
std::size_t output_columns() {
#if !defined(_WIN32)
  winsize size{};
  if (isatty(STDOUT_FILENO) == 1 && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
#endif
  return 80;
}

command refused_option(int c, const char* arg) {
  // A value given to an option that takes none; some getopt_long
  // (mingw-w64's) report it as a missing value.
  if (optopt == 'h' || optopt == 'V') return usage(messages::takes_no_value, {{"option", option_text(arg)}});
  if (c == ':') return usage(messages::needs_kind, {{"option", option_text(arg)}});
  // An unknown long option, or an unknown short option (a negative number
  // before --calc, most likely, when it is a digit or a point).
  if (optopt == 0) return usage(messages::unknown_option, {{"option", option_text(arg)}});
  const char short_option[] = {'-', static_cast<char>(optopt), '\0'};
  const bool numeric = number_start(static_cast<char>(optopt));
  return usage(numeric ? messages::unknown_option_negative : messages::unknown_option, {{"option", short_option}});
}

// The batch calculation that --calc KIND and the operands ask for.
command calculation(const char* kind, const std::vector<std::string_view>& operands) {
  if (kind == nullptr) {
    if (operands.empty()) return {};
    return usage(messages::unexpected_argument, {{"argument", operands.front()}});
  }
  const generator_record* chosen = generator_named(kind);
  if (chosen == nullptr) return usage(messages::unknown_kind, {{"kind", kind}, {"kinds", kind_names()}});
  if (operands.empty()) return usage(messages::needs_r1_and_c1);
  if (operands.size() == 1) return usage(messages::needs_c1);
  if (operands.size() > 2) return usage(messages::unexpected_argument, {{"argument", operands[2]}});
  switch (find_blank_argument(operands[0], operands[1])) {
    case blank_argument::r1:
      return usage(messages::r1_blank);
    case blank_argument::c1:
      return usage(messages::c1_blank);
    case blank_argument::none:
      break;
  }
  return {.what = command::action::calculate, .kind = chosen, .r1 = operands[0], .c1 = operands[1]};
}

}  // namespace

command read_command_line(int argc, char** argv) {
  static const option long_options[] = {
      {"calc", required_argument, nullptr, 'c'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      // Only first: anywhere else it is refused as such, not as unknown.
      {"design", optional_argument, nullptr, 'd'},
      {nullptr, 0, nullptr, 0},
  };
  if (argc <= 1) return {};
  if (auto words = design_words(argc, argv)) return {.what = command::action::design, .design_words = *words};
  opterr = 0;  // the messages are the program's own, in the user's language
  optind = 1;
  const char* kind = nullptr;
  std::vector<std::string_view> operands;
  bool options_ended = false;  // by "--"
  while (optind < argc) {
    // Operands come anywhere among the options; after --calc KIND a negative
    // number is one too.
    if (options_ended || (kind != nullptr && negative_number(argv[optind]))) {
      operands.push_back(argv[optind++]);
      continue;
    }
    const int before = optind;
    const int c = getopt_long(argc, argv, "+:c:hV", long_options, nullptr);
    switch (c) {
      case -1:
        if (optind > before) {
          options_ended = true;
        } else {
          operands.push_back(argv[optind++]);
        }
        break;
      case 'h':
        return {.what = command::action::help};
      case 'V':
        return {.what = command::action::version};
      case 'c':
        if (kind != nullptr) return usage(messages::calc_twice);
        kind = optarg;
        break;
      case 'd':
        return usage(messages::design_first);
      default:
        return refused_option(c, argv[optind - 1]);
    }
  }
  return calculation(kind, operands);
}

std::optional<int> act_on(const command& c) {
  switch (c.what) {
    case command::action::interactive:
      break;
    case command::action::design: {
      const design_outcome d = run_design(c.design_words, message_language(), locale_encoding(), output_columns(),
                                          design::library_simulator());
      if (!d.error.empty()) {
        // Under --json the error is a JSON object on standard output too.
        if (!d.output.empty()) print(d.output);
        platform::write_all(STDERR_FILENO, d.error);
        return d.exit_code;
      }
      if (!d.file.empty()) {
        const std::string failed = write_netlist_file(d.file, d.file_content, message_language(), locale_encoding());
        if (!failed.empty()) {
          platform::write_all(STDERR_FILENO, failed);
          return write_failure_exit;
        }
      }
      const int printed = print(d.output);
      return printed != 0 ? printed : d.exit_code;
    }
    case command::action::help:
      return print(help_text());
    case command::action::version:
      return print(version_text());
    case command::action::calculate:
      return print(run_batch(c.kind->kind, c.r1, c.c1));
    case command::action::usage_error:
      platform::write_all(STDERR_FILENO, c.error_line);
      return usage_exit;
  }
  return std::nullopt;
}

std::optional<int> run_command_line(int argc, char** argv) { return act_on(read_command_line(argc, argv)); }

}  // namespace zor
