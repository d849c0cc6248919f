// SPDX-License-Identifier: MIT
#include "shell/app_builder.h"

#include "base/try.h"
#include "bridge/bridge_key.h"
#include "bridge/commands/builtin_groups.h"
#include "bridge/page_scripts.h"
#include "shell/window/menu_model.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace palvenor {

// Gathers a bridge key, extensions and a set-up hook, then turns them into an initialised
// Application. Both factories end in the private constructor, so a builder holds a transport
// script made from its own key. build() may be called only on an rvalue, because it moves the
// builder's members into the application. Its steps depend on their order: the platform must exist
// before the menu, and every extension must be registered before the first is initialised.
std::expected<AppBuilder, std::string> AppBuilder::create() {
    PALVENOR_TRY(auto key, make_bridge_key());
    return with_bridge_key(std::move(key));
}

AppBuilder AppBuilder::with_bridge_key(std::string bridge_key) {
    // Made in its own statement, before the key is moved: inside one call the arguments have no
    // fixed order, and the script could be built from an emptied key.
    auto transport = transport_script(bridge_key);
    return AppBuilder(std::move(bridge_key), std::move(transport));
}

AppBuilder::AppBuilder(std::string bridge_key, std::string transport_script)
    : bridge_key_(std::move(bridge_key))
    , transport_script_(std::move(transport_script)) {}

AppBuilder& AppBuilder::register_extension(std::unique_ptr<Extension> extension) {
    extensions_.add(std::move(extension));
    return *this;
}

AppBuilder& AppBuilder::set_setup_hook(SetupHook hook) {
    setup_hook_ = std::move(hook);
    return *this;
}

std::expected<std::unique_ptr<Application>, std::string>
AppBuilder::build(GeneratedContext context, const PlatformFactory& make_platform) && {
    const PlatformOptions options{
        .identifier = context.identity().identifier,
        .window_icon = context.window_icon(),
    };
    PALVENOR_TRY(auto platform, make_platform(options));
    auto app = std::make_unique<Application>(Application::BuilderKey(), std::move(context),
                                             std::move(platform), std::move(bridge_key_),
                                             std::move(transport_script_), std::move(setup_hook_));

    // Taken from the application, since `context` has already been moved from.
    const auto& identity = app->identity();
    if (auto installed =
            app->platform_->install_menu(default_menu(identity.product_name, identity.version));
        !installed) {
        return std::unexpected("failed to install the menu: " + installed.error());
    }

    app->extensions_ = std::move(extensions_);
    // The raw pointer stays valid when the unique_ptr is returned, because the object itself does
    // not move.
    auto print_web_view = [app = app.get()](std::string_view label) { app->print_web_view(label); };
    for (auto& group : builtin_command_groups(std::move(print_web_view))) {
        app->extensions_.add(std::move(group));
    }
    app->extensions_.add(make_channel_extension(app->channels_));

    const auto& extension_settings = app->settings().extensions;
    for (auto* extension : app->extensions_.in_order()) {
        const auto entry = extension_settings.find(std::string(extension->name()));
        // An extension without a settings entry gets JSON null. The conditional yields a
        // temporary, which the reference keeps alive for this pass.
        const auto& config = entry == extension_settings.end() ? nlohmann::json() : entry->second;
        // The extension's own text is the whole description: it names the
        // extension and its setting already.
        if (auto ready = extension->initialise(config, app->state_); !ready) {
            return std::unexpected(std::move(ready.error()));
        }
    }
    return app;
}

} // namespace palvenor
