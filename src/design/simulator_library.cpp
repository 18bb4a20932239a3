#include "design/simulator_library.hpp"

#if __has_include(<ngspice/sharedspice.h>) && __has_include(<dlfcn.h>)

#include <dlfcn.h>
#include <ngspice/sharedspice.h>
#include <unistd.h>

#include <locale.h>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace zor::design {
namespace {

// The library's calls, found by name once it is loaded.
struct library_calls {
  int (*init)(SendChar*, SendStat*, ControlledExit*, SendData*, SendInitData*, BGThreadRunning*, void*) = nullptr;
  int (*circuit)(char**) = nullptr;
  int (*command)(char*) = nullptr;
  pvector_info (*vector)(char*) = nullptr;
};

class library_simulator_impl final : public simulator {
 public:
  simulation_result run(const netlist& n) override;

 private:
  bool load();
  void command(const std::string& c) {
    std::string text = c;
    calls_.command(text.data());
  }

  // The library's output: kept to tell a failure by; the progress of the
  // analysis shown on a terminal's standard error once it has taken a
  // second.
  static int output(char* line, int, void* self);
  static int status(char* text, int, void* self);
  static int exited(int, NG_BOOL, NG_BOOL, int, void* self);

  bool tried_ = false, loaded_ = false;
  library_calls calls_;
  std::vector<std::string> errors_;
  std::chrono::steady_clock::time_point start_;
  bool progress_shown_ = false;
  bool ended_ = false;
};

int library_simulator_impl::output(char* line, int, void* self) {
  auto* s = static_cast<library_simulator_impl*>(self);
  const std::string text = line;
  if (text.find("rror") != std::string::npos || text.find("too small") != std::string::npos) {
    s->errors_.push_back(text);
  }
  return 0;
}

int library_simulator_impl::status(char* text, int, void* self) {
  auto* s = static_cast<library_simulator_impl*>(self);
  if (!isatty(STDERR_FILENO)) return 0;
  if (std::chrono::steady_clock::now() - s->start_ < std::chrono::seconds(1)) return 0;
  // "tran: 45.2%": the share of the analysis done.
  const std::string t = text;
  const std::size_t colon = t.find(':');
  if (colon == std::string::npos || !t.starts_with("tran")) return 0;
  std::fprintf(stderr, "\rzor: simulating %s ", t.substr(colon + 1).c_str());
  std::fflush(stderr);
  s->progress_shown_ = true;
  return 0;
}

int library_simulator_impl::exited(int, NG_BOOL, NG_BOOL, int, void* self) {
  static_cast<library_simulator_impl*>(self)->ended_ = true;
  return 0;
}

bool library_simulator_impl::load() {
  if (tried_) return loaded_;
  tried_ = true;
  // Debian's library by its soname, or the file that ZOR_NGSPICE_LIBRARY
  // names (one outside the loader's path).
  const char* named = std::getenv("ZOR_NGSPICE_LIBRARY");
  void* lib = dlopen(named != nullptr && *named != '\0' ? named : "libngspice.so.0", RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) return false;
  const auto find = [lib](auto& f, const char* name) {
    f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(lib, name));
    return f != nullptr;
  };
  if (!find(calls_.init, "ngSpice_Init") || !find(calls_.circuit, "ngSpice_Circ") ||
      !find(calls_.command, "ngSpice_Command") || !find(calls_.vector, "ngGet_Vec_Info")) {
    return false;
  }
  calls_.init(output, status, exited, nullptr, nullptr, nullptr, this);
  loaded_ = true;
  return true;
}

// The library reads and writes its numbers in the C locale's notation,
// whatever the user's is: this thread takes it for the while.
class c_numbers {
 public:
  c_numbers() : c_(newlocale(LC_ALL_MASK, "C", nullptr)), before_(c_ != nullptr ? uselocale(c_) : nullptr) {}
  ~c_numbers() {
    if (c_ == nullptr) return;
    uselocale(before_);
    freelocale(c_);
  }
  c_numbers(const c_numbers&) = delete;
  c_numbers& operator=(const c_numbers&) = delete;

 private:
  locale_t c_;
  locale_t before_;
};

simulation_result library_simulator_impl::run(const netlist& n) {
  const c_numbers numbers;
  simulation_result r;
  if (!load()) {
    r.failure = simulation_failure::no_library;
    return r;
  }
  errors_.clear();
  ended_ = false;
  start_ = std::chrono::steady_clock::now();
  progress_shown_ = false;
  // The circuit's lines, ended as a file is.
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < n.circuit.size();) {
    const std::size_t end = n.circuit.find('\n', at);
    lines.push_back(n.circuit.substr(at, end - at));
    at = end == std::string::npos ? n.circuit.size() : end + 1;
  }
  lines.push_back(".end");
  std::vector<char*> pointers;
  for (std::string& l : lines) pointers.push_back(l.data());
  pointers.push_back(nullptr);
  calls_.circuit(pointers.data());
  command(n.command);
  if (progress_shown_) {
    std::fprintf(stderr, "\r%*s\r", 40, "");
    std::fflush(stderr);
  }

  // The library hands each vector back in the same record: the time is
  // copied before the probe is asked for.
  std::string time_name = "time", probe_name = "v(" + n.plan.probe + ")";
  std::vector<double> time;
  if (const pvector_info t = calls_.vector(time_name.data()); t != nullptr && t->v_realdata != nullptr) {
    time.assign(t->v_realdata, t->v_realdata + t->v_length);
  }
  const pvector_info wave = calls_.vector(probe_name.data());
  // The analysis's end as the command writes it, to nine digits.
  const bool complete = !time.empty() && time.back() >= n.plan.stop * (1 - 1e-7) && wave != nullptr &&
                        wave->v_realdata != nullptr && static_cast<std::size_t>(wave->v_length) == time.size();
  if (!complete || ended_) {
    r.failure = simulation_failure::no_convergence;
    for (const std::string& e : errors_) r.detail += e + "\n";
  } else {
    r = measured(time, {wave->v_realdata, time.size()}, n.plan);
  }
  // Nothing kept for the next one.
  command("destroy all");
  command("remcirc");
  return r;
}

}  // namespace

simulator* library_simulator() {
  static library_simulator_impl s;
  return &s;
}

}  // namespace zor::design

#else

namespace zor::design {

simulator* library_simulator() { return nullptr; }

}  // namespace zor::design

#endif
