// SPDX-License-Identifier: MIT
#pragma once

#include "shell/navigation/navigation_request.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace palvenor {

// The engine tells the host neither which frame a navigation is for nor
// whether a link with a `download` attribute started it. The document-start
// scripts of the host's own script world tell it instead, just before the
// engine asks about the navigation (the messages of one page arrive in order):
// each link the top frame follows, each click or key press of the user, in the
// top frame or in a sub-frame, and, from every frame, the target of each frame
// element its document gets or moves (which may come just after the engine
// asks: see NavigationMarks::resolve_frame).

// Whether the frame a navigation to `target_url_text` is for can change its
// answer, so that one the marks leave unknown is worth asking the page about.
// A page of the service or of a subdomain loads in whichever frame, and a text
// that is no URL is let through unasked; another site opens only from the top
// frame, and about:blank or srcdoc load only in a sub-frame.
bool frame_can_change_answer(std::string_view target_url_text, std::string_view service_host);

// A link (a or area) that the top frame's document followed; `download` holds
// its download attribute when it has one (empty: no name given).
struct FollowedLink {
    std::string url;
    std::optional<std::string> download;
};

// A click or key press of the user in one frame.
struct UserActivation {
    NavigationFrame frame;
};

// The target a frame element (iframe, frame, object, embed) of some document
// was inserted with or moved to: a web URL, about:blank or about:srcdoc.
struct FrameTarget {
    std::string url;
};

using NavigationMark = std::variant<FollowedLink, UserActivation, FrameTarget>;

// How long the engine's question waits for the top frame's answer to a frame
// probe; after that the frame stays unknown.
inline constexpr std::chrono::milliseconds frame_probe_timeout{1000};

// How long a reported frame target waits for its navigation, which the engine
// asks about in the same task or, for a frame that is moved, a task or two
// later.
inline constexpr std::chrono::milliseconds frame_target_lifetime{2000};

// Reads one mark as the page script posts it: {"link": url, "download": text
// or null}, {"activation": "top" or "sub"} or {"frame": url}. Absent for
// anything else.
std::optional<NavigationMark> parse_navigation_mark(std::string_view text);

// What the engine itself says of a navigation action.
struct NavigationActionFacts {
    std::string_view target_url_text;
    bool user_gesture = false;
    // A server redirect while the top frame's own load is under way.
    bool redirect_of_top_load = false;
};

struct MarkedNavigation {
    NavigationRequest request;
    // Present when the action is a download; its name when the link gave one
    // (empty: the engine's suggestion).
    std::optional<std::string> download_name;
};

// The marks of one web view, and the navigation actions they describe.
class NavigationMarks {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit NavigationMarks(Clock clock = std::chrono::steady_clock::now);

    void add(NavigationMark mark);

    // Describes one navigation action. A link mark counts only for the very
    // next action: every action takes all link marks that came before it, so
    // a link whose click the page cancelled marks nothing later on.
    //
    // The action is the top frame's when the top frame followed a link to
    // this URL, or it redirects the top frame's load; one the user started
    // belongs to the frame the user last clicked or typed in; for anything
    // else (a script's navigation, a meta refresh, a new frame's load) the
    // frame is unknown until resolve_frame() tells it. Only a followed link
    // with a download attribute to an http, https, blob or data URL is a
    // download.
    //
    // Every activation mark is a new action of the user; an action the engine
    // says the user started is the last one marked, in whichever frame the
    // page passed the user's gesture on to (a frame that gets the click by a
    // posted message, a handler that clicks link after link).
    MarkedNavigation classify(const NavigationActionFacts& facts);

    // The frame of an action that classify() left unknown. The backend asks
    // once the top frame has answered a probe sent after the engine asked:
    // the probe runs after the task that started the navigation, so every
    // frame target reported in that task has come in by then. A target that
    // a frame element was given is that frame's; a top document without
    // frames (`child_frames` 0) leaves no frame but the top one to navigate;
    // anything else stays unknown, an unanswered probe (`child_frames`
    // absent) included. A reported target counts once, and only for
    // frame_target_lifetime.
    NavigationFrame resolve_frame(std::string_view target_url_text,
                                  std::optional<std::size_t> child_frames);

private:
    // More link marks than this before one action are the page's noise.
    static constexpr std::size_t max_links = 32;
    // The same for frame targets waiting for their navigation.
    static constexpr std::size_t max_frame_targets = 64;

    struct ReportedFrameTarget {
        std::string url;
        std::chrono::steady_clock::time_point at;
    };

    Clock clock_;
    std::vector<FollowedLink> links_;
    std::vector<ReportedFrameTarget> frame_targets_;
    std::optional<NavigationFrame> last_activation_;
    UserAction last_action_ = UserAction::unknown;
};

} // namespace palvenor
