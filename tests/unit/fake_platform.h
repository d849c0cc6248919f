// SPDX-License-Identifier: MIT
#pragma once

// A platform that records what the shell asks of it, for tests of the core.

#include "shell/platform.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace palvenor::testing {

struct FakeWebView final : PlatformWebView {
    void evaluate_script(std::string script) override { scripts.push_back(std::move(script)); }
    void reload() override {}
    void print() override { ++prints; }

    std::vector<std::string> scripts;
    int prints = 0;
};

// What the fake saw; it outlives the platform, which the application owns.
struct FakePlatformLog {
    std::optional<PlatformOptions> options;
    std::vector<MenuBar> menus;
    std::vector<WebViewRequest> windows;
    std::vector<std::shared_ptr<FakeWebView>> web_views;
    std::vector<std::function<void()>> destroy_window;
    std::vector<std::function<void()>> posted;
    // What the platform calls when the user or the system asks it to quit.
    std::function<void()> quit_request;
    int runs = 0;
    int quits = 0;
    std::optional<std::string> menu_error;
    std::optional<std::string> window_error;
};

class FakePlatform final : public Platform {
public:
    explicit FakePlatform(std::shared_ptr<FakePlatformLog> log)
        : log_(std::move(log)) {}

    std::expected<void, std::string> install_menu(const MenuBar& menu) override {
        if (log_->menu_error) {
            return std::unexpected(*log_->menu_error);
        }
        log_->menus.push_back(menu);
        return {};
    }

    std::expected<std::shared_ptr<PlatformWebView>, std::string>
    create_window(WebViewRequest request, std::function<void()> on_destroyed) override {
        if (log_->window_error) {
            return std::unexpected(*log_->window_error);
        }
        log_->windows.push_back(std::move(request));
        log_->destroy_window.push_back(std::move(on_destroyed));
        auto web_view = std::make_shared<FakeWebView>();
        log_->web_views.push_back(web_view);
        return web_view;
    }

    // The loop is ready at once and ends when the ready handler returns.
    void run(std::function<void()> on_ready, std::function<void()> on_quit_request) override {
        ++log_->runs;
        log_->quit_request = std::move(on_quit_request);
        on_ready();
    }

    void quit() override { ++log_->quits; }

    // Posted tasks wait in the log until a test runs them.
    void post(std::function<void()> task) override { log_->posted.push_back(std::move(task)); }

private:
    std::shared_ptr<FakePlatformLog> log_;
};

inline PlatformFactory fake_platform_factory(std::shared_ptr<FakePlatformLog> log) {
    return [log](const PlatformOptions& options)
               -> std::expected<std::unique_ptr<Platform>, std::string> {
        log->options = options;
        return std::make_unique<FakePlatform>(log);
    };
}

} // namespace palvenor::testing
