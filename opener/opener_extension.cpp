// SPDX-License-Identifier: MIT
#include "opener/opener_extension.h"

#include "generated/opener_scripts.h"
#include "opener/opener_commands.h"
#include "opener/opener_config.h"
#include "opener/task_pool.h"

namespace palvenor {

namespace {

// The opener blocks only the worker that runs it; a few let several open at once.
constexpr std::size_t opener_workers = 4;

// Connects the opener commands to the shell. initialise reads the configuration and keeps the
// result in the state store; invoke then hands each command to a worker, so the calling thread
// does not wait for the opener, and the reply goes out through the responder from that worker. A
// task carries its own arguments and scope but only views the program name held by this object, so
// the pool has to finish its tasks before that string is destroyed.
class OpenerExtension final : public Extension {
public:
    explicit OpenerExtension(std::string opener_program)
        : opener_program_(std::move(opener_program)) {}

    std::string_view name() const override { return "opener"; }
    std::string_view page_script() const override { return scripts::click_catcher_js; }

    std::expected<void, std::string> initialise(const nlohmann::json& config,
                                                StateStore& state) override {
        auto read = read_opener_config(config);
        if (!read) {
            return std::unexpected(std::move(read.error()));
        }
        state.place(*read);
        // The pointer is taken from the store because the local result ends with this function.
        state_ = state.get<OpenerState>();
        return {};
    }

    bool invoke(CommandInvocation& invocation, Responder& respond) override {
        const auto& name = invocation.command_name;
        // The name is tested before anything is moved out of the invocation, so a call that is
        // turned down here stays intact for the caller.
        if (name != "open_url" && name != "open_path" && name != "reveal_item_in_dir") {
            return false;
        }
        const OpenerSettings settings{opener_program_, leading_dot()};
        workers_.spawn([name, settings, arguments = std::move(invocation.call.payload),
                        scope = std::move(invocation.scope), respond] {
            if (name == "open_url") {
                respond(open_url_command(arguments, scope, settings));
            } else if (name == "open_path") {
                respond(open_path_command(arguments, scope, settings));
            } else {
                respond(reveal_item_in_dir_command(arguments, settings));
            }
        });
        return true;
    }

private:
    LeadingDot leading_dot() const {
        // The matcher's default applies both before initialise has stored a state and when the
        // setting is absent.
        const bool literal =
            state_ != nullptr && state_->require_literal_leading_dot.value_or(false);
        return literal ? LeadingDot::literal : LeadingDot::matcher_default;
    }

    std::string opener_program_;
    const OpenerState* state_ = nullptr;
    // Last member: destroyed first, so its queued tasks finish while the rest still exists.
    TaskPool workers_{opener_workers};
};

} // namespace

std::unique_ptr<Extension> make_opener_extension(std::string opener_program) {
    return std::make_unique<OpenerExtension>(std::move(opener_program));
}

} // namespace palvenor
