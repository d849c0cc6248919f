// SPDX-License-Identifier: MIT
#include "tests/support/bridge_host_fixture.h"
#include "tests/unit/response_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace palvenor {
namespace {

// An extension that records what reaches it and answers at once.
class RecordingExtension final : public Extension {
public:
    // The name is what routes a call here: Host registers one under "test", and commands of the
    // form "plugin:test|…" reach it.
    explicit RecordingExtension(std::string name)
        : name_(std::move(name)) {}
    std::string_view name() const override { return name_; }
    // The invocation is copied before its name is looked at, so a command this extension turns
    // down is recorded too. Returning false without answering leaves the reply to the host, which
    // then reports "Command unknown not found" in the test of granted calls. For "known" it offers
    // two answers, and the tests expect one script per call.
    bool invoke(CommandInvocation& invocation, Responder& respond) override {
        invocations.push_back(invocation);
        if (invocation.command_name != "known") {
            return false;
        }
        respond(BridgeReply::success(nlohmann::json("done")));
        respond(BridgeReply::success(nlohmann::json("twice"))); // the host must drop this one
        return true;
    }
    // Kept in order of arrival, so a test can find a call by its position among those that got
    // through.
    std::vector<CommandInvocation> invocations;

private:
    std::string name_;
};

// The program's host over an access list, with an extension "test" that
// records its calls, and one call's answers collected.
struct Host : BridgeHostFixture {
    // The base is constructed first, so extensions and host exist before the recorder is added.
    explicit Host(AccessList list)
        : BridgeHostFixture(std::move(list), write_to_standard_error) {
        auto recording = std::make_unique<RecordingExtension>("test");
        // Taken before the move, because the unique_ptr is empty afterwards. The move passes on
        // ownership but leaves the object where it is, so this pointer holds for as long as
        // extensions keeps the extension.
        recorder = recording.get();
        extensions.add(std::move(recording));
    }

    // Answers of posted calls (scripts), in order.
    std::vector<std::string> post(const std::string& command, std::string_view origin,
                                  std::string_view key = fixture_key,
                                  const nlohmann::json& options = nullptr) {
        // Callback 1 stands for success and 2 for failure, so runCallback(1, …) in a script is an
        // answer and runCallback(2, …) a refusal. Without options from the caller the field is
        // still sent, as JSON null.
        nlohmann::json message = {{"cmd", command},
                                  {"callback", 1},
                                  {"error", 2},
                                  {"payload", nlohmann::json::object()},
                                  {"__VANTREL_INVOKE_KEY__", key},
                                  {"options", options}};
        std::vector<std::string> scripts;
        // The origin must be text that Url::parse accepts, because the result is dereferenced at
        // once. The lambda writes to a local vector, so an answer has to come before this function
        // returns. An empty result means that the call was dropped without an answer.
        host.handle_posted_message(
            message.dump(), *Url::parse(origin), fixture_labels,
            [&scripts](std::string script) { scripts.push_back(std::move(script)); });
        return scripts;
    }

    // Answers of custom-scheme calls, in order.
    std::vector<HttpResponse> fetch(std::string_view path, std::string_view origin,
                                    std::string_view key = fixture_key, Headers extra = {}) {
        // The path goes into the URL as it stands, so a caller has to encode ':' and '|' in a
        // command key first. The headers carry what post puts into its message: the key, the
        // origin and the callback numbers 1 and 2.
        HttpRequest request{"POST",
                            "ipc://localhost/" + std::string(path),
                            {{"Content-Type", "application/json"},
                             {"Vantrel-Invoke-Key", std::string(key)},
                             {"Origin", std::string(origin)},
                             {"Vantrel-Callback", "1"},
                             {"Vantrel-Error", "2"}},
                            to_bytes("{}")};
        // Extra headers go behind the fixed ones and replace none of them, so a name given twice
        // would stand in the list twice.
        request.headers.insert(request.headers.end(), extra.begin(), extra.end());
        std::vector<HttpResponse> answers;
        // As in post, the answer must arrive before the vector goes out of scope.
        host.handle_scheme_request(request, fixture_labels, [&answers](HttpResponse answer) {
            answers.push_back(std::move(answer));
        });
        return answers;
    }

