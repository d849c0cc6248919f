# SPDX-License-Identifier: MIT
"""Downloads in the real engine: saved without a question into the download
folder under a free name, never over an existing file, never outside the
folder whatever name the server suggests, and the page stays where it was."""

import itertools
import json
import threading
import unittest
import urllib.parse

from harness import HarnessTestCase, Response, html_page

# How long the test waits for the download folder to hold what it should.
DOWNLOAD_SECONDS = 30
# Stands for a folder among the contents of the download folder.
FOLDER = "folder"


def content_of(entry):
    """FOLDER for a folder, None for a dangling link, else the file's bytes."""
    if entry.is_dir():
        return FOLDER
    return entry.read_bytes() if entry.exists() else None


def clicking_page(clicks, pause_ms=700):
    """A page that clicks the links `clicks` (ids) in turn, `pause_ms` apart,
    then reports "stayed" with its URL a moment later. The links with a
    download attribute start downloads of their own; the one without starts a
    navigation whose response becomes a download, and comes last: another
    navigation would cancel it."""
    return html_page(f"""
    <a id="report" download href="/files/report.pdf">report</a>
    <a id="named" download="notes" href="/files/anything">named</a>
    <a id="unshowable" href="/unshowable/data.bin">unshowable</a>
    <a id="climbing" download href="/suggests/climbing">climbing</a>
    <a id="nested" download href="/suggests/nested">nested</a>
    <a id="encoded" download href="/suggests/encoded">encoded</a>
    <a id="dots" download href="/suggests/dots">dots</a>
    <script>
      report('home', location.href);
      var clicks = {json.dumps(clicks)};
      var next = 0;
      function click() {{
        if (next === clicks.length) {{
          setTimeout(function () {{ report('stayed', location.href); }}, 1000);
          return;
        }}
        document.getElementById(clicks[next++]).click();
        setTimeout(click, {pause_ms});
      }}
      setTimeout(click, 100);
    </script>
    """)


def attachment(name_parameter):
    return Response("suggested", content_type="application/octet-stream",
                    headers=[("Content-Disposition", f"attachment; {name_parameter}")])


class DownloadTestCase(HarnessTestCase):
    def setUp(self):
        super().setUp()
        # Every download of report.pdf has a body of its own, to tell them apart.
        counter = itertools.count(1)
        self.service.routes["/files/report.pdf"] = lambda request: Response(
            f"report #{next(counter)}", content_type="application/pdf")

    def wait_for_downloads(self, names):
        """Waits until the page has reported "stayed", a second or more after it
        started its last download, and then until no download runs (no private
        folder) and the download folder holds as many entries as `names`:
        exactly those, else the test fails at once. Gives each one's content
        (FOLDER for a folder)."""
        def entries():
            if not self.home.downloads.is_dir():
                return []
            return sorted(entry.name for entry in self.home.downloads.iterdir())

        def done():
            now = entries()
            running = any(name.startswith(".palvenor-download-") for name in now)
            return self.service.reports("stayed") and not running and len(now) >= len(names)

        try:
            self.service.wait_for(done, DOWNLOAD_SECONDS, "the page's downloads in place")
        finally:
            self.assertEqual(entries(), sorted(names))
        return {name: content_of(self.home.downloads / name) for name in names}

    def assertStayedWithoutDialog(self, app):
        self.assertEqual(self.service.wait_for_report("stayed"), "http://palvenor.test/")
        self.assertEqual(len(self.service.requests(host="palvenor.test", path="/")), 1)
        # No dialog, no error page: the one window, and nothing for the opener.
        self.assertEqual(len(self.x.search(pid=app.pid)), 1)
        self.assertOpenerCalls([])


class SilentDownloadTest(DownloadTestCase):
    routes = {
        "palvenor.test/": clicking_page(["report", "report", "report", "named", "unshowable"]),
        "/files/anything": Response("named body", content_type="text/plain"),
        "/unshowable/data.bin": Response(b"\x00\x01binary", content_type="application/x-unknown"),
    }

    def test_downloads_are_saved_under_free_names_without_a_question(self):
        app = self.start_app()
        self.service.wait_for_report("home")
        saved = self.wait_for_downloads(
            ["report.pdf", "report (1).pdf", "report (2).pdf", "notes", "data.bin"])
        # Which report got which name is the order the engine had the answers in;
        # none of them was lost or replaced.
        self.assertEqual(sorted(saved[name] for name in saved if name.startswith("report")),
                         [b"report #1", b"report #2", b"report #3"])
        self.assertEqual(saved["notes"], b"named body")
        self.assertEqual(saved["data.bin"], b"\x00\x01binary")
        self.assertStayedWithoutDialog(app)


