// SPDX-License-Identifier: MIT
#pragma once

#import <WebKit/WebKit.h>

namespace palvenor::cocoa {

// Answers a file input of the page with the system's open panel, run
// application-modally: several files when the input allows several, folders
// when it allows folders; the chosen URLs are handed to the page on OK, none
// on any other answer. No title, message or type filter is set.
void choose_files(WKOpenPanelParameters* parameters, void (^answer)(NSArray<NSURL*>* urls));

} // namespace palvenor::cocoa
