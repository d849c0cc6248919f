// SPDX-License-Identifier: MIT
#include "shell/cocoa/window/main_window.h"

#include "shell/cocoa/strings.h"
#include "shell/guarded.h"
#include "shell/macos/appkit_window.h"
#include "shell/main_thread.h"

#include <optional>
#include <utility>

using palvenor::LogicalPosition;

// A window that can refuse to become the key window.
@interface PalvenorWindow : NSWindow
@property(nonatomic) BOOL focusable;
@end

@implementation PalvenorWindow
- (BOOL)canBecomeKeyWindow {
    return self.focusable;
}
- (BOOL)canBecomeMainWindow {
    return self.focusable;
}
@end

// Tells the shell of the window's end, and keeps the close, minimise and zoom
// buttons where the settings put them (AppKit lays the title bar out again
// whenever the window changes size).
@interface PalvenorWindowDelegate : NSObject <NSWindowDelegate>
- (instancetype)initWithClose:(std::function<void()>)onClose
         trafficLightPosition:(std::optional<LogicalPosition>)position;
- (void)placeTrafficLights:(NSWindow*)window;
@end

@implementation PalvenorWindowDelegate {
    std::function<void()> _onClose;
    std::optional<LogicalPosition> _trafficLightPosition;
}

- (instancetype)initWithClose:(std::function<void()>)onClose
         trafficLightPosition:(std::optional<LogicalPosition>)position {
    if ((self = [super init])) {
        _onClose = std::move(onClose);
        _trafficLightPosition = position;
    }
    return self;
}

// The shell's answer releases the window's host, which owns the window, this
// delegate and the web view: it runs on the next turn of the main loop, once
// -[NSWindow close] has returned, not while AppKit still uses them.
- (void)windowWillClose:(NSNotification*)notification {
    (void)notification;
    palvenor::guarded("windowWillClose", [&] {
        if (_onClose) {
            palvenor::post_to_main_loop(std::exchange(_onClose, nullptr));
        }
    });
}

- (void)windowDidResize:(NSNotification*)notification {
    [self placeTrafficLights:[notification object]];
}

// The close button's top-left corner goes to the position, measured from the
// window's top-left corner; the other two keep their distance from it.
- (void)placeTrafficLights:(NSWindow*)window {
    if (!_trafficLightPosition) {
        return;
    }
    NSButton* close = [window standardWindowButton:NSWindowCloseButton];
    NSView* titleBar = [close superview];
    if (close == nil || titleBar == nil) {
        return;
    }
    const NSRect closeFrame = [close frame];
    const CGFloat dx = _trafficLightPosition->x - closeFrame.origin.x;
    const CGFloat top = [titleBar isFlipped] ? _trafficLightPosition->y
                                             : NSHeight([titleBar bounds]) -
                                                   _trafficLightPosition->y - NSHeight(closeFrame);
    const CGFloat dy = top - closeFrame.origin.y;
    for (NSWindowButton kind :
         {NSWindowCloseButton, NSWindowMiniaturizeButton, NSWindowZoomButton}) {
        NSButton* button = [window standardWindowButton:kind];
        NSRect frame = [button frame];
        frame.origin.x += dx;
        frame.origin.y += dy;
        [button setFrameOrigin:frame.origin];
    }
}
@end

