// SPDX-License-Identifier: MIT
#include "shell/gtk/quit_signal_watch.h"

#include "shell/guarded.h"
#include "shell/quit_signals.h"

#include <glib-unix.h>

namespace palvenor::gtk {

QuitSignalWatch::QuitSignalWatch(std::function<void()> quit)
    : quit_(std::move(quit)) {
    for (const int signal_number : quit_signals) {
        sources_.push_back(g_unix_signal_add(signal_number, arrived, this));
    }
}

QuitSignalWatch::~QuitSignalWatch() {
    for (const guint source : sources_) {
        g_source_remove(source);
    }
}

gboolean QuitSignalWatch::arrived(gpointer data) {
    guarded("quit signal", [&] { static_cast<QuitSignalWatch*>(data)->quit_(); });
    // A second signal while the program ends asks again.
    return G_SOURCE_CONTINUE;
}

} // namespace palvenor::gtk
