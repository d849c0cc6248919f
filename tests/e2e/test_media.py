# SPDX-License-Identifier: MIT
"""Camera and microphone in the real engine (the test program uses the
engine's mock devices): granted without a prompt to the service's pages and
its subdomains', while screen capture is refused. That a page of another
origin is refused is the core decision's (unit-tested with URLs): the
navigation rule never lets such a page into the window."""

import json
import unittest

from harness import HarnessTestCase, html_page

# Each request in turn, reported as the sorted kinds of the tracks it got, or
# the error's name.
REQUESTS = [{"video": True, "audio": True}, {"video": True}, {"audio": True}]


def capturing_page(name, then=""):
    return html_page(f"""
    <script>
      (async function () {{
        var results = [];
        for (var constraints of {json.dumps(REQUESTS)}) {{
          try {{
            var stream = await navigator.mediaDevices.getUserMedia(constraints);
            results.push(stream.getTracks().map(function (t) {{ return t.kind; }}).sort());
            stream.getTracks().forEach(function (t) {{ t.stop(); }});
          }} catch (error) {{
            results.push(error.name);
          }}
        }}
        await report({json.dumps(name)}, results);
        {then}
      }})();
    </script>
    """)


GRANTED = [["audio", "video"], ["video"], ["audio"]]


class CameraTest(HarnessTestCase):
    routes = {
        "palvenor.test/": capturing_page(
            "home", then="location.href = 'http://meet.palvenor.test/room';"),
        "meet.palvenor.test/room": capturing_page("subdomain"),
    }

    def test_the_service_and_its_subdomains_get_camera_and_microphone(self):
        app = self.start_app()
        self.assertEqual(self.service.wait_for_report("home"), GRANTED)
        self.assertEqual(self.service.wait_for_report("subdomain"), GRANTED)
        # No prompt of any kind: the window is the only one.
        self.assertEqual(len(self.x.search(pid=app.pid)), 1)


class ScreenCaptureTest(HarnessTestCase):
    # Screen capture needs a user action: the click on the page starts it.
    routes = {
        "palvenor.test/": html_page("""
            <div id="area" style="position:fixed;inset:0"></div>
            <script>
              document.getElementById('area').addEventListener('click', async function () {
                try {
                  var stream = await navigator.mediaDevices.getDisplayMedia({video: true});
                  report('screen', stream.getTracks().map(function (t) { return t.kind; }));
                } catch (error) {
                  report('screen', error.name);
                }
              });
              report('home', true);
            </script>
            """),
    }

    def test_the_screen_is_refused_to_the_service_too(self):
        self.start_app()
        self.service.wait_for_report("home")
        geometry = self.focused_window_geometry()
        self.x.click(geometry.x + 200, geometry.y + 200)
        self.assertEqual(self.service.wait_for_report("screen"), "NotAllowedError")


if __name__ == "__main__":
    unittest.main()
