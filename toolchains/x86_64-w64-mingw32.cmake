# Cross build for 64-bit x86 Windows with Debian's mingw-w64; its programs run
# the tests under wine64.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_triplet x86_64-w64-mingw32)
# A 64-bit address space gives ASLR far more places to choose from.
set(_extra_linker_flags "-Wl,--high-entropy-va")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
