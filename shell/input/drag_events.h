// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palvenor {

enum class DragKind { enter, over, drop, leave };

// A pointer position in the web view, origin at its top-left corner.
struct Position {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const Position&) const = default;
};

// One drag over the window, as the drop hook receives it: enter and drop carry
// the dragged file paths (possibly none) and a position, over only a
// position, leave nothing.
struct DragEvent {
    DragKind kind = DragKind::enter;
    std::vector<std::string> paths;
    std::optional<Position> position;
};

// Which way the platform's y axis points in the drag location.
enum class YAxis {
    // Origin at the top left (GTK).
    down,
    // Origin at the bottom left (AppKit): measured from the view's bottom edge.
    up,
};

// The drag location as a Position: x truncated towards zero; y likewise, after
// turning it into a distance from the view's top edge when the platform's axis
// points up. Values beyond 32 bits are clamped; a NaN counts as 0.
Position drag_position(double x, double y, double view_height, YAxis axis);

// The window event that reports a drag of this kind to the page, from the
// bridge's table of window events: "vantrel://drag-enter", "vantrel://drag-over",
// "vantrel://drag-drop" or "vantrel://drag-leave".
std::string_view drag_event_name(DragKind kind);

// The event's data: {"paths": [...], "position": {"x": n, "y": n}} for enter
// and drop, {"position": {...}} for over, null for leave. A path that is not
// UTF-8 is shown with replacement characters, since JSON carries only text; a
// missing position is null.
nlohmann::json drag_event_payload(const DragEvent& event);

// The local file paths of a "text/uri-list" (RFC 2483): one URI per line, lines
// ending in CRLF (a bare LF is taken too), "#" lines are comments. Only file
// URIs of this machine (no host, "localhost" or this machine's name) give a
// path, percent-decoded; every other line is skipped.
std::vector<std::string> paths_from_uri_list(std::string_view uri_list);

} // namespace palvenor
