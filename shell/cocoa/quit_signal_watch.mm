// SPDX-License-Identifier: MIT
#include "shell/guarded.h"
#include "shell/quit_signals.h"

#include <csignal>
#include <dispatch/dispatch.h>
#include <vector>

namespace palvenor {

// Dispatch sources on the main queue.
struct QuitSignalWatch::Sources {
    std::vector<dispatch_source_t> sources;
};

QuitSignalWatch::QuitSignalWatch(std::function<void()> quit)
    : sources_(std::make_unique<Sources>()) {
    auto shared = std::make_shared<std::function<void()>>(std::move(quit));
    for (const int signal_number : quit_signals) {
        // A dispatch source sees a signal only when its default action does
        // not end the process first, so that action is ignored meanwhile.
        std::signal(signal_number, SIG_IGN);
        dispatch_source_t source = dispatch_source_create(DISPATCH_SOURCE_TYPE_SIGNAL,
                                                          static_cast<uintptr_t>(signal_number), 0,
                                                          dispatch_get_main_queue());
        dispatch_source_set_event_handler(source, ^{
            guarded("quit signal", [&] { (*shared)(); });
        });
        dispatch_resume(source);
        sources_->sources.push_back(source);
    }
}

QuitSignalWatch::~QuitSignalWatch() {
    for (dispatch_source_t source : sources_->sources) {
        dispatch_source_cancel(source);
    }
    for (const int signal_number : quit_signals) {
        std::signal(signal_number, SIG_DFL);
    }
}

} // namespace palvenor
