// SPDX-License-Identifier: MIT
#include "shell/gtk/requests/downloads.h"

#include "shell/downloads/running_download.h"
#include "shell/gtk/engine_errors.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/web_view.h"
#include "shell/guarded.h"

#include <memory>
#include <string>

namespace palvenor::gtk {

namespace {

// How long quitting waits for the engine to answer the cancel of the
// running downloads, and how often it looks.
constexpr gint64 quit_wait_microseconds = 2 * G_USEC_PER_SEC;
constexpr gulong quit_poll_microseconds = 10'000;

// Every download of the program's web contexts, for the life of the process.
Downloads& program_downloads() {
    static Downloads downloads;
    return downloads;
}

std::string source_url(WebKitDownload* download) {
    const char* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
    return uri != nullptr ? uri : "";
}

// One engine download and its core owner; the download object owns it.
class EngineDownload final : public RunningDownload {
public:
    explicit EngineDownload(WebKitDownload* download)
        : RunningDownload(program_downloads(), source_url(download))
        , download_(download) {}

    // What the web view that started the download knows of it; a download
    // of no view of ours is refused.
    DownloadRequest request(std::string suggested_name) const {
        DownloadRequest request{.suggested_name = std::move(suggested_name)};
        WebKitWebView* view = webkit_download_get_web_view(download_);
        WebViewHost* host = view != nullptr ? web_view_host_of(view) : nullptr;
        if (host == nullptr) {
            return request;
        }
        request.start = host->hooks().download_start;
        if (auto expected = host->take_expected_download(source_url(download_))) {
            request.link_name = std::move(expected->link_name);
            request.initiator = expected->initiator;
        }
        return request;
    }

private:
    void write_to(const std::filesystem::path& engine_path) override {
        webkit_download_set_allow_overwrite(download_, FALSE);
        webkit_download_set_destination(download_, engine_path.c_str());
    }

    void cancel() override { webkit_download_cancel(download_); }

    WebKitDownload* download_;
};

gboolean decide_destination(WebKitDownload* /*download*/, const gchar* suggested_name,
                            gpointer owner) {
    guarded("decide-destination", [&] {
        auto* download = static_cast<EngineDownload*>(owner);
        download->destination_asked(
            download->request(suggested_name != nullptr ? suggested_name : ""));
    });
    return TRUE;
}

void download_failed(WebKitDownload* /*download*/, GError* error, gpointer owner) {
    guarded("download failed", [&] {
        static_cast<EngineDownload*>(owner)->engine_failed(download_failure_of(error),
                                                           error != nullptr ? error->message : "");
    });
}

// Also follows "failed", which has ended the download by then.
void download_finished(WebKitDownload* /*download*/, gpointer owner) {
    guarded("download finished", [&] { static_cast<EngineDownload*>(owner)->engine_finished(); });
}

void download_started(WebKitWebContext* /*context*/, WebKitDownload* download, gpointer /*data*/) {
    guarded("download-started", [&] {
        auto* owner = tie_to_object(download, std::make_unique<EngineDownload>(download));
        g_signal_connect(download, "decide-destination", G_CALLBACK(decide_destination), owner);
        g_signal_connect(download, "failed", G_CALLBACK(download_failed), owner);
        g_signal_connect(download, "finished", G_CALLBACK(download_finished), owner);
    });
}

} // namespace

void save_downloads(WebKitWebContext* context) {
    program_downloads().clear_leftovers_at_start();
    g_signal_connect(context, "download-started", G_CALLBACK(download_started), nullptr);
}

void abandon_downloads() {
    auto& downloads = program_downloads();
    // The engine may still write into a private folder until it has answered
    // the cancel; the folder goes once it has, or once the wait is over.
    downloads.stop_all();
    const gint64 deadline = g_get_monotonic_time() + quit_wait_microseconds;
    while (!downloads.all_ended() && g_get_monotonic_time() < deadline) {
        if (!g_main_context_iteration(nullptr, FALSE)) {
            g_usleep(quit_poll_microseconds);
        }
    }
    downloads.abandon_all();
}

} // namespace palvenor::gtk
