// SPDX-License-Identifier: MIT
#include "shell/navigation/navigation_chain.h"

namespace palvenor {

NavigationHookChain::NavigationHookChain(NavigationRule policy, std::string web_view_label,
                                         std::function<bool()> view_is_registered,
                                         std::vector<Extension*> extensions)
    : policy_(std::move(policy))
    , web_view_label_(std::move(web_view_label))
    , view_is_registered_(std::move(view_is_registered))
    , extensions_(std::move(extensions)) {}

bool NavigationHookChain::operator()(const NavigationRequest& request) const {
    const auto target = Url::parse(request.target_url_text);
    // A target that cannot be read is refused rather than let through: the
    // engine only navigates to URLs it can parse, so this costs nothing, and
    // it keeps a disagreement between two URL parsers from opening the window
    // to a host the policy never saw.
    if (!target) {
        return false;
    }
    if (!policy_(*target, request.frame, request.initiator, request.user_action)) {
        return false;
    }
    if (!view_is_registered_()) {
        return true;
    }
    for (Extension* extension : extensions_) {
        if (!extension->on_navigation(web_view_label_, *target)) {
            return false;
        }
    }
    return true;
}

NavigationActionDecision decide_navigation_action(NavigationActionKind kind,
                                                  const NavigationRequest& request,
                                                  const NavigationHook& hook,
                                                  DownloadStartHook download_start) {
    if (kind == NavigationActionKind::download) {
        return download_start == DownloadStartHook::present ? NavigationActionDecision::download
                                                            : NavigationActionDecision::cancel;
    }
    if (!hook || hook(request)) {
        return NavigationActionDecision::allow;
    }
    return NavigationActionDecision::cancel;
}

NavigationResponseDecision decide_navigation_response(MimeTypeSupport support,
                                                      DownloadStartHook download_start) {
    if (support == MimeTypeSupport::not_displayable &&
        download_start == DownloadStartHook::present) {
        return NavigationResponseDecision::download;
    }
    return NavigationResponseDecision::show;
}

} // namespace palvenor
