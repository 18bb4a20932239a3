#include "command/design_command.hpp"

#include <string_view>

namespace zor {

std::optional<std::vector<std::string>> design_words(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  const std::string_view first = argv[1];
  // --design or a start of it ("--d" is no other option's), as getopt_long
  // takes a start of --calc, --help, --version.
  const std::string_view name = first.substr(0, first.find('='));
  const bool long_form = name.size() > 2 && std::string_view("--design").starts_with(name);
  std::vector<std::string> words;
  if (long_form && name.size() < first.size()) {
    words.emplace_back(first.substr(name.size() + 1));
  } else if (first.starts_with("-d") && first.size() > 2 && first[2] != '-') {
    words.emplace_back(first.substr(2));
  } else if (!long_form && first != "-d") {
    return std::nullopt;
  }
  words.insert(words.end(), argv + 2, argv + argc);
  return words;
}

}  // namespace zor
