# SPDX-License-Identifier: MIT
# Release builds, and so the Debian package, carry Debian's hardening flags as
# dpkg-buildflags gives them with every hardening feature on: the strong stack
# protector, fortified libc calls, format strings checked as errors, and
# relocations made read-only and bound at start-up. The build type keeps its
# own choice of optimisation and debug information, so dpkg-buildflags' -O and
# -g are left out, as are its path maps (the tests find their fixtures by
# their source paths).
if(APPLE)
    return()
endif()
find_program(PALVENOR_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT PALVENOR_DPKG_BUILDFLAGS)
    if(CMAKE_BUILD_TYPE STREQUAL "Release")
        message(FATAL_ERROR "Release builds take their hardening flags from dpkg-buildflags "
            "(Debian package dpkg-dev), which is not installed")
    endif()
    return()
endif()

# Sets `result` to the list of flags that dpkg-buildflags gives in `variable`
# (CPPFLAGS, CFLAGS, CXXFLAGS or LDFLAGS).
function(palvenor_hardening_flags variable result)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-all"
            ${PALVENOR_DPKG_BUILDFLAGS} --get ${variable}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(O|g)")
    set(${result} "${flags}" PARENT_SCOPE)
endfunction()

palvenor_hardening_flags(CPPFLAGS palvenor_hardening_cppflags)
palvenor_hardening_flags(CFLAGS palvenor_hardening_cflags)
palvenor_hardening_flags(CXXFLAGS palvenor_hardening_cxxflags)
palvenor_hardening_flags(LDFLAGS palvenor_hardening_ldflags)

# Newer dpkg-buildflags add stack clash protection and control-flow protection
# (-fcf-protection on x86, branch protection on Arm) to the features above;
# where this one does not, they are added here as far as the compiler has them.
include(CheckCXXCompilerFlag)
foreach(flag IN ITEMS -fstack-clash-protection -fcf-protection -mbranch-protection=standard)
    string(MAKE_C_IDENTIFIER "palvenor_has${flag}" supported)
    if(NOT flag IN_LIST palvenor_hardening_cxxflags)
        check_cxx_compiler_flag(${flag} ${supported})
        if(${supported})
            list(APPEND palvenor_hardening_cflags ${flag})
            list(APPEND palvenor_hardening_cxxflags ${flag})
        endif()
    endif()
endforeach()

add_compile_options(
    "$<$<CONFIG:Release>:${palvenor_hardening_cppflags}>"
    "$<$<AND:$<CONFIG:Release>,$<COMPILE_LANGUAGE:C>>:${palvenor_hardening_cflags}>"
    "$<$<AND:$<CONFIG:Release>,$<COMPILE_LANGUAGE:CXX>>:${palvenor_hardening_cxxflags}>")
add_link_options("$<$<CONFIG:Release>:${palvenor_hardening_ldflags}>")
