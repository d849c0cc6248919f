// SPDX-License-Identifier: MIT
#pragma once

#include "base/state_store.h"
#include "base/url.h"
#include "bridge/calls/call.h"

#include <nlohmann/json.hpp>

#include <expected>
#include <string>
#include <string_view>

namespace palvenor {

enum class PageLoadEvent { started, finished };

// One extension of the window shell: a name that pages address commands to,
// an optional page script, commands, and hooks. Every hook has a default that
// does nothing, so an extension overrides only what it uses.
class Extension {
public:
    virtual ~Extension() = default;

    virtual std::string_view name() const = 0;

    // Script run at the start of every top-frame document; empty for none.
    virtual std::string_view page_script() const { return {}; }

    // Called once while the application is built, in registration order, with
    // the extension's configuration entry (null when there is none). An error
    // text ends start-up.
    virtual std::expected<void, std::string> initialise(const nlohmann::json& /*config*/,
                                                        StateStore& /*state*/) {
        return {};
    }

    // Asked for each navigation of a web view; false refuses it.
    virtual bool on_navigation(std::string_view /*web_view_label*/, const Url& /*target*/) {
        return true;
    }

    virtual void on_page_load(std::string_view /*web_view_label*/, PageLoadEvent /*event*/,
                              std::string_view /*url*/) {}

    // Runs the named command, answering through `respond` now or later.
    // False when the extension has no command of that name; `respond` is then untouched.
    virtual bool invoke(CommandInvocation& /*invocation*/, Responder& /*respond*/) { return false; }
};

} // namespace palvenor