namespace palvenor::cocoa {

namespace {

void place(NSWindow* window, const MainWindowSpec& window_spec) {
    NSScreen* primary = [[NSScreen screens] firstObject];
    if (!window_spec.x || !window_spec.y || primary == nil) {
        [window center];
        return;
    }
    // Positions are measured from the top-left corner of the primary screen.
    const NSRect content = NSMakeRect(
        *window_spec.x,
        appkit_content_bottom(*window_spec.y, window_spec.height, NSMaxY([primary frame])),
        window_spec.width, window_spec.height);
    [window setFrame:[window frameRectForContentRect:content] display:NO];
}

void set_appearance(NSWindow* window, const MainWindowSpec& window_spec) {
    if (!window_spec.theme) {
        return;
    }
    if (@available(macOS 10.14, *)) {
        [window setAppearance:[NSAppearance appearanceNamed:*window_spec.theme == Theme::dark
                                                                ? NSAppearanceNameDarkAqua
                                                                : NSAppearanceNameAqua]];
    }
}

void set_colours(NSWindow* window, const MainWindowSpec& window_spec) {
    [window setHasShadow:window_spec.shadow];
    if (window_spec.transparent) {
        [window setOpaque:NO];
        [window setBackgroundColor:[NSColor clearColor]];
    } else if (window_spec.background_color) {
        [window setBackgroundColor:srgb_colour(*window_spec.background_color)];
    }
}

} // namespace

MadeWindow make_window(const MainWindowSpec& window_spec, std::function<void()> on_close) {
    const auto style = appkit_window_style(window_spec);
    PalvenorWindow* window = [[PalvenorWindow alloc]
        initWithContentRect:NSMakeRect(0, 0, window_spec.width, window_spec.height)
                  styleMask:static_cast<NSWindowStyleMask>(style.style_mask)
                    backing:NSBackingStoreBuffered
                      defer:NO];
    // The shell owns the window; closing it must not release it as well.
    [window setReleasedWhenClosed:NO];
    [window setFocusable:window_spec.focusable];
    // The title is the window's own: the page's title never reaches it.
    [window setTitle:ns_string(window_spec.title)];
    [window setTitlebarAppearsTransparent:style.titlebar_appears_transparent];
    [window setTitleVisibility:style.title_hidden ? NSWindowTitleHidden : NSWindowTitleVisible];
    if (window_spec.min_width || window_spec.min_height) {
        [window setContentMinSize:NSMakeSize(window_spec.min_width.value_or(0.0),
                                             window_spec.min_height.value_or(0.0))];
    }
    if (window_spec.max_width || window_spec.max_height) {
        [window setContentMaxSize:NSMakeSize(window_spec.max_width.value_or(CGFLOAT_MAX),
                                             window_spec.max_height.value_or(CGFLOAT_MAX))];
    }
    [[window standardWindowButton:NSWindowZoomButton] setEnabled:style.zoom_button_enabled];
    [window setLevel:style.level];
    [window
        setCollectionBehavior:static_cast<NSWindowCollectionBehavior>(style.collection_behavior)];
    [window setSharingType:static_cast<NSWindowSharingType>(style.sharing_type)];
    if (window_spec.tabbing_identifier) {
        [window setTabbingIdentifier:ns_string(*window_spec.tabbing_identifier)];
    }
    set_appearance(window, window_spec);
    set_colours(window, window_spec);
    place(window, window_spec);

    PalvenorWindowDelegate* delegate =
        [[PalvenorWindowDelegate alloc] initWithClose:std::move(on_close)
                                 trafficLightPosition:window_spec.traffic_light_position];
    [window setDelegate:delegate];
    [delegate placeTrafficLights:window];
    return {.window = window, .delegate = delegate};
}

void show_window(NSWindow* window, const MainWindowSpec& window_spec) {
    if (!window_spec.visible) {
        return;
    }
    if (window_spec.focus) {
        [window makeKeyAndOrderFront:nil];
    } else {
        [window orderFront:nil];
    }
    if (window_spec.maximized) {
        [window zoom:nil];
    }
    if (window_spec.fullscreen) {
        [window toggleFullScreen:nil];
    }
}

NSColor* srgb_colour(const Rgba& rgba) {
    return [NSColor colorWithSRGBRed:rgba.red / 255.0
                               green:rgba.green / 255.0
                                blue:rgba.blue / 255.0
                               alpha:rgba.alpha / 255.0];
}

void bring_application_to_front() {
    if (@available(macOS 14.0, *)) {
        [NSApp activate];
    } else {
        [NSApp activateIgnoringOtherApps:YES];
    }
}

} // namespace palvenor::cocoa
