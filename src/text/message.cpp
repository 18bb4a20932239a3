#include "text/message.hpp"

namespace zor {

std::string filled(std::string_view pattern, std::initializer_list<filling> fillings) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    const filling* found = nullptr;
    if (pattern[i] == '{') {
      const std::string_view rest = pattern.substr(i + 1);
      for (const filling& f : fillings) {
        if (rest.starts_with(f.name) && rest.substr(f.name.size()).starts_with('}')) {
          found = &f;
          break;
        }
      }
    }
    if (found != nullptr) {
      out += found->text;
      i += found->name.size() + 2;
    } else {
      out += pattern[i++];
    }
  }
  return out;
}

}  // namespace zor
