// SPDX-License-Identifier: MIT
#include "shell/linux/sandbox_check.h"

#include "base/file_descriptor.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace palvenor {

namespace {

// What of a probe's standard error the description quotes: its first line,
// shortened.
constexpr std::size_t max_quoted_bytes = 200;

// Runs a sandbox probe command on a thread of its own and puts the result into words. SandboxCheck
// hands the command to run_probe(), which watches the child's standard error, a time limit and a
// stop request, and sandbox_verdict() turns the outcome into success or a message for the user.
// The result reaches others through the callback given to when_done(), or through verdict(), which
// waits for the thread. Destroying a check drops a waiting callback, stops the probe and joins the
// thread.
std::string first_line(std::string_view text) {
    text = text.substr(0, text.find('\n'));
    if (text.size() > max_quoted_bytes) {
        return std::string(text.substr(0, max_quoted_bytes)) + "…";
    }
    return std::string(text);
}

constexpr std::string_view no_sandbox_no_pages =
    " Palvenor does not show its pages without the sandbox.";

} // namespace

// The variable counts as soon as it is set, even to an empty text; the /.flatpak-info file marks a
// program running inside Flatpak.
bool engine_runs_bubblewrap() {
    const std::string variable(sandbox_off_variable);
    return g_getenv(variable.c_str()) == nullptr &&
           !g_file_test("/.flatpak-info", G_FILE_TEST_EXISTS);
}

// Binding the whole root read-only lets /bin/true and its libraries be found inside, so exit
// status 0 means that bubblewrap could set up these namespaces.
std::vector<std::string> sandbox_probe_command() {
    return {std::string(bubblewrap_path),
            "--die-with-parent",
            "--unshare-uts",
            "--unshare-pid",
            "--unshare-ipc",
            "--unshare-net",
            "--ro-bind",
            "/",
            "/",
            "/bin/true"};
}

namespace {

// In the child, before its program starts: a process group of its own, so
// that a probe that has to be killed goes with everything it started, and no
// signal blocked that the program blocks while it starts.
void prepare_probe_child(gpointer /*data*/) {
    // The child becomes leader of a group numbered by its own pid, which lets kill_and_reap()
    // address the group as -pid_. This runs between fork and exec, so only async-signal-safe calls
    // belong here.
    setpgid(0, 0);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Reads what is there of `fd` into `text`, keeping the first `max_bytes`;
// false once it has ended.
bool read_some(int fd, std::string& text, std::size_t max_bytes) {
    std::array<char, 512> buffer{};
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0) {
        return errno == EINTR || errno == EAGAIN;
    }
    if (got == 0) {
        return false;
    }
    // Bytes past the cap are read but dropped, so that a talkative child does not block on a full
    // pipe. With 4000 bytes kept, 512 read and a cap of 4096, 96 are appended.
    text.append(buffer.data(), std::min(static_cast<std::size_t>(got),
                                        max_bytes - std::min(max_bytes, text.size())));
    return true;
}

// "5 seconds", or "200 ms" for a time that is no whole number of seconds.
std::string duration_text(int ms) {
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " seconds" : std::to_string(ms) + " ms";
}

// The probe's child, reaped whatever happens: killed with its process group
// unless it was reaped already.
class ProbeChild {
public:
    explicit ProbeChild(GPid pid)
        : pid_(pid) {}
    ~ProbeChild() {
        if (!reaped_) {
            kill_and_reap();
        }
    }
    ProbeChild(const ProbeChild&) = delete;
    ProbeChild& operator=(const ProbeChild&) = delete;

    // The wait status once the child has ended.
    std::optional<int> ended() {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // A reaped pid may be given to another process, so this flag keeps the destructor from
            // killing it.
            reaped_ = true;
            return status;
        }
        // No status can be had, for example because the child was reaped elsewhere; exit status
        // 127 makes that a failed probe.
        if (done < 0 && errno != EINTR) {
            reaped_ = true;
            return W_EXITCODE(127, 0);
        }
        return std::nullopt;
    }

