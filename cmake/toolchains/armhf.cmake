# 32-bit ARM Linux, hard-float, with Debian's cross compiler; the tests run
# under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
# The programs run on Debian's own armhf libraries, from multiarch (the
# loader in /lib, the rest in /lib/arm-linux-gnueabihf), as on a real system;
# not on the cross compiler's copies, qemu's -L /usr/arm-linux-gnueabihf: with
# those, the child of a fork in an emulated program dies of a segmentation fault.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)

set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
