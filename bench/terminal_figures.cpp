#include "terminal_figures.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "pty_session.hpp"

namespace zor::bench {
namespace {

using testing::pty_session;
using testing::shown_cell;
using testing::vterm_model;
using clock_type = pty_session::clock_type;

constexpr const char* zor_program = ZOR_BINARY;
constexpr const char* floor_program = ZOR_FLOOR_SCREEN;
constexpr const char* echo_program = ZOR_ECHO_BYTE;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "bench: %s\n", what.c_str());
  std::exit(2);
}

double micros(clock_type::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// What the model terminal shows, to compare frames and count changes.
struct picture {
  std::vector<shown_cell> cells;
  int rows = 0, columns = 0;
  int cursor_row = 0, cursor_column = 0;
};

bool same(const shown_cell& a, const shown_cell& b) {
  return a.glyph == b.glyph && a.fg == b.fg && a.bg == b.bg && a.bold == b.bold && a.blink == b.blink;
}

bool same_colors(const shown_cell& a, const shown_cell& b) {
  return a.fg == b.fg && a.bg == b.bg && a.bold == b.bold && a.blink == b.blink;
}

bool operator==(const picture& a, const picture& b) {
  return a.rows == b.rows && a.columns == b.columns && a.cursor_row == b.cursor_row &&
         a.cursor_column == b.cursor_column &&
         std::equal(a.cells.begin(), a.cells.end(), b.cells.begin(), b.cells.end(), same);
}

picture take(const vterm_model& vt) {
  picture p;
  p.rows = vt.rows();
  p.columns = vt.columns();
  p.cells.reserve(static_cast<std::size_t>(p.rows * p.columns));
  for (int r = 0; r < p.rows; ++r) {
    for (int c = 0; c < p.columns; ++c) p.cells.push_back(vt.cell(r, c));
  }
  p.cursor_row = vt.cursor_row();
  p.cursor_column = vt.cursor_column();
  return p;
}

void settle(pty_session& p, int quiet_ms) {
  if (!p.settle(quiet_ms, 10000)) fail("the program does not stop writing");
}

// The floor of the bytes for one screen change: each changed cell's glyph
// in UTF-8, one colour change for each run of changed cells in one colour
// (only what changes, from the colours last used), one cursor move for each
// run of changed cells in a row (the cheapest of the usual moves).
class byte_floor {
 public:
  std::size_t change(const picture& before, const picture& after) {
    std::size_t total = 0;
    int row = before.cursor_row, column = before.cursor_column;
    for (int r = 0; r < after.rows; ++r) {
      bool in_run = false;
      for (int c = 0; c < after.columns; ++c) {
        const auto i = static_cast<std::size_t>(r * after.columns + c);
        const shown_cell& want = after.cells[i];
        if (same(before.cells[i], want)) {
          in_run = false;
          continue;
        }
        if (!in_run) total += move_cost(row, column, r, c);
        in_run = true;
        if (!same_colors(pen_, want)) {
          total += color_cost(pen_, want);
          pen_ = want;
        }
        total += utf8_size(want.glyph);
        row = r;
        column = std::min(c + 1, after.columns - 1);
      }
    }
    return total;
  }

 private:
  static std::size_t digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }
  static std::size_t utf8_size(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

  static std::size_t move_cost(int from_row, int from_column, int row, int column) {
    if (row == from_row && column == from_column) return 0;
    // ESC [ row ; column H, with the parts that are 1 left out.
    std::size_t best = 3 + (row > 0 || column > 0 ? digits(row + 1) : 0) + (column > 0 ? 1 + digits(column + 1) : 0);
    auto relative = [](int n) { return n == 1 ? std::size_t{3} : 3 + digits(n); };
    if (row == from_row) {
      if (column == 0) best = std::min<std::size_t>(best, 1);  // CR
      best = std::min(best, relative(std::abs(column - from_column)));
    } else if (column == from_column) {
      if (row == from_row + 1) best = std::min<std::size_t>(best, 1);  // LF
      best = std::min(best, relative(std::abs(row - from_row)));
    } else if (column == 0 && row == from_row + 1) {
      best = std::min<std::size_t>(best, 2);  // CR LF
    }
    return best;
  }

  static std::size_t color_cost(const shown_cell& from, const shown_cell& to) {
    std::size_t params = 0, count = 0;
    auto add = [&](std::size_t n) {
      params += n;
      ++count;
    };
    if (to.fg != from.fg) add(2);  // 30-37, 90-97, 39
    if (to.bg != from.bg) add(2);  // 40-47, 49
    if (to.bold != from.bold) add(to.bold ? 1 : 2);
    if (to.blink != from.blink) add(to.blink ? 1 : 2);
    return 3 + params + (count - 1);
  }

  shown_cell pen_{};  // the terminal's default colours
};

// Start-up to the first screen complete, and the memory it took.
class start_probe {
 public:
  explicit start_probe(const char* program) : program_(program) {}

  void run(std::vector<double>& micros_out, std::vector<double>& kib_out) {
    pty_session p(program_, 80, 25);
    if (!learnt_) {
      // The first run, not counted, learns what a complete start looks like.
      settle(p, 200);
      bytes_ = p.output().size();
      picture_ = take(p.terminal());
      learnt_ = true;
      return;
    }
    if (!p.wait_for_output(bytes_, 10000)) fail(std::string(program_) + ": start-up output incomplete");
    const double took = micros(p.last_output_at() - p.started_at());
    const long kib = p.peak_resident_kib();
    if (p.output().size() != bytes_ || !(take(p.terminal()) == picture_)) {
      fail(std::string(program_) + ": start-up differs between runs");
    }
    micros_out.push_back(took);
    kib_out.push_back(static_cast<double>(kib));
  }

 private:
  const char* program_;
  bool learnt_ = false;
  std::size_t bytes_ = 0;
  picture picture_;
};

// A cycle of keys that comes back to where it started; some keys in it are
// timed, from the key sent to the last byte of the answer.
struct key_step {
  key_step(std::string k, const char* f) : keys(std::move(k)), figure(f) {}

  std::string keys;
  const char* figure;  // nullptr: not timed
  std::size_t bytes = 0;
  picture after;
};

class key_probe {
 public:
  // `same_picture`: each round leaves the screen as the one before.
  key_probe(pty_session& p, std::vector<key_step> cycle, bool same_picture = true)
      : p_(p), cycle_(std::move(cycle)), same_picture_(same_picture) {
    // Twice round, so that the second round starts where every later one
    // will.
    for (int round = 0; round < 2; ++round) {
      for (key_step& s : cycle_) {
        const std::size_t before = p_.output().size();
        p_.type(s.keys);
        settle(p_, 40);
        s.bytes = p_.output().size() - before;
        s.after = take(p_.terminal());
        if (s.figure != nullptr && s.bytes == 0) fail(std::string("no answer to a timed key: ") + s.figure);
      }
    }
  }

  void run(int cycles, std::map<std::string, std::vector<double>>& out) {
    for (int i = 0; i < cycles; ++i) {
      for (const key_step& s : cycle_) {
        const std::size_t target = p_.output().size() + s.bytes;
        const auto sent = clock_type::now();
        p_.type(s.keys);
        if (!p_.wait_for_output(target, 10000)) fail("an answer to a key did not come");
        const double took = micros(p_.last_output_at() - sent);
        if (p_.output().size() != target || (same_picture_ && !(take(p_.terminal()) == s.after))) {
          fail("the answer to " + s.keys + " differs from round to round: " + std::to_string(p_.output().size()) +
               " bytes for " + std::to_string(target));
        }
        if (s.figure != nullptr) out[s.figure].push_back(took);
      }
    }
  }

 private:
  pty_session& p_;
  std::vector<key_step> cycle_;
  bool same_picture_;
};

void type_and_settle(pty_session& p, std::string_view keys, int quiet_ms = 40) {
  p.type(keys);
  settle(p, quiet_ms);
}

// The screen changes of a typical run: bytes sent beside their floor.
std::vector<figure> byte_figures() {
  struct change {
    const char* what;
    std::string keys;
  };
  const std::vector<change> walk = {
      {"instruction page", " "},
      {"wrong-key message", "z"},
      {"wrong-key message", "z"},
      {"prefix table", "t"},
      {"instruction page", " "},
      {"main menu", "\r"},
      {"gate menu", "l"},
      {"calculator screen", "a"},
      {"typed digit", "1"},
      {"typed digit", "0"},
      {"typed digit", "0"},
      {"typed digit", "0"},
      {"next prompt (Enter)", "\r"},
      {"typed digit", "4"},
      {"typed digit", "."},
      {"typed digit", "7"},
      {"result", "\r"},
      {"main menu", "y"},
      {"calculator screen", "n"},
      {"typed digit", "2"},
      {"typed digit", "2"},
      {"next prompt (Enter)", "\r"},
      {"typed digit", "1"},
      {"result", "\r"},
      {"quit dialog", "q"},
      {"main menu", "y"},
      {"calculator screen", "s"},
      {"typed digit", "5"},
      {"next prompt (Enter)", "\r"},
      {"typed digit", "3"},
      {"result", "\r"},
      {"main menu", "y"},
      {"wrong-key message", "z"},
      {"gate menu", "l"},
      {"calculator screen", "c"},
  };
  std::vector<std::string> order = {"banner (start-up)"};
  std::map<std::string, figure> by_name;
  byte_floor floor;

  pty_session p(zor_program, 80, 25);
  picture before = take(p.terminal());
  settle(p, 200);
  auto record = [&](const std::string& what, std::size_t bytes) {
    const picture after = take(p.terminal());
    figure& f = by_name[what];
    f.samples.push_back(static_cast<double>(bytes));
    f.floor.push_back(static_cast<double>(floor.change(before, after)));
    before = after;
  };
  record(order.front(), p.output().size());
  for (const change& c : walk) {
    const std::size_t start = p.output().size();
    type_and_settle(p, c.keys);
    if (std::find(order.begin(), order.end(), c.what) == order.end()) order.push_back(c.what);
    record(c.what, p.output().size() - start);
  }
  std::vector<figure> out;
  for (const std::string& name : order) {
    figure f = std::move(by_name[name]);
    f.name = "bytes: " + name;
    f.unit = "bytes";
    f.kind = aim_kind::ratio;
    f.aim = 1.3;
    f.judge_p99 = true;
    out.push_back(std::move(f));
  }
  out.front().floor_name =
      "changed cells in UTF-8 + one colour change per run of one colour + one cursor move per run of changed cells";
  return out;
}

// Up to the main menu.
void to_main_menu(pty_session& p) {
  settle(p, 100);
  type_and_settle(p, " ");
  type_and_settle(p, "\r");
  if (!p.shows("Выберите одно из действий ниже:")) fail("the main menu did not come");
}

// Complete calculations typed from the main menu, keys sent as fast as the
// program takes them, in batches that end at a result with an R1 of their
// own; calculations per second for each batch.
void throughput(int calculations, std::vector<double>& rates, double& peak_kib) {
  pty_session p(zor_program, 80, 25);
  to_main_menu(p);
  const char* const choices[] = {"la", "lb", "lc", "n", "s"};
  const int batches = 10;
  const int per_batch = std::max(1, calculations / batches);
  int done = 0;
  for (int b = 0; b < batches; ++b) {
    std::string keys;
    for (int i = 0; i < per_batch; ++i) {
      if (done + i > 0) keys += "y";
      keys += choices[(done + i) % 5];
      keys += i + 1 == per_batch ? std::to_string(4300 + b) : std::string("1000");
      keys += "\r1\r";
    }
    const std::string mark = "= " + std::to_string(4300 + b);
    const auto start = clock_type::now();
    p.type(keys);
    if (!p.wait_until([&] { return p.shows(mark) && p.shows("вернутья в меню"); }, 60000)) {
      fail("the calculations did not finish");
    }
    const double seconds = micros(p.last_output_at() - start) / 1e6;
    rates.push_back(per_batch / seconds);
    done += per_batch;
  }
  peak_kib = static_cast<double>(p.peak_resident_kib());
}

}  // namespace

