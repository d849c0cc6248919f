// SPDX-License-Identifier: MIT
#include "opener/opener_commands.h"
#include "opener/opener_config.h"
#include "opener/opener_extension.h"
#include "opener/task_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <unistd.h>
#include <vector>

namespace palvenor {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Checks the opener from its configuration entry through its three commands to the whole
// extension, and then the task pool. The command tests point OpenerSettings at a RecorderOpener
// script, run a command, and compare both the reply and the launches left on disk. The extension
// tests share a StateStore between initialise calls and receive the answer through a promise,
// because it arrives on another thread. Tables of cases carry the accepted and refused inputs.
TEST(OpenerConfig, ReadsTheEntryOrSaysWhyNot) {
    constexpr std::string_view prefix =
        "Error deserializing 'plugins.opener' within your Vantrel configuration: ";
    struct Case {
        json entry;
        // When nullopt, the entry must be refused and error_after_prefix applies.
        std::optional<OpenerState> state;
        std::string error_after_prefix; // the start of the reader's description
    };
    // A null entry, an empty object and a null value all give the default state. An unknown key is
    // refused even beside a valid one, as with `x` in the eighth case.
    const std::vector<Case> cases = {
        {nullptr, OpenerState{}, ""},
        {json::object(), OpenerState{}, ""},
        {{{"requireLiteralLeadingDot", true}}, OpenerState{true}, ""},
        {{{"requireLiteralLeadingDot", false}}, OpenerState{false}, ""},
        {{{"requireLiteralLeadingDot", nullptr}}, OpenerState{}, ""},
        {{{"requireLiteralLeadingDot", "yes"}},
         std::nullopt,
         "invalid type: string, expected a boolean"},
        {{{"other", true}}, std::nullopt, "unknown field `other`"},
        {{{"requireLiteralLeadingDot", true}, {"x", 1}}, std::nullopt, "unknown field `x`"},
        {json::array(), std::nullopt, "invalid type: array"},
        {true, std::nullopt, "invalid type: boolean"},
    };
    for (const auto& [entry, state, error] : cases) {
        const auto read = read_opener_config(entry);
        if (state) {
            // The streamed read.error() is evaluated only if the assertion fails, so it is not
            // called on a successful read.
            ASSERT_TRUE(read.has_value()) << entry.dump() << ": " << read.error();
            EXPECT_EQ(*read, *state) << entry.dump();
        } else {
            ASSERT_FALSE(read.has_value()) << entry.dump();
            // Only the start is compared, so the description may go on after the listed text.
            EXPECT_TRUE(read.error().starts_with(std::string(prefix) + error)) << read.error();
        }
    }
}

// A stand-in for the system opener that appends its arguments, one line per run, to a file.
class RecorderOpener {
public:
    // mkdtemp replaces the X characters in place, so the pattern must be a writable array. The
    // unique directory keeps parallel test runs from sharing a record.
    RecorderOpener() {
        char pattern[] = "/tmp/palvenor-opener-XXXXXX";
        directory_ = mkdtemp(pattern);
        program_ = directory_ / "opener";
        // "$*" joins the arguments with spaces, so one run gives one line. The unnamed stream
        // closes at the end of this statement, which completes the script before anything runs it.
        std::ofstream(program_) << "#!/bin/sh\necho \"$*\" >> '" << record().string() << "'\n";
        // A newly written file has no execute bit, and without it the script could not be started
        // as a program.
        fs::permissions(program_, fs::perms::owner_all);
        // Kept as a member so that program() can return a reference that stays valid as long as
        // the recorder.
        program_text_ = program_.string();
    }
    ~RecorderOpener() { fs::remove_all(directory_); }

