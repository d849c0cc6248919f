// SPDX-License-Identifier: MIT
#pragma once

#include "base/http.h"
#include "base/url.h"
#include "context/access_list.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace palvenor {

// What crosses the bridge: a JSON value, or raw bytes.
using Payload = std::variant<nlohmann::json, Bytes>;

// One call from a page, as the host handles it.
struct BridgeCall {
    std::string command;
    std::uint32_t callback = 0;
    std::uint32_t error = 0;
    Payload payload;
    Headers headers;
    std::string key;
    Url origin;
    std::string web_view_label;
    std::string window_label;
};

// The answer to one call. Refusals and errors are JSON strings.
struct BridgeReply {
    enum class Outcome { ok, error };
    Outcome outcome = Outcome::ok;
    Payload body;

    static BridgeReply success(Payload body) { return {Outcome::ok, std::move(body)}; }
    static BridgeReply failure(std::string text) {
        return {Outcome::error, nlohmann::json(std::move(text))};
    }
};

// Delivers the reply of one call. Called at most once, now or later, from any thread.
using Responder = std::function<void(BridgeReply)>;

// The scope entries that apply to one call: those of the grants that let it
// through, in grant order, then those of the extension's global scope.
struct CommandScope {
    std::vector<nlohmann::json> allowed;
    std::vector<nlohmann::json> denied;
};

// A call that passed the host's tests, as an extension's command receives it:
// the grants that let it through travel with it, and so do their scopes.
struct CommandInvocation {
    std::string command_name;
    BridgeCall call;
    std::vector<CommandGrant> grants;
    CommandScope scope;
};

} // namespace palvenor
