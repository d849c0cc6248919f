// SPDX-License-Identifier: MIT
// A feed of cards, built the same on every load, and the in-use benchmark's
// measurements of it (bench/in_use_bench.py drives the page through the X
// server and reads what it reports):
//   "ready"  - the page has loaded and painted;
//   "wheel"  - the frame intervals (requestAnimationFrame) from the first wheel
//              event until the scrolling stops, once the whole feed is through;
//   "smooth" - the frame intervals of a scroll that the page makes itself,
//              a fixed step per frame from the top of the feed to its end;
//   "typing" - for each key pressed into the composer, the time from the
//              event's timeStamp to the next frame after it.
(function () {
  'use strict'
  const WORDS = ('release review team invoice deploy metric latency upload archive draft ' +
    'report webhook customer dashboard feature backlog sprint budget design launch').split(' ')
  const CARDS = 16
  const KEYS = Number(new URLSearchParams(location.search).get('keys') || 200)
  const QUIET_MS = 600
  const SMOOTH_STEP = 24

  function words (seed, count) {
    const out = []
    for (let i = 0; i < count; i++) out.push(WORDS[(seed * 7 + i * 13) % WORDS.length])
    return out.join(' ')
  }

  function card (n) {
    const article = document.createElement('article')
    article.className = 'card'
    article.innerHTML =
      `<header><img src="/img/avatar${n % 6}.png" width="40" height="40" alt="">` +
      `<div><b>Person ${n + 1}</b><small>${n + 2} minutes ago</small></div></header>` +
      `<img class="picture" src="/img/thumb${n % 4}.png" alt="">` +
      `<p>${words(n, 28)}.</p><p>${words(n + 3, 18)}.</p>` +
      `<div class="tags">${[0, 1, 2, 3].map((t) => `<span>#${WORDS[(n + t * 5) % WORDS.length]}</span>`).join('')}</div>` +
      '<div class="actions"><button>Like</button><button>Comment</button><button>Share</button></div>'
    return article
  }

  const feed = document.getElementById('feed')
  for (let n = 0; n < CARDS; n++) feed.appendChild(card(n))

  const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve))
  const bottom = () => document.documentElement.scrollHeight - window.innerHeight

  // Frame intervals from the first wheel event until the last scroll, once no
  // scroll has come for a while: the driver sends more clicks than the feed
  // needs, so the scrolling stops at its end.
  function recordWheel () {
    return new Promise((resolve) => {
      const frames = []
      let lastScroll = 0
      let started = false
      window.addEventListener('wheel', () => { started = true }, { once: true, passive: true })
      window.addEventListener('scroll', () => { lastScroll = performance.now() }, { passive: true })
      function frame (now) {
        if (started) frames.push(now)
        if (started && lastScroll && now - lastScroll > QUIET_MS) {
          const scrolling = frames.filter((time) => time <= lastScroll + 50)
          resolve({ intervals: scrolling.slice(1).map((time, i) => time - scrolling[i]),
                    scrolled: window.scrollY, end: bottom() })
          return
        }
        requestAnimationFrame(frame)
      }
      requestAnimationFrame(frame)
    })
  }

  async function recordSmooth () {
    window.scrollTo(0, 0)
    for (let i = 0; i < 10; i++) await nextFrame()
    const intervals = []
    let last = await nextFrame()
    while (window.scrollY < bottom() - 1) {
      window.scrollBy(0, SMOOTH_STEP)
      const now = await nextFrame()
      intervals.push(now - last)
      last = now
    }
    return { intervals, scrolled: window.scrollY }
  }

  function recordTyping () {
    const composer = document.getElementById('composer')
    composer.focus()
    return new Promise((resolve) => {
      const delays = []
      composer.addEventListener('keydown', (event) => {
        const pressed = event.timeStamp
        requestAnimationFrame(() => {
          delays.push(performance.now() - pressed)
          if (delays.length === KEYS) resolve({ delays })
        })
      })
    })
  }

  window.addEventListener('load', async () => {
    await nextFrame()
    await nextFrame()
    const wheel = recordWheel()
    await window.report('ready', {
      height: document.documentElement.scrollHeight,
      view: [window.innerWidth, window.innerHeight]
    })
    await window.report('wheel', await wheel)
    await window.report('smooth', await recordSmooth())
    const typing = recordTyping()
    await window.report('typing-ready', true)
    await window.report('typing', await typing)
  })
})()
