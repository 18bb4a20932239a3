#include "command/design_command.hpp"

#include <string_view>

namespace zor {

std::optional<std::vector<std::string>> design_words(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  const std::string_view first = argv[1];
  std::vector<std::string> words;
  if (first.starts_with("--design=")) {
    words.emplace_back(first.substr(9));
  } else if (first.starts_with("-d") && first.size() > 2 && first[2] != '-') {
    words.emplace_back(first.substr(2));
  } else if (first != "--design" && first != "-d") {
    return std::nullopt;
  }
  words.insert(words.end(), argv + 2, argv + argc);
  return words;
}

}  // namespace zor
