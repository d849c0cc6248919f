// SPDX-License-Identifier: MIT
#include "shell/linux/compositing.h"

#include <gtest/gtest.h>

#include <vector>

namespace palvenor {
namespace {

using enum HardwareAcceleration;

// Checks when hardware acceleration is switched off. A choice by the user comes first and leaves
// the engine's default; otherwise a missing render node or a software GL renderer gives never. The
// renderer is recognised by its name, which the second test checks alone.
struct CompositingCase {
    bool chosen_by_user;
    bool render_node;
    // Empty when the renderer could not be asked, which does not count as software.
    std::optional<std::string> renderer;
    HardwareAcceleration expected;
};

TEST(ChooseHardwareAcceleration, OnlyWhereAGpuComposites) {
    const std::vector<CompositingCase> cases = {
        // No render node: the engine would composite in software.
        {false, false, std::nullopt, never},
        {false, false, "AMD Radeon RX 6600", never},
        // A software GL renderer on the render node.
        {false, true, "llvmpipe (LLVM 15.0.6, 256 bits)", never},
        {false, true, "softpipe", never},
        {false, true, "Mesa Software Rasterizer", never},
        {false, true, "zink Vulkan 1.3(llvmpipe (LLVM 15.0.6))", never},
        {false, true, "Google SwiftShader", never},
        // A GPU, a host's GPU through a virtual one, or a renderer that could not be asked.
        {false, true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", engine_default},
        {false, true, "AMD Radeon RX 6600 (navi23, LLVM 15.0.6)", engine_default},
        {false, true, "virgl", engine_default},
        {false, true, std::nullopt, engine_default},
        // The user's choice wins wherever.
        {true, false, std::nullopt, engine_default},
        {true, true, "llvmpipe", engine_default},
        {true, true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", engine_default},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "user " << c.chosen_by_user << ", render node " << c.render_node
                     << ", renderer " << c.renderer.value_or("unknown"));
        const GraphicsFacts facts{.compositing_chosen_by_user = c.chosen_by_user,
                                  .has_render_node = c.render_node,
                                  .gl_renderer = c.renderer};
        // `never` in the table stands for whatever a machine without a GPU gets.
        for (const auto without_gpu : {never, while_moving}) {
            EXPECT_EQ(choose_hardware_acceleration(facts, without_gpu),
                      c.expected == never ? without_gpu : c.expected);
        }
    }
}

TEST(IsSoftwareRenderer, RecognisesTheNameInAnyCase) {
    for (const char* name : {"LLVMPIPE", "llvmpipe (LLVM 16.0.6, 256 bits)", "SoftPipe"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(is_software_renderer(name));
    }
    // "pipe" ends both llvmpipe and softpipe but is not enough by itself, and an empty name is not
    // software.
    for (const char* name : {"", "NVIDIA GeForce RTX 3060/PCIe/SSE2", "Mali-G52", "pipe"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(is_software_renderer(name));
    }
}

} // namespace
} // namespace palvenor
