// SPDX-License-Identifier: MIT
#pragma once

#include <glib.h>

#include <functional>
#include <vector>

namespace palvenor::gtk {

// Watches the quit signals (shell/quit_signals.h) on the main loop for as long
// as it lives: each one that arrives calls `quit` on the main thread instead
// of ending the process by the signal's default action.
class QuitSignalWatch {
public:
    explicit QuitSignalWatch(std::function<void()> quit);
    ~QuitSignalWatch();
    QuitSignalWatch(const QuitSignalWatch&) = delete;
    QuitSignalWatch& operator=(const QuitSignalWatch&) = delete;

private:
    static gboolean arrived(gpointer data);

    std::function<void()> quit_;
    std::vector<guint> sources_;
};

} // namespace palvenor::gtk
