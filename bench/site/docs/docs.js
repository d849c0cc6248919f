// SPDX-License-Identifier: MIT
// Swagger UI, as npm ships it (swagger-ui-dist, served under /docs/), showing
// a long API description (/docs/api.json, which the benchmark makes), which
// the in-use benchmark measures (../measure.js): it scrolls as a document
// and takes no typing.
(function () {
  'use strict'
  const shown = () => document.querySelectorAll('.opblock').length > 0
  window.SwaggerUIBundle({
    url: '/docs/api.json',
    dom_id: '#docs',
    docExpansion: 'list',
    onComplete: async function () {
      while (!shown()) await new Promise((resolve) => setTimeout(resolve, 50))
      window.measureInUse({
        position: () => window.scrollY,
        end: () => document.documentElement.scrollHeight - window.innerHeight,
        scrollBy: (dy) => window.scrollBy(0, dy),
        top: () => window.scrollTo(0, 0),
        onScroll: (listener) => window.addEventListener('scroll', listener, { passive: true }),
        typing: null
      })
    }
  })
})()
