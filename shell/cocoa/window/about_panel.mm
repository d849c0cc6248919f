// SPDX-License-Identifier: MIT
#include "shell/cocoa/window/about_panel.h"

#include "shell/cocoa/strings.h"

#import <AppKit/AppKit.h>

namespace palvenor::cocoa {

void show_about_panel(const AboutDetails& details) {
    NSMutableDictionary<NSAboutPanelOptionKey, id>* options = [NSMutableDictionary dictionary];
    options[NSAboutPanelOptionApplicationName] = ns_string(details.name);
    options[NSAboutPanelOptionApplicationVersion] = ns_string(details.version);
    if (details.copyright) {
        // The panel's documented key for the copyright line; it has no constant.
        options[@"Copyright"] = ns_string(*details.copyright);
    }
    if (details.authors) {
        options[NSAboutPanelOptionCredits] =
            [[NSAttributedString alloc] initWithString:ns_string(*details.authors)];
    }
    [NSApp orderFrontStandardAboutPanelWithOptions:options];
}

} // namespace palvenor::cocoa
