// SPDX-License-Identifier: MIT
#include "shell/linux/navigation_marks.h"

#include "base/host_match.h"
#include "base/url.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

namespace palvenor {

namespace {

// Turns the page scripts' messages into marks and matches them to the navigations the engine asks
// about. parse_navigation_mark() reads a message, NavigationMarks::add() stores it, and classify()
// describes an action from the stored links and the last activation. Where the frame stays
// unknown, resolve_frame() searches the reported frame targets. Links are used up by the next
// action, frame targets by a match or by age, while the last activation stays until a new one
// replaces it.
bool is_downloadable(std::string_view url_text) {
    const auto url = Url::parse(url_text);
    if (!url) {
        return false;
    }
    const auto& scheme = url->scheme();
    return scheme == "http" || scheme == "https" || scheme == "blob" || scheme == "data";
}

std::optional<NavigationMark> link_mark(const nlohmann::json& mark) {
    const auto link = mark.find("link");
    const auto download = mark.find("download");
    // The caller has checked that "link" is present, so its iterator is used without a test
    // against end(). A missing or null "download" means no attribute; a number or an object there
    // rejects the whole mark.
    if (!link->is_string() ||
        (download != mark.end() && !download->is_null() && !download->is_string())) {
        return std::nullopt;
    }
    FollowedLink followed{.url = link->get<std::string>(), .download = std::nullopt};
    if (download != mark.end() && download->is_string()) {
        followed.download = download->get<std::string>();
    }
    return followed;
}

std::optional<NavigationMark> activation_mark(const nlohmann::json& frame) {
    if (frame == "top") {
        return UserActivation{NavigationFrame::top};
    }
    if (frame == "sub") {
        return UserActivation{NavigationFrame::sub};
    }
    return std::nullopt;
}

std::optional<NavigationMark> frame_target_mark(const nlohmann::json& target) {
    if (!target.is_string()) {
        return std::nullopt;
    }
    return FrameTarget{target.get<std::string>()};
}

} // namespace

std::optional<NavigationMark> parse_navigation_mark(std::string_view text) {
    // With exceptions off, malformed text yields a discarded value, which is no object and is
    // turned away below.
    const auto mark = nlohmann::json::parse(text, nullptr, false);
    if (!mark.is_object()) {
        return std::nullopt;
    }
    // The keys are tried in this order: a mark with both "link" and "frame" is read as a link, and
    // is not tried as a frame target if the link is malformed.
    if (mark.contains("link")) {
        return link_mark(mark);
    }
    if (const auto frame = mark.find("activation"); frame != mark.end()) {
        return activation_mark(*frame);
    }
    if (const auto target = mark.find("frame"); target != mark.end()) {
        return frame_target_mark(*target);
    }
    return std::nullopt;
}

NavigationMarks::NavigationMarks(Clock clock)
    : clock_(std::move(clock)) {}

void NavigationMarks::add(NavigationMark mark) {
    if (auto* activation = std::get_if<UserActivation>(&mark)) {
        last_activation_ = activation->frame;
        last_action_ = next_user_action();
        return;
    }
    if (auto* target = std::get_if<FrameTarget>(&mark)) {
        // A full target list gives up its oldest entry, while a full link list drops the new mark
        // instead.
        if (frame_targets_.size() == max_frame_targets) {
            frame_targets_.erase(frame_targets_.begin());
        }
        frame_targets_.push_back({.url = std::move(target->url), .at = clock_()});
        return;
    }
    if (links_.size() < max_links) {
        links_.push_back(std::get<FollowedLink>(std::move(mark)));
    }
}

bool frame_can_change_answer(std::string_view target_url_text, std::string_view service_host) {
    const auto target = Url::parse(target_url_text);
    if (!target) {
        return false;
    }
    const bool web = target->scheme() == "http" || target->scheme() == "https";
    return !(web && target->host() && is_service_host_or_subdomain(*target->host(), service_host));
}

MarkedNavigation NavigationMarks::classify(const NavigationActionFacts& facts) {
    // Taking the list before any matching empties it even when no link fits this action.
    const auto links = std::exchange(links_, {});
    MarkedNavigation marked{
        .request = {.target_url_text = facts.target_url_text,
                    .frame = NavigationFrame::unknown,
                    .initiator =
                        facts.user_gesture ? NavigationInitiator::user : NavigationInitiator::page,
                    .user_action = facts.user_gesture ? last_action_ : UserAction::unknown},
        .download_name = std::nullopt,
    };
    // The URLs must agree as exact text, and the first of several equal ones decides the download
    // name. A match outranks the redirect and activation cases below.
    const auto followed = std::ranges::find(links, facts.target_url_text, &FollowedLink::url);
    if (followed != links.end()) {
        marked.request.frame = NavigationFrame::top;
        // A link with a download attribute to another scheme, such as mailto:, is still the top
        // frame's but is no download.
        if (followed->download && is_downloadable(facts.target_url_text)) {
            marked.download_name = followed->download;
        }
    } else if (facts.redirect_of_top_load) {
        marked.request.frame = NavigationFrame::top;
    } else if (facts.user_gesture && last_activation_) {
        marked.request.frame = *last_activation_;
    }
    return marked;
}

NavigationFrame NavigationMarks::resolve_frame(std::string_view target_url_text,
                                               std::optional<std::size_t> child_frames) {
    const auto now = clock_();
    // Old reports go before the search, so that one left over from an earlier load cannot claim
    // this navigation. A target exactly 2000 ms old still counts.
    std::erase_if(frame_targets_,
                  [now](const auto& target) { return now - target.at > frame_target_lifetime; });
    const auto reported =
        std::ranges::find(frame_targets_, target_url_text, &ReportedFrameTarget::url);
    if (reported != frame_targets_.end()) {
        // Only this one report goes, so two frames given the same URL can each be matched.
        frame_targets_.erase(reported);
        return NavigationFrame::sub;
    }
    // An absent count compares unequal to 0 and so gives unknown, not top.
    return child_frames == 0 ? NavigationFrame::top : NavigationFrame::unknown;
}

} // namespace palvenor
