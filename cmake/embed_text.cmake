# SPDX-License-Identifier: MIT
# Script mode: writes OUT, a header with one string constant per file in FILES.
file(WRITE "${OUT}.tmp" "// Generated from source files at build time; do not edit.\n#pragma once\n\n#include <string_view>\n\nnamespace ${NAMESPACE} {\n")
foreach(file IN LISTS FILES)
    get_filename_component(name "${file}" NAME)
    string(MAKE_C_IDENTIFIER "${name}" identifier)
    file(READ "${file}" hex HEX)
    string(LENGTH "${hex}" hex_length)
    math(EXPR size "${hex_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
    file(APPEND "${OUT}.tmp" "\ninline constexpr char ${identifier}_data[] = {${bytes} '\\0'};\ninline constexpr std::string_view ${identifier}{${identifier}_data, ${size}};\n")
endforeach()
file(APPEND "${OUT}.tmp" "\n} // namespace ${NAMESPACE}\n")
file(RENAME "${OUT}.tmp" "${OUT}")
