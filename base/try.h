// SPDX-License-Identifier: MIT
#pragma once

// PALVENOR_TRY(target, expression): `expression` is a std::expected. On
// success its value is moved into `target`, which may be a declaration
// ("const auto name") or an existing variable or member; on failure the
// calling function returns the expression's error, unchanged. It stands for
// the five lines that would otherwise repeat at every step of a function that
// builds a value from several fallible parts.
#define PALVENOR_TRY_CONCAT(a, b) a##b
#define PALVENOR_TRY_NAME(line) PALVENOR_TRY_CONCAT(palvenor_try_result_, line)
// NOLINTBEGIN(bugprone-macro-parentheses): a declaration cannot be parenthesized.
#define PALVENOR_TRY(target, expression)                                                           \
    auto PALVENOR_TRY_NAME(__LINE__) = (expression);                                               \
    if (!PALVENOR_TRY_NAME(__LINE__)) {                                                            \
        return std::unexpected(std::move(PALVENOR_TRY_NAME(__LINE__)).error());                    \
    }                                                                                              \
    target = std::move(*PALVENOR_TRY_NAME(__LINE__))
// NOLINTEND(bugprone-macro-parentheses)
