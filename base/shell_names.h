// SPDX-License-Identifier: MIT
#pragma once

// The window shell's own word, "vantrel", as the page sees it in the scheme and
// origin of the embedded files. It is the shell's name, not the application's
// (that is "Palvenor", in context/app_constants.h). It is written once here, in
// the lowest layer, so that the scheme the shell registers, the origin its
// answers name and the bridge's test for local content cannot drift apart.

#include <string_view>

namespace palvenor::shell_names {

// The custom scheme that serves the embedded files.
inline constexpr std::string_view scheme = "vantrel";
// The embedded files' host: every embedded URL is "vantrel://localhost/…".
inline constexpr std::string_view embedded_content_host = "localhost";
// The origin of the embedded files, the one origin the bridge counts as local.
inline constexpr std::string_view embedded_content_origin = "vantrel://localhost";

static_assert(embedded_content_origin.starts_with(scheme) &&
              embedded_content_origin.ends_with(embedded_content_host));

// The page globals the host's own scripts write into. The page scripts
// (bridge/js/) define them at document start; these constants are for the
// C++ that builds a script naming one, so that it names the same.
//
// The bridge object on window: the callback table, invoke and the rest of
// the page's interface (defined by bridge/js/shell-marker.js).
inline constexpr std::string_view bridge_object_global = "__VANTREL_INTERNALS__";
// The listener registry on window, made by the first listener's registration
// script: for each event name, the listeners' ids and callbacks.
inline constexpr std::string_view listener_registry_global =
    "__internal_unstable_listeners_object_id__";
// The event delivery function on window (defined by bridge/js/core.js).
inline constexpr std::string_view event_delivery_global =
    "__internal_unstable_listeners_function_id__";

} // namespace palvenor::shell_names
