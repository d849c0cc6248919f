// SPDX-License-Identifier: MIT
#include "shell/window/main_window_spec.h"
#include "src/lib/setup_hook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <concepts>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace palvenor {
namespace {

// These overloads turn fields of different types into text, so that one table can hold them all. A
// string literal passed here would pick this bool overload, since a pointer converts to bool
// before it converts to std::string; text must come as a std::string.
std::string shown(bool value) {
    return value ? "true" : "false";
}
// The stream's default format writes 800.0 as "800". It keeps six significant digits, so larger or
// finer values would come out rounded.
std::string shown(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}
// The quotes tell a string that is there but empty from a missing one, which reads as none without
// quotes.
std::string shown(const std::string& value) {
    return '"' + value + '"';
}
std::string shown(TitleBarStyle style) {
    return style == TitleBarStyle::visible ? "visible" : "not visible";
}
template <typename T>
std::string shown(const std::optional<T>& value) {
    // Only doubles and strings get here: for other types the constrained overload below also fits
    // and is preferred. The overloads for the content must be declared above this template,
    // because a plain double gives the compiler no namespace to search later.
    return value ? shown(*value) : "none";
}
// Optional values whose content the table never shows: only whether they are there.
template <typename T>
    requires(!std::same_as<T, double> && !std::same_as<T, std::string>)
std::string shown(const std::optional<T>& value) {
    // Whatever the content, it reads as "set"; an optional bool holding false would too.
    return value ? "set" : "none";
}

// Every field of the window configuration under its configuration key, as it
// stands before the set-up hook changes anything, and the shell's default.
TEST(MainWindowSpec, EveryFieldStartsAtTheShellsDefault) {
    // Only the label and the URL are passed in, so their rows give back these arguments while the
    // other rows show initial values.
    const MainWindowSpec window_spec("main", *Url::parse("https://palvenor.org/"));
    const struct {
        const char* key;
        // The text is owned here because the helpers return temporaries, to which a pointer would
        // be left dangling.
        std::string value;
        const char* shell_default;
    } keys[] = {
        {"label", shown(window_spec.label), "\"main\""},
        {"url", window_spec.url.text(), "https://palvenor.org/"},
        {"title", shown(window_spec.title), "\"\""},
        {"width", shown(window_spec.width), "800"},
        {"height", shown(window_spec.height), "600"},
        {"minWidth", shown(window_spec.min_width), "none"},
        {"minHeight", shown(window_spec.min_height), "none"},
        {"maxWidth", shown(window_spec.max_width), "none"},
        {"maxHeight", shown(window_spec.max_height), "none"},
        {"x", shown(window_spec.x), "none"},
        {"y", shown(window_spec.y), "none"},
        {"resizable", shown(window_spec.resizable), "true"},
        {"minimizable", shown(window_spec.minimizable), "true"},
        {"maximizable", shown(window_spec.maximizable), "true"},
        {"closable", shown(window_spec.closable), "true"},
        {"decorations", shown(window_spec.decorations), "true"},
        {"titleBarStyle", shown(window_spec.title_bar_style), "visible"},
        {"hiddenTitle", shown(window_spec.hidden_title), "false"},
        {"trafficLightPosition", shown(window_spec.traffic_light_position), "none"},
        {"visible", shown(window_spec.visible), "true"},
        {"focus", shown(window_spec.focus), "true"},
        {"focusable", shown(window_spec.focusable), "true"},
        {"maximized", shown(window_spec.maximized), "false"},
        {"fullscreen", shown(window_spec.fullscreen), "false"},
        {"alwaysOnTop", shown(window_spec.always_on_top), "false"},
        {"alwaysOnBottom", shown(window_spec.always_on_bottom), "false"},
        {"visibleOnAllWorkspaces", shown(window_spec.visible_on_all_workspaces), "false"},
        {"contentProtected", shown(window_spec.content_protected), "false"},
        {"theme", shown(window_spec.theme), "none"},
        {"backgroundColor", shown(window_spec.background_color), "none"},
        {"transparent", shown(window_spec.transparent), "false"},
        {"shadow", shown(window_spec.shadow), "true"},
        {"tabbingIdentifier", shown(window_spec.tabbing_identifier), "none"},
        {"userAgent", shown(window_spec.user_agent), "none"},
        {"incognito", shown(window_spec.incognito), "false"},
        {"dataStoreIdentifier", shown(window_spec.data_store_identifier), "none"},
        {"javascriptDisabled", shown(window_spec.javascript_disabled), "false"},
        {"acceptFirstMouse", shown(window_spec.accept_first_mouse), "false"},
        {"allowLinkPreview", shown(window_spec.allow_link_preview), "true"},
        {"dragDropEnabled", shown(window_spec.drag_drop_enabled), "true"},
        {"backgroundThrottling", shown(window_spec.background_throttling), "none"},
    };
    // The rows use EXPECT, so one run reports all the fields that differ, each under its key.
    for (const auto& row : keys) {
        EXPECT_EQ(row.value, row.shell_default) << row.key;
    }
    // These two have no row in the table: at the start there is no rule to call and no host.
    EXPECT_FALSE(window_spec.navigation_rule);
    EXPECT_TRUE(window_spec.service_host.empty());
}

// An opener that writes its arguments, one per line, into a file.
class RecordingOpener {
public:
    // The process ID keeps test programs running at the same time apart. Two openers alive in one
    // process would share the folder, and the first to go would remove it for both.
    RecordingOpener() {
        const auto folder = std::filesystem::temp_directory_path() /
                            ("palvenor-window_spec-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        script_ = folder / "opener";
        log_ = folder / "opened";
        // The temporary stream closes at the end of this statement, so the script is complete, and
        // no longer open for writing, before anything starts it. The script appends, so that
        // several starts add up in one log.
        std::ofstream(script_) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << log_.string() << "'\n";
        ::chmod(script_.c_str(), 0755);
    }
    // Removes the whole folder, and with it the script and the log.
    ~RecordingOpener() { std::filesystem::remove_all(script_.parent_path()); }

    std::string program() const { return script_.string(); }
    // What it was started with once its log holds `lines` lines (or after 10 s):
    // it is started in the background.
    std::string opened_once(std::size_t lines) const {
        // Counting line ends rather than text means that a line only half written is still waited
        // for. The 200 rounds of 50 ms make up the 10 s.
        for (int i = 0; i < 200 && std::ranges::count(opened(), '\n') < static_cast<long>(lines);
             ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // After a timeout this returns whatever is there, so the caller's comparison fails and
        // shows it.
        return opened();
    }
    std::string opened() const {
        // Until the first start there is no log. The stream then fails to open and the result is
        // an empty string, not an error.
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
    // Declared first and so destroyed last: the script stays in place for as long as the
    // navigation rule can start it.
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
    EXPECT_EQ(window_spec->min_width, 380.0);
    EXPECT_EQ(window_spec->min_height, 560.0);
    EXPECT_FALSE(window_spec->max_width.has_value());
    // The service host is only the host of the home URL, while the window's own URL above keeps
    // its path.
    EXPECT_EQ(window_spec->service_host, "palvenor.org");
    // The lambda below calls the rule, and calling an empty one is not possible, so the test must
    // stop here.
    ASSERT_TRUE(window_spec->navigation_rule);

    // Frame and initiator are fixed, and each call takes a user action of its own, so that only
    // the target decides.
    const auto allows = [&](std::string_view target) {
        return window_spec->navigation_rule(*Url::parse(target), NavigationFrame::top,
                                            NavigationInitiator::user, next_user_action());
    };
    EXPECT_TRUE(allows("https://a.b.palvenor.org:8443/x"));
    EXPECT_FALSE(allows("https://notpalvenor.org/?q=1"));
    // The refused address is handed to the opener instead. The log must hold that one line alone,
    // so the allowed address before it was not passed on.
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
