// The keys a terminal has decoded and the console has not yet taken. The user
// break overtakes them: it drops every key typed before it, and is taken
// before the keys that follow it.
#pragma once

#include <deque>
#include <optional>
#include <span>

#include "console/terminal.hpp"

namespace zor {

class key_queue {
 public:
  // Queues decoded events; a user break among them is raised.
  void add(std::span<const key_event> keys) {
    for (const key_event& key : keys) {
      if (key.what == key_event::kind::user_break) {
        raise_break();
      } else if (!break_) {
        keys_.push_back(key);
      }
    }
  }
  // A user break from elsewhere, such as a signal.
  void raise_break() {
    break_ = true;
    keys_.clear();
  }
  bool break_raised() const { return break_; }
  bool has_keys() const { return !keys_.empty(); }
  // The user break first, then the oldest key; nothing when none waits.
  std::optional<key_event> take() {
    // No key is queued while the break is raised.
    if (break_) {
      break_ = false;
      return key_event{key_event::kind::user_break, 0};
    }
    if (keys_.empty()) return std::nullopt;
    const key_event key = keys_.front();
    keys_.pop_front();
    return key;
  }
  // Drops the keys typed ahead; a user break stays raised.
  void drop_keys() { keys_.clear(); }

 private:
  std::deque<key_event> keys_;
  bool break_ = false;
};

}  // namespace zor
