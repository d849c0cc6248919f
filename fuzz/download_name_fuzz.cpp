// SPDX-License-Identifier: MIT
// Feeds the download-name rules suggested names of any bytes and folders in
// which any of a name's numbered variants are taken. The saved name must stay
// in the download folder, be the server's name after its last "/" (or the
// fallback), fit the file system, and be the first free one of "stem (n).rest"
// where that fits.

#include "fuzz/fuzz_checks.h"
#include "shell/downloads/download_name.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <set>
#include <string>

namespace {

using namespace palvenor;
using fuzzing::check;

const std::filesystem::path base = "/home/someone/Downloads";

// The name's variant number n: the name itself for 0, else the text before
// the first "." with " (n)" and the rest.
std::string variant(std::string_view name, unsigned n) {
    if (n == 0) {
        return std::string(name);
    }
    const auto dot = std::min(name.find('.'), name.size());
    return std::string(name.substr(0, dot)) + " (" + std::to_string(n) + ")" +
           std::string(name.substr(dot));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    // Which of the first variants already exist, as bits.
    const auto taken_bits = data.ConsumeIntegral<std::uint16_t>();
    const std::string suggested = data.ConsumeRemainingBytesAsString();

    const auto name = plain_file_name(suggested);
    if (suggested.find('\0') != std::string::npos) {
        check(!name);
        return 0;
    }
    check(name.has_value());
    // One plain name: no folder part, nothing that names a folder.
    check(!name->empty() && name->find('/') == std::string::npos && *name != "." && *name != "..");
    const std::string after_slash = suggested.substr(suggested.rfind('/') + 1);
    check(*name == after_slash ||
          (*name == fallback_download_name &&
           (after_slash.empty() || after_slash == "." || after_slash == "..")));

    std::set<std::filesystem::path> taken;
    for (unsigned n = 0; n < 16; ++n) {
        if ((taken_bits >> n) & 1U) {
            taken.insert(base / variant(*name, n));
        }
    }
    int queries = 0;
    const auto path = free_download_path(base, *name, [&](const std::filesystem::path& candidate) {
        check(++queries <= 17);
        return taken.contains(candidate);
    });
    // In the folder itself, free, and short enough for the file system.
    check(path.parent_path() == base);
    check(!taken.contains(path));
    check(path.filename().native().size() <= max_file_name_bytes);
    // A name too long to carry its number whole is cut to fit, so the plain
    // reference below holds only for names that leave room for " (16)".
    if (name->size() + 5 > max_file_name_bytes) {
        return 0;
    }
    unsigned first_free = 0;
    while (taken.contains(base / variant(*name, first_free))) {
        ++first_free;
    }
    check(path == base / variant(*name, first_free));
    return 0;
}
