// SPDX-License-Identifier: MIT
'use strict'

const test = require('node:test')
const assert = require('node:assert/strict')
const { Page, response, testKey } = require('./page.js')

test('the page-visible properties have their values and descriptors', () => {
  const page = new Page()
  const described = page.run(`
    const describe = (holder, name) => {
      const d = Object.getOwnPropertyDescriptor(holder, name)
      return d && { writable: d.writable, enumerable: d.enumerable, configurable: d.configurable }
    }
    const internals = window.__VANTREL_INTERNALS__
    const fixed = { writable: false, enumerable: false, configurable: false }
    const rows = [
      [window, 'isVantrel'], [window, '__VANTREL_INTERNALS__'], [window, 'ipc'],
      [window, '__internal_unstable_listeners_function_id__'], [window, '__VANTREL_EVENT_PLUGIN_INTERNALS__'],
      [internals, 'metadata'], [internals, '__VANTREL_PATTERN__'], [internals, 'postMessage'],
      [internals, 'ipc'], [internals, 'convertFileSrc'], [internals, 'transformCallback'],
      [internals, 'unregisterCallback'], [internals, 'runCallback'], [internals, 'callbacks'],
      [internals, 'invoke'], [internals.plugins, 'path']
    ]
    JSON.stringify({
      fixed: rows.filter(([h, n]) => JSON.stringify(describe(h, n)) !== JSON.stringify(fixed)).map(([, n]) => n),
      plugins: describe(internals, 'plugins'),
      isVantrel: window.isVantrel,
      metadata: internals.metadata,
      pattern: internals.__VANTREL_PATTERN__,
      patternFrozen: Object.isFrozen(internals.__VANTREL_PATTERN__),
      ipcFrozen: Object.isFrozen(internals.ipc),
      path: internals.plugins.path,
      eventInternals: Object.keys(window.__VANTREL_EVENT_PLUGIN_INTERNALS__),
      callbacksIsMap: internals.callbacks instanceof Map,
      file: internals.convertFileSrc('/a b/c?.png'),
      fileWith: internals.convertFileSrc('/x', 'stream')
    })
  `)
  assert.deepEqual(JSON.parse(described), {
    fixed: [],
    plugins: { writable: true, enumerable: true, configurable: true },
    isVantrel: true,
    metadata: { currentWindow: { label: 'main' }, currentWebview: { label: 'main' } },
    pattern: { pattern: 'brownfield' },
    patternFrozen: true,
    ipcFrozen: true,
    path: { sep: '/', delimiter: ':' },
    eventInternals: ['unregisterListener'],
    callbacksIsMap: true,
    file: 'asset://localhost/%2Fa%20b%2Fc%3F.png',
    fileWith: 'stream://localhost/%2Fx'
  })
  page.run(`
    'use strict'
    for (const attempt of [
      () => { window.isVantrel = false },
      () => { delete window.__VANTREL_INTERNALS__.runCallback },
      () => { window.__VANTREL_INTERNALS__.invoke = null },
      () => Object.defineProperty(window.__VANTREL_INTERNALS__, 'metadata', { value: 1 }),
      () => { window.__VANTREL_INTERNALS__.__VANTREL_PATTERN__.pattern = 'x' }
    ]) {
      let threw = false
      try { attempt() } catch { threw = true }
      if (!threw) throw new Error('the page changed a bridge property: ' + attempt)
    }
  `)
})

