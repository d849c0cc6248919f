// SPDX-License-Identifier: MIT
#include "shell/linux/find_matches.h"

#include "shell/translation.h"

namespace palvenor {

// Gives the find bar its translated texts; a count of exactly 1000 still goes through the plural
// choice and reads as exact, and 1001 is the first to read "More than".
std::string match_count_text(unsigned count) {
    if (count == 0) {
        return translated("No matches");
    }
    if (count > most_counted_matches) {
        return with_count(translated("More than {count} matches"), most_counted_matches);
    }
    return with_count(translated_plural("{count} match", "{count} matches", count), count);
}

const char* find_bar_close_label() {
    return translated("Close the find bar");
}

} // namespace palvenor
