// SPDX-License-Identifier: MIT
// Catches link clicks that would open a new window (target "_blank", or
// Shift or Control held) and asks the host to open the URL instead.
window.addEventListener('click', function (event) {
  if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) {
    return
  }
  const anchor = event
    .composedPath()
    .find((node) => typeof node.nodeName === 'string' && node.nodeName.toUpperCase() === 'A')
  if (!anchor || !anchor.href) {
    return
  }
  if (anchor.target !== '_blank' && !event.ctrlKey && !event.shiftKey) {
    return
  }
  let url
  try {
    url = new URL(anchor.href)
  } catch {
    return
  }
  if (!['http:', 'https:', 'mailto:', 'tel:'].includes(url.protocol)) {
    return
  }
  event.preventDefault()
  window.__VANTREL_INTERNALS__.invoke('plugin:opener|open_url', { url: url.toString() })
})
