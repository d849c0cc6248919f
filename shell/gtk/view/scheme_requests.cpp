// SPDX-License-Identifier: MIT
#include "shell/gtk/view/scheme_requests.h"

#include "shell/gtk/gobject_ptr.h"
#include "shell/main_thread.h"
#include "shell/schemes/scheme_response.h"

#include <algorithm>
#include <libsoup/soup.h>
#include <memory>
#include <optional>

namespace palvenor::gtk {

namespace {

// Turns the engine's custom-scheme requests into HttpRequest values and carries the handlers'
// answers back. scheme_responder puts a request and its task into one PendingTask, which all
// copies of the returned function share. An answer moves to the main thread, where the task's
// steps build the engine's response and finish the request with it. If the last holder lets go
// without an answer, the request goes to the keep function as an UnansweredRequest, whose end
// finishes it with an error.
constexpr gsize body_read_step = 4096;

Headers request_headers(WebKitURISchemeRequest* request) {
    Headers headers;
    SoupMessageHeaders* fields = webkit_uri_scheme_request_get_http_headers(request);
    if (fields == nullptr) {
        return headers;
    }
    // Runs once for each field as it was added, so a name sent twice gives two entries.
    soup_message_headers_foreach(
        fields,
        [](const char* name, const char* value, gpointer data) {
            static_cast<Headers*>(data)->push_back({name, value});
        },
        &headers);
    return headers;
}

// The body until the stream has no more bytes, or one byte past the most a
// handler takes, whichever comes first; a read error ends it there.
Bytes request_body(WebKitURISchemeRequest* request) {
    Bytes body;
    auto stream = adopt(webkit_uri_scheme_request_get_http_body(request));
    if (!stream) {
        return body;
    }
    for (;;) {
        const auto old_size = body.size();
        // Grows by a whole step, reads into the new tail, then cuts back to what came: a body of
        // 4096 bytes that reads 100 more goes to 8192 and then to 4196. A failed read returns -1,
        // which counts as 0 and restores the old size.
        body.resize(old_size + body_read_step);
        const gssize read = g_input_stream_read(stream.get(), body.data() + old_size,
                                                body_read_step, nullptr, nullptr);
        body.resize(old_size + static_cast<std::size_t>(std::max<gssize>(read, 0)));
        // The body is not cut to the limit, so its size still shows that it was too long.
        if (read <= 0 || body.size() > max_body_bytes) {
            return body;
        }
    }
}

GObjectPtr<WebKitURISchemeResponse> platform_response(const SchemeResponseHead& head,
                                                      const Bytes& body) {
    // Copies the body, so the stream does not depend on the caller's buffer.
    auto bytes = std::unique_ptr<GBytes, decltype(&g_bytes_unref)>(
        g_bytes_new(body.data(), body.size()), g_bytes_unref);
    auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
    auto response =
        adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(body.size())));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(head.status), nullptr);
    SoupMessageHeaders* fields = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& field : head.headers) {
        // Appended rather than replaced, so that repeated fields such as Set-Cookie all reach the
        // engine.
        soup_message_headers_append(fields, field.name.c_str(), field.value.c_str());
    }
    // The response takes the fields over.
    webkit_uri_scheme_response_set_http_headers(response.get(), fields);
    return response;
}

// One task's request, released on the main thread whichever thread lets go
// of it last. A task that was never answered is closed then, and its request
// handed to `keep`.
class PendingTask {
public:
    PendingTask(WebKitURISchemeRequest* request, SchemeTask task, KeepUnanswered keep)
        : request_(retain(request))
        , task_(std::move(task))
        , keep_(std::move(keep)) {}
    PendingTask(const PendingTask&) = delete;
    PendingTask& operator=(const PendingTask&) = delete;

    ~PendingTask() {
        task_.close();
        // The request and the flag travel in the lambda because this object is gone by the time it
        // runs. The shared pointer lets the lambda, whose captures are const, still move the
        // request out.
        run_on_main_thread(
            [request = std::make_shared<GObjectPtr<WebKitURISchemeRequest>>(std::move(request_)),
             keep = std::move(keep_), answered = answered_] {
                if (answered) {
                    // Dropped here explicitly, since the lambda itself may be destroyed later and
                    // elsewhere.
                    request->reset();
                } else {
                    keep(UnansweredRequest(std::move(*request)));
                }
            });
    }

    void answer(const HttpResponse& response) {
        std::optional<SchemeResponseHead> head;
        GObjectPtr<WebKitURISchemeResponse> platform;
        // The steps build on each other: send_body reads the stored head, and send_end hands over
        // what send_body built. The engine sees nothing before send_end, so a task that stops
        // earlier still counts as unanswered.
        answer_scheme_task(
            task_, response,
            SchemeTaskSteps{
                .send_head = [&](const SchemeResponseHead& h) { head = h; },
                .send_body = [&](const Bytes& body) { platform = platform_response(*head, body); },
                .send_end =
                    [&] {
                        webkit_uri_scheme_request_finish_with_response(request_.get(),
                                                                       platform.get());
                        answered_ = true;
                    },
            });
    }

private:
    GObjectPtr<WebKitURISchemeRequest> request_;
    SchemeTask task_;
    KeepUnanswered keep_;
    // Set on the main thread, where answers run; read by whoever lets go last.
    bool answered_ = false;
};

} // namespace

HttpRequest read_scheme_request(WebKitURISchemeRequest* request) {
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    return HttpRequest{
        .method = method != nullptr ? method : "GET",
        .url = webkit_uri_scheme_request_get_uri(request),
        .headers = request_headers(request),
        .body = request_body(request),
    };
}

UnansweredRequest::UnansweredRequest(GObjectPtr<WebKitURISchemeRequest> request)
    : request_(std::move(request)) {}

UnansweredRequest::~UnansweredRequest() {
    // Empty once moved from, so only the final holder finishes the request.
    if (request_) {
        GErrorPtr error(
            g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "the call got no answer"));
        webkit_uri_scheme_request_finish_error(request_.get(), error.get());
    }
}

SchemeResponder scheme_responder(WebKitURISchemeRequest* request, SchemeTask task,
                                 KeepUnanswered keep) {
    auto pending = std::make_shared<PendingTask>(request, std::move(task), std::move(keep));
    return [pending](HttpResponse response) {
        // The queued call holds the PendingTask too, so a responder dropped right after answering
        // does not end the task before the answer is sent.
        run_on_main_thread(
            [pending, response = std::move(response)] { pending->answer(response); });
    };
}

} // namespace palvenor::gtk
