// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/extension.h"
#include "shell/navigation/navigation_request.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace palvenor {

// A web view's navigation hook: given the navigation, true allows.
using NavigationHook = std::function<bool(const NavigationRequest& request)>;

// The main window's navigation hook: the program's navigation rule, then every
// extension's navigation hook in registration order; the first refusal ends it.
class NavigationHookChain {
public:
    // `view_is_registered` tells whether the shell still knows the web view;
    // `extensions` are asked in this order. The extensions must outlive the chain.
    NavigationHookChain(NavigationRule policy, std::string web_view_label,
                        std::function<bool()> view_is_registered,
                        std::vector<Extension*> extensions);

    bool operator()(const NavigationRequest& request) const;

private:
    NavigationRule policy_;
    std::string web_view_label_;
    std::function<bool()> view_is_registered_;
    std::vector<Extension*> extensions_;
};

// Whether the web view has a download-start hook.
enum class DownloadStartHook { absent, present };

// Whether the engine asks for a navigation action to be performed as a download.
enum class NavigationActionKind { navigate, download };

enum class NavigationActionDecision { allow, cancel, download };

// The answer to one navigation action of any frame. A download action never
// reaches the hook; otherwise the hook decides, and no hook allows.
NavigationActionDecision decide_navigation_action(NavigationActionKind kind,
                                                  const NavigationRequest& request,
                                                  const NavigationHook& hook,
                                                  DownloadStartHook download_start);

// Whether the web view can display the response's content type.
enum class MimeTypeSupport { displayable, not_displayable };

enum class NavigationResponseDecision { show, download };

// The answer to one navigation response: only the content type decides, so a
// displayable response is shown even when it is marked as an attachment.
NavigationResponseDecision decide_navigation_response(MimeTypeSupport support,
                                                      DownloadStartHook download_start);

} // namespace palvenor
