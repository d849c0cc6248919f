// SPDX-License-Identifier: MIT
#include "context/app_settings.h"

#include "context/app_constants.h"

namespace palvenor {

// Returns the configuration as a new value on each call, so a caller may change its copy without
// affecting another. The identity texts come from the shared constants; the other values are
// written out here, and groups given as {} take their member defaults, such as an empty window
// list.
AppSettings app_settings() {
    // Designated initializers must follow the order in which the struct declares its members, so a
    // setting moved in the header has to move here too.
    return AppSettings{
        .identity =
            {
                .product_name = std::string(app_constants::product_name),
                .version = std::string(app_constants::version),
                .identifier = std::string(app_constants::identifier),
            },
        .frontend = {.asset_folder = "placeholder", .dev_server_url = std::nullopt},
        .application = {},
        .security = {},
        .extensions = {},
        .packaging =
            {
                .icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                          "icons/icon.icns", "icons/icon.ico"},
                .minimum_macos_version = "10.13",
                .disk_image =
                    {
                        .window = {.width = 660, .height = 400},
                        .application_icon = {.x = 180, .y = 170},
                        .applications_link = {.x = 480, .y = 170},
                    },
                .minimum_ios_version = "14.0",
                .minimum_android_sdk = 24,
                .rpm_release = "1",
                .copyright = std::nullopt,
                .publisher = std::nullopt,
                .homepage = std::nullopt,
                .license = std::nullopt,
                .category = std::nullopt,
                .short_description = std::nullopt,
                .long_description = std::nullopt,
            },
    };
}

} // namespace palvenor
