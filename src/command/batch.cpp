#include "command/batch.hpp"

#include <vector>

#include "calc/calculation.hpp"
#include "console/console.hpp"
#include "console/terminal.hpp"
#include "end/end_of_run.hpp"
#include "entry/number_entry.hpp"
#include "terminal/key_decoder.hpp"
#include "text/encoding.hpp"

namespace zor {
namespace {

constexpr key_event enter_key{key_event::kind::character, 13};

// A terminal whose keys are one argument's, then Enter; the screen that the
// entry echoes them to is never shown.
class argument_keys final : public terminal {
 public:
  // The keys of `argument`, replacing what is left of the last one's.
  void type(std::string_view argument) {
    keys_.clear();
    next_ = 0;
    key_decoder decoder(locale_encoding());
    decoder.feed(argument, keys_);
    decoder.flush(keys_);
    keys_.push_back(enter_key);
  }

  void show(const screen&) override {}
  void bell() override {}
  key_event wait_key() override { return next_ < keys_.size() ? keys_[next_++] : enter_key; }
  void discard_type_ahead() override { next_ = keys_.size(); }
  void finish(bool) override {}

 private:
  std::vector<key_event> keys_;
  std::size_t next_ = 0;
};

argument_keys& start_typing() {
  static argument_keys keys;  // the console keeps pointing at it
  start_console(keys);
  reset_number_entry();
  return keys;
}

void type_and_store(argument_keys& keys, std::string_view argument, void (*store)(const extended&)) {
  keys.type(argument);
  store(read_number());
}

}  // namespace

blank_argument find_blank_argument(std::string_view r1, std::string_view c1) {
  argument_keys& keys = start_typing();
  keys.type(r1);
  read_line();
  if (!line_holds_word()) return blank_argument::r1;
  skip_line();
  keys.type(c1);
  read_line();
  return line_holds_word() ? blank_argument::none : blank_argument::c1;
}

std::string run_batch(generator g, std::string_view r1, std::string_view c1) {
  argument_keys& keys = start_typing();
  end_messages_with_line_feed();
  type_and_store(keys, r1, store_r1_ohms);
  type_and_store(keys, c1, store_c1_microfarads);
  calculate(g);
  std::string out;
  const encoding e = locale_encoding();
  append_text(out, frequency_line(), e);
  out += '\n';
  append_text(out, period_line(), e);
  out += '\n';
  return out;
}

}  // namespace zor
