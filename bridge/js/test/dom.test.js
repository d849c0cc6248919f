// SPDX-License-Identifier: MIT
'use strict'

// The page scripts that watch the pointer: drag regions and the link-click catcher.
const test = require('node:test')
const assert = require('node:assert/strict')
const { Page } = require('./page.js')

// The calls these scripts make are refused and left unhandled in the page; here
// they stay pending, so the test sees the requests without stray rejections.
const pendingPage = () => new Page({ answer: () => new Promise(() => {}) })

function commandOf(request) {
  return decodeURIComponent(request.url.slice('ipc://localhost/'.length))
}

// Builds a chain of elements, outermost first, and returns the innermost.
const buildChain = `
  window.chain = (...specs) => {
    let parent = null
    for (const [tag, attributes, properties] of specs) {
      parent = Object.assign(new HTMLElement(tag, attributes || {}, parent), properties || {})
    }
    return parent
  }
`

test('a press on a drag region is suppressed and asks to drag; other presses are not', async () => {
  const drag = 'data-vantrel-drag-region'
  const cases = [
    ['the region itself', [['div', { [drag]: '' }]], {}, true],
    ['"true" on the target', [['div', { [drag]: 'true' }]], {}, true],
    ['an inner element of a plain region', [['div', { [drag]: '' }], ['span']], {}, false],
    ['an inner element of a deep region', [['div', { [drag]: 'deep' }], ['span']], {}, true],
    ['a button inside a deep region', [['div', { [drag]: 'deep' }], ['button']], {}, false],
    ['"false" inside a deep region', [['div', { [drag]: 'deep' }], ['div', { [drag]: 'false' }]], {}, false],
    ['another value is passed over', [['div', { [drag]: 'deep' }], ['div', { [drag]: 'x' }]], {}, true],
    ['a marked input', [['input', { [drag]: '' }]], {}, true],
    ['tabindex -1 is not clickable', [['div', { [drag]: 'deep' }], ['div', { tabindex: '-1' }]], {}, true],
    ['tabindex 0 is clickable', [['div', { [drag]: 'deep' }], ['div', { tabindex: '0' }]], {}, false],
    ['contenteditable false is not clickable', [['div', { [drag]: 'deep' }], ['p', { contenteditable: 'false' }]], {}, true],
    ['contenteditable is clickable', [['div', { [drag]: 'deep' }], ['p', { contenteditable: '' }]], {}, false],
    ['role button is clickable', [['div', { [drag]: 'deep' }], ['div', { role: 'button' }]], {}, false],
    ['role presentation is not', [['div', { [drag]: 'deep' }], ['div', { role: 'presentation' }]], {}, true],
    ['a label is clickable', [['div', { [drag]: 'deep' }], ['label']], {}, false],
    ['no region at all', [['div'], ['span']], {}, false],
    ['another button', [['div', { [drag]: '' }]], { button: 1 }, false],
    ['a triple click', [['div', { [drag]: '' }]], { detail: 3 }, false]
  ]
  for (const [name, specs, init, suppressed] of cases) {
    const page = pendingPage()
    page.run(buildChain)
    page.context.specs = specs
    page.context.init = init
    const outcome = page.value(`(() => {
      const event = new Event('mousedown', Object.assign({ target: chain(...specs) }, init))
      let laterListenerRan = false
      document.addEventListener('mousedown', () => { laterListenerRan = true })
      document.dispatchEvent(event)
      return { prevented: event.defaultPrevented, laterListenerRan }
    })()`)
    await page.settle()
    assert.deepEqual(outcome, { prevented: suppressed, laterListenerRan: !suppressed }, name)
    assert.deepEqual(page.requests.map(commandOf), suppressed ? ['plugin:window|start_dragging'] : [], name)
  }
})

test('a double click on a drag region asks to toggle maximisation at the same spot only', async () => {
  const page = pendingPage()
  page.run(buildChain)
  page.run(`
    window.region = chain(['header', { 'data-vantrel-drag-region': '' }])
    const send = (type, init) => {
      const event = new Event(type, Object.assign({ target: region }, init))
      document.dispatchEvent(event)
      return event.defaultPrevented
    }
    window.secondPressPrevented = send('mousedown', { detail: 2, clientX: 5, clientY: 7 })
    send('mouseup', { detail: 2, clientX: 6, clientY: 7 })
    send('mouseup', { detail: 1, clientX: 5, clientY: 7 })
    send('mouseup', { detail: 2, clientX: 5, clientY: 7 })
  `)
  await page.settle()
  assert.equal(page.run('secondPressPrevented'), false)
  assert.deepEqual(page.requests.map(commandOf), ['plugin:window|internal_toggle_maximize'])
})

test('the click catcher takes only the links it should, in its order of conditions', async () => {
  const cases = [
    ['target _blank', { href: 'https://x.test/a', target: '_blank' }, {}, true],
    ['a plain link', { href: 'https://x.test/a' }, {}, false],
    ['Shift', { href: 'https://x.test/a' }, { shiftKey: true }, true],
    ['Control', { href: 'http://x.test/a' }, { ctrlKey: true }, true],
    ['mailto', { href: 'mailto:a@x.test', target: '_blank' }, {}, true],
    ['tel', { href: 'tel:+123', target: '_blank' }, {}, true],
    ['Command', { href: 'https://x.test/a', target: '_blank' }, { metaKey: true }, false],
    ['Alt', { href: 'https://x.test/a', target: '_blank' }, { altKey: true }, false],
    ['already prevented', { href: 'https://x.test/a', target: '_blank' }, { defaultPrevented: true }, false],
    ['another button', { href: 'https://x.test/a', target: '_blank' }, { button: 1 }, false],
    ['ftp', { href: 'ftp://x.test/a', target: '_blank' }, {}, false],
    ['blob', { href: 'blob:https://x.test/1', target: '_blank' }, {}, false],
    ['another target', { href: 'https://x.test/a', target: 'frame' }, {}, false],
    ['no href', { target: '_blank' }, {}, false],
    ['an href that is no URL', { href: 'not a url', target: '_blank' }, {}, false]
  ]
  for (const [name, anchor, init, caught] of cases) {
    for (const inner of [false, true]) {
      const page = pendingPage()
      page.run(buildChain)
      page.context.anchor = anchor
      page.context.init = init
      page.context.inner = inner
      const prevented = page.run(`(() => {
        const target = inner ? chain(['a', {}, anchor], ['span']) : chain(['a', {}, anchor])
        const event = new Event('click', Object.assign({ target }, init))
        window.dispatchEvent(event)
        return event.defaultPrevented
      })()`)
      await page.settle()
      const label = name + (inner ? ' (clicked inside)' : '')
      assert.equal(prevented, caught || init.defaultPrevented === true, label)
      assert.deepEqual(page.requests.map(commandOf), caught ? ['plugin:opener|open_url'] : [], label)
      if (caught) {
        assert.deepEqual(JSON.parse(page.requests[0].init.body), { url: new URL(anchor.href).toString() }, label)
      }
    }
  }
})