test('invoke goes over the custom scheme and reads the answer by its content type', async () => {
  const answers = [
    { headers: { 'Vantrel-Response': 'ok', 'Content-Type': 'application/json' }, body: '{"a":1}' },
    { headers: { 'Vantrel-Response': 'ok', 'Content-Type': 'application/octet-stream' }, body: 'AB' },
    { status: 500, headers: { 'Content-Type': 'text/plain' }, body: 'missing Origin header' },
    { headers: { 'Vantrel-Response': 'error', 'Content-Type': 'application/json, text/plain' }, body: '"no"' }
  ]
  let next = 0
  const page = new Page({ answer: () => response(answers[next++]) })
  page.run(`
    window.results = []
    const record = (p) => p.then((v) => results.push(['ok', v]), (e) => results.push(['error', e]))
    record(__VANTREL_INTERNALS__.invoke('plugin:opener|open_url', { url: 'https://x.test/' }, { headers: { 'X-Extra': '1', 'vantrel-invoke-key': 'forged' } }))
    record(__VANTREL_INTERNALS__.invoke('bytes'))
    record(__VANTREL_INTERNALS__.invoke('text'))
    record(__VANTREL_INTERNALS__.invoke('listed'))
  `)
  await page.settle(10)
  const first = page.requests[0]
  assert.equal(first.url, 'ipc://localhost/plugin%3Aopener%7Copen_url')
  assert.equal(first.init.method, 'POST')
  assert.equal(Object.getPrototypeOf(first.init), null)
  const headers = { ...first.init.headers }
  assert.equal(headers['Content-Type'], 'application/json')
  assert.equal(headers['Vantrel-Invoke-Key'], testKey)
  assert.equal(headers['X-Extra'], '1')
  assert.equal('vantrel-invoke-key' in headers, false)
  assert.match(headers['Vantrel-Callback'], /^\d+$/)
  assert.match(headers['Vantrel-Error'], /^\d+$/)
  assert.equal(first.init.body, '{"url":"https://x.test/"}')
  assert.equal(page.requests[1].init.body, '{}') // the default payload
  const results = page.value(
    "results.map(([o, v]) => [o, Object.prototype.toString.call(v) === '[object ArrayBuffer]' ? [...new Uint8Array(v)] : v])"
  )
  assert.deepEqual(results, [
    ['ok', { a: 1 }],
    ['ok', [65, 66]],
    ['error', 'missing Origin header'],
    ['error', 'no']
  ])
  assert.equal(page.run('__VANTREL_INTERNALS__.callbacks.size'), 0) // one-shot callbacks, both removed
  assert.equal(page.posted.length, 0)
})

test('the payload encoder sends buffers, views and arrays raw and the rest as JSON', async () => {
  const page = new Page({ answer: () => new Promise(() => {}) })
  page.run(`
    const call = (payload) => __VANTREL_INTERNALS__.invoke('c', payload)
    const buffer = new Uint8Array([1, 2]).buffer
    window.raw = [buffer, new Uint16Array([3]), new DataView(buffer), [4, 5]]
    for (const payload of raw) call(payload)
    call({ m: new Map([['k', 1]]), u: new Uint8Array([6, 7]), b: new Uint8Array([8]).buffer,
           own: { __VANTREL_TO_IPC_KEY__: () => 'converted' } })
  `)
  const raw = page.run('raw')
  // Buffers and views go as they are; an Array as its text, as fetch would send it.
  const bodies = [raw[0], raw[1], raw[2], '4,5']
  for (let i = 0; i < 4; ++i) {
    assert.equal(page.requests[i].init.headers['Content-Type'], 'application/octet-stream')
    assert.equal(page.requests[i].init.body, bodies[i])
  }
  assert.equal(page.requests[4].init.headers['Content-Type'], 'application/json')
  assert.deepEqual(JSON.parse(page.requests[4].init.body), { m: { k: 1 }, u: [6, 7], b: [8], own: 'converted' })
})

// Payloads that an encoder cannot write, with the error each transport's
// encoder throws for them (null: that transport can write it).
const unencodable = [
  { name: 'cyclic object', make: 'const o = {}; o.self = o; return o', scheme: 'TypeError', port: 'TypeError' },
  { name: 'BigInt', make: 'return { n: 10n }', scheme: 'TypeError', port: 'TypeError' },
  { name: 'object nested too deep', make: 'let o = {}; for (let i = 0; i < 1e6; i++) o = { o }; return o', scheme: 'RangeError', port: 'RangeError' },
  { name: 'array nested too deep', make: 'let a = []; for (let i = 0; i < 1e6; i++) a = [a]; return a', scheme: 'RangeError', port: 'RangeError' },
  { name: 'array holding a Symbol', make: "return [Symbol('s')]", scheme: 'TypeError', port: null },
  { name: 'array holding a BigInt', make: 'return [10n]', scheme: null, port: 'TypeError' },
  { name: 'own form that throws', make: "return { __VANTREL_TO_IPC_KEY__() { throw new Error('no form') } }", scheme: 'Error: no form', port: 'Error: no form' }
]

