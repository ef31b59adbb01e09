# Shared by the mingw-w64 toolchain files, which set _triplet first. The -posix
# thread model has the std::mutex that GoogleTest needs; with the runtime and
# winpthread linked in statically, a program needs only the DLLs Windows ships.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${_triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Stack canaries and checked copies. They pass to the link too, where they make
# the compiler link libssp, statically like the rest of the runtime; libssp seeds
# the canary with CryptGenRandom, which brings in ADVAPI32.dll.
set(CMAKE_CXX_FLAGS_INIT "-fstack-protector-strong -D_FORTIFY_SOURCE=2")

# The image may be loaded anywhere (ASLR) and its data never runs (DEP).
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-static -static-libgcc -static-libstdc++ -Wl,--dynamicbase -Wl,--nxcompat ${_extra_linker_flags}")
