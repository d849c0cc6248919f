# SPDX-License-Identifier: MIT
"""The main window's navigation rule in the real engine: what loads in the
window, what goes to the system opener (the recorder here) and what is refused."""

import json
import unittest

from harness import HarnessTestCase, Response, html_page

# How long a refused navigation is given to show itself before the page counts
# as having stayed.
SETTLE_SECONDS = 1.5


def clicking_page(name, targets, pause_seconds=SETTLE_SECONDS):
    """A page that reports `name` with its own URL, then follows each link in
    `targets` in turn, `pause_seconds` apart, and finally reports "stayed". A
    target is a URL, or a URL and the link's other attributes."""
    def link(i, target):
        href, attributes = (target, "") if isinstance(target, str) else target
        return f'<a id="link{i}" href="{href}" {attributes}>{i}</a> '

    links = "".join(link(i, target) for i, target in enumerate(targets))
    return html_page(links + f"""
    <script>
      report({json.dumps(name)}, location.href);
      var targets = {len(targets)};
      var next = 0;
      function follow() {{
        if (next === targets) {{
          report('stayed', location.href);
          return;
        }}
        document.getElementById('link' + next++).click();
        setTimeout(follow, {int(pause_seconds * 1000)});
      }}
      setTimeout(follow, 100);
    </script>
    """)


class ServiceNavigationTest(HarnessTestCase):
    # Each page of the service follows a link to the next one.
    routes = {
        "palvenor.test/": clicking_page("home", ["http://palvenor.test:8080/port?x=1"]),
        "palvenor.test/port": clicking_page("port", ["http://docs.palvenor.test/one/level"]),
        "docs.palvenor.test/one/level": clicking_page(
            "subdomain", ["http://a.b.c.palvenor.test:81/deep/er/path#part"]),
        "a.b.c.palvenor.test/deep/er/path": clicking_page(
            "deep subdomain", ["https://secure.palvenor.test/tls"]),
    }

    def test_the_service_and_its_subdomains_load_in_the_window(self):
        self.start_app()
        arrivals = [
            ("home", "http://palvenor.test/"),
            ("port", "http://palvenor.test:8080/port?x=1"),
            ("subdomain", "http://docs.palvenor.test/one/level"),
            ("deep subdomain", "http://a.b.c.palvenor.test:81/deep/er/path#part"),
        ]
        for name, url in arrivals:
            self.assertEqual(self.service.wait_for_report(name), url)
        # An https page of the service is let through too: the engine asks the
        # fixture service for a tunnel to it (which it does not play).
        self.service.wait_for(lambda: self.service.requests(host="secure.palvenor.test"), 30,
                              "no attempt to load the https page")
        self.assertOpenerCalls([])


class ExternalLinkTest(HarnessTestCase):
    # The page's script follows the links, so they are further apart than the
    # browser launches a page may make on its own.
    routes = {
        "palvenor.test/": clicking_page("home", [
            "https://other.example/path?q=1&r=a%20b#frag",
            "http://evilpalvenor.test/lookalike",
            "http://palvenor.test.other.example/suffix",
        ], pause_seconds=3.5),
    }

    def test_other_hosts_go_to_the_opener_and_the_page_stays(self):
        self.start_app()
        self.service.wait_for_report("home")
        self.assertEqual(self.service.wait_for_report("stayed"), "http://palvenor.test/")
        self.assertOpenerCalls([
            ["https://other.example/path?q=1&r=a%20b#frag"],
            ["http://evilpalvenor.test/lookalike"],
            ["http://palvenor.test.other.example/suffix"],
        ])
        # No page of those hosts was asked for. (For a link the engine may open a
        # connection ahead of the navigation, a CONNECT for https, before the
        # policy refuses it; no request goes through that connection.)
        for host in ("other.example", "evilpalvenor.test", "palvenor.test.other.example"):
            fetched = [r for r in self.service.requests(host=host) if r.method != "CONNECT"]
            self.assertEqual(fetched, [], host)
        # The page was not loaded again either.
        self.assertEqual(len(self.service.requests(host="palvenor.test", path="/")), 1)


class OtherSchemesTest(HarnessTestCase):
    routes = {
        "palvenor.test/": clicking_page("home", [
            "mailto:someone@palvenor.test",
            "tel:+15550100",
            "about:blank",
            "data:text/html,<p>data</p>",
        ]),
    }

    def test_links_of_other_schemes_do_nothing(self):
        self.start_app()
        self.service.wait_for_report("home")
        self.assertEqual(self.service.wait_for_report("stayed"), "http://palvenor.test/")
        self.assertOpenerCalls([])
        self.assertEqual(len(self.service.requests(host="palvenor.test", path="/")), 1)


class ServiceHostOtherSchemesTest(HarnessTestCase):
    # The service host with a scheme the window cannot show: refused like any
    # other scheme, so the page stays (the engine would replace it by its
    # error page).
    routes = {
        "palvenor.test/": clicking_page("home", [
            "ftp://palvenor.test/file",
            "ws://palvenor.test/socket",
            "palvenor-app://palvenor.test/x",
        ]),
    }

    def test_other_schemes_of_the_service_host_leave_the_page_in_place(self):
        self.start_app()
        self.service.wait_for_report("home")
        self.assertEqual(self.service.wait_for_report("stayed"), "http://palvenor.test/")
        self.assertEqual(len(self.service.reports("home")), 1)
        self.assertOpenerCalls([])


