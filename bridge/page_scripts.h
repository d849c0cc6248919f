// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace palvenor {

// The transport script for this process: defines the bridge object's
// `postMessage`, with `key` (and the payload encoder) in its closure only.
// Made once per process, when the application builder is made.
//
// It relies on the message port script (window.ipc, a frozen object with
// `postMessage(text)`) having run before it in the same document; the web
// view layer adds that script first.
std::string transport_script(std::string_view key);

struct PageScriptInputs {
    std::string_view transport; // from transport_script()
    std::string_view window_label;
    std::string_view web_view_label;
    // The extensions' page scripts in registration order; empty ones are skipped.
    std::vector<std::string_view> extension_scripts;
};

// The document-start scripts of one web view, after the message port script
// (which the web view layer adds first): shell marker, transport, metadata,
// core bundle, then each extension script wrapped as
// "(function () { " + script + " })();". All go to the top frame only, at
// document start, in this order.
std::vector<std::string> document_start_scripts(const PageScriptInputs& inputs);

// Writes `json_text` as the expression JSON.parse('…'), with a backslash put
// before each backslash and each single quote: the form of every value the
// host writes into a page script, except labels.
std::string json_parse_expression(std::string_view json_text);

// A text as such a value: its JSON string inside JSON.parse('…').
std::string json_parse_text(std::string_view text);

} // namespace palvenor
