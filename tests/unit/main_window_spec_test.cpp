// SPDX-License-Identifier: MIT
#include "shell/window/main_window_spec.h"
#include "src/lib/setup_hook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace palvenor {
namespace {

struct FlagRow {
    const char* field;
    bool value;
    bool expected;
};

struct AbsentRow {
    const char* field;
    bool present;
};

TEST(MainWindowSpec, EveryOtherFieldStartsAtTheShellsDefault) {
    const MainWindowSpec window_spec("main", *Url::parse("https://palvenor.org/"));
    const FlagRow flags[] = {
        {"resizable", window_spec.resizable, true},
        {"minimizable", window_spec.minimizable, true},
        {"maximizable", window_spec.maximizable, true},
        {"closable", window_spec.closable, true},
        {"decorations", window_spec.decorations, true},
        {"hiddenTitle", window_spec.hiddenTitle, false},
        {"visible", window_spec.visible, true},
        {"focus", window_spec.focus, true},
        {"focusable", window_spec.focusable, true},
        {"maximized", window_spec.maximized, false},
        {"fullscreen", window_spec.fullscreen, false},
        {"alwaysOnTop", window_spec.alwaysOnTop, false},
        {"alwaysOnBottom", window_spec.alwaysOnBottom, false},
        {"visibleOnAllWorkspaces", window_spec.visibleOnAllWorkspaces, false},
        {"contentProtected", window_spec.contentProtected, false},
        {"transparent", window_spec.transparent, false},
        {"shadow", window_spec.shadow, true},
        {"incognito", window_spec.incognito, false},
        {"javascriptDisabled", window_spec.javascriptDisabled, false},
        {"zoomHotkeysEnabled", window_spec.zoomHotkeysEnabled, false},
        {"acceptFirstMouse", window_spec.acceptFirstMouse, false},
        {"allowLinkPreview", window_spec.allowLinkPreview, true},
        {"dragDropEnabled", window_spec.dragDropEnabled, true},
    };
    for (const auto& row : flags) {
        EXPECT_EQ(row.value, row.expected) << row.field;
    }
    const AbsentRow absent[] = {
        {"maxWidth", window_spec.maxWidth.has_value()},
        {"maxHeight", window_spec.maxHeight.has_value()},
        {"x", window_spec.x.has_value()},
        {"y", window_spec.y.has_value()},
        {"trafficLightPosition", window_spec.trafficLightPosition.has_value()},
        {"theme", window_spec.theme.has_value()},
        {"backgroundColor", window_spec.backgroundColor.has_value()},
        {"tabbingIdentifier", window_spec.tabbingIdentifier.has_value()},
        {"parent", window_spec.parent.has_value()},
        {"userAgent", window_spec.userAgent.has_value()},
        {"dataStoreIdentifier", window_spec.dataStoreIdentifier.has_value()},
        {"backgroundThrottling", window_spec.backgroundThrottling.has_value()},
        {"proxyUrl", window_spec.proxyUrl.has_value()},
        {"navigation_rule", static_cast<bool>(window_spec.navigation_rule)},
        {"service_host", !window_spec.service_host.empty()},
    };
    for (const auto& row : absent) {
        EXPECT_FALSE(row.present) << row.field;
    }
    EXPECT_EQ(window_spec.titleBarStyle, TitleBarStyle::visible);
}

// An opener that writes its arguments, one per line, into a file.
class RecordingOpener {
public:
    RecordingOpener() {
        const auto folder = std::filesystem::temp_directory_path() /
                            ("palvenor-window_spec-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        script_ = folder / "opener";
        log_ = folder / "opened";
        std::ofstream(script_) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << log_.string() << "'\n";
        ::chmod(script_.c_str(), 0755);
    }
    ~RecordingOpener() { std::filesystem::remove_all(script_.parent_path()); }

    std::string program() const { return script_.string(); }
    // What it was started with once its log holds `lines` lines (or after 10 s):
    // it is started in the background.
    std::string opened_once(std::size_t lines) const {
        for (int i = 0; i < 200 && std::ranges::count(opened(), '\n') < static_cast<long>(lines);
             ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return opened();
    }
    std::string opened() const {
        std::ifstream file(log_);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path script_;
    std::filesystem::path log_;
};

TEST(MainWindowSpec, TheMainWindowsValuesAndPolicy) {
    const RecordingOpener opener;
    const std::string program = opener.program();
    const BuildSettings settings{
        .home_url = "https://palvenor.org/start", .opener = program, .mock_capture_devices = false};
    auto window_spec = main_window_spec(settings);
    ASSERT_TRUE(window_spec.has_value()) << window_spec.error();
    EXPECT_EQ(window_spec->label, "main");
    EXPECT_EQ(window_spec->url.text(), "https://palvenor.org/start");
    EXPECT_EQ(window_spec->title, "Palvenor");
    EXPECT_EQ(window_spec->width, 1100.0);
    EXPECT_EQ(window_spec->height, 780.0);
    EXPECT_EQ(window_spec->minWidth, 380.0);
    EXPECT_EQ(window_spec->minHeight, 560.0);
    EXPECT_FALSE(window_spec->maxWidth.has_value());
    EXPECT_EQ(window_spec->service_host, "palvenor.org");
    ASSERT_TRUE(window_spec->navigation_rule);

    const auto allows = [&](std::string_view target) {
        return window_spec->navigation_rule(*Url::parse(target), NavigationFrame::top,
                                            NavigationInitiator::user, next_user_action());
    };
    EXPECT_TRUE(allows("https://a.b.palvenor.org:8443/x"));
    EXPECT_FALSE(allows("https://notpalvenor.org/?q=1"));
    EXPECT_EQ(opener.opened_once(1), "https://notpalvenor.org/?q=1\n");
}

TEST(MainWindowSpec, AHomeUrlWithoutAHostIsAnError) {
    const struct {
        const char* home_url;
        const char* error;
    } cases[] = {
        {"palvenor.org", "the home URL \"palvenor.org\" is not an absolute URL"},
        {"mailto:team@palvenor.org", "the home URL \"mailto:team@palvenor.org\" has no host"},
    };
    for (const auto& c : cases) {
        const auto window_spec = main_window_spec(
            {.home_url = c.home_url, .opener = "/bin/true", .mock_capture_devices = false});
        ASSERT_FALSE(window_spec.has_value()) << c.home_url;
        EXPECT_EQ(window_spec.error(), c.error);
    }
}

} // namespace
} // namespace palvenor
