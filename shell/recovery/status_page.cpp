// SPDX-License-Identifier: MIT
#include "shell/recovery/status_page.h"

#include "context/app_constants.h"
#include "generated/status_page_template.h"
#include "shell/translation.h"

namespace palvenor {

namespace {

// Escapes the characters that HTML text could read as markup.
std::string html_text(std::string_view text) {
    std::string escaped;
    // Builds a new string in one pass, so the "&" that starts an escape is never escaped again:
    // "a<b" becomes "a&lt;b", not "a&amp;lt;b".
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// The search resumes after the inserted value, so a value that holds its own marker is not
// expanded again and cannot keep the loop running. `marker` must not be empty: an empty one is
// found at every position and the loop would not end.
void replace_all(std::string& text, std::string_view marker, std::string_view value) {
    for (auto at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + value.size())) {
        text.replace(at, marker.size(), value);
    }
}

} // namespace

std::string_view status_page_message(StatusPage page) {
    switch (page) {
    case StatusPage::offline:
        return translated(
            "You are offline; Palvenor will connect again as soon as the network is back.");
    case StatusPage::unreachable:
        return translated("Palvenor cannot reach the service right now.");
    case StatusPage::insecure:
        return translated(
            "The connection to the service is not secure, so Palvenor did not open it.");
    }
    // Reached only by a value outside the enumerators. With no default label, a compiler can still
    // warn when a new StatusPage has no sentence.
    return "";
}

std::string_view status_page_button() {
    return translated("Try again");
}

std::string status_page_button_script() {
    // The element must exist when the script runs, since getElementById gives null before the
    // button is parsed; PageRecoveryCore therefore wires it once the load has finished. Both names
    // go into the quoted script text unescaped, so they must stay plain identifiers.
    return "document.getElementById('" + std::string(status_page_button_id) +
           "').addEventListener('click', () => window.webkit.messageHandlers." +
           std::string(status_page_retry_handler) + ".postMessage(''));";
}

std::string status_page_html(StatusPage page) {
    std::string html(pages::status_page_html);
    // Translators: the language code (BCP 47) of your translation, such as
    // "tr"; it tells screen readers how to speak the status page.
    replace_all(html, "{{language}}", html_text(translated("en")));
    // Every value passes through html_text, because a translation may hold "&" or "<" that must
    // show as text.
    replace_all(html, "{{product}}", html_text(app_constants::product_name));
    replace_all(html, "{{message}}", html_text(status_page_message(page)));
    replace_all(html, "{{button}}", html_text(status_page_button()));
    return html;
}

} // namespace palvenor
