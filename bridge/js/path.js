// SPDX-License-Identifier: MIT
// The path group's page data: this system's path separator and list delimiter.
Object.defineProperty(window.__VANTREL_INTERNALS__.plugins, 'path', {
  value: { sep: __PALVENOR_FILL_PATH_SEP__, delimiter: __PALVENOR_FILL_PATH_DELIMITER__ }
})
