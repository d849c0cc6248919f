// SPDX-License-Identifier: MIT
// A small stand-in for a page, enough to run the bridge scripts in Node: a
// fresh script realm with a window, fetch, the message port, a console that
// records, and minimal DOM events and elements.
'use strict'

const fs = require('node:fs')
const vm = require('node:vm')

// The document-start scripts the program gives its main web view, in their
// order and filled, and the bridge key they were made with: written at build
// time by the program's own assembly (tests/tools/document_scripts.cpp) into
// the file that PALVENOR_DOCUMENT_SCRIPTS names (ctest sets it).
function readDocumentScripts() {
  const variable = 'PALVENOR_DOCUMENT_SCRIPTS'
  const file = process.env[variable]
  if (!file) {
    throw new Error(variable + ' is not set: it names the document_scripts.json that the build ' +
      'writes (build/release/generated/document_scripts.json after a release build)')
  }
  let written
  try {
    written = JSON.parse(fs.readFileSync(file, 'utf8'))
  } catch (failure) {
    throw new Error(variable + ' names ' + file + ', which cannot be read (' + failure.message +
      '): build the target palvenor_document_scripts')
  }
  if (typeof written.bridge_key !== 'string' || !Array.isArray(written.scripts)) {
    throw new Error(variable + ' names ' + file + ', which holds no bridge_key and scripts')
  }
  return written
}

const { bridge_key: testKey, scripts: documentScripts } = readDocumentScripts()

// An answer of the "ipc" scheme as the page's fetch sees it.
function response({ status = 200, headers = {}, body = '' }) {
  const lower = {}
  for (const [name, value] of Object.entries(headers)) {
    lower[name.toLowerCase()] = value
  }
  return {
    status,
    headers: { get: (name) => (name.toLowerCase() in lower ? lower[name.toLowerCase()] : null) },
    json: () => Promise.resolve(JSON.parse(body)),
    text: () => Promise.resolve(body),
    arrayBuffer: () => Promise.resolve(new TextEncoder().encode(body).buffer)
  }
}

// Answers every scheme request the way the host answers a refused call.
function refusingHost(request) {
  const command = decodeURIComponent(request.url.slice('ipc://localhost/'.length))
  return response({
    headers: { 'Vantrel-Response': 'error', 'Content-Type': 'application/json' },
    body: JSON.stringify('Command ' + command + ' not allowed by ACL')
  })
}

// The members the engine reads from fetch's options.
const fetchInitMembers = [
  'body', 'cache', 'credentials', 'duplex', 'headers', 'integrity', 'keepalive', 'method', 'mode',
  'priority', 'redirect', 'referrer', 'referrerPolicy', 'signal', 'window'
]

class Page {
  constructor({ answer = refusingHost, runScripts = true, beforeScripts } = {}) {
    this.requests = []
    this.posted = []
    this.logs = []
    this.answer = answer
    const page = this
    const logger = (level) => (...values) => page.logs.push({ level, values })
    this.context = vm.createContext({
      console: { log: logger('log'), warn: logger('warn'), error: logger('error') },
      setInterval,
      clearInterval,
      setTimeout,
      TextEncoder,
      URL,
      fetch(url, init) {
        page.requests.push({ url, init })
        // Reads the request options as the engine does, so that any accessor
        // reachable from them would run.
        for (const member of fetchInitMembers) {
          void init[member]
        }
        void init.headers[Symbol.iterator]
        try {
          const answer = page.answer({ url, init })
          return answer instanceof Error ? Promise.reject(answer) : Promise.resolve(answer)
        } catch (failure) {
          return Promise.reject(failure)
        }
      }
    })
    this.run(`
      globalThis.window = globalThis
      window.crypto = {
        getRandomValues(array) {
          for (let i = 0; i < array.length; ++i) array[i] = Math.floor(Math.random() * 2 ** 32)
          return array
        }
      }
      class EventTarget {
        constructor() { this.listeners = {} }
        addEventListener(type, listener) { (this.listeners[type] ||= []).push(listener) }
        dispatchEvent(event) {
          for (const listener of this.listeners[event.type] || []) {
            if (event.immediateStopped) break
            listener.call(this, event)
          }
        }
      }
      class Node extends EventTarget {}
      class HTMLElement extends Node {
        constructor(tagName, attributes = {}, parent = null) {
          super()
          this.tagName = tagName.toUpperCase()
          this.nodeName = this.tagName
          this.attributes = attributes
          this.parent = parent
        }
        getAttribute(name) { return name in this.attributes ? this.attributes[name] : null }
        hasAttribute(name) { return name in this.attributes }
      }
      class Event {
        constructor(type, init = {}) {
          Object.assign(this, { button: 0, detail: 1, clientX: 0, clientY: 0 }, init)
          this.type = type
          this.defaultPrevented = !!init.defaultPrevented
          this.immediateStopped = false
        }
        preventDefault() { this.defaultPrevented = true }
        stopImmediatePropagation() { this.immediateStopped = true }
        composedPath() {
          const path = []
          for (let node = this.target; node; node = node.parent) path.push(node)
          return path.concat([document, window])
        }
      }
      Object.setPrototypeOf(window, EventTarget.prototype)
      window.listeners = {}
      window.document = new EventTarget()
      document.nodeName = '#document'
      window.HTMLElement = HTMLElement
      window.Event = Event
    `)
    // The message port, as the web view layer defines it before every other script.
    const port = (text) => page.posted.push(text)
    this.context.__hostPost = port
    this.run(`
      Object.defineProperty(window, 'ipc', {
        value: Object.freeze({ postMessage: ((post) => (text) => post(text))(__hostPost) })
      })
      delete globalThis.__hostPost
    `)
    if (beforeScripts) {
      beforeScripts(this)
    }
    if (runScripts) {
      for (const script of documentScripts) {
        this.run(script)
      }
    }
  }

  run(code) {
    return vm.runInContext(code, this.context)
  }

  // Lets the page's promise callbacks and the bridge's timers run.
  settle(milliseconds = 0) {
    return new Promise((resolve) => setTimeout(resolve, milliseconds))
  }

  // A JSON-able value of the page, as a value of this realm.
  value(expression) {
    return JSON.parse(this.run('JSON.stringify(' + expression + ')'))
  }

  warnings() {
    return this.logs.filter((entry) => entry.level === 'warn')
  }
}

module.exports = { Page, response, testKey }
