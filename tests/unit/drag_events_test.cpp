// SPDX-License-Identifier: MIT
#include "shell/input/drag_events.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace palvenor {
namespace {

using nlohmann::json;
using namespace std::string_literals;

// Pins down the steps that turn a native drag into an event for the page. drag_position makes
// whole coordinates from the top left, drag_event_name and drag_event_payload give the event its
// name and JSON, and paths_from_uri_list picks local paths out of dropped URI text. Each is tested
// apart with plain values, so no window or real drag is needed.
struct PositionCase {
    double x;
    double y;
    double height;
    YAxis axis;
    Position expected;
};

TEST(DragPosition, TruncatesTowardsZeroFromTheTopLeft) {
    // Coordinates beyond std::int32_t are clamped to these ends, as 1e12 and -1e12 show;
    // converting such a double directly is undefined behaviour. NaN has no nearest end and gives
    // 0.
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    // With YAxis::up the flip comes before the truncation: 600 - 20.5 = 579.5 gives 579, while
    // truncating first would give 580. Below zero, 600 - 700.5 = -100.5 gives -100, not -101.
    const std::vector<PositionCase> cases = {
        {10.9, 20.9, 600, YAxis::down, {10, 20}},
        {10.9, 20.5, 600, YAxis::up, {10, 579}},
        {0, 600, 600, YAxis::up, {0, 0}},
        {-3.7, -1.2, 600, YAxis::down, {-3, -1}},
        {5, 700.5, 600, YAxis::up, {5, -100}},
        {1e12, -1e12, 0, YAxis::down, {highest, lowest}},
        {std::nan(""), std::nan(""), 600, YAxis::up, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " in " << c.height);
        EXPECT_EQ(drag_position(c.x, c.y, c.height, c.axis), c.expected);
    }
}

TEST(DragEvents, NamesOneWindowEventPerKind) {
    const std::vector<std::pair<DragKind, std::string>> cases = {
        {DragKind::enter, "vantrel://drag-enter"},
        {DragKind::over, "vantrel://drag-over"},
        {DragKind::drop, "vantrel://drag-drop"},
        {DragKind::leave, "vantrel://drag-leave"},
    };
    for (const auto& [kind, name] : cases) {
        EXPECT_EQ(drag_event_name(kind), name);
    }
}

TEST(DragEvents, PayloadCarriesWhatTheKindHas) {
    // Paths go out with enter and drop only, and leave has no payload even when the event holds
    // data. An empty path list stays an array and a missing position becomes an explicit null, so
    // the keys of a kind are there in either case.
    const std::vector<std::pair<DragEvent, json>> cases = {
        {{DragKind::enter, {"/home/u/a.txt", "/home/u/b c.txt"}, Position{12, -3}},
         {{"paths", {"/home/u/a.txt", "/home/u/b c.txt"}}, {"position", {{"x", 12}, {"y", -3}}}}},
        {{DragKind::drop, {}, Position{0, 0}},
         {{"paths", json::array()}, {"position", {{"x", 0}, {"y", 0}}}}},
        {{DragKind::over, {"/ignored"}, Position{7, 8}}, {{"position", {{"x", 7}, {"y", 8}}}}},
        {{DragKind::over, {}, std::nullopt}, {{"position", nullptr}}},
        {{DragKind::leave, {"/ignored"}, Position{1, 1}}, nullptr},
    };
    for (const auto& [event, expected] : cases) {
        SCOPED_TRACE(drag_event_name(event.kind));
        EXPECT_EQ(drag_event_payload(event), expected);
    }
}

TEST(DragEvents, APathThatIsNotUtf8StillGivesJsonText) {
    // A lone \xE9 is not valid UTF-8, and by default nlohmann::json throws from dump() on such a
    // string. The byte therefore has to become U+FFFD before the text is dumped.
    const DragEvent event{DragKind::drop, {"/tmp/caf\xE9.txt"}, Position{1, 2}};
    const auto payload = drag_event_payload(event);
    EXPECT_EQ(payload["paths"], json::array({"/tmp/caf\xEF\xBF\xBD.txt"}));
    EXPECT_NO_THROW((void)payload.dump());
}

struct UriListCase {
    const char* what;
    std::string list;
    std::vector<std::string> paths;
};

TEST(UriList, GivesTheLocalPathsOfFileUris) {
    // One bad entry costs only itself; the entries around it are kept. An escaped slash is refused
    // because decoding it would turn one name into two path components. The raw NUL row needs the
    // s suffix: without it the string would end at the NUL and the second URI would never be
    // tested.
    const std::vector<UriListCase> cases = {
        {"two files",
         "file:///home/u/a.txt\r\nfile:///home/u/b%20c.txt\r\n",
         {"/home/u/a.txt", "/home/u/b c.txt"}},
        {"non-ASCII, escaped", "file:///tmp/caf%C3%A9\r\n", {"/tmp/caf\xC3\xA9"}},
        {"comments", "# dragged from a file manager\r\nfile:///x\r\n", {"/x"}},
        {"no final line end", "https://example.com/a\r\nfile:///y", {"/y"}},
        {"bare line feeds", "file:///a\nfile:///b\n", {"/a", "/b"}},
        {"blank lines and spaces", "\r\n  file:///z \r\n\r\n", {"/z"}},
        {"localhost", "file://localhost/etc/hosts\r\n", {"/etc/hosts"}},
        {"another machine", "file://elsewhere.example/etc/hosts\r\n", {}},
        {"other schemes", "https://palvenor.org/\r\nmailto:a@b\r\ndata:,x\r\n", {}},
        {"relative and broken", "file:relative\r\n/plain/path\r\nfile:///%zz\r\n", {}},
        {"escaped NUL", "file:///a%00b\r\n", {}},
        {"escaped slash", "file:///a%2Fb\r\n", {}},
        {"raw NUL", "file:///a\0b\r\nfile:///c\r\n"s, {"/c"}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(paths_from_uri_list(c.list), c.paths);
    }
}

// A file URI may name its host. The machine's own name counts as local just like localhost, and it
// is looked up at run time because it differs from machine to machine.
TEST(UriList, TakesThisMachinesName) {
    const std::string list = "file://"s + g_get_host_name() + "/srv/file\r\n";
    EXPECT_EQ(paths_from_uri_list(list), std::vector<std::string>{"/srv/file"});
}

} // namespace
} // namespace palvenor
