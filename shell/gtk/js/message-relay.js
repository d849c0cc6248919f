// SPDX-License-Identifier: MIT
// Runs in the host's isolated script world of the top frame, the only place
// that holds the "ipc" message handler. It hands the page's world one end of a
// private channel (taken there by the message port script) and forwards each
// text that arrives on it to the host.
(function () {
    'use strict';
    var handler = window.webkit.messageHandlers.ipc;
    var channel = new MessageChannel();
    channel.port1.onmessage = function (event) {
        if (typeof event.data === 'string') {
            handler.postMessage(event.data);
        }
    };
    window.postMessage('__PALVENOR_MESSAGE_PORT__', '*', [channel.port2]);
})();
