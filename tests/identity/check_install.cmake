# Installs the build into an empty prefix and checks that exactly the
# program's files land there, and that the desktop entry names the installed
# executable and icon.
# Run: cmake -DBUILD_DIR=... -DPREFIX=... -DAPP_ID=... -DBINDIR=... -DDATADIR=... -DMANDIR=... -DICON_DIR=... -P check_install.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${PREFIX})
execute_process(
    COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE result
    OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(hicolor ${DATADIR}/icons/hicolor)
set(expected
    ${BINDIR}/Brenlo
    ${DATADIR}/applications/${APP_ID}.desktop
    ${DATADIR}/doc/brenlo/changelog.Debian.gz
    ${DATADIR}/doc/brenlo/copyright
    ${MANDIR}/man1/Brenlo.1.gz
    ${hicolor}/16x16/apps/${APP_ID}.png
    ${hicolor}/32x32/apps/${APP_ID}.png
    ${DATADIR}/metainfo/${APP_ID}.metainfo.xml)
list(SORT expected)
file(GLOB_RECURSE found RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT found)
if(NOT found STREQUAL expected)
    message(FATAL_ERROR "installed:\n  ${found}\nexpected:\n  ${expected}")
endif()

execute_process(COMMAND test -x ${PREFIX}/${BINDIR}/Brenlo RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${BINDIR}/Brenlo is not executable")
endif()

foreach(size 16 32)
    file(SHA256 ${ICON_DIR}/brenlo_${size}.png built)
    file(SHA256 ${PREFIX}/${hicolor}/${size}x${size}/apps/${APP_ID}.png installed)
    if(NOT built STREQUAL installed)
        message(FATAL_ERROR "the installed ${size}x${size} icon is not brenlo_${size}.png")
    endif()
endforeach()

file(STRINGS ${PREFIX}/${DATADIR}/applications/${APP_ID}.desktop entry)
foreach(line IN ITEMS "Exec=Brenlo" "Icon=${APP_ID}")
    if(NOT line IN_LIST entry)
        message(FATAL_ERROR "the desktop entry lacks ${line}")
    endif()
endforeach()
file(READ ${PREFIX}/${DATADIR}/metainfo/${APP_ID}.metainfo.xml metainfo)
string(FIND "${metainfo}" "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>" at)
if(at EQUAL -1)
    message(FATAL_ERROR "the metainfo does not launch ${APP_ID}.desktop")
endif()
