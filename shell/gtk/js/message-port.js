// SPDX-License-Identifier: MIT
// The page's message port: window.ipc.postMessage(text) hands the text to the
// host. The host's message handler lives in an isolated script world that the
// page cannot reach. At document start that world hands this one a detached
// element (the relay node) as the related target of a hand-off event; each
// text is then dispatched on that node as a CustomEvent, which reaches the
// host's world at once and in order. The node is in no document and only
// these two scripts hold it, so no listener of the page ever sees a text.
//
// The two scripts run at document start in an order the engine does not
// promise, before any script of the page: whichever runs second completes
// the hand-off. Everything relied on later is taken from the built-ins now,
// so that a page that replaces them cannot see the node or the texts.
//
// The relay's events, named the same in message-relay.js. The page can see
// the two dispatched on window, so like every name the shell puts where the
// page can reach it they carry the shell's word, in the bridge's pattern:
//   __VANTREL_RELAY_READY__    on window: this world asks for the node
//   __VANTREL_RELAY_HANDOFF__  on window: the host's world hands the node over
//   __VANTREL_RELAY_TEXT__     on the node: a text for the host
//   __VANTREL_RELAY_REFUSAL__  on the node: the host's world refused a text
;(function () {
  'use strict'
  const apply = Reflect.apply
  const construct = Reflect.construct
  const relatedTarget = Object.getOwnPropertyDescriptor(MouseEvent.prototype, 'relatedTarget').get
  const customDetail = Object.getOwnPropertyDescriptor(CustomEvent.prototype, 'detail').get
  const preventDefault = Event.prototype.preventDefault
  const stopImmediatePropagation = Event.prototype.stopImmediatePropagation
  const addEventListener = EventTarget.prototype.addEventListener
  const removeEventListener = EventTarget.prototype.removeEventListener
  const dispatchEvent = EventTarget.prototype.dispatchEvent
  const EventType = Event
  const CustomEventType = CustomEvent
  const createObject = Object.create

  let relay = null
  // No prototype, so no setter of the page's can see what is stored here.
  let waiting = createObject(null)
  let waitingCount = 0

  const send = function (text) {
    const init = createObject(null)
    init.detail = text
    apply(dispatchEvent, relay, [construct(CustomEventType, ['__VANTREL_RELAY_TEXT__', init])])
  }

  // The host's world refuses a text too large for the host with the line
  // the host writes then, in the page's console as it is now.
  const refused = function (event) {
    console.error(apply(customDetail, event, []))
  }

  const takeRelay = function (event) {
    const node = apply(relatedTarget, event, [])
    if (relay !== null || node === null) {
      return
    }
    apply(stopImmediatePropagation, event, [])
    // Tells the host's world that the node arrived.
    apply(preventDefault, event, [])
    apply(removeEventListener, window, ['__VANTREL_RELAY_HANDOFF__', takeRelay, true])
    relay = node
    apply(addEventListener, relay, ['__VANTREL_RELAY_REFUSAL__', refused])
    for (let i = 0; i < waitingCount; i++) {
      send(waiting[i])
    }
    waiting = null
  }
  apply(addEventListener, window, ['__VANTREL_RELAY_HANDOFF__', takeRelay, true])
  // Asks for the node, should the host's world have run first.
  apply(dispatchEvent, window, [construct(EventType, ['__VANTREL_RELAY_READY__'])])

  // The host takes texts only; any other value is ignored here.
  const postMessage = function (text) {
    if (typeof text !== 'string') {
      return
    }
    if (relay === null) {
      waiting[waitingCount++] = text
    } else {
      send(text)
    }
  }
  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({ postMessage: postMessage }),
  })
})()
