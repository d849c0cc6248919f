# SPDX-License-Identifier: MIT
"""A page's own navigations, in no action of the user, in the real engine: the
engine does not say which frame one is for, so the program finds out. The top
frame's move to another site opens the browser (within the page's launch
limit) and the page stays; a frame's opens nothing; about:blank is refused in
the top frame and loads in a frame that was given it."""

import unittest
from dataclasses import dataclass, field

from harness import HarnessTestCase, html_page

HOME = "http://palvenor.test/"
# How long a case is given to show itself before the page counts as having stayed.
SETTLE_MS = 2500


def top_page(then="", frames="", head="", inline=""):
    """The service's page: it reports 'home', runs `inline` while it loads and
    `then` a moment later and reports 'acted' once it ran through, reports
    'left' if it is ever replaced and 'stayed' (with its URL) once the case
    had its time."""
    return html_page(frames + f"""
        <script>
          report('home', location.href);
          window.addEventListener('pagehide', function () {{ report('left', location.href); }});
          {inline}
          setTimeout(function () {{
            {then}
            report('acted', true);
          }}, 200);
          setTimeout(function () {{ report('stayed', location.href); }}, {SETTLE_MS});
        </script>
        """, head=head)


def frame_page(name, then=""):
    """A frame's page: reports `name` with its URL, then runs `then`."""
    return html_page(f"""
        <script>
          report({name!r}, location.href);
          setTimeout(function () {{ {then} }}, 200);
        </script>
        """)


@dataclass
class Case:
    name: str
    routes: dict
    # The recorder's runs: what the browser was given.
    opened: list = field(default_factory=list)
    # Reports (name, value) that must come, beyond the top page's staying.
    reported: list = field(default_factory=list)


OTHER = "http://other.example/"
FRAME = '<iframe id="f" src="/frame"></iframe>'

