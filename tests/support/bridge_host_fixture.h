// SPDX-License-Identifier: MIT
#pragma once

// The host as the program sets it up, for the bridge's benchmark, fuzzers and
// unit tests: an access list (the compiled one unless given), the built-in
// command groups and the channel extension, with a fixed bridge key.

#include "bridge/bridge_host.h"
#include "bridge/channels/channels.h"
#include "bridge/commands/builtin_groups.h"
#include "bridge/web_view_labels.h"
#include "context/access_list.h"
#include "shell/extension_registry.h"

#include <string>
#include <string_view>
#include <utility>

namespace palvenor {

// The fixture's bridge key.
inline constexpr std::string_view fixture_key = "0123456789abcdefghij";

// The labels of the program's one web view and its window.
inline const WebViewLabels fixture_labels{"main", "main"};

// Wrong keys are common in the fuzzers; the standard-error line they get is
// tested elsewhere, so by default it goes nowhere.
struct BridgeHostFixture {
    explicit BridgeHostFixture(
        AccessList list = compiled_access_list(),
        DiagnosticSink diagnostics = [](std::string_view) {})
        : access(std::move(list))
        , host{std::string(fixture_key), access,
               [this](std::string_view name) { return extensions.find(name); },
               std::move(diagnostics)} {
        for (auto& group : builtin_command_groups([](std::string_view) {})) {
            extensions.add(std::move(group));
        }
        extensions.add(make_channel_extension(channels));
    }
    // The host's lookup holds `this`.
    BridgeHostFixture(const BridgeHostFixture&) = delete;
    BridgeHostFixture& operator=(const BridgeHostFixture&) = delete;

    AccessList access;
    ChannelStore channels;
    ExtensionRegistry extensions;
    BridgeHost host;
};

} // namespace palvenor
