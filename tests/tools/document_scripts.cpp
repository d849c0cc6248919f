// SPDX-License-Identifier: MIT
// Writes the document-start scripts that the program gives its main web view
// into the file named by its one argument, for the page scripts' Node tests:
//
//   {"bridge_key": "…", "scripts": ["…", …]}
//
// in the order the web view runs them (after its own message port script),
// with the bridge key they were made with. The application is assembled as
// run() assembles it, with the shipped program's build settings, and built on
// the unit tests' fake platform, which records the window the set-up hook
// creates. Only the key is fixed here, so that the tests know it.

#include "context/asset_table.h"
#include "context/generated_context.h"
#include "shell/app_builder.h"
#include "src/lib/build_settings.h"
#include "src/lib/program_parts.h"
#include "tests/unit/fake_platform.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Twenty characters of the key's alphabet, as a made key has.
constexpr std::string_view test_bridge_key = "T3st+K3y.0123456789a";

int fail(const std::string& message) {
    std::fprintf(stderr, "palvenor-document-scripts: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    using namespace palvenor;
    if (argc != 2) {
        return fail("usage: palvenor-document-scripts OUTPUT.json");
    }
    auto builder = AppBuilder::with_bridge_key(std::string(test_bridge_key));
    register_program_parts(builder, build_settings);
    const auto platform = std::make_shared<testing::FakePlatformLog>();
    auto app = std::move(builder).build(build_generated_context(embedded_asset_table()),
                                        testing::fake_platform_factory(platform));
    if (!app) {
        return fail("the application was not built: " + app.error());
    }
    (*app)->run();
    if (platform->windows.size() != 1) {
        return fail("the set-up hook created " + std::to_string(platform->windows.size()) +
                    " windows, not the main window alone");
    }
    const nlohmann::json written = {
        {"bridge_key", test_bridge_key},
        {"scripts", platform->windows.front().initialization_scripts},
    };
    std::ofstream output(argv[1], std::ios::binary | std::ios::trunc);
    output << written.dump(1) << '\n';
    output.close();
    if (!output) {
        return fail(std::string("cannot write ") + argv[1]);
    }
    return 0;
}