    // Not owned; it points into the extension that extensions holds.
    RecordingExtension* recorder = nullptr;
};

// Encodes just the two separators of a command key: "plugin:opener|open_url" becomes
// "plugin%3Aopener%7Copen_url". A '%' in the key would pass unchanged and could be read as an
// escape later, so keys given here must not hold one.
std::string percent_encoded(std::string_view key) {
    std::string encoded;
    for (const char c : key) {
        if (c == ':') {
            encoded += "%3A";
        } else if (c == '|') {
            encoded += "%7C";
        } else {
            encoded += c;
        }
    }
    return encoded;
}

// An origin that the compiled list does not treat as local: an unknown plain command is refused
// for it by the access test, before any lookup.
constexpr std::string_view remote = "https://palvenor.test";
constexpr std::string_view local = "vantrel://localhost";

// Sends each case down both routes and expects the same error text from each. The posted call gets
// it as the argument of callback 2, the scheme call as a JSON string in the body, which is why
// quotes are put around it. The origin decides how far a call gets.
TEST(BridgeDispatch, AnswersEveryCallWithTheCompiledList) {
    struct Case {
        std::string command;
        std::string_view origin;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"plugin:opener|open_url", remote, "Command plugin:opener|open_url not allowed by ACL"},
        {"plugin:opener|open_url", local, "Command plugin:opener|open_url not allowed by ACL"},
        {"plugin:webview|print", remote, "Command plugin:webview|print not allowed by ACL"},
        {"plugin:window|internal_toggle_maximize", local,
         "Command plugin:window|internal_toggle_maximize not allowed by ACL"},
        {"nothing", remote, "Command nothing not allowed by ACL"},
        {"nothing", local, "Command nothing not found"},
        {"nothing", "vantrel://LOCALHOST/index.html", "Command nothing not found"},
        {"nothing", "vantrel://other", "Command nothing not allowed by ACL"},
        {"nothing", "http://localhost", "Command nothing not allowed by ACL"},
        // The channel fetch is exempt from the access test, from any page.
        {"plugin:__VANTREL_CHANNEL__|fetch", remote, "missing channel id header"},
        {"plugin:__VANTREL_CHANNEL__|fetch", local, "missing channel id header"},
        {"plugin:__VANTREL_CHANNEL__|other", remote,
         "Command plugin:__VANTREL_CHANNEL__|other not allowed by ACL"},
    };
    Host host(compiled_access_list());
    for (const auto& [command, origin, error] : cases) {
        const auto scripts = host.post(command, origin);
        // An assertion rather than an expectation, because the next line indexes the vector and
        // must not run on an empty one.
        ASSERT_EQ(scripts.size(), 1u) << command << " from " << origin;
        EXPECT_EQ(scripts[0], "window.__VANTREL_INTERNALS__.runCallback(2, \"" + error + "\")")
            << command << " from " << origin;

        // The URL form of the key must decode back to the same command, or the error text, which
        // repeats the command, would differ from the posted one.
        const auto answers = host.fetch(percent_encoded(command), origin);
        ASSERT_EQ(answers.size(), 1u) << command << " from " << origin;
        EXPECT_EQ(find_header(answers[0].headers, "Vantrel-Response"), "error");
        EXPECT_EQ(body_text(answers[0]), "\"" + error + "\"") << command << " from " << origin;
    }
    EXPECT_TRUE(host.recorder->invocations.empty());
}

