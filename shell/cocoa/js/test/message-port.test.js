// SPDX-License-Identifier: MIT
'use strict'

// The macOS message port: window.ipc.postMessage hands texts, and only texts,
// to the "ipc" message handler, and a page that replaces what the script
// relies on after document start cannot catch them.
const test = require('node:test')
const assert = require('node:assert/strict')
const fs = require('node:fs')
const path = require('node:path')
const vm = require('node:vm')

const script = fs.readFileSync(path.join(__dirname, '..', 'message-port.js'), 'utf8')

// A fresh realm whose window has WebKit's message handler, which records
// what the host would receive; the message port runs first, as at document start.
function page(webkit = (handler) => ({ messageHandlers: { ipc: handler } })) {
  const received = []
  const handler = {}
  handler.postMessage = function (value) {
    if (this !== handler) throw new Error('postMessage called on another object')
    received.push(value)
  }
  const context = vm.createContext({})
  context.window = context
  context.webkit = webkit(handler)
  vm.runInContext(script, context)
  return { context, received, run: (code) => vm.runInContext(code, context) }
}

test('a view without the "ipc" handler gets no port, and the script throws nothing', () => {
  const views = {
    'no webkit object': () => undefined,
    'no message handlers': () => ({}),
    'no "ipc" handler': () => ({ messageHandlers: {} }),
    'an "ipc" handler that cannot post': () => ({ messageHandlers: { ipc: {} } }),
  }
  for (const [name, webkit] of Object.entries(views)) {
    const { run } = page(webkit)
    assert.equal(run('typeof window.ipc'), 'undefined', name)
  }
})

test('texts reach the handler in order', () => {
  const { run, received } = page()
  run("window.ipc.postMessage('one'); window.ipc.postMessage('two')")
  assert.deepEqual(received, ['one', 'two'])
})

test('values that are not texts are ignored', () => {
  const { run, received } = page()
  run("for (const v of [1, null, undefined, {}, ['a'], new String('boxed')]) window.ipc.postMessage(v)")
  assert.deepEqual(received, [])
})

test('a page cannot replace or change the port', () => {
  const { run } = page()
  assert.equal(run("'use strict'; try { window.ipc = {}; 'replaced' } catch { 'refused' }"), 'refused')
  assert.equal(run("'use strict'; try { window.ipc.postMessage = () => {}; 'changed' } catch { 'refused' }"), 'refused')
  assert.equal(run("delete window.ipc"), false)
})

test('replacing the built-ins or the handler later catches nothing', () => {
  const { run, received } = page()
  run(`
    window.caught = []
    Reflect.apply = function (...args) { caught.push(args); return undefined }
    Function.prototype.call = function (...args) { caught.push(args) }
    Function.prototype.apply = function (...args) { caught.push(args) }
    window.webkit.messageHandlers.ipc.postMessage = (text) => caught.push(text)
    window.webkit = { messageHandlers: { ipc: { postMessage: (text) => caught.push(text) } } }
    window.ipc.postMessage('secret')
  `)
  assert.deepEqual(received, ['secret'])
  assert.equal(run('caught.length'), 0)
})
