# 64-bit ARM Linux with Debian's cross compiler; the tests run under
# qemu-user, which finds the target's loader and libraries under -L.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)

# The target's own libraries (the terminal library among them) come from
# Debian's multiarch, in /usr/lib/aarch64-linux-gnu; pkg-config looks there
# and never at the host's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
