// SPDX-License-Identifier: MIT
#include "shell/translation.h"

#include <glib.h>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <libintl.h>
#include <system_error>

#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

namespace palvenor {

namespace {

// The running program's absolute path, its links resolved; empty when the
// system does not say.
std::string running_program_path() {
#ifdef __APPLE__
    std::uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::string path(size, '\0');
    if (_NSGetExecutablePath(path.data(), &size) != 0) {
        return {};
    }
    path.resize(std::strlen(path.c_str()));
    std::error_code error;
    auto resolved = std::filesystem::canonical(path, error);
    return error ? std::string() : resolved.string();
#else
    std::error_code error;
    auto resolved = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : resolved.string();
#endif
}

} // namespace

std::string catalogue_folder(std::string_view locale_folder, std::string_view program_path) {
    const std::filesystem::path folder(locale_folder);
    if (folder.empty() || folder.is_absolute()) {
        return folder.string();
    }
    const std::filesystem::path program(program_path);
    if (!program.is_absolute()) {
        return {};
    }
    return (program.parent_path() / folder).lexically_normal().string();
}

void bind_translations(const char* locale_folder) {
    // Only the categories that gettext reads: the message language and the
    // character set. Numbers keep the C locale's form (on Linux the toolkit
    // sets the whole locale when it starts anyway).
    std::setlocale(LC_MESSAGES, "");
    std::setlocale(LC_CTYPE, "");
    // Without a folder gettext keeps its own, the system's.
    if (const auto folder = catalogue_folder(locale_folder, running_program_path());
        !folder.empty()) {
        bindtextdomain(text_domain, folder.c_str());
    }
    bind_textdomain_codeset(text_domain, "UTF-8");
}

const char* translated(const char* english) {
    return g_dgettext(text_domain, english);
}

const char* translated_plural(const char* one, const char* other, unsigned long count) {
    return g_dngettext(text_domain, one, other, count);
}

std::string with_count(std::string_view text, unsigned long count) {
    constexpr std::string_view marker = "{count}";
    const std::string number = std::to_string(count);
    std::string result;
    for (std::size_t at = 0;;) {
        const std::size_t found = text.find(marker, at);
        result += text.substr(at, found - at);
        if (found == std::string_view::npos) {
            return result;
        }
        result += number;
        at = found + marker.size();
    }
}

} // namespace palvenor
