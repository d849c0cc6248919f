// SPDX-License-Identifier: MIT
// The event group's page side: unregistering a listener drops its callback.
Object.defineProperty(window, '__VANTREL_EVENT_PLUGIN_INTERNALS__', {
  value: {
    unregisterListener: function (event, eventId) {
      const registry = window['__internal_unstable_listeners_object_id__']
      const listeners = registry && registry[event]
      const record = listeners && listeners[eventId]
      if (record) {
        window.__VANTREL_INTERNALS__.unregisterCallback(record.handlerId)
      }
    }
  }
})
