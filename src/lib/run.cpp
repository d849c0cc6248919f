// SPDX-License-Identifier: MIT
#include "src/lib/run.h"

#include "base/failure_report.h"
#include "context/asset_table.h"
#include "context/generated_context.h"
#include "shell/app_builder.h"
#include "shell/platform.h"
#include "shell/translation.h"
#include "src/lib/build_settings.h"
#include "src/lib/home_page.h"
#include "src/lib/program_parts.h"
#include "src/lib/start_failure.h"
#include "src/lib/thread_name.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <pthread.h>
#include <source_location>
#include <string>

namespace palvenor {

namespace {

// Why a thread of its own, and why 8 MiB: not because building the context is
// deep. It copies compiled tables and parses nothing recursively (the JSON
// reader keeps its nesting on the heap); a release build completes it on a
// 16 KiB stack, the smallest a thread may have. The thread and its size are the
// start-up's contract: a failure to start it says "unable to create thread with
// 8MiB stack", and a failure inside names the context thread, not "main".
// 8 MiB is the main thread's usual limit on Linux, so the context has at least
// the room it would have there, where a secondary thread's default is far
// smaller (512 KiB on macOS), should the compiled tables ever grow into code
// that needs it.
constexpr std::size_t context_thread_stack_bytes = std::size_t{8} * 1024 * 1024;

// Thread attributes, freed whatever happens after they were made.
class ThreadAttributes {
public:
    ThreadAttributes()
        : init_error_(pthread_attr_init(&attributes_)) {}
    ~ThreadAttributes() {
        // POSIX leaves destroying attributes that were never initialised undefined, so a failed
        // init skips it.
        if (init_error_ == 0) {
            pthread_attr_destroy(&attributes_);
        }
    }
    // A copy would destroy the same attributes twice.
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;

    // The operating system's error when the attributes could not be made, else 0.
    int init_error() const { return init_error_; }
    pthread_attr_t* get() { return &attributes_; }

private:
    pthread_attr_t attributes_{};
    int init_error_;
};

// The pointer is the waiting thread's optional, which stays alive because that thread joins before
// it returns.
void* build_context_on_this_thread(void* result) {
    name_this_thread("create-context");
    static_cast<std::optional<GeneratedContext>*>(result)->emplace(
        build_generated_context(embedded_asset_table()));
    return nullptr;
}

[[noreturn]] void fail_thread_start(int error) {
    fail_start(std::string("unable to create thread with 8MiB stack: ") + std::strerror(error));
}

// Builds the context on a thread with an 8 MiB stack while this thread waits.
GeneratedContext build_context_on_context_thread() {
    std::optional<GeneratedContext> context;
    ThreadAttributes attributes;
    if (attributes.init_error() != 0) {
        fail_thread_start(attributes.init_error());
    }
    if (const int error = pthread_attr_setstacksize(attributes.get(), context_thread_stack_bytes);
        error != 0) {
        fail_thread_start(error);
    }
    pthread_t thread{};
    if (const int error =
            pthread_create(&thread, attributes.get(), build_context_on_this_thread, &context);
        error != 0) {
        fail_thread_start(error);
    }
    // The join makes the finished context visible here; reading it earlier would be a data race.
    pthread_join(thread, nullptr);
    return std::move(*context);
}

// Ends a start-up that cannot go on with the line the user reads first.
[[noreturn]] void fail_start_up(std::string_view reason,
                                std::source_location where = std::source_location::current()) {
    fail_start(build_failure_line(reason), where);
}

} // namespace

void run() {
    bind_translations(build_settings.locale_folder);
    auto builder = AppBuilder::create();
    if (!builder) {
        fail_start(builder.error());
    }
    register_program_parts(*builder, build_settings);

    auto context = build_context_on_context_thread();

    auto app = std::move(*builder).build(std::move(context), [](PlatformOptions options) {
        options.mock_capture_devices = build_settings.mock_capture_devices;
        options.composite_while_moving = build_settings.composite_while_moving;
        if (!build_settings.application_id.empty()) {
            options.identifier = build_settings.application_id;
        }
        if (const auto home = read_home_page(build_settings.home_url)) {
            options.first_host = home->host.name();
        }
        return make_platform(options);
    });
    if (!app) {
        fail_start_up(app.error());
    }
    (*app)->run();

    // The loop has ended (the last window closed, or Quit): the process ends here.
    std::fflush(stdout);
    std::exit(0);
}

} // namespace palvenor
