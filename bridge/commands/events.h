// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace palvenor {

// Event names hold only letters, digits, "-", "/", ":" and "_".
bool is_valid_event_name(std::string_view name);

// The events the host emits for a window, named "vantrel://" + kind.
enum class WindowEvent {
    resize,
    move,
    close_requested,
    destroyed,
    focus,
    blur,
    scale_change,
    theme_changed,
    drag_enter,
    drag_over,
    drag_drop,
    drag_leave,
};
std::string_view window_event_name(WindowEvent event);

// Whom a listener listens to, or an event is emitted to.
struct AnyTarget {
    bool operator==(const AnyTarget&) const = default;
};
struct WindowTarget {
    std::string label;
    bool operator==(const WindowTarget&) const = default;
};
struct WebViewTarget {
    std::string label;
    bool operator==(const WebViewTarget&) const = default;
};
using EventTarget = std::variant<AnyTarget, WindowTarget, WebViewTarget>;

// The target as the page's listener record holds it.
nlohmann::json event_target_json(const EventTarget& target);

// The script that records listener `listener_id` for `event` in a page's
// listener registry (made read-only on the window when missing), with its
// target and the callback id that runs it. `event` must be a valid event name.
std::string listener_registration_script(std::string_view event, std::uint32_t listener_id,
                                         const EventTarget& target, std::uint32_t handler_id);

// The script that delivers `payload` to the listeners `ids` of `event`, or
// nullopt when there are none (nothing is evaluated then). The delivery
// function gets an object with `event` and `payload` (the payload's JSON text).
std::optional<std::string> event_delivery_script(std::string_view event,
                                                 const nlohmann::json& payload,
                                                 std::span<const std::uint32_t> ids);

// The host's record of which page listens to what, per web view. Listeners are
// added only by the event group's listen command, which the access list never
// grants, so in this program it stays empty and no event reaches a page.
class EventListeners {
public:
    // False (and nothing recorded) for an invalid event name.
    bool add(std::string_view web_view, std::string_view event, EventTarget target,
             std::uint32_t listener_id);

    // For each web view with at least one listener of `event` whose target
    // matches `target` (listeners of any target always match), the label and
    // the delivery script to evaluate there.
    struct Delivery {
        std::string web_view;
        std::string script;
    };
    std::vector<Delivery> emit(std::string_view event, const EventTarget& target,
                               const nlohmann::json& payload) const;

private:
    struct Listener {
        std::string event;
        EventTarget target;
        std::uint32_t id;
    };
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<Listener>, std::less<>> by_web_view_;
};

} // namespace palvenor
