// SPDX-License-Identifier: MIT
// Runs in the host's isolated script world of the top frame. It tells the
// host that the page is scrolling, however it scrolls (keys, the scrollbar,
// the page's own script, a scroller inside the page), at most every 100 ms,
// so that the view can composite while the page moves. Scrolls of text
// fields are the typing's own and are not told.
;(function () {
  'use strict'
  const handler = window.webkit.messageHandlers.movement
  let last = -Infinity
  window.addEventListener('scroll', function (event) {
    const target = event.target
    if (target instanceof Element &&
      (target.isContentEditable || target.matches('textarea, input'))) {
      return
    }
    const now = performance.now()
    if (now - last < 100) {
      return
    }
    last = now
    handler.postMessage('')
  }, { capture: true, passive: true })
})()