    // Kills the group, then the pid itself in case the child has no group of its own, and blocks
    // until the child is reaped, retrying when a signal interrupts the wait.
    void kill_and_reap() {
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
    }

private:
    GPid pid_;
    bool reaped_ = false;
};

// What a probe's standard error may hold in memory.
constexpr std::size_t max_kept_bytes = 4096;
// How often an ended standard error is followed by a look at the child.
constexpr int child_poll_ms = 1;

} // namespace

ProbeOutcome run_probe(const std::vector<std::string>& command, std::chrono::milliseconds limit,
                       int stop) {
    std::vector<char*> argv;
    for (const auto& word : command) {
        argv.push_back(
            const_cast<char*>(word.c_str())); // NOLINT(cppcoreguidelines-pro-type-const-cast):
                                              // g_spawn_async_with_pipes does not write its argv
    }
    argv.push_back(nullptr);
    GPid pid = 0;
    gint stderr_fd = -1;
    GError* raw_error = nullptr;
    // Without G_SPAWN_DO_NOT_REAP_CHILD the program would not be a child that waitpid() can ask
    // about.
    const bool started =
        g_spawn_async_with_pipes(
            nullptr, argv.data(), nullptr,
            static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL),
            prepare_probe_child, nullptr, &pid, nullptr, nullptr, &stderr_fd, &raw_error) != FALSE;
    const std::unique_ptr<GError, decltype(&g_error_free)> error(raw_error, g_error_free);
    if (!started) {
        return {.end = ProbeOutcome::End::not_started,
                .code = 0,
                .detail = error ? error->message : "unknown error"};
    }
    const FileDescriptor probe_stderr(stderr_fd);
    ProbeChild child(pid);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string said;
    bool stderr_open = true;
    while (true) {
        // The child is asked for its status only after its standard error has ended, so that the
        // quoted line is complete.
        if (const auto status = stderr_open ? std::nullopt : child.ended()) {
            const std::string detail = first_line(said);
            if (WIFSIGNALED(*status)) {
                return {.end = ProbeOutcome::End::signalled,
                        .code = WTERMSIG(*status),
                        .detail = detail};
            }
            return {
                .end = ProbeOutcome::End::exited, .code = WEXITSTATUS(*status), .detail = detail};
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Less than a millisecond left is cut to 0 and counts as over. Leaving here also keeps a
        // negative time from poll(), which would wait without limit.
        if (left.count() <= 0) {
            child.kill_and_reap();
            return {.end = ProbeOutcome::End::timed_out,
                    .code = static_cast<int>(limit.count()),
                    .detail = first_line(said)};
        }
        // An fd of -1 makes poll() skip the entry; an ended pipe would otherwise report its
        // hang-up at once in every round.
        std::array<pollfd, 2> watched{
            {{.fd = stop, .events = POLLIN, .revents = 0},
             {.fd = stderr_open ? probe_stderr.get() : -1, .events = POLLIN, .revents = 0}}};
        // An open standard error wakes the poll when it ends, so all the time left can be waited.
        // After that nothing here announces the child's exit, and it is looked at every
        // millisecond.
        const int wait_ms = stderr_open ? static_cast<int>(left.count())
                                        : std::min(child_poll_ms, static_cast<int>(left.count()));
        if (poll(watched.data(), watched.size(), wait_ms) < 0 && errno != EINTR) {
            child.kill_and_reap();
            return {.end = ProbeOutcome::End::not_started, .code = 0, .detail = "poll failed"};
        }
        // The stop descriptor is not read here, so a request raised before this poll began still
        // shows.
        if ((watched[0].revents & POLLIN) != 0) {
            child.kill_and_reap();
            return {.end = ProbeOutcome::End::stopped, .code = 0, .detail = first_line(said)};
        }
        // The end of a pipe can show as POLLHUP without POLLIN, so any event leads to a read.
        if (watched[1].revents != 0) {
            stderr_open = read_some(probe_stderr.get(), said, max_kept_bytes);
        }
    }
}

