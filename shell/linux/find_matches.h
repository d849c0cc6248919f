// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace palvenor {

// The find bar counts at most this many matches.
inline constexpr unsigned most_counted_matches = 1000;

// What the find bar shows beside its text field once the page has been
// searched, in the user's language; in English:
// "No matches", "1 match", "7 matches", or "More than 1000
// matches" for a count above most_counted_matches.
std::string match_count_text(unsigned count);

// What the find bar's close button is called for screen readers and in its
// tooltip, in the user's language.
const char* find_bar_close_label();

} // namespace palvenor
