// SPDX-License-Identifier: MIT
#pragma once

#include "shell/app_builder.h"
#include "src/lib/build_settings.h"

namespace palvenor {

// Registers what the program brings to the application: the opener extension,
// which hands links to the settings' opener program, and the set-up hook that
// creates the main window. run() assembles the application through this, and
// so do the tests' tools that show what the program gives its pages.
void register_program_parts(AppBuilder& builder, const BuildSettings& settings);

} // namespace palvenor
