# SPDX-License-Identifier: MIT
# palvenor_embed_text(TARGET <target> HEADER <name.h> NAMESPACE <ns> FILES <file>...)
#
# Turns each text file into a `std::string_view` constant named after the
# file (dots and dashes become underscores: click-catcher.js -> click_catcher_js)
# in a generated header that <target> can include as "generated/<name.h>".
function(palvenor_embed_text)
    cmake_parse_arguments(EMBED "" "TARGET;HEADER;NAMESPACE" "FILES" ${ARGN})
    set(out_dir "${CMAKE_BINARY_DIR}/generated/generated")
    set(out "${out_dir}/${EMBED_HEADER}")
    set(inputs)
    foreach(file IN LISTS EMBED_FILES)
        get_filename_component(absolute "${file}" ABSOLUTE)
        list(APPEND inputs "${absolute}")
    endforeach()
    # The list travels as one argument; its separators must survive the command line.
    string(REPLACE ";" "$<SEMICOLON>" inputs_argument "${inputs}")
    add_custom_command(
        OUTPUT "${out}"
        COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DNAMESPACE=${EMBED_NAMESPACE}
                "-DFILES=${inputs_argument}" -P "${PALVENOR_EMBED_SCRIPT}"
        DEPENDS ${inputs} "${PALVENOR_EMBED_SCRIPT}"
        COMMENT "Embedding ${EMBED_HEADER}"
        VERBATIM)
    target_sources(${EMBED_TARGET} PRIVATE "${out}")
    target_include_directories(${EMBED_TARGET} PUBLIC "${CMAKE_BINARY_DIR}/generated")
endfunction()
set(PALVENOR_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/embed_text.cmake")
