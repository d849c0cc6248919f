// SPDX-License-Identifier: MIT
#include "shell/script_queue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace palvenor {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

// Checks that ScriptQueue holds the scripts given to evaluate until the first commit, which runs
// them in order, and that later scripts run at once. The runners append to a list, so the list
// shows what ran, in which order and how often. Further tests evaluate from inside a runner and
// from several threads while the commit happens.
TEST(ScriptQueue, KeepsScriptsUntilTheFirstCommitThenRunsThemInOrder) {
    ScriptQueue queue;
    std::vector<std::string> ran;
    const auto run = [&](const std::string& script) { ran.push_back(script); };
    queue.evaluate("one", run);
    queue.evaluate("two", run);
    EXPECT_THAT(ran, IsEmpty());
    queue.commit(run);
    EXPECT_THAT(ran, ElementsAre("one", "two"));
}

TEST(ScriptQueue, AfterTheFirstCommitScriptsRunAtOnceAndLaterCommitsRunNothing) {
    ScriptQueue queue;
    std::vector<std::string> ran;
    const auto run = [&](const std::string& script) { ran.push_back(script); };
    queue.commit(run);
    EXPECT_THAT(ran, IsEmpty());
    queue.evaluate("now", run);
    EXPECT_THAT(ran, ElementsAre("now"));
    queue.commit(run);
    EXPECT_THAT(ran, ElementsAre("now"));
}

TEST(ScriptQueue, ARunnerMayEvaluateAgain) {
    ScriptQueue queue;
    std::vector<std::string> ran;
    // A std::function with a written-out type, because the lambda has to refer to itself by name.
    std::function<void(const std::string&)> run = [&](const std::string& script) {
        ran.push_back(script);
        if (script == "first") {
            // This call would block forever if the queue held a plain mutex while it runs a
            // script.
            queue.evaluate("from inside", run);
        }
    };
    queue.evaluate("first", run);
    queue.commit(run);
    EXPECT_THAT(ran, ElementsAre("first", "from inside"));
}

TEST(ScriptQueue, EveryScriptFromManyThreadsRunsExactlyOnce) {
    ScriptQueue queue;
    // Guards ran, since scripts can run on the worker threads as well as on the one that commits.
    std::mutex mutex;
    std::vector<std::string> ran;
    const auto run = [&](const std::string& script) {
        std::scoped_lock lock(mutex);
        ran.push_back(script);
    };
    std::vector<std::string> expected;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 100; ++i) {
            expected.push_back(std::to_string(t) + ":" + std::to_string(i));
        }
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i) {
                queue.evaluate(std::to_string(t) + ":" + std::to_string(i), run);
            }
        });
    }
    // Committed before the joins on purpose, so that some scripts may be waiting while others are
    // still arriving.
    queue.commit(run);
    for (auto& thread : threads) {
        thread.join();
    }
    std::scoped_lock lock(mutex);
    // The threads mix freely, so the order is left open, but a lost or repeated script among the
    // 400 still fails.
    EXPECT_THAT(ran, UnorderedElementsAreArray(expected));
}

} // namespace
} // namespace palvenor
