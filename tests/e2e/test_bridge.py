# SPDX-License-Identifier: MIT
"""The page bridge in the real engine, as the service's page meets it: the
bridge object and its descriptors, every call refused by the access list
through both transports, the "ipc" scheme's answers to requests the page makes
itself, dropped calls with a wrong key, the fallback when the page's
Content-Security-Policy blocks the scheme, drag regions and the link-click
catcher."""

import unittest

from harness import HarnessTestCase, Response, html_page

WRONG_KEY = "WRONGKEY0123456789ab"
WRONG_LINE = "palvenor: dropped a bridge call that carried a wrong bridge key"

# Runs before the page's other scripts and keeps what the console is given.
CONSOLE = """
<script>
  window.consoleErrors = [];
  window.consoleWarnings = [];
  console.error = function (text) { consoleErrors.push(String(text)); };
  console.warn = function (text) { consoleWarnings.push(String(text)); };
  window.refusals = [];
  window.addEventListener('unhandledrejection', function (event) {
    refusals.push(String(event.reason));
    event.preventDefault();
  });
  window.settle = function (promise) {
    return promise.then(function (value) { return {ok: value}; },
                        function (value) { return {error: value}; });
  };
  window.within = function (promise, milliseconds) {
    return Promise.race([promise, new Promise(function (resolve) {
      setTimeout(function () { resolve('pending'); }, milliseconds);
    })]);
  };
</script>
"""

BRIDGE_PAGE = html_page("""
  <iframe id="frame" src="/child"></iframe>
  <script>
  (async function () {
    'use strict';
    var internals = window.__VANTREL_INTERNALS__;
    function describe(holder, name) {
      var d = Object.getOwnPropertyDescriptor(holder, name);
      return d ? [d.writable, d.enumerable, d.configurable] : null;
    }
    var fixed = ['isVantrel', '__VANTREL_INTERNALS__', '__internal_unstable_listeners_function_id__',
                 '__VANTREL_EVENT_PLUGIN_INTERNALS__'].map(function (n) { return describe(window, n); })
      .concat(['metadata', '__VANTREL_PATTERN__', 'postMessage', 'ipc', 'convertFileSrc',
               'transformCallback', 'unregisterCallback', 'runCallback', 'callbacks', 'invoke']
              .map(function (n) { return describe(internals, n); }))
      .concat([describe(internals.plugins, 'path')]);
    var changes = [
      function () { window.isVantrel = false; },
      function () { delete window.__VANTREL_INTERNALS__; },
      function () { internals.invoke = null; },
      function () { Object.defineProperty(internals, 'metadata', {value: {}}); },
      function () { internals.__VANTREL_PATTERN__.pattern = 'other'; },
      function () { internals.plugins.path = {}; },
    ].filter(function (change) {
      try { change(); return true; } catch (e) { return false; }
    }).length;

    var fetchKey = 'plugin:__VANTREL_CHANNEL__|fetch';
    var calls = {
      openUrl: await settle(internals.invoke('plugin:opener|open_url', {url: 'https://other.example/'})),
      bare: await settle(internals.invoke('nothing')),
      print: await settle(window.print()),
      fetchWithoutId: await settle(internals.invoke(fetchKey)),
      fetchNothingStored: await settle(internals.invoke(fetchKey, null,
                                                        {headers: {'Vantrel-Channel-Id': '4000000000'}})),
    };

    async function ask(method, headers, body) {
      try {
        var answer = await within(fetch('ipc://localhost/nothing',
                                        {method: method, headers: headers, body: body}), 2000);
        if (answer === 'pending') return 'pending';
        return {status: answer.status, body: await answer.text(),
                type: answer.headers.get('Content-Type')};
      } catch (e) {
        return 'failed: ' + e;
      }
    }
    var good = {'Content-Type': 'application/json', 'Vantrel-Invoke-Key': 'x',
                'Vantrel-Callback': '1', 'Vantrel-Error': '2'};
    function headers(changes) { return Object.assign({}, good, changes); }
    var requests = {
      get: await ask('GET'),
      options: await ask('OPTIONS'),
      badCallback: await ask('POST', headers({'Vantrel-Callback': '12a'}), '{}'),
      hugeCallback: await ask('POST', headers({'Vantrel-Callback': '4294967296'}), '{}'),
      html: await ask('POST', headers({'Content-Type': 'text/html'}), '<p>'),
      badJson: await ask('POST', headers({}), '{"a":'),
      wrongKey: await ask('POST', headers({'Vantrel-Invoke-Key': '""" + WRONG_KEY + """'}), '{}'),
    };

    window.ipc.postMessage('{}');
    window.ipc.postMessage(JSON.stringify({cmd: 'nothing', callback: 1, error: 2, payload: null,
                                           __VANTREL_INVOKE_KEY__: '""" + WRONG_KEY + """'}));
    await new Promise(function (resolve) { setTimeout(resolve, 1000); });

    report('bridge', {
      isVantrel: window.isVantrel,
      metadata: internals.metadata,
      path: internals.plugins.path,
      pattern: internals.__VANTREL_PATTERN__,
      patternFrozen: Object.isFrozen(internals.__VANTREL_PATTERN__),
      ipcFrozen: Object.isFrozen(internals.ipc),
      plugins: describe(internals, 'plugins'),
      fixed: fixed,
      changes: changes,
      calls: calls,
      requests: requests,
      errors: consoleErrors,
      warnings: consoleWarnings,
    });
  })();
  </script>
""", head=CONSOLE)

