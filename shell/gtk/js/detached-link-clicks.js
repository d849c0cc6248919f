// SPDX-License-Identifier: MIT
// Runs in the page's world of the top frame, before any page script. A link
// element that is not in the document ("a = document.createElement('a');
// a.href = ...; a.download = ...; a.click()", the usual way to save a file the
// page made) is followed without any listener of the document seeing the
// click. This script tells the host's isolated world of such a click, by an
// event on the document, just before the link is followed.
(function () {
    'use strict';
    var apply = Reflect.apply;
    var click = HTMLElement.prototype.click;
    var dispatchEvent = EventTarget.prototype.dispatchEvent;
    var isConnected = Object.getOwnPropertyDescriptor(Node.prototype, 'isConnected').get;
    var eventType = Object.getOwnPropertyDescriptor(Event.prototype, 'type').get;
    var hasAttribute = Element.prototype.hasAttribute;
    var getAttribute = Element.prototype.getAttribute;
    var anchorHref = Object.getOwnPropertyDescriptor(HTMLAnchorElement.prototype, 'href').get;
    var areaHref = Object.getOwnPropertyDescriptor(HTMLAreaElement.prototype, 'href').get;
    var stringify = JSON.stringify;
    var Anchor = HTMLAnchorElement;
    var Area = HTMLAreaElement;
    var Custom = CustomEvent;
    var Mouse = MouseEvent;
    var doc = document;

    var hrefOf = function (element) {
        if (element instanceof Anchor) {
            return apply(anchorHref, element, []);
        }
        if (element instanceof Area) {
            return apply(areaHref, element, []);
        }
        return '';
    };

    var tell = function (element) {
        var href = hrefOf(element);
        if (href === '' || apply(isConnected, element, [])) {
            return;
        }
        var download = apply(hasAttribute, element, ['download'])
            ? apply(getAttribute, element, ['download'])
            : null;
        var detail = stringify({ link: href, download: download });
        apply(dispatchEvent, doc, [new Custom('palvenor-detached-link-click', { detail: detail })]);
    };

    HTMLElement.prototype.click = function () {
        tell(this);
        return apply(click, this, arguments);
    };
    EventTarget.prototype.dispatchEvent = function (event) {
        if (event instanceof Mouse && apply(eventType, event, []) === 'click') {
            tell(this);
        }
        return apply(dispatchEvent, this, arguments);
    };
})();
