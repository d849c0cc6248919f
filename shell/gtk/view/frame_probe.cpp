// SPDX-License-Identifier: MIT
#include "shell/gtk/view/frame_probe.h"

#include "shell/guarded.h"
#include "shell/linux/navigation_marks.h"

#include <memory>
#include <string_view>
#include <utility>

namespace palvenor::gtk {

// Holds a navigation decision open while the top frame's document is asked for its frame count.
// count_top_frames starts a script evaluation and a timeout that share one question. Whichever
// ends first passes its result on through finish, and the later one finds nothing left to call. A
// timeout also cancels the evaluation, but only count_evaluated frees the question.
HeldDecision::~HeldDecision() {
    if (decision_) {
        webkit_policy_decision_ignore(decision_.get());
    }
}

void HeldDecision::answer(const std::function<void(WebKitPolicyDecision*)>& answer) {
    const auto decision = std::move(decision_);
    answer(decision.get());
}

namespace {

constexpr std::string_view frame_count_script = "window.length";

// One question, answered by the first of the engine's reply and the timeout.
// The engine's reply always comes, as an error when the question was
// cancelled or the view went away, and frees it.
struct FrameCountQuestion {
    FrameCountAnswer answered;
    GObjectPtr<GCancellable> cancellable = adopt(g_cancellable_new());
    guint timeout = 0;

    void finish(std::optional<std::size_t> child_frames) {
        if (answered) {
            // Emptied before the call, so a second finish, even one made from inside the callback,
            // does nothing.
            auto once = std::exchange(answered, nullptr);
            once(child_frames);
        }
    }
};

std::optional<std::size_t> frame_count(JSCValue* value) {
    if (value == nullptr || !jsc_value_is_number(value)) {
        return std::nullopt;
    }
    const double count = jsc_value_to_double(value);
    // Written as a negation so that NaN fails too: 3.0 gives 3, while -1, NaN and 1e6 give
    // nothing. The bounds also keep the cast below defined.
    if (!(count >= 0 && count < 1e6)) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(count);
}

void count_evaluated(GObject* view, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<FrameCountQuestion> question(static_cast<FrameCountQuestion*>(data));
    guarded("evaluate-javascript (frame count)", [&] {
        GError* error = nullptr;
        const auto value = std::unique_ptr<JSCValue, decltype(&g_object_unref)>(
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error),
            g_object_unref);
        g_clear_error(&error);
        // Still set only if the timeout has not fired. The source must go before the question it
        // points to is freed.
        if (question->timeout != 0) {
            g_source_remove(question->timeout);
            question->timeout = 0;
        }
        question->finish(frame_count(value.get()));
    });
}

} // namespace

void count_top_frames(WebKitWebView* view, const char* world, FrameCountAnswer answered) {
    auto question = std::make_unique<FrameCountQuestion>();
    question->answered = std::move(answered);
    question->timeout = g_timeout_add(
        static_cast<guint>(frame_probe_timeout.count()),
        [](gpointer data) -> gboolean {
            auto* question = static_cast<FrameCountQuestion*>(data);
            guarded("timeout (frame count)", [&] {
                // The source ends with this call, so count_evaluated must not remove it again.
                question->timeout = 0;
                question->finish(std::nullopt);
                // The engine's reply may free the question at once.
                const auto cancellable = retain(question->cancellable.get());
                g_cancellable_cancel(cancellable.get());
            });
            return G_SOURCE_REMOVE;
        },
        question.get());
    // Read before the call below, because release() among its arguments could empty the pointer
    // first.
    GCancellable* cancellable = question->cancellable.get();
    webkit_web_view_evaluate_javascript(view, frame_count_script.data(),
                                        static_cast<gssize>(frame_count_script.size()), world,
                                        nullptr, cancellable, count_evaluated, question.release());
}

} // namespace palvenor::gtk
