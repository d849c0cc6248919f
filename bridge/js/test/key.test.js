// SPDX-License-Identifier: MIT
'use strict'

// The bridge key must stay in the transport's closure: a page that replaces
// globals or plants accessors after document start must never see it.
const test = require('node:test')
const assert = require('node:assert/strict')
const { Page, testKey } = require('./page.js')

// Installs every hook a page could use to watch the transport; each hook
// records what it saw in window.seen.
const plantHooks = `
  window.seen = []
  let noting = false
  const note = (...values) => {
    if (noting) return // the recording itself must not record
    noting = true
    for (const value of values) {
      try { seen.push(String(value)) } catch {}
      try { seen.push(JSON.stringify(value)) } catch {}
      try { if (value && typeof value === 'object') seen.push(JSON.stringify(Object.entries(value))) } catch {}
    }
    noting = false
  }
  const nativeStringify = JSON.stringify
  JSON.stringify = function (...args) { note(...args); return nativeStringify(...args) }
  window.fetch = function (...args) { note(...args); return new Promise(() => {}) }
  for (const name of ['body', 'cache', 'credentials', 'duplex', 'headers', 'integrity', 'keepalive',
                      'method', 'mode', 'priority', 'redirect', 'referrer', 'referrerPolicy', 'signal',
                      'window', 'Vantrel-Invoke-Key', '__VANTREL_INVOKE_KEY__', 'toJSON']) {
    Object.defineProperty(Object.prototype, name, {
      configurable: true,
      get() { note(this); return undefined },
      set(value) { note(this, value) }
    })
  }
  Object.defineProperty(Object.prototype, Symbol.iterator, {
    configurable: true, get() { note(this); return undefined }
  })
  for (const type of [Map, ArrayBuffer, Uint8Array, Object, Array]) {
    Object.defineProperty(type, Symbol.hasInstance, { configurable: true, value(v) { note(v); return false } })
  }
  const nativeCall = Function.prototype.call
  Function.prototype.call = function (...args) { note(...args); return nativeCall.apply(this, args) }
  const nativeApply = Function.prototype.apply
  Function.prototype.apply = function (self, args) { note(self, args); return Reflect.apply(this, self, args) }
  const nativeBind = Function.prototype.bind
  Function.prototype.bind = function (...args) { note(...args); return Reflect.apply(nativeBind, this, args) }
  const lower = String.prototype.toLowerCase
  String.prototype.toLowerCase = function () { note(this); return Reflect.apply(lower, this, []) }
  const nativeAssign = Object.assign
  Object.assign = function (...args) { note(...args); return nativeAssign(...args) }
  const nativeKeys = Object.keys
  Object.keys = function (...args) { note(...args); return nativeKeys(...args) }
`

const calls = `
  const internals = window.__VANTREL_INTERNALS__
  internals.invoke('plugin:opener|open_url', { url: 'https://x.test/' }, { headers: { 'X-A': 'b' } }).catch(() => {})
  internals.invoke('raw', new Uint8Array([1])).catch(() => {})
  internals.postMessage({ cmd: 'direct', callback: 1, error: 2, payload: new Map([['a', 1]]) })
`

for (const transport of ['custom scheme', 'message port']) {
  test(`a page that replaces globals later never sees the key (${transport})`, async () => {
    const page = new Page({
      answer: transport === 'custom scheme' ? () => new Promise(() => {}) : () => new TypeError('blocked')
    })
    if (transport === 'message port') {
      page.run(`window.__VANTREL_INTERNALS__.invoke('fail once').catch(() => {})`)
      await page.settle(10)
    }
    page.run(plantHooks)
    page.run(calls)
    await page.settle(10)
    const seen = page.value('seen')
    assert.ok(seen.length > 0, 'the hooks ran')
    for (const text of seen) {
      assert.equal(String(text).includes(testKey), false, 'a hook saw the key: ' + String(text).slice(0, 200))
    }
    // The key still reached the host, by the transport under test only.
    if (transport === 'custom scheme') {
      assert.equal(page.requests.at(-1).init.headers['Vantrel-Invoke-Key'], testKey)
    } else {
      assert.equal(page.posted.length, 4)
      for (const text of page.posted) {
        assert.equal(JSON.parse(text).__VANTREL_INVOKE_KEY__, testKey)
      }
    }
  })
}

test('no property or function text of the page holds the key', () => {
  const page = new Page()
  const texts = page.value(`(() => {
    const texts = []
    const visit = (value, depth) => {
      if (depth > 3 || value === null || (typeof value !== 'object' && typeof value !== 'function')) {
        texts.push(String(value))
        return
      }
      if (typeof value === 'function') texts.push(Function.prototype.toString.call(value))
      for (const name of Reflect.ownKeys(value)) {
        if (typeof name === 'symbol') continue
        let member
        try { member = value[name] } catch { continue }
        texts.push(name)
        if (member !== window) visit(member, depth + 1)
      }
    }
    for (const name of ['isVantrel', '__VANTREL_INTERNALS__', 'ipc', 'print',
                        '__internal_unstable_listeners_function_id__', '__VANTREL_EVENT_PLUGIN_INTERNALS__']) {
      visit(window[name], 0)
    }
    return texts
  })()`)
  assert.ok(texts.some((text) => text.includes('function postMessage')))
  for (const text of texts) {
    assert.equal(text.includes(testKey), false, text.slice(0, 200))
  }
})
