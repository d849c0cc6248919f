// SPDX-License-Identifier: MIT
// The macOS platform: NSApplication runs the event loop, and each window
// holds one WKWebView.

#include "shell/cocoa/requests/downloads.h"
#include "shell/cocoa/web_view.h"
#include "shell/cocoa/window/main_window.h"
#include "shell/cocoa/window/menu_bar.h"
#include "shell/guarded.h"
#include "shell/main_thread.h"
#include "shell/platform.h"
#include "shell/quit_signals.h"

#import <AppKit/AppKit.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// Makes the program a regular application once it has finished launching,
// then reports the loop ready. The Quit item's request to terminate goes to
// the application's quit request, which ends the loop; AppKit itself ends
// nothing.
@interface PalvenorApplicationDelegate : NSObject <NSApplicationDelegate>
- (void)setReady:(std::function<void()>)ready quitRequest:(std::function<void()>)quitRequest;
@end

@implementation PalvenorApplicationDelegate {
    std::function<void()> _ready;
    std::function<void()> _quitRequest;
}

- (void)setReady:(std::function<void()>)ready quitRequest:(std::function<void()>)quitRequest {
    _ready = std::move(ready);
    _quitRequest = std::move(quitRequest);
}

- (NSApplicationTerminateReply)applicationShouldTerminate:(NSApplication*)sender {
    (void)sender;
    palvenor::guarded("applicationShouldTerminate", [&] {
        if (_quitRequest) {
            _quitRequest();
        }
    });
    return NSTerminateCancel;
}

- (void)applicationDidFinishLaunching:(NSNotification*)notification {
    (void)notification;
    palvenor::guarded("applicationDidFinishLaunching", [&] {
        // A Dock icon and the menu bar.
        [NSApp setActivationPolicy:NSApplicationActivationPolicyRegular];
        palvenor::cocoa::bring_application_to_front();
        if (_ready) {
            std::exchange(_ready, nullptr)();
        }
    });
}

// Quit from the menu ends the process inside AppKit, without the loop returning.
- (void)applicationWillTerminate:(NSNotification*)notification {
    (void)notification;
    palvenor::guarded("applicationWillTerminate", [] { palvenor::cocoa::abandon_downloads(); });
}
@end

namespace palvenor {

namespace {

class CocoaPlatform final : public Platform {
public:
    CocoaPlatform()
        : delegate_([[PalvenorApplicationDelegate alloc] init]) {}

    std::expected<void, std::string> install_menu(const MenuBar& menu) override {
        return cocoa::install_menu_bar(menu);
    }

    std::expected<std::shared_ptr<PlatformWebView>, std::string>
    create_window(WebViewRequest request, std::function<void()> on_destroyed) override {
        auto slot = std::make_shared<std::weak_ptr<cocoa::WebViewHost>>();
        auto host = cocoa::WebViewHost::create(
            std::move(request), [this, slot, on_destroyed = std::move(on_destroyed)] {
                std::erase_if(hosts_, [&](const auto& host) { return host == slot->lock(); });
                on_destroyed();
            });
        if (!host) {
            return std::unexpected(host.error());
        }
        *slot = *host;
        hosts_.push_back(*host);
        return *host;
    }

    void run(std::function<void()> on_ready, std::function<void()> on_quit_request) override {
        const QuitSignalWatch signals(on_quit_request);
        cocoa::clear_leftover_downloads();
        [delegate_ setReady:std::move(on_ready) quitRequest:std::move(on_quit_request)];
        // The application holds its delegate weakly; this platform keeps it.
        [NSApp setDelegate:delegate_];
        [NSApp run];
        // However the loop ends, no download is left half-written.
        cocoa::abandon_downloads();
    }

    void quit() override {
        [NSApp stop:nil];
        // The loop notices the stop only after its next event: give it one.
        NSEvent* wake = [NSEvent otherEventWithType:NSEventTypeApplicationDefined
                                           location:NSZeroPoint
                                      modifierFlags:0
                                          timestamp:0
                                       windowNumber:0
                                            context:nil
                                            subtype:0
                                              data1:0
                                              data2:0];
        [NSApp postEvent:wake atStart:YES];
    }

    void post(std::function<void()> task) override { post_to_main_loop(std::move(task)); }

private:
    PalvenorApplicationDelegate* delegate_;
    std::vector<std::shared_ptr<cocoa::WebViewHost>> hosts_;
};

} // namespace

// The identifier and the Dock icon come from the application bundle, and
// windows have no icon of their own on macOS; the engine offers no mock
// capture devices to its embedders.
std::expected<std::unique_ptr<Platform>, std::string>
make_platform(const PlatformOptions& /*options*/) {
    if (!on_main_thread()) {
        return std::unexpected("the application must be made on the main thread");
    }
    [NSApplication sharedApplication];
    return std::make_unique<CocoaPlatform>();
}

} // namespace palvenor
