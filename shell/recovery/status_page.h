// SPDX-License-Identifier: MIT
#pragma once

#include "shell/recovery/load_recovery.h"

#include <string>
#include <string_view>

namespace palvenor {

// The one sentence that the status page says, in the user's language.
std::string_view status_page_message(StatusPage page);

// The label of the status page's only control, which retries the failed page:
// "Try again", in the user's language.
std::string_view status_page_button();

// The element id of that control, which the host wires to its retry.
inline constexpr std::string_view status_page_button_id = "try-again";

// The script message handler that the status page's button posts to.
inline constexpr std::string_view status_page_retry_handler = "retry";

// The script that makes a click on the shown status page's button post an
// empty text to `status_page_retry_handler`.
std::string status_page_button_script();

// The whole HTML document of the status page in the user's language: the
// product name, the page's sentence and the "Try again" button. It needs no network, holds no link
// and runs no script of its own.
std::string status_page_html(StatusPage page);

} // namespace palvenor
