// SPDX-License-Identifier: MIT
#include "bridge/commands/events.h"

#include "base/shell_names.h"
#include "bridge/json/json_text.h"

#include <algorithm>
#include <array>

namespace palvenor {

namespace {

// Keeps the host's record of page listeners and writes the scripts that register them and deliver
// events to them. EventListeners::add files a listener under its web view's label; emit scans that
// record under the same mutex and returns one script for each web view with a match, which the
// caller must evaluate. add doesn't produce the page's side of a registration: that is
// listener_registration_script, called separately with the same event and id.
bool is_event_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '/' || c == ':' || c == '_';
}

// The match is not symmetric. An AnyTarget listener hears every emission, but an emission to
// AnyTarget reaches only AnyTarget listeners. Otherwise both kind and label must agree: a
// WindowTarget "main" doesn't hear a WebViewTarget "main".
bool listener_hears(const EventTarget& listening, const EventTarget& emitted) {
    return std::holds_alternative<AnyTarget>(listening) || listening == emitted;
}

} // namespace

bool is_valid_event_name(std::string_view name) {
    // all_of is true for an empty range, so the empty name needs its own test.
    return !name.empty() && std::ranges::all_of(name, is_event_name_char);
}

std::string_view window_event_name(WindowEvent event) {
    constexpr std::array<std::string_view, 12> names = {
        "vantrel://resize",       "vantrel://move",          "vantrel://close-requested",
        "vantrel://destroyed",    "vantrel://focus",         "vantrel://blur",
        "vantrel://scale-change", "vantrel://theme-changed", "vantrel://drag-enter",
        "vantrel://drag-over",    "vantrel://drag-drop",     "vantrel://drag-leave",
    };
    return names.at(static_cast<std::size_t>(event));
}

nlohmann::json event_target_json(const EventTarget& target) {
    if (const auto* window = std::get_if<WindowTarget>(&target)) {
        return {{"kind", "Window"}, {"label", window->label}};
    }
    if (const auto* web_view = std::get_if<WebViewTarget>(&target)) {
        return {{"kind", "Webview"}, {"label", web_view->label}};
    }
    return {{"kind", "Any"}};
}

std::string listener_registration_script(std::string_view event, std::uint32_t listener_id,
                                         const EventTarget& target, std::uint32_t handler_id) {
    const std::string event_text = json_string_text(event);
    // With the replace handler, ill-formed UTF-8 in a label becomes U+FFFD; the default handler
    // would throw.
    const std::string target_text =
        event_target_json(target).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::string registry(shell_names::listener_registry_global);
    // The registry has no prototype, so an event named "constructor" isn't mistaken for one
    // already present. defineProperty makes the window property read-only, while `configurable:
    // true` lets a listener's entry be deleted or defined again later.
    return "(function () {\n"
           "  if (!window['" +
           registry +
           "']) {\n"
           "    Object.defineProperty(window, '" +
           registry +
           "', { value: Object.create(null) })\n"
           "  }\n"
           "  const registry = window['" +
           registry +
           "']\n"
           "  if (!registry[" +
           event_text +
           "]) {\n"
           "    registry[" +
           event_text +
           "] = {}\n"
           "  }\n"
           "  Object.defineProperty(registry[" +
           event_text + "], " + std::to_string(listener_id) +
           ", { value: { target: " + target_text + ", handlerId: " + std::to_string(handler_id) +
           " }, configurable: true })\n"
           "})()";
}

std::optional<std::string> event_delivery_script(std::string_view event,
                                                 const nlohmann::json& payload,
                                                 std::span<const std::uint32_t> ids) {
    // emit relies on this nullopt to leave out web views where no listener matched.
    if (ids.empty()) {
        return std::nullopt;
    }
    // The payload is encoded twice, here and by json_string_text below, so the page's function
    // receives JSON text: {"a":1} arrives as the string '{"a":1}', not as an object.
    const std::string payload_text =
        payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string id_list = "[";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) {
            id_list += ',';
        }
        id_list += std::to_string(ids[i]);
    }
    id_list += "]";
    return "(function () {\n"
           "  const deliver = window['" +
           std::string(shell_names::event_delivery_global) +
           "']\n"
           "  if (deliver) {\n"
           "    deliver({ event: " +
           json_string_text(event) + ", payload: " + json_string_text(payload_text) + " }, " +
           id_list +
           ")\n"
           "  }\n"
           "})()";
}

bool EventListeners::add(std::string_view web_view, std::string_view event, EventTarget target,
                         std::uint32_t listener_id) {
    if (!is_valid_event_name(event)) {
        return false;
    }
    std::scoped_lock lock(mutex_);
    // The map's std::less<> allows a lookup by string_view; a std::string key is built only for a
    // label not seen before.
    auto found = by_web_view_.find(web_view);
    if (found == by_web_view_.end()) {
        found = by_web_view_.emplace(std::string(web_view), std::vector<Listener>{}).first;
    }
    // Duplicates are not filtered: an id added twice for one event appears twice in the delivery
    // list.
    found->second.push_back({std::string(event), std::move(target), listener_id});
    return true;
}

std::vector<EventListeners::Delivery> EventListeners::emit(std::string_view event,
                                                           const EventTarget& target,
                                                           const nlohmann::json& payload) const {
    std::vector<Delivery> deliveries;
    // Held while the scripts are built, but they are returned rather than evaluated here, so no
    // page script runs under the lock.
    std::scoped_lock lock(mutex_);
    for (const auto& [web_view, listeners] : by_web_view_) {
        std::vector<std::uint32_t> ids;
        for (const Listener& listener : listeners) {
            if (listener.event == event && listener_hears(listener.target, target)) {
                ids.push_back(listener.id);
            }
        }
        if (auto script = event_delivery_script(event, payload, ids)) {
            deliveries.push_back({web_view, std::move(*script)});
        }
    }
    return deliveries;
}

} // namespace palvenor
