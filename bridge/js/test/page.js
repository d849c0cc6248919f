// SPDX-License-Identifier: MIT
// A small stand-in for a page, enough to run the bridge scripts in Node: a
// fresh script realm with a window, fetch, the message port, a console that
// records, and minimal DOM events and elements.
'use strict'

const fs = require('node:fs')
const path = require('node:path')
const vm = require('node:vm')

const scriptsDirectory = path.join(__dirname, '..')
const openerScriptsDirectory = path.join(__dirname, '..', '..', '..', 'opener', 'js')

const testKey = 'T3st+K3y.0123456789a'

function jsonParse(value) {
  const json = JSON.stringify(value).replace(/[\\']/g, (c) => '\\' + c)
  return "JSON.parse('" + json + "')"
}

function fill(text, fillings) {
  return text.replace(/__PALVENOR_FILL_([A-Z_]+?)__/g, (placeholder, name) => {
    if (!(name in fillings)) {
      throw new Error('no filling for ' + placeholder)
    }
    return fillings[name]
  })
}

function read(file, directory = scriptsDirectory) {
  return fs.readFileSync(path.join(directory, file), 'utf8')
}

function wrapped(script) {
  return '(function () { ' + script + ' })();'
}

// The document-start scripts in their order, filled as the host fills them.
function documentScripts({ windowLabel = 'main', webviewLabel = 'main' } = {}) {
  return [
    read('shell-marker.js'),
    fill(read('transport.js'), { BRIDGE_KEY: jsonParse(testKey) }),
    fill(read('metadata.js'), {
      WINDOW_LABEL: JSON.stringify(windowLabel),
      WEBVIEW_LABEL: JSON.stringify(webviewLabel)
    }),
    fill(read('core.js'), { PATTERN: jsonParse({ pattern: 'brownfield' }) }),
    wrapped(read('click-catcher.js', openerScriptsDirectory)),
    wrapped(fill(read('path.js'), { PATH_SEP: jsonParse('/'), PATH_DELIMITER: jsonParse(':') })),
    wrapped(read('event.js')),
    wrapped(fill(read('drag-regions.js'), { OS_NAME: jsonParse('macos') })),
    wrapped(read('print.js'))
  ]
}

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
      for (const script of documentScripts()) {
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

module.exports = { Page, documentScripts, read, fill, jsonParse, response, testKey }
