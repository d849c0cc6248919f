// SPDX-License-Identifier: MIT
#pragma once

#import <Foundation/Foundation.h>

namespace palvenor::cocoa {

// A page's alert(), confirm() and prompt(), answered at once with the fixed
// answers of answer_script_dialog (confirm false, prompt nil, which the page
// sees as null): nothing is shown and the page's script goes on. The answers
// are given here, not left to WKWebView's own answer for a UI delegate
// without these methods, so that they are the core's on both backends. The
// leave-page check has no method in the public UI delegate protocol:
// WKWebView lets the navigation go on by itself, which is the core's answer.
void answer_script_alert(void (^answer)(void));
void answer_script_confirm(void (^answer)(BOOL confirmed));
void answer_script_prompt(void (^answer)(NSString* text));

} // namespace palvenor::cocoa
