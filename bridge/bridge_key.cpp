// SPDX-License-Identifier: MIT
#include "bridge/bridge_key.h"

#include "bridge/z85.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unistd.h>
#ifdef __APPLE__
// macOS declares getentropy here rather than in <unistd.h>.
#include <sys/random.h>
#endif

namespace palvenor {

std::expected<std::string, std::string> make_bridge_key() {
    // One call suffices: getentropy serves at most 256 bytes per call and the key needs 16.
    std::array<std::uint8_t, bridge_key_bytes> bytes{};
    static_assert(bridge_key_bytes <= 256);
    if (getentropy(bytes.data(), bytes.size()) != 0) {
        return std::unexpected(std::string(std::strerror(errno)));
    }
    return z85_encode(bytes);
}

} // namespace palvenor
