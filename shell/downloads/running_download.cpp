// SPDX-License-Identifier: MIT
#include "shell/downloads/running_download.h"

#include "base/failure_report.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace palvenor {

namespace {

// A download that is not saved ends only itself: its line stands alone,
// with no failure report's header.
Downloads::Options with_report_on_standard_error(Downloads::Options options) {
    // An Options built with only some fields set has an empty `report`, and calling an empty
    // std::function throws std::bad_function_call. Filled in here, it can be called by
    // report_lost() without a check.
    if (!options.report) {
        options.report = write_to_standard_error;
    }
    return options;
}

} // namespace

Downloads::Downloads()
    : Downloads(Options{}) {}

// page_limit_ takes its clock from options_, not from the moved-from parameter. This works because
// the class declares options_ before page_limit_, and members are initialised in declaration
// order.
Downloads::Downloads(Options options)
    : options_(with_report_on_standard_error(std::move(options)))
    , page_limit_(options_.clock) {}

Downloads::~Downloads() {
    // Destroying a std::thread that is still joinable ends the program, so a clearing in progress
    // is waited for, however long it takes.
    if (start_clearing_.joinable()) {
        start_clearing_.join();
    }
}

void Downloads::stop_all() {
    // stop() leaves each download in the set; a copy keeps the walk safe
    // from whatever a backend's cancel() does.
    const std::vector<RunningDownload*> running(running_.begin(), running_.end());
    for (auto* download : running) {
        download->stop();
    }
}

bool Downloads::all_ended() const {
    return std::ranges::all_of(running_,
                               [](const RunningDownload* download) { return download->ended(); });
}

void Downloads::abandon_all() {
    const std::vector<RunningDownload*> running(running_.begin(), running_.end());
    for (auto* download : running) {
        download->abandon();
    }
}

bool Downloads::taken(const std::filesystem::path& path) const {
    return claims_.taken(path, options_.exists);
}

void Downloads::report_lost(std::string_view source_url, DownloadFailure failure,
                            std::string_view detail) {
    // An empty result means this line is held back. Otherwise it is the number held back since the
    // last line: of 10 losses at one moment, 8 are printed and 2 are not, and the next line
    // admitted ends with "(and 2 more not saved since the last report)".
    const auto left_out = report_limit_.admit(options_.clock());
    if (!left_out) {
        return;
    }
    auto line = download_failure_line(source_url, failure, detail);
    if (*left_out > 0) {
        line += " (and " + std::to_string(*left_out) + " more not saved since the last report)";
    }
    options_.report(line);
}

void Downloads::clear_leftovers_at_start() {
    const auto base = download_base_folder(options_.environment());
    std::error_code error;
    auto folder = std::filesystem::absolute(base, error);
    // The order matters: the insert comes last, so a folder is marked as cleared only when the
    // thread really starts. Assigning to a std::thread that is still joinable would end the
    // program, hence that test.
    if (base.empty() || error || start_clearing_.joinable() ||
        !cleared_folders_.insert(folder).second) {
        return;
    }
    // The thread owns its copy of the path and touches no member, so the sets and claims need no
    // lock.
    start_clearing_ =
        std::thread([folder = std::move(folder)] { remove_leftover_staging_folders(folder); });
}

void Downloads::clear_leftovers_once(const std::filesystem::path& folder) {
    // Its own new private folder must not be taken for a leftover.
    if (start_clearing_.joinable()) {
        start_clearing_.join();
    }
    // The insert succeeds once per path, so later downloads into the same folder skip the removal
    // and cannot lose the private folders of those still running.
    if (cleared_folders_.insert(folder).second) {
        remove_leftover_staging_folders(folder);
    }
}

RunningDownload::RunningDownload(Downloads& downloads, std::string source_url)
    : downloads_(downloads)
    , source_url_(std::move(source_url)) {
    downloads_.running_.insert(this);
}

RunningDownload::~RunningDownload() {
    downloads_.running_.erase(this);
}

