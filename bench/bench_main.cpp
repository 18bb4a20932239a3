// The whole benchmark: the program on a pseudo-terminal and the number
// routines, each figure beside its floor, in one table.
//   zor_bench [--quick] [benchmark library options]
#include <cstdio>
#include <cstring>
#include <vector>

#include "design_figures.hpp"
#include "figures.hpp"
#include "number_figures.hpp"
#include "terminal_figures.hpp"

int main(int argc, char** argv) {
  zor::bench::terminal_settings settings;
  int design_samples = 30;
  std::vector<char*> rest = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      settings = {5, 40, 100, 1};
      design_samples = 5;
    } else {
      rest.push_back(argv[i]);
    }
  }
  std::vector<zor::bench::figure> figures = zor::bench::terminal_figures(settings);
  for (auto& f : zor::bench::number_figures(static_cast<int>(rest.size()), rest.data()))
    figures.push_back(std::move(f));
  for (auto& f : zor::bench::design_figures(design_samples)) figures.push_back(std::move(f));
  zor::bench::print_table(figures);
}
