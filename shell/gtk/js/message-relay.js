// SPDX-License-Identifier: MIT
// Runs in the host's isolated script world of the top frame, the only place
// that holds the "ipc" message handler. It hands the page's world a detached
// element (taken there by the message port script) and forwards each text
// dispatched on it to the host.
//
// The hand-off happens at document start, before any script of the page: if
// the page's world has not run yet, its request for the node gets it later.
// Once the node is taken nothing here answers such a request again, so a page
// that asks later never learns the node.
(function () {
    'use strict';
    var handler = window.webkit.messageHandlers.ipc;
    var node = document.createElement('span');
    node.addEventListener('__palvenor_relay_text__', function (event) {
        if (typeof event.detail === 'string') {
            handler.postMessage(event.detail);
        }
    });

    // Whether the page's world took the node: it cancels the hand-off event.
    var handOver = function () {
        var event = new MouseEvent('__palvenor_relay_handoff__', {
            relatedTarget: node,
            cancelable: true,
        });
        return !window.dispatchEvent(event);
    };
    var answerRequest = function (event) {
        event.stopImmediatePropagation();
        window.removeEventListener('__palvenor_relay_ready__', answerRequest, true);
        handOver();
    };
    if (!handOver()) {
        window.addEventListener('__palvenor_relay_ready__', answerRequest, true);
    }
})();
