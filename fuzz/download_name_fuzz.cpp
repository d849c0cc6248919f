// SPDX-License-Identifier: MIT
// Feeds the download-name rules names of any bytes and folders in which any
// of a name's numbered variants are taken. The cleaned name must be one plain
// file name of visible UTF-8 that starts with no dot or space, stay the same
// when cleaned again, and end like the part of the given name after its last
// separator when that needed no change; the saved name must stay in the
// download folder, fit the file system, and be the first free one of
// "stem (n).rest" where that fits.

#include "fuzz/fuzz_checks.h"
#include "shell/downloads/download_name.h"

#include <glib.h>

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

    const auto name = clean_download_name(suggested);
    check(!name.empty() && name.size() <= max_file_name_bytes);
    check(name.find_first_of("/\\") == std::string::npos);
    check(!name.starts_with('.') && !name.starts_with(' '));
    check(g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr) == TRUE);
    for (const char* p = name.data(); p < name.data() + name.size(); p = g_utf8_next_char(p)) {
        const auto type = g_unichar_type(g_utf8_get_char(p));
        check(type != G_UNICODE_CONTROL && type != G_UNICODE_FORMAT &&
              type != G_UNICODE_LINE_SEPARATOR && type != G_UNICODE_PARAGRAPH_SEPARATOR);
    }
    check(clean_download_name(name) == name);
    // A last part that was clean already is kept as it is.
    const auto separator = suggested.find_last_of("/\\");
    const std::string last_part =
        separator == std::string::npos ? suggested : suggested.substr(separator + 1);
    if (last_part.size() <= max_file_name_bytes && clean_download_name(last_part) == last_part) {
        check(name == last_part);
    }

    std::set<std::filesystem::path> taken;
    for (unsigned n = 0; n < 16; ++n) {
        if ((taken_bits >> n) & 1U) {
            taken.insert(base / variant(name, n));
        }
    }
    int queries = 0;
    const auto path = free_download_path(base, name, [&](const std::filesystem::path& candidate) {
        check(++queries <= 17);
        return taken.contains(candidate);
    });
    // In the folder itself, free, and short enough for the file system.
    check(path.parent_path() == base);
    check(!taken.contains(path));
    check(path.filename().native().size() <= max_file_name_bytes);
    // A name too long to carry its number whole is cut to fit, so the plain
    // reference below holds only for names that leave room for " (16)".
    if (name.size() + 5 > max_file_name_bytes) {
        return 0;
    }
    unsigned first_free = 0;
    while (taken.contains(base / variant(name, first_free))) {
        ++first_free;
    }
    check(path == base / variant(name, first_free));
    return 0;
}
