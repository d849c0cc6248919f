// SPDX-License-Identifier: MIT
#include "bridge/commands/builtin_groups.h"

#include "bridge/calls/header_values.h"
#include "bridge/page_scripts.h"
#include "bridge/script_fill.h"
#include "generated/bridge_scripts.h"

namespace palvenor {

namespace {

// A built-in group as pages meet it here: a name and a page script, no commands.
class CommandGroup final : public Extension {
public:
    // `name` is kept as a view, not copied, so its characters must outlive the group.
    // builtin_command_groups passes string literals, which do.
    CommandGroup(std::string_view name, std::string script)
        : name_(name)
        , script_(std::move(script)) {}

    std::string_view name() const override { return name_; }
    std::string_view page_script() const override { return script_; }

private:
    std::string_view name_;
    std::string script_;
};

// The webview group: the print override's page script and the print command.
class WebViewGroup final : public Extension {
public:
    explicit WebViewGroup(PrintWebView print_web_view)
        : print_web_view_(std::move(print_web_view)) {}

    std::string_view name() const override { return "webview"; }
    std::string_view page_script() const override { return scripts::print_js; }

    bool invoke(CommandInvocation& invocation, Responder& respond) override {
        // Returning false before touching `respond` tells the caller that this group has no such
        // command.
        if (invocation.command_name != "print") {
            return false;
        }
        // The callback returns nothing, so the null reply says only that it was called, not
        // whether a dialog appeared or anything was printed.
        print_web_view_(invocation.call.web_view_label);
        respond(BridgeReply::success(nlohmann::json(nullptr)));
        return true;
    }

private:
    PrintWebView print_web_view_;
};

class ChannelExtension final : public Extension {
public:
    explicit ChannelExtension(ChannelStore& store)
        : store_(&store) {}

    std::string_view name() const override { return channel_extension_name; }

    bool invoke(CommandInvocation& invocation, Responder& respond) override {
        if (invocation.command_name != "fetch") {
            return false;
        }
        const auto header = find_header(invocation.call.headers, channel_id_header);
        // An absent header and one that doesn't parse as an unsigned 32-bit number both end as
        // nullopt and get the same failure. These failures return true, because the command exists
        // and has been answered.
        const auto id = header ? parse_unsigned_32(*header) : std::nullopt;
        if (!id) {
            respond(BridgeReply::failure("missing channel id header"));
            return true;
        }
        // Taking removes the entry, so a second fetch with the same id answers "data not found".
        auto payload = store_->take(*id);
        if (!payload) {
            respond(BridgeReply::failure("data not found"));
            return true;
        }
        // The payload is moved through in the form it was stored: reply_answer sends Bytes as raw
        // octets and other values as JSON.
        respond(BridgeReply::success(std::move(*payload)));
        return true;
    }

private:
    ChannelStore* store_;
};

} // namespace

std::vector<std::unique_ptr<Extension>> builtin_command_groups(PrintWebView print_web_view) {
    std::vector<std::unique_ptr<Extension>> groups;
    const auto add = [&groups](std::string_view name, std::string script = {}) {
        groups.push_back(std::make_unique<CommandGroup>(name, std::move(script)));
    };
    // The separators are fixed to the macOS ones: "/" between path parts and ":" between the
    // entries of a path list.
    add("path", fill_script(scripts::path_js, {{"PATH_SEP", json_parse_text("/")},
                                               {"PATH_DELIMITER", json_parse_text(":")}}));
    add("event", std::string(scripts::event_js));
    add("window", fill_script(scripts::drag_regions_js, {{"OS_NAME", json_parse_text("macos")}}));
    // Pushed directly because `add` makes only CommandGroup objects, which have no commands. Its
    // place between "window" and "app" keeps the registration order that the header promises.
    groups.push_back(std::make_unique<WebViewGroup>(std::move(print_web_view)));
    add("app");
    add("resources");
    add("image");
    add("menu");
    return groups;
}

std::unique_ptr<Extension> make_channel_extension(ChannelStore& store) {
    return std::make_unique<ChannelExtension>(store);
}

} // namespace palvenor
