// The whole benchmark: the program on a pseudo-terminal and the number
// routines, each figure beside its floor, in one table.
//   zor_bench [--quick] [--mixture] [benchmark library options]
// --mixture: only the extended type's operations on the mixture of operands.
#include <cstdio>
#include <cstring>
#include <vector>

#include "design_figures.hpp"
#include "extended_mixture.hpp"
#include "figures.hpp"
#include "number_figures.hpp"
#include "terminal_figures.hpp"

int main(int argc, char** argv) {
  zor::bench::terminal_settings settings;
  bool quick = false, mixture_only = false;
  int design_samples = 30;
  std::vector<char*> rest = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      settings = {5, 40, 100, 1};
      quick = true;
      design_samples = 5;
    } else if (std::strcmp(argv[i], "--mixture") == 0) {
      mixture_only = true;
    } else {
      rest.push_back(argv[i]);
    }
  }
  std::vector<zor::bench::figure> figures;
  if (!mixture_only) {
    figures = zor::bench::terminal_figures(settings);
    for (auto& f : zor::bench::number_figures(static_cast<int>(rest.size()), rest.data()))
      figures.push_back(std::move(f));
    for (auto& f : zor::bench::design_figures(design_samples)) figures.push_back(std::move(f));
  }
  for (auto& f : zor::bench::extended_mixture_figures(quick)) figures.push_back(std::move(f));
  zor::bench::print_table(figures);
}
