// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <csignal>
#include <functional>
#include <memory>

namespace palvenor {

// The signals that ask the program to quit, as the Quit item does: the
// session's end (SIGTERM, SIGHUP) and Control-C in its terminal (SIGINT).
inline constexpr std::array<int, 3> quit_signals{SIGTERM, SIGINT, SIGHUP};

// Watches the quit signals on the main thread's event loop for as long as it
// lives: each one that arrives calls `quit` on the main thread instead of
// ending the process by the signal's default action. A second signal while
// the program ends calls it again. The backend this program is linked with
// defines it, with its own kind of signal source.
class QuitSignalWatch {
public:
    explicit QuitSignalWatch(std::function<void()> quit);
    ~QuitSignalWatch();
    QuitSignalWatch(const QuitSignalWatch&) = delete;
    QuitSignalWatch& operator=(const QuitSignalWatch&) = delete;

private:
    // The backend's signal sources and what they call.
    struct Sources;
    std::unique_ptr<Sources> sources_;
};

} // namespace palvenor
