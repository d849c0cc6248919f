// SPDX-License-Identifier: MIT
#pragma once

// An extension that writes what the shell does with it into a shared log.

#include "bridge/extension.h"

#include <optional>
#include <string>
#include <vector>

namespace palvenor::testing {

// Takes the place of a real extension in tests and adds a line to the caller's log whenever
// initialise, on_navigation or on_page_load runs. Instances can share one log, so its order shows
// who was called when, and each line carries the extension's name. The options settle what it
// answers.
class RecordingExtension final : public Extension {
public:
    struct Options {
        // When set, initialise returns this text as its error.
        std::optional<std::string> initialise_error = std::nullopt;
        std::string page_script = {};
        bool allows_navigation = true;
    };

    // Keeps the address of `log`, so the log must outlive the extension.
    RecordingExtension(std::string name, std::vector<std::string>& log, Options options)
        : name_(std::move(name))
        , log_(&log)
        , options_(std::move(options)) {}
    RecordingExtension(std::string name, std::vector<std::string>& log)
        : RecordingExtension(std::move(name), log, Options{}) {}

    std::string_view name() const override { return name_; }
    std::string_view page_script() const override { return options_.page_script; }

    std::expected<void, std::string> initialise(const nlohmann::json& config,
                                                StateStore& /*state*/) override {
        // Logged before the error is returned, so a failed initialise leaves its line too.
        log_->push_back("initialise " + name_ + " " + config.dump());
        if (options_.initialise_error) {
            return std::unexpected(*options_.initialise_error);
        }
        return {};
    }

    bool on_navigation(std::string_view web_view_label, const Url& target) override {
        log_->push_back("navigation " + name_ + " " + std::string(web_view_label) + " " +
                        target.text());
        return options_.allows_navigation;
    }

    void on_page_load(std::string_view web_view_label, PageLoadEvent event,
                      std::string_view url) override {
        log_->push_back("page load " + name_ + " " + std::string(web_view_label) +
                        (event == PageLoadEvent::started ? " started " : " finished ") +
                        std::string(url));
    }

private:
    std::string name_;
    std::vector<std::string>* log_;
    Options options_;
};

} // namespace palvenor::testing
