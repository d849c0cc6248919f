// SPDX-License-Identifier: MIT
#include "shell/downloads/download_name.h"

#include <glib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <sstream>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace palvenor {

namespace {

std::optional<std::string> non_empty(const std::optional<std::string>& value) {
    if (value && !value->empty()) {
        return value;
    }
    return std::nullopt;
}

std::optional<std::string> environment_value(const char* name) {
    if (const char* value = std::getenv(name)) {
        return std::string(value);
    }
    return std::nullopt;
}

std::optional<std::string> account_home_folder() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir) {
        return std::nullopt;
    }
    return std::string(found->pw_dir);
}

std::optional<std::string> read_text_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string_view trim_leading_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    return text;
}

bool consume(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) {
        return false;
    }
    text.remove_prefix(prefix.size());
    return true;
}

// The value of one `XDG_DOWNLOAD_DIR="..."` line of user-dirs.dirs, the way
// the file's own tools write it: "$HOME/..." or an absolute path, in double
// quotes, with no escapes.
std::optional<std::filesystem::path>
download_dir_of_line(std::string_view line, const std::optional<std::filesystem::path>& home) {
    line = trim_leading_blanks(line);
    if (!consume(line, "XDG_DOWNLOAD_DIR")) {
        return std::nullopt;
    }
    line = trim_leading_blanks(line);
    if (!consume(line, "=")) {
        return std::nullopt;
    }
    line = trim_leading_blanks(line);
    if (!consume(line, "\"")) {
        return std::nullopt;
    }
    const auto close = line.find('"');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view value = line.substr(0, close);
    if (consume(value, "$HOME")) {
        if (!home || (!value.empty() && value.front() != '/')) {
            return std::nullopt;
        }
        while (value.starts_with('/')) {
            value.remove_prefix(1);
        }
        return value.empty() ? *home : *home / value;
    }
    if (!value.starts_with('/')) {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

} // namespace

DownloadEnvironment current_download_environment() {
    DownloadEnvironment environment;
    environment.home = environment_value("HOME");
    environment.account_home = account_home_folder();
    std::error_code error;
    if (auto current = std::filesystem::current_path(error); !error) {
        environment.current_directory = current.string();
    }
    environment.xdg_download_dir = environment_value("XDG_DOWNLOAD_DIR");

    std::optional<std::filesystem::path> config_folder;
    if (auto config_home = non_empty(environment_value("XDG_CONFIG_HOME"));
        config_home && config_home->starts_with('/')) {
        config_folder = *config_home;
    } else if (auto home = home_folder(environment)) {
        config_folder = *home / ".config";
    }
    if (config_folder) {
        environment.user_dirs = read_text_file(*config_folder / "user-dirs.dirs");
    }
    return environment;
}

std::optional<std::filesystem::path> home_folder(const DownloadEnvironment& environment) {
    if (auto home = non_empty(environment.home)) {
        return *home;
    }
    if (auto home = non_empty(environment.account_home)) {
        return *home;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path>
configured_download_folder(const DownloadEnvironment& environment,
                           const std::optional<std::filesystem::path>& home) {
    if (auto folder = non_empty(environment.xdg_download_dir); folder && folder->starts_with('/')) {
        return *folder;
    }
    if (!environment.user_dirs) {
        return std::nullopt;
    }
    // As when the file is read by a shell, a later line overrides an earlier one.
    std::optional<std::filesystem::path> found;
    std::istringstream lines(*environment.user_dirs);
    for (std::string line; std::getline(lines, line);) {
        if (auto folder = download_dir_of_line(line, home)) {
            found = std::move(folder);
        }
    }
    return found;
}

std::filesystem::path download_base_folder(const DownloadEnvironment& environment) {
    const auto home = home_folder(environment);
    if (auto configured = configured_download_folder(environment, home)) {
        return *configured;
    }
    if (home) {
        return *home / "Downloads";
    }
    if (auto current = non_empty(environment.current_directory)) {
        return *current;
    }
    return {};
}

namespace {

// A character that must not be in a file name: it moves the cursor, changes
// the direction of the text around it, or is not seen at all.
bool is_hidden_or_control(gunichar character) {
    switch (g_unichar_type(character)) {
    case G_UNICODE_CONTROL:
    case G_UNICODE_FORMAT:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
        return true;
    default:
        return false;
    }
}

// `name` with each character of is_hidden_or_control, and each byte that is
// not part of a UTF-8 character, replaced by "_".
std::string with_visible_characters(std::string_view name) {
    std::string visible;
    visible.reserve(name.size());
    while (!name.empty()) {
        const auto length = std::min<std::size_t>(
            g_utf8_skip[static_cast<unsigned char>(name.front())], name.size());
        const gunichar character =
            g_utf8_get_char_validated(name.data(), static_cast<gssize>(length));
        if (character > 0x10FFFF) {
            // Not UTF-8 (-1), or a character cut short (-2): this byte alone.
            visible += '_';
            name.remove_prefix(1);
            continue;
        }
        if (is_hidden_or_control(character)) {
            visible += '_';
        } else {
            visible.append(name.substr(0, length));
        }
        name.remove_prefix(length);
    }
    return visible;
}

} // namespace

std::string clean_download_name(std::string_view name) {
    if (const auto separator = name.find_last_of("/\\"); separator != std::string_view::npos) {
        name.remove_prefix(separator + 1);
    }
    auto visible = with_visible_characters(name);
    const auto first_shown = visible.find_first_not_of(". ");
    if (first_shown == std::string::npos) {
        return std::string(fallback_download_name);
    }
    return fitted_file_name(std::string_view(visible).substr(first_shown));
}

std::string chosen_download_name(const std::optional<std::string>& link_name,
                                 std::string_view suggested_name) {
    return clean_download_name(link_name && !link_name->empty() ? *link_name : suggested_name);
}

bool something_exists_at(const std::filesystem::path& path) {
    std::error_code error;
    (void)std::filesystem::symlink_status(path, error);
    return !error;
}

namespace {

bool is_utf8_continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The first `max_bytes` bytes of `text`, without a UTF-8 character cut in two.
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) {
        return text;
    }
    std::size_t end = max_bytes;
    while (end > 0 && is_utf8_continuation(text[end])) {
        --end;
    }
    return text.substr(0, end);
}

// Where the extension that a shortened name keeps begins, or npos.
std::size_t kept_extension_start(std::string_view name, std::size_t max_bytes) {
    for (const auto dot : {name.find('.'), name.rfind('.')}) {
        if (dot != std::string_view::npos && name.size() - dot <= max_bytes / 2) {
            return dot;
        }
    }
    return std::string_view::npos;
}

} // namespace

namespace {

// A name shortened to `max_bytes`: the cut part before the kept extension, and
// that extension.
struct FittedParts {
    std::string_view front;
    std::string_view extension;
};

FittedParts fitted_parts(std::string_view name, std::size_t max_bytes) {
    const auto dot = kept_extension_start(name, max_bytes);
    const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot);
    const std::string_view front = name.substr(0, name.size() - extension.size());
    return {utf8_prefix(front, max_bytes - extension.size()), extension};
}

} // namespace

