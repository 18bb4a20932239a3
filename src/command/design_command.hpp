// The designer's mode of the command line: "zor --design KIND [OPTIONS]"
// (or -d KIND, --design=KIND, -dKIND, or a start of --design such as
// --des) as the first argument hands the rest to the designer.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zor {

// The designer's words (KIND first), when the command line is a design.
std::optional<std::vector<std::string>> design_words(int argc, char** argv);

}  // namespace zor
