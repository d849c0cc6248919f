// SPDX-License-Identifier: MIT
#pragma once

#include "base/failure_report.h"
#include "base/http.h"
#include "base/line_throttle.h"
#include "base/url.h"
#include "bridge/calls/call.h"
#include "bridge/extension.h"
#include "bridge/web_view_labels.h"
#include "context/access_list.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace palvenor {

// Finds a registered extension by name; nullptr when there is none.
using ExtensionLookup = std::function<Extension*(std::string_view name)>;

// Where the host's diagnostic lines go (each without its newline).
using DiagnosticSink = std::function<void(std::string_view line)>;

// The host side of the page bridge: turns custom-scheme requests and posted
// texts into calls, runs the origin, key and access tests, dispatches to the
// extensions and delivers each call's one answer.
//
// Calls arrive on the main thread; answers may come later from any thread.
// The host itself keeps no per-call state, so one host serves every web view.
// Calls with a wrong key get a line on the diagnostics sink, a few at once
// and then one now and then with the count of those in between.
class BridgeHost {
public:
    // `access` and every extension the lookup returns must outlive the host.
    BridgeHost(std::string key, const AccessList& access, ExtensionLookup extensions,
               DiagnosticSink diagnostics = write_to_standard_error);

    // A request of the "ipc" scheme. `owner` is the web view that made it, or
    // nullopt when the host no longer has that web view. `respond` is called
    // at most once (now, or later from any thread) and never for a call that
    // the key test drops.
    void handle_scheme_request(const HttpRequest& request,
                               const std::optional<WebViewLabels>& owner,
                               std::function<void(HttpResponse)> respond) const;

    // A text posted to the "ipc" message handler by the top frame of a web
    // view, whose document was loaded from `frame_url`. The answer (or a
    // console error for a text that is not a call message) comes as a script
    // to evaluate in that page: `evaluate` may be called now or later, from
    // any thread, at most once per call.
    void handle_posted_message(std::string_view text, const Url& frame_url,
                               const WebViewLabels& labels,
                               std::function<void(std::string script)> evaluate) const;

private:
    void handle_call(BridgeCall call, Responder respond) const;
    void report_wrong_key() const;

    std::string key_;
    const AccessList* access_;
    ExtensionLookup extensions_;
    DiagnosticSink diagnostics_;
    mutable std::mutex wrong_key_mutex_;
    mutable LineThrottle wrong_key_lines_;
};

} // namespace palvenor
