// SPDX-License-Identifier: MIT
#include "shell/input/drag_events.h"

#include "bridge/commands/events.h"

#include <glib.h>

#include <cmath>
#include <limits>
#include <memory>

namespace palvenor {

namespace {

// Turns platform drag data into what the page receives: integer coordinates, an event name and a
// JSON payload. A URI list is split into lines, and each usable line is resolved to a local path
// that a DragEvent can carry. The functions keep no state between calls; the small deleters give
// GLib's allocations an owner.
struct GFree {
    void operator()(void* memory) const { g_free(memory); }
};
using GlibText = std::unique_ptr<char, GFree>;

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

// Converting a double outside the 32-bit range, or a NaN, to an integer is undefined, so those
// cases are settled before the cast. Example: -3.7 becomes -3, and 3e9 becomes 2147483647.
std::int32_t truncated(double value) {
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= lowest) {
        return lowest;
    }
    if (value >= highest) {
        return highest;
    }
    return static_cast<std::int32_t>(value);
}

std::string valid_utf8(const std::string& text) {
    GlibText valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
    return valid.get();
}

nlohmann::json position_json(const std::optional<Position>& position) {
    if (!position) {
        return nullptr;
    }
    return {{"x", position->x}, {"y", position->y}};
}

bool is_this_machine(const char* host) {
    return !host || std::string_view(host) == "localhost" ||
           std::string_view(host) == g_get_host_name();
}

std::optional<std::string> local_path_of(const std::string& uri) {
    char* host = nullptr;
    GError* error = nullptr;
    GlibText path(g_filename_from_uri(uri.c_str(), &host, &error));
    // The owners take over the host and the error right after the call, so both are freed on every
    // return.
    GlibText host_owner(host);
    std::unique_ptr<GError, ErrorFree> error_owner(error);
    if (!path || !is_this_machine(host)) {
        return std::nullopt;
    }
    return std::string(path.get());
}

std::string_view trimmed(std::string_view line) {
    constexpr std::string_view blanks = " \t\r";
    const auto first = line.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return line.substr(first, line.find_last_not_of(blanks) - first + 1);
}

} // namespace

Position drag_position(double x, double y, double view_height, YAxis axis) {
    // The axis is flipped before truncating: with a height of 600 and an upward y of 150.5, the
    // result is 449.
    return {truncated(x), truncated(axis == YAxis::up ? view_height - y : y)};
}

std::string_view drag_event_name(DragKind kind) {
    switch (kind) {
    case DragKind::enter:
        return window_event_name(WindowEvent::drag_enter);
    case DragKind::over:
        return window_event_name(WindowEvent::drag_over);
    case DragKind::drop:
        return window_event_name(WindowEvent::drag_drop);
    case DragKind::leave:
        return window_event_name(WindowEvent::drag_leave);
    }
    return {};
}

nlohmann::json drag_event_payload(const DragEvent& event) {
    switch (event.kind) {
    case DragKind::enter:
    case DragKind::drop: {
        // Made as an array explicitly, so a drag without paths gives [] and not null.
        auto paths = nlohmann::json::array();
        for (const auto& path : event.paths) {
            paths.push_back(valid_utf8(path));
        }
        return {{"paths", std::move(paths)}, {"position", position_json(event.position)}};
    }
    case DragKind::over:
        return {{"position", position_json(event.position)}};
    case DragKind::leave:
        return nullptr;
    }
    return nullptr;
}

std::vector<std::string> paths_from_uri_list(std::string_view uri_list) {
    std::vector<std::string> paths;
    while (!uri_list.empty()) {
        const auto end = uri_list.find('\n');
        const auto line = trimmed(uri_list.substr(0, end));
        // The line is removed before any check can skip it, so the loop always advances; a last
        // line without a line feed uses up the rest.
        uri_list.remove_prefix(end == std::string_view::npos ? uri_list.size() : end + 1);
        // A null byte would cut the URI short once it is passed on as a C string, so such a line
        // is skipped whole.
        if (line.empty() || line.starts_with('#') || line.find('\0') != std::string_view::npos) {
            continue;
        }
        if (auto path = local_path_of(std::string(line))) {
            paths.push_back(std::move(*path));
        }
    }
    return paths;
}

} // namespace palvenor
