// SPDX-License-Identifier: MIT
#include "bridge/page_scripts.h"

#include "bridge/calls/request_rules.h"
#include "bridge/json/json_text.h"
#include "bridge/script_fill.h"
#include "generated/bridge_scripts.h"

namespace palvenor {

std::string json_parse_expression(std::string_view json_text) {
    std::string expression = "JSON.parse('";
    // The fixed parts take 14 characters, so 16 leaves room for two escapes; more only make the
    // string grow.
    expression.reserve(json_text.size() + 16);
    for (const char c : json_text) {
        // The script engine unescapes the quoted literal before JSON.parse sees it. The JSON text
        // "a\"b" is written as "a\\"b", which the engine turns back into "a\"b"; without the
        // doubling, the parser would get "a"b" and fail.
        if (c == '\\' || c == '\'') {
            expression.push_back('\\');
        }
        expression.push_back(c);
    }
    expression += "')";
    return expression;
}

std::string json_parse_text(std::string_view text) {
    // Quoted as JSON first, so that parsing yields a string: it's becomes "it's", then
    // JSON.parse('"it\'s"').
    return json_parse_expression(json_string_text(text));
}

std::string transport_script(std::string_view key) {
    return fill_script(scripts::transport_js,
                       {{"BRIDGE_KEY", json_parse_text(key)},
                        {"MAX_MESSAGE_BYTES", std::to_string(max_body_bytes)},
                        {"TOO_LARGE_REFUSAL", json_string_text(too_large_refusal())}});
}

std::vector<std::string> document_start_scripts(const PageScriptInputs& inputs) {
    std::vector<std::string> scripts;
    scripts.emplace_back(scripts::shell_marker_js);
    scripts.emplace_back(inputs.transport);
    scripts.push_back(fill_script(scripts::metadata_js,
                                  {{"WINDOW_LABEL", json_string_text(inputs.window_label)},
                                   {"WEBVIEW_LABEL", json_string_text(inputs.web_view_label)}}));
    scripts.push_back(fill_script(
        scripts::core_js, {{"PATTERN", json_parse_expression(R"({"pattern":"brownfield"})")}}));
    for (const std::string_view script : inputs.extension_scripts) {
        if (!script.empty()) {
            // The function scope keeps the script's var and function declarations out of the
            // page's globals.
            scripts.push_back("(function () { " + std::string(script) + " })();");
        }
    }
    return scripts;
}

} // namespace palvenor
