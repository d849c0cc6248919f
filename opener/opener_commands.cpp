// SPDX-License-Identifier: MIT
#include "opener/opener_commands.h"

#include "opener/open_url.h"

#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <expected>
#include <memory>
#include <vector>

namespace palvenor {

namespace {

using nlohmann::json;

// The application name that means "no application": the page's own browser.
constexpr std::string_view in_app_browser = "inAppBrowser";

// What the page asked for, after type checks but before the scope check. The application is absent
// when `with` is missing or null.
struct OpenArguments {
    std::string target;
    std::optional<std::string> application;
};

std::string invalid_arguments(std::string_view command, std::string_view detail) {
    return "invalid arguments for " + std::string(command) + ": " + std::string(detail);
}

// Looks up the target under `member`, "url" or "path" depending on the command. A missing target
// and one of the wrong type give the same error, and members other than the target and `with` are
// ignored.
std::expected<OpenArguments, std::string>
read_open_arguments(const Payload& arguments, std::string_view command, std::string_view member) {
    const auto* object = std::get_if<json>(&arguments);
    if (object == nullptr || !object->is_object()) {
        return std::unexpected(invalid_arguments(command, "expected an object of named arguments"));
    }
    const auto target = object->find(member);
    if (target == object->end() || !target->is_string()) {
        // Starts from a string because `member` is a string_view, which append accepts directly.
        // For "url" the detail reads "`url` must be a string".
        std::string detail(1, '`');
        detail.append(member).append("` must be a string");
        return std::unexpected(invalid_arguments(command, detail));
    }
    OpenArguments read{target->get<std::string>(), std::nullopt};
    if (const auto with = object->find("with"); with != object->end() && !with->is_null()) {
        if (!with->is_string()) {
            return std::unexpected(invalid_arguments(command, "`with` must be a string"));
        }
        read.application = with->get<std::string>();
    }
    return read;
}

// Shared body of the URL and path commands. The order matters: arguments are read, then the scope
// decides, and only then does a process start, so a refused request has no effect outside this
// function.
BridgeReply open_within_scope(const Payload& arguments, const CommandScope& scope,
                              const OpenerSettings& settings, OpenTargetKind kind) {
    const bool is_url = kind == OpenTargetKind::url;
    const auto read =
        read_open_arguments(arguments, is_url ? "open_url" : "open_path", is_url ? "url" : "path");
    if (!read) {
        return BridgeReply::failure(read.error());
    }
    const OpenTarget target{kind, read->target, read->application};
    if (!scope_allows(scope, target, settings.leading_dot)) {
        std::string refusal =
            std::string(is_url ? "Not allowed to open url " : "Not allowed to open path ") +
            read->target;
        if (read->application) {
            refusal += " with " + *read->application;
        }
        return BridgeReply::failure(std::move(refusal));
    }
    // The scope saw the name as given; the opener gets no application for the in-app browser.
    OpenRequest request{read->target, read->application};
    // An absent application compares unequal to the name, so it passes through as it is.
    if (request.application == in_app_browser) {
        request.application.reset();
    }
    // Waits for the opener to exit, so an unsuccessful exit status also becomes a failure reply.
    const auto opened = open_url(settings.opener_program, request);
    if (!opened) {
        return BridgeReply::failure(opened.error());
    }
    return BridgeReply::success(json());
}

struct GFreeDeleter {
    void operator()(char* text) const { g_free(text); }
};

// Gives the absolute path with symbolic links followed. realpath fails when the item does not
// exist, and that error text goes back to the page.
std::expected<std::string, std::string> resolved_path(const std::string& path) {
    // c_str() would end at the first null byte, and a shorter path than the one given would be
    // resolved.
    if (path.find('\0') != std::string::npos) {
        return std::unexpected(std::string(std::strerror(EINVAL)));
    }
    // realpath allocates the result with malloc when its second argument is null, so it is
    // released with free, not g_free.
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                         &std::free);
    if (!resolved) {
        return std::unexpected(std::string(std::strerror(errno)));
    }
    return std::string(resolved.get());
}

std::expected<std::string, std::string> folder_url(const std::string& resolved) {
    const auto slash = resolved.find_last_of('/');
    const std::string folder =
        slash == 0 || slash == std::string::npos ? "/" : resolved.substr(0, slash);
    GError* error = nullptr;
    std::unique_ptr<char, GFreeDeleter> uri(g_filename_to_uri(folder.c_str(), nullptr, &error));
    if (!uri) {
        // The message must be copied before g_clear_error frees the error that holds it.
        std::string message = error != nullptr ? error->message : "cannot make a file URL";
        g_clear_error(&error);
        return std::unexpected(std::move(message));
    }
    return std::string(uri.get());
}

} // namespace

BridgeReply open_url_command(const Payload& arguments, const CommandScope& scope,
                             const OpenerSettings& settings) {
    return open_within_scope(arguments, scope, settings, OpenTargetKind::url);
}

BridgeReply open_path_command(const Payload& arguments, const CommandScope& scope,
                              const OpenerSettings& settings) {
    return open_within_scope(arguments, scope, settings, OpenTargetKind::path);
}

// Works in two passes: the first turns every path into a folder URL, the second opens them. A path
// that cannot be resolved therefore fails the command before any folder has been opened. An empty
// array succeeds and opens nothing.
BridgeReply reveal_item_in_dir_command(const Payload& arguments, const OpenerSettings& settings) {
    const auto* object = std::get_if<json>(&arguments);
    const json* paths = nullptr;
    if (object != nullptr && object->is_object()) {
        if (const auto found = object->find("paths"); found != object->end()) {
            paths = &*found;
        }
    }
    // The array test must come before all_of, which would also walk the values of an object.
    // `paths` points into `arguments` and copies nothing.
    if (paths == nullptr || !paths->is_array() ||
        !std::ranges::all_of(*paths, [](const json& path) { return path.is_string(); })) {
        return BridgeReply::failure(
            invalid_arguments("reveal_item_in_dir", "`paths` must be an array of strings"));
    }
    std::vector<std::string> folders;
    for (const json& path : *paths) {
        const auto resolved = resolved_path(path.get<std::string>());
        if (!resolved) {
            return BridgeReply::failure(resolved.error());
        }
        auto folder = folder_url(*resolved);
        if (!folder) {
            return BridgeReply::failure(folder.error());
        }
        // Items in the same folder open it once: "/a/x", "/a/y" and "/b/z" leave the folders of
        // "/a" and "/b", in order of first appearance.
        if (std::ranges::find(folders, *folder) == folders.end()) {
            folders.push_back(std::move(*folder));
        }
    }
    for (const std::string& folder : folders) {
        // Opens with the default handler, one folder at a time. The first failure ends the loop,
        // and folders opened before it stay open.
        if (const auto opened =
                open_url(settings.opener_program, OpenRequest{folder, std::nullopt});
            !opened) {
            return BridgeReply::failure(opened.error());
        }
    }
    return BridgeReply::success(json());
}

} // namespace palvenor
