// The key events a terminal's bytes read as, all of them: what the key
// decoder gives for them, then what it holds back at the end.
#pragma once

#include <string_view>
#include <vector>

#include "terminal/key_decoder.hpp"

namespace zor {

inline std::vector<key_event> decoded_keys(std::string_view bytes, encoding e = encoding::utf8) {
  key_decoder d(e);
  std::vector<key_event> keys;
  d.feed(bytes, keys);
  d.flush(keys);
  return keys;
}

}  // namespace zor
