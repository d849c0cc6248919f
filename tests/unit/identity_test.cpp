// SPDX-License-Identifier: MIT
#include "context/generated_context.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace palvenor {
namespace {

// Checks the values compiled into the application, namely its identity, settings, icons and
// scripts, and the parser of semantic versions. context() builds one GeneratedContext from the
// embedded asset table at the first call, and the tests that only read share it by const
// reference, so their order does not matter. The test that moves a context builds its own, because
// moving from the shared one would spoil it for the others. The version tests need no context and
// give their texts straight to the parser.
const GeneratedContext& context() {
    static const GeneratedContext built = build_generated_context(embedded_asset_table());
    return built;
}

TEST(Identity, CarriesTheCompiledTexts) {
    const AppIdentity& identity = context().identity();
    const struct {
        const char* field;
        // A reference to the string inside the shared context, which lives until the program ends,
        // so the table copies nothing and cannot dangle.
        const std::string& actual;
        std::string_view expected;
    } cases[] = {
        {"product name", identity.product_name, "Palvenor"},
        {"version", identity.version, "0.1.0"},
        {"identifier", identity.identifier, "org.palvenor.desktop"},
        {"package name", identity.package_name, "palvenor"},
        {"description", identity.description, "Palvenor masa\xC3\xBCst\xC3\xBC"},
        {"authors", identity.authors, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(c.actual, c.expected);
    }
    // 17 characters, 19 bytes in UTF-8: kept whole.
    EXPECT_EQ(identity.description.size(), 19U);
    // The parsed form has to agree with the version text above; the two empty strings are the
    // pre-release and build parts, which "0.1.0" lacks.
    EXPECT_EQ(identity.semantic_version, (SemanticVersion{0, 1, 0, "", ""}));
    EXPECT_EQ(identity.semantic_version.to_string(), "0.1.0");
}

TEST(Identity, AVersionThatDoesNotParseIsAnError) {
    const auto identity = make_app_identity("0.1");
    // Asserted, because error() may only be read when there is no value.
    ASSERT_FALSE(identity.has_value());
    // Looks only for the refused text in quotes, so the wording around it can change without
    // breaking the test.
    EXPECT_NE(identity.error().find("\"0.1\""), std::string::npos) << identity.error();
}

TEST(Settings, AgreeWithTheIdentityAndDeclareNoWindow) {
    const AppSettings& settings = context().settings();
    // The settings carry an identity that is reached separately from the context's, so a change to
    // one that misses the other shows up here.
    EXPECT_EQ(settings.identity.product_name, context().identity().product_name);
    EXPECT_EQ(settings.identity.version, context().identity().version);
    EXPECT_EQ(settings.identity.identifier, context().identity().identifier);
    EXPECT_EQ(settings.frontend.asset_folder, "placeholder");
    EXPECT_FALSE(settings.frontend.dev_server_url.has_value());
    EXPECT_TRUE(settings.application.windows.empty());
    EXPECT_FALSE(settings.application.tray_icon.has_value());
    EXPECT_FALSE(settings.application.global_api_object);
    EXPECT_TRUE(settings.extensions.empty());
}

TEST(Settings, SecurityAddsNothingToPages) {
    const SecuritySettings& security = context().settings().security;
    EXPECT_FALSE(security.content_security_policy.has_value());
    EXPECT_FALSE(security.dev_content_security_policy.has_value());
    EXPECT_FALSE(security.extra_response_headers.has_value());
    EXPECT_FALSE(security.freeze_prototype);
    EXPECT_EQ(security.bridge_pattern, BridgePattern::brownfield);
    EXPECT_TRUE(security.capabilities.empty());
}

TEST(Settings, PackagingValues) {
    const PackagingSettings& packaging = context().settings().packaging;
    // Comparing whole vectors pins the order of the icons as well as their names.
    EXPECT_EQ(packaging.icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                         "icons/128x128@2x.png", "icons/icon.icns",
                                                         "icons/icon.ico"}));
    EXPECT_EQ(packaging.minimum_macos_version, "10.13");
    EXPECT_EQ(packaging.disk_image.window, (PixelSize{660, 400}));
    EXPECT_EQ(packaging.disk_image.application_icon, (PixelPosition{180, 170}));
    EXPECT_EQ(packaging.disk_image.applications_link, (PixelPosition{480, 170}));
    EXPECT_EQ(packaging.minimum_ios_version, "14.0");
    EXPECT_EQ(packaging.minimum_android_sdk, 24U);
    EXPECT_EQ(packaging.rpm_release, "1");
    // The list holds pointers because an initializer list of the optionals themselves would copy
    // each one.
    for (const auto* absent :
         {&packaging.copyright, &packaging.publisher, &packaging.homepage, &packaging.license,
          &packaging.category, &packaging.short_description, &packaging.long_description}) {
        EXPECT_FALSE(absent->has_value());
    }
}