class ExistingFileTest(DownloadTestCase):
    routes = {"palvenor.test/": clicking_page(["report"])}

    def test_an_existing_file_is_kept_and_the_download_takes_the_next_name(self):
        self.home.downloads.mkdir()
        (self.home.downloads / "report.pdf").write_bytes(b"mine")
        # A folder takes a name as well as a file does.
        (self.home.downloads / "report (1).pdf").mkdir()
        app = self.start_app()
        self.service.wait_for_report("home")
        saved = self.wait_for_downloads(["report.pdf", "report (1).pdf", "report (2).pdf"])
        self.assertEqual(saved, {"report.pdf": b"mine", "report (1).pdf": FOLDER,
                                 "report (2).pdf": b"report #1"})
        self.assertStayedWithoutDialog(app)


class SimultaneousDownloadTest(DownloadTestCase):
    # Three downloads of report.pdf whose answers the service holds back until
    # all three are asked for, so that all three run at once. The engine writes
    # each to a temporary file first, so none of the names is taken on disk yet.
    #
    # Each click of a download link starts a top-frame navigation, and the
    # engine drops one whose policy answer has not come back yet when the next
    # one starts. So the page clicks the link again only once the service holds
    # the previous download's request (/arrived answers when it has that many).
    routes = {"palvenor.test/": html_page("""
        <a id="report" download href="/files/report.pdf">report</a>
        <script>
          report('home', location.href);
          async function clickThrice() {
            for (var arrived = 1; arrived <= 3; arrived++) {
              document.getElementById('report').click();
              await fetch('/arrived?count=' + arrived);
            }
            setTimeout(function () { report('stayed', location.href); }, 1000);
          }
          setTimeout(clickThrice, 100);
        </script>
        """)}

    def setUp(self):
        super().setUp()
        together = threading.Barrier(3, timeout=DOWNLOAD_SECONDS)
        arrivals = threading.Condition()
        held = 0
        answer = self.service.routes["/files/report.pdf"]

        def held_back(request):
            nonlocal held
            with arrivals:
                held += 1
                arrivals.notify_all()
            together.wait()
            return answer(request)

        def arrived(request):
            count = int(urllib.parse.parse_qs(request.query)["count"][0])
            with arrivals:
                if not arrivals.wait_for(lambda: held >= count, timeout=DOWNLOAD_SECONDS):
                    return Response("not arrived", status=504)
            return Response("arrived", content_type="text/plain")

        self.service.routes["/files/report.pdf"] = held_back
        self.service.routes["/arrived"] = arrived

    def test_downloads_running_together_get_names_of_their_own(self):
        app = self.start_app()
        self.service.wait_for_report("home")
        saved = self.wait_for_downloads(["report.pdf", "report (1).pdf", "report (2).pdf"])
        # Which download got which name is the engine's order; none was lost.
        self.assertEqual(sorted(saved.values()), [b"report #1", b"report #2", b"report #3"])
        self.assertStayedWithoutDialog(app)


class SuggestedNameTest(DownloadTestCase):
    routes = {
        "palvenor.test/": clicking_page(["climbing", "nested", "encoded", "dots"]),
        "/suggests/climbing": attachment('filename="../../outside.txt"'),
        "/suggests/nested": attachment('filename="sub/dir/inner.txt"'),
        "/suggests/encoded": attachment("filename*=UTF-8''..%2F..%2Fescaped.txt"),
        "/suggests/dots": attachment('filename=".."'),
    }

    def test_a_name_with_directories_stays_inside_the_download_folder(self):
        app = self.start_app()
        self.service.wait_for_report("home")
        # Only the last part of each name is kept; ".." leaves nothing, which
        # gives the name "download".
        saved = self.wait_for_downloads(["outside.txt", "inner.txt", "escaped.txt", "download"])
        self.assertEqual(set(saved.values()), {b"suggested"})
        self.assertStayedWithoutDialog(app)
        # Nothing was written anywhere else in the home folder or above it.
        for name in ("outside.txt", "inner.txt", "escaped.txt"):
            self.assertEqual(list(self.home.path.rglob(name)), [self.home.downloads / name])
            self.assertFalse((self.home.path.parent / name).exists(), name)


