# brenlo_add_msi(TARGET [ALL] VERSION EXE ICON OUTPUT_DIR [ARCH] [DEPENDS ...]):
# a custom target that builds the Windows installer of Brenlo VERSION (as
# project() writes it, "1.0") for ARCH (x86 or x64; this build's architecture
# unless given), installing EXE, as OUTPUT_DIR/Brenlo-VERSION-ARCH.msi. The
# tests build packages of other versions and of the other architecture with it.
find_program(BRENLO_WIXL wixl REQUIRED)
find_program(BRENLO_MSIBUILD msibuild REQUIRED)
find_program(BRENLO_FAKETIME faketime REQUIRED)
set(_brenlo_msi_dir ${CMAKE_CURRENT_LIST_DIR})

function(brenlo_add_msi target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "ALL" "VERSION;EXE;ICON;OUTPUT_DIR;ARCH" "DEPENDS")
    if(arg_ARCH)
        set(arch ${arg_ARCH})
    elseif(CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(arch x64)
    else()
        set(arch x86)
    endif()
    # Windows Installer compares major.minor.build.
    string(REPLACE "." ";" parts "${arg_VERSION}")
    list(APPEND parts 0 0)
    list(SUBLIST parts 0 3 parts)
    list(JOIN parts "." msi_version)
    # One product code per version and architecture, the same in every build.
    string(UUID product_code NAMESPACE ${BRENLO_MSI_UPGRADE_CODE} NAME "${msi_version} ${arch}" TYPE SHA1 UPPER)
    set(output ${arg_OUTPUT_DIR}/Brenlo-${arg_VERSION}-${arch}.msi)
    set(all)
    if(arg_ALL)
        set(all ALL)
    endif()
    add_custom_command(
        OUTPUT ${output}
        COMMAND bash ${PROJECT_SOURCE_DIR}/tools/build_msi.sh ${PROJECT_SOURCE_DIR}
            ${CMAKE_CURRENT_BINARY_DIR}/${target}-stage ${arch} ${msi_version} ${product_code}
            ${BRENLO_MSI_UPGRADE_CODE} ${BRENLO_FILE_VERSION} ${arg_EXE} ${arg_ICON} ${output}
        DEPENDS ${PROJECT_SOURCE_DIR}/tools/build_msi.sh ${_brenlo_msi_dir}/brenlo.wxs ${PROJECT_SOURCE_DIR}/LICENSE
            ${arg_EXE} ${arg_ICON} ${arg_DEPENDS}
        COMMENT "Building ${output}"
        VERBATIM)
    add_custom_target(${target} ${all} DEPENDS ${output})
endfunction()
