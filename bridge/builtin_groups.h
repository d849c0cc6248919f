#pragma once

#include "bridge/channels.h"
#include "shell/extension.h"

#include <memory>
#include <vector>

namespace palvenor {

// The shell's built-in command groups, in their registration order: path,
// event, window, webview, app, resources, image, menu. Each carries its name
// and page script (path: plugins.path; event: the listener unregistration;
// window: drag regions; webview: the print override; the others none). None of
// them has a callable command: the access list grants none, so no page could
// reach one.
//
// The builder registers them after the program's own extension(s).
std::vector<std::unique_ptr<Extension>> builtin_command_groups();

// The channel extension, named "__VANTREL_CHANNEL__", with its one command
// "fetch" (the only command exempt from the access test). The builder
// registers it once, beside the built-in groups (it has no page script, so its
// place in the order changes no script). `store` is the application's one
// channel store and must outlive the extension.
std::unique_ptr<Extension> make_channel_extension(ChannelStore& store);

} // namespace palvenor
