// SPDX-License-Identifier: MIT
#include "opener/open_url.h"

#include "base/engine_environment.h"
#include "base/try.h"

#include <glib.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace palvenor {

namespace {

// Makes text for run_opener's failure message, not for a shell: quotes inside an argument are left
// as they are.
std::string quoted_command_line(const std::vector<std::string>& command_line) {
    std::string text;
    for (const auto& argument : command_line) {
        if (!text.empty()) {
            text += ' ';
        }
        text += '"';
        text += argument;
        text += '"';
    }
    return text;
}

// Takes the raw status from waitpid, which packs exit code and signal number together, so the kind
// must be tested before either number is read.
std::string describe_status(int status) {
    if (WIFEXITED(status)) {
        return "exit status " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return "signal " + std::to_string(WTERMSIG(status));
    }
    return "wait status " + std::to_string(status);
}

// g_find_program_in_path returns memory from GLib, which has to be released with g_free.
struct GFreeDeleter {
    void operator()(char* text) const { g_free(text); }
};

// The full path of the program `name` on PATH. Only a plain program name is
// accepted, so a name cannot point at an arbitrary file.
std::expected<std::string, std::string> application_program(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos) {
        return std::unexpected("Not a program name: " + std::string(name));
    }
    // A string_view need not end in a null byte, so the name is copied into a string for the C
    // call.
    const std::unique_ptr<char, GFreeDeleter> path(
        g_find_program_in_path(std::string(name).c_str()));
    if (!path) {
        return std::unexpected("Program not found: " + std::string(name));
    }
    return std::string(path.get());
}

// Owns the attributes and file actions of one spawn.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
    }
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attributes_);
        posix_spawn_file_actions_destroy(&actions_);
    }
    // The POSIX objects may own memory, which a copy would release a second time.
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // Standard streams on /dev/null, no other inherited descriptor, no signal
    // mask or ignored SIGPIPE inherited from the host's event loop.
    int prepare() {
        for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
            const int flags = fd == STDIN_FILENO ? O_RDONLY : O_WRONLY;
            if (const int error =
                    posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", flags, 0)) {
                return error;
            }
        }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        if (const int error = posix_spawn_file_actions_addclosefrom_np(&actions_, 3)) {
            return error;
        }
#endif
        sigset_t empty;
        sigemptyset(&empty);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigmask(&attributes_, &empty);
        posix_spawnattr_setsigdefault(&attributes_, &defaults);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef __APPLE__
        // macOS has no closefrom action; this closes in the child every
        // descriptor that the file actions above do not open.
        flags |= POSIX_SPAWN_CLOEXEC_DEFAULT;
#endif
        return posix_spawnattr_setflags(&attributes_, flags);
    }

    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

// Starts `command_line` as run_opener describes and gives the child's id.
std::expected<pid_t, std::string> spawn_opener(const std::vector<std::string>& command_line) {
    if (command_line.empty()) {
        return std::unexpected("Empty command line");
    }
    std::vector<char*> argv;
    argv.reserve(command_line.size() + 1);
    for (const auto& argument : command_line) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    SpawnSetup setup;
    if (const int error = setup.prepare()) {
        return std::unexpected(std::string(std::strerror(error)));
    }
    auto environment = environment_for_children();
    pid_t child = 0;
    if (const int error = posix_spawn(&child, argv[0], setup.actions(), setup.attributes(),
                                      argv.data(), environment.data())) {
        return std::unexpected(std::string(std::strerror(error)));
    }
    return child;
}

// Waits until `child` has ended and reaps it; its wait status.
std::expected<int, std::string> wait_for_exit(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return std::unexpected(std::string(std::strerror(errno)));
        }
    }
    return status;
}

// Builds the command line for this platform and hands it to `run`.
std::expected<void, std::string>
open_with(std::expected<void, std::string> (*run)(const std::vector<std::string>&),
          std::string_view opener_program, const OpenRequest& request) {
    PALVENOR_TRY(const auto command_line,
                 opener_command_line(current_opener_platform, opener_program, request));
    return run(command_line);
}

} // namespace

std::expected<std::vector<std::string>, std::string>
opener_command_line(OpenerPlatform platform, std::string_view opener_program,
                    const OpenRequest& request) {
    if (platform == OpenerPlatform::macos) {
        std::vector<std::string> command{std::string(opener_program)};
        if (request.application) {
            command.insert(command.end(), {"-a", *request.application});
        }
        command.insert(command.end(), {"--", request.target});
        return command;
    }
    if (request.target.starts_with('-')) {
        return std::unexpected("Refused to open a target that begins with \"-\": " +
                               request.target);
    }
    if (!request.application) {
        return std::vector<std::string>{std::string(opener_program), request.target};
    }
    PALVENOR_TRY(auto program, application_program(*request.application));
    return std::vector<std::string>{std::move(program), request.target};
}

std::expected<void, std::string> run_opener(const std::vector<std::string>& command_line) {
    PALVENOR_TRY(const auto child, spawn_opener(command_line));
    PALVENOR_TRY(const int status, wait_for_exit(child));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return {};
    }
    return std::unexpected("Launcher " + quoted_command_line(command_line) + " failed with " +
                           describe_status(status));
}

std::expected<void, std::string> start_opener(const std::vector<std::string>& command_line) {
    PALVENOR_TRY(const auto child, spawn_opener(command_line));
    // A thread of its own waits for the child, so that it is reaped whatever
    // event loop the backend runs (AppKit's runs no GLib child watch), and
    // the caller's loop goes on meanwhile.
    std::thread([child] { static_cast<void>(wait_for_exit(child)); }).detach();
    return {};
}

std::expected<void, std::string> open_url(std::string_view opener_program,
                                          const OpenRequest& request) {
    return open_with(run_opener, opener_program, request);
}

std::expected<void, std::string> start_open_url(std::string_view opener_program,
                                                const OpenRequest& request) {
    return open_with(start_opener, opener_program, request);
}

} // namespace palvenor
