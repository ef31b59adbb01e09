# The version record: the one place its values live. The build configures the
# Windows version resource, the Linux AppStream metadata and the package from it.
set(BRENLO_FILE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
set(BRENLO_PRODUCT_VERSION "${BRENLO_FILE_VERSION}")
# Major and minor as the version strings spell them: "1.00".
string(LENGTH "${PROJECT_VERSION_MINOR}" _minor_digits)
if(_minor_digits EQUAL 1)
    set(BRENLO_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.0${PROJECT_VERSION_MINOR}")
else()
    set(BRENLO_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
endif()

# Fixed part
set(BRENLO_FILE_FLAGS_MASK 0x0)
set(BRENLO_FILE_FLAGS 0x0)
set(BRENLO_FILE_OS 0x4)        # 32-bit Windows
set(BRENLO_FILE_TYPE 0x1)      # application
set(BRENLO_FILE_SUBTYPE 0x0)
set(BRENLO_FILE_DATE 0)

# Translation: English (United States), UTF-16
set(BRENLO_LANGUAGE 0x0409)
set(BRENLO_CODE_PAGE 0x04B0)
set(BRENLO_STRING_TABLE "040904B0")

# String table, in this order
set(BRENLO_COMPANY_NAME "Brenlo Project")
set(BRENLO_PRODUCT_NAME "Brenlo")
set(BRENLO_FILE_VERSION_TEXT "${BRENLO_VERSION_TEXT}")
set(BRENLO_PRODUCT_VERSION_TEXT "${BRENLO_VERSION_TEXT}")
set(BRENLO_INTERNAL_NAME "Brenlo")
set(BRENLO_ORIGINAL_FILENAME "Brenlo.exe")

# Linux identity
set(BRENLO_APP_ID "org.brenlo.Brenlo")

# Windows installer identity: every version of the x86 and the x64 package
# shares this code, by which an upgrade finds what it replaces. Never change it.
set(BRENLO_MSI_UPGRADE_CODE "2A631A07-6488-4E01-823D-26F267015A52")
