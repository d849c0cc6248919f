// SPDX-License-Identifier: MIT
#include "shell/web_view_host_core.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace palvenor {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The test's own thread plays the main thread; a task handed over from
// another thread waits until the test runs it.
struct TestMainThread {
    // The fixture's SetUp sets this to the thread that runs the test, before a test body can start
    // a worker. is_current compares against it, so it must hold the test thread's id before a host
    // is used.
    static inline std::thread::id id;
    static inline std::mutex mutex;
    static inline std::vector<std::function<void()>> waiting;

    static bool is_current() { return std::this_thread::get_id() == id; }

    static void run(std::function<void()> task) {
        // A task from the test's own thread runs before run returns, so the test can check its
        // effect on the next line. The mutex is not held here, so the task may itself call run
        // again.
        if (is_current()) {
            task();
            return;
        }
        std::scoped_lock lock(mutex);
        waiting.push_back(std::move(task));
    }

    // Runs what other threads handed over; returns how many tasks ran.
    static std::size_t run_waiting() {
        std::vector<std::function<void()>> tasks;
        {
            std::scoped_lock lock(mutex);
            // The list is taken under the lock but run after it is released, since a task that
            // waited for another thread's run would otherwise block on the mutex for good. Tasks
            // handed over meanwhile stay for the next call and are not in this count.
            tasks.swap(waiting);
        }
        for (auto& task : tasks) {
            task();
        }
        return tasks.size();
    }
};

// What the host did and what its hooks heard, in order; it outlives the host.
struct Log {
    std::vector<std::string> events;
    // The threads that scripts ran on.
    std::vector<std::thread::id> script_threads;
};

// Stands in for a platform's host: the overrides only write to the log, and the using declarations
// make members of the core callable from the tests.
class TestHost final : public WebViewHostCore {
public:
    // The lambda has to copy `log`, not move it: the base class is initialised before log_, which
    // takes the pointer last.
    TestHost(WebViewRequest request, std::shared_ptr<Log> log)
        : WebViewHostCore(
              std::move(request), [log] { log->events.emplace_back("destroyed"); },
              MainThread{.is_current = TestMainThread::is_current, .run = TestMainThread::run})
        , log_(std::move(log)) {}

    void reload() override {}
    void print() override {}

    using WebViewHostCore::document_committed;
    using WebViewHostCore::document_finished;
    using WebViewHostCore::open_scheme_task;
    using WebViewHostCore::scheme_handler;
    using WebViewHostCore::window_gone;

private:
    void run_script(const std::string& script) override {
        log_->events.push_back("script " + script);
        // Pushed together with the event, so the n-th thread here belongs to the n-th "script"
        // event.
        log_->script_threads.push_back(std::this_thread::get_id());
    }
    // Logged so that a test can see its order against "destroyed", which comes from the callback
    // given to the core.
    void disconnect_from_platform() override { log_->events.emplace_back("disconnected"); }

    std::shared_ptr<Log> log_;
};

const Url page_url = *Url::parse("https://palvenor.org/feed");

class WebViewHostCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestMainThread::id = std::this_thread::get_id();
        // The list is static and outlives each test. A task left over from one test would
        // otherwise run in the next and spoil its count.
        TestMainThread::waiting.clear();
    }

    // A request whose hooks and handlers write to the log.
    WebViewRequest request() {
        WebViewHooks hooks;
        hooks.page_load = [log = log](PageLoadEvent event, std::string_view url) {
            log->events.push_back((event == PageLoadEvent::started ? "started " : "finished ") +
                                  std::string(url));
        };
        std::vector<CustomScheme> schemes;
        // Each handler captures its own copy of the name, so the logged event tells which of the
        // two ran.
        for (const std::string scheme : {"app", "asset"}) {
            schemes.push_back(
                {.name = scheme,
                 .traits = {},
                 .handler = [log = log, scheme](const HttpRequest&, const SchemeResponder&) {
                     log->events.push_back("handler " + scheme);
                 }});
        }
        // The message handler captures the fixture itself, unlike the hooks, which share the log.
        // A host must therefore not outlive the fixture; the tests keep theirs in local variables.
        return {.window_spec = MainWindowSpec("main", page_url),
                .hooks = std::move(hooks),
                .initialization_scripts = {},
                .schemes = std::move(schemes),
                .on_posted_message = [this](std::string_view text, const Url& frame_url,
                                            ScriptEvaluator evaluate) {
                    log->events.push_back("posted " + std::string(text) + " from " +
                                          frame_url.text());
                    // Kept past the handler's return, so that a test can answer later, from
                    // another thread or after the host is gone.
                    answer = std::move(evaluate);
                }};
    }

    std::shared_ptr<TestHost> make_host() { return std::make_shared<TestHost>(request(), log); }

    // Evaluates `script` in `host` from a thread of its own.
    static void evaluate_from_another_thread(const std::shared_ptr<TestHost>& host,
                                             std::string script) {
        // The join makes the captures by reference valid and ensures that a script handed over is
        // already waiting when this returns.
        std::thread([&] { host->evaluate_script(std::move(script)); }).join();
    }

    std::shared_ptr<Log> log = std::make_shared<Log>();
    // The posted-message handler's way to answer into the page.
    ScriptEvaluator answer;
};

