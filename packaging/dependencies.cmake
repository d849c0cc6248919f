# SPDX-License-Identifier: MIT
# Read by CPack before it makes the package: adds to the package's Depends
# those of the libraries the program links, as dpkg-shlibdeps finds them, with
# the corrections of shlibs.local. Reads CPACK_PALVENOR_PROGRAM (the program).

# dpkg-shlibdeps runs in a source tree: an empty debian/control is enough. It
# lies among CPack's own working files, apart from those of another CPack run.
set(work_folder "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/shlibdeps")
file(REMOVE_RECURSE "${work_folder}")
file(MAKE_DIRECTORY "${work_folder}/debian")
file(TOUCH "${work_folder}/debian/control")
execute_process(
    COMMAND dpkg-shlibdeps -O "-L${CMAKE_CURRENT_LIST_DIR}/shlibs.local" "${CPACK_PALVENOR_PROGRAM}"
    WORKING_DIRECTORY "${work_folder}"
    OUTPUT_VARIABLE substitutions OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT substitutions MATCHES "(^|\n)shlibs:Depends=([^\n]+)")
    message(FATAL_ERROR "dpkg-shlibdeps found no library dependency of ${CPACK_PALVENOR_PROGRAM}")
endif()
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${CMAKE_MATCH_2}")
