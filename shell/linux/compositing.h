// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace palvenor {

// The engine's variable that, set to "1", has it paint without compositing.
inline constexpr std::string_view software_painting_variable = "WEBKIT_DISABLE_COMPOSITING_MODE";

// The environment variables through which a user chooses the engine's
// compositing mode; either one set leaves the choice to the engine.
inline constexpr std::array<std::string_view, 2> compositing_variables = {
    software_painting_variable, "WEBKIT_FORCE_COMPOSITING_MODE"};

// What the backend finds out about the machine's graphics at start.
struct GraphicsFacts {
    // One of compositing_variables is set, whatever its value.
    bool compositing_chosen_by_user = false;
    // A DRM render node exists, through which the engine could reach a GPU.
    bool has_render_node = false;
    // The GL renderer that the render node gives, when it could be asked.
    std::optional<std::string> gl_renderer;
};

enum class HardwareAcceleration {
    // The engine's own policy: accelerated compositing.
    engine_default,
    // No accelerated compositing: the page is painted in software.
    never,
    // Accelerated compositing only while the page moves (MovingCompositing
    // decides when), painted in software otherwise.
    while_moving,
};

// Accelerated compositing costs a software renderer several times the time to
// the first paint, more memory and a busy core for as long as a page shows,
// so it is used only where a GPU does it: without a render node or on a
// software GL renderer the view gets `without_gpu` (never, or only while the
// page moves). The user's own choice of compositing wins, and a renderer that
// cannot be asked leaves the engine's default.
HardwareAcceleration choose_hardware_acceleration(const GraphicsFacts& facts,
                                                  HardwareAcceleration without_gpu);

// The GL renderer draws in software on the processor (llvmpipe, softpipe, …).
bool is_software_renderer(std::string_view renderer);

} // namespace palvenor
