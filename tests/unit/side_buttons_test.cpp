// SPDX-License-Identifier: MIT
#include "shell/input/side_buttons.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdlib.h>
#include <unistd.h>
#include <vector>

namespace palvenor {
namespace {

using nlohmann::json;

// Checks how X11 button numbers and state bits map to page mouse buttons, then what the script
// from side_button_script does for a press or a release. The script is run rather than compared as
// text: all cases go as JSON through a temporary file to a Node harness, which reports the points
// queried, the events dispatched and the history steps for each. Without node on the path that
// last test is skipped, and only the mappings and the refusal of other buttons are checked.
TEST(SideButtons, X11ButtonsEightAndNineAreThreeAndFour) {
    const std::vector<std::pair<unsigned, std::optional<int>>> cases = {
        {8, 3},
        {9, 4},
        {1, std::nullopt},
        {2, std::nullopt},
        {3, std::nullopt},
        {4, std::nullopt},
        {5, std::nullopt},
        {7, std::nullopt},
        {10, std::nullopt},
    };
    for (const auto& [x11, expected] : cases) {
        SCOPED_TRACE(x11);
        EXPECT_EQ(side_button_from_x11(x11), expected);
    }
}

TEST(SideButtons, X11StateGivesTheHeldButtons) {
    // X11 keeps buttons 1 to 5 in bits 8 to 12 of the state and the modifiers in the bits below.
    // Only the first three buttons count here, so 0x500, bits 8 and 10, gives primary and
    // secondary.
    const std::vector<std::pair<unsigned, unsigned>> cases = {
        {0, 0},
        {1U << 8, primary_button_bit},
        {1U << 9, middle_button_bit},
        {1U << 10, secondary_button_bit},
        {(1U << 8) | (1U << 10), primary_button_bit | secondary_button_bit},
        // Scroll buttons and keyboard modifiers are not held pointer buttons.
        {(1U << 11) | (1U << 12) | 0x0F, 0},
    };
    for (const auto& [state, expected] : cases) {
        SCOPED_TRACE(state);
        EXPECT_EQ(held_buttons_from_x11_state(state), expected);
    }
}

TEST(SideButtons, OtherButtonsGetNoScript) {
    // 8 and 9 are the X11 numbers of the side buttons. They are refused too, because the event
    // must carry the mapped 3 or 4.
    for (int button : {-1, 0, 1, 2, 5, 8, 9}) {
        for (auto action : {ButtonAction::press, ButtonAction::release}) {
            EXPECT_FALSE(side_button_script({.action = action, .button = button}).has_value())
                << button;
        }
    }
}

// Output from g_spawn_sync belongs to the caller and must be released with g_free, not delete.
struct GFree {
    void operator()(void* memory) const { g_free(memory); }
};

// Runs the harness over a list of {script, element, prevent} cases.
std::optional<json> run_in_stand_in_page(const json& cases) {
    // The harness is found beside this source file, so the source folder must be there when the
    // test runs.
    const auto harness = std::filesystem::path(__FILE__).parent_path() / "side_buttons_harness.js";
    std::string cases_file =
        (std::filesystem::temp_directory_path() / "palvenor-side-buttons-XXXXXX").string();
    // mkstemp creates the file and writes the final name over the X characters, so it needs a
    // writable buffer.
    const int fd = mkstemp(cases_file.data());
    if (fd < 0) {
        return std::nullopt;
    }
    close(fd);
    // The unnamed stream closes at the end of this statement, so the file is complete before node
    // opens it.
    std::ofstream(cases_file) << cases.dump();

    // argv needs writable characters, so both texts are named strings that live until the call
    // returns.
    std::string node = "node", harness_text = harness.string();
    char* argv[] = {node.data(), harness_text.data(), cases_file.data(), nullptr};
    char* out = nullptr;
    int status = 0;
    // Standard error is not captured, so the harness's own complaints show up in the test output.
    const bool ran = g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                                  &out, nullptr, &status, nullptr);
    std::unique_ptr<char, GFree> output(out);
    // Comes before the checks so that the file is also removed when the run fails.
    std::filesystem::remove(cases_file);
    // Starting node and its exit are separate failures: when the start fails, status still holds
    // its initial 0.
    if (!ran || !g_spawn_check_wait_status(status, nullptr)) {
        return std::nullopt;
    }
    return json::parse(output.get());
}

struct ScriptCase {
    const char* what;
    PointerButtonEvent event;
    bool element;
    bool prevent;
    json dispatched; // the event as the listener saw it
    json history;
};

// Builds the expected record from one position. Screen coordinates are shifted by 100 and 50, so
// the point 10, 20 expects 110, 70, while the client, page and layer values stay equal.
json event_fields(const char* target, const char* type, int button, int buttons, int x, int y,
                  int detail, Modifiers keys) {
    return {
        {"target", target},
        {"type", type},
        {"view", "window"},
        {"x", x},
        {"pageX", x},
        {"layerX", x},
        {"y", y},
        {"pageY", y},
        {"layerY", y},
        {"init",
         {{"button", button},
          {"buttons", buttons},
          {"clientX", x},
          {"clientY", y},
          {"screenX", 100 + x},
          {"screenY", 50 + y},
          {"detail", detail},
          {"bubbles", true},
          {"cancelable", true},
          {"composed", true},
          {"ctrlKey", keys.control},
          {"metaKey", keys.meta},
          {"shiftKey", keys.shift},
          {"altKey", keys.alt}}},
    };
}

TEST(SideButtons, ScriptDispatchesTheEventAndStepsThroughHistory) {
    if (gchar* node = g_find_program_in_path("node")) {
        g_free(node);
    } else {
        GTEST_SKIP() << "node is not installed";
    }
    const Modifiers none;
    const Modifiers control_shift{.control = true, .shift = true};
    const Modifiers meta_alt{.meta = true, .alt = true};
    // A press adds its own bit to the held buttons and a release clears it: back pressed with
    // primary held gives 1 | 8, and forward released with secondary held leaves 2. Coordinates
    // lose their fraction and stop at zero, so 10.7 becomes 10 and -5.5 becomes 0. Only a release
    // that the page did not prevent moves through history.
    const std::vector<ScriptCase> cases = {
        {"press back",
         {ButtonAction::press, 3, 10.7, 20.2, primary_button_bit, 1, none},
         true,
         false,
         event_fields("element", "mousedown", 3, 1 | 8, 10, 20, 1, none),
         json::array()},
        {"release back",
         {ButtonAction::release, 3, 10, 20, back_button_bit, 1, none},
         true,
         false,
         event_fields("element", "mouseup", 3, 0, 10, 20, 1, none),
         {"back"}},
        {"release back, prevented",
         {ButtonAction::release, 3, 10, 20, 0, 1, none},
         true,
         true,
         event_fields("element", "mouseup", 3, 0, 10, 20, 1, none),
         json::array()},
        {"release forward over no element, keys held",
         {ButtonAction::release, 4, 640, 480, forward_button_bit | secondary_button_bit, 2,
          control_shift},
         false,
         false,
         event_fields("document", "mouseup", 4, 2, 640, 480, 2, control_shift),
         {"forward"}},
        {"press forward outside the view, prevented",
         {ButtonAction::press, 4, -5.5, -3, 0, 1, meta_alt},
         true,
         true,
         event_fields("element", "mousedown", 4, 16, 0, 0, 1, meta_alt),
         json::array()},
        {"release forward, prevented",
         {ButtonAction::release, 4, 1, 2, 0, 3, none},
         true,
         true,
         event_fields("element", "mouseup", 4, 0, 1, 2, 3, none),
         json::array()},
    };
    json inputs = json::array();
    for (const auto& c : cases) {
        const auto script = side_button_script(c.event);
        ASSERT_TRUE(script.has_value()) << c.what;
        inputs.push_back({{"script", *script}, {"element", c.element}, {"prevent", c.prevent}});
    }
    const auto records = run_in_stand_in_page(inputs);
    ASSERT_TRUE(records.has_value()) << "the harness failed";
    // Records are matched to cases by index, so the counts must agree first.
    ASSERT_EQ(records->size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        const auto& record = (*records)[i];
        SCOPED_TRACE(c.what);
        // The element has to be looked up exactly once, at the same rounded point that the event
        // carries.
        const json point = {c.dispatched["x"], c.dispatched["y"]};
        EXPECT_EQ(record["pointQueries"], json::array({point}));
        EXPECT_EQ(record["dispatches"], json::array({c.dispatched}));
        EXPECT_EQ(record["history"], c.history);
    }
}

} // namespace
} // namespace palvenor