// Makes one call per shape on `page` and gives how each settled.
async function callWithEach(page) {
  page.run(`
    window.outcomes = {}
    const describe = (e) => e instanceof Error ? (e.message === 'no form' ? 'Error: no form' : e.name) : String(e)
    for (const [name, make] of ${JSON.stringify(unencodable.map((shape) => [shape.name, shape.make]))}) {
      __VANTREL_INTERNALS__.invoke('c', new Function(make)())
        .then(() => { outcomes[name] = 'resolved' }, (e) => { outcomes[name] = describe(e) })
    }
  `)
  await page.settle(10)
  return page.value('outcomes')
}

test('a payload that cannot be encoded rejects its call with the encoder\'s error on either transport', async (t) => {
  const unhandled = []
  const onUnhandled = (reason) => unhandled.push(String(reason))
  process.on('unhandledRejection', onUnhandled)
  t.after(() => process.off('unhandledRejection', onUnhandled))
  const expected = (transport) =>
    Object.fromEntries(unencodable.filter((shape) => shape[transport]).map((shape) => [shape.name, shape[transport]]))

  // The custom scheme; the host never answers, so only the encoder can settle a call.
  const scheme = new Page({ answer: () => new Promise(() => {}) })
  assert.deepEqual(await callWithEach(scheme), expected('scheme'))
  assert.equal(scheme.requests.length, unencodable.filter((shape) => !shape.scheme).length)
  assert.deepEqual(scheme.warnings(), [])

  // The message port, after the scheme failed once in the document.
  const port = new Page({ answer: () => new TypeError('Load failed') })
  port.run(`__VANTREL_INTERNALS__.invoke('first').catch(() => {})`)
  await port.settle(10)
  const posted = port.posted.length
  assert.deepEqual(await callWithEach(port), expected('port'))
  assert.equal(port.posted.length - posted, unencodable.filter((shape) => !shape.port).length)

  // The scheme fails for each call of a new document, which the port then cannot carry.
  const fallback = new Page({ answer: () => new TypeError('Load failed') })
  const outcomes = await callWithEach(fallback)
  for (const shape of unencodable.filter((shape) => !shape.scheme)) {
    assert.equal(outcomes[shape.name], shape.port, shape.name)
  }

  // Only the calls that went out still hold their two callbacks, waiting for the host.
  assert.equal(scheme.run('__VANTREL_INTERNALS__.callbacks.size'), 2 * scheme.requests.length)
  for (const page of [port, fallback]) {
    assert.equal(page.run('__VANTREL_INTERNALS__.callbacks.size'), 2 * page.posted.length)
  }
  assert.deepEqual(unhandled, [])
})

test('a failed custom scheme falls back to the message port for the rest of the document', async () => {
  const page = new Page({ answer: () => new TypeError('Load failed') })
  page.run(`
    window.settled = []
    __VANTREL_INTERNALS__.invoke('plugin:opener|open_url', { url: 'https://x.test/' }, { headers: { a: 'b' } })
      .catch((e) => settled.push(e))
  `)
  await page.settle(10)
  assert.equal(page.requests.length, 1)
  assert.equal(page.warnings().length, 1)
  assert.equal(page.warnings()[0].values[0], 'IPC custom protocol failed, Vantrel will now use the postMessage interface instead')
  assert.equal(page.posted.length, 1)
  const message = JSON.parse(page.posted[0])
  assert.deepEqual(Object.keys(message), ['cmd', 'callback', 'error', 'options', 'payload', '__VANTREL_INVOKE_KEY__'])
  assert.equal(message.cmd, 'plugin:opener|open_url')
  assert.deepEqual(message.options, { headers: { a: 'b' }, customProtocolIpcBlocked: true })
  assert.deepEqual(message.payload, { url: 'https://x.test/' })
  assert.equal(message.__VANTREL_INVOKE_KEY__, testKey)
  const headers = page.requests[0].init.headers
  assert.equal(String(message.callback), headers['Vantrel-Callback']) // the same ids again
  assert.equal(String(message.error), headers['Vantrel-Error'])

  // The host answers the posted call with a script.
  page.run(`__VANTREL_INTERNALS__.runCallback(${message.error}, "Command plugin:opener|open_url not allowed by ACL")`)
  await page.settle()
  assert.deepEqual(page.value('settled'), ['Command plugin:opener|open_url not allowed by ACL'])

  page.run(`__VANTREL_INTERNALS__.invoke('second', new Uint8Array([1, 2]))`)
  await page.settle()
  assert.equal(page.requests.length, 1) // straight to the port now
  assert.equal(page.posted.length, 2)
  assert.deepEqual(JSON.parse(page.posted[1]).payload, [1, 2])

  // A new document tries the scheme again.
  const reloaded = new Page({ answer: () => new TypeError('Load failed') })
  reloaded.run(`__VANTREL_INTERNALS__.invoke('again')`)
  assert.equal(reloaded.requests.length, 1)
})

