# WebAssembly for the browser with Debian's emscripten package. The run time
# traps run-time errors, so exceptions are caught (JavaScript-based: Asyncify,
# which lets a handler wait for its message, cannot carry WebAssembly's own).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
