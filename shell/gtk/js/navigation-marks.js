// SPDX-License-Identifier: MIT
// Runs in the host's isolated script world of every frame, where the page
// cannot reach it. It tells the host, before the engine asks about the
// navigation that follows, what the engine does not say: in every frame, that
// the user clicked or typed there; in the top frame, each link (a or area)
// that its document follows, with the link's download attribute.
;(function () {
  'use strict'
  const handler = window.webkit.messageHandlers.navigation
  const isTop = window === window.top
  const post = function (mark) {
    handler.postMessage(JSON.stringify(mark))
  }

  // Each is a new action of the user, which may hand one link to the
  // browser; a key held down repeats its press but stays one action.
  const activated = function (event) {
    if (event.isTrusted && !event.repeat) {
      post({ activation: isTop ? 'top' : 'sub' })
    }
  }
  window.addEventListener('mousedown', activated, true)
  window.addEventListener('keydown', activated, true)
  if (!isTop) {
    return
  }

  const followed = function (link) {
    if (typeof link.href !== 'string' || link.href === '') {
      return
    }
    post({
      link: link.href,
      download: link.hasAttribute('download') ? link.getAttribute('download') : null,
    })
  }
  // A click on a link in the document (in an open shadow tree too), by the
  // user or by a script: the link is followed once every listener has seen
  // the click.
  window.addEventListener('click', function (event) {
    const path = event.composedPath()
    for (let i = 0; i < path.length; i++) {
      if (path[i] instanceof Element && path[i].matches('a[href], area[href]')) {
        followed(path[i])
        return
      }
    }
  }, true)
  // A click on a link outside the document ("a.click()" on a new element),
  // which no listener of the document sees: the page world's script tells of
  // it (see detached-link-clicks.js).
  document.addEventListener('__VANTREL_DETACHED_LINK_CLICK__', function (event) {
    let mark = null
    try {
      mark = JSON.parse(event.detail)
    } catch (error) {
      return
    }
    if (mark !== null && typeof mark.link === 'string') {
      post({ link: mark.link, download: typeof mark.download === 'string' ? mark.download : null })
    }
  }, true)
})()
