// SPDX-License-Identifier: MIT
// The in-use benchmark's measurements of one page (bench/in_use_bench.py
// drives the page through the X server and reads what it reports). The page
// calls measureInUse(page) once it shows, where `page` tells how it scrolls:
//   position(), end()   - its scroll position and the largest one, in px;
//   scrollBy(dy), top() - scrolls by dy px, back to the top;
//   onScroll(listener)  - calls listener at each scroll;
//   typing              - the element that takes typing, if the page has one.
// It reports:
//   "ready"  - the page has loaded and painted;
//   "wheel"  - the frame intervals (requestAnimationFrame) from the first wheel
//              event until the scrolling stops, once the whole page is through;
//   "smooth" - the frame intervals of a scroll that the page makes itself,
//              a fixed step per frame from the top of the page to its end;
//   "typing-ready" - whether the page takes typing, and then
//   "typing" - for each key pressed into the page, the time from the event's
//              timeStamp to the next frame after it.
// With ?session in its URL, the page only reports "ready" and takes the keys:
// the benchmark's long session of reading, scrolling and typing.
(function () {
  'use strict'
  const parameters = new URLSearchParams(location.search)
  const KEYS = Number(parameters.get('keys') || 200)
  const QUIET_MS = 600
  const SMOOTH_STEP = 24

  const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve))

  // Frame intervals from the first wheel event until the last scroll, once no
  // scroll has come for a while: the driver sends more clicks than the page
  // needs, so the scrolling stops at its end.
  function recordWheel (page) {
    return new Promise((resolve) => {
      const frames = []
      let lastScroll = 0
      let started = false
      window.addEventListener('wheel', () => { started = true },
        { once: true, passive: true, capture: true })
      page.onScroll(() => { lastScroll = performance.now() })
      function frame (now) {
        if (started) frames.push(now)
        if (started && lastScroll && now - lastScroll > QUIET_MS) {
          const scrolling = frames.filter((time) => time <= lastScroll + 50)
          resolve({ intervals: scrolling.slice(1).map((time, i) => time - scrolling[i]),
                    scrolled: page.position(), end: page.end() })
          return
        }
        requestAnimationFrame(frame)
      }
      requestAnimationFrame(frame)
    })
  }

  async function recordSmooth (page) {
    page.top()
    for (let i = 0; i < 10; i++) await nextFrame()
    const intervals = []
    let last = await nextFrame()
    while (page.position() < page.end() - 1) {
      page.scrollBy(SMOOTH_STEP)
      const now = await nextFrame()
      intervals.push(now - last)
      last = now
    }
    return { intervals, scrolled: page.position() }
  }

  function recordTyping (target) {
    target.focus()
    return new Promise((resolve) => {
      const delays = []
      target.addEventListener('keydown', (event) => {
        const pressed = event.timeStamp
        requestAnimationFrame(() => {
          delays.push(performance.now() - pressed)
          if (delays.length === KEYS) resolve({ delays })
        })
      }, true)
    })
  }

  window.measureInUse = async function (page) {
    await nextFrame()
    await nextFrame()
    const ready = { height: page.end(), view: [window.innerWidth, window.innerHeight] }
    if (parameters.has('session')) {
      if (page.typing) page.typing.focus()
      await window.report('ready', ready)
      return
    }
    const wheel = recordWheel(page)
    await window.report('ready', ready)
    await window.report('wheel', await wheel)
    await window.report('smooth', await recordSmooth(page))
    if (!page.typing) {
      await window.report('typing-ready', false)
      return
    }
    const typing = recordTyping(page.typing)
    await window.report('typing-ready', true)
    await window.report('typing', await typing)
  }
})()
