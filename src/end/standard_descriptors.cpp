#include "end/standard_descriptors.hpp"

#include "platform/platform.hpp"

namespace zor {

void fill_closed_standard_descriptors() {
  // In order, so that the null device opened for one takes its number.
  for (int fd = 0; fd <= 2; ++fd) {
    if (platform::standard_descriptor_closed(fd)) platform::open_null_device_on(fd);
  }
}

}  // namespace zor
