# 64-bit Windows with Debian's mingw-w64 cross compiler (its POSIX thread
# model, which the tests' framework needs), linked statically: zor.exe needs
# no DLL beside it. The tests run under wine, in the scratch prefix
# ZOR_WINEPREFIX (scripts/cross makes it), without wine's debugging chatter.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(ZOR_WINEPREFIX "$ENV{HOME}/.wine" CACHE PATH "The wine prefix the tests run in")
# wine's 64-bit loader (scripts/cross finds it): the `wine` launcher would
# take a 32-bit loader first where one is installed.
set(ZOR_WINE wine CACHE FILEPATH "wine's loader for 64-bit programs")
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all WINEPREFIX=${ZOR_WINEPREFIX} WINELOADER=${ZOR_WINE} ${ZOR_WINE})
