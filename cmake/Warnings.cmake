add_library(palvenor_warnings INTERFACE)
target_compile_options(palvenor_warnings INTERFACE -Wall -Wextra -Wpedantic
    $<$<BOOL:${PALVENOR_WERROR}>:-Werror>)
