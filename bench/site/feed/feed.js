// SPDX-License-Identifier: MIT
// A feed of cards, built the same on every load, which the in-use benchmark
// measures (../measure.js): it scrolls as a document, and its composer takes
// the typing.
(function () {
  'use strict'
  const WORDS = ('release review team invoice deploy metric latency upload archive draft ' +
    'report webhook customer dashboard feature backlog sprint budget design launch').split(' ')
  const CARDS = 16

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

  const bottom = () => document.documentElement.scrollHeight - window.innerHeight

  window.addEventListener('load', () => {
    window.measureInUse({
      position: () => window.scrollY,
      end: bottom,
      scrollBy: (dy) => window.scrollBy(0, dy),
      top: () => window.scrollTo(0, 0),
      onScroll: (listener) => window.addEventListener('scroll', listener, { passive: true }),
      typing: document.getElementById('composer')
    })
  })
})()
