// SPDX-License-Identifier: MIT
#include "bridge/bridge_host.h"

#include "bridge/calls/access_check.h"
#include "bridge/calls/command_key.h"
#include "bridge/calls/posted_message.h"
#include "bridge/calls/replies.h"
#include "bridge/calls/request_rules.h"
#include "bridge/calls/scheme_answers.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>

namespace palvenor {

namespace {

// Compares every byte whatever the first difference, so the time taken says
// nothing about how much of a guessed key was right.
bool keys_equal(std::string_view presented, std::string_view key) {
    if (presented.size() != key.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (std::size_t i = 0; i < key.size(); ++i) {
        difference |= static_cast<unsigned char>(presented[i] ^ key[i]);
    }
    return difference == 0;
}

// The line names neither key: a diagnostic must never reveal the bridge key,
// and the presented one may be a near miss of it.
std::string wrong_key_line(std::uint64_t unwritten) {
    std::string line = "palvenor: dropped a bridge call that carried a wrong bridge key";
    if (unwritten > 0) {
        line += " (and " + std::to_string(unwritten) + " more since the last such line)";
    }
    return line;
}

// A page may make wrong-key calls without end: five lines at once, then one
// every ten seconds while they go on.
constexpr std::size_t wrong_key_line_burst = 5;
constexpr auto wrong_key_line_interval = std::chrono::seconds(10);

// Makes sure a call is answered at most once, however often an extension answers.
Responder answer_once(Responder respond) {
    auto answered = std::make_shared<std::atomic<bool>>(false);
    return [answered, respond = std::move(respond)](BridgeReply reply) {
        if (!answered->exchange(true)) {
            respond(std::move(reply));
        }
    };
}

std::string not_found(std::string_view prefix, std::string_view name) {
    return std::string(prefix) + std::string(name) + " not found";
}

} // namespace

BridgeHost::BridgeHost(std::string key, const AccessList& access, ExtensionLookup extensions,
                       DiagnosticSink diagnostics)
    : key_(std::move(key))
    , access_(&access)
    , extensions_(std::move(extensions))
    , diagnostics_(std::move(diagnostics))
    , wrong_key_lines_(wrong_key_line_burst, wrong_key_line_interval) {}

void BridgeHost::handle_scheme_request(const HttpRequest& request,
                                       const std::optional<WebViewLabels>& owner,
                                       std::function<void(HttpResponse)> respond) const {
    auto call = bridge_call_from_request(request, owner);
    if (!call) {
        respond(std::move(call.error()));
        return;
    }
    handle_call(std::move(*call), [respond = std::move(respond)](const BridgeReply& reply) {
        respond(reply_answer(reply));
    });
}

void BridgeHost::handle_posted_message(std::string_view text, const Url& frame_url,
                                       const WebViewLabels& labels,
                                       std::function<void(std::string script)> evaluate) const {
    auto call = bridge_call_from_posted_text(text, frame_url, labels);
    if (!call) {
        evaluate(posted_text_error_script(call.error()));
        return;
    }
    const std::uint32_t callback = call->callback;
    const std::uint32_t error = call->error;
    handle_call(std::move(*call),
                [evaluate = std::move(evaluate), callback, error](const BridgeReply& reply) {
                    evaluate(reply_script(reply, callback, error));
                });
}

void BridgeHost::handle_call(BridgeCall call, Responder respond) const {
    const GrantOrigin::Kind origin = origin_kind(call.origin);
    if (!keys_equal(call.key, key_)) {
        report_wrong_key();
        return;
    }
    respond = answer_once(std::move(respond));
    // The views point into call.command, which is moved only at the end.
    const auto target = split_command_key(call.command);
    auto access = check_access(*access_, call, target, origin);
    if (!access) {
        respond(BridgeReply::failure(std::move(access.error())));
        return;
    }
    if (!target) {
        respond(BridgeReply::failure(not_found("Command ", call.command)));
        return;
    }
    Extension* extension = extensions_(target->extension);
    if (extension == nullptr) {
        respond(BridgeReply::failure(not_found("plugin ", target->extension)));
        return;
    }
    const std::string command_name(target->command);
    CommandInvocation invocation{command_name, std::move(call), std::move(access->grants),
                                 std::move(access->scope)};
    bool handled = false;
    try {
        handled = extension->invoke(invocation, respond);
    } catch (const std::exception& failure) {
        // An extension's fault is that call's error, never the host's end.
        respond(BridgeReply::failure(failure.what()));
        return;
    }
    if (!handled) {
        respond(BridgeReply::failure(not_found("Command ", command_name)));
    }
}

void BridgeHost::report_wrong_key() const {
    std::optional<std::uint64_t> unwritten;
    {
        std::scoped_lock lock(wrong_key_mutex_);
        unwritten = wrong_key_lines_.admit(LineThrottle::Clock::now());
    }
    if (unwritten) {
        diagnostics_(wrong_key_line(*unwritten));
    }
}

} // namespace palvenor
