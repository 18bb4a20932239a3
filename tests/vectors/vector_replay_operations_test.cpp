// Replays the operations of the committed test vectors, made on x86-64 from
// the x87 unit, on whatever processor runs the test: every operation of the
// extended type bit for bit with its exception flags.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "vector_lines.hpp"

namespace zor {
namespace {

using namespace vectors;

TEST(VectorReplay, Operations) {
  const struct {
    const char* name;
    extended (*op)(extended, extended, fp_flags&);
  } binary[] = {{"mul", mul}, {"div", div}, {"add", add}, {"sub", sub}};
  for (const auto& o : binary) {
    const int n = replay(o.name, [&](const std::vector<std::string>& f, std::string_view line) {
      fp_flags flags = 0;
      const extended r = o.op(value(f[1]), value(f[2]), flags);
      EXPECT_EQ(hex(r) + " " + flags_hex(flags), f[3] + " " + f[4]) << line;
    });
    EXPECT_GE(n, 1000) << o.name;
  }
  EXPECT_GE(replay("rint",
                   [](const std::vector<std::string>& f, std::string_view line) {
                     fp_flags flags = 0;
                     const extended r = round_to_integer(value(f[1]), flags);
                     EXPECT_EQ(hex(r) + " " + flags_hex(flags), f[2] + " " + f[3]) << line;
                   }),
            500);
  EXPECT_GE(replay("compare",
                   [](const std::vector<std::string>& f, std::string_view line) {
                     const extended a = value(f[1]), b = value(f[2]);
                     const char order = a < b ? '<' : a > b ? '>' : a == b ? '=' : 'u';
                     EXPECT_EQ(std::string(1, order), f[3]) << line;
                   }),
            500);
}

}  // namespace
}  // namespace zor
