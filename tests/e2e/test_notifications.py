# SPDX-License-Identifier: MIT
"""Web notifications in the real engine: a page of the service (or of a
subdomain) gets the permission without a prompt, and its notifications reach
the desktop's notification server (a stand-in on the test's session bus);
clicking one brings the window to the front and tells the page, and one that
the page closes is withdrawn. That a page of another origin is refused is the
core decision's (unit-tested with URLs): the navigation rule never lets such a
page into the window."""

import unittest

from harness import HarnessTestCase, html_page


def notifying_page(name, titles, then=""):
    """Asks for the permission on a click (the engine wants a user action for
    that), then shows a notification of each title; closes the second one a
    moment later, and runs `then` once the first is clicked."""
    return html_page(f"""
    <div id="area" style="position:fixed;inset:0"></div>
    <script>
      var before = Notification.permission;
      document.getElementById('area').addEventListener('click', async function () {{
        var permission = await Notification.requestPermission();
        await report('{name} permission', [before, permission]);
        var shown = {titles!r}.map(function (title) {{
          return new Notification(title, {{body: 'Starts in five minutes'}});
        }});
        shown[0].onclick = async function () {{ await report('clicked', true); {then} }};
        if (shown[1]) {{ setTimeout(function () {{ shown[1].close(); }}, 300); }}
      }});
      // Ready for the click once painted.
      window.addEventListener('load', function () {{
        requestAnimationFrame(function () {{
          requestAnimationFrame(function () {{ report('{name}', true); }});
        }});
      }});
    </script>
    """)


class NotificationTest(HarnessTestCase):
    routes = {
        "palvenor.test/": notifying_page(
            "home", ["Meeting", "Withdrawn"],
            then="location.href = 'http://team.palvenor.test/';"),
        "team.palvenor.test/": notifying_page("subdomain", ["Team"]),
    }

    def test_the_service_shows_notifications_and_a_click_brings_the_window_forward(self):
        server = self.start_notification_server()
        app = self.start_app()
        window = self.x.wait_for_window(name="^Palvenor$")
        # Granted without a prompt.
        self.service.wait_for_report("home")
        geometry = self.focused_window_geometry(window)
        self.x.click(geometry.x + 200, geometry.y + 200)
        self.assertEqual(self.service.wait_for_report("home permission"), ["default", "granted"])
        self.assertEqual(len(self.x.search(pid=app.pid)), 1)

        meeting, withdrawn = server.wait_for_notifications(2)
        self.assertEqual([meeting["summary"], meeting["body"], withdrawn["summary"]],
                         ["Meeting", "Starts in five minutes", "Withdrawn"])
        # A click on the notification is its default action.
        self.assertEqual(meeting["actions"][:1], ["default"])
        # The page closed the second one: it left the desktop.
        server.wait_for(lambda _: withdrawn["id"] in server.closed(), 30, "not withdrawn")
        self.assertNotIn(meeting["id"], server.closed())

        # Another window has the focus; a click on the notification brings the
        # program's window forward, and the page hears of the click.
        self.start_app(["xmessage", "-geometry", "+0+0", "holds the focus"])
        holder = self.x.wait_for_window(name="^xmessage$")
        self.x.focus(holder)
        self.service.wait_for(lambda: self.x.focused_window() == holder, 10, "no focus moved")
        server.invoke(meeting["id"])
        self.service.wait_for(lambda: self.x.focused_window() == window, 30,
                              "the click did not bring the window forward")
        self.assertTrue(self.service.wait_for_report("clicked"))

        # A subdomain of the service gets the permission too.
        # (A click that comes right after the window was brought forward only
        # activates it: clicks go on until one reaches the page.)
        self.service.wait_for_report("subdomain")
        offsets = iter(range(10, 300, 10))

        def clicked_in_subdomain():
            self.x.click(geometry.x + 200 + next(offsets), geometry.y + 210)
            return self.service.reports("subdomain permission")

        self.service.wait_for(clicked_in_subdomain, 30, "no click reached the subdomain page")
        self.assertEqual(self.service.wait_for_report("subdomain permission"),
                         ["default", "granted"])
        self.assertEqual(server.wait_for_notifications(3)[2]["summary"], "Team")


if __name__ == "__main__":
    unittest.main()
