#include "shell/main_window_spec.h"
#include "src/lib/setup_hook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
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
    const MainWindowSpec spec("main", *Url::parse("https://palvenor.org/"));
    const FlagRow flags[] = {
        {"resizable", spec.resizable, true},
        {"minimizable", spec.minimizable, true},
        {"maximizable", spec.maximizable, true},
        {"closable", spec.closable, true},
        {"decorations", spec.decorations, true},
        {"hiddenTitle", spec.hiddenTitle, false},
        {"visible", spec.visible, true},
        {"focus", spec.focus, true},
        {"focusable", spec.focusable, true},
        {"maximized", spec.maximized, false},
        {"fullscreen", spec.fullscreen, false},
        {"alwaysOnTop", spec.alwaysOnTop, false},
        {"alwaysOnBottom", spec.alwaysOnBottom, false},
        {"visibleOnAllWorkspaces", spec.visibleOnAllWorkspaces, false},
        {"contentProtected", spec.contentProtected, false},
        {"transparent", spec.transparent, false},
        {"shadow", spec.shadow, true},
        {"incognito", spec.incognito, false},
        {"javascriptDisabled", spec.javascriptDisabled, false},
        {"zoomHotkeysEnabled", spec.zoomHotkeysEnabled, false},
        {"acceptFirstMouse", spec.acceptFirstMouse, false},
        {"allowLinkPreview", spec.allowLinkPreview, true},
        {"dragDropEnabled", spec.dragDropEnabled, true},
    };
    for (const auto& row : flags) {
        EXPECT_EQ(row.value, row.expected) << row.field;
    }
    const AbsentRow absent[] = {
        {"maxWidth", spec.maxWidth.has_value()},
        {"maxHeight", spec.maxHeight.has_value()},
        {"x", spec.x.has_value()},
        {"y", spec.y.has_value()},
        {"trafficLightPosition", spec.trafficLightPosition.has_value()},
        {"theme", spec.theme.has_value()},
        {"backgroundColor", spec.backgroundColor.has_value()},
        {"tabbingIdentifier", spec.tabbingIdentifier.has_value()},
        {"parent", spec.parent.has_value()},
        {"userAgent", spec.userAgent.has_value()},
        {"dataStoreIdentifier", spec.dataStoreIdentifier.has_value()},
        {"backgroundThrottling", spec.backgroundThrottling.has_value()},
        {"proxyUrl", spec.proxyUrl.has_value()},
        {"navigation_policy", spec.navigation_policy.has_value()},
    };
    for (const auto& row : absent) {
        EXPECT_FALSE(row.present) << row.field;
    }
    EXPECT_EQ(spec.titleBarStyle, TitleBarStyle::visible);
}

// An opener that writes its arguments, one per line, into a file.
class RecordingOpener {
public:
    RecordingOpener() {
        const auto folder = std::filesystem::temp_directory_path() /
                            ("palvenor-spec-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        script_ = folder / "opener";
        log_ = folder / "opened";
        std::ofstream(script_) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << log_.string() << "'\n";
        ::chmod(script_.c_str(), 0755);
    }
    ~RecordingOpener() { std::filesystem::remove_all(script_.parent_path()); }

    std::string program() const { return script_.string(); }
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
    auto spec = main_window_spec(settings);
    ASSERT_TRUE(spec.has_value()) << spec.error();
    EXPECT_EQ(spec->label, "main");
    EXPECT_EQ(spec->url.text(), "https://palvenor.org/start");
    EXPECT_EQ(spec->title, "Palvenor");
    EXPECT_EQ(spec->width, 1100.0);
    EXPECT_EQ(spec->height, 780.0);
    EXPECT_EQ(spec->minWidth, 380.0);
    EXPECT_EQ(spec->minHeight, 560.0);
    EXPECT_FALSE(spec->maxWidth.has_value());
    ASSERT_TRUE(spec->navigation_policy.has_value());

    const auto& policy = *spec->navigation_policy;
    EXPECT_TRUE(policy(*Url::parse("wss://a.b.palvenor.org:8443/x")));
    EXPECT_EQ(opener.opened(), "");
    EXPECT_FALSE(policy(*Url::parse("https://notpalvenor.org/?q=1")));
    EXPECT_EQ(opener.opened(), "https://notpalvenor.org/?q=1\n");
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
        const auto spec = main_window_spec(
            {.home_url = c.home_url, .opener = "/bin/true", .mock_capture_devices = false});
        ASSERT_FALSE(spec.has_value()) << c.home_url;
        EXPECT_EQ(spec.error(), c.error);
    }
}

} // namespace
} // namespace palvenor
