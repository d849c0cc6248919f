// SPDX-License-Identifier: MIT
// Runs in the host's isolated script world of the top frame, the only place
// that holds the "ipc" message handler. It hands the page's world a detached
// element (taken there by the message port script) and forwards each text
// dispatched on it to the host.
//
// The hand-off happens at document start, before any script of the page: if
// the page's world has not run yet, its request for the node gets it later.
// Once the node is taken nothing here answers such a request again, so a page
// that asks later never learns the node. The events' names are listed in
// message-port.js.
;(function () {
  'use strict'
  const handler = window.webkit.messageHandlers.ipc
  const node = document.createElement('span')

  // The most the host takes of one text, in UTF-8 bytes. A text of more
  // UTF-16 units than that is larger in UTF-8 too, and is refused here,
  // unposted, with the page console's line the host would write; one that
  // is larger in UTF-8 alone is left to the host, which refuses it the same.
  const maxMessageBytes = __PALVENOR_FILL_MAX_MESSAGE_BYTES__
  const tooLargeError = __PALVENOR_FILL_TOO_LARGE_ERROR__

  // Texts the host has not yet acknowledged hold at most one largest text's
  // worth (counted in UTF-16 units, and 1 KiB for each message): a flood
  // waits in this queue, in the page's own process, rather than in the
  // host's, while calls of common size still go out many at once. The
  // host acknowledges a text once it is done with it.
  const inFlightBudget = maxMessageBytes
  const costPerMessage = 1024
  let inFlight = 0
  let waiting = []
  let next = 0

  const postWaiting = function () {
    while (next < waiting.length) {
      const text = waiting[next]
      const cost = text.length + costPerMessage
      // One text alone always goes, however large.
      if (inFlight > 0 && inFlight + cost > inFlightBudget) {
        return
      }
      waiting[next++] = null
      inFlight += cost
      const acknowledged = function () {
        inFlight -= cost
        postWaiting()
      }
      handler.postMessage(text).then(acknowledged, acknowledged)
    }
    waiting = []
    next = 0
  }

  node.addEventListener('__VANTREL_RELAY_TEXT__', function (event) {
    const text = event.detail
    if (typeof text !== 'string') {
      return
    }
    if (text.length > maxMessageBytes) {
      node.dispatchEvent(new CustomEvent('__VANTREL_RELAY_REFUSAL__', { detail: tooLargeError }))
      return
    }
    waiting.push(text)
    postWaiting()
  })

  // Whether the page's world took the node: it cancels the hand-off event.
  const handOver = function () {
    const event = new MouseEvent('__VANTREL_RELAY_HANDOFF__', {
      relatedTarget: node,
      cancelable: true,
    })
    return !window.dispatchEvent(event)
  }
  const answerRequest = function (event) {
    event.stopImmediatePropagation()
    window.removeEventListener('__VANTREL_RELAY_READY__', answerRequest, true)
    handOver()
  }
  if (!handOver()) {
    window.addEventListener('__VANTREL_RELAY_READY__', answerRequest, true)
  }
})()
