// SPDX-License-Identifier: MIT
#include "shell/gtk/view/compositing_policy.h"

#include "base/engine_environment.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/linux/compositing.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace palvenor::gtk {

namespace {

// Gathers facts about the machine's graphics and turns them into one hardware-acceleration policy.
// suit_compositing_to_machine is the entry: probe_graphics collects the facts, from the cheap
// environment and folder checks to the costly EGL query, and choose_hardware_acceleration judges
// them. When the result is never, the engine is also told through an environment variable.
bool compositing_chosen_by_user() {
    return std::ranges::any_of(compositing_variables, [](std::string_view name) {
        // Being set is what counts: a variable with an empty value is a choice too.
        return g_getenv(std::string(name).c_str()) != nullptr;
    });
}

// A name such as renderD128 counts, while card0 does not. Where the folder cannot be opened, the
// answer is no render node.
bool has_render_node() {
    GError* raw_error = nullptr;
    std::unique_ptr<GDir, decltype(&g_dir_close)> folder(g_dir_open("/dev/dri", 0, &raw_error),
                                                         g_dir_close);
    const GErrorPtr error(raw_error);
    if (!folder) {
        return false;
    }
    while (const char* name = g_dir_read_name(folder.get())) {
        if (g_str_has_prefix(name, "renderD")) {
            return true;
        }
    }
    return false;
}

// An initialised EGL display, terminated when it goes.
struct EglDisplay {
    EGLDisplay display = EGL_NO_DISPLAY;
    ~EglDisplay() {
        if (display != EGL_NO_DISPLAY) {
            eglTerminate(display);
        }
    }
};

// The GL renderer that a context without a surface gets on the render node,
// as the engine's own would. Nothing when EGL cannot say.
std::optional<std::string> render_node_renderer() {
    auto get_platform_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    auto get_string =
        reinterpret_cast<const unsigned char* (*)(EGLenum)>(eglGetProcAddress("glGetString"));
    if (get_platform_display == nullptr || get_string == nullptr) {
        return std::nullopt;
    }
    // From here on each return ends the display through the destructor, also when its
    // initialisation or the context fails.
    EglDisplay egl{
        get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)};
    // The order matters: eglInitialize must not run without a display.
    if (egl.display == EGL_NO_DISPLAY || !eglInitialize(egl.display, nullptr, nullptr)) {
        return std::nullopt;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context =
        eglCreateContext(egl.display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        return std::nullopt;
    }
    std::optional<std::string> renderer;
    if (eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        constexpr EGLenum gl_renderer = 0x1F01;
        if (const auto* name = get_string(gl_renderer)) {
            // Copied into a string of our own, because the GL's text is not ours to keep once the
            // context and display are gone.
            renderer = reinterpret_cast<const char*>(name);
        }
        // The context is released first, since EGL puts off destroying one that is still current.
        eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    eglDestroyContext(egl.display, context);
    return renderer;
}

GraphicsFacts probe_graphics() {
    GraphicsFacts facts{.compositing_chosen_by_user = compositing_chosen_by_user(),
                        .has_render_node = has_render_node(),
                        .gl_renderer = std::nullopt};
    // Asking the renderer loads the GPU's driver: only when the answer counts.
    if (!facts.compositing_chosen_by_user && facts.has_render_node) {
        // Left empty when the query is skipped as well as when it fails, so an empty renderer
        // alone does not tell the two apart.
        facts.gl_renderer = render_node_renderer();
    }
    return facts;
}

} // namespace

HardwareAcceleration suit_compositing_to_machine(HardwareAcceleration without_gpu) {
    const auto chosen = choose_hardware_acceleration(probe_graphics(), without_gpu);
    if (chosen == HardwareAcceleration::never) {
        set_engine_only_variable(std::string(software_painting_variable).c_str(), "1");
    }
    return chosen;
}

} // namespace palvenor::gtk
