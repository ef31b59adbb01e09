# The Debian package, built by `cmake --build <dir> --target deb` into
# <dir>/packages from the install rules. dpkg-deb rather than CPack, so that the
# package's owners, modes, dates and file order are ours to fix: two builds of
# one commit give the same bytes.
# Revision 0: the project's own packaging, not Debian's; a Debian upload of the
# same version would be revision 1 and sort above it.
set(BRENLO_DEB_REVISION 0brenlo1)
set(BRENLO_DEB_MAINTAINER "${BRENLO_COMPANY_NAME} <maintainers@brenlo.org>")

configure_file(${CMAKE_CURRENT_LIST_DIR}/deb_control.in ${PROJECT_BINARY_DIR}/deb/control.in @ONLY)

add_custom_target(deb
    COMMAND bash ${PROJECT_SOURCE_DIR}/tools/build_deb.sh
        ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} ${PROJECT_BINARY_DIR}/packages
    DEPENDS Brenlo brenlo_icon_files brenlo_linux_docs
    COMMENT "Building the Debian package"
    VERBATIM)
