// SPDX-License-Identifier: MIT
#include "shell/cocoa/requests/file_chooser.h"

#import <AppKit/AppKit.h>

namespace palvenor::cocoa {

void choose_files(WKOpenPanelParameters* parameters, void (^answer)(NSArray<NSURL*>* urls)) {
    NSOpenPanel* panel = [NSOpenPanel openPanel];
    [panel setCanChooseFiles:YES];
    [panel setAllowsMultipleSelection:[parameters allowsMultipleSelection]];
    if (@available(macOS 10.13.4, *)) {
        [panel setCanChooseDirectories:[parameters allowsDirectories]];
    }
    answer([panel runModal] == NSModalResponseOK ? [panel URLs] : nil);
}

} // namespace palvenor::cocoa
