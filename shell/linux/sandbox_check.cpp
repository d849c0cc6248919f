// SPDX-License-Identifier: MIT
#include "shell/linux/sandbox_check.h"

#include <glib.h>

#include <memory>
#include <sys/wait.h>

namespace palvenor {

namespace {

// What of a probe's standard error the description quotes: its first line,
// shortened.
constexpr std::size_t max_quoted_bytes = 200;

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

bool engine_runs_bubblewrap() {
    const std::string variable(sandbox_off_variable);
    return g_getenv(variable.c_str()) == nullptr &&
           !g_file_test("/.flatpak-info", G_FILE_TEST_EXISTS);
}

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

ProbeOutcome run_probe(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const auto& word : command) {
        argv.push_back(
            const_cast<char*>(word.c_str())); // NOLINT(cppcoreguidelines-pro-type-const-cast):
                                              // g_spawn_sync does not write its argv
    }
    argv.push_back(nullptr);
    gchar* raw_stderr = nullptr;
    gint wait_status = 0;
    GError* raw_error = nullptr;
    const bool started =
        g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr,
                     nullptr, &raw_stderr, &wait_status, &raw_error) != FALSE;
    const std::unique_ptr<gchar, decltype(&g_free)> error_text(raw_stderr, g_free);
    const std::unique_ptr<GError, decltype(&g_error_free)> error(raw_error, g_error_free);
    if (!started) {
        return {.end = ProbeOutcome::End::not_started,
                .code = 0,
                .detail = error ? error->message : "unknown error"};
    }
    const std::string detail = first_line(error_text ? error_text.get() : "");
    if (WIFSIGNALED(wait_status)) {
        return {
            .end = ProbeOutcome::End::signalled, .code = WTERMSIG(wait_status), .detail = detail};
    }
    return {.end = ProbeOutcome::End::exited, .code = WEXITSTATUS(wait_status), .detail = detail};
}

std::expected<void, std::string> sandbox_verdict(const ProbeOutcome& outcome) {
    const std::string bubblewrap(bubblewrap_path);
    switch (outcome.end) {
    case ProbeOutcome::End::not_started:
        return std::unexpected("the web engine's sandbox cannot start: " + bubblewrap +
                               " (bubblewrap) cannot be run (" + outcome.detail +
                               "). Install bubblewrap (the Debian package \"bubblewrap\")." +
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

SandboxCheck::SandboxCheck(std::vector<std::string> command)
    : thread_([this, command = std::move(command)] {
        verdict_ = sandbox_verdict(run_probe(command));
    }) {}

SandboxCheck::~SandboxCheck() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

const std::expected<void, std::string>& SandboxCheck::verdict() {
    if (thread_.joinable()) {
        thread_.join();
    }
    return verdict_;
}

} // namespace palvenor
