// SPDX-License-Identifier: MIT
#pragma once

#include "shell/window/context_menu.h"

#include <string_view>

namespace palvenor {

// The entry of WKWebView's context menu that an NSMenuItem's identifier
// names. WebKit gives each entry of its own an identifier of
// "WKMenuItemIdentifier" and what the entry does ("…OpenLinkInNewWindow");
// an entry with any other identifier, or none, is another entry. Separators
// are told by the item itself (isSeparatorItem), not by an identifier.
ContextMenuEntry webkit_context_menu_entry(std::string_view identifier);

} // namespace palvenor
