# SPDX-License-Identifier: MIT
"""The questions a page's engine would put to the user, answered by the host
at once and with nothing drawn: alert(), confirm() and prompt(), a leave-page
check, and an HTTP login asked for by the top page or by a small sandboxed frame
of a subdomain."""

import unittest

from harness import Geometry, HarnessTestCase, Response, html_page

PAGE_COLOUR = (0x33, 0x99, 0x66)
ONE_COLOUR = "<style>html,body{margin:0;height:100%;background:#339966}</style>"
# The menu bar lies above the page; everything below it is the page's.
MENU_BAR_HEIGHT = 60


def coloured_page(body):
    return html_page(body, head=ONE_COLOUR)


def login_required(body):
    """The service's own answer to a request without credentials."""
    return Response(coloured_page(body), status=401,
                    headers=[("WWW-Authenticate", 'Basic realm="Palvenor"')])


class PageQuestionCase(HarnessTestCase):
    def page_area(self, window):
        geometry = self.x.geometry(window)
        return Geometry(geometry.x, geometry.y + MENU_BAR_HEIGHT, geometry.width,
                        geometry.height - MENU_BAR_HEIGHT)

    def assertNothingDrawnOverThePage(self, name):
        """The page's colour in the whole web view: the engine draws its own
        dialogs inside the view, over the page."""
        window = self.x.wait_for_window(name="^Palvenor$")
        self.x.wait_for_colour(PAGE_COLOUR, self.page_area(window),
                               self.home.path / f"{name}.png", share=1.0, timeout=10)


class ScriptDialogTest(PageQuestionCase):
    routes = {
        "palvenor.test/": coloured_page("""
        <script>
          report('home', true);
          // After the first paint, so that a dialog would be drawn over the page.
          setTimeout(() => {
            const start = performance.now();
            const alerted = alert('Are you there?');
            const confirmed = confirm('Delete everything?');
            const prompted = prompt('Your name?', 'the default text');
            report('answers', {alert: alerted === undefined ? 'undefined' : alerted,
                               confirm: confirmed, prompt: prompted,
                               milliseconds: performance.now() - start});
          }, 500);
        </script>"""),
    }

    def test_alert_confirm_and_prompt_are_answered_at_once_and_show_nothing(self):
        app = self.start_app()
        self.service.wait_for_report("home")
        answers = self.service.wait_for_report("answers", timeout=15)
        self.assertEqual({key: answers[key] for key in ("alert", "confirm", "prompt")},
                         {"alert": "undefined", "confirm": False, "prompt": None})
        self.assertLess(answers["milliseconds"], 1000)
        self.assertNothingDrawnOverThePage("after-dialogs")
        self.assertTrue(app.running())


# A leave-page check that would hold every navigation away from the page; the
# engine asks it only once the user has acted on the page, so the page reports
# its first click.
LEAVE_PAGE_CHECK = """
<script>
  report('home', performance.getEntriesByType('navigation')[0].type);
  addEventListener('beforeunload', event => { event.preventDefault(); event.returnValue = ''; });
  addEventListener('click', () => report('clicked', true), {once: true});
</script>"""


class LeavePageCase(PageQuestionCase):
    def click_into_page(self):
        geometry = self.focused_window_geometry()
        # Not the screen's middle, where the pointer starts and would not move.
        self.x.click(geometry.x + 200, geometry.y + 200)
        self.service.wait_for_report("clicked")


class LeavePageReloadTest(LeavePageCase):
    routes = {"palvenor.test/": coloured_page(LEAVE_PAGE_CHECK)}

    def test_reloading_a_page_with_a_leave_page_check_reloads_it(self):
        self.start_app()
        self.assertEqual(self.service.wait_for_report("home"), "navigate")
        self.click_into_page()
        self.x.key("F5", window=self.x.wait_for_window(name="^Palvenor$"))
        self.service.wait_for(lambda: len(self.service.reports("home")) == 2, 15,
                              "the page with a leave-page check did not reload")
        self.assertEqual(self.service.reports("home")[-1].value, "reload")
        self.assertNothingDrawnOverThePage("after-reload")


class LeavePageLinkTest(LeavePageCase):
    routes = {
        "palvenor.test/": coloured_page(
            "<a href='/next' style='display:block;height:100%'>next</a>" + LEAVE_PAGE_CHECK),
        "palvenor.test/next": coloured_page("<script>report('next', location.href)</script>"),
    }

    def test_a_link_on_a_page_with_a_leave_page_check_is_followed(self):
        self.start_app()
        self.service.wait_for_report("home")
        self.click_into_page()
        self.assertEqual(self.service.wait_for_report("next", timeout=15),
                         "http://palvenor.test/next")
        self.assertNothingDrawnOverThePage("after-link")


class LoginTest(PageQuestionCase):
    def test_the_top_page_asking_for_a_login_shows_its_own_answer(self):
        self.service.routes = {
            "palvenor.test/": login_required(
                "<p>Sign in first</p><script>report('login page', document.body.innerText)"
                "</script>"),
        }
        app = self.start_app()
        self.assertEqual(self.service.wait_for_report("login page", timeout=15), "Sign in first")
        [request] = self.service.requests(host="palvenor.test", path="/")
        self.assertNotIn("Authorization", request.headers)
        self.assertNothingDrawnOverThePage("login-page")
        self.assertTrue(app.running())

    def test_a_sandboxed_frame_of_a_subdomain_asking_for_a_login_holds_nothing(self):
        self.service.routes = {
            "palvenor.test/": coloured_page(
                "<iframe sandbox='allow-scripts' src='http://files.palvenor.test/secret' "
                "width=10 height=10 style='border:0;position:fixed;right:0;bottom:0'></iframe>"
                "<script>addEventListener('load', () => report('home loaded', true))</script>"),
            "files.palvenor.test/secret": login_required(
                "<script>report('frame login page', location.href)</script>"),
        }
        self.start_app()
        self.assertEqual(self.service.wait_for_report("frame login page", timeout=15),
                         "http://files.palvenor.test/secret")
        self.service.wait_for_report("home loaded", timeout=15)
        self.assertEqual([request.headers.get("Authorization") for request in
                          self.service.requests(host="files.palvenor.test", path="/secret")],
                         [None])
        self.assertNothingDrawnOverThePage("frame-login")


if __name__ == "__main__":
    unittest.main()