std::string fitted_file_name(std::string_view name, std::size_t max_bytes) {
    if (name.size() <= max_bytes) {
        return std::string(name);
    }
    const auto parts = fitted_parts(name, max_bytes);
    return std::string(parts.front) + std::string(parts.extension);
}

std::string numbered_file_name(std::string_view name, unsigned long long n, std::size_t max_bytes) {
    if (n == 0) {
        return fitted_file_name(name, max_bytes);
    }
    const std::string number = " (" + std::to_string(n) + ")";
    const auto dot = name.find('.');
    const std::string_view stem = name.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot);
    if (name.size() + number.size() <= max_bytes) {
        return std::string(stem) + number + std::string(extension);
    }
    // Too long with the number: the number goes before the kept extension.
    const auto parts = fitted_parts(name, max_bytes - std::min(max_bytes, number.size()));
    return std::string(parts.front) + number + std::string(parts.extension);
}

std::filesystem::path free_download_path(const std::filesystem::path& base, std::string_view name,
                                         const ExistsFunction& exists) {
    auto candidate = base / fitted_file_name(name);
    for (unsigned long long n = 1; exists(candidate); ++n) {
        candidate = base / numbered_file_name(name, n);
    }
    return candidate;
}

std::expected<std::filesystem::path, std::string>
download_destination(const DownloadEnvironment& environment, std::string_view name,
                     const ExistsFunction& exists) {
    auto base = download_base_folder(environment);
    std::error_code error;
    if (!base.empty()) {
        std::filesystem::create_directories(base, error);
        if (error) {
            return std::unexpected("cannot create " + base.string() + ": " + error.message());
        }
        // The engine takes only absolute destinations.
        if (auto absolute = std::filesystem::absolute(base, error); !error) {
            base = std::move(absolute);
        }
    }
    return free_download_path(base, clean_download_name(name), exists);
}

} // namespace palvenor
