// SPDX-License-Identifier: MIT
#include "shell/cocoa/requests/print.h"

#import <AppKit/AppKit.h>

namespace palvenor::cocoa {

void print_page(WKWebView* view) {
    if (@available(macOS 11.0, *)) {
        NSPrintInfo* info = [NSPrintInfo sharedPrintInfo];
        [info setTopMargin:0];
        [info setRightMargin:0];
        [info setBottomMargin:0];
        [info setLeftMargin:0];
        NSPrintOperation* operation = [view printOperationWithPrintInfo:info];
        [operation setCanSpawnSeparateThread:YES];
        // The operation's view starts without a size, which prints blank pages.
        [[operation view] setFrame:[view bounds]];
        [operation runOperationModalForWindow:[view window]
                                     delegate:nil
                               didRunSelector:nullptr
                                  contextInfo:nullptr];
    }
}

} // namespace palvenor::cocoa
