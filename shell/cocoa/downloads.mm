// SPDX-License-Identifier: MIT
#include "shell/cocoa/downloads.h"

#include "shell/cocoa/strings.h"
#include "shell/downloads/download_claims.h"
#include "shell/downloads/download_staging.h"
#include "shell/guarded.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace {

// The destinations of every web view's running downloads. Main thread only.
palvenor::DownloadClaims& claimed_destinations() {
    static palvenor::DownloadClaims claims;
    return claims;
}

// One running download: its hold on its destination, and the private folder
// WebKit writes it into.
struct RunningDownload {
    RunningDownload(const std::filesystem::path& destination, palvenor::DownloadStaging folder)
        : claim(claimed_destinations(), destination)
        , staging(std::move(folder)) {}

    palvenor::DownloadClaims::Claim claim;
    palvenor::DownloadStaging staging;
};

bool claimed(const std::filesystem::path& candidate) {
    return claimed_destinations().taken(candidate);
}

API_AVAILABLE(macos(11.3)) std::string source_url(WKDownload* download) {
    return palvenor::cocoa::std_string([[[download originalRequest] URL] absoluteString]);
}

} // namespace

API_AVAILABLE(macos(11.3))
@interface PalvenorDownloadDelegate : NSObject <WKDownloadDelegate>
- (instancetype)initWithStart:(palvenor::DownloadAcceptHook)start
                          end:(palvenor::DownloadEndHook)end;
@end

@implementation PalvenorDownloadDelegate {
    palvenor::DownloadAcceptHook _start;
    palvenor::DownloadEndHook _end;
    // The running downloads, by the download object.
    std::unordered_map<const void*, std::unique_ptr<RunningDownload>> _running;
}

- (instancetype)initWithStart:(palvenor::DownloadAcceptHook)start
                          end:(palvenor::DownloadEndHook)end {
    if ((self = [super init])) {
        _start = std::move(start);
        _end = std::move(end);
    }
    return self;
}

// The path to save to, or nothing when the download must not start: no start
// hook, a refusal of the hook, or a name or folder that cannot be used.
- (std::optional<std::string>)destinationFor:(WKDownload*)download
                               suggestedName:(NSString*)suggestedName {
    if (!_start) {
        return std::nullopt;
    }
    const auto environment =
        palvenor::without_desktop_download_settings(palvenor::current_download_environment());
    const auto path = palvenor::download_destination(
        environment, palvenor::cocoa::std_string(suggestedName), claimed);
    if (!path) {
        return std::nullopt;
    }
    return _start(source_url(download), path->string());
}

- (void)download:(WKDownload*)download
    decideDestinationUsingResponse:(NSURLResponse*)response
                 suggestedFilename:(NSString*)suggestedFilename
                 completionHandler:(void (^)(NSURL* destination))completionHandler {
    (void)response;
    NSURL* destination = nil;
    palvenor::guarded("decideDestinationUsingResponse", [&] {
        const auto path = [self destinationFor:download suggestedName:suggestedFilename];
        if (!path) {
            return;
        }
        auto staging = palvenor::DownloadStaging::create(*path);
        if (!staging) {
            return;
        }
        const auto engine_path = staging->engine_path().string();
        _running[(__bridge const void*)download] =
            std::make_unique<RunningDownload>(*path, std::move(*staging));
        // WebKit writes into the private folder; the file is moved in when it is done.
        destination = [NSURL fileURLWithPath:palvenor::cocoa::ns_string(engine_path)
                                 isDirectory:NO];
    });
    // No URL cancels the download.
    completionHandler(destination);
}

- (void)ended:(WKDownload*)download success:(bool)success {
    palvenor::guarded("download end", [&] {
        const auto found = _running.find((__bridge const void*)download);
        bool saved = false;
        if (success && found != _running.end()) {
            saved = found->second->staging.move_into_place(claimed).has_value();
        }
        // The file is in place now, or never will be: the private folder goes
        // with whatever is left in it, and the name is free to be taken again,
        // as far as nothing is there.
        if (found != _running.end()) {
            _running.erase(found);
        }
        if (_end) {
            _end(source_url(download), std::nullopt, saved);
        }
    });
}

- (void)downloadDidFinish:(WKDownload*)download {
    [self ended:download success:true];
}

- (void)download:(WKDownload*)download
    didFailWithError:(NSError*)error
          resumeData:(NSData*)resumeData {
    (void)error;
    (void)resumeData;
    [self ended:download success:false];
}
@end

namespace palvenor::cocoa {

NSObject* make_download_delegate(DownloadAcceptHook start, DownloadEndHook end) {
    if (@available(macOS 11.3, *)) {
        return [[PalvenorDownloadDelegate alloc] initWithStart:std::move(start) end:std::move(end)];
    }
    return nil;
}

void adopt_download(NSObject* delegate, WKDownload* download) {
    if (![delegate conformsToProtocol:@protocol(WKDownloadDelegate)]) {
        [download cancel:nil];
        return;
    }
    [download setDelegate:(id<WKDownloadDelegate>)delegate];
}

} // namespace palvenor::cocoa
