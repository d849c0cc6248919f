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
    HeldRequest(std::string name, std::vector<std::string>& released)
        : name_(std::move(name))
        , released_(&released) {}
    HeldRequest(HeldRequest&& other) noexcept
        : name_(std::move(other.name_))
        , released_(std::exchange(other.released_, nullptr)) {}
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

TEST(UnansweredRequests, LetsGoOfTheOldestBeyondItsCapacity) {
    std::vector<std::string> released;
    UnansweredRequests<HeldRequest> requests(2);
    for (const char* name : {"a", "b", "c", "d"}) {
        requests.keep(HeldRequest(name, released));
    }
    EXPECT_EQ(released, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(requests.size(), 2u);
}

TEST(UnansweredRequests, LetsGoOfEveryRequestWhenTheDocumentGoesAway) {
    std::vector<std::string> released;
    {
        UnansweredRequests<HeldRequest> requests(8);
        requests.keep(HeldRequest("first document", released));
        requests.keep(HeldRequest("also the first", released));
        requests.document_gone();
        EXPECT_EQ(released, (std::vector<std::string>{"first document", "also the first"}));
        EXPECT_EQ(requests.size(), 0u);
        requests.keep(HeldRequest("second document", released));
        EXPECT_EQ(released.size(), 2u);
    }
    // The view itself went away.
    EXPECT_EQ(released.back(), "second document");
}

} // namespace
} // namespace palvenor
