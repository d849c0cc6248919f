// SPDX-License-Identifier: MIT
#pragma once

#include "shell/web_view_hooks.h"

#import <AppKit/AppKit.h>
#import <WebKit/WebKit.h>

namespace palvenor::cocoa {

// The web view as the window holds it: it answers a first click on the
// inactive window with `accept_first_mouse`, hands the side pointer buttons
// to the page (see pointer_buttons.h) and every drag to `drop` first (see
// file_drops.h; no hook leaves drags to the engine). Zero size: it takes the
// size of the view it is put in, and follows it.
WKWebView* make_page_view(WKWebViewConfiguration* configuration, bool accept_first_mouse,
                          DropHook drop);

// The user's last action (a mouse-down or a key press, not a held key's
// repeat) that reached a web view make_page_view made; unknown for any other
// view or before the first.
UserAction last_user_action(WKWebView* web_view);

// The window's content view that holds the web view: a key that reaches it
// (one the page left unhandled) is offered to the main menu and goes no
// further, so the menu's shortcuts work whatever the page does.
NSView* make_holder_view(NSRect frame);

} // namespace palvenor::cocoa
