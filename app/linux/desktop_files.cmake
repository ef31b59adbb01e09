# Configures the desktop entry and the AppStream metadata, named by the
# application id, into out_dir. The tests call this too, so that the files are
# validated whichever backend is built.
function(brenlo_configure_desktop_files out_dir)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/brenlo.desktop.in
        ${out_dir}/${BRENLO_APP_ID}.desktop @ONLY)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/brenlo.metainfo.xml.in
        ${out_dir}/${BRENLO_APP_ID}.metainfo.xml @ONLY)
endfunction()