// Reading a stored value removes it. The first fetch with the id returns [1,2] and the second,
// with the same id, gets "data not found". The page is a remote one with no grant, since this
// command skips the access test.
TEST(BridgeDispatch, FetchesStoredChannelValuesOnce) {
    Host host(compiled_access_list());
    const std::uint32_t id = host.channels.store(nlohmann::json({1, 2}));
    // The id travels as decimal text in a header, for scheme calls as a real one and for posted
    // calls inside options.
    const Headers header = {{"Vantrel-Channel-Id", std::to_string(id)}};
    const auto first =
        host.fetch("plugin%3A__VANTREL_CHANNEL__%7Cfetch", remote, fixture_key, header);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(find_header(first[0].headers, "Vantrel-Response"), "ok");
    EXPECT_EQ(body_text(first[0]), "[1,2]");
    const auto again =
        host.fetch("plugin%3A__VANTREL_CHANNEL__%7Cfetch", remote, fixture_key, header);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(body_text(again[0]), "\"data not found\"");
    // "x1" is not a number, so the call is answered as if the header were absent, not with "data
    // not found".
    const auto unreadable = host.post("plugin:__VANTREL_CHANNEL__|fetch", remote, fixture_key,
                                      {{"headers", {{"Vantrel-Channel-Id", "x1"}}}});
    ASSERT_EQ(unreadable.size(), 1u);
    EXPECT_EQ(unreadable[0],
              "window.__VANTREL_INTERNALS__.runCallback(2, \"missing channel id header\")");
}

// A call with a wrong key gets no answer on either route, only a line on standard error. The three
// wrong keys are one of the right length with its last character changed, an empty one, and the
// right key with one character more, so a comparison of a prefix or of the length alone would be
// caught.
TEST(BridgeDispatch, DropsAWrongKeyWithALineThatNamesNoKey) {
    std::string near_miss(fixture_key);
    // The change only makes a wrong key while the real one is not empty and does not end in 'X'.
    near_miss.back() = 'X';
    for (const std::string& key : {near_miss, std::string(), std::string(fixture_key) + "0"}) {
        // A new host for each key: the two calls per key make six drops over the loop, one more
        // than the five lines the flood test expects from a single host.
        Host host(compiled_access_list());
        testing::internal::CaptureStderr();
        const auto scripts = host.post("plugin:opener|open_url", remote, key);
        const auto answers = host.fetch("plugin%3Aopener%7Copen_url", remote, key);
        const std::string diagnostics = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(scripts.empty());
        EXPECT_TRUE(answers.empty());
        // One line for the posted call and one for the scheme call.
        EXPECT_EQ(std::ranges::count(diagnostics, '\n'), 2) << diagnostics;
        EXPECT_NE(diagnostics.find("wrong bridge key"), std::string::npos) << diagnostics;
        EXPECT_EQ(diagnostics.find(fixture_key), std::string::npos);
        // The first eight characters are looked for as well, so a line that shows a shortened key
        // fails too.
        EXPECT_EQ(diagnostics.find(fixture_key.substr(0, 8)), std::string::npos);
        // An empty string is found at position 0 of any text, so the check would fail for the
        // empty key whatever was written.
        if (!key.empty()) {
            EXPECT_EQ(diagnostics.find(key), std::string::npos);
        }
    }
}

// Two thousand calls are dropped, one on each route per round, yet only five lines may appear.
// Both routes draw on the same allowance; with one each there would be ten lines.
TEST(BridgeDispatch, AFloodOfWrongKeysWritesAFewLinesAndNoKey) {
    Host host(compiled_access_list());
    const std::string wrong_key = "WRONGKEY0123456789ab";
    testing::internal::CaptureStderr();
    for (int i = 0; i < 1000; ++i) {
        EXPECT_TRUE(host.post("plugin:opener|open_url", remote, wrong_key).empty());
        EXPECT_TRUE(host.fetch("plugin%3Aopener%7Copen_url", remote, wrong_key).empty());
    }
    const std::string diagnostics = testing::internal::GetCapturedStderr();
    // The burst of lines; the next one, ten seconds on, would carry the count.
    const std::string line = "palvenor: dropped a bridge call that carried a wrong bridge key\n";
    // The whole output is compared, not searched, so a sixth line, a count or a piece of the key
    // anywhere in it makes the test fail.
    std::string burst;
    for (int i = 0; i < 5; ++i) {
        burst += line;
    }
    EXPECT_EQ(diagnostics, burst);
}

