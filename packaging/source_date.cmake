# SPDX-License-Identifier: MIT
# Read by CPack before it makes the packages: the same sources make the same
# packages, byte for byte. Every file in them (and the archives around them)
# carries the time of the sources' last commit, SOURCE_DATE_EPOCH, which both
# CPack and dpkg-deb (dbgsym.cmake) read; outside a git checkout, the time of
# the changelog's first entry. A SOURCE_DATE_EPOCH already set is kept.
# Reads CPACK_PALVENOR_SOURCE_FOLDER.

if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND git -C "${CPACK_PALVENOR_SOURCE_FOLDER}" log -1 --format=%ct
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status
        ERROR_QUIET)
    if(NOT status EQUAL 0 OR epoch STREQUAL "")
        execute_process(COMMAND dpkg-parsechangelog
                -l "${CPACK_PALVENOR_SOURCE_FOLDER}/packaging/changelog" -STimestamp
            OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    endif()
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
