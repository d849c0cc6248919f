// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace palvenor {

// The settings fixed when the program is built (see the CMake cache
// variables PALVENOR_HOME_URL and PALVENOR_OPENER). Defined once per program
// in src/build_settings.cpp; nothing here is read at run time.
struct BuildSettings {
    std::string_view home_url;
    std::string_view opener;
    // The test program uses the engine's mock camera and microphone.
    bool mock_capture_devices;
    // The name the program goes by towards the system (its single instance
    // and its website data folders); empty: the compiled identity's
    // identifier. The demo has its own, so it never shares cookies or a
    // running instance with the real program.
    std::string_view application_id = {};
    // The folder of the catalogues of the program's own texts (po/): the
    // system's for the shipped program, the build's for the test and demo
    // programs.
    const char* locale_folder = "";
    // On a machine without a GPU, the view composites while its page moves
    // instead of never (the benchmarks' and the glitch test's program).
    bool composite_while_moving = false;
};

extern const BuildSettings build_settings;

} // namespace palvenor
