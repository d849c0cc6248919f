// SPDX-License-Identifier: MIT
// The AppKit and Foundation declarations that the macOS backend uses and
// GNUstep's headers lack, written from Apple's public API (macOS SDK) with
// the same names, types and availability. The compile check includes this
// file first; on a Mac the SDK's own headers declare all of it. Only what
// shell/cocoa/ uses is here.
#pragma once

#import <AppKit/AppKit.h>
#import <Foundation/Foundation.h>

// Availability is for Apple's compilers to check against the deployment
// target; on Linux there is no macOS version to check against.
#define API_AVAILABLE(...)

#ifndef NS_ASSUME_NONNULL_BEGIN
#define NS_ASSUME_NONNULL_BEGIN _Pragma("clang assume_nonnull begin")
#define @interface NSAlert(PalvenorMacOSAdditions)
@property(nullable, strong) NSView* accessoryView;
- (void)beginSheetModalForWindow:(NSWindow*)sheetWindow
               completionHandler:(void (^_Nullable)(NSModalResponse returnCode))handler
    API_AVAILABLE(macos(10.9));
@end

    NS_ASSUME_NONNULL_END _Pragma("clang assume_nonnull end")
#endif

        NS_ASSUME_NONNULL_BEGIN

    // On macOS, NSRect is CoreGraphics' CGRect.
    typedef NSRect CGRect;

typedef NSString* NSKeyValueChangeKey;

typedef NSString* NSAboutPanelOptionKey;
APPKIT_EXPORT NSAboutPanelOptionKey const NSAboutPanelOptionCredits API_AVAILABLE(macos(10.13));
APPKIT_EXPORT NSAboutPanelOptionKey const
    NSAboutPanelOptionApplicationName API_AVAILABLE(macos(10.13));
APPKIT_EXPORT NSAboutPanelOptionKey const
    NSAboutPanelOptionApplicationVersion API_AVAILABLE(macos(10.13));

@interface NSApplication (PalvenorMacOSAdditions)
@property(nullable, strong) NSMenu* helpMenu;
- (BOOL)setActivationPolicy:(NSApplicationActivationPolicy)activationPolicy;
- (void)activate API_AVAILABLE(macos(14.0));
@end

// AppKit's name of the application-defined event type since macOS 10.12.
static const NSEventType NSEventTypeApplicationDefined = NSApplicationDefined;

typedef NS_ENUM(NSUInteger, NSWindowSharingType) {
    NSWindowSharingNone = 0,
    NSWindowSharingReadOnly = 1,
    NSWindowSharingReadWrite = 2,
};

typedef NS_ENUM(NSInteger, NSWindowTitleVisibility) {
    NSWindowTitleVisible = 0,
    NSWindowTitleHidden = 1,
};

typedef NSString* NSWindowTabbingIdentifier;

@interface NSWindow (PalvenorMacOSAdditions)
@property NSWindowSharingType sharingType;
@property NSWindowTitleVisibility titleVisibility API_AVAILABLE(macos(10.10));
@property BOOL titlebarAppearsTransparent API_AVAILABLE(macos(10.10));
@property NSTitlebarSeparatorStyle titlebarSeparatorStyle API_AVAILABLE(macos(11.0));
@property(copy) NSWindowTabbingIdentifier tabbingIdentifier API_AVAILABLE(macos(10.12));
// From NSAppearanceCustomization, which NSWindow adopts.
@property(nullable, strong) NSAppearance* appearance;
- (void)toggleFullScreen:(nullable id)sender API_AVAILABLE(macos(10.7));
@end

NS_ASSUME_NONNULL_END
