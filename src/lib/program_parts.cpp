// SPDX-License-Identifier: MIT
#include "src/lib/program_parts.h"

#include "opener/opener_extension.h"
#include "src/lib/setup_hook.h"

#include <string>

namespace palvenor {

// Feeds the builder an opener extension and a set-up hook made from the same settings, before the
// builder is built.
void register_program_parts(AppBuilder& builder, const BuildSettings& settings) {
    builder.register_extension(make_opener_extension(std::string(settings.opener)));
    builder.set_setup_hook(make_setup_hook(settings));
}

} // namespace palvenor
