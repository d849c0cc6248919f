// SPDX-License-Identifier: MIT
#include "bridge/commands/builtin_groups.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace palvenor {
namespace {

// Calls the built-in command groups directly, without a host or an access list, and checks that
// printing from the "webview" group is the one command handled among those tried. An invocation is
// made with a command name and a web view label, the group is found by name, and the answer and
// the labels passed to the print function are looked at afterwards.
CommandInvocation invocation_of(std::string command_name, std::string web_view_label) {
    CommandInvocation invocation{std::move(command_name), {}, {}, {}};
    invocation.call.web_view_label = std::move(web_view_label);
    invocation.call.window_label = "main";
    return invocation;
}

// The groups' commands as a call meets them once the access test has let it
// through (which no grant of this program does).
class BuiltinGroupsTest : public ::testing::Test {
protected:
    std::vector<std::string> printed;
    // The print function writes to printed through this. Members are destroyed in reverse order,
    // so printed, declared first, outlives the groups.
    std::vector<std::unique_ptr<Extension>> groups =
        builtin_command_groups([this](std::string_view label) { printed.emplace_back(label); });

    // Throws when the name is unknown, so a renamed group fails the test with a message and
    // callers need no check.
    Extension& group(std::string_view name) {
        for (auto& group : groups) {
            if (group->name() == name) {
                return *group;
            }
        }
        throw std::runtime_error("no group " + std::string(name));
    }
};

TEST_F(BuiltinGroupsTest, PrintPrintsTheCallingWebViewAndAnswersNull) {
    std::optional<BridgeReply> reply;
    Responder respond = [&reply](BridgeReply answer) { reply = std::move(answer); };
    auto invocation = invocation_of("print", "side");

    // The web view is "side" while its window is "main", so the label printed shows which of the
    // two was used.
    ASSERT_TRUE(group("webview").invoke(invocation, respond));
    EXPECT_EQ(printed, std::vector<std::string>{"side"});
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->outcome, BridgeReply::Outcome::ok);
    EXPECT_EQ(std::get<nlohmann::json>(reply->body), nlohmann::json(nullptr));
}

TEST_F(BuiltinGroupsTest, NoOtherCommandIsHandled) {
    // A group that returns false must not have answered as well, or the call would get two
    // replies.
    Responder respond = [](BridgeReply) { FAIL() << "answered a command it does not have"; };
    for (auto& extension : groups) {
        for (const char* command : {"print", "start_dragging", "internal_toggle_maximize", ""}) {
            // Skips the one pair that is handled; "print" is still tried on the other groups.
            if (extension->name() == "webview" && std::string_view(command) == "print") {
                continue;
            }
            SCOPED_TRACE(std::string(extension->name()) + "|" + command);
            auto invocation = invocation_of(command, "main");
            EXPECT_FALSE(extension->invoke(invocation, respond));
        }
    }
    EXPECT_TRUE(printed.empty());
}

} // namespace
} // namespace palvenor
