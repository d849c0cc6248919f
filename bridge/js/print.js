// SPDX-License-Identifier: MIT
// Printing from the page asks the host's print command.
window.print = function () {
  return window.__VANTREL_INTERNALS__.invoke('plugin:webview|print')
}
