// SPDX-License-Identifier: MIT
#include "shell/macos/website_data_store.h"

#include <gtest/gtest.h>

#include <string>

namespace palvenor {
namespace {

// Checks which website data store a window's settings lead to. Each test starts from the same
// plain window settings, changes the private browsing flag or the store identifier where it needs
// to, and passes them to website_data_store_choice(). Private browsing is decided first, then an
// identifier of exactly 16 bytes, and whatever remains gets the default store.
MainWindowSpec window_spec() {
    return MainWindowSpec("main", *Url::parse("https://palvenor.test/"));
}

TEST(WebsiteDataStore, TheDefaultStoreUnlessAskedOtherwise) {
    EXPECT_EQ(website_data_store_choice(window_spec()).kind, WebsiteDataStoreKind::default_store);
}

TEST(WebsiteDataStore, PrivateBrowsingWinsOverAnIdentifier) {
    auto settings = window_spec();
    settings.incognito = true;
    // Sixteen bytes would name a store by themselves, so this shows that the flag is what decides.
    settings.data_store_identifier = std::string(16, 'a');
    EXPECT_EQ(website_data_store_choice(settings).kind, WebsiteDataStoreKind::non_persistent);
}

TEST(WebsiteDataStore, SixteenBytesNameAStore) {
    auto settings = window_spec();
    // The length is given because the first byte is NUL: without it the string would end there and
    // be empty.
    settings.data_store_identifier =
        std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c"
                    "\x0d\xfe\xff",
                    16);
    const auto choice = website_data_store_choice(settings);
    EXPECT_EQ(choice.kind, WebsiteDataStoreKind::identified);
    EXPECT_EQ(choice.identifier[0], 0x00);
    EXPECT_EQ(choice.identifier[13], 0x0d);
    // Bytes from 0x80 up must come through as unsigned values; as a signed char this one would
    // compare as -2.
    EXPECT_EQ(choice.identifier[14], 0xfe);
    EXPECT_EQ(choice.identifier[15], 0xff);
}

TEST(WebsiteDataStore, AnIdentifierOfAnotherLengthNamesNoStore) {
    // 15 and 17 lie on either side of the one accepted length, so neither padding nor cutting to
    // 16 would pass.
    for (const std::size_t length : {0U, 15U, 17U, 36U}) {
        SCOPED_TRACE(length);
        auto settings = window_spec();
        settings.data_store_identifier = std::string(length, 'x');
        EXPECT_EQ(website_data_store_choice(settings).kind, WebsiteDataStoreKind::default_store);
    }
}

} // namespace
} // namespace palvenor