    const std::string& program() const { return program_text_; }
    fs::path directory() const { return directory_; }
    // Reads the record afresh on each call. Before the first run the file does not exist, so the
    // stream fails to open and the result is empty.
    std::vector<std::string> runs() const {
        std::vector<std::string> lines;
        std::ifstream in(record());
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

private:
    fs::path record() const { return directory_ / "record"; }
    fs::path directory_;
    fs::path program_;
    std::string program_text_;
};

std::string error_text(const BridgeReply& reply) {
    // EXPECT rather than ASSERT, because a fatal assertion compiles only in a function returning
    // void.
    EXPECT_EQ(reply.outcome, BridgeReply::Outcome::error);
    // Throws if the body holds something other than JSON, or JSON other than a string, which also
    // fails the calling test.
    return std::get<json>(reply.body).get<std::string>();
}

TEST(OpenerCommands, OpenOnlyWhatTheScopeAllows) {
    RecorderOpener opener;
    const OpenerSettings settings{opener.program()};
    // The first list allows and the second denies. The url entry has no app rule, so it refuses a
    // call that names an application, while `app` true on the path entry accepts one.
    const CommandScope web{{{{"url", "https://*"}}, {{"path", "/tmp/*"}, {"app", true}}}, {}};
    struct Case {
        bool url_command;
        json arguments;
        std::string refusal; // empty: opens
    };
    const std::vector<Case> cases = {
        {true, {{"url", "https://example.com/"}}, ""},
        {true, {{"url", "ftp://example.com/"}}, "Not allowed to open url ftp://example.com/"},
        {true,
         {{"url", "https://example.com/"}, {"with", "firefox"}},
         "Not allowed to open url https://example.com/ with firefox"},
        {false, {{"path", "/etc/passwd"}}, "Not allowed to open path /etc/passwd"},
        {false,
         {{"path", "/etc/passwd"}, {"with", "inAppBrowser"}},
         "Not allowed to open path /etc/passwd with inAppBrowser"},
        // The scope sees "inAppBrowser" as a name; the opener then gets no application.
        {false, {{"path", "/tmp/file"}, {"with", "inAppBrowser"}}, ""},
        {true,
         {{"link", "https://example.com/"}},
         "invalid arguments for open_url: `url` must be a string"},
        {true, json::array(),
         "invalid arguments for open_url: expected an object of named arguments"},
        {false,
         {{"path", "/tmp/x"}, {"with", 3}},
         "invalid arguments for open_path: `with` must be a string"},
    };
    for (const auto& [url_command, arguments, refusal] : cases) {
        const BridgeReply reply = url_command ? open_url_command(arguments, web, settings)
                                              : open_path_command(arguments, web, settings);
        if (refusal.empty()) {
            EXPECT_EQ(reply.outcome, BridgeReply::Outcome::ok) << arguments.dump();
            // Success carries a JSON null as its body.
            EXPECT_EQ(reply.body, Payload(json())) << arguments.dump();
        } else {
            EXPECT_EQ(error_text(reply), refusal) << arguments.dump();
        }
    }
    // Two of the nine cases reach the opener, so a refusal must come before the launch. The second
    // line is the bare path, which shows that "inAppBrowser" was not passed on as an argument. The
    // record is read without waiting, so the commands must return only after the opener has
    // written.
    EXPECT_EQ(opener.runs(), (std::vector<std::string>{"https://example.com/", "/tmp/file"}));
}

TEST(OpenerCommands, PassTheOpenersErrorOn) {
    // The scope below allows the URL, so the error can come only from starting this missing
    // program.
    const OpenerSettings settings{"/nonexistent/opener"};
    const CommandScope web{{{{"url", "https://*"}}}, {}};
    const BridgeReply reply =
        open_url_command(json{{"url", "https://example.com/"}}, web, settings);
    EXPECT_EQ(reply.outcome, BridgeReply::Outcome::error);
    EXPECT_FALSE(error_text(reply).empty());
}

TEST(OpenerCommands, RevealOpensEachContainingFolderOnce) {
    RecorderOpener opener;
    // The space in the name makes the test cover percent-encoding in the file URL.
    const fs::path folder = opener.directory() / "a b";
    fs::create_directories(folder);
    std::ofstream(folder / "one");
    std::ofstream(folder / "two");
    // The link lies in a different directory from its target. If it were not resolved, its own
    // directory would be opened as a third folder.
    fs::create_symlink(folder / "one", opener.directory() / "link");
    const OpenerSettings settings{opener.program()};

    // The first three paths resolve into "a b", which is opened once. The last is the recorder's
    // directory itself, for which its parent is opened.
    const BridgeReply reply = reveal_item_in_dir_command(
        json{{"paths",
              {(folder / "one").string(), (opener.directory() / "link").string(),
               (folder / "two").string(), opener.directory().string()}}},
        settings);
    EXPECT_EQ(reply.outcome, BridgeReply::Outcome::ok);
    // Canonical paths are needed because the temporary directory may itself be reached through a
    // symbolic link, as /tmp is on macOS.
    const std::string resolved_folder = fs::canonical(folder).string();
    const std::string parent = fs::canonical(opener.directory()).parent_path().string();
    // The order is that of first appearance in `paths`. Replacing the three characters "a b" with
    // "a%20b" gives the encoded form.
    EXPECT_EQ(opener.runs(),
              (std::vector<std::string>{
                  "file://" +
                      std::string(resolved_folder).replace(resolved_folder.find("a b"), 3, "a%20b"),
                  "file://" + parent,
              }));

    EXPECT_EQ(
        error_text(reveal_item_in_dir_command(json{{"paths", {"/nonexistent/file"}}}, settings)),
        "No such file or directory");
    // A single string is refused rather than taken as a list of one.
    EXPECT_EQ(error_text(reveal_item_in_dir_command(json{{"paths", "/tmp"}}, settings)),
              "invalid arguments for reveal_item_in_dir: `paths` must be an array of strings");
}

TEST(OpenerExtension, RegistersItsNameScriptAndState) {
    auto extension = make_opener_extension("/bin/true");
    EXPECT_EQ(extension->name(), "opener");
    EXPECT_NE(extension->page_script().find("'plugin:opener|open_url'"), std::string_view::npos);
    EXPECT_TRUE(extension->on_navigation("main", *Url::parse("https://anywhere.test/")));

    StateStore store;
    ASSERT_TRUE(extension->initialise(json{{"requireLiteralLeadingDot", true}}, store).has_value());
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(store.get<OpenerState>(), nullptr);
    EXPECT_EQ(store.get<OpenerState>()->require_literal_leading_dot, true);

    // State already in the store stays.
    auto second = make_opener_extension("/bin/true");
    // A null entry would give the default state, so the value still being true shows that
    // initialise did not replace it.
    ASSERT_TRUE(second->initialise(nullptr, store).has_value());
    EXPECT_EQ(store.get<OpenerState>()->require_literal_leading_dot, true);

    // The entry is read even when the store already has a state, so a bad one still fails. The
    // result owns its error text and outlives the temporary extension.
    const auto refused = make_opener_extension("/bin/true")->initialise(json{{"x", 1}}, store);
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().starts_with("Error deserializing 'plugins.opener'"));
}

TEST(OpenerExtension, AnswersItsCommandsFromAWorker) {
    // Declared before the extension so that it is destroyed after it, and the script stays on disk
    // while the extension exists.
    RecorderOpener opener;
    auto extension = make_opener_extension(opener.program());
    StateStore store;
    ASSERT_TRUE(extension->initialise(nullptr, store).has_value());

    CommandInvocation unknown{"open_everything", {}, {}, {}};
    Responder untouched = [](BridgeReply) { FAIL() << "answered an unknown command"; };
    // False means the command is not this extension's, and the responder must then stay uncalled.
    EXPECT_FALSE(extension->invoke(unknown, untouched));

    std::promise<std::pair<BridgeReply, std::thread::id>> answered;
    // Hands the reply and the answering thread's id to the test thread. A promise takes one value,
    // so a second answer would make set_value throw.
    Responder respond = [&answered](BridgeReply reply) {
        answered.set_value({std::move(reply), std::this_thread::get_id()});
    };
    CommandInvocation invocation{"open_url", {}, {}, {{{{"url", "https://*"}}}, {}}};
    invocation.call.payload = json{{"url", "https://example.com/"}};
    ASSERT_TRUE(extension->invoke(invocation, respond));
    // The future may be taken after the answer has arrived, since the promise keeps the value.
    auto future = answered.get_future();
    // The limit turns a missing answer into a failure. Without this check future.get() would block
    // forever.
    ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto [reply, thread] = future.get();
    EXPECT_EQ(reply.outcome, BridgeReply::Outcome::ok);
    EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_EQ(opener.runs(), std::vector<std::string>{"https://example.com/"});
}

TEST(TaskPool, RunsEveryTaskAndOutlivesTheirExceptions) {
    // Atomic because tasks on different workers may increment it at the same time. It is declared
    // outside the pool's block so that it outlives every task.
    std::atomic<int> done{0};
    {
        TaskPool pool(3);
        for (int i = 0; i < 50; ++i) {
            // `i` is captured by value because the loop may have moved on, or ended, before the
            // task runs.
            pool.spawn([&done, i] {
                if (i % 10 == 0) {
                    // An exception leaving a thread's function would end the whole process, so the
                    // pool has to catch it and keep its worker running.
                    throw std::runtime_error("task failure");
                }
                ++done;
            });
        }
    } // the destructor lets the queued tasks finish
    // Of the 50 tasks, those with i = 0, 10, 20, 30 and 40 throw before counting, which leaves 45.
    EXPECT_EQ(done.load(), 45);
}

} // namespace
} // namespace palvenor