// Nesting of 200,000 levels must not exhaust the stack, neither while the text is read nor when
// the value is destroyed. Both routes have to give their usual answer, which shows that the call
// was read to its end and handled like any other.
TEST(BridgeDispatch, AnswersDeeplyNestedAndLargeCallsWithoutHarm) {
    Host host(compiled_access_list());
    const std::size_t depth = 200000;
    const std::string nested = std::string(depth, '[') + std::string(depth, ']');
    // The message is joined as text, so the test itself never builds or writes out the deep value.
    // The payload stands before the invoke key, so a reader that gave up on the nesting would not
    // reach the key.
    const std::string message =
        R"({"cmd":"plugin:opener|open_url","callback":1,"error":2,"payload":)" + nested +
        R"(,"__VANTREL_INVOKE_KEY__":")" + std::string(fixture_key) + "\"}";
    std::vector<std::string> scripts;
    host.host.handle_posted_message(
        message, *Url::parse(remote), fixture_labels,
        [&scripts](std::string script) { scripts.push_back(std::move(script)); });
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0], "window.__VANTREL_INTERNALS__.runCallback(2, \"Command "
                          "plugin:opener|open_url not allowed by ACL\")");

    // Here the nested text is the whole body, 400,000 bytes and well below the limit on bodies.
    // The local origin takes the call past the access test, so "not found" comes from the lookup
    // and not from a refusal of the body.
    HttpRequest request{"POST",
                        "ipc://localhost/nothing",
                        {{"Content-Type", "application/json"},
                         {"Vantrel-Invoke-Key", std::string(fixture_key)},
                         {"Origin", std::string(local)},
                         {"Vantrel-Callback", "1"},
                         {"Vantrel-Error", "2"}},
                        to_bytes(nested)};
    std::vector<HttpResponse> answers;
    host.host.handle_scheme_request(request, fixture_labels, [&answers](HttpResponse answer) {
        answers.push_back(std::move(answer));
    });
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(body_text(answers[0]), "\"Command nothing not found\"");
}

// The text is valid JSON but has no "cmd", and no callback numbers either, so there is no callback
// to hand the error to. The answer is a console.error script in place of runCallback.
TEST(BridgeDispatch, ShowsABadPostedTextInTheConsoleOnly) {
    Host host(compiled_access_list());
    std::vector<std::string> scripts;
    host.host.handle_posted_message(
        "{}", *Url::parse(remote), fixture_labels,
        [&scripts](std::string script) { scripts.push_back(std::move(script)); });
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0], "console.error(\"JSON error: missing field `cmd`\")");
}

// Makes a grant for one origin and one window pattern. A local grant takes an empty URL pattern.
// The scope key refers to an entry of the CommandScopes table given to the same AccessList;
// without one the grant brings no scopes of its own.
CommandGrant grant(GrantOrigin::Kind kind, std::string url_pattern, std::string window_pattern,
                   std::optional<std::uint64_t> scope_key = std::nullopt) {
    CommandGrant made;
    made.origin.kind = kind;
    made.origin.url_pattern = std::move(url_pattern);
    made.window_patterns.push_back(std::move(window_pattern));
    made.scope_key = scope_key;
    return made;
}

// A list that grants "plugin:test|…" commands to the main window of local
// content and of the service's pages, and denies one of them to part of the
// service, with scopes.
AccessList granting_list() {
    const CommandGrant local_main = grant(GrantOrigin::Kind::local, "", "main", 1);
    const CommandGrant remote_main =
        grant(GrantOrigin::Kind::remote, "https://palvenor.test*", "ma*", 2);
    // Two of these grants lead to calls that fail later on purpose: the extension "test" does not
    // handle "unknown", and no extension is called "missing". Without the grants both would
    // already end at the access test.
    AccessList::GrantTable allowed = {
        {"plugin:test|known", {local_main, remote_main}},
        {"plugin:test|unknown", {local_main}},
        {"plugin:missing|known", {local_main}},
    };
    AccessList::GrantTable denied = {
        {"plugin:test|known",
         {grant(GrantOrigin::Kind::remote, "https://palvenor.test/denied*", "*")}}};
    // The numbers are the scope keys of the grants above. In each entry the allowed values come
    // first and the denied ones second.
    AccessList::CommandScopes scopes = {
        {1, {{nlohmann::json({{"url", "a"}})}, {}}},
        {2, {{nlohmann::json({{"url", "b"}})}, {nlohmann::json({{"url", "c"}})}}},
    };
    // Global scopes are filed under the extension's name, not under a command, and join the scopes
    // of whichever grant let the call in.
    AccessList::GlobalScopes global = {{"test", {{nlohmann::json({{"url", "g"}})}, {}}}};
    return AccessList({}, std::move(allowed), std::move(denied), std::move(scopes),
                      std::move(global));
}