class PageMadeDownloadTest(DownloadTestCase):
    # Downloads of every kind of URL a page uses: a file the page made (blob:),
    # a data: URL, files of other hosts (with and without a name), and another
    # host's page, which a download link saves rather than shows. Then a plain
    # top-frame navigation to a blob: URL, which stays refused.
    routes = {
        "palvenor.test/": html_page("""
            <a id="data" download="data.txt" href="data:text/plain,from%20data">data</a>
            <a id="cdn" download href="http://cdn.example/files/asset.bin">cdn</a>
            <a id="renamed" download="../renamed.txt" href="http://files.example/x?id=1">x</a>
            <a id="page" download href="http://other.example/page.html">page</a>
            <script>
              report('home', location.href);
              var steps = [
                function () {
                  // Not in the document, as pages usually make such a link.
                  var a = document.createElement('a');
                  a.href = URL.createObjectURL(new Blob(['made,by,page'], {type: 'text/csv'}));
                  a.download = 'export.csv';
                  a.click();
                },
                function () { document.getElementById('data').click(); },
                function () { document.getElementById('cdn').click(); },
                function () { document.getElementById('renamed').click(); },
                function () { document.getElementById('page').click(); },
                function () {
                  // A link in a component's shadow tree.
                  var host = document.createElement('div');
                  document.body.appendChild(host);
                  var link = document.createElement('a');
                  link.href = 'http://cdn.example/files/shadow.bin';
                  link.download = '';
                  host.attachShadow({mode: 'open'}).appendChild(link);
                  link.click();
                },
                function () {
                  // A mark the page makes up itself, for a page of another host:
                  // it only ever makes that page a download.
                  var forged = JSON.stringify({link: 'http://other.example/forged.html', download: ''});
                  document.dispatchEvent(
                    new CustomEvent('__VANTREL_DETACHED_LINK_CLICK__', {detail: forged}));
                  location.href = 'http://other.example/forged.html';
                },
                function () {
                  location.href = URL.createObjectURL(new Blob(['<p>shown</p>'], {type: 'text/html'}));
                },
              ];
              var next = 0;
              function step() {
                if (next === steps.length) {
                  setTimeout(function () { report('stayed', location.href); }, 1500);
                  return;
                }
                steps[next++]();
                // Within what a page may download on its own: a burst of
                // five, then one every two seconds.
                setTimeout(step, next < 5 ? 700 : 2100);
              }
              setTimeout(step, 100);
            </script>
            """),
        "cdn.example/files/asset.bin": Response(b"\x00asset", content_type="application/octet-stream"),
        "cdn.example/files/shadow.bin": Response(b"shadow", content_type="application/octet-stream"),
        "files.example/x": Response("renamed body", content_type="text/plain"),
        "other.example/page.html": html_page("<script>report('shown', location.href)</script>"),
        "other.example/forged.html": html_page("<script>report('shown', location.href)</script>"),
    }

    def test_every_download_link_saves_and_opens_nothing(self):
        app = self.start_app()
        self.service.wait_for_report("home")
        saved = self.wait_for_downloads(
            ["export.csv", "data.txt", "asset.bin", "renamed.txt", "page.html", "shadow.bin",
             "forged.html"])
        self.assertEqual(saved["export.csv"], b"made,by,page")
        self.assertEqual(saved["data.txt"], b"from data")
        self.assertEqual(saved["asset.bin"], b"\x00asset")
        self.assertEqual(saved["renamed.txt"], b"renamed body")
        self.assertEqual(saved["shadow.bin"], b"shadow")
        self.assertIn(b"report('shown'", saved["page.html"])
        self.assertIn(b"report('shown'", saved["forged.html"])
        self.assertStayedWithoutDialog(app)
        self.assertEqual(self.service.reports("shown"), [])


class HostileLinkNameTest(DownloadTestCase):
    # Names a link's download attribute gives, which no server would send:
    # hidden files (one of them a folder's settings), a name whose letters
    # run backwards after U+202E (it shows as "exe.txt"), a name across two
    # lines. Five of them, the burst a page may start on its own.
    routes = {
        "palvenor.test/": html_page("""
            <script>
              report('home', location.href);
              var names = ['.hidden', '\\u202etxt.exe', 'a\\nb.txt', '.directory', ' .x'];
              var next = 0;
              function click() {
                if (next === names.length) {
                  setTimeout(function () { report('stayed', location.href); }, 1000);
                  return;
                }
                var a = document.createElement('a');
                a.href = '/files/named-' + next;
                a.download = names[next++];
                a.click();
                setTimeout(click, 700);
              }
              setTimeout(click, 100);
            </script>
            """),
        "/files/named-0": Response("hidden body", content_type="application/octet-stream"),
        "/files/named-1": Response("reversed body", content_type="application/octet-stream"),
        "/files/named-2": Response("two lines body", content_type="application/octet-stream"),
        "/files/named-3": Response("settings body", content_type="application/octet-stream"),
        "/files/named-4": Response("spaced body", content_type="application/octet-stream"),
    }

    def test_a_link_name_is_cleaned_as_every_other_name(self):
        app = self.start_app()
        self.service.wait_for_report("home")
        saved = self.wait_for_downloads(["hidden", "_txt.exe", "a_b.txt", "directory", "x"])
        self.assertEqual(saved, {"hidden": b"hidden body", "_txt.exe": b"reversed body",
                                 "a_b.txt": b"two lines body", "directory": b"settings body",
                                 "x": b"spaced body"})
        self.assertStayedWithoutDialog(app)


