// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/channels/channels.h"
#include "bridge/extension.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace palvenor {

// Shows the print dialog for the web view with this label (nothing when it is gone).
using PrintWebView = std::function<void(std::string_view web_view_label)>;

// The shell's built-in command groups, in their registration order: path,
// event, window, webview, app, resources, image, menu. Each carries its name
// and page script (path: plugins.path; event: the listener unregistration;
// window: drag regions; webview: the print override; the others none). The one
// command among them is the webview group's "print", which prints the calling
// web view through `print_web_view`; it runs only for a call that a grant lets
// through, and the access list grants none. The other groups' commands are
// left out: no page could ever reach them.
//
// The builder registers them after the program's own extension(s).
std::vector<std::unique_ptr<Extension>> builtin_command_groups(PrintWebView print_web_view);

// The channel extension, named "__VANTREL_CHANNEL__", with its one command
// "fetch" (the only command exempt from the access test). The builder
// registers it once, beside the built-in groups (it has no page script, so its
// place in the order changes no script). `store` is the application's one
// channel store and must outlive the extension.
std::unique_ptr<Extension> make_channel_extension(ChannelStore& store);

} // namespace palvenor
