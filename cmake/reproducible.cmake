# Two builds of the same commit give the same bytes wherever they were checked
# out: no build path, date or random build id reaches a binary.
add_compile_options(
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
    -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
if(WIN32)
    # A PE header carries the link time unless told not to.
    add_link_options(-Wl,--no-insert-timestamp)
elseif(NOT EMSCRIPTEN)
    add_link_options(-Wl,--build-id=sha1)
endif()
