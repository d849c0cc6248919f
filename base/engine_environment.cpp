// SPDX-License-Identifier: MIT
#include "base/engine_environment.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

// Variables set here go into the process's own environment, and their names are remembered in one
// shared list; building a child's environment then copies the pointer of each entry whose name is
// not on that list.
extern char** environ;

namespace palvenor {

namespace {

// The names set by set_engine_only_variable, each as "NAME=".
std::vector<std::string>& engine_only_prefixes() {
    static std::vector<std::string> prefixes;
    return prefixes;
}

} // namespace

void set_engine_only_variable(const char* name, const char* value) {
    setenv(name, value, 1);
    engine_only_prefixes().push_back(std::string(name) + "=");
}

std::vector<char*> environment_for_children() {
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const bool engine_only =
            std::ranges::any_of(engine_only_prefixes(), [entry](const std::string& prefix) {
                // The "=" in the prefix makes the whole name count: "A=" leaves out "A=1" but
                // keeps "AB=1".
                return std::strncmp(*entry, prefix.data(), prefix.size()) == 0;
            });
        if (!engine_only) {
            environment.push_back(*entry);
        }
    }
    environment.push_back(nullptr);
    return environment;
}

} // namespace palvenor