TEST_F(WebViewHostCoreTest, ScriptsWaitForTheFirstCommitWhichTheHookHearsOfFirst) {
    const auto host = make_host();
    host->evaluate_script("one");
    host->evaluate_script("two");
    EXPECT_THAT(log->events, IsEmpty());
    host->document_committed("https://palvenor.org/feed");
    host->evaluate_script("three");
    // The second commit must log only its own "started": "one" and "two" ran at the first commit
    // and are not run again for the next document.
    host->document_committed("https://palvenor.org/next");
    host->document_finished("https://palvenor.org/next");
    EXPECT_THAT(log->events,
                ElementsAre("started https://palvenor.org/feed", "script one", "script two",
                            "script three", "started https://palvenor.org/next",
                            "finished https://palvenor.org/next"));
}

TEST_F(WebViewHostCoreTest, AScriptOfAnotherThreadRunsOnTheMainThread) {
    const auto host = make_host();
    // Committed first, so that the change of thread is the only thing left that can hold the
    // script back.
    host->document_committed("https://palvenor.org/feed");
    evaluate_from_another_thread(host, "late");
    EXPECT_THAT(log->script_threads, IsEmpty());
    EXPECT_EQ(TestMainThread::run_waiting(), 1U);
    EXPECT_THAT(log->script_threads, ElementsAre(std::this_thread::get_id()));
}

TEST_F(WebViewHostCoreTest, ThePostedMessageHandlerAnswersIntoThePageFromAnyThread) {
    const auto host = make_host();
    host->document_committed("https://palvenor.org/feed");
    host->message_posted("hello", page_url);
    ASSERT_TRUE(answer);
    answer("reply on the main thread");
    std::thread([&] { answer("reply from a worker"); }).join();
    // Just one task waits, because the answer given on the test's own thread ran at once.
    EXPECT_EQ(TestMainThread::run_waiting(), 1U);
    EXPECT_THAT(log->events,
                ElementsAre("started https://palvenor.org/feed",
                            "posted hello from https://palvenor.org/feed",
                            "script reply on the main thread", "script reply from a worker"));
    EXPECT_THAT(log->script_threads,
                ElementsAre(std::this_thread::get_id(), std::this_thread::get_id()));
}

TEST_F(WebViewHostCoreTest, EachSchemeGoesToItsOwnHandler) {
    const auto host = make_host();
    // Asked for in the reverse of the order in which request() lists them, so a lookup that went
    // by position would fail.
    for (const std::string scheme : {"asset", "app"}) {
        const SchemeHandler* handler = host->scheme_handler(scheme);
        ASSERT_NE(handler, nullptr) << scheme;
        (*handler)(HttpRequest{}, [](const HttpResponse&) {});
    }
    // "app" is a prefix of "apps", so this shows that the whole name has to match.
    EXPECT_EQ(host->scheme_handler("apps"), nullptr);
    EXPECT_THAT(log->events, ElementsAre("handler asset", "handler app"));
}

TEST_F(WebViewHostCoreTest, AGoneWindowDisconnectsThenReportsOnceAndAnswersNothingMore) {
    const auto host = make_host();
    host->document_committed("https://palvenor.org/feed");
    host->message_posted("before", page_url);
    const SchemeTask task = host->open_scheme_task();
    EXPECT_TRUE(task.is_open());
    // Leaves only what window_gone and the later calls cause.
    log->events.clear();

    host->window_gone();
    EXPECT_THAT(log->events, ElementsAre("disconnected", "destroyed"));
    // Late scheme answers find the task closed.
    EXPECT_FALSE(task.is_open());

    host->evaluate_script("on the main thread");
    evaluate_from_another_thread(host, "from a worker");
    answer("answer to the page");
    // The count is not checked: a script for a gone window may or may not be handed over, as long
    // as none runs.
    TestMainThread::run_waiting();
    host->message_posted("after", page_url);
    EXPECT_EQ(host->scheme_handler("app"), nullptr);
    EXPECT_THAT(log->events, ElementsAre("disconnected", "destroyed"));
}

TEST_F(WebViewHostCoreTest, AReleasedHostTakesNoLateScriptAndClosesItsTasks) {
    auto host = make_host();
    host->document_committed("https://palvenor.org/feed");
    host->message_posted("hello", page_url);
    const SchemeTask task = host->open_scheme_task();
    log->events.clear();

    // Drops the test's only owning pointer without a window_gone call. The task and the evaluator
    // in `answer` both outlive the host.
    host.reset();
    EXPECT_FALSE(task.is_open());
    std::thread([&] { answer("too late"); }).join();
    // The late answer is still handed over as one task, which must find the host gone when it
    // runs. The empty log also shows that release alone reports neither "disconnected" nor
    // "destroyed".
    EXPECT_EQ(TestMainThread::run_waiting(), 1U);
    EXPECT_THAT(log->events, IsEmpty());
}

} // namespace
} // namespace palvenor
