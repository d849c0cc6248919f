#include "src/lib/build_settings.h"

#ifndef PALVENOR_MOCK_CAPTURE_DEVICES
#define PALVENOR_MOCK_CAPTURE_DEVICES 0
#endif

namespace palvenor {

const BuildSettings build_settings{
    .home_url = PALVENOR_HOME_URL_TEXT,
    .opener = PALVENOR_OPENER_TEXT,
    .mock_capture_devices = PALVENOR_MOCK_CAPTURE_DEVICES != 0,
};

} // namespace palvenor