class FrameTest(HarnessTestCase):
    routes = {
        "palvenor.test/": html_page("""
            <iframe src="http://other.example/framed?id=7"></iframe>
            <iframe src="http://video.example/embed/1"></iframe>
            <iframe src="http://docs.palvenor.test/framed"></iframe>
            <iframe srcdoc="<script src='/__harness.js'></script>
                            <script>report('srcdoc', location.href);</script>"></iframe>
            <iframe id="emptied" src="/editor"></iframe>
            <a id="next" href="http://next.example/after-frames">next</a>
            <script>
              report('home', location.href);
              // An editor's frame, emptied once the page has loaded.
              var emptied = document.getElementById('emptied');
              emptied.addEventListener('load', function () {
                if (emptied.contentWindow.location.href === 'about:blank') {
                  report('emptied', 'about:blank');
                  // Last, a link of the page itself, which the browser gets.
                  setTimeout(function () { document.getElementById('next').click(); }, 0);
                }
              });
              window.addEventListener('load', function () { emptied.src = 'about:blank'; });
              var late = document.createElement('iframe');
              late.src = 'http://maps.example/late';
              document.body.appendChild(late);
            </script>
            """),
        "/framed": html_page("<script>report('framed', location.href);</script>"),
        "palvenor.test/editor": html_page("editor"),
    }

    def test_frames_of_other_hosts_are_refused_and_nothing_opens(self):
        self.start_app()
        self.service.wait_for_report("home")
        # The service's own frame loads, and so do an inline (srcdoc) frame and
        # a frame's empty document.
        self.assertEqual(self.service.wait_for_report("framed"), "http://docs.palvenor.test/framed")
        self.assertEqual(self.service.wait_for_report("srcdoc"), "about:srcdoc")
        self.assertEqual(self.service.wait_for_report("emptied"), "about:blank")
        # The page's own link comes after every frame's navigation: had a frame
        # gone to the browser, that would have been its first call.
        self.service.wait_for(self.home.opener_calls, 30, "the page's link did not open")
        self.assertOpenerCalls([["http://next.example/after-frames"]])
        for host in ("other.example", "video.example", "maps.example"):
            self.assertEqual(self.service.requests(host=host), [], host)
        self.assertEqual(len(self.service.requests(host="palvenor.test", path="/")), 1)


class NewWindowTest(HarnessTestCase):
    routes = {
        "palvenor.test/": html_page("""
            <a id="blank" target="_blank" href="http://palvenor.test/blank">blank</a>
            <a id="away" target="_blank" href="http://other.example/blank">away</a>
            <script>
              var opened = window.open('http://palvenor.test/popup');
              var openedAway = window.open('http://other.example/popup');
              document.getElementById('blank').click();
              document.getElementById('away').click();
              report('home', {opened: opened === null, openedAway: openedAway === null});
              setTimeout(function () { report('stayed', location.href); }, 1500);
            </script>
            """),
        "/blank": html_page("<script>report('blank', location.href);</script>"),
        "/popup": html_page("<script>report('popup', location.href);</script>"),
    }

    def test_window_open_and_blank_targets_make_no_window(self):
        app = self.start_app()
        self.assertEqual(self.service.wait_for_report("home"), {"opened": True, "openedAway": True})
        self.assertEqual(self.service.wait_for_report("stayed"), "http://palvenor.test/")
        self.assertEqual(len(self.x.search(pid=app.pid)), 1)
        for path in ("/blank", "/popup"):
            self.assertEqual(self.service.requests(path=path), [], path)
        # The link catcher hands blank targets to the bridge, which grants nothing.
        self.assertOpenerCalls([])


class DisplayedAttachmentTest(HarnessTestCase):
    routes = {
        "palvenor.test/": html_page(
            "<a id=l href='/notes.html'>notes</a>"
            "<script>report('home', 1); document.getElementById('l').click();</script>"),
        "palvenor.test/notes.html": Response(
            html_page("<script>report('shown', location.href);</script>"),
            headers=[("Content-Disposition", 'attachment; filename="notes.html"')]),
    }

    def test_a_displayable_attachment_is_shown_not_downloaded(self):
        self.start_app()
        self.service.wait_for_report("home")
        self.assertEqual(self.service.wait_for_report("shown"), "http://palvenor.test/notes.html")


class DownloadTest(HarnessTestCase):
    # A response the view cannot show, and a download link, become downloads:
    # the page stays (a response it showed would have replaced it) and
    # nothing is handed to the opener.
    routes = {
        "palvenor.test/": clicking_page("home", [
            "http://palvenor.test/archive.bin",
            ("http://palvenor.test/named.txt", 'download="named.txt"'),
        ]),
        "/archive.bin": Response(b"\x00\x01binary", content_type="application/octet-stream"),
        "/named.txt": Response("text", content_type="text/plain"),
    }

    def test_downloads_leave_the_page_in_place(self):
        self.start_app()
        self.service.wait_for_report("home")
        self.assertEqual(self.service.wait_for_report("stayed"), "http://palvenor.test/")
        for path in ("/archive.bin", "/named.txt"):
            self.assertTrue(self.service.requests(host="palvenor.test", path=path), path)
        self.assertOpenerCalls([])


if __name__ == "__main__":
    unittest.main()
