# SPDX-License-Identifier: MIT
add_library(palvenor_warnings INTERFACE)
target_compile_options(palvenor_warnings INTERFACE -Wall -Wextra -Wpedantic
    # g++ 12 reports a false -Wrestrict on "literal" + std::string at -O2 (fixed in g++ 13).
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>
    $<$<BOOL:${PALVENOR_WERROR}>:-Werror>)
