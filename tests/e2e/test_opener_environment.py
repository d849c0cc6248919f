# SPDX-License-Identifier: MIT
"""The browser that a link opens in gets the program's environment, less what
the program set for its engine alone: the compositing mode it chose for the
machine. What the user set is the user's, and goes on."""

import unittest
from pathlib import Path

from harness import HarnessTestCase, html_page

ENGINE_ONLY = "WEBKIT_DISABLE_COMPOSITING_MODE"


def has_render_node():
    return any(Path("/dev/dri").glob("renderD*")) if Path("/dev/dri").is_dir() else False


class OpenerEnvironmentTest(HarnessTestCase):
    # The page says whether it is composited, then follows a link to another
    # host: one launch of the opener.
    routes = {"palvenor.test/": html_page("""
        <a id="away" href="http://other.example/away">away</a>
        <script>
          report('composited', matchMedia('(-webkit-transform-3d)').matches);
          setTimeout(function () { document.getElementById('away').click(); }, 100);
        </script>
        """)}

    def test_the_opener_gets_no_variable_of_the_engine_alone(self):
        if has_render_node():
            self.skipTest("this machine has a render node: its GL renderer decides")
        # The user's environment, and whether the page is then composited: the
        # program sets the variable itself where the user has not.
        for environment, composited in [({}, False), ({ENGINE_ONLY: "1"}, False),
                                        ({ENGINE_ONLY: "0"}, True)]:
            with self.subTest(environment=environment):
                (self.home.path / "opener.log").unlink(missing_ok=True)
                before = len(self.service.reports("composited"))
                app = self.start_app(extra_environment=environment)
                try:
                    self.service.wait_for(lambda: self.service.reports("composited")[before:], 30,
                                          "no report of the page")
                    self.service.wait_for(self.home.opener_calls, 30, "the link launched nothing")
                finally:
                    app.stop()
                self.assertIs(self.service.reports("composited")[before].value, composited)
                self.assertEqual(self.home.opener_calls(), [["http://other.example/away"]])
                # Exactly the environment the program was started with; the
                # recorder's shell sets its own PWD.
                opener = self.home.opener_environment()
                opener.pop("PWD", None)
                self.assertEqual(opener.get(ENGINE_ONLY), environment.get(ENGINE_ONLY))
                self.assertEqual(opener, self.session.environment(environment))


if __name__ == "__main__":
    unittest.main()
