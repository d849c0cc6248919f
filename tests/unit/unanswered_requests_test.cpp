// SPDX-License-Identifier: MIT
#include "shell/schemes/unanswered_requests.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace palvenor {
namespace {

// A request as the view holds it: notes its name when it is let go.
class HeldRequest {
public:
    // The vector is kept by pointer, so it must outlive each request that notes its name there;
    // the tests declare it before the container for that reason.
    HeldRequest(std::string name, std::vector<std::string>& released)
        : name_(std::move(name))
        , released_(&released) {}
    // The moved-from request gives up its pointer, so its destructor notes nothing. However often
    // the container moves a request, its name is noted once, by the object that held it last.
    HeldRequest(HeldRequest&& other) noexcept
        : name_(std::move(other.name_))
        , released_(std::exchange(other.released_, nullptr)) {}
    // With no assignment, the container has to drop a request by destroying it; overwriting one in
    // place would lose its name without noting it.
    HeldRequest& operator=(HeldRequest&&) = delete;
    ~HeldRequest() {
        if (released_ != nullptr) {
            released_->push_back(name_);
        }
    }

private:
    std::string name_;
    std::vector<std::string>* released_;
};

struct KeepCase {
    const char* name;
    UnansweredLimits limits;
    // Each kept request's name and bytes, in order.
    std::vector<std::pair<const char*, std::size_t>> kept;
    // The names in the order they were let go, oldest first, without those still held at the end
    // of the case.
    std::vector<std::string> released;
    std::size_t left;
    std::size_t left_bytes;
};

TEST(UnansweredRequests, LetsGoOfTheOldestBeyondEitherLimit) {
    // Limits are the request count, then the bytes. In "by bytes", a and b make 8; c makes 12,
    // over 10, so a goes and 8 remain; d then makes 9. A total equal to the limit stays. The
    // 11-byte request first pushes out a, then goes itself, leaving room for b.
    const std::vector<KeepCase> cases{
        {"by count", {2, 100}, {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}}, {"a", "b"}, 2, 2},
        {"by bytes", {8, 10}, {{"a", 4}, {"b", 4}, {"c", 4}, {"d", 1}}, {"a"}, 3, 9},
        {"exactly the bytes stay", {8, 10}, {{"a", 6}, {"b", 4}}, {}, 2, 10},
        {"a large one pushes out many", {8, 10}, {{"a", 2}, {"b", 2}, {"c", 9}}, {"a", "b"}, 1, 9},
        {"one larger than the limit goes at once",
         {8, 10},
         {{"a", 3}, {"huge", 11}, {"b", 3}},
         {"a", "huge"},
         1,
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> released;
        UnansweredRequests<HeldRequest> requests(c.limits);
        for (const auto& [name, bytes] : c.kept) {
            requests.keep(HeldRequest(name, released), bytes);
        }
        // Compared while the container is still alive, since its destruction lets go of the rest
        // and would add their names.
        EXPECT_EQ(released, c.released);
        EXPECT_EQ(requests.size(), c.left);
        EXPECT_EQ(requests.bytes(), c.left_bytes);
    }
}

TEST(UnansweredRequests, LetsGoOfEveryRequestWhenTheDocumentGoesAway) {
    std::vector<std::string> released;
    {
        // The inner scope ends the container's life before the last check, while the vector lives
        // on.
        UnansweredRequests<HeldRequest> requests({.requests = 8, .bytes = 100});
        requests.keep(HeldRequest("first document", released), 1);
        requests.keep(HeldRequest("also the first", released), 1);
        requests.document_gone();
        EXPECT_EQ(released, (std::vector<std::string>{"first document", "also the first"}));
        EXPECT_EQ(requests.size(), 0u);
        EXPECT_EQ(requests.bytes(), 0u);
        // The container goes on working after document_gone(): the new request is held, so the
        // count of released names stays at two.
        requests.keep(HeldRequest("second document", released), 1);
        EXPECT_EQ(released.size(), 2u);
    }
    // The view itself went away.
    EXPECT_EQ(released.back(), "second document");
}

} // namespace
} // namespace palvenor
