# SPDX-License-Identifier: MIT
"""The side pointer buttons in the real engine: X buttons 8 and 9 reach the
page as mouse events of buttons 3 and 4 and go back and forward in history,
unless the page cancels the "mouseup"; the engine itself never sees them."""

import unittest

from harness import HarnessTestCase, html_page

# Where the pointer clicks, in the web view's coordinates: a new place each
# time, since xdotool waits for a pointer motion that a move to where the
# pointer already is never makes.
BACK_AT, FORWARD_AT = (240, 180), (310, 205)

# Reports each time it is shown (also from the back-forward cache) and every
# mouse event it sees, with the fields the host fills in.
RECORDER = """
<div style="position:fixed;inset:0"></div>
<script>
  window.addEventListener('pageshow', function () {
    report('view height', window.innerHeight);
    report('shown', location.pathname);
  });
  var seen = [];
  for (var type of ['mousedown', 'mouseup', 'click', 'auxclick', 'contextmenu']) {
    document.addEventListener(type, function (event) {
      seen.push({type: event.type, button: event.button, buttons: event.buttons,
                 detail: event.detail, clientX: event.clientX, clientY: event.clientY,
                 x: event.x, pageY: event.pageY, layerX: event.layerX,
                 screenX: event.screenX - window.screenX,
                 screenY: event.screenY - window.screenY,
                 bubbles: event.bubbles, cancelable: event.cancelable,
                 composed: event.composed, ctrlKey: event.ctrlKey, shiftKey: event.shiftKey,
                 onElement: event.target.tagName});
      if (event.type === 'mouseup') {
        report('events ' + location.pathname, seen);
        seen = [];
      }
    });
  }
</script>
"""


def expected_events(button, bit, at):
    x, y = at
    fields = {"detail": 1, "clientX": x, "clientY": y, "x": x, "pageY": y, "layerX": x,
              "screenX": x, "screenY": y,
              "bubbles": True, "cancelable": True, "composed": True, "ctrlKey": False,
              "shiftKey": False, "onElement": "DIV", "button": button}
    return [{"type": "mousedown", "buttons": bit, **fields},
            {"type": "mouseup", "buttons": 0, **fields}]


def home_then(path):
    """The home page, whose first visit goes on to `path`: that page then has
    one page of history behind it."""
    return html_page(RECORDER + f"""
        <script>
          if (!sessionStorage.getItem('visited')) {{
            sessionStorage.setItem('visited', '1');
            setTimeout(function () {{ location.href = '{path}'; }}, 300);
          }}
        </script>
        """)


class SideButtonTestCase(HarnessTestCase):
    maxDiff = None
    def setUp(self):
        super().setUp()
        self.start_app()

    def shown(self):
        return [report.value for report in self.service.reports("shown")]

    def wait_until_shown(self, pages):
        self.service.wait_for(lambda: len(self.shown()) >= len(pages), 30, f"pages shown {pages}")
        self.assertEqual(self.shown(), pages)

    def click(self, button, at):
        geometry = self.focused_window_geometry()
        # The web view fills the window below its menu bar.
        view_top = geometry.y + geometry.height - self.service.wait_for_report("view height")
        self.x.click(geometry.x + at[0], view_top + at[1], button=button)


class BackAndForwardTest(SideButtonTestCase):
    routes = {
        "palvenor.test/": home_then("/second"),
        "palvenor.test/second": html_page(RECORDER),
    }

    def test_button_8_goes_back_and_button_9_forward(self):
        self.wait_until_shown(["/", "/second"])
        self.click(8, BACK_AT)
        self.wait_until_shown(["/", "/second", "/"])
        self.assertEqual(self.service.reports("events /second")[0].value,
                         expected_events(3, 8, BACK_AT))
        self.click(9, FORWARD_AT)
        self.wait_until_shown(["/", "/second", "/", "/second"])
        self.assertEqual(self.service.reports("events /")[0].value,
                         expected_events(4, 16, FORWARD_AT))
        # Each page was fetched once: back and forward are history steps.
        self.assertEqual(len(self.service.requests(path="/second")), 1)


class CancelledMouseupTest(SideButtonTestCase):
    routes = {
        "palvenor.test/": home_then("/sticky"),
        "palvenor.test/sticky": html_page(RECORDER + """
            <script>
              document.addEventListener('mouseup', function (event) { event.preventDefault(); });
            </script>
            """),
    }

    def test_a_page_that_cancels_the_mouseup_stays(self):
        self.wait_until_shown(["/", "/sticky"])
        self.click(8, BACK_AT)
        self.assertEqual(self.service.wait_for_report("events /sticky"),
                         expected_events(3, 8, BACK_AT))
        # A plain click after it reaches the page that is shown once the
        # window has done what it does for button 8.
        self.click(1, FORWARD_AT)
        self.service.wait_for(lambda: len(self.service.reports("events /sticky")) == 2, 30,
                              "the next click did not reach /sticky")
        self.assertEqual(self.shown(), ["/", "/sticky"])


if __name__ == "__main__":
    unittest.main()
