// SPDX-License-Identifier: MIT
#include "shell/schemes/scheme_tasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace palvenor {
namespace {

// Records the steps an answer reached, and can run an action inside one step.
struct StepLog {
    // Holds the steps in the order they were called, so one comparison checks both which steps ran
    // and their sequence.
    std::vector<std::string> steps;
    // Runs after its step has been recorded, so a step that stops its own task still shows in the
    // log. Left empty, it does nothing.
    std::function<void(const std::string&)> during;

    SchemeTaskSteps steps_for_test() {
        // The lambda keeps a pointer to this log, and each returned step holds a copy of the
        // lambda. The log must therefore stay alive and in place until the answer has finished.
        const auto record = [this](std::string step) {
            steps.push_back(step);
            if (during) {
                during(step);
            }
        };
        return {
            .send_head = [record](const SchemeResponseHead&) { record("head"); },
            .send_body = [record](const Bytes&) { record("body"); },
            .send_end = [record] { record("end"); },
        };
    }
};

struct OneView {
    LiveWebViews views;
    // Must stay below views: members are initialised in the order of declaration, and this
    // initialiser calls views.add().
    WebViewId view = views.add();
    std::shared_ptr<SchemeTaskTable> table = std::make_shared<SchemeTaskTable>();

    // Each call enters a new id in the table, so the task counts as open until it is answered or
    // its id is removed.
    SchemeTask start() { return SchemeTask(views, view, table, table->add()); }
};

const HttpResponse response{.status = 200, .headers = {}, .body = to_bytes("body")};

TEST(SchemeTasks, AnOpenTaskGetsHeadBodyAndEndThenLeavesTheTable) {
    OneView setup;
    const SchemeTask task = setup.start();
    StepLog log;
    EXPECT_EQ(answer_scheme_task(task, response, log.steps_for_test()),
              SchemeAnswerOutcome::delivered);
    EXPECT_EQ(log.steps, (std::vector<std::string>{"head", "body", "end"}));
    // Delivery itself takes the id out of the table; the test never calls remove. That is why the
    // second answer below is dropped.
    EXPECT_FALSE(setup.table->contains(task.id()));
    // A second answer to the same task reaches nothing.
    StepLog again;
    EXPECT_EQ(answer_scheme_task(task, response, again.steps_for_test()),
              SchemeAnswerOutcome::dropped);
    EXPECT_TRUE(again.steps.empty());
}

TEST(SchemeTasks, StoppedOrGoneBeforeEachStepGetsNothingMore) {
    enum class Cut { stop_task, remove_view };
    struct Row {
        Cut cut;
        std::string during; // the step in which it happens; "" for before the answer
        std::vector<std::string> reached;
    };
    // A cut lets the step it happens in finish and holds back the next one. Cutting in "body"
    // gives head and body but no end, and the outcome is still dropped although the body went out.
    // There is no row for "end", as no step follows it.
    const std::vector<Row> rows{
        {Cut::stop_task, "", {}},
        {Cut::stop_task, "head", {"head"}},
        {Cut::stop_task, "body", {"head", "body"}},
        {Cut::remove_view, "", {}},
        {Cut::remove_view, "head", {"head"}},
        {Cut::remove_view, "body", {"head", "body"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE((row.cut == Cut::stop_task ? "stop in " : "view gone in ") + row.during);
        OneView setup;
        const SchemeTask task = setup.start();
        // When called from a step, this changes the table or the views on the same thread, in the
        // middle of answer_scheme_task. An answer that held a non-recursive lock on them across
        // the step would block itself here.
        const auto cut = [&] {
            if (row.cut == Cut::stop_task) {
                setup.table->remove(task.id());
            } else {
                setup.views.remove(setup.view);
            }
        };
        StepLog log;
        if (row.during.empty()) {
            cut();
        } else {
            log.during = [&](const std::string& step) {
                if (step == row.during) {
                    cut();
                }
            };
        }
        EXPECT_EQ(answer_scheme_task(task, response, log.steps_for_test()),
                  SchemeAnswerOutcome::dropped);
        EXPECT_EQ(log.steps, row.reached);
    }
}

TEST(SchemeTasks, IdsAreNeverReused) {
    OneView setup;
    const SchemeTaskId first = setup.table->add();
    EXPECT_TRUE(setup.table->remove(first));
    // remove tells whether the id was there: true the first time, false once it is gone.
    EXPECT_FALSE(setup.table->remove(first));
    const SchemeTaskId second = setup.table->add();
    // If an id came back, a late answer to the first task could reach the second one. The same
    // holds for the view ids below.
    EXPECT_NE(first, second);
    EXPECT_FALSE(setup.table->contains(first));

    setup.views.remove(setup.view);
    EXPECT_NE(setup.views.add(), setup.view);
    EXPECT_FALSE(setup.views.contains(setup.view));
}

TEST(SchemeTasks, TheTableOutlivesItsViewForLateAnswers) {
    LiveWebViews views;
    // Declared outside the block so that the task lives on after the local table pointer is gone.
    std::optional<SchemeTask> task;
    {
        const WebViewId view = views.add();
        auto table = std::make_shared<SchemeTaskTable>();
        task.emplace(views, view, table, table->add());
        // The task's id stays in its table, so the drop expected below comes from the missing view
        // alone.
        views.remove(view);
    } // the view and its own reference to the table are gone
    StepLog log;
    EXPECT_EQ(answer_scheme_task(*task, response, log.steps_for_test()),
              SchemeAnswerOutcome::dropped);
    EXPECT_TRUE(log.steps.empty());
}

TEST(SchemeTasks, AnswersFromManyThreadsWhileTasksStopAndViewsGo) {
    constexpr int threads = 8;
    constexpr int tasks_per_thread = 200;
    LiveWebViews views;
    const WebViewId kept = views.add();
    const WebViewId closing = views.add();
    auto kept_table = std::make_shared<SchemeTaskTable>();
    auto closing_table = std::make_shared<SchemeTaskTable>();

    std::atomic<int> delivered_to_closing_after_removal = 0;
    std::atomic<int> delivered = 0;
    std::atomic<bool> closing_removed = false;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // The loop counter is copied because it changes while the threads run. The rest is
        // captured by reference, which holds because the threads are joined before those locals
        // go.
        workers.emplace_back([&, t] {
            for (int i = 0; i < tasks_per_thread; ++i) {
                // Odd tasks go to the closing view and even ones to the kept view, so both tables
                // are used by all the threads at once.
                const bool to_closing = (i % 2) == 1;
                auto& table = to_closing ? closing_table : kept_table;
                const SchemeTask task(views, to_closing ? closing : kept, table, table->add());
                if (i % 3 == 0) {
                    table->remove(task.id()); // stopped before the answer
                }
                // Read before the answer starts. An answer that overlaps the removal may rightly
                // go either way, so only one begun after the flag was set counts as an error.
                const bool removed_before = closing_removed.load();
                const SchemeTaskSteps steps{
                    .send_head = [](const SchemeResponseHead&) {},
                    .send_body = [](const Bytes&) {},
                    .send_end = [] {},
                };
                if (answer_scheme_task(task, response, steps) == SchemeAnswerOutcome::delivered) {
                    ++delivered;
                    if (to_closing && removed_before) {
                        ++delivered_to_closing_after_removal;
                    }
                    // Every third task was removed from its table before its answer, so none of
                    // those may arrive here.
                    EXPECT_NE(i % 3, 0);
                }
                // One thread closes the view halfway, at its task 100, while the others may still
                // be answering.
                if (t == 0 && i == tasks_per_thread / 2) {
                    views.remove(closing);
                    // Set only after the removal, so a thread that reads true knows the view is
                    // already gone.
                    closing_removed = true;
                }
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(delivered_to_closing_after_removal.load(), 0);
    // The kept view alone gives 66 deliveries per thread, the even tasks not divisible by three,
    // so at least 528 in all. How many the closing view adds depends on timing.
    EXPECT_GT(delivered.load(), 0);
    EXPECT_TRUE(views.contains(kept));
    EXPECT_FALSE(views.contains(closing));
}

} // namespace
} // namespace palvenor
