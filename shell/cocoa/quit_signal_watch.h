// SPDX-License-Identifier: MIT
#pragma once

#include <dispatch/dispatch.h>
#include <functional>
#include <vector>

namespace palvenor::cocoa {

// Watches the quit signals (shell/quit_signals.h) on the main queue for as
// long as it lives: each one that arrives calls `quit` on the main thread
// instead of ending the process by the signal's default action, which is
// ignored meanwhile.
class QuitSignalWatch {
public:
    explicit QuitSignalWatch(std::function<void()> quit);
    ~QuitSignalWatch();
    QuitSignalWatch(const QuitSignalWatch&) = delete;
    QuitSignalWatch& operator=(const QuitSignalWatch&) = delete;

private:
    std::vector<dispatch_source_t> sources_;
};

} // namespace palvenor::cocoa
