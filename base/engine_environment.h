// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

namespace palvenor {

// Sets an environment variable meant for the web engine and the processes it
// starts alone. Call it before any thread of the program starts: the process's
// environment is not safe to change while another thread reads it.
void set_engine_only_variable(const char* name, const char* value);

// The environment for a program that this program starts itself (the
// opener): the process's own, without the engine-only variables, as a
// null-terminated list whose texts stay valid while the environment does not
// change.
std::vector<char*> environment_for_children();

} // namespace palvenor
