// SPDX-License-Identifier: MIT
// The bridge object's postMessage: carries one call message to the host, over
// the "ipc" custom scheme until that fails once in this document, then over
// the message port.
//
// The bridge key lives in this closure only. Nothing here hands it to an
// object or function that the page could replace or observe: every global the
// transport uses after document start is captured now, and the objects that
// carry the key have no prototype (so no accessor a page adds to
// Object.prototype runs on them).
;(function () {
  const key = __PALVENOR_FILL_BRIDGE_KEY__
  // The most the host takes of one call, in UTF-8 bytes, and its refusal of more.
  const maxMessageBytes = __PALVENOR_FILL_MAX_MESSAGE_BYTES__
  const tooLargeRefusal = __PALVENOR_FILL_TOO_LARGE_REFUSAL__

  const fetchRequest = window.fetch.bind(window)
  const port = window.ipc
  const postToPort = port ? port.postMessage.bind(port) : null
  const stringify = JSON.stringify
  const encodeComponent = encodeURIComponent
  const createObject = Object.create
  const ownKeys = Object.keys
  const isView = ArrayBuffer.isView
  const isArray = Array.isArray
  const toText = String
  const apply = Reflect.apply
  const codeUnitAt = String.prototype.charCodeAt
  const internals = window.__VANTREL_INTERNALS__

  let customProtocolFailed = false

  // Map → plain object, Uint8Array and ArrayBuffer → arrays of numbers, and
  // objects that know their own bridge form → that form.
  function replacer(_name, value) {
    if (value instanceof Map) {
      return Object.fromEntries(value)
    }
    if (value instanceof Uint8Array) {
      return Array.from(value)
    }
    if (value instanceof ArrayBuffer) {
      return Array.from(new Uint8Array(value))
    }
    if (value !== null && typeof value === 'object' && '__VANTREL_TO_IPC_KEY__' in value) {
      return value.__VANTREL_TO_IPC_KEY__()
    }
    return value
  }

  function jsonText(value) {
    const text = stringify(value, replacer)
    return text === undefined ? 'null' : text
  }

  // Throws the encoder's error for a payload that has no such form.
  function encodePayload(payload) {
    if (payload instanceof ArrayBuffer || isView(payload)) {
      return { contentType: 'application/octet-stream', body: payload }
    }
    if (isArray(payload)) {
      // fetch carries an Array as its text. Made here, a failure to make it
      // (a Symbol inside, nesting too deep) is the call's own error instead
      // of a failed transport.
      return { contentType: 'application/octet-stream', body: toText(payload) }
    }
    return { contentType: 'application/json', body: jsonText(payload) }
  }

  // A call whose payload cannot be encoded settles at once: its error
  // callback gets the encoder's error (and removes the success callback).
  function refuseUnencodable(message, failure) {
    internals.runCallback(message.error, failure)
  }

  function isOwnHeader(name) {
    const lower = String(name).toLowerCase()
    return (
      lower === 'content-type' ||
      lower === 'vantrel-callback' ||
      lower === 'vantrel-error' ||
      lower === 'vantrel-invoke-key'
    )
  }

  // Whether `text` takes more than the host's limit in UTF-8, as the engine
  // hands it over (a lone surrogate becomes U+FFFD, 3 bytes). Counted only
  // where the text's length alone does not tell.
  function exceedsLimit(text) {
    if (text.length > maxMessageBytes) {
      return true
    }
    if (text.length * 3 <= maxMessageBytes) {
      return false
    }
    let bytes = 0
    for (let i = 0; i < text.length && bytes <= maxMessageBytes; i++) {
      const unit = apply(codeUnitAt, text, [i])
      if (unit < 0x80) {
        bytes += 1
      } else if (unit < 0x800) {
        bytes += 2
      } else if (unit >= 0xd800 && unit < 0xdc00 && i + 1 < text.length &&
        apply(codeUnitAt, text, [i + 1]) >= 0xdc00 && apply(codeUnitAt, text, [i + 1]) < 0xe000) {
        bytes += 4
        i++
      } else {
        bytes += 3
      }
    }
    return bytes > maxMessageBytes
  }

  function sendByPort(message) {
    if (!postToPort) {
      console.error('[VANTREL] the message port is missing; the call cannot be sent')
      return
    }
    let text
    try {
      const options = Object.assign({}, message.options, {
        customProtocolIpcBlocked: customProtocolFailed
      })
      text =
        '{"cmd":' + stringify(message.cmd) +
        ',"callback":' + stringify(message.callback) +
        ',"error":' + stringify(message.error) +
        ',"options":' + jsonText(options) +
        ',"payload":' + jsonText(message.payload) +
        ',"__VANTREL_INVOKE_KEY__":' + stringify(key) +
        '}'
    } catch (failure) {
      refuseUnencodable(message, failure)
      return
    }
    // The host would refuse it unread, with no call to answer: the call
    // settles now, as the scheme settles it.
    if (exceedsLimit(text)) {
      internals.runCallback(message.error, tooLargeRefusal)
      return
    }
    postToPort(text)
  }

  function readAnswer(response, callback, error) {
    const id = response.headers.get('Vantrel-Response') === 'ok' ? callback : error
    const type = (response.headers.get('Content-Type') || '').split(',')[0].trim()
    const body =
      type === 'application/json'
        ? response.json()
        : type === 'text/plain'
          ? response.text()
          : response.arrayBuffer()
    return body.then((value) => ({ id, value }))
  }

  function sendByScheme(message) {
    let encoded
    try {
      encoded = encodePayload(message.payload)
    } catch (failure) {
      refuseUnencodable(message, failure)
      return
    }
    const { contentType, body } = encoded
    const headers = createObject(null)
    const extra = message.options && message.options.headers
    if (extra) {
      for (const name of ownKeys(extra)) {
        if (!isOwnHeader(name)) {
          headers[name] = extra[name]
        }
      }
    }
    headers['Content-Type'] = contentType
    headers['Vantrel-Callback'] = String(message.callback)
    headers['Vantrel-Error'] = String(message.error)
    headers['Vantrel-Invoke-Key'] = key
    const init = createObject(null)
    init.method = 'POST'
    init.headers = headers
    init.body = body
    let request
    try {
      request = fetchRequest('ipc://localhost/' + encodeComponent(message.cmd), init)
    } catch (failure) {
      request = Promise.reject(failure)
    }
    request
      .then((response) => readAnswer(response, message.callback, message.error))
      .then(
        (answer) => internals.runCallback(answer.id, answer.value),
        (failure) => {
          // The console is looked up now, not captured: it never sees the key.
          console.warn(
            'IPC custom protocol failed, Vantrel will now use the postMessage interface instead',
            failure
          )
          customProtocolFailed = true
          sendByPort(message)
        }
      )
  }

  Object.defineProperty(internals, 'postMessage', {
    value: function postMessage(message) {
      if (customProtocolFailed) {
        sendByPort(message)
      } else {
        sendByScheme(message)
      }
    }
  })
})()
