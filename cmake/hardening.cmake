# The hardening a Linux distribution expects of a program it ships. Fortify
# needs the optimiser, so a build without one (Debug, the sanitizer build)
# goes without; the Windows cross build has its own flags in its toolchain.
option(BRENLO_HARDENING "Build optimised Linux binaries with the usual hardening flags" ON)

if(BRENLO_HARDENING AND NOT WIN32 AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    include(CheckPIESupported)
    check_pie_supported(LANGUAGES CXX)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)

    add_compile_definitions(_FORTIFY_SOURCE=2)
    add_compile_options(-fstack-protector-strong -fstack-clash-protection -fcf-protection)
    add_link_options(-Wl,-z,relro,-z,now)
endif()
