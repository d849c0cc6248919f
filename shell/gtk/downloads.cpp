// SPDX-License-Identifier: MIT
#include "shell/gtk/downloads.h"

#include "shell/downloads/download_name.h"
#include "shell/downloads/download_staging.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/guarded.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace palvenor::gtk {

namespace {

constexpr const char* hooks_key = "palvenor-download-hooks";
constexpr const char* failed_key = "palvenor-download-failed";
constexpr const char* claim_key = "palvenor-download-claim";
constexpr const char* names_key = "palvenor-download-names";
constexpr const char* staging_key = "palvenor-download-staging";

// The names that a view's download links gave, by URL, until their downloads start.
using DownloadNames = std::multimap<std::string, std::string>;

// The destinations of the downloads still running. The engine creates a file
// only some time after its destination is set, so a name counts as taken from
// the moment a download is given it: two downloads of report.pdf started
// together are saved as report.pdf and "report (1).pdf", and neither fails.
// Main thread only. A multiset: a download-start hook may hand two downloads
// the same path, and each claim ends on its own.
std::multiset<std::filesystem::path>& claimed_destinations() {
    static std::multiset<std::filesystem::path> claimed;
    return claimed;
}

bool taken(const std::filesystem::path& path) {
    return claimed_destinations().contains(path) || something_exists_at(path);
}

// One download's hold on its destination, given up when it is freed.
class DestinationClaim {
public:
    explicit DestinationClaim(std::filesystem::path path)
        : path_(std::move(path)) {
        claimed_destinations().insert(path_);
    }
    DestinationClaim(const DestinationClaim&) = delete;
    DestinationClaim& operator=(const DestinationClaim&) = delete;
    ~DestinationClaim() {
        auto& claimed = claimed_destinations();
        if (const auto found = claimed.find(path_); found != claimed.end()) {
            claimed.erase(found);
        }
    }

private:
    std::filesystem::path path_;
};

void claim(WebKitDownload* download, const std::filesystem::path& path) {
    set_owned_data(download, claim_key, std::make_unique<DestinationClaim>(path));
}

// The hooks of the web view that started the download; nullptr once that view
// is gone, or for a download of no view.
const DownloadHooks* hooks_of(WebKitDownload* download) {
    WebKitWebView* view = webkit_download_get_web_view(download);
    return view == nullptr
               ? nullptr
               : static_cast<const DownloadHooks*>(g_object_get_data(G_OBJECT(view), hooks_key));
}

std::string source_url(WebKitDownload* download) {
    const char* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
    return uri != nullptr ? uri : "";
}

// The name a download link gave this download, if any; taken once.
std::optional<std::string> take_link_name(WebKitDownload* download) {
    WebKitWebView* view = webkit_download_get_web_view(download);
    auto* names = view == nullptr
                      ? nullptr
                      : static_cast<DownloadNames*>(g_object_get_data(G_OBJECT(view), names_key));
    if (names == nullptr) {
        return std::nullopt;
    }
    const auto found = names->find(source_url(download));
    if (found == names->end()) {
        return std::nullopt;
    }
    auto name = std::move(found->second);
    names->erase(found);
    return name.empty() ? std::nullopt : std::optional(std::move(name));
}

// The path the download is saved to, or nothing when it must not start: no
// start hook, a refusal of the hook, or a name or folder that cannot be used.
std::optional<std::string> accepted_destination(WebKitDownload* download,
                                                std::string_view suggested_name) {
    const DownloadHooks* hooks = hooks_of(download);
    if (hooks == nullptr || !hooks->start) {
        return std::nullopt;
    }
    const auto link_name = take_link_name(download);
    auto path = download_destination(current_download_environment(),
                                     link_name ? *link_name : suggested_name, taken);
    if (!path) {
        return std::nullopt;
    }
    return hooks->start(source_url(download), path->string());
}

gboolean decide_destination(WebKitDownload* download, const gchar* suggested_name,
                            gpointer /*data*/) {
    guarded("decide-destination", [&] {
        const auto destination =
            accepted_destination(download, suggested_name != nullptr ? suggested_name : "");
        if (!destination) {
            webkit_download_cancel(download);
            return;
        }
        auto staging = DownloadStaging::create(*destination);
        if (!staging) {
            webkit_download_cancel(download);
            return;
        }
        webkit_download_set_allow_overwrite(download, FALSE);
        claim(download, *destination);
        webkit_download_set_destination(download, staging->engine_path().c_str());
        set_owned_data(download, staging_key,
                       std::make_unique<DownloadStaging>(std::move(*staging)));
    });
    return TRUE;
}

void report_end(WebKitDownload* download, bool success) {
    const DownloadHooks* hooks = hooks_of(download);
    if (hooks != nullptr && hooks->end) {
        hooks->end(source_url(download), std::nullopt, success);
    }
}

void download_failed(WebKitDownload* download, GError* /*error*/, gpointer /*data*/) {
    guarded("download failed", [&] {
        // "finished" follows, and must not count the download as a success.
        g_object_set_data(G_OBJECT(download), failed_key, GINT_TO_POINTER(1));
        report_end(download, false);
    });
}

void download_finished(WebKitDownload* download, gpointer /*data*/) {
    guarded("download finished", [&] {
        const bool failed = g_object_get_data(G_OBJECT(download), failed_key) != nullptr;
        bool saved = false;
        if (const auto* staging =
                static_cast<DownloadStaging*>(g_object_get_data(G_OBJECT(download), staging_key));
            !failed && staging != nullptr) {
            saved = staging->move_into_place(taken).has_value();
        }
        // The file is in place now, or never will be: the private folder goes
        // with whatever is left in it, and the name is free to be taken again,
        // as far as nothing is there.
        g_object_set_data(G_OBJECT(download), staging_key, nullptr);
        g_object_set_data(G_OBJECT(download), claim_key, nullptr);
        if (!failed) {
            report_end(download, saved);
        }
    });
}

void download_started(WebKitWebContext* /*context*/, WebKitDownload* download, gpointer /*data*/) {
    g_signal_connect(download, "decide-destination", G_CALLBACK(decide_destination), nullptr);
    g_signal_connect(download, "failed", G_CALLBACK(download_failed), nullptr);
    g_signal_connect(download, "finished", G_CALLBACK(download_finished), nullptr);
}

} // namespace

void save_downloads(WebKitWebContext* context) {
    g_signal_connect(context, "download-started", G_CALLBACK(download_started), nullptr);
}

void name_next_download(WebKitWebView* view, std::string url, std::string name) {
    auto* names = static_cast<DownloadNames*>(g_object_get_data(G_OBJECT(view), names_key));
    if (names == nullptr) {
        names = set_owned_data(view, names_key, std::make_unique<DownloadNames>());
    }
    names->emplace(std::move(url), std::move(name));
}

void set_download_hooks(WebKitWebView* view, DownloadHooks hooks) {
    set_owned_data(view, hooks_key, std::make_unique<DownloadHooks>(std::move(hooks)));
}

} // namespace palvenor::gtk
