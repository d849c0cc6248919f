# SPDX-License-Identifier: MIT
# Run by CPack once it has made the package: makes the package's companion
# PACKAGE-dbgsym, which holds the debug symbols of the program the package
# ships stripped. They sit where debuggers look them up by the build id that
# the stripped program keeps: /usr/lib/debug/.build-id/XX/REST.debug.
# Reads CPACK_PALVENOR_PROGRAM (the unstripped program) and CPack's settings.

function(run)
    execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    set(output "${output}" PARENT_SCOPE)
endfunction()

set(version "${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
run(dpkg --print-architecture)
set(architecture "${output}")
run(readelf --notes "${CPACK_PALVENOR_PROGRAM}")
if(NOT output MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
    message(FATAL_ERROR "${CPACK_PALVENOR_PROGRAM} has no build id")
endif()
set(build_id "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
set(debug_file "usr/lib/debug/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug")

set(name "${CPACK_PACKAGE_NAME}-dbgsym")
set(root "${CPACK_TOPLEVEL_DIRECTORY}/${name}")
file(REMOVE_RECURSE "${root}")
get_filename_component(debug_folder "${root}/${debug_file}" DIRECTORY)
file(MAKE_DIRECTORY "${debug_folder}" "${root}/DEBIAN" "${root}/usr/share/doc")
run(objcopy --only-keep-debug --compress-debug-sections "${CPACK_PALVENOR_PROGRAM}"
    "${root}/${debug_file}")
# The package's documentation folder stands in for this one's, as the
# companion is only ever installed beside the package of the same version.
file(CREATE_LINK "${CPACK_PACKAGE_NAME}" "${root}/usr/share/doc/${name}" SYMBOLIC)
run(chmod -R u=rwX,go=rX "${root}")
file(CHMOD "${root}/${debug_file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

file(MD5 "${root}/${debug_file}" checksum)
file(WRITE "${root}/DEBIAN/md5sums" "${checksum}  ${debug_file}\n")
file(SIZE "${root}/${debug_file}" size)
math(EXPR installed_kib "(${size} + 1023) / 1024")
file(WRITE "${root}/DEBIAN/control" "Package: ${name}
Source: ${CPACK_PACKAGE_NAME}
Version: ${version}
Architecture: ${architecture}
Maintainer: ${CPACK_PACKAGE_CONTACT}
Installed-Size: ${installed_kib}
Depends: ${CPACK_PACKAGE_NAME} (= ${version})
Section: debug
Priority: optional
Auto-Built-Package: debug-symbols
Build-Ids: ${build_id}
Description: debug symbols for ${CPACK_PACKAGE_NAME}
")
run(dpkg-deb --root-owner-group --build "${root}"
    "${CPACK_PACKAGE_DIRECTORY}/${name}_${version}_${architecture}.ddeb")
