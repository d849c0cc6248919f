// SPDX-License-Identifier: MIT
'use strict'

// The GTK message port's two document-start scripts, the page's world's port
// (message-port.js) and the host's world's relay (message-relay.js), which the
// engine runs in either order from one load to the next: in each order the
// page's world gets the relay's node once, no later request gets it, texts
// reach the host in order and paced by its acknowledgements, and a text too
// large for the host is refused before the host sees it.
const test = require('node:test')
const assert = require('node:assert/strict')
const fs = require('node:fs')
const path = require('node:path')
const vm = require('node:vm')

const read = (name) => fs.readFileSync(path.join(__dirname, '..', name), 'utf8')
// Small enough to cross in a test; the program fills in the host's own limit.
const LIMIT = 64
const TOO_LARGE = 'JSON error: call message larger than the limit of 64 bytes'
const portScript = read('message-port.js')
const relayWithLimit = (limit) => read('message-relay.js')
  .replace('__PALVENOR_FILL_MAX_MESSAGE_BYTES__', String(limit))
  .replace('__PALVENOR_FILL_TOO_LARGE_ERROR__', JSON.stringify(TOO_LARGE))
const relayScript = relayWithLimit(LIMIT)

// A stand-in for the part of the DOM the two scripts use, shared by two
// script worlds as the engine shares it: one window and detached elements,
// whose listeners and events any world's EventTarget methods reach. Each
// world has its own globals and its own event classes.
function dom() {
  const listeners = new WeakMap()
  const window = {}
  const targetOf = (object) => (object && object.isWorldGlobal ? window : object)
  const listOf = (target) => {
    if (!listeners.has(target)) listeners.set(target, [])
    return listeners.get(target)
  }
  const state = new WeakMap()

  function world(globals) {
    const context = vm.createContext({})
    context.window = context
    context.isWorldGlobal = true
    Object.assign(context, globals)
    class EventTarget {
      addEventListener(type, listener, capture) {
        const list = listOf(targetOf(this))
        if (!list.some((entry) => entry.type === type && entry.listener === listener &&
                       entry.capture === !!capture)) {
          list.push({ type, listener, capture: !!capture })
        }
      }

      removeEventListener(type, listener, capture) {
        const list = listOf(targetOf(this))
        const index = list.findIndex((entry) => entry.type === type &&
          entry.listener === listener && entry.capture === !!capture)
        if (index >= 0) list[index].removed = true
        if (index >= 0) list.splice(index, 1)
      }

      dispatchEvent(event) {
        const own = state.get(event)
        for (const entry of [...listOf(targetOf(this))]) {
          if (own.stopped) break
          if (entry.type === own.type && !entry.removed) entry.listener.call(this, event)
        }
        return !own.canceled
      }
    }
    class Event {
      constructor(type, init = {}) {
        state.set(this, { type, cancelable: !!init.cancelable, canceled: false, stopped: false })
      }

      get type() { return state.get(this).type }
      preventDefault() { if (state.get(this).cancelable) state.get(this).canceled = true }
      stopImmediatePropagation() { state.get(this).stopped = true }
    }
    class CustomEvent extends Event {
      constructor(type, init = {}) {
        super(type, init)
        state.get(this).detail = init.detail === undefined ? null : init.detail
      }

      get detail() { return state.get(this).detail }
    }
    class MouseEvent extends Event {
      constructor(type, init = {}) {
        super(type, init)
        state.get(this).relatedTarget = init.relatedTarget || null
      }

      get relatedTarget() { return state.get(this).relatedTarget }
    }
    Object.setPrototypeOf(context, EventTarget.prototype)
    context.EventTarget = EventTarget
    context.Event = Event
    context.CustomEvent = CustomEvent
    context.MouseEvent = MouseEvent
    context.document = { createElement: () => new EventTarget() }
    return { context, run: (code) => vm.runInContext(code, context) }
  }
  return { world }
}

// Lets the relay react to the acknowledgements given so far.
const settle = () => new Promise((resolve) => setImmediate(resolve))

// A host that records each text and acknowledges it at once or, `held`,
// when the test says so.
function host({ held = false } = {}) {
  const received = []
  const pending = []
  const handler = {
    postMessage(text) {
      received.push(text)
      return held ? new Promise((resolve) => pending.push(resolve)) : Promise.resolve()
    }
  }
  return {
    received,
    handler,
    acknowledge: async () => {
      pending.shift()()
      await settle()
    },
    unacknowledged: () => pending.length
  }
}

const ORDERS = {
  "the page's world first": ['page', 'relay'],
  "the host's world first": ['relay', 'page']
}

// One test for each order.
function inEitherOrder(title, body) {
  for (const [name, order] of Object.entries(ORDERS)) {
    test(`${title}, ${name}`, () => body(order, name))
  }
}

