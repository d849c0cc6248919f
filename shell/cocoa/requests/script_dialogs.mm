// SPDX-License-Identifier: MIT
#include "shell/cocoa/requests/script_dialogs.h"

namespace palvenor::cocoa {

namespace {

enum class CancelButton { absent, present };

NSAlert* script_alert(NSString* message, CancelButton cancel) {
    NSAlert* alert = [[NSAlert alloc] init];
    [alert setMessageText:message];
    [alert addButtonWithTitle:@"OK"];
    if (cancel == CancelButton::present) {
        [alert addButtonWithTitle:@"Cancel"];
    }
    return alert;
}

// Shows `alert` as a sheet on `window` and tells `chose_ok` whether the user
// chose its first button; without a window it tells at once that they did not.
void show_sheet(NSAlert* alert, NSWindow* window, void (^chose_ok)(BOOL ok)) {
    if (window == nil) {
        chose_ok(NO);
        return;
    }
    [alert beginSheetModalForWindow:window
                  completionHandler:^(NSModalResponse response) {
                      chose_ok(response == NSAlertFirstButtonReturn);
                  }];
}

} // namespace

void show_script_alert(NSWindow* window, NSString* message, void (^answer)(void)) {
    show_sheet(script_alert(message, CancelButton::absent), window, ^(BOOL /*ok*/) {
        answer();
    });
}

void show_script_confirm(NSWindow* window, NSString* message, void (^answer)(BOOL confirmed)) {
    show_sheet(script_alert(message, CancelButton::present), window, answer);
}

void show_script_prompt(NSWindow* window, NSString* prompt, NSString* default_text,
                        void (^answer)(NSString* text)) {
    NSAlert* alert = script_alert(prompt, CancelButton::present);
    NSTextField* field = [[NSTextField alloc] initWithFrame:NSMakeRect(0, 0, 260, 24)];
    [field setStringValue:default_text != nil ? default_text : @""];
    [alert setAccessoryView:field];
    show_sheet(alert, window, ^(BOOL ok) {
        answer(ok ? [field stringValue] : nil);
    });
}

} // namespace palvenor::cocoa
