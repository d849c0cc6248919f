// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace palvenor {

// The labels of the web view that carried a call and of its window.
struct WebViewLabels {
    std::string web_view;
    std::string window;

    bool operator==(const WebViewLabels&) const = default;
};

} // namespace palvenor
