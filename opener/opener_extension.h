// SPDX-License-Identifier: MIT
#pragma once

#include "bridge/extension.h"

#include <memory>
#include <string>

namespace palvenor {

// The link-opening extension, named "opener": the click catcher page script,
// the configuration entry "plugins.opener" (optional "requireLiteralLeadingDot"),
// and the commands open_url, open_path and reveal_item_in_dir, which run on a
// small worker pool and hand their targets to `opener_program`.
// Register it before the shell's built-in groups.
std::unique_ptr<Extension> make_opener_extension(std::string opener_program);

} // namespace palvenor
