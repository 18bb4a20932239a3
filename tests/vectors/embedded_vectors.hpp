// The committed test vectors, built into the test program so that it needs
// no file at run time (under an emulator or in a browser's engine alike).
#pragma once

#include <cstddef>

namespace zor::vectors {

extern const char* const lines[];
extern const std::size_t line_count;

}  // namespace zor::vectors
