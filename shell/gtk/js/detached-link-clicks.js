// SPDX-License-Identifier: MIT
// Runs in the page's world of the top frame, before any page script. A link
// element that is not in the document ("a = document.createElement('a');
// a.href = ...; a.download = ...; a.click()", the usual way to save a file the
// page made) is followed without any listener of the document seeing the
// click. This script tells the host's isolated world of such a click, by an
// event on the document, just before the link is followed. The page can see
// that event, __VANTREL_DETACHED_LINK_CLICK__, and can make one up, which at
// most turns the navigation it names into a download.
;(function () {
  'use strict'
  const apply = Reflect.apply
  const click = HTMLElement.prototype.click
  const dispatchEvent = EventTarget.prototype.dispatchEvent
  const isConnected = Object.getOwnPropertyDescriptor(Node.prototype, 'isConnected').get
  const eventType = Object.getOwnPropertyDescriptor(Event.prototype, 'type').get
  const hasAttribute = Element.prototype.hasAttribute
  const getAttribute = Element.prototype.getAttribute
  const anchorHref = Object.getOwnPropertyDescriptor(HTMLAnchorElement.prototype, 'href').get
  const areaHref = Object.getOwnPropertyDescriptor(HTMLAreaElement.prototype, 'href').get
  const stringify = JSON.stringify
  const Anchor = HTMLAnchorElement
  const Area = HTMLAreaElement
  const Custom = CustomEvent
  const Mouse = MouseEvent
  const doc = document

  const hrefOf = function (element) {
    if (element instanceof Anchor) {
      return apply(anchorHref, element, [])
    }
    if (element instanceof Area) {
      return apply(areaHref, element, [])
    }
    return ''
  }

  const tell = function (element) {
    const href = hrefOf(element)
    if (href === '' || apply(isConnected, element, [])) {
      return
    }
    const download = apply(hasAttribute, element, ['download'])
      ? apply(getAttribute, element, ['download'])
      : null
    const detail = stringify({ link: href, download: download })
    apply(dispatchEvent, doc, [new Custom('__VANTREL_DETACHED_LINK_CLICK__', { detail: detail })])
  }

  HTMLElement.prototype.click = function () {
    tell(this)
    return apply(click, this, arguments)
  }
  EventTarget.prototype.dispatchEvent = function (event) {
    if (event instanceof Mouse && apply(eventType, event, []) === 'click') {
      tell(this)
    }
    return apply(dispatchEvent, this, arguments)
  }
})()
