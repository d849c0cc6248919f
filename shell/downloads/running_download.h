// SPDX-License-Identifier: MIT
#pragma once

#include "shell/downloads/download_claims.h"
#include "shell/downloads/download_failure.h"
#include "shell/downloads/download_name.h"
#include "shell/downloads/download_staging.h"
#include "shell/downloads/page_download_limit.h"
#include "shell/web_view_hooks.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

namespace palvenor {

class RunningDownload;

// What every download of the program shares: the names the running ones hold,
// the page's download allowance, and the way a lost download is reported.
// Outlives every RunningDownload made with it. Main thread only.
class Downloads {
public:
    struct Options {
        // Where downloads go, read when each one asks.
        std::function<DownloadEnvironment()> environment = current_download_environment;
        ExistsFunction exists = something_exists_at;
        PageDownloadLimit::Clock clock = std::chrono::steady_clock::now;
        // Gets the message line of each download that was not saved, once;
        // beyond a burst of 8, one every 2 s, which counts the ones left out.
        std::function<void(std::string_view message_line)> report;
    };

    // With the default options: the process's environment and clock, and
    // each line on standard error.
    Downloads();
    explicit Downloads(Options options);
    Downloads(const Downloads&) = delete;
    Downloads& operator=(const Downloads&) = delete;
    ~Downloads();

    // The program quits, in two steps. First every running download is asked
    // to stop: its private folder stays while the engine may still write into
    // it, and goes once the engine has answered (engine_failed). Then, once
    // every download has ended or the wait for the engine is over, what is
    // left is abandoned: cancelled, its private folder removed.
    void stop_all();
    bool all_ended() const;
    void abandon_all();

    // The program starts: what earlier runs left in the download folder (a
    // crashed run's private folder, with its part of a file) goes on a thread
    // of its own, so that it neither waits for the next download nor slows
    // the start. A download that starts meanwhile waits for it.
    void clear_leftovers_at_start();

private:
    friend class RunningDownload;

    bool taken(const std::filesystem::path& path) const;
    // Reports a download that was not saved, as far as the reports' own
    // limit lets it: a page that makes hundreds must not flood stderr.
    void report_lost(std::string_view source_url, DownloadFailure failure, std::string_view detail);
    // The first download into `folder` in this run clears what earlier runs
    // left there, unless the start's clearing did; it waits for that first.
    void clear_leftovers_once(const std::filesystem::path& folder);

    Options options_;
    std::set<std::filesystem::path> cleared_folders_;
    DownloadClaims claims_;
    PageDownloadLimit page_limit_;
    LineThrottle report_limit_{8, std::chrono::seconds(2)};
    std::set<RunningDownload*> running_;
    std::thread start_clearing_;
};

// What the backend knows of a download when the engine asks where to save it.
struct DownloadRequest {
    // The engine's suggested file name (from Content-Disposition, the URL...).
    std::string suggested_name;
    // The name a link's download attribute gave it, if any (empty: none).
    std::optional<std::string> link_name = std::nullopt;
    DownloadInitiator initiator = DownloadInitiator::page;
    // The web view's download-start hook; absent refuses the download.
    DownloadAcceptHook start = {};
};

// Saved at this path.
struct DownloadSaved {
    std::filesystem::path path;
};
// Not saved (and nothing of it left behind).
struct DownloadLost {
    DownloadFailure failure;
};
// Where one download stands: still running (or not yet asked about), saved or lost.
using DownloadOutcome = std::variant<std::monostate, DownloadSaved, DownloadLost>;

// One download of the engine, from the engine's question where to save it to
// its end: it takes a free name in the download folder, holds it while the
// engine writes into a private folder, moves the finished file in and reports
// a download that was not saved, once. A backend derives from it per engine
// download, gives the engine's events to the public methods and does what the
// private virtual functions ask. Main thread only.
class RunningDownload {
public:
    // `source_url`: the URL of the request that started the download.
    RunningDownload(Downloads& downloads, std::string source_url);
    RunningDownload(const RunningDownload&) = delete;
    RunningDownload& operator=(const RunningDownload&) = delete;
    virtual ~RunningDownload();

    // The engine asks where to save the download: either write_to() or
    // cancel() is called before this returns.
    void destination_asked(DownloadRequest request);
    // The engine wrote the whole file where write_to() said.
    void engine_finished();
    // The engine gave up on the download; `detail` is its error's text. A
    // failure after the download has ended (the engine's answer to cancel())
    // changes nothing.
    void engine_failed(DownloadFailure failure, std::string_view detail);
    // The program quits: the engine is asked to stop; its answer ends the
    // download unreported, and the private folder goes then.
    void stop();
    // The program quits at once: the engine stops and the private folder
    // goes, unreported.
    void abandon();

    const DownloadOutcome& outcome() const { return outcome_; }
    // Saved or lost: the engine is done with it.
    bool ended() const { return !std::holds_alternative<std::monostate>(outcome_); }

private:
    // The engine is to write the download to `engine_path`.
    virtual void write_to(const std::filesystem::path& engine_path) = 0;
    // The engine is to stop the download and write nothing more.
    virtual void cancel() = 0;

    // Ends the download unsaved: the engine stops, the failure is reported.
    void refuse(DownloadFailure failure, std::string_view detail);
    // Ends the download as lost; its private folder and name go.
    void lose(DownloadFailure failure, std::string_view detail);
    // Ends the download as the program's quitting does: unreported.
    void end_for_quit();

    Downloads& downloads_;
    const std::string source_url_;
    std::optional<DownloadClaims::Claim> claim_;
    std::optional<DownloadStaging> staging_;
    DownloadOutcome outcome_;
    // Asked to stop because the program quits.
    bool stopping_ = false;
};

} // namespace palvenor
