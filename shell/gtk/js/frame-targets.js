// SPDX-License-Identifier: MIT
// Runs in the host's isolated script world of every frame, where the page
// cannot reach it. The engine does not say which frame a navigation is for;
// this script tells the host the target of each frame element (iframe, frame,
// object, embed) that the document gets or moves: one inserted with a target,
// or whose src, srcdoc or data changes. The report comes at the end of the
// task that made the change, so the host waits for one answer of the top
// frame's before it takes a navigation the marks leave unknown as the top
// frame's (see frame_probe.h).
;(function () {
  'use strict'
  const handler = window.webkit.messageHandlers.navigation
  const frameElements = 'iframe, frame, object, embed'

  const targetOf = function (element) {
    if (element instanceof HTMLIFrameElement && element.hasAttribute('srcdoc')) {
      return 'about:srcdoc'
    }
    if (element instanceof HTMLObjectElement) {
      return element.data
    }
    return element.src
  }
  const report = function (element) {
    const target = targetOf(element)
    if (typeof target === 'string' && target !== '') {
      handler.postMessage(JSON.stringify({ frame: target }))
    }
  }
  const reportWithin = function (node) {
    if (!(node instanceof Element)) {
      return
    }
    if (node.matches(frameElements)) {
      report(node)
    }
    const inner = node.querySelectorAll(frameElements)
    for (let i = 0; i < inner.length; i++) {
      report(inner[i])
    }
  }

  new MutationObserver(function (records) {
    for (let i = 0; i < records.length; i++) {
      const record = records[i]
      if (record.type === 'attributes') {
        if (record.target.matches(frameElements)) {
          report(record.target)
        }
        continue
      }
      for (let j = 0; j < record.addedNodes.length; j++) {
        reportWithin(record.addedNodes[j])
      }
    }
  }).observe(document, {
    childList: true,
    subtree: true,
    attributes: true,
    attributeFilter: ['src', 'srcdoc', 'data'],
  })
})()
