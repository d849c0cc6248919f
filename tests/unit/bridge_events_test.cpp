// SPDX-License-Identifier: MIT
#include "bridge/commands/events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace palvenor {
namespace {

// Checks how window events reach page scripts: which event names are accepted, what the built-in
// events are called, what the registration and delivery scripts contain, and which web views an
// emitted event goes to. A listener is kept with its web view, event name, target and number. An
// emit picks the listeners whose event and target match and writes one script per web view with
// their numbers.
TEST(BridgeEvents, AcceptsOnlyTheEventNameCharacters) {
    const std::vector<std::pair<std::string_view, bool>> cases = {
        {"vantrel://resize", true},
        {"a-b_c/d:E9", true},
        {"", false},
        {"a b", false},
        {"a'b", false},
        {"a.b", false},
        {"é", false},
        {"a\nb", false},
    };
    for (const auto& [name, valid] : cases) {
        EXPECT_EQ(is_valid_event_name(name), valid) << name;
    }
}

TEST(BridgeEvents, NamesTheWindowEvents) {
    EXPECT_EQ(window_event_name(WindowEvent::resize), "vantrel://resize");
    EXPECT_EQ(window_event_name(WindowEvent::close_requested), "vantrel://close-requested");
    EXPECT_EQ(window_event_name(WindowEvent::theme_changed), "vantrel://theme-changed");
    EXPECT_EQ(window_event_name(WindowEvent::drag_leave), "vantrel://drag-leave");
}

// The scripts are searched for the parts that matter, so the text around them may change. Names
// and targets must appear as JSON literals.
TEST(BridgeEvents, WritesTheRegistrationAndDeliveryScripts) {
    const std::string registration =
        listener_registration_script("vantrel://resize", 3, WindowTarget{"main"}, 77);
    EXPECT_NE(registration.find(
                  "Object.defineProperty(window, '__internal_unstable_listeners_object_id__', "
                  "{ value: Object.create(null) })"),
              std::string::npos);
    EXPECT_NE(
        registration.find(
            R"(Object.defineProperty(registry["vantrel://resize"], 3, { value: { target: {"kind":"Window","label":"main"}, handlerId: 77 }, configurable: true }))"),
        std::string::npos)
        << registration;

    // With no listener numbers there is nothing to deliver to, so there is no script at all.
    EXPECT_EQ(event_delivery_script("e", nlohmann::json(1), {}), std::nullopt);
    const std::vector<std::uint32_t> ids = {4, 5};
    const auto delivery = event_delivery_script("vantrel://move", {{"x", 1}}, ids);
    ASSERT_TRUE(delivery.has_value());
    // The payload is written as a string that holds JSON text, hence the escaped quotes: {"x":1}
    // becomes "{\"x\":1}".
    EXPECT_NE(
        delivery->find(R"(deliver({ event: "vantrel://move", payload: "{\"x\":1}" }, [4,5]))"),
        std::string::npos)
        << *delivery;
    EXPECT_NE(delivery->find("window['__internal_unstable_listeners_function_id__']"),
              std::string::npos);
}

TEST(BridgeEvents, EmitsOnlyToWebViewsWithMatchingListeners) {
    EventListeners listeners;
    EXPECT_TRUE(listeners.emit("vantrel://resize", WindowTarget{"main"}, {}).empty());
    // A name with a space is refused when the listener is added, so it never gets into a script.
    EXPECT_FALSE(listeners.add("main", "bad name", AnyTarget{}, 1));
    ASSERT_TRUE(listeners.add("main", "vantrel://resize", WindowTarget{"main"}, 1));
    ASSERT_TRUE(listeners.add("main", "vantrel://resize", AnyTarget{}, 2));
    ASSERT_TRUE(listeners.add("main", "vantrel://resize", WindowTarget{"other"}, 3));
    ASSERT_TRUE(listeners.add("side", "vantrel://move", AnyTarget{}, 4));

    const auto deliveries =
        listeners.emit("vantrel://resize", WindowTarget{"main"}, {{"width", 1}});
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].web_view, "main");
    // Listeners 1 and 2 share one script. Number 3 listens to the window "other", and 4 belongs to
    // another web view and another event.
    EXPECT_NE(deliveries[0].script.find("[1,2])"), std::string::npos) << deliveries[0].script;
    EXPECT_TRUE(listeners.emit("vantrel://blur", WindowTarget{"main"}, {}).empty());
}

} // namespace
} // namespace palvenor
