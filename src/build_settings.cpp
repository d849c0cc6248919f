// SPDX-License-Identifier: MIT
#include "src/lib/build_settings.h"

#ifndef PALVENOR_MOCK_CAPTURE_DEVICES
// Gathers the build's macros into the one build_settings object. A macro the build leaves out gets
// a default here, except the home URL and opener texts, without which nothing compiles.
#define PALVENOR_MOCK_CAPTURE_DEVICES 0
#endif

#ifndef PALVENOR_COMPOSITE_WHILE_MOVING
#define PALVENOR_COMPOSITE_WHILE_MOVING 0
#endif

#ifndef PALVENOR_APPLICATION_ID
#define PALVENOR_APPLICATION_ID ""
#endif

// Programs that never start the application (build-time tools) read no
// catalogue.
#ifndef PALVENOR_LOCALE_FOLDER_TEXT
#define PALVENOR_LOCALE_FOLDER_TEXT ""
#endif

namespace palvenor {

// The flags compare with 0, so any non-zero number switches one on: 2 counts as 1 does.
const BuildSettings build_settings{
    .home_url = PALVENOR_HOME_URL_TEXT,
    .opener = PALVENOR_OPENER_TEXT,
    .mock_capture_devices = PALVENOR_MOCK_CAPTURE_DEVICES != 0,
    .application_id = PALVENOR_APPLICATION_ID,
    .locale_folder = PALVENOR_LOCALE_FOLDER_TEXT,
    .composite_while_moving = PALVENOR_COMPOSITE_WHILE_MOVING != 0,
};

} // namespace palvenor
