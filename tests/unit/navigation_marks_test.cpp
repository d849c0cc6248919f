// SPDX-License-Identifier: MIT
#include "shell/linux/navigation_marks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace palvenor {
namespace {

// Checks how small JSON messages from a page become marks, and how those marks fill in what a
// navigation action alone does not tell: its frame, its initiator, the user action behind it and a
// download name. Marks are parsed, added to a NavigationMarks object, and then read by classify or
// resolve_frame. Both reads can use up marks, so the order of calls matters in these tests.
// Reported frame targets also age and are limited in number, which the last two tests cover with a
// hand-moved clock and a flood of reports.
TEST(NavigationMarks, ReadsTheMarksOfThePageScriptAndNothingElse) {
    const auto link = parse_navigation_mark(R"({"link":"blob:x","download":"a.csv"})");
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(std::get<FollowedLink>(*link).url, "blob:x");
    EXPECT_EQ(std::get<FollowedLink>(*link).download, "a.csv");
    // A null download gives no value, which differs from an empty string: that one means a
    // download link without a name.
    const auto plain = parse_navigation_mark(R"({"link":"https://x.example/","download":null})");
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(std::get<FollowedLink>(*plain).download, std::nullopt);
    const auto sub = parse_navigation_mark(R"({"activation":"sub"})");
    ASSERT_TRUE(sub.has_value());
    EXPECT_EQ(std::get<UserActivation>(*sub).frame, NavigationFrame::sub);
    const auto frame = parse_navigation_mark(R"({"frame":"about:srcdoc"})");
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(std::get<FrameTarget>(*frame).url, "about:srcdoc");

    // Covers text that is not complete JSON, JSON that is not an object, values of the wrong type,
    // an unknown frame word and an unknown key. A bad download value rejects the whole mark, even
    // though its link is valid.
    for (const char* text :
         {"", "[]", "null", R"({"link":1})", R"({"link":"x","download":2})",
          R"({"activation":"middle"})", R"({"other":"x"})", R"({"frame":null})", "{"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parse_navigation_mark(text).has_value());
    }
}

struct ClassifyCase {
    const char* name;
    // Added in this order before the one classify call; with two activations, the later one
    // decides the frame.
    std::vector<NavigationMark> marks;
    // The braces in the table give the target text, then whether there was a user gesture, then
    // whether it is a redirect.
    NavigationActionFacts facts;
    NavigationFrame frame;
    NavigationInitiator initiator;
    // No value means no download; an empty string means a download without a suggested name.
    std::optional<std::string> download_name;
};

TEST(NavigationMarks, TellTheFrameTheInitiatorAndDownloads) {
    using enum NavigationFrame;
    using enum NavigationInitiator;
    const std::string other = "https://other.example/file.csv";
    const FollowedLink plain_link{other, std::nullopt};
    // A link mark counts when its URL equals the target. It then gives the top frame, but a
    // download name only for some schemes: the https, blob and data rows keep theirs, while the
    // javascript row has none. An activation counts only for an action with a user gesture, and it
    // is the gesture that makes the user the initiator.
    const std::vector<ClassifyCase> cases{
        {"nothing known leaves the frame unknown", {}, {other}, unknown, page, std::nullopt},
        {"a followed link is the top frame's", {plain_link}, {other}, top, page, std::nullopt},
        {"a link to another URL says nothing",
         {FollowedLink{"https://x.example/", ""}},
         {other},
         unknown,
         page,
         std::nullopt},
        {"a download link of any host",
         {FollowedLink{other, "export.csv"}},
         {other, true},
         top,
         user,
         "export.csv"},
        {"a download link without a name",
         {FollowedLink{"blob:https://palvenor.org/1", ""}},
         {"blob:https://palvenor.org/1"},
         top,
         page,
         ""},
        {"a data download",
         {FollowedLink{"data:text/csv,a", "a.csv"}},
         {"data:text/csv,a"},
         top,
         page,
         "a.csv"},
        {"no download of another scheme",
         {FollowedLink{"javascript:x()", "a.csv"}},
         {"javascript:x()"},
         top,
         page,
         std::nullopt},
        {"a redirect of the top frame's load", {}, {other, false, true}, top, page, std::nullopt},
        {"the user's action in the top frame",
         {UserActivation{top}},
         {other, true},
         top,
         user,
         std::nullopt},
        {"the user's action in a sub-frame",
         {UserActivation{top}, UserActivation{sub}},
         {other, true},
         sub,
         user,
         std::nullopt},
        {"an activation says nothing of the page's own navigation",
         {UserActivation{top}},
         {other, false},
         unknown,
         page,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavigationMarks marks;
        for (const auto& mark : c.marks) {
            marks.add(mark);
        }
        const auto marked = marks.classify(c.facts);
        EXPECT_EQ(marked.request.target_url_text, c.facts.target_url_text);
        EXPECT_EQ(marked.request.frame, c.frame);
        EXPECT_EQ(marked.request.initiator, c.initiator);
        EXPECT_EQ(marked.download_name, c.download_name);
    }
}

TEST(NavigationMarks, ALinkMarkCountsForTheNextActionOnly) {
    NavigationMarks marks;
    marks.add(FollowedLink{"https://other.example/", "a.bin"});
    // The page cancelled that click; the next action is another one.
    EXPECT_EQ(marks.classify({"https://palvenor.org/"}).request.frame, NavigationFrame::unknown);
    // The first classify call used up the link mark although its URL did not match, so the same
    // URL as in the mark now finds nothing.
    const auto later = marks.classify({"https://other.example/"});
    EXPECT_EQ(later.request.frame, NavigationFrame::unknown);
    EXPECT_EQ(later.download_name, std::nullopt);
}

TEST(NavigationMarks, EveryActivationIsANewUserActionThatItsNavigationsShare) {
    NavigationMarks marks;
    // Classifies one navigation and returns only the user action it was given; the target is the
    // same each time, so differences come from the marks and the gesture.
    const auto user_action = [&marks](bool user_gesture) {
        return marks.classify({"https://other.example/", user_gesture}).request.user_action;
    };
    // A gesture before any activation belongs to no known action.
    EXPECT_EQ(user_action(true), UserAction::unknown);
    marks.add(UserActivation{NavigationFrame::top});
    const auto first = user_action(true);
    EXPECT_NE(first, UserAction::unknown);
    // A handler that clicks many links, or a frame the click is passed to.
    EXPECT_EQ(user_action(true), first);
    // Without a gesture the navigation belongs to no user action, even though an activation is on
    // record.
    EXPECT_EQ(user_action(false), UserAction::unknown);
    marks.add(UserActivation{NavigationFrame::sub});
    const auto second = user_action(true);
    // The second activation starts a new action instead of continuing the first.
    EXPECT_NE(second, first);
    EXPECT_NE(second, UserAction::unknown);
    // Each web view's actions are numbered apart from the others'.
    NavigationMarks other_view;
    other_view.add(UserActivation{NavigationFrame::top});
    const auto other = other_view.classify({"https://other.example/", true}).request.user_action;
    EXPECT_NE(other, first);
    EXPECT_NE(other, second);
}

struct ResolveCase {
    const char* name;
    std::vector<std::string> reported_frame_targets;
    // No value means that the top frame gave no answer, which is not the same as zero frames.
    std::optional<std::size_t> child_frames;
    NavigationFrame expected;
};

TEST(NavigationMarks, OnlyATargetWhoseAnswerTheFrameChangesIsWorthAskingAbout) {
    // The answer is false for the service host and its subdomains, whatever the port, and for text
    // that is not a URL. A subdomain needs the dot: "notpalvenor.test" ends in the same letters
    // but counts as another host.
    const struct {
        const char* target;
        bool frame_matters;
    } cases[] = {
        {"https://palvenor.test/next", false},
        {"http://a.b.palvenor.test:8080/x?y", false},
        {"https://other.example/pay", true},
        {"https://notpalvenor.test/", true},
        {"about:blank", true},
        {"about:srcdoc", true},
        {"mailto:a@palvenor.test", true},
        {"not a url", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frame_can_change_answer(c.target, "palvenor.test"), c.frame_matters) << c.target;
    }
}

TEST(NavigationMarks, AScriptsNavigationIsAFramesWhenAFrameWasGivenItsTarget) {
    using enum NavigationFrame;
    const std::string target = "https://other.example/next";
    const std::vector<ResolveCase> cases{
        {"no frame at all: the top frame's", {}, 0, top},
        {"frames, none given the target: not known", {}, 2, unknown},
        {"no answer from the top frame: not known", {}, std::nullopt, unknown},
        {"a frame made or moved to the target", {target}, 1, sub},
        // The frame was made and removed in the same task.
        {"a frame given the target, gone since", {target}, 0, sub},
        {"a frame given another target", {"https://other.example/"}, 0, top},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavigationMarks marks;
        for (const auto& url : c.reported_frame_targets) {
            marks.add(FrameTarget{url});
        }
        EXPECT_EQ(marks.resolve_frame(target, c.child_frames), c.expected);
    }
}

TEST(NavigationMarks, AFrameTargetCountsOnceAndNotForLong) {
    std::chrono::steady_clock::time_point now{};
    // The clock reads the local variable by reference, so moving it on ages the reports without
    // waiting.
    NavigationMarks marks([&now] { return now; });
    marks.add(FrameTarget{"about:blank"});
    // Equal reports are kept apart, not merged, so each can answer for one navigation.
    marks.add(FrameTarget{"about:blank"});
    marks.add(FrameTarget{"https://video.example/"});
    // Two frames emptied: each of their navigations takes one report.
    EXPECT_EQ(marks.resolve_frame("about:blank", 2), NavigationFrame::sub);
    EXPECT_EQ(marks.resolve_frame("about:blank", 2), NavigationFrame::sub);
    // Then the top frame's own, or another frame's: not known.
    EXPECT_EQ(marks.resolve_frame("about:blank", 2), NavigationFrame::unknown);
    // The player's frame was never asked about (its load went ahead without
    // a question): a little later its report still counts, much later not.
    now += frame_target_lifetime;
    marks.add(FrameTarget{"https://maps.example/"});
    // The report was added at time zero and is now exactly one lifetime old, which still counts.
    // This call also uses it up.
    EXPECT_EQ(marks.resolve_frame("https://video.example/", 1), NavigationFrame::sub);
    marks.add(FrameTarget{"https://video.example/"});
    now += std::chrono::milliseconds(1);
    EXPECT_EQ(marks.resolve_frame("https://video.example/", 1), NavigationFrame::sub);
    now += frame_target_lifetime;
    // The maps report is now one lifetime and 1 ms old, so it no longer counts. With zero child
    // frames the answer is then the top frame, not unknown.
    EXPECT_EQ(marks.resolve_frame("https://maps.example/", 0), NavigationFrame::top);
}

TEST(NavigationMarks, AFloodOfFrameTargetsKeepsTheLatest) {
    NavigationMarks marks;
    marks.add(FrameTarget{"https://first.example/"});
    // With the last report below, 65 reports follow the first one, enough to push it out.
    for (int i = 0; i < 64; ++i) {
        marks.add(FrameTarget{"https://noise.example/"});
    }
    marks.add(FrameTarget{"https://last.example/"});
    // Zero child frames make the result clear: top means that the report is gone, sub that it is
    // still held.
    EXPECT_EQ(marks.resolve_frame("https://first.example/", 0), NavigationFrame::top);
    EXPECT_EQ(marks.resolve_frame("https://last.example/", 0), NavigationFrame::sub);
}

} // namespace
} // namespace palvenor
