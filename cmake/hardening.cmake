# The hardening a Linux distribution expects of a program it ships. Fortify
# needs the optimiser, so a build without one goes without, and so do the
# sanitizer builds, which guard memory their own way; the Windows cross build
# has its own flags in its toolchain.
option(BRENLO_HARDENING "Build optimised Linux binaries with the usual hardening flags" ON)

if(BRENLO_HARDENING AND NOT WIN32 AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$"
        AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    include(CheckPIESupported)
    check_pie_supported(LANGUAGES CXX)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)

    add_compile_definitions(_FORTIFY_SOURCE=2)
    add_compile_options(-fstack-protector-strong -fstack-clash-protection -fcf-protection)
    add_link_options(-Wl,-z,relro,-z,now)
endif()