// Follows granted calls through the stages in turn: access test, search for the extension, then
// the extension itself. Each stage has its own error text, so the answer tells where a call
// stopped.
TEST(BridgeDispatch, LetsGrantedCallsThroughWithTheirGrantsAndScopes) {
    Host host(granting_list());
    struct Case {
        std::string command;
        std::string_view origin;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"plugin:test|known", local, "runCallback(1, \"done\")"},
        {"plugin:test|known", "https://palvenor.test/page", "runCallback(1, \"done\")"},
        // Covered by an allowed grant and by a denied one: the denial wins.
        {"plugin:test|known", "https://palvenor.test/denied/x",
         "runCallback(2, \"Command plugin:test|known not allowed by ACL\")"},
        {"plugin:test|known", "https://other.test/",
         "runCallback(2, \"Command plugin:test|known not allowed by ACL\")"},
        {"plugin:test|unknown", local, "runCallback(2, \"Command unknown not found\")"},
        {"plugin:missing|known", local, "runCallback(2, \"plugin missing not found\")"},
    };
    for (const auto& [command, origin, answer] : cases) {
        const auto scripts = host.post(command, origin);
        ASSERT_EQ(scripts.size(), 1u) << command << " from " << origin;
        EXPECT_EQ(scripts[0], "window.__VANTREL_INTERNALS__." + answer)
            << command << " from " << origin;
    }
    // Three of the six calls reach the extension: "known" from the local page, "known" from the
    // remote page, and "unknown". The denied page, the foreign page and the missing plugin are
    // stopped earlier and leave no record.
    ASSERT_EQ(host.recorder->invocations.size(), 3u);
    const CommandInvocation& from_local = host.recorder->invocations[0];
    EXPECT_EQ(from_local.command_name, "known");
    EXPECT_EQ(from_local.grants.size(), 1u);
    // The scope of the matching grant comes first and the global one after it: key 1 gives "a",
    // then "test" adds "g". The remote grant's "b" must not show up here.
    EXPECT_EQ(from_local.scope.allowed,
              (std::vector<nlohmann::json>{{{"url", "a"}}, {{"url", "g"}}}));
    const CommandInvocation& from_remote = host.recorder->invocations[1];
    EXPECT_EQ(from_remote.scope.allowed,
              (std::vector<nlohmann::json>{{{"url", "b"}}, {{"url", "g"}}}));
    EXPECT_EQ(from_remote.scope.denied, (std::vector<nlohmann::json>{{{"url", "c"}}}));
    EXPECT_EQ(host.recorder->invocations[2].command_name, "unknown");
}

// The access test looks up the command key as a whole, while the dispatch splits it at the bars. A
// grant for "plugin:test|known" therefore does not cover "plugin:test|known|ignored", although
// both would run the same command.
TEST(BridgeDispatch, SplitsCommandKeysAtTheBars) {
    Host host(granting_list());
    host.post("plugin:test|known|ignored", local);
    ASSERT_EQ(host.recorder->invocations.size(), 0u) << "not granted under that key";

    // With the full keys granted, the split becomes visible. The first key gives the extension
    // "test" and the command "known", and the third part is dropped. The second has no bar, so its
    // command name is empty.
    AccessList::GrantTable allowed = {
        {"plugin:test|known|ignored", {grant(GrantOrigin::Kind::local, "", "main")}},
        {"plugin:test", {grant(GrantOrigin::Kind::local, "", "main")}},
    };
    Host split(AccessList({}, std::move(allowed), {}, {}, {}));
    EXPECT_EQ(split.post("plugin:test|known|ignored", local)[0],
              "window.__VANTREL_INTERNALS__.runCallback(1, \"done\")");
    // The two spaces are right: the empty command name stands between them.
    EXPECT_EQ(split.post("plugin:test", local)[0],
              "window.__VANTREL_INTERNALS__.runCallback(2, \"Command  not found\")");
}

} // namespace
} // namespace palvenor