std::vector<figure> terminal_figures(const terminal_settings& settings) {
  std::vector<figure> out;

  // Waiting for a key: the program at its main menu, the floor program at
  // its screen; their processor time is read again after everything else.
  pty_session idle(zor_program, 80, 25);
  pty_session idle_floor(floor_program, 80, 25);
  to_main_menu(idle);
  settle(idle_floor, 100);
  const long idle_ticks = idle.cpu_ticks();
  const long idle_floor_ticks = idle_floor.cpu_ticks();
  const auto idle_since = clock_type::now();

  // Start-up, the program and the floor program in turn.
  figure start{"start -> banner complete", "us"};
  figure memory{"peak resident memory at the banner", "KiB"};
  {
    start_probe zor(zor_program), floor(floor_program);
    std::vector<double> floor_kib;
    for (int i = 0; i <= settings.start_runs; ++i) {
      zor.run(start.samples, memory.samples);
      floor.run(start.floor, floor_kib);
    }
    memory.floor = floor_kib;
  }
  start.floor_name = "a minimal program on the same terminal layer: one full screen, then waits";
  start.kind = aim_kind::ratio;
  start.aim = 1.2;
  memory.floor_name = start.floor_name;
  memory.kind = aim_kind::ratio;
  memory.aim = 1.2;

  // Key latencies, the three kinds and the echo in turn, in blocks.
  std::map<std::string, std::vector<double>> latencies;
  {
    pty_session screens(zor_program, 80, 25);
    settle(screens, 100);
    type_and_settle(screens, " ");
    key_probe screen_keys(screens, {{"z", "key -> wrong-key message"},
                                    {"t", nullptr},
                                    {" ", nullptr},
                                    {"t", "key -> new screen (instructions -> prefix table)"},
                                    {" ", nullptr}});
    pty_session digits(zor_program, 80, 25);
    to_main_menu(digits);
    type_and_settle(digits, "l");
    type_and_settle(digits, "a");
    key_probe digit_keys(digits, {{"5", "key -> typed digit"}, {"\x7f", nullptr}});
    pty_session echo(echo_program, 80, 25);
    settle(echo, 100);
    key_probe echo_keys(echo, {{"x", "echo"}}, false);
    // Small blocks, so that the program and its floor meet the same load on
    // the machine.
    const int block = 5;
    for (int done = 0; done < settings.latency_cycles; done += block) {
      screen_keys.run(block, latencies);
      digit_keys.run(block, latencies);
      echo_keys.run(block, latencies);
    }
  }
  for (const char* name :
       {"key -> wrong-key message", "key -> new screen (instructions -> prefix table)", "key -> typed digit"}) {
    figure f{name, "us"};
    f.samples = latencies[name];
    f.floor = latencies["echo"];
    f.kind = aim_kind::ratio;
    f.aim = 2;
    f.judge_p99 = true;
    if (out.empty()) f.floor_name = "a program that echoes one byte back through the same pseudo-terminal";
    out.push_back(std::move(f));
  }
  out.insert(out.begin(), start);

  for (figure& f : byte_figures()) out.push_back(std::move(f));

  figure rate{"calculations typed from the main menu", "calc/s"};
  double calc_kib = 0;
  throughput(settings.calculations, rate.samples, calc_kib);
  rate.note = std::to_string(settings.calculations) + " in one run, median over batches of " +
              std::to_string(settings.calculations / 10);

  out.push_back(memory);
  figure memory_after{"peak resident memory after the calculations", "KiB"};
  memory_after.samples = {calc_kib};
  memory_after.floor = memory.floor;
  memory_after.kind = aim_kind::ratio;
  memory_after.aim = 1.2;
  out.push_back(memory_after);

  // The rest of the wait.
  const auto waited = clock_type::now() - idle_since;
  const auto wanted = std::chrono::duration<double>(settings.idle_seconds);
  if (waited < wanted) std::this_thread::sleep_for(wanted - waited);
  const double idle_for = micros(clock_type::now() - idle_since) / 1e6;
  figure cpu{"CPU while waiting for a key", "ticks"};
  cpu.samples = {static_cast<double>(idle.cpu_ticks() - idle_ticks)};
  cpu.floor = {static_cast<double>(idle_floor.cpu_ticks() - idle_floor_ticks)};
  cpu.floor_name = "zero (the minimal program, beside it)";
  cpu.kind = aim_kind::zero;
  char text[64];
  std::snprintf(text, sizeof text, "over %.1f s at the main menu", idle_for);
  cpu.note = text;
  out.push_back(cpu);
  out.push_back(rate);
  return out;
}

}  // namespace zor::bench
