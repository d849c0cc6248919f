// SPDX-License-Identifier: MIT
// The labels of this web view and of its window.
Object.defineProperty(window.__VANTREL_INTERNALS__, 'metadata', {
  value: {
    currentWindow: { label: __PALVENOR_FILL_WINDOW_LABEL__ },
    currentWebview: { label: __PALVENOR_FILL_WEBVIEW_LABEL__ }
  }
})
