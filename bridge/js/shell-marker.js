// SPDX-License-Identifier: MIT
// Marks the page as running inside the desktop shell and makes the bridge
// object that every later script extends.
Object.defineProperty(window, 'isVantrel', { value: true })
if (!window.__VANTREL_INTERNALS__) {
  Object.defineProperty(window, '__VANTREL_INTERNALS__', { value: { plugins: {} } })
}
