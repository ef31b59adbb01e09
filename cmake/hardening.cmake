# The hardening a Linux distribution expects of a program it ships. Fortify
# needs the optimiser, so a build without one goes without, and so do the
# sanitizer builds, which guard memory their own way; the Windows cross build
# has its own flags in its toolchain. WebAssembly needs none of them: its code
# is never writable and its calls and returns cannot be redirected.
option(BRENLO_HARDENING "Build optimised Linux binaries with the usual hardening flags" ON)

if(BRENLO_HARDENING AND NOT WIN32 AND NOT EMSCRIPTEN AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$"
        AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    # A position-independent executable. Qt asks for code compiled as for a
    # library (-fPIC, not -fPIE): with -fPIE, code that links across files
    # takes Qt's data for the program's own and crashes as Qt starts.
    add_compile_options(-fPIC)
    add_link_options(-pie)

    add_compile_definitions(_FORTIFY_SOURCE=2)
    add_compile_options(-fstack-protector-strong -fstack-clash-protection -fcf-protection)
    add_link_options(-Wl,-z,relro,-z,now)
endif()
