#include "command/netlist_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "text/encoding.hpp"

namespace zor {

std::string write_netlist_file(const std::string& path, std::string_view content, language lang, encoding e) {
  const std::string utf8_path = as_utf8(path, e);
  const std::filesystem::path target(path);
  std::filesystem::path partial = target;
  partial += ".partial";
  int error = 0;
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) error = errno != 0 ? errno : EACCES;
    if (error == 0) {
      out.write(content.data(), static_cast<std::streamsize>(content.size()));
      out.close();
      if (!out) error = errno != 0 ? errno : EIO;
    }
  }
  if (error == 0) {
    std::error_code ec;
    std::filesystem::rename(partial, target, ec);
    if (ec) error = ec.value();
  }
  if (error == 0) return "";
  std::error_code ignored;
  std::filesystem::remove(partial, ignored);
  const std::string reason = std::strerror(error);
  const std::string line = lang == language::russian
                               ? "zor: не удалось записать схему в '" + utf8_path + "': " + reason + "\n"
                               : "zor: cannot write the netlist to '" + utf8_path + "': " + reason + "\n";
  return encoded(line, e);
}

}  // namespace zor