test('a call larger than the host takes settles before it is posted on the port and leaves no callback', async () => {
  const limit = 16 * 1024 * 1024
  const refusal = 'request body larger than the limit of ' + limit + ' bytes'
  const page = new Page({ answer: () => new TypeError('Load failed') })
  page.run(`__VANTREL_INTERNALS__.invoke('first').catch(() => {})`)
  await page.settle(10)
  // The posted text of a call with an empty string; its two ids may differ
  // from call to call by a few digits, which the margins of 100 cover.
  page.run(`__VANTREL_INTERNALS__.invoke('c', '')`)
  const envelope = page.posted[page.posted.length - 1].length
  // UTF-8 bytes of the posted text, and the string that makes it that large.
  const cases = [
    { name: '16 MiB - 100', bytes: limit - 100, unit: 'a', unitBytes: 1, posted: true },
    { name: '16 MiB + 100', bytes: limit + 100, unit: 'a', unitBytes: 1, posted: false },
    { name: '50 MB', bytes: 50000000, unit: 'a', unitBytes: 1, posted: false },
    // Fewer code units than the limit, more bytes: counted.
    { name: 'two-byte characters, under', bytes: limit - 100, unit: '\u00e9', unitBytes: 2, posted: true },
    { name: 'two-byte characters, over', bytes: limit + 100, unit: '\u00e9', unitBytes: 2, posted: false },
    { name: 'surrogate pairs, under', bytes: limit - 100, unit: '\ud83d\ude00', unitBytes: 4, posted: true },
    { name: 'surrogate pairs, over', bytes: limit + 100, unit: '\ud83d\ude00', unitBytes: 4, posted: false },
    { name: 'lone surrogates, over', bytes: limit + 100, unit: '\ud800', unitBytes: 3, posted: false }
  ]
  for (const c of cases) {
    const count = Math.floor((c.bytes - envelope) / c.unitBytes)
    const postedBefore = page.posted.length
    const callbacksBefore = page.run('__VANTREL_INTERNALS__.callbacks.size')
    page.run(`
      window.outcome = 'pending'
      __VANTREL_INTERNALS__.invoke('c', ${JSON.stringify(c.unit)}.repeat(${count}))
        .then(() => { outcome = 'resolved' }, (e) => { outcome = String(e) })
    `)
    await page.settle()
    const callbacks = page.run('__VANTREL_INTERNALS__.callbacks.size') - callbacksBefore
    if (c.posted) {
      assert.equal(page.posted.length, postedBefore + 1, c.name)
      assert.equal(page.value('outcome'), 'pending', c.name)
      assert.equal(callbacks, 2, c.name)
    } else {
      assert.equal(page.posted.length, postedBefore, c.name)
      assert.equal(page.value('outcome'), refusal, c.name)
      assert.equal(callbacks, 0, c.name)
    }
  }
})

