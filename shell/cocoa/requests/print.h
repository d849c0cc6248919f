// SPDX-License-Identifier: MIT
#pragma once

#import <WebKit/WebKit.h>

namespace palvenor::cocoa {

// Only the program's print command prints. A page's own print() needs no
// refusal here: WKWebView's public delegates have no call for it, so it
// does nothing.
//
// Prints the page in `view`: the shared print information with its four
// margins at zero, and the print panel as a sheet of the view's window.
// Before macOS 11 a web view cannot print, and nothing happens. Main thread.
void print_page(WKWebView* view);

} // namespace palvenor::cocoa
