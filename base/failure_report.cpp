// SPDX-License-Identifier: MIT
#include "base/failure_report.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <string>
#include <unistd.h>

namespace palvenor {

namespace {

// Source positions are reported relative to the source tree; its root is
// where this file's own path ends in "base/failure_report.cpp".
std::string_view relative_to_source_tree(std::string_view path) {
    constexpr std::string_view this_file = __FILE__;
    constexpr std::string_view suffix = "base/failure_report.cpp";
    if (this_file.ends_with(suffix)) {
        const auto root = this_file.substr(0, this_file.size() - suffix.size());
        if (!root.empty() && path.starts_with(root)) {
            return path.substr(root.size());
        }
    }
    return path;
}

// The calling thread's name for reports, when it was given one.
thread_local std::string name_in_reports;

std::string current_thread_name() {
    if (!name_in_reports.empty()) {
        return name_in_reports;
    }
    std::array<char, 64> name{};
    if (pthread_getname_np(pthread_self(), name.data(), name.size()) != 0 || name[0] == '\0') {
        return "<unnamed>";
    }
    return name.data();
}

void write_all(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace

void name_thread_in_reports(std::string_view name) {
    name_in_reports = name;
}

void report_failure(std::string_view message_line, std::source_location where) {
    std::string report = "thread '" + current_thread_name() + "' failed at ";
    report += relative_to_source_tree(where.file_name());
    report += ':' + std::to_string(where.line()) + ":\n";
    report += message_line;
    report += '\n';
    // One unbuffered write, so the report is complete even though abort()
    // discards whatever the stdio buffers hold.
    write_all(report);
}

void write_to_standard_error(std::string_view line) {
    std::string text(line);
    text += '\n';
    std::fputs(text.c_str(), stderr);
}

void fail_start(std::string_view message_line, std::source_location where) {
    report_failure(message_line, where);
    std::abort();
}

void fail_at_run_time(std::string_view message_line, std::source_location where) {
    report_failure(message_line, where);
    std::abort();
}

} // namespace palvenor
