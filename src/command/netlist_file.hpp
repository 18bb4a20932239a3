// The designer's netlist file (--netlist FILE): written whole or not at all.
#pragma once

#include <string>
#include <string_view>

#include "text/encoding.hpp"
#include "text/language.hpp"

namespace zor {

// Writes `content` to a new file beside `path`, then renames it over `path`,
// so that a reader never finds half of it and a failure leaves what was
// there. Empty on success, else the error line in `lang` and `e`.
std::string write_netlist_file(const std::string& path, std::string_view content, language lang, encoding e);

}  // namespace zor
