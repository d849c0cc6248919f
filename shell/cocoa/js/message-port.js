// SPDX-License-Identifier: MIT
// The page's message port: window.ipc.postMessage(text) hands the text to the
// host's "ipc" message handler. The handler and its postMessage are taken now,
// before any page script runs, so that a page that replaces window.webkit or
// the built-ins later cannot see the texts. A view without the handler gets
// no port, and its page goes on without one.
;(function () {
  'use strict'
  const apply = Reflect.apply
  const webkit = window.webkit
  const handlers = webkit && webkit.messageHandlers
  const handler = handlers && handlers.ipc
  const postToHandler = handler && handler.postMessage
  if (typeof postToHandler !== 'function') {
    return
  }

  // The host takes texts only; any other value is ignored here.
  const postMessage = function (text) {
    if (typeof text !== 'string') {
      return
    }
    apply(postToHandler, handler, [text])
  }
  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({ postMessage: postMessage }),
  })
})()
