// SPDX-License-Identifier: MIT
#include "shell/cocoa/window/menu_bar.h"

#include "shell/cocoa/strings.h"
#include "shell/cocoa/window/about_panel.h"
#include "shell/guarded.h"
#include "shell/macos/appkit_input.h"

#import <AppKit/AppKit.h>

#include <variant>

// The About item's target: it holds what the panel shows.
@interface PalvenorAboutItemTarget : NSObject
- (instancetype)initWithDetails:(palvenor::AboutDetails)details;
- (void)showAboutPanel:(id)sender;
@end

@implementation PalvenorAboutItemTarget {
    palvenor::AboutDetails _details;
}

- (instancetype)initWithDetails:(palvenor::AboutDetails)details {
    if ((self = [super init])) {
        _details = std::move(details);
    }
    return self;
}

- (void)showAboutPanel:(id)sender {
    (void)sender;
    palvenor::guarded("About", [&] { palvenor::cocoa::show_about_panel(_details); });
}
@end

namespace palvenor::cocoa {

namespace {

void set_key_equivalent(NSMenuItem* menu_item, const MenuItem& item) {
    if (!item.shortcut) {
        return;
    }
    const auto equivalent = appkit_key_equivalent(*item.shortcut);
    [menu_item setKeyEquivalent:ns_string(equivalent.key)];
    [menu_item
        setKeyEquivalentModifierMask:static_cast<NSEventModifierFlags>(equivalent.modifier_mask)];
}

std::expected<NSMenuItem*, std::string> menu_item(const MenuItem& item) {
    NSString* title = ns_string(shown_title(item.title));
    if (item.kind == MenuItemKind::services) {
        NSMenuItem* services = [[NSMenuItem alloc] initWithTitle:title
                                                          action:nullptr
                                                   keyEquivalent:@""];
        NSMenu* submenu = [[NSMenu alloc] initWithTitle:title];
        [services setSubmenu:submenu];
        [NSApp setServicesMenu:submenu];
        return services;
    }
    if (item.kind == MenuItemKind::about) {
        PalvenorAboutItemTarget* target =
            [[PalvenorAboutItemTarget alloc] initWithDetails:item.about.value_or(AboutDetails{})];
        NSMenuItem* about = [[NSMenuItem alloc] initWithTitle:title
                                                       action:@selector(showAboutPanel:)
                                                keyEquivalent:@""];
        // The item holds its target weakly, and its represented object strongly.
        [about setRepresentedObject:target];
        [about setTarget:target];
        return about;
    }
    if (item.action.empty()) {
        return std::unexpected("the menu item \"" + shown_title(item.title) + "\" has no action");
    }
    // No target: the action goes to the first responder that takes it (the
    // focused web view, the key window or the application).
    NSMenuItem* standard =
        [[NSMenuItem alloc] initWithTitle:title
                                   action:NSSelectorFromString(ns_string(item.action))
                            keyEquivalent:@""];
    set_key_equivalent(standard, item);
    return standard;
}

std::expected<NSMenu*, std::string> render(const Submenu& submenu) {
    NSMenu* menu = [[NSMenu alloc] initWithTitle:ns_string(shown_title(submenu.title))];
    for (const auto& entry : submenu.entries) {
        if (std::holds_alternative<MenuSeparator>(entry.value)) {
            [menu addItem:[NSMenuItem separatorItem]];
        } else if (const auto* nested = std::get_if<Submenu>(&entry.value)) {
            auto nested_menu = render(*nested);
            if (!nested_menu) {
                return nested_menu;
            }
            NSMenuItem* holder = [[NSMenuItem alloc] initWithTitle:[*nested_menu title]
                                                            action:nullptr
                                                     keyEquivalent:@""];
            [holder setSubmenu:*nested_menu];
            [holder setEnabled:nested->enabled];
            [menu addItem:holder];
        } else {
            auto item = menu_item(std::get<MenuItem>(entry.value));
            if (!item) {
                return std::unexpected(item.error());
            }
            [menu addItem:*item];
        }
    }
    return menu;
}

} // namespace

std::expected<void, std::string> install_menu_bar(const MenuBar& menu) {
    NSMenu* bar = [[NSMenu alloc] initWithTitle:@""];
    NSMenu* window_menu = nil;
    NSMenu* help_menu = nil;
    for (const auto& submenu : menu) {
        auto rendered = render(submenu);
        if (!rendered) {
            return std::unexpected(rendered.error());
        }
        NSMenuItem* holder = [[NSMenuItem alloc] initWithTitle:[*rendered title]
                                                        action:nullptr
                                                 keyEquivalent:@""];
        [holder setSubmenu:*rendered];
        [holder setEnabled:submenu.enabled];
        [bar addItem:holder];
        if (submenu.identifier == window_menu_identifier) {
            window_menu = *rendered;
        } else if (submenu.identifier == help_menu_identifier) {
            help_menu = *rendered;
        }
    }
    [NSApp setMainMenu:bar];
    // The system adds its window list to the one and its help search to the other.
    if (window_menu != nil) {
        [NSApp setWindowsMenu:window_menu];
    }
    if (help_menu != nil) {
        [NSApp setHelpMenu:help_menu];
    }
    return {};
}

} // namespace palvenor::cocoa
