// SPDX-License-Identifier: MIT
#include "shell/cocoa/delegates/scheme_handler.h"

#include "shell/cocoa/strings.h"
#include "shell/cocoa/web_view.h"
#include "shell/guarded.h"
#include "shell/main_thread.h"
#include "shell/schemes/scheme_response.h"

#include <algorithm>
#include <optional>

using palvenor::cocoa::WebViewHost;

@interface PalvenorSchemeHandler : NSObject <WKURLSchemeHandler>
- (instancetype)initWithHost:(std::weak_ptr<WebViewHost>)host scheme:(std::string)scheme;
@end

@implementation PalvenorSchemeHandler {
    std::weak_ptr<WebViewHost> _host;
    std::string _scheme;
}

- (instancetype)initWithHost:(std::weak_ptr<WebViewHost>)host scheme:(std::string)scheme {
    if ((self = [super init])) {
        _host = std::move(host);
        _scheme = std::move(scheme);
    }
    return self;
}

- (void)webView:(WKWebView*)webView startURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask {
    (void)webView;
    palvenor::guarded("startURLSchemeTask", [&] {
        if (const auto host = _host.lock()) {
            host->scheme_task_started(_scheme, urlSchemeTask);
            return;
        }
        [urlSchemeTask didFailWithError:[NSError errorWithDomain:NSURLErrorDomain
                                                            code:NSURLErrorCancelled
                                                        userInfo:nil]];
    });
}

- (void)webView:(WKWebView*)webView stopURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask {
    (void)webView;
    palvenor::guarded("stopURLSchemeTask", [&] {
        if (const auto host = _host.lock()) {
            host->scheme_task_stopped(urlSchemeTask);
        }
    });
}
@end

namespace palvenor::cocoa {

namespace {

// The body read from a stream grows by at least this much at a time.
constexpr std::size_t body_read_step = 4096;

Headers request_headers(NSURLRequest* request) {
    Headers headers;
    NSDictionary<NSString*, NSString*>* fields = [request allHTTPHeaderFields];
    for (NSString* name in fields) {
        headers.push_back({std_string(name), std_string(fields[name])});
    }
    return headers;
}

// The body until the stream has no more bytes; a read error ends it there.
Bytes stream_body(NSInputStream* stream) {
    Bytes body;
    [stream open];
    for (;;) {
        const auto old_size = body.size();
        body.resize(old_size + body_read_step);
        const NSInteger read = [stream read:body.data() + old_size maxLength:body_read_step];
        body.resize(old_size + static_cast<std::size_t>(std::max<NSInteger>(read, 0)));
        if (read <= 0) {
            break;
        }
    }
    [stream close];
    return body;
}

Bytes request_body(NSURLRequest* request) {
    if (NSData* data = [request HTTPBody]) {
        const auto* bytes = static_cast<const std::uint8_t*>([data bytes]);
        return Bytes(bytes, bytes + [data length]);
    }
    if (NSInputStream* stream = [request HTTPBodyStream]) {
        return stream_body(stream);
    }
    return {};
}

NSHTTPURLResponse* platform_response(NSURL* url, const SchemeResponseHead& head) {
    NSMutableDictionary<NSString*, NSString*>* fields = [NSMutableDictionary dictionary];
    for (const auto& field : head.headers) {
        fields[ns_string(field.name)] = ns_string(field.value);
    }
    return [[NSHTTPURLResponse alloc] initWithURL:url
                                       statusCode:head.status
                                      HTTPVersion:ns_string(head.http_version)
                                     headerFields:fields];
}

// One task as its responder holds it, let go of on the main thread whichever
// thread drops the responder last: WebKit's task objects belong to the main
// thread. A task that was never answered is closed then.
class PendingTask {
public:
    PendingTask(id<WKURLSchemeTask> task, SchemeTask table_entry, std::function<void()> released)
        : task_(task)
        , table_entry_(std::move(table_entry))
        , released_(std::move(released)) {}
    PendingTask(const PendingTask&) = delete;
    PendingTask& operator=(const PendingTask&) = delete;

    ~PendingTask() {
        table_entry_.close();
        run_on_main_thread([task = task_, released = std::move(released_)] {
            (void)task;
            released();
        });
    }

    void answer(const HttpResponse& response) {
        answer_scheme_task(
            table_entry_, response,
            SchemeTaskSteps{
                .send_head =
                    [&](const SchemeResponseHead& head) {
                        [task_ didReceiveResponse:platform_response([[task_ request] URL], head)];
                    },
                .send_body =
                    [&](const Bytes& body) {
                        [task_ didReceiveData:[NSData dataWithBytes:body.data()
                                                             length:body.size()]];
                    },
                .send_end = [&] { [task_ didFinish]; },
            });
    }

private:
    id<WKURLSchemeTask> task_;
    SchemeTask table_entry_;
    std::function<void()> released_;
};

} // namespace

id<WKURLSchemeHandler> make_scheme_handler(std::weak_ptr<WebViewHost> host, std::string scheme) {
    return [[PalvenorSchemeHandler alloc] initWithHost:std::move(host) scheme:std::move(scheme)];
}

HttpRequest read_scheme_request(NSURLRequest* request) {
    NSString* method = [request HTTPMethod];
    return HttpRequest{
        .method = method != nil ? std_string(method) : "GET",
        .url = std_string([[request URL] absoluteString]),
        .headers = request_headers(request),
        .body = request_body(request),
    };
}

SchemeResponder scheme_responder(id<WKURLSchemeTask> task, SchemeTask table_entry,
                                 std::function<void()> released) {
    auto pending = std::make_shared<PendingTask>(task, std::move(table_entry), std::move(released));
    return [pending](HttpResponse response) {
        run_on_main_thread(
            [pending, response = std::move(response)] { pending->answer(response); });
    };
}

} // namespace palvenor::cocoa