# The kinds of entry that may already be in the download folder.
ENTRY_KINDS = ("file", "folder", "link", "dangling")
# The names a download of NAME uses: its own, the engine's temporary file and
# the engine's backup of it.
SUFFIXES = ("", ".wkdownload", ".wkdownload~")


class TrickedFolderTest(DownloadTestCase):
    # One download per kind of entry and name it sits at: "file-1.bin" finds a
    # file at "file-1.bin.wkdownload", and so on. A name too long for the file
    # system is shortened, and a download that breaks off leaves nothing.
    cases = [(kind, suffix, f"{kind}-{i}.bin")
             for kind in ENTRY_KINDS for i, suffix in enumerate(SUFFIXES)]
    long_name = "\u00e9" * 150 + ".txt"

    def setUp(self):
        super().setUp()
        links = "".join(f'<a id="d{i}" download href="/files/{name}">{name}</a>'
                        for i, (_, _, name) in enumerate(self.cases))
        clicks = [f"d{i}" for i in range(len(self.cases))] + ["long", "broken"]
        self.service.routes["palvenor.test/"] = html_page(links + """
            <a id="long" download href="/long">long</a>
            <a id="broken" download="broken.bin" href="/broken">broken</a>
            <script>
              report('home', location.href);
              var clicks = """ + json.dumps(clicks) + """;
              var next = 0;
              function click() {
                if (next === clicks.length) {
                  setTimeout(function () { report('stayed', location.href); }, 1500);
                  return;
                }
                document.getElementById(clicks[next++]).click();
                // Within what a page may download on its own: a burst of
                // five, then one every two seconds.
                setTimeout(click, next < 5 ? 300 : 2100);
              }
              setTimeout(click, 100);
            </script>""")
        for _, _, name in self.cases:
            self.service.routes[f"/files/{name}"] = Response(
                f"body of {name}", content_type="application/octet-stream")
        self.service.routes["/long"] = Response(
            "long body", content_type="application/octet-stream",
            headers=[("Content-Disposition",
                      "attachment; filename*=UTF-8''" + urllib.parse.quote(self.long_name))])
        # Promises more than it sends: the download fails.
        self.service.routes["/broken"] = Response(
            "partial", content_type="application/octet-stream",
            headers=[("Content-Length", "100000")])

    def test_nothing_in_the_folder_is_written_through_or_replaced(self):
        outside = self.home.path / "outside"
        outside.mkdir()
        self.home.downloads.mkdir()
        expected = {}
        for kind, suffix, name in self.cases:
            entry = self.home.downloads / (name + suffix)
            target = outside / name
            if kind == "file":
                entry.write_bytes(b"mine")
                expected[entry.name] = b"mine"
            elif kind == "folder":
                entry.mkdir()
                expected[entry.name] = FOLDER
            elif kind == "link":
                target.write_bytes(b"outside")
                entry.symlink_to(target)
                expected[entry.name] = b"outside"
            else:
                entry.symlink_to(outside / "nothing-here")
                expected[entry.name] = None
            # The download takes its own name when that is free, else the next.
            saved_as = name if suffix else name.replace(".bin", " (1).bin")
            expected[saved_as] = f"body of {name}".encode()
        # At most 255 bytes, in whole characters, the extension kept.
        expected["\u00e9" * 125 + ".txt"] = b"long body"

        app = self.start_app()
        self.service.wait_for_report("home")
        self.assertEqual(self.service.wait_for_report("stayed", timeout=90), "http://palvenor.test/")
        self.wait_for_downloads(list(expected))
        for name, content in expected.items():
            entry = self.home.downloads / name
            if content is None:
                self.assertTrue(entry.is_symlink() and not entry.exists(), name)
            elif content == FOLDER:
                self.assertEqual(list(entry.iterdir()), [], name)
            else:
                self.assertEqual(entry.read_bytes(), content, name)
                self.assertEqual(entry.is_symlink(), content == b"outside", name)
        # Nothing outside was written, nothing was made where a link pointed.
        self.assertEqual(sorted(p.read_bytes() for p in outside.iterdir()),
                         [b"outside"] * len(SUFFIXES))
        self.assertFalse((outside / "nothing-here").exists())
        self.assertOpenerCalls([])
        self.assertTrue(app.running())


if __name__ == "__main__":
    unittest.main()
