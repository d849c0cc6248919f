# SPDX-License-Identifier: MIT
# Run by ctest (po.catalogues): fails unless po/palvenor.pot is the template
# that xgettext makes from the sources now, and each language's file passes
# `msgfmt --check` without a warning and translates exactly that template's
# texts, none fuzzy.
file(MAKE_DIRECTORY "${WORK_FOLDER}")
set(fresh "${WORK_FOLDER}/palvenor.pot")

function(run_or_fail what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${what}:\n${output}")
    endif()
    set(output "${output}" PARENT_SCOPE)
endfunction()

# A template without its creation time, which differs from run to run, and
# without the source lines of its texts, which move with every edit nearby.
function(read_template path variable)
    file(READ "${path}" text)
    string(REGEX REPLACE "\"POT-Creation-Date: [^\"]*\"\n" "" text "${text}")
    string(REGEX REPLACE "#:[^\n]*\n" "" text "${text}")
    set(${variable} "${text}" PARENT_SCOPE)
endfunction()

run_or_fail("xgettext failed" ${XGETTEXT_COMMAND} --output=${fresh})
read_template("${fresh}" made)
read_template("${PO_FOLDER}/palvenor.pot" committed)
if(NOT made STREQUAL committed)
    message(FATAL_ERROR "po/palvenor.pot is not the template of the sources: "
        "run `cmake --build --preset release --target palvenor_pot` and update each .po "
        "(msgmerge --update po/LANGUAGE.po po/palvenor.pot)")
endif()

foreach(language IN LISTS LANGUAGES)
    set(po "${PO_FOLDER}/${language}.po")
    run_or_fail("${language}.po fails msgfmt --check"
        ${MSGFMT} --check --statistics -o /dev/null "${po}")
    if(NOT output MATCHES "^[0-9]+ translated messages?\\.\n$")
        message(FATAL_ERROR "${language}.po is not complete and clean:\n${output}")
    endif()
    run_or_fail("${language}.po lacks a translation of the template"
        ${MSGCMP} "${po}" "${fresh}")
    run_or_fail("${language}.po translates a text that the sources no longer have"
        ${MSGCMP} --use-untranslated "${fresh}" "${po}")
endforeach()
