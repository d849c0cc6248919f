# SPDX-License-Identifier: MIT
"""File inputs in the real engine: the system's file chooser, modal for the
window; several files when the input allows several, the chosen files handed
to the page, none when the chooser is cancelled."""

import subprocess
import unittest

from harness import HarnessTestCase, html_page

def input_page(attributes):
    """A page whose file input opens on a click anywhere (a page cannot open it
    without a user action); it reports the names and contents it gets."""
    return html_page(f"""
    <label for="input" style="position:fixed;inset:0;display:block"></label>
    <input id="input" type="file" {attributes} style="display:none">
    <script>
      var input = document.getElementById('input');
      input.addEventListener('change', async function () {{
        var files = [];
        for (var file of input.files) files.push([file.name, await file.text()]);
        report('files', files);
      }});
      input.addEventListener('cancel', function () {{ report('cancelled', input.files.length); }});
      // The page's presses and keys in their order, all of them in each report.
      var heard = [];
      function hear(what) {{ heard.push(what); report('heard', heard.slice()); }}
      document.addEventListener('mousedown', function () {{ hear('press'); }});
      document.addEventListener('keydown', function (event) {{ hear(event.key); }});
      report('home', true);
    </script>
    """)


class FileChooserTestCase(HarnessTestCase):
    def setUp(self):
        super().setUp()
        self.folder = self.home.path / "to upload"
        self.folder.mkdir()
        (self.folder / "a.txt").write_text("first")
        (self.folder / "b.txt").write_text("second")
        self.app = self.start_app()
        self.service.wait_for_report("home")
        self.window = self.x.wait_for_window(name="^Palvenor$")

    def open_chooser(self, at=(300, 300)):
        """Clicks the page (a new place each time: xdotool waits for a motion)
        and gives the chooser window that opens, once it is drawn."""
        self.x.focus(self.window)
        geometry = self.x.geometry(self.window)
        # A click that comes right after the window became active only
        # activates it: a key after each click shows whether the page heard
        # it (the chooser, once open, takes the key instead).
        for offset in range(0, 50, 10):
            known = len(self.heard())
            self.x.click(geometry.x + at[0] + offset, geometry.y + at[1] + offset)
            self.x.key("shift")
            self.service.wait_for(lambda: len(self.heard()) > known, 30, "the page heard nothing")
            if "press" in self.heard()[known:]:
                break
        self.service.wait_for(lambda: len(self.x.search(pid=self.app.pid)) > 1, 30,
                              "no file chooser opened")
        others = [w for w in self.x.search(pid=self.app.pid) if w != self.window]
        self.assertEqual(len(others), 1)
        self.chooser_area = self.x.geometry(others[0])
        self.chooser_pixels(None, "opened")
        return others[0]

    def heard(self):
        return max((report.value for report in self.service.reports("heard")), key=len,
                   default=[])

    def chooser_pixels(self, before, name):
        """The chooser once it shows something other than `before`, all drawn."""
        return self.x.wait_for_change(self.chooser_area, before, self.home.path / f"{name}.png")

    def enter_location(self, chooser, text):
        """Types `text` into the chooser's location entry and presses Return;
        gives the chooser as it was just before the Return."""
        before = self.x.pixels(self.chooser_area)
        # The entry opens on Control-L; keys typed while it opens would be lost.
        self.x.key("ctrl+l", window=chooser)
        opened = self.chooser_pixels(before, "location")
        subprocess.run(["xdotool", "type", "--delay", "20", text],
                       env={"DISPLAY": self.x.display, "PATH": "/usr/bin:/bin"}, timeout=30,
                       check=True)
        # The entry completes what was typed as it goes; a Return that comes
        # before it is done takes the text as it was a moment before.
        typed = self.chooser_pixels(opened, "typed")
        self.x.key("Return", window=chooser)
        return typed

    def choose_everything_in_folder(self, chooser):
        """Goes into the folder through the location entry, selects all (as far
        as the chooser lets it) and opens."""
        typed = self.enter_location(chooser, f"{self.folder}/")
        self.chooser_pixels(typed, "listed")
        # One window handles its keys in turn: the Return opens what Control-A
        # selected.
        self.x.key("ctrl+a Return", window=chooser)


class MultipleTest(FileChooserTestCase):
    routes = {"palvenor.test/": input_page("multiple")}

    def test_an_input_that_allows_several_files_gets_several(self):
        self.choose_everything_in_folder(self.open_chooser())
        self.assertEqual(self.service.wait_for_report("files"),
                         [["a.txt", "first"], ["b.txt", "second"]])
        # The chooser is gone; the window is the only one left.
        self.service.wait_for(lambda: self.x.search(pid=self.app.pid) == [self.window], 30,
                              "the chooser is still open")


class SingleTest(FileChooserTestCase):
    routes = {"palvenor.test/": input_page("")}

    def test_an_input_of_one_file_gets_one(self):
        # The same keys as above: select all selects only one here.
        self.choose_everything_in_folder(self.open_chooser())
        self.assertEqual(self.service.wait_for_report("files"), [["a.txt", "first"]])

    def test_a_typed_path_is_handed_over(self):
        chooser = self.open_chooser()
        self.enter_location(chooser, str(self.folder / "b.txt"))
        self.assertEqual(self.service.wait_for_report("files"), [["b.txt", "second"]])


class CancelTest(FileChooserTestCase):
    routes = {"palvenor.test/": input_page("multiple")}

    def test_a_cancelled_chooser_hands_over_nothing_and_can_open_again(self):
        self.x.key("Escape", window=self.open_chooser())
        self.assertEqual(self.service.wait_for_report("cancelled"), 0)
        self.assertEqual(self.service.reports("files"), [])
        # The page's request was answered: its input opens a chooser again.
        chooser = self.open_chooser(at=(320, 310))
        self.x.key("Escape", window=chooser)
        self.service.wait_for(lambda: len(self.service.reports("cancelled")) == 2, 30,
                              "no second cancel")
        self.assertEqual(self.service.reports("files"), [])


if __name__ == "__main__":
    unittest.main()
