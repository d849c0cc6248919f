#pragma once

// The host as the program sets it up, for the bridge's benchmark and fuzzers:
// the compiled access list, the built-in command groups and the channel
// extension, with a fixed bridge key.

#include "bridge/bridge_host.h"
#include "bridge/builtin_groups.h"
#include "bridge/channels.h"
#include "bridge/webview_labels.h"
#include "context/access_list.h"
#include "shell/extension_registry.h"

#include <string>
#include <string_view>

namespace palvenor {

// The fixture's bridge key.
inline constexpr std::string_view fixture_key = "0123456789abcdefghij";

// The labels of the program's one web view and its window.
inline const WebViewLabels fixture_labels{"main", "main"};

struct BridgeHostFixture {
    BridgeHostFixture() {
        for (auto& group : builtin_command_groups([](std::string_view) {})) {
            extensions.add(std::move(group));
        }
        extensions.add(make_channel_extension(channels));
    }
    // The host's lookup holds `this`.
    BridgeHostFixture(const BridgeHostFixture&) = delete;
    BridgeHostFixture& operator=(const BridgeHostFixture&) = delete;

    AccessList access = compiled_access_list();
    ChannelStore channels;
    ExtensionRegistry extensions;
    // Wrong keys are common in the fuzzers; the standard-error line they get
    // is tested elsewhere, so here it goes nowhere.
    BridgeHost host{std::string(fixture_key), access,
                    [this](std::string_view name) { return extensions.find(name); },
                    [](std::string_view) {}};
};

} // namespace palvenor