// The meaning of outcome.code follows outcome.end: the limit in milliseconds for timed_out, the
// signal number for signalled, the exit status for exited. Only exit status 0 is a success.
std::expected<void, std::string> sandbox_verdict(const ProbeOutcome& outcome) {
    const std::string bubblewrap(bubblewrap_path);
    switch (outcome.end) {
    case ProbeOutcome::End::not_started:
        return std::unexpected("the web engine's sandbox cannot start: " + bubblewrap +
                               " (bubblewrap) cannot be run (" + outcome.detail +
                               "). Install bubblewrap (the Debian package \"bubblewrap\")." +
                               std::string(no_sandbox_no_pages));
    case ProbeOutcome::End::timed_out:
    case ProbeOutcome::End::stopped:
        return std::unexpected(
            "the web engine's sandbox cannot start: bubblewrap did not finish (" + bubblewrap +
            " was still running after " +
            (outcome.end == ProbeOutcome::End::timed_out ? duration_text(outcome.code)
                                                         : std::string("the check was stopped")) +
            " and was ended). Check that nothing holds it up (a security tool that asks before "
            "it lets namespaces be made, a file system that does not answer), then start "
            "Palvenor again." +
            std::string(no_sandbox_no_pages));
    case ProbeOutcome::End::signalled:
    case ProbeOutcome::End::exited:
        break;
    }
    if (outcome.end == ProbeOutcome::End::exited && outcome.code == 0) {
        return {};
    }
    const std::string ending = outcome.end == ProbeOutcome::End::signalled
                                   ? "was ended by signal " + std::to_string(outcome.code)
                                   : "ended with status " + std::to_string(outcome.code);
    const std::string said = outcome.detail.empty() ? "" : " and said \"" + outcome.detail + "\"";
    return std::unexpected(
        "the web engine's sandbox cannot start: bubblewrap cannot create its namespaces (" +
        bubblewrap + " " + ending + said +
        "). Let unprivileged users create user namespaces (sysctl "
        "kernel.unprivileged_userns_clone=1, and on systems with AppArmor's restriction "
        "kernel.apparmor_restrict_unprivileged_userns=0), or, in a container, allow it to "
        "create namespaces." +
        std::string(no_sandbox_no_pages));
}

SandboxCheck::StopRequest::StopRequest()
    : fd_(eventfd(0, EFD_CLOEXEC)) {}

void SandboxCheck::StopRequest::raise() const {
    const eventfd_t one = 1;
    eventfd_write(fd_.get(), one);
}

// The thread starts while the members are still being initialized, so those it uses must be
// declared before thread_.
SandboxCheck::SandboxCheck(std::vector<std::string> command, std::chrono::milliseconds limit)
    : thread_([this, command = std::move(command), limit] {
        auto verdict = sandbox_verdict(run_probe(command, limit, stop_.fd()));
        std::function<void()> done;
        {
            // Setting done_ and taking the callback under one lock means that a callback is either
            // taken here or run by when_done(), not both. It is called after the lock is released,
            // so it may itself call when_done().
            const std::scoped_lock lock(mutex_);
            verdict_ = std::move(verdict);
            done_ = true;
            done = std::move(on_done_);
        }
        if (done) {
            done();
        }
    }) {}

SandboxCheck::~SandboxCheck() {
    {
        // A check that goes reports to nobody: what asked for the report
        // may be gone by the time the probe has ended.
        const std::scoped_lock lock(mutex_);
        // A callback that the thread has already taken still runs, and the join below waits for
        // it.
        on_done_ = nullptr;
    }
    // Stopping comes before joining, or the join could last as long as the probe's limit.
    stop_.raise();
    if (thread_.joinable()) {
        thread_.join();
    }
}

// Runs `done` on the check's thread when the probe ends, or at once on the caller's when it has
// ended already. A second call before the end replaces the first callback.
void SandboxCheck::when_done(std::function<void()> done) {
    {
        const std::scoped_lock lock(mutex_);
        if (!done_) {
            on_done_ = std::move(done);
            return;
        }
    }
    done();
}

// Blocks until the thread has ended; the join makes verdict_ visible without the lock. A callback
// running on the check's thread must not call this, since a thread cannot join itself.
const std::expected<void, std::string>& SandboxCheck::verdict() {
    if (thread_.joinable()) {
        thread_.join();
    }
    return verdict_;
}

} // namespace palvenor
