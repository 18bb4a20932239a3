# 64-bit ARM Linux with Debian's cross compiler; the tests run under
# qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# The programs run on Debian's own arm64 libraries, from multiarch (the
# loader in /lib, the rest in /lib/aarch64-linux-gnu), as on a real system;
# not on the cross compiler's copies, qemu's -L /usr/aarch64-linux-gnu: with
# those, the child of a fork in an emulated program never returns.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)

# The target's own libraries (the terminal library among them) come from
# Debian's multiarch, in /usr/lib/aarch64-linux-gnu; pkg-config looks there
# and never at the host's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