void RunningDownload::destination_asked(DownloadRequest request) {
    // Once a private folder exists, a repeated question changes nothing; the first answer stands.
    if (ended() || staging_) {
        return;
    }
    if (!request.start) {
        refuse(DownloadFailure::refused, "the web view takes no downloads");
        return;
    }
    // Asked after the hook test, so a download that no hook could accept uses up none of the
    // page's allowance.
    if (!downloads_.page_limit_.admit(request.initiator)) {
        refuse(DownloadFailure::over_page_limit, "");
        return;
    }
    const auto proposed = download_destination(
        downloads_.options_.environment(),
        chosen_download_name(request.link_name, request.suggested_name),
        [this](const std::filesystem::path& path) { return downloads_.taken(path); });
    if (!proposed) {
        refuse(DownloadFailure::folder, proposed.error());
        return;
    }
    const auto accepted = request.start(source_url_, proposed->string());
    if (!accepted) {
        refuse(DownloadFailure::refused, "the download-start hook said no");
        return;
    }
    // The hook's answer counts from here on, not the proposal: it may name another file or folder,
    // and that folder is the one cleared and staged in.
    const std::filesystem::path destination(*accepted);
    downloads_.clear_leftovers_once(destination.parent_path());
    auto staging = DownloadStaging::create(destination);
    if (!staging) {
        refuse(DownloadFailure::staging, staging.error());
        return;
    }
    // The engine writes elsewhere, so nothing exists at the destination yet. The claim is what
    // makes a second download of report.pdf see the name as taken. The earlier exits hold no claim
    // and have none to give back.
    claim_.emplace(downloads_.claims_, *accepted);
    staging_.emplace(std::move(*staging));
    // Comes last because the path belongs to staging_, and because engine_finished() ignores a
    // download without one.
    write_to(staging_->engine_path());
}

void RunningDownload::engine_finished() {
    if (ended() || !staging_) {
        return;
    }
    auto moved = staging_->move_into_place(
        [this](const std::filesystem::path& path) { return downloads_.taken(path); });
    // The engine has already finished, so the download is lost without a cancel().
    if (!moved) {
        lose(DownloadFailure::move, moved.error());
        return;
    }
    // The file is in place: the private folder goes, and the name is free to
    // be taken again as far as nothing is there.
    staging_.reset();
    claim_.reset();
    // The path comes from the move, not from the claim, as the file may have landed under another
    // name.
    outcome_ = DownloadSaved{std::move(*moved)};
}

void RunningDownload::engine_failed(DownloadFailure failure, std::string_view detail) {
    if (ended()) {
        return;
    }
    // After stop(), any failure counts as the engine's answer to it, whatever reason it gives, and
    // is not reported.
    if (stopping_) {
        end_for_quit();
    } else {
        lose(failure, detail);
    }
}

void RunningDownload::stop() {
    if (ended() || stopping_) {
        return;
    }
    // Set before cancel(), so that a backend that answers from inside cancel() is already treated
    // as quitting. The outcome stays open: a file that finishes first is still moved into place
    // and saved.
    stopping_ = true;
    cancel();
}

void RunningDownload::abandon() {
    if (ended()) {
        return;
    }
    // A download that stop() has already cancelled is not cancelled a second time.
    if (!stopping_) {
        cancel();
    }
    end_for_quit();
}

void RunningDownload::end_for_quit() {
    outcome_ = DownloadLost{DownloadFailure::cancelled};
    staging_.reset();
    claim_.reset();
}

void RunningDownload::refuse(DownloadFailure failure, std::string_view detail) {
    // The outcome is set before cancel(), so the engine's answer finds the download ended and
    // engine_failed() drops it. In the other order, one refusal could be reported twice, the
    // second time with the engine's reason.
    lose(failure, detail);
    cancel();
}

void RunningDownload::lose(DownloadFailure failure, std::string_view detail) {
    outcome_ = DownloadLost{failure};
    staging_.reset();
    claim_.reset();
    downloads_.report_lost(source_url_, failure, detail);
}

} // namespace palvenor