test('runCallback warns about an id it does not know', () => {
  const page = new Page()
  page.run('__VANTREL_INTERNALS__.runCallback(5, 1)')
  assert.equal(page.warnings().length, 1)
  assert.match(page.warnings()[0].values[0], /^\[VANTREL\] Couldn't find callback id 5\. /)
  const kept = page.run(`
    const id = __VANTREL_INTERNALS__.transformCallback((v) => v * 2, false)
    const once = __VANTREL_INTERNALS__.transformCallback((v) => v, true)
    __VANTREL_INTERNALS__.runCallback(id, 1)
    __VANTREL_INTERNALS__.runCallback(once, 1)
    const result = [__VANTREL_INTERNALS__.callbacks.has(id), __VANTREL_INTERNALS__.callbacks.has(once),
                    __VANTREL_INTERNALS__.callbacks.get(id)(21)]
    __VANTREL_INTERNALS__.unregisterCallback(id)
    __VANTREL_INTERNALS__.unregisterCallback(12345)
    result.concat(__VANTREL_INTERNALS__.callbacks.has(id))
  `)
  assert.deepEqual([...kept], [true, false, 42, false])
})

test('an id already in use is drawn again, so concurrent calls keep their own answers', async () => {
  const page = new Page({ answer: () => new Promise(() => {}) })
  // The draws clash with ids in use: 5 twice, then 5 and 6 again.
  page.run(`
    const draws = [5, 5, 6, 5, 6, 8, 9]
    window.crypto = { getRandomValues(array) { array[0] = draws.shift(); return array } }
    window.settled = []
    const record = (name, p) => p.then((v) => settled.push([name, 'ok', v]), (e) => settled.push([name, 'error', e]))
    record('first', __VANTREL_INTERNALS__.invoke('first'))
    record('second', __VANTREL_INTERNALS__.invoke('second'))
  `)
  const ids = page.requests.map((r) => [r.init.headers['Vantrel-Callback'], r.init.headers['Vantrel-Error']])
  assert.deepEqual(ids, [['5', '6'], ['8', '9']])
  page.run(`
    __VANTREL_INTERNALS__.runCallback(9, 'second refused')
    __VANTREL_INTERNALS__.runCallback(5, 'first answered')
  `)
  await page.settle()
  assert.deepEqual(page.value('settled'), [
    ['second', 'error', 'second refused'],
    ['first', 'ok', 'first answered']
  ])
  assert.equal(page.run('__VANTREL_INTERNALS__.callbacks.size'), 0)
  assert.deepEqual(page.warnings(), [])
})

test('calls made before ipc exists are queued and sent in order', async () => {
  // Defers the definition of the bridge object's ipc, as if it came late.
  const page = new Page({
    beforeScripts(page) {
      page.run(`
        const define = Object.defineProperty
        window.deferred = []
        Object.defineProperty = function (holder, name, descriptor) {
          if (holder === window.__VANTREL_INTERNALS__ && name === 'ipc') {
            deferred.push(() => define(holder, name, descriptor))
            return holder
          }
          return define(holder, name, descriptor)
        }
      `)
    }
  })
  page.run(`
    __VANTREL_INTERNALS__.invoke('first').catch(() => {})
    __VANTREL_INTERNALS__.invoke('second').catch(() => {})
  `)
  await page.settle(120)
  assert.equal(page.requests.length, 0)
  page.run('deferred[0]()')
  page.run(`__VANTREL_INTERNALS__.invoke('third').catch(() => {})`) // queued behind the others
  await page.settle(120)
  assert.deepEqual(page.requests.map((r) => r.url.split('/').pop()), ['first', 'second', 'third'])
})

test('event delivery runs the listed listeners and unregistering drops a callback', () => {
  const page = new Page()
  const seen = page.run(`
    window.seen = []
    const handler = __VANTREL_INTERNALS__.transformCallback((e) => seen.push([e.id, e.payload]))
    Object.defineProperty(window, '__internal_unstable_listeners_object_id__', { value: Object.create(null) })
    window['__internal_unstable_listeners_object_id__']['vantrel://resize'] = {}
    Object.defineProperty(window['__internal_unstable_listeners_object_id__']['vantrel://resize'], 7,
      { value: { target: { kind: 'Any' }, handlerId: handler }, configurable: true })
    const deliver = window['__internal_unstable_listeners_function_id__']
    deliver({ event: 'vantrel://resize', payload: '{"width":1}' }, [7, 8])
    deliver({ event: 'vantrel://move', payload: '{}' }, [7])
    window.__VANTREL_EVENT_PLUGIN_INTERNALS__.unregisterListener('vantrel://resize', 7)
    window.__VANTREL_EVENT_PLUGIN_INTERNALS__.unregisterListener('vantrel://resize', 99)
    window.__VANTREL_EVENT_PLUGIN_INTERNALS__.unregisterListener('none', 7)
    JSON.stringify([seen, __VANTREL_INTERNALS__.callbacks.has(handler)])
  `)
  assert.deepEqual(JSON.parse(seen), [[[7, '{"width":1}']], false])
})

test('print asks the host and its promise is refused', async () => {
  const page = new Page()
  page.run(`window.printed = []; window.print('ignored').catch((e) => printed.push(e))`)
  await page.settle(10)
  assert.equal(page.requests[0].url, 'ipc://localhost/plugin%3Awebview%7Cprint')
  assert.equal(page.requests[0].init.body, '{}')
  assert.deepEqual(page.value('printed'), ['Command plugin:webview|print not allowed by ACL'])
})
