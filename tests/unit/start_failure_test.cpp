// SPDX-License-Identifier: MIT
#include "context/asset_table.h"
#include "fake_platform.h"
#include "opener/opener_extension.h"
#include "shell/app_builder.h"
#include "src/lib/start_failure.h"

#include <gtest/gtest.h>

namespace palvenor {
namespace {

// The opener extension as it would be with `config` as its configuration
// entry: the compiled configuration has none, so the build alone cannot
// give it a faulty one.
class ConfiguredOpener final : public Extension {
public:
    // The parentheses in the initialiser matter: with braces, some compilers would wrap the value
    // in a one-element JSON array.
    explicit ConfiguredOpener(nlohmann::json config)
        : config_(std::move(config)) {}

    // Taken from the wrapped extension, so a failure is reported under plugins.opener, as the
    // expected prefix requires.
    std::string_view name() const override { return opener_->name(); }

    // The entry passed in is ignored and the stored one handed on; the result returns unchanged,
    // so the error text is the real extension's.
    std::expected<void, std::string> initialise(const nlohmann::json& /*config*/,
                                                StateStore& state) override {
        return opener_->initialise(config_, state);
    }

private:
    std::unique_ptr<Extension> opener_ = make_opener_extension("/bin/true");
    nlohmann::json config_;
};

TEST(BuildFailureLine, AFaultyOpenerSettingEndsStartUpWithTheReadersTextAlone) {
    const std::string prefix = "Palvenor başlatılamadı: Error deserializing 'plugins.opener' "
                               "within your Vantrel configuration: ";
    // The first entry also holds a valid field, which must not hide the unknown one beside it.
    const std::vector<std::pair<nlohmann::json, std::string>> cases = {
        {{{"requireLiteralLeadingDot", true}, {"other", 1}},
         "unknown field `other`, expected `requireLiteralLeadingDot`"},
        {{{"requireLiteralLeadingDot", "yes"}}, "invalid type: string, expected a boolean"},
        {nlohmann::json::array(), "invalid type: array, expected an object"},
    };
    for (const auto& [config, description] : cases) {
        SCOPED_TRACE(config.dump());
        // Made anew for each case, because build is called on the moved builder and uses it up.
        auto builder = AppBuilder::create();
        ASSERT_TRUE(builder.has_value());
        builder->register_extension(std::make_unique<ConfiguredOpener>(config));
        const auto built = std::move(*builder).build(
            build_generated_context(embedded_asset_table()),
            testing::fake_platform_factory(std::make_shared<testing::FakePlatformLog>()));
        // Must stop the test, since error() may not be called on a result that holds a value.
        ASSERT_FALSE(built.has_value());
        EXPECT_EQ(build_failure_line(built.error()), prefix + description);
    }
}

} // namespace
} // namespace palvenor
