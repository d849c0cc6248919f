# SPDX-License-Identifier: MIT
# The shipped program as the application bundle Palvenor.app: its identifier,
# version, oldest macOS and icon.
set(PALVENOR_BUNDLE_IDENTIFIER "org.palvenor.desktop")
set(PALVENOR_MINIMUM_MACOS "${CMAKE_OSX_DEPLOYMENT_TARGET}")

set(bundle_icon "${CMAKE_SOURCE_DIR}/icons/icon.icns")
target_sources(palvenor PRIVATE "${bundle_icon}")
set_source_files_properties("${bundle_icon}" PROPERTIES MACOSX_PACKAGE_LOCATION Resources)

set_target_properties(palvenor PROPERTIES
    MACOSX_BUNDLE TRUE
    OUTPUT_NAME Palvenor
    MACOSX_BUNDLE_INFO_PLIST "${CMAKE_CURRENT_LIST_DIR}/Info.plist.in"
    MACOSX_BUNDLE_BUNDLE_NAME Palvenor
    MACOSX_BUNDLE_GUI_IDENTIFIER "${PALVENOR_BUNDLE_IDENTIFIER}"
    MACOSX_BUNDLE_BUNDLE_VERSION "${PROJECT_VERSION}"
    MACOSX_BUNDLE_SHORT_VERSION_STRING "${PROJECT_VERSION}"
    MACOSX_BUNDLE_ICON_FILE icon.icns)
