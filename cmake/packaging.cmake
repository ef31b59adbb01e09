# The Debian package that `cpack -G DEB` builds from the install rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brenlo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${BRENLO_COMPANY_NAME})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_DESCRIPTION
    "Brenlo is a small single-window tool. Each of its three rows, red, green\n\
and blue, has a decimal box (0 to 255) and a hex box (0 to FF) that follow\n\
each other as you type, and a large swatch shows the mixed colour.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME brenlo)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BRENLO_COMPANY_NAME} <maintainers@brenlo.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt libraries and their platform plugins come in through the
# executable's shared-library needs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