CASES = [
    # The top frame, no frame in the page: another site opens in the browser.
    Case("top_location_href", {"palvenor.test/": top_page(f"location.href = '{OTHER}href';")},
         opened=[[f"{OTHER}href"]]),
    Case("top_location_assign", {"palvenor.test/": top_page(f"location.assign('{OTHER}assign');")},
         opened=[[f"{OTHER}assign"]]),
    Case("top_location_replace",
         {"palvenor.test/": top_page(f"location.replace('{OTHER}replace');")},
         opened=[[f"{OTHER}replace"]]),
    Case("top_location_while_loading",
         {"palvenor.test/": top_page(inline=f"window.location = '{OTHER}inline';")},
         opened=[[f"{OTHER}inline"]]),
    Case("top_meta_refresh",
         {"palvenor.test/": top_page(
             head=f'<meta http-equiv="refresh" content="0;url={OTHER}refresh">')},
         opened=[[f"{OTHER}refresh"]]),
    Case("top_form_submit",
         {"palvenor.test/": top_page(
             "document.getElementById('form').submit();",
             frames=f'<form id="form" action="{OTHER}form"><input name="q" value="1"></form>')},
         opened=[[f"{OTHER}form?q=1"]]),
    # Ten moves, 100 ms apart: the page's own launches, at most one every 2 s.
    Case("top_timer_flood",
         {"palvenor.test/": top_page(f"""
             var i = 0;
             var timer = setInterval(function () {{
               location.href = '{OTHER}timer' + i;
               if (++i === 10) {{ clearInterval(timer); }}
             }}, 100);""")},
         opened=[[f"{OTHER}timer0"]]),
    Case("top_about_blank", {"palvenor.test/": top_page("location.href = 'about:blank';")}),
    Case("top_about_blank_after_blank_frame",
         {"palvenor.test/": top_page(inline="""
             var blank = document.createElement('iframe');
             blank.src = 'about:blank';
             document.body.appendChild(blank);
             location.href = 'about:blank';""")}),
    # Frames: nothing opens, and a frame given about:blank or srcdoc shows it.
    Case("frame_own_location",
         {"palvenor.test/": top_page(frames=FRAME),
          "palvenor.test/frame": frame_page("frame", f"location.href = '{OTHER}frame';")},
         reported=[("frame", "http://palvenor.test/frame")]),
    Case("subdomain_frame_own_location",
         {"palvenor.test/": top_page(
             frames='<iframe src="http://docs.palvenor.test/frame"></iframe>'),
          "docs.palvenor.test/frame": frame_page("frame", f"location.assign('{OTHER}frame');")},
         reported=[("frame", "http://docs.palvenor.test/frame")]),
    Case("frame_moves_the_top",
         {"palvenor.test/": top_page(frames=FRAME),
          "palvenor.test/frame": frame_page("frame", f"top.location.href = '{OTHER}busted';")},
         reported=[("frame", "http://palvenor.test/frame")]),
    # Cannot be told from the top frame's own about:blank: the frame keeps its page.
    Case("frame_own_about_blank",
         {"palvenor.test/": top_page(frames=FRAME),
          "palvenor.test/frame": frame_page("frame", """
              location.href = 'about:blank';
              setTimeout(function () { report('frame stayed', location.href); }, 1500);""")},
         reported=[("frame stayed", "http://palvenor.test/frame")]),
    Case("frame_moved_by_top",
         {"palvenor.test/": top_page(
             f"document.getElementById('f').src = '{OTHER}moved'; "
             f"frames[0].location = '{OTHER}moved-again';", frames=FRAME),
          "palvenor.test/frame": frame_page("frame")}),
    Case("frame_made_by_top",
         {"palvenor.test/": top_page(
             f"var made = document.createElement('iframe'); made.src = '{OTHER}made'; "
             "document.body.appendChild(made);")}),
    # Gone before the program asks: the frame's report still tells.
    Case("frame_made_and_removed_by_top",
         {"palvenor.test/": top_page(
             f"var made = document.createElement('iframe'); made.src = '{OTHER}gone'; "
             "document.body.appendChild(made); made.remove();")}),
    # The page keeps its thread busy past the program's question: with no
    # answer in time the frame's own document gets the safe answer.
    Case("busy_page_gets_the_safe_answer",
         {"palvenor.test/": top_page(
             "var late = document.createElement('iframe');"
             "late.srcdoc = \"<script src='/__harness.js'></scr\" + \"ipt>"
             "<script>report('late srcdoc', location.href);</scr\" + \"ipt>\";"
             "document.body.appendChild(late);"
             "var until = Date.now() + 2000; while (Date.now() < until) {}"
             "setTimeout(function () { report('busy done', late.contentWindow.location.href); }, 1000);")},
         reported=[("busy done", "about:blank")]),
    # With a frame in the page, the top frame's own move cannot be told from
    # the frame's: nothing opens.
    Case("top_location_with_a_frame",
         {"palvenor.test/": top_page(f"location.href = '{OTHER}href';", frames=FRAME),
          "palvenor.test/frame": frame_page("frame")}),
    Case("frame_documents",
         {"palvenor.test/": top_page(
             "var f = document.getElementById('f');"
             "f.addEventListener('load', function () {"
             "  report('emptied', f.contentWindow.location.href); });"
             "f.src = 'about:blank';"
             "var inline = document.createElement('iframe');"
             "inline.srcdoc = \"<script src='/__harness.js'></scr\" + \"ipt>"
             "<script>report('srcdoc', location.href);</scr\" + \"ipt>\";"
             "document.body.appendChild(inline);",
             frames=FRAME),
          "palvenor.test/frame": frame_page("frame")},
         reported=[("emptied", "about:blank"), ("srcdoc", "about:srcdoc")]),
]


class ScriptNavigationTest(HarnessTestCase):
    def check(self, case):
        self.service.routes = case.routes
        app = self.start_app()
        self.assertEqual(self.service.wait_for_report("home"), HOME)
        # The case's script ran through: a case that opens nothing shows
        # nothing otherwise.
        self.assertIs(self.service.wait_for_report("acted"), True)
        for name, value in case.reported:
            self.assertEqual(self.service.wait_for_report(name), value, name)
        self.assertEqual(self.service.wait_for_report("stayed"), HOME)
        self.assertEqual(self.service.reports("left"), [])
        if case.opened:
            self.service.wait_for(lambda: len(self.home.opener_calls()) >= len(case.opened), 30,
                                  "the browser was not started")
        self.assertOpenerCalls(case.opened)
        fetched = [r for r in self.service.requests(host="other.example") if r.method != "CONNECT"]
        self.assertEqual(fetched, [])
        self.assertEqual(len(self.service.requests(host="palvenor.test", path="/")), 1)
        self.assertTrue(app.running())


def _test_for(case):
    return lambda self: self.check(case)


for _case in CASES:
    setattr(ScriptNavigationTest, f"test_{_case.name}", _test_for(_case))


if __name__ == "__main__":
    unittest.main()