// Both scripts run in `order`; then the page's own script starts. It knows
// the relay's event names and listens for the hand-off everywhere it can.
function load(order, hostOptions, relay = relayScript) {
  const { world } = dom()
  const theHost = host(hostOptions)
  const page = world({ console: { error: (text) => page.errors.push(String(text)) } })
  page.errors = []
  const isolated = world({ webkit: { messageHandlers: { ipc: theHost.handler } } })
  for (const which of order) {
    if (which === 'page') page.run(portScript)
    else isolated.run(relay)
  }
  page.run(`
    window.seen = []
    for (const capture of [true, false]) {
      for (const name of ['__VANTREL_RELAY_HANDOFF__', '__VANTREL_RELAY_TEXT__',
                          '__VANTREL_RELAY_REFUSAL__']) {
        window.addEventListener(name, (event) => {
          seen.push({ type: event.type, node: !!(event.relatedTarget || null) })
        }, capture)
      }
    }
    window.ask = () => window.dispatchEvent(new Event('__VANTREL_RELAY_READY__'))
  `)
  return { page, host: theHost }
}

inEitherOrder('the node is handed over once and no later request gets it', async (order, name) => {
  const { page, host } = load(order)
  page.run("ask(); window.ipc.postMessage('first'); ask(); ask()")
  await settle()
  page.run("window.ipc.postMessage('second'); ask()")
  await settle()
  assert.deepEqual(host.received, ['first', 'second'], name)
  assert.deepEqual(JSON.parse(page.run('JSON.stringify(seen)')), [], name)
})

inEitherOrder('texts posted before and after the hand-off reach the host in order', async (order, name) => {
  const { world } = dom()
  const theHost = host()
  const page = world({})
  const isolated = world({ webkit: { messageHandlers: { ipc: theHost.handler } } })
  const [first, second] = order
  const runScript = (which) => (which === 'page' ? page.run(portScript) : isolated.run(relayScript))
  runScript(first)
  if (first === 'page') page.run("window.ipc.postMessage('early')")
  runScript(second)
  if (first !== 'page') page.run("window.ipc.postMessage('early')")
  page.run("window.ipc.postMessage('late')")
  await settle()
  assert.deepEqual(theHost.received, ['early', 'late'], name)
})

inEitherOrder('texts in flight hold at most one largest text, and the rest wait', async (order, name) => {
  const { page, host } = load(order, { held: true })
  // Each costs its length and 1024; the budget is the limit, 64: one at a time.
  page.run("for (const t of ['a', 'b', 'c']) window.ipc.postMessage(t)")
  assert.deepEqual(host.received, ['a'], name)
  await host.acknowledge()
  assert.deepEqual(host.received, ['a', 'b'], name)
  await host.acknowledge()
  await host.acknowledge()
  assert.deepEqual(host.received, ['a', 'b', 'c'], name)
  assert.equal(host.unacknowledged(), 0, name)
  // Nothing waits now: the next text goes at once.
  page.run("window.ipc.postMessage('d')")
  assert.deepEqual(host.received, ['a', 'b', 'c', 'd'], name)
})

inEitherOrder('small texts go out several at once, as the budget allows', async (order, name) => {
  // With a limit of 4096, three texts of one unit (1025 each) fit, a fourth not.
  const { page, host } = load(order, { held: true }, relayWithLimit(4096))
  page.run("for (const t of ['a', 'b', 'c', 'd', 'e']) window.ipc.postMessage(t)")
  assert.deepEqual(host.received, ['a', 'b', 'c'], name)
  await host.acknowledge()
  assert.deepEqual(host.received, ['a', 'b', 'c', 'd'], name)
  await host.acknowledge()
  assert.deepEqual(host.received, ['a', 'b', 'c', 'd', 'e'], name)
})

inEitherOrder('each acknowledgement gives back the cost of its own text', async (order, name) => {
  // With a limit of 4096, 2500 units (3524) go alone; 'b' (1025) and 1000
  // units (2024) go out together once the first text is acknowledged. Were each of them to give
  // back the other's cost, the budget would drift and let 'c' out too early.
  const { page, host } = load(order, { held: true }, relayWithLimit(4096))
  page.run("window.ipc.postMessage('x'.repeat(2500))")
  page.run("window.ipc.postMessage('b'); window.ipc.postMessage('y'.repeat(1000))")
  assert.equal(host.received.length, 1, name)
  await host.acknowledge()
  assert.equal(host.received.length, 3, name)
  await host.acknowledge()
  await host.acknowledge()
  // Nothing is in flight now: 3000 units (4024) go, and 'c' (1025) waits for them.
  page.run("window.ipc.postMessage('z'.repeat(3000)); window.ipc.postMessage('c')")
  assert.equal(host.received.length, 4, name)
  await host.acknowledge()
  assert.equal(host.received.at(-1), 'c', name)
})

inEitherOrder('a text of the limit goes to the host, one more unit is refused', async (order, name) => {
  const { page, host } = load(order, { held: true })
  const cases = [
    ['at the limit', LIMIT, true],
    ['one unit over', LIMIT + 1, false],
    ['far over', LIMIT * 1000, false]
  ]
  for (const [which, length, posted] of cases) {
    const before = host.received.length
    page.errors.length = 0
    page.run(`window.ipc.postMessage('x'.repeat(${length}))`)
    assert.equal(host.received.length - before, posted ? 1 : 0, `${name}, ${which}`)
    assert.deepEqual(page.errors, posted ? [] : [TOO_LARGE], `${name}, ${which}`)
    while (host.unacknowledged() > 0) await host.acknowledge()
  }
  // No refusal reached a listener of the page.
  assert.deepEqual(JSON.parse(page.run('JSON.stringify(seen)')), [], name)
})
