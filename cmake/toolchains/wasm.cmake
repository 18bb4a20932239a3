# WebAssembly with Debian's emscripten, its test programs run under Node.js:
#   cmake -B build/wasm --toolchain cmake/toolchains/wasm.cmake
# (The page itself is built by scripts/web with emscripten's defaults, without
# C++ exceptions, which only the tests need and which would enlarge it.)

# Node.js 18 and later load a module's .wasm through fetch(), which cannot
# read files; without fetch the loader reads it from the disk. (Linking with
# -sSINGLE_FILE=1 embeds it instead.) Set before emscripten's own file,
# which would otherwise take plain node.
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-experimental-fetch)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Linking runs emscripten's JavaScript optimizer under Node.js, which finds
# its parser only among Debian's Node.js modules.
# (The file is read more than once: the path goes in only once.)
set(_zor_node_path "$ENV{NODE_PATH}")
if(NOT _zor_node_path MATCHES "(^|:)/usr/share/nodejs(:|$)")
  string(PREPEND _zor_node_path "/usr/share/nodejs:")
  string(REGEX REPLACE ":$" "" _zor_node_path "${_zor_node_path}")
endif()
set(ENV{NODE_PATH} "${_zor_node_path}")
set(CMAKE_CXX_LINKER_LAUNCHER env "NODE_PATH=${_zor_node_path}")

# C++ exceptions work as on every other target (emscripten leaves them off
# unless asked).
set(CMAKE_CXX_FLAGS_INIT -fexceptions)
set(CMAKE_EXE_LINKER_FLAGS_INIT -fexceptions)
