// SPDX-License-Identifier: MIT
#include "bridge/channels/channel_messages.h"
#include "bridge/channels/channels.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace palvenor {
namespace {

// Checks that stored channel values are handed out once, and pins the exact JavaScript each value
// is delivered with. A value is either bytes or JSON; small ones are written into the script,
// while large ones stay in the store and the script carries an id the page fetches them by. The
// tests therefore follow an id from the store into a script and back again. Whoever takes a value
// must use the store that gave out its id.
TEST(Channels, TakesEachStoredValueOnce) {
    ChannelStore store;
    const std::uint32_t bytes = store.store(Bytes{1, 2, 3});
    const std::uint32_t json = store.store(nlohmann::json({{"a", 1}}));
    EXPECT_NE(bytes, json);
    EXPECT_EQ(store.take(json), Payload(nlohmann::json({{"a", 1}})));
    EXPECT_EQ(store.take(json), std::nullopt);
    EXPECT_EQ(store.take(bytes), Payload(Bytes{1, 2, 3}));
    EXPECT_EQ(store.take(0), std::nullopt);
}

TEST(Channels, IdsAreUniqueAcrossStoresAndThreads) {
    ChannelStore first;
    ChannelStore second;
    // Sized before the threads start, so each one writes only its own 500 elements and needs no
    // lock: thread 2 fills 1000 to 1499.
    std::vector<std::uint32_t> ids(4 * 500);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            ChannelStore& store = t % 2 == 0 ? first : second;
            for (std::size_t i = 0; i < 500; ++i) {
                ids[t * 500 + i] = store.store(nlohmann::json(i));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // A set drops duplicates, so the sizes agree only if all 2000 ids differ, including those from
    // different stores.
    EXPECT_EQ(std::set<std::uint32_t>(ids.begin(), ids.end()).size(), ids.size());
    for (std::size_t t = 0; t < 4; ++t) {
        ChannelStore& store = t % 2 == 0 ? first : second;
        // Element 7 of a thread's block holds the id of the JSON value 7, so this also shows that
        // concurrent stores did not mix up values.
        EXPECT_EQ(store.take(ids[t * 500 + 7]), Payload(nlohmann::json(7)));
    }
}

TEST(ChannelMessages, SendSmallValuesInlineAndLargeOnesThroughTheStore) {
    ChannelStore store;
    const std::string run = "window.__VANTREL_INTERNALS__.runCallback(9, ";
    EXPECT_EQ(channel_value_script(9, 0, Bytes{1, 2}, store),
              run + "{message: new Uint8Array([1,2]).buffer, index: 0})");
    EXPECT_EQ(channel_value_script(9, 1, nlohmann::json({{"a", 1}}), store),
              run + "{message: {\"a\":1}, index: 1})");
    EXPECT_EQ(channel_end_script(9, 2), run + "{end: true, index: 2})");

    const Bytes large_bytes(1024, 7);
    const nlohmann::json large_json(std::string(8190, 'x')); // 8,192 bytes with its quotes
    for (const Payload& large : {Payload(large_bytes), Payload(large_json)}) {
        const std::string script = channel_value_script(9, 3, large, store);
        const std::string prefix = "window.__VANTREL_INTERNALS__.invoke(JSON.parse('\"plugin:__"
                                   "VANTREL_CHANNEL__|fetch\"'), "
                                   "null, {headers: {'Vantrel-Channel-Id': '";
        ASSERT_TRUE(script.starts_with(prefix)) << script.substr(0, 200);
        const std::string rest = script.substr(prefix.size());
        // stoul stops at the first character that is not a digit, here the closing quote, so the
        // id needs no cutting out first.
        const std::uint32_t id = static_cast<std::uint32_t>(std::stoul(rest));
        EXPECT_TRUE(rest.ends_with("'}}).then((response) => " + run +
                                   "{message: response, index: 3})).catch(console.error)"))
            << rest;
        // Taking by the id read from the script proves that the script points at this very value.
        EXPECT_EQ(store.take(id), large);
    }
}

TEST(ChannelMessages, NumberEachChannelsValuesFromZero) {
    ChannelStore store;
    std::vector<std::string> scripts;
    Channel channel(5, store,
                    [&scripts](std::string script) { scripts.push_back(std::move(script)); });
    channel.send(nlohmann::json(1));
    channel.send(nlohmann::json(2));
    // Closing uses up the next index, 2 after the messages 0 and 1, so the end has its own place
    // in the order.
    channel.close();
    EXPECT_EQ(scripts, (std::vector<std::string>{
                           "window.__VANTREL_INTERNALS__.runCallback(5, {message: 1, index: 0})",
                           "window.__VANTREL_INTERNALS__.runCallback(5, {message: 2, index: 1})",
                           "window.__VANTREL_INTERNALS__.runCallback(5, {end: true, index: 2})",
                       }));
}

} // namespace
} // namespace palvenor
