#include "shell/gtk/downloads.h"

#include "shell/download_name.h"
#include "shell/gtk/download_notices.h"
#include "shell/gtk/main_thread.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace palvenor::gtk {

namespace {

constexpr const char* hooks_key = "palvenor-download-hooks";
constexpr const char* failed_key = "palvenor-download-failed";
constexpr const char* claim_key = "palvenor-download-claim";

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

void claim(WebKitDownload* download, const std::filesystem::path& path) {
    claimed_destinations().insert(path);
    auto owned = std::make_unique<std::filesystem::path>(path);
    g_object_set_data_full(G_OBJECT(download), claim_key, owned.release(), [](gpointer data) {
        const std::unique_ptr<std::filesystem::path> path(
            static_cast<std::filesystem::path*>(data));
        auto& claimed = claimed_destinations();
        if (const auto found = claimed.find(*path); found != claimed.end()) {
            claimed.erase(found);
        }
    });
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

// The path the download is saved to, or nothing when it must not start: no
// start hook, a refusal of the hook, or a name or folder that cannot be used.
std::optional<std::string> accepted_destination(WebKitDownload* download,
                                                std::string_view suggested_name) {
    const DownloadHooks* hooks = hooks_of(download);
    if (hooks == nullptr || !hooks->start) {
        return std::nullopt;
    }
    auto path = download_destination(current_download_environment(), suggested_name, taken);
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
        // The free name was chosen a moment ago; a file that takes it meanwhile
        // makes the download fail instead of being replaced.
        webkit_download_set_allow_overwrite(download, FALSE);
        claim(download, *destination);
        webkit_download_set_destination(download, destination->c_str());
    });
    return TRUE;
}

void report_end(WebKitDownload* download, bool success) {
    const DownloadHooks* hooks = hooks_of(download);
    if (hooks != nullptr && hooks->end) {
        hooks->end(source_url(download), std::nullopt, success);
    }
}

void download_failed(WebKitDownload* download, GError* error, gpointer /*data*/) {
    guarded("download failed", [&] {
        // "finished" follows, and must not count the download as a success.
        g_object_set_data(G_OBJECT(download), failed_key, GINT_TO_POINTER(1));
        report_end(download, false);
        announce_download_failed(download_destination_path(download), download_failure_of(error));
    });
}

void download_finished(WebKitDownload* download, gpointer /*data*/) {
    guarded("download finished", [&] {
        // The file is in place now, or never will be: the name is free to be
        // taken again, as far as nothing is there.
        g_object_set_data(G_OBJECT(download), claim_key, nullptr);
        if (g_object_get_data(G_OBJECT(download), failed_key) == nullptr) {
            report_end(download, true);
            if (const auto saved = download_destination_path(download)) {
                announce_download_saved(*saved);
            }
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

void set_download_hooks(WebKitWebView* view, DownloadHooks hooks) {
    auto owned = std::make_unique<DownloadHooks>(std::move(hooks));
    g_object_set_data_full(G_OBJECT(view), hooks_key, owned.release(), [](gpointer data) {
        std::unique_ptr<DownloadHooks> released(static_cast<DownloadHooks*>(data));
    });
}

} // namespace palvenor::gtk
