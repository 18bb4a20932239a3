#include "terminal/key_queue.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zor {
namespace {

constexpr key_event brk{key_event::kind::user_break, 0};
key_event ch(char c) { return {key_event::kind::character, static_cast<std::uint8_t>(c)}; }

// What the console gets, in order, until the queue is empty: "!" for the
// user break.
std::string drain(key_queue& q) {
  std::string got;
  while (const auto key = q.take()) got += key->what == key_event::kind::user_break ? '!' : char(key->code);
  return got;
}

TEST(KeyQueue, TheUserBreakDropsTheKeysBeforeItAndComesFirst) {
  struct step {
    std::vector<std::vector<key_event>> batches;  // each as one read gave it
    const char* taken;
  };
  const step cases[] = {
      {{{ch('a'), ch('b')}}, "ab"},
      {{{ch('a'), brk, ch('b')}}, "!"},
      {{{ch('a')}, {ch('b'), brk}, {ch('c')}}, "!"},
      {{{brk, brk}}, "!"},
      {{}, ""},
  };
  for (const step& s : cases) {
    key_queue q;
    for (const auto& batch : s.batches) q.add(batch);
    EXPECT_EQ(drain(q), s.taken) << "case taking " << s.taken;
    // Once the break is taken, keys queue again.
    const key_event after[] = {ch('z')};
    q.add(after);
    EXPECT_EQ(drain(q), "z");
  }
}

TEST(KeyQueue, ABreakFromASignalAndDroppedTypeAhead) {
  key_queue q;
  const key_event typed[] = {ch('a'), ch('b')};
  q.add(typed);
  q.drop_keys();
  EXPECT_FALSE(q.has_keys());
  EXPECT_EQ(drain(q), "");

  q.add(typed);
  q.raise_break();
  EXPECT_TRUE(q.break_raised());
  q.drop_keys();  // the break survives dropping the type-ahead
  EXPECT_EQ(drain(q), "!");
  EXPECT_FALSE(q.break_raised());
}

}  // namespace
}  // namespace zor
