// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/extension.h"
#include "context/generated_context.h"
#include "shell/application.h"
#include "shell/extension_registry.h"
#include "shell/platform.h"

#include <expected>
#include <memory>
#include <string>

namespace palvenor {

// Assembles the application: the program's extensions and set-up hook, then
// build() adds what the shell brings itself.
class AppBuilder {
public:
    // A builder with the shell's defaults. Makes this process's bridge key
    // and transport script; fails with the operating system's error text when
    // the entropy source fails.
    static std::expected<AppBuilder, std::string> create();

    // A builder like create()'s whose bridge key is `bridge_key`, for the
    // tests' tools that must know the key the page scripts carry; the program
    // itself always makes a new key through create().
    static AppBuilder with_bridge_key(std::string bridge_key);

    // Registering replaces an earlier extension of the same name.
    AppBuilder& register_extension(std::unique_ptr<Extension> extension);
    AppBuilder& set_setup_hook(SetupHook hook);

    // Main thread. Creates the platform's event loop through `make_platform`,
    // installs the default menu, registers the shell's built-in command groups
    // after the program's extensions, then initialises every extension in
    // registration order. Fails with the first error of these steps.
    std::expected<std::unique_ptr<Application>, std::string>
    build(GeneratedContext context, const PlatformFactory& make_platform) &&;

private:
    AppBuilder(std::string bridge_key, std::string transport_script);

    std::string bridge_key_;
    std::string transport_script_;
    ExtensionRegistry extensions_;
    SetupHook setup_hook_;
};

} // namespace palvenor
