// SPDX-License-Identifier: MIT
#include "shell/linux/compositing.h"

#include <algorithm>
#include <cctype>

namespace palvenor {

namespace {

// Chooses between the engine's default compositing and the caller's fallback from what is known of
// the machine's graphics. The checks run in order and the first that settles the matter wins: the
// user's own choice, a missing render node, a software renderer's name. Names are lowered and
// searched for known parts, so "llvmpipe (LLVM)" counts as software.
std::string lower_case(std::string_view text) {
    std::string lower(text);
    // std::tolower is undefined for a negative char, hence the unsigned parameter.
    std::ranges::transform(lower, lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

} // namespace

bool is_software_renderer(std::string_view renderer) {
    // Mesa's llvmpipe, softpipe and the older swrast ("Software Rasterizer"),
    // and SwiftShader.
    constexpr std::array<std::string_view, 5> software = {
        "llvmpipe", "softpipe", "software rasterizer", "swrast", "swiftshader"};
    const auto lower = lower_case(renderer);
    return std::ranges::any_of(software,
                               [&](std::string_view name) { return lower.contains(name); });
}

HardwareAcceleration choose_hardware_acceleration(const GraphicsFacts& facts,
                                                  HardwareAcceleration without_gpu) {
    if (facts.compositing_chosen_by_user) {
        return HardwareAcceleration::engine_default;
    }
    if (!facts.has_render_node) {
        return without_gpu;
    }
    if (facts.gl_renderer && is_software_renderer(*facts.gl_renderer)) {
        return without_gpu;
    }
    return HardwareAcceleration::engine_default;
}

} // namespace palvenor
