// SPDX-License-Identifier: MIT
// The core of the bridge object: the pattern, the call dispatch, callbacks,
// invoke and event delivery.
;(function () {
  const internals = window.__VANTREL_INTERNALS__

  function define(holder, name, value) {
    Object.defineProperty(holder, name, { value })
  }

  // Prototype freezing: off in this configuration.

  // The pattern, deep-frozen: nested objects first, then the object.
  function deepFreeze(object) {
    for (const name of Object.getOwnPropertyNames(object)) {
      const value = object[name]
      if (value !== null && typeof value === 'object') {
        deepFreeze(value)
      }
    }
    return Object.freeze(object)
  }
  define(internals, '__VANTREL_PATTERN__', deepFreeze(__PALVENOR_FILL_PATTERN__))

  // Under the "brownfield" pattern every call message goes straight to the transport.
  define(
    internals,
    'ipc',
    Object.freeze(function ipc(message) {
      internals.postMessage(message)
    })
  )

  const callbacks = new Map()

  // A random 32-bit id that no stored callback has: an id drawn twice would
  // hand one call's answer to another's callback.
  function freshId() {
    let id
    do {
      id = window.crypto.getRandomValues(new Uint32Array(1))[0]
    } while (callbacks.has(id))
    return id
  }

  function transformCallback(callback, once) {
    const id = freshId()
    callbacks.set(id, (value) => {
      if (once) {
        callbacks.delete(id)
      }
      return callback && callback(value)
    })
    return id
  }

  function unregisterCallback(id) {
    callbacks.delete(id)
  }

  function runCallback(id, value) {
    const callback = callbacks.get(id)
    if (callback) {
      callback(value)
    } else {
      console.warn(
        `[VANTREL] Couldn't find callback id ${id}. This can happen when the page is reloaded ` +
          'while the host is still running an asynchronous operation.'
      )
    }
  }

  // Calls made before `ipc` exists wait here, in order, until it does.
  const queued = []
  let poll = null

  function send(message) {
    if (internals.ipc && queued.length === 0) {
      internals.ipc(message)
      return
    }
    queued.push(message)
    if (poll === null) {
      poll = setInterval(() => {
        if (!internals.ipc) {
          return
        }
        clearInterval(poll)
        poll = null
        for (const waiting of queued.splice(0)) {
          internals.ipc(waiting)
        }
      }, 50)
    }
  }

  function invoke(cmd, payload = {}, options) {
    return new Promise((resolve, reject) => {
      const callback = transformCallback((value) => {
        resolve(value)
        callbacks.delete(error)
      }, true)
      const error = transformCallback((value) => {
        reject(value)
        callbacks.delete(callback)
      }, true)
      send({ cmd, callback, error, payload, options })
    })
  }

  function convertFileSrc(filePath, protocol = 'asset') {
    return protocol + '://localhost/' + encodeURIComponent(filePath)
  }

  define(internals, 'convertFileSrc', convertFileSrc)
  define(internals, 'transformCallback', transformCallback)
  define(internals, 'unregisterCallback', unregisterCallback)
  define(internals, 'runCallback', runCallback)
  define(internals, 'callbacks', callbacks)
  define(internals, 'invoke', invoke)

  // Event delivery: runs the listeners named by `ids` for the event of `eventData`
  // (the host's scripts name it by shell_names::event_delivery_global).
  define(window, '__internal_unstable_listeners_function_id__', function (eventData, ids) {
    const registry = window['__internal_unstable_listeners_object_id__']
    const listeners = registry && registry[eventData.event]
    if (!listeners) {
      return
    }
    for (const id of ids) {
      const record = listeners[id]
      if (record) {
        eventData.id = id
        internals.runCallback(record.handlerId, eventData)
      }
    }
  })
})()
