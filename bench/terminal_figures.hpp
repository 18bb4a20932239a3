// The figures measured on a pseudo-terminal: start-up, key latencies, bytes
// per screen change, processor time while waiting, memory, throughput.
#pragma once

#include <vector>

#include "figures.hpp"

namespace zor::bench {

struct terminal_settings {
  int start_runs = 30;
  int latency_cycles = 500;
  int calculations = 1000;
  double idle_seconds = 5;
};

std::vector<figure> terminal_figures(const terminal_settings& settings);

}  // namespace zor::bench
