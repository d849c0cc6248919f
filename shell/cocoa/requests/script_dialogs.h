// SPDX-License-Identifier: MIT
#pragma once

#import <AppKit/AppKit.h>

namespace palvenor::cocoa {

// A page's alert(), confirm() and prompt(), each shown as a sheet on `window`
// and answered with what the user chose: OK, or Cancel (false, or no text).
// WKWebView would otherwise answer each one itself as if the user had chosen
// Cancel, without asking anyone. Each answer is given exactly once; without
// a window to show the sheet on, at once, as Cancel.
void show_script_alert(NSWindow* window, NSString* message, void (^answer)(void));
void show_script_confirm(NSWindow* window, NSString* message, void (^answer)(BOOL confirmed));
void show_script_prompt(NSWindow* window, NSString* prompt, NSString* default_text,
                        void (^answer)(NSString* text));

} // namespace palvenor::cocoa
