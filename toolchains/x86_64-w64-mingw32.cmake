# Cross build for 64-bit x86 Windows with Debian's mingw-w64; its programs run
# the tests under wine64.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_triplet x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
