// SPDX-License-Identifier: MIT
#pragma once

#include <webkit2/webkit2.h>

namespace palvenor::gtk {

// Checks the spelling in the text fields of every page of `view`'s context, in
// the languages of the user's locale (as far as dictionaries of them are
// installed), unless the context checks already; the page's context menu
// offers the checker's suggestions. A locale that names no language (C,
// POSIX) checks nothing. Loading the dictionaries holds the main thread for
// tens of milliseconds, which at start would delay the first page's request
// and paint: the view's host calls this at the end of its first load.
void start_spell_checking(WebKitWebView* view);

} // namespace palvenor::gtk