CHILD = html_page("""
  <script>
    report('child', {isVantrel: typeof window.isVantrel,
                     internals: typeof window.__VANTREL_INTERNALS__, ipc: typeof window.ipc});
  </script>
""")

# The page forbids connections other than to itself, so the "ipc" scheme is blocked.
BLOCKED_PAGE = Response(html_page("""
  <script>
  (async function () {
    var violations = 0;
    document.addEventListener('securitypolicyviolation', function () { violations += 1; });
    var internals = window.__VANTREL_INTERNALS__;
    var first = await within(settle(internals.invoke('plugin:opener|open_url', {url: 'https://x.example/'})), 5000);
    var warningsAfterFirst = consoleWarnings.slice();
    var violationsAfterFirst = violations;
    var second = await within(settle(internals.invoke('nothing', new Uint8Array([1, 2]))), 5000);
    await new Promise(function (resolve) { setTimeout(resolve, 300); });
    var loads = Number(sessionStorage.getItem('loads') || 0) + 1;
    sessionStorage.setItem('loads', String(loads));
    report('blocked', {load: loads, first: first, second: second,
                       warningsAfterFirst: warningsAfterFirst, warnings: consoleWarnings,
                       violationsAfterFirst: violationsAfterFirst, violations: violations});
    if (loads === 1) location.reload();
  })();
  </script>
""", head=CONSOLE), headers=[("Content-Security-Policy", "connect-src 'self'")])

POINTER_PAGE = html_page("""
  <div id="region" data-vantrel-drag-region style="height:40px">
    <button id="inner">inside</button>
  </div>
  <a id="plain" href="https://other.example/plain">plain</a>
  <script>
  (async function () {
    var laterPresses = 0;
    document.addEventListener('mousedown', function () { laterPresses += 1; });
    function press(element) {
      var event = new MouseEvent('mousedown', {bubbles: true, cancelable: true, button: 0, detail: 1});
      element.dispatchEvent(event);
      return event.defaultPrevented;
    }
    var drag = {region: press(document.getElementById('region')),
                inner: press(document.getElementById('inner'))};
    drag.laterPresses = laterPresses;

    // The last click listener: notes what the catcher did, then keeps the page here.
    var caughtNow = null;
    window.addEventListener('click', function (event) {
      caughtNow = event.defaultPrevented;
      event.preventDefault();
    });
    function click(attributes, init, preventFirst) {
      var anchor = document.createElement('a');
      for (var name in attributes) anchor.setAttribute(name, attributes[name]);
      anchor.textContent = 'link';
      document.body.appendChild(anchor);
      if (preventFirst) anchor.addEventListener('click', function (e) { e.preventDefault(); });
      var event = new MouseEvent('click', Object.assign({bubbles: true, cancelable: true}, init));
      anchor.dispatchEvent(event);
      anchor.remove();
      return caughtNow === true && !preventFirst;
    }
    var web = 'https://other.example/page';
    var clicks = {
      blank: click({href: web, target: '_blank'}, {}),
      shift: click({href: web}, {shiftKey: true}),
      control: click({href: 'http://other.example/'}, {ctrlKey: true}),
      mailto: click({href: 'mailto:someone@other.example', target: '_blank'}, {}),
      tel: click({href: 'tel:+100', target: '_blank'}, {}),
      plain: click({href: web}, {}),
      command: click({href: web, target: '_blank'}, {metaKey: true}),
      alt: click({href: web, target: '_blank'}, {altKey: true}),
      prevented: click({href: web, target: '_blank'}, {}, true),
      middle: click({href: web, target: '_blank'}, {button: 1}),
      ftp: click({href: 'ftp://other.example/f', target: '_blank'}, {}),
      blob: click({href: URL.createObjectURL(new Blob(['x'])), target: '_blank'}, {}),
    };
    await new Promise(function (resolve) { setTimeout(resolve, 1500); });
    report('pointer', {drag: drag, clicks: clicks, refusals: refusals.slice().sort()});
  })();
  </script>
""", head=CONSOLE)


