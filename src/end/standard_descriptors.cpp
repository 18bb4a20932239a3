#include "end/standard_descriptors.hpp"

#include "platform/platform.hpp"

namespace zor {
namespace {
bool output_closed = false;
}  // namespace

void fill_closed_standard_descriptors() {
  // In order, so that the null device opened for one takes its number.
  for (int fd = 0; fd <= 2; ++fd) {
    if (!platform::standard_descriptor_closed(fd)) continue;
    if (fd == 1) output_closed = true;
    platform::open_null_device_on(fd);
  }
}

bool standard_output_was_closed() { return output_closed; }

}  // namespace zor
