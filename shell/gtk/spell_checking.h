// SPDX-License-Identifier: MIT
#pragma once

#include <webkit2/webkit2.h>

namespace palvenor::gtk {

// Checks the spelling in the text fields of every page of `context`, in the
// languages of the user's locale (as far as dictionaries of them are
// installed); the page's context menu offers the checker's suggestions.
void check_spelling(WebKitWebContext* context);

} // namespace palvenor::gtk
