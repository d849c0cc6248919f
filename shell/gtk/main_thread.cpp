// SPDX-License-Identifier: MIT
// The main thread of the GTK backend: the thread that owns GLib's default
// main context and runs its loop.
#include "shell/main_thread.h"

#include "shell/guarded.h"

#include <glib.h>

#include <memory>

namespace palvenor {

namespace {

using Task = std::function<void()>;

gboolean run_task(gpointer data) {
    guarded("main-thread task", [&] { (*static_cast<Task*>(data))(); });
    return G_SOURCE_REMOVE;
}

void delete_task(gpointer data) {
    std::unique_ptr<Task> owned(static_cast<Task*>(data));
}

} // namespace

bool on_main_thread() {
    return g_main_context_is_owner(g_main_context_default()) != FALSE;
}

// At once when called on the main thread while the event loop runs there.
void run_on_main_thread(std::function<void()> task) {
    auto owned = std::make_unique<Task>(std::move(task));
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_task, owned.release(), delete_task);
}

void post_to_main_loop(std::function<void()> task) {
    auto owned = std::make_unique<Task>(std::move(task));
    g_idle_add_full(G_PRIORITY_DEFAULT, run_task, owned.release(), delete_task);
}

} // namespace palvenor
