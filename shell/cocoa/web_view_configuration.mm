// SPDX-License-Identifier: MIT
#include "shell/cocoa/web_view_configuration.h"

#include "shell/cocoa/strings.h"
#include "shell/cocoa/window/main_window.h"
#include "shell/macos/appkit_window.h"
#include "shell/macos/website_data_store.h"

#import <AppKit/AppKit.h>

namespace palvenor::cocoa {

namespace {

// Sets a preference that WebKit offers by key only. A key this WebKit does
// not know is left alone: setting it would raise an exception.
void set_preference(WKPreferences* preferences, NSString* key, id value) {
    NSString* capitalised = [[[key substringToIndex:1] uppercaseString]
        stringByAppendingString:[key substringFromIndex:1]];
    NSString* setter = [NSString stringWithFormat:@"set%@:", capitalised];
    NSString* private_setter = [NSString stringWithFormat:@"_set%@:", capitalised];
    if ([preferences respondsToSelector:NSSelectorFromString(setter)] ||
        [preferences respondsToSelector:NSSelectorFromString(private_setter)]) {
        [preferences setValue:value forKey:key];
    }
}

} // namespace

WKWebsiteDataStore* website_data_store(const MainWindowSpec& window_spec) {
    const auto choice = website_data_store_choice(window_spec);
    switch (choice.kind) {
    case WebsiteDataStoreKind::non_persistent:
        return [WKWebsiteDataStore nonPersistentDataStore];
    case WebsiteDataStoreKind::identified:
        if (@available(macOS 14.0, *)) {
            auto bytes = choice.identifier;
            NSUUID* identifier = [[NSUUID alloc] initWithUUIDBytes:bytes.data()];
            return [WKWebsiteDataStore dataStoreForIdentifier:identifier];
        }
        return [WKWebsiteDataStore defaultDataStore];
    case WebsiteDataStoreKind::default_store:
        return [WKWebsiteDataStore defaultDataStore];
    }
    return [WKWebsiteDataStore defaultDataStore];
}

void set_preferences(WKWebViewConfiguration* configuration, const MainWindowSpec& window_spec) {
    WKPreferences* preferences = [configuration preferences];
    set_preference(preferences, @"allowsPictureInPictureMediaPlayback",
                   [NSNumber numberWithBool:YES]);
    set_preference(preferences, @"tabFocusesLinks", [NSNumber numberWithBool:YES]);
    if (window_spec.javascript_disabled) {
        if (@available(macOS 11.0, *)) {
            [[configuration defaultWebpagePreferences] setAllowsContentJavaScript:NO];
        } else {
            [preferences setJavaScriptEnabled:NO];
        }
    }
    [configuration setMediaTypesRequiringUserActionForPlayback:WKAudiovisualMediaTypeNone];
    if (window_spec.background_throttling) {
        if (@available(macOS 14.0, *)) {
            set_preference(preferences, @"inactiveSchedulingPolicy",
                           @(inactive_scheduling_policy(*window_spec.background_throttling)));
        }
    }
}

void set_view_options(WKWebView* view, const MainWindowSpec& window_spec) {
    [view setAllowsBackForwardNavigationGestures:NO];
    if (window_spec.background_color) {
        if (@available(macOS 12.0, *)) {
            [view setUnderPageBackgroundColor:srgb_colour(*window_spec.background_color)];
        }
    }
    if (!window_spec.visible) {
        [view setHidden:YES];
    }
}

void add_top_frame_script(WKUserContentController* content, std::string_view source) {
    WKUserScript* script =
        [[WKUserScript alloc] initWithSource:ns_string(source)
                               injectionTime:WKUserScriptInjectionTimeAtDocumentStart
                            forMainFrameOnly:YES];
    [content addUserScript:script];
}

} // namespace palvenor::cocoa
