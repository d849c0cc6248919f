// SPDX-License-Identifier: MIT
#include "shell/cocoa/requests/downloads.h"

#include "shell/cocoa/strings.h"
#include "shell/downloads/running_download.h"
#include "shell/guarded.h"
#include "shell/macos/foundation_download_failure.h"

#include <memory>
#include <string>

namespace {

// Every download of the program's web views, for the life of the process.
palvenor::Downloads& program_downloads() {
    static palvenor::Downloads downloads(
        {.environment =
             [] {
                 return palvenor::without_desktop_download_settings(
                     palvenor::current_download_environment());
             },
         .exists = palvenor::something_exists_at,
         .clock = std::chrono::steady_clock::now,
         .report = nullptr});
    return downloads;
}

// The delegates of the running downloads: WebKit holds each weakly.
NSMutableSet* running_delegates() {
    static NSMutableSet* delegates = [NSMutableSet set];
    return delegates;
}

palvenor::FoundationErrorDomain domain_of(NSError* error) {
    return [[error domain] isEqualToString:NSURLErrorDomain]
               ? palvenor::FoundationErrorDomain::url_loading
               : palvenor::FoundationErrorDomain::other;
}

// One WKDownload and its core owner. WebKit's answer for the destination
// waits in `pending_` until the core gives it.
class EngineDownload final : public palvenor::RunningDownload {
public:
    explicit EngineDownload(WKDownload* download) API_AVAILABLE(macos(11.3))
        : RunningDownload(
              program_downloads(),
              palvenor::cocoa::std_string([[[download originalRequest] URL] absoluteString]))
        , download_(download) {}

    void answer_with(void (^completion_handler)(NSURL*)) { pending_ = completion_handler; }

private:
    void write_to(const std::filesystem::path& engine_path) override {
        answer([NSURL fileURLWithPath:palvenor::cocoa::ns_string(engine_path.string())
                          isDirectory:NO]);
    }

    void cancel() override {
        if (pending_) {
            // No URL cancels the download.
            answer(nil);
            return;
        }
        if (@available(macOS 11.3, *)) {
            [(WKDownload*)download_ cancel:nil];
        }
    }

    void answer(NSURL* destination) {
        auto handler = pending_;
        pending_ = nil;
        if (handler) {
            handler(destination);
        }
    }

    // A WKDownload, which lives until its end is reported.
    id download_;
    void (^pending_)(NSURL*) = nil;
};

} // namespace

API_AVAILABLE(macos(11.3))
@interface PalvenorDownload : NSObject <WKDownloadDelegate>
- (instancetype)initWithDownload:(WKDownload*)download
                           start:(palvenor::DownloadAcceptHook)start
                       initiator:(palvenor::DownloadInitiator)initiator;
@end

@implementation PalvenorDownload {
    std::unique_ptr<EngineDownload> _owner;
    palvenor::DownloadAcceptHook _start;
    palvenor::DownloadInitiator _initiator;
}

- (instancetype)initWithDownload:(WKDownload*)download
                           start:(palvenor::DownloadAcceptHook)start
                       initiator:(palvenor::DownloadInitiator)initiator {
    if ((self = [super init])) {
        _owner = std::make_unique<EngineDownload>(download);
        _start = std::move(start);
        _initiator = initiator;
    }
    return self;
}

- (void)download:(WKDownload*)download
    decideDestinationUsingResponse:(NSURLResponse*)response
                 suggestedFilename:(NSString*)suggestedFilename
                 completionHandler:(void (^)(NSURL* destination))completionHandler {
    (void)download;
    (void)response;
    _owner->answer_with(completionHandler);
    palvenor::guarded("decideDestinationUsingResponse", [&] {
        _owner->destination_asked({
            .suggested_name = palvenor::cocoa::std_string(suggestedFilename),
            .link_name = std::nullopt,
            .initiator = _initiator,
            .start = _start,
        });
    });
}

// WebKit is done with the download: its delegate may go.
- (void)ended {
    [running_delegates() removeObject:self];
}

- (void)downloadDidFinish:(WKDownload*)download {
    (void)download;
    PalvenorDownload* keep = self;
    palvenor::guarded("downloadDidFinish", [&] { _owner->engine_finished(); });
    [keep ended];
}

- (void)download:(WKDownload*)download
    didFailWithError:(NSError*)error
          resumeData:(NSData*)resumeData {
    (void)download;
    (void)resumeData;
    PalvenorDownload* keep = self;
    palvenor::guarded("didFailWithError", [&] {
        _owner->engine_failed(
            palvenor::download_failure_from_foundation(domain_of(error), [error code]),
            palvenor::cocoa::std_string([error localizedDescription]));
    });
    [keep ended];
}

- (void)abandon {
    _owner->abandon();
}
@end

namespace palvenor::cocoa {

void adopt_download(WKDownload* download, DownloadAcceptHook start, DownloadInitiator initiator) {
    PalvenorDownload* delegate = [[PalvenorDownload alloc] initWithDownload:download
                                                                      start:std::move(start)
                                                                  initiator:initiator];
    [running_delegates() addObject:delegate];
    [download setDelegate:delegate];
}

void clear_leftover_downloads() {
    program_downloads().clear_leftovers_at_start();
}

void abandon_downloads() {
    if (@available(macOS 11.3, *)) {
        for (PalvenorDownload* delegate in [running_delegates() allObjects]) {
            [delegate abandon];
        }
    }
}

} // namespace palvenor::cocoa
