// SPDX-License-Identifier: MIT
#pragma once

#include "shell/gtk/gobject_ptr.h"

#include <webkit2/webkit2.h>

#include <cstddef>
#include <functional>
#include <optional>

namespace palvenor::gtk {

// A navigation decision that the engine waits for while the host finds out
// which frame navigates. It is answered once; one that is let go unanswered
// is refused, since the engine takes a decision it never got as allowed.
class HeldDecision {
public:
    explicit HeldDecision(WebKitPolicyDecision* decision)
        : decision_(retain(decision)) {}
    HeldDecision(HeldDecision&&) noexcept = default;
    HeldDecision& operator=(HeldDecision&&) noexcept = delete;
    HeldDecision(const HeldDecision&) = delete;
    HeldDecision& operator=(const HeldDecision&) = delete;
    ~HeldDecision();

    // Lets `answer` answer the decision, which is then let go.
    void answer(const std::function<void(WebKitPolicyDecision*)>& answer);

private:
    GObjectPtr<WebKitPolicyDecision> decision_;
};

using FrameCountAnswer = std::move_only_function<void(std::optional<std::size_t> child_frames)>;

// Asks the top frame's document, in the script world `world`, how many frames
// it has (window.length, which no script of the page can change there). The
// engine runs the question after the task that the page runs now, so every
// message that task posts has come in before `answered` gets the count; it
// gets nothing when the view gives no answer within frame_probe_timeout.
// Main thread.
void count_top_frames(WebKitWebView* view, const char* world, FrameCountAnswer answered);

} // namespace palvenor::gtk
