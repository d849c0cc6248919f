// SPDX-License-Identifier: MIT
// The page's message port: window.ipc.postMessage(text) hands the text to the
// host. The host's message handler lives in an isolated script world that the
// page cannot reach; at document start that world sends this one a
// MessagePort through window.postMessage. This script takes that first
// message before any listener of the page sees it, and sends every text
// through the port, keeping texts posted before the port arrived.
//
// Everything it relies on later is taken from the built-ins now, before any
// page script runs, so that a page that replaces them cannot see the port or
// the texts.
(function () {
    'use strict';
    var apply = Reflect.apply;
    var getter = function (prototype, name) {
        return Object.getOwnPropertyDescriptor(prototype, name).get;
    };
    var eventSource = getter(MessageEvent.prototype, 'source');
    var eventData = getter(MessageEvent.prototype, 'data');
    var eventPorts = getter(MessageEvent.prototype, 'ports');
    var stopImmediatePropagation = Event.prototype.stopImmediatePropagation;
    var addEventListener = EventTarget.prototype.addEventListener;
    var removeEventListener = EventTarget.prototype.removeEventListener;
    var postToPort = MessagePort.prototype.postMessage;

    var port = null;
    // No prototype, so no setter of the page's can see what is stored here.
    var waiting = Object.create(null);
    var waitingCount = 0;

    var takePort = function (event) {
        if (port !== null || apply(eventSource, event, []) !== window) {
            return;
        }
        var ports = apply(eventPorts, event, []);
        if (apply(eventData, event, []) !== '__PALVENOR_MESSAGE_PORT__' || ports.length !== 1) {
            return;
        }
        apply(stopImmediatePropagation, event, []);
        apply(removeEventListener, window, ['message', takePort, true]);
        port = ports[0];
        for (var i = 0; i < waitingCount; i++) {
            apply(postToPort, port, [waiting[i]]);
        }
        waiting = null;
    };
    apply(addEventListener, window, ['message', takePort, true]);

    // The host takes texts only; any other value is ignored here.
    var postMessage = function (text) {
        if (typeof text !== 'string') {
            return;
        }
        if (port === null) {
            waiting[waitingCount++] = text;
        } else {
            apply(postToPort, port, [text]);
        }
    };
    Object.defineProperty(window, 'ipc', {
        value: Object.freeze({ postMessage: postMessage }),
    });
})();
