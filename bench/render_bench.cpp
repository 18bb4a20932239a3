// The renderer's own work for a frame, without a terminal: a whole new
// screen (the instruction page and the prefix table in turn) and one typed
// character.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/console.hpp"
#include "terminal/renderer.hpp"
#include "flow/screens.hpp"

namespace {

class no_terminal final : public zor::terminal {
 public:
  void show(const zor::screen&) override {}
  void bell() override {}
  zor::key_event wait_key() override { return {}; }
  void discard_type_ahead() override {}
  void finish(bool) override {}
};

struct two_screens {
  zor::screen first, second;
};

const two_screens& instructions_and_table() {
  static const two_screens screens = [] {
    static no_terminal t;
    zor::start_console(t);
    zor::set_back_color(1);
    zor::draw_instructions();
    two_screens s;
    s.first = zor::console_screen();
    zor::draw_prefix_table();
    s.second = zor::console_screen();
    return s;
  }();
  return screens;
}

void render_new_screen(benchmark::State& state) {
  const two_screens& s = instructions_and_table();
  zor::renderer r(zor::terminal_traits{zor::encoding::utf8, true, true});
  r.assume_blank();
  std::string out;
  bool second = false;
  for (auto _ : state) {
    out.clear();
    r.render(second ? s.second : s.first, {}, out);
    second = !second;
    benchmark::DoNotOptimize(out.data());
  }
}

void render_one_character(benchmark::State& state) {
  zor::screen a = instructions_and_table().first;
  zor::screen b = a;
  b.cells[19][0] = {'5', 0x1B};
  b.cursor_column = 2;
  zor::renderer r(zor::terminal_traits{zor::encoding::utf8, true, true});
  r.assume_blank();
  std::string out;
  bool second = false;
  for (auto _ : state) {
    out.clear();
    r.render(second ? b : a, {}, out);
    second = !second;
    benchmark::DoNotOptimize(out.data());
  }
}

BENCHMARK(render_new_screen)->Name("render/new screen");
BENCHMARK(render_one_character)->Name("render/one character");

}  // namespace

namespace {

// The same with the caches cleared in between, as after a wait for a key.
void render_new_screen_cold(benchmark::State& state) {
  const two_screens& s = instructions_and_table();
  zor::renderer r(zor::terminal_traits{zor::encoding::utf8, true, true});
  r.assume_blank();
  std::string out;
  static std::vector<char> other(8 << 20);
  bool second = false;
  for (auto _ : state) {
    state.PauseTiming();
    for (std::size_t i = 0; i < other.size(); i += 64) other[i] = static_cast<char>(other[i] + 1);
    benchmark::ClobberMemory();
    state.ResumeTiming();
    out.clear();
    r.render(second ? s.second : s.first, {}, out);
    second = !second;
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(render_new_screen_cold)->Name("render/new screen, cold caches");

}  // namespace

namespace {

// The console's own work for a new screen: the prefix table drawn into the
// screen model.
void draw_prefix_table(benchmark::State& state) {
  instructions_and_table();
  for (auto _ : state) {
    zor::draw_prefix_table();
    benchmark::DoNotOptimize(&zor::console_screen());
  }
}
BENCHMARK(draw_prefix_table)->Name("console/draw the prefix table");

}  // namespace