class BridgeTest(HarnessTestCase):
    routes = {
        "palvenor.test/": BRIDGE_PAGE,
        "palvenor.test/child": CHILD,
        "palvenor.test/blocked": BLOCKED_PAGE,
        "palvenor.test/pointer": POINTER_PAGE,
    }

    def test_the_bridge_object_calls_and_scheme_answers(self):
        app = self.start_app()
        page = self.service.wait_for_report("bridge", timeout=60)

        self.assertTrue(page["isVantrel"])
        self.assertEqual(page["metadata"], {"currentWindow": {"label": "main"},
                                            "currentWebview": {"label": "main"}})
        self.assertEqual(page["path"], {"sep": "/", "delimiter": ":"})
        self.assertEqual(page["pattern"], {"pattern": "brownfield"})
        self.assertTrue(page["patternFrozen"])
        self.assertTrue(page["ipcFrozen"])
        self.assertEqual(page["plugins"], [True, True, True])
        self.assertEqual(page["fixed"], [[False, False, False]] * len(page["fixed"]))
        self.assertEqual(len(page["fixed"]), 15)
        self.assertEqual(page["changes"], 0)

        refused = "Command {} not allowed by ACL"
        self.assertEqual(page["calls"], {
            "openUrl": {"error": refused.format("plugin:opener|open_url")},
            "bare": {"error": refused.format("nothing")},
            "print": {"error": refused.format("plugin:webview|print")},
            "fetchWithoutId": {"error": "missing channel id header"},
            "fetchNothingStored": {"error": "data not found"},
        })

        requests = page["requests"]
        text = "text/plain"
        self.assertEqual(requests["get"],
                         {"status": 405, "body": "only POST and OPTIONS are allowed", "type": text})
        self.assertEqual(requests["options"]["status"], 200)
        self.assertEqual(requests["badCallback"],
                         {"status": 500, "type": text,
                          "body": "Vantrel callback header value must be a numeric string"})
        self.assertEqual(requests["hugeCallback"]["body"],
                         "Vantrel callback header value must be a numeric string")
        self.assertEqual(requests["html"],
                         {"status": 500, "type": text,
                          "body": "content type text/html is not implemented"})
        self.assertEqual(requests["badJson"]["status"], 500)
        self.assertIn("parse error", requests["badJson"]["body"])
        self.assertEqual(requests["wrongKey"], "pending")

        # "{}" shows its fault in the console and nothing else happens.
        self.assertEqual(len(page["errors"]), 1, page["errors"])
        self.assertTrue(page["errors"][0].startswith("JSON error: "), page["errors"])
        self.assertEqual(page["warnings"], [])

        # Both wrong-key calls were dropped with one line each, naming no key.
        stderr = app.stderr()
        self.assertEqual([line for line in stderr.splitlines() if "bridge key" in line],
                         [WRONG_LINE, WRONG_LINE], stderr)
        self.assertNotIn(WRONG_KEY, stderr)

        self.assertEqual(self.service.wait_for_report("child"),
                         {"isVantrel": "undefined", "internals": "undefined", "ipc": "undefined"})
        self.assertOpenerCalls([])

    def test_a_blocked_scheme_falls_back_to_the_message_port(self):
        self.service.routes["palvenor.test/"] = BLOCKED_PAGE
        self.start_app()
        self.service.wait_for(lambda: len(self.service.reports("blocked")) >= 2, 60,
                              "the page and its reload reported")
        fallback = "IPC custom protocol failed, Vantrel will now use the postMessage interface instead"
        for load, report in enumerate(self.service.reports("blocked"), start=1):
            page = report.value
            self.assertEqual(page["load"], load)
            # The first call still settles, over the port.
            self.assertEqual(page["first"], {"error": "Command plugin:opener|open_url not allowed by ACL"})
            self.assertEqual(page["warningsAfterFirst"], [fallback])
            self.assertEqual(page["violationsAfterFirst"], 1)
            # The second goes straight to the port: no new attempt, no new warning.
            self.assertEqual(page["second"], {"error": "Command nothing not allowed by ACL"})
            self.assertEqual(page["warnings"], [fallback])
            self.assertEqual(page["violations"], 1)
        self.assertOpenerCalls([])

    def test_drag_regions_and_the_click_catcher(self):
        self.service.routes["palvenor.test/"] = POINTER_PAGE
        self.start_app()
        page = self.service.wait_for_report("pointer", timeout=60)

        # A press on the region is suppressed, later listeners included; on the button inside, not.
        self.assertEqual(page["drag"], {"region": True, "inner": False, "laterPresses": 1})

        self.assertEqual(page["clicks"], {
            "blank": True, "shift": True, "control": True, "mailto": True, "tel": True,
            "plain": False, "command": False, "alt": False, "prevented": False,
            "middle": False, "ftp": False, "blob": False,
        })
        open_url = "Command plugin:opener|open_url not allowed by ACL"
        self.assertEqual(page["refusals"],
                         sorted([open_url] * 5 + ["Command plugin:window|start_dragging not allowed by ACL"]))
        self.assertOpenerCalls([])


if __name__ == "__main__":
    unittest.main()
