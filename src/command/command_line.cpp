#include "command/command_line.hpp"

#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "calc/generators.hpp"
#include "command/batch.hpp"
#include "command/design_command.hpp"
#include "command/messages.hpp"
#include "design/design.hpp"
#include "command/netlist_file.hpp"
#include "design/simulator_library.hpp"
#include "end/standard_descriptors.hpp"
#include "platform/platform.hpp"
#include "text/encoding.hpp"

namespace zor {
namespace {

constexpr int usage_exit = 2;
constexpr int write_failure_exit = 1;

int usage_error(const message& what, std::initializer_list<std::string_view> arguments = {}) {
  platform::write_all(STDERR_FILENO, usage_error_line(what, arguments));
  return usage_exit;
}

// Output on the standard output; a failed write says so on the standard
// error and gives exit code 1. A standard output that was closed at the
// start fails as a write to it would.
int print(std::string_view text) {
  if (!standard_output_was_closed() && platform::write_all(STDOUT_FILENO, text)) return 0;
  const int error = standard_output_was_closed() ? EBADF : errno;
  platform::write_all(STDERR_FILENO, localized(messages::cannot_write, std::strerror(error)));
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

}  // namespace

std::optional<int> run_command_line(int argc, char** argv) {
  static const option long_options[] = {
      {"calc", required_argument, nullptr, 'c'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  if (argc <= 1) return std::nullopt;
  if (const auto words = design_words(argc, argv)) {
    const design_outcome d = run_design(*words, message_language(), locale_encoding(), design::library_simulator());
    if (!d.error.empty()) {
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
    if (c == -1) {
      if (optind > before) {
        options_ended = true;
      } else {
        operands.push_back(argv[optind++]);
      }
      continue;
    }
    switch (c) {
      case 'h':
        return print(help_text());
      case 'V':
        return print(version_text());
      case 'c':
        if (kind != nullptr) return usage_error(messages::calc_twice);
        kind = optarg;
        break;
      case ':':
        // Some getopt_long (mingw-w64's) report a value given to an option
        // that takes none so too.
        if (optopt == 'h' || optopt == 'V') {
          return usage_error(messages::takes_no_value, {option_text(argv[optind - 1])});
        }
        return usage_error(messages::needs_kind, {option_text(argv[optind - 1])});
      default: {
        // An unknown long option, a value given to --help or --version, or
        // an unknown short option (a negative number before --calc, most
        // likely, when it is a digit or a point).
        if (optopt == 0) return usage_error(messages::unknown_option, {option_text(argv[optind - 1])});
        if (optopt == 'h' || optopt == 'V') {
          return usage_error(messages::takes_no_value, {option_text(argv[optind - 1])});
        }
        const char short_option[] = {'-', static_cast<char>(optopt), '\0'};
        const bool numeric = number_start(static_cast<char>(optopt));
        return usage_error(numeric ? messages::unknown_option_negative : messages::unknown_option, {short_option});
      }
    }
  }

  if (kind == nullptr) {
    if (operands.empty()) return std::nullopt;
    return usage_error(messages::unexpected_argument, {operands.front()});
  }
  const generator_record* chosen = generator_named(kind);
  if (chosen == nullptr) return usage_error(messages::unknown_kind, {kind, kind_names()});
  if (operands.empty()) return usage_error(messages::needs_r1_and_c1);
  if (operands.size() == 1) return usage_error(messages::needs_c1);
  if (operands.size() > 2) return usage_error(messages::unexpected_argument, {operands[2]});
  switch (find_blank_argument(operands[0], operands[1])) {
    case blank_argument::r1:
      return usage_error(messages::r1_blank);
    case blank_argument::c1:
      return usage_error(messages::c1_blank);
    case blank_argument::none:
      break;
  }
  return print(run_batch(chosen->kind, operands[0], operands[1]));
}

}  // namespace zor
