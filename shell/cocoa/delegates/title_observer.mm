// SPDX-License-Identifier: MIT
#include "shell/cocoa/delegates/title_observer.h"

#include "shell/cocoa/strings.h"
#include "shell/guarded.h"

namespace {

NSString* const title_key = @"title";

} // namespace

@interface PalvenorTitleObserver : NSObject
- (instancetype)initWithHook:(palvenor::TitleChangeHook)hook;
@end

@implementation PalvenorTitleObserver {
    palvenor::TitleChangeHook _hook;
}

- (instancetype)initWithHook:(palvenor::TitleChangeHook)hook {
    if ((self = [super init])) {
        _hook = std::move(hook);
    }
    return self;
}

- (void)observeValueForKeyPath:(NSString*)keyPath
                      ofObject:(id)object
                        change:(NSDictionary<NSKeyValueChangeKey, id>*)change
                       context:(void*)context {
    (void)keyPath;
    (void)object;
    (void)context;
    palvenor::guarded("title observer", [&] {
        id title = change[NSKeyValueChangeNewKey];
        _hook([title isKindOfClass:[NSString class]] ? palvenor::cocoa::std_string((NSString*)title)
                                                     : std::string());
    });
}
@end

namespace palvenor::cocoa {

NSObject* observe_title(WKWebView* view, TitleChangeHook hook) {
    PalvenorTitleObserver* observer = [[PalvenorTitleObserver alloc] initWithHook:std::move(hook)];
    [view addObserver:observer
           forKeyPath:title_key
              options:NSKeyValueObservingOptionNew
              context:nullptr];
    return observer;
}

void stop_observing_title(WKWebView* view, NSObject* observer) {
    if (observer != nil) {
        [view removeObserver:observer forKeyPath:title_key];
    }
}

} // namespace palvenor::cocoa
