// SPDX-License-Identifier: MIT
#include "shell/guarded.h"
#include "shell/quit_signals.h"

#include <glib-unix.h>
#include <glib.h>

#include <vector>

namespace palvenor {

// GLib's signal sources on the default main context.
struct QuitSignalWatch::Sources {
    std::function<void()> quit;
    std::vector<guint> ids;

    static gboolean arrived(gpointer data) {
        guarded("quit signal", [&] { static_cast<Sources*>(data)->quit(); });
        // A second signal while the program ends asks again.
        return G_SOURCE_CONTINUE;
    }
};

QuitSignalWatch::QuitSignalWatch(std::function<void()> quit)
    : sources_(std::make_unique<Sources>(Sources{.quit = std::move(quit), .ids = {}})) {
    for (const int signal_number : quit_signals) {
        sources_->ids.push_back(g_unix_signal_add(signal_number, Sources::arrived, sources_.get()));
    }
}

QuitSignalWatch::~QuitSignalWatch() {
    for (const guint id : sources_->ids) {
        g_source_remove(id);
    }
}

} // namespace palvenor
