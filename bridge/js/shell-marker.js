// SPDX-License-Identifier: MIT
// Marks the page as running inside the desktop shell (isVantrel) and makes
// the bridge object, __VANTREL_INTERNALS__, that every later script extends
// (the host's own scripts name it by shell_names::bridge_object_global).
Object.defineProperty(window, 'isVantrel', { value: true })
if (!window.__VANTREL_INTERNALS__) {
  Object.defineProperty(window, '__VANTREL_INTERNALS__', { value: { plugins: {} } })
}
