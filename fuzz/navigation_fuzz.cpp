// SPDX-License-Identifier: MIT
// Feeds the main window's navigation hook chain, and the policy inside it,
// URL texts of any shape. A navigation may stay in the window only when a
// plain reading of the text, the way web engines split a URL, finds the
// service host or one of its subdomains; every refused web link is handed to
// the opener once and unchanged, and nothing else is.

#include "base/ascii.h"
#include "fuzz/fuzz_checks.h"
#include "shell/navigation/navigation_chain.h"
#include "src/lib/navigation_policy.h"

#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace palvenor;
using fuzzing::check;

constexpr std::string_view service_host = "palvenor.test";

bool is_scheme_char(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return letter || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
}

struct PlainReading {
    std::string scheme; // lower case
    std::optional<std::string> host;
};

// The scheme and host as a plain reader sees them: the scheme up to the first
// ":", then after "//" the authority up to the first "/", "?" or "#" (and "\"
// for web schemes, which engines read as "/"), the host after its last "@",
// without a port.
std::optional<PlainReading> plain_reading(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == 0 || colon == std::string_view::npos) {
        return std::nullopt;
    }
    PlainReading reading;
    for (std::size_t i = 0; i < colon; ++i) {
        if (!is_scheme_char(text[i], i == 0)) {
            return std::nullopt;
        }
        reading.scheme.push_back(ascii_lower(text[i]));
    }
    std::string_view rest = text.substr(colon + 1);
    if (!rest.starts_with("//")) {
        return reading;
    }
    rest.remove_prefix(2);
    const bool web = reading.scheme == "http" || reading.scheme == "https";
    const auto end = rest.find_first_of(web ? "/?#\\" : "/?#");
    std::string_view host = rest.substr(0, end);
    if (const auto at = host.rfind('@'); at != std::string_view::npos) {
        host.remove_prefix(at + 1);
    }
    if (host.starts_with('[')) {
        host = host.substr(0, host.find(']') + 1);
    } else if (const auto port = host.find(':'); port != std::string_view::npos) {
        host = host.substr(0, port);
    }
    reading.host = std::string(host);
    return reading;
}

bool is_service_or_subdomain(std::string_view host) {
    return host == service_host ||
           (host.size() > service_host.size() && host.ends_with(service_host) &&
            host[host.size() - service_host.size() - 1] == '.');
}

class CountingExtension final : public Extension {
public:
    std::string_view name() const override { return "counting"; }
    bool on_navigation(std::string_view /*web_view_label*/, const Url& /*target*/) override {
        ++asked;
        return allows;
    }
    int asked = 0;
    bool allows = true;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte sets whether the view is still registered, whether the
    // extension allows, which frame navigates (or that it is not known) and
    // who started it; the rest is
    // the URL text.
    const bool view_registered = (bytes[0] & 1) != 0;
    CountingExtension extension;
    extension.allows = (bytes[0] & 2) != 0;
    const auto frame = (bytes[0] & 16) != 0  ? NavigationFrame::unknown
                       : (bytes[0] & 4) != 0 ? NavigationFrame::sub
                                             : NavigationFrame::top;
    const auto initiator =
        (bytes[0] & 8) != 0 ? NavigationInitiator::page : NavigationInitiator::user;
    const std::string_view text(reinterpret_cast<const char*>(bytes + 1), size - 1);

    std::vector<std::string> opened;
    NavigationPolicy policy(
        *ServiceHost::from_home_url(*Url::parse("http://palvenor.test/")),
        [&opened](const OpenRequest& request) -> std::expected<void, std::string> {
            check(!request.application);
            opened.push_back(request.target);
            return {};
        });
    const NavigationHookChain chain(std::move(policy), "main",
                                    [view_registered] { return view_registered; }, {&extension});
    const bool allowed = chain({text, frame, initiator, UserAction::unknown});

    const auto reading = plain_reading(text);
    const bool stays = reading && reading->host && is_service_or_subdomain(*reading->host);
    const bool web = reading && (reading->scheme == "http" || reading->scheme == "https");
    const bool own_frame_document =
        frame == NavigationFrame::sub && reading && reading->scheme == "about";
    if (allowed) {
        // Kept in the window: the service's own web page (or a frame's own
        // document), never opened elsewhere.
        check((stays && web) || own_frame_document);
        check(opened.empty());
        check(!view_registered || (extension.allows && extension.asked == 1));
    }
    if (!opened.empty()) {
        // Handed to the browser: one web link of the top frame to another
        // host, as written.
        check(!allowed && web && !stays && frame == NavigationFrame::top);
        check(opened.size() == 1 && opened.front() == text);
        check(extension.asked == 0);
    }
    return 0;
}