TEST(GeneratedContext, HoldsTheIconsScriptsAndAccessList) {
    // Compares addresses, not pixels: equal pointers show that the context refers to the compiled
    // icon's own bytes.
    EXPECT_EQ(context().window_icon().rgba.data(), compiled_window_icon().rgba.data()) << "copied";
    EXPECT_FALSE(context().application_icon().has_value());
    EXPECT_FALSE(context().extension_api_script().has_value());
    EXPECT_EQ(context().access_list().manifests().size(), 11U);
    EXPECT_TRUE(context().assets().read("/index.html").has_value());
}

TEST(GeneratedContext, IsMovedNeverCopied) {
    // Checked by the compiler, so making the type copyable stops the build of this test.
    static_assert(!std::is_copy_constructible_v<GeneratedContext>);
    static_assert(!std::is_copy_assignable_v<GeneratedContext>);
    GeneratedContext built = build_generated_context(embedded_asset_table());
    // Taken before the move, since built should not be read afterwards. The same address in moved
    // shows that the pixels stayed where they were.
    const auto* pixels = built.window_icon().rgba.data();
    const GeneratedContext moved = std::move(built);
    EXPECT_EQ(moved.window_icon().rgba.data(), pixels);
    EXPECT_EQ(moved.identity().description, "Palvenor masa\xC3\xBCst\xC3\xBC");
}

// A row serves both directions: text must parse to expected, and the parsed version must print as
// text again, so only spellings that survive the round trip belong in the table.
struct VersionCase {
    const char* text;
    SemanticVersion expected;
};

TEST(SemanticVersion, ParsesValidVersionsAndPrintsThemBack) {
    // A leading zero is kept in "0A", which is not a number, and in the build part "001", while
    // the purely numeric pre-release "01" is refused in the next test. The last row is the largest
    // unsigned 64-bit value.
    const VersionCase cases[] = {
        {"0.1.0", {0, 1, 0, "", ""}},
        {"1.2.3", {1, 2, 3, "", ""}},
        {"10.20.30", {10, 20, 30, "", ""}},
        {"1.0.0-alpha", {1, 0, 0, "alpha", ""}},
        {"1.0.0-alpha.1", {1, 0, 0, "alpha.1", ""}},
        {"1.0.0-0.3.7", {1, 0, 0, "0.3.7", ""}},
        {"1.0.0-x-y-z.--", {1, 0, 0, "x-y-z.--", ""}},
        {"1.0.0-0A.is.legal", {1, 0, 0, "0A.is.legal", ""}},
        {"1.0.0+20130313144700", {1, 0, 0, "", "20130313144700"}},
        {"1.0.0+001", {1, 0, 0, "", "001"}},
        {"1.0.0-beta+exp.sha.5114f85", {1, 0, 0, "beta", "exp.sha.5114f85"}},
        {"1.0.0-rc.1+build-1", {1, 0, 0, "rc.1", "build-1"}},
        {"18446744073709551615.0.0", {18446744073709551615ULL, 0, 0, "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto version = SemanticVersion::parse(c.text);
        // Stops here on a refusal, because the lines below dereference the result.
        ASSERT_TRUE(version.has_value()) << version.error();
        EXPECT_EQ(*version, c.expected);
        EXPECT_EQ(version->to_string(), c.text);
    }
}

TEST(SemanticVersion, RefusesInvalidVersions) {
    // The last text is one above the largest unsigned 64-bit value, so an overflowing number must
    // be refused and not wrap round to 0.
    for (const char* text : {"",           "1",
                             "1.2",        "1.2.3.4",
                             "1..3",       ".1.2",
                             "01.2.3",     "1.02.3",
                             "1.2.03",     "-1.2.3",
                             "+1.2.3",     "v1.2.3",
                             " 1.2.3",     "1.2.3 ",
                             "1.2.3-",     "1.2.3+",
                             "1.2.3-+b",   "1.2.3-01",
                             "1.2.3-a..b", "1.2.3-a.",
                             "1.2.3-a_b",  "1.2.3+b..c",
                             "1.2.3+b_c",  "1.2.3+b+c",
                             "1.a.3",      "18446744073709551616.0.0"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(SemanticVersion::parse(text).has_value());
    }
}

} // namespace
} // namespace palvenor
