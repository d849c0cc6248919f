# SPDX-License-Identifier: MIT
"""The program's own texts in the user's language: on a machine that is
offline, the status page says its sentence in English or Turkish as the
locale says, while the menu keeps its fixed titles and the About dialog its
name and version in every language."""

import subprocess
import unittest

from harness import html_page, program_path
from harness.accessibility import AccessibleTestCase, find
from harness.session import REPO
from harness.status_page import LIGHT_BACKGROUND
from harness.terminal import offline

# The shipped program as the build leaves it, which `./x run` starts.
BUILT_PROGRAM = REPO / "build" / "release" / "src" / "palvenor"

MENUS = {
    "Palvenor": ["About Palvenor", "", "Hide Palvenor", "", "Quit Palvenor"],
    "File": ["Close Window"],
    "Edit": ["Undo", "Redo", "", "Cut", "Copy", "Paste", "Select All"],
    "View": ["Toggle Full Screen"],
    "Window": ["Minimize", "Zoom", "", "Close Window"],
    "Help": [],
}

# (locale, the offline sentence, the button) as the user reads them.
LANGUAGES = [
    ("C.UTF-8",
     "You are offline; Palvenor will connect again as soon as the network is back.",
     "Try again"),
    ("tr_TR.UTF-8",
     "Çevrimdışısınız; ağ geri gelir gelmez Palvenor yeniden bağlanacak.",
     "Yeniden dene"),
]


def menus_of(tree):
    [bar] = find(tree, "menu bar")
    return {menu["name"]: [item["name"] for item in menu["children"]]
            for menu in bar["children"]}


def about_dialog_texts(tree):
    """The texts that the About dialog shows, or None while it is not open."""
    dialogs = [node for node in find(tree, "dialog") if "showing" in node["states"]]
    if not dialogs:
        return None
    return [label["name"] for label in find(dialogs[0], "label") if "showing" in label["states"]]


class OfflineLanguageTest(AccessibleTestCase):
    routes = {"palvenor.test/": html_page("<script>report('home', 1)</script>")}

    def setUp(self):
        super().setUp()
        # The Turkish locale, made for this test where the system has none.
        self.locales = self.home.path / "locales"
        self.locales.mkdir()
        made = subprocess.run(["localedef", "-i", "tr_TR", "-f", "UTF-8",
                               str(self.locales / "tr_TR.UTF-8")],
                              capture_output=True, text=True, timeout=120, check=False)
        if made.returncode != 0:
            self.skipTest(f"the tr_TR.UTF-8 locale cannot be made here: {made.stderr.strip()}")
        probe = subprocess.run(offline(["true"]), capture_output=True, text=True, timeout=60,
                               check=False)
        self.assertEqual(probe.returncode, 0, f"no network namespace: {probe.stderr}")

    def start_offline(self, program, locale):
        """Starts `program` offline in `locale` and waits for its status page."""
        app = self.start_accessible(offline([str(program)]), {
            "LANG": locale, "LOCPATH": str(self.locales)})
        window = self.x.wait_for_window(name="^Palvenor$")
        geometry = self.x.geometry(window)
        self.x.wait_for_colour(LIGHT_BACKGROUND, geometry,
                               self.home.path / f"offline-{program.name}-{locale}.png",
                               share=0.8, timeout=60)
        return app, window

    def test_the_offline_page_speaks_the_locales_language_and_the_menu_stays(self):
        for locale, sentence, button in LANGUAGES:
            with self.subTest(locale=locale):
                app, window = self.start_offline(program_path(), locale)
                tree = self.bus.wait_for(app, lambda tree: find(tree, "push button", button),
                                         f"{locale} status page")
                self.assertEqual([node["text"] for node in find(tree, "paragraph")], [sentence])
                self.assertEqual(menus_of(tree), MENUS)
                self.assertEqual(self.service.requests(), [])

                self.assertTrue(self.bus.activate(app, "menu item", "About Palvenor"))
                tree = self.bus.wait_for(app, about_dialog_texts, "About dialog")
                self.assertEqual(about_dialog_texts(tree), ["Palvenor", "0.1.0"])
                self.x.key("ctrl+q", window=window)
                self.assertEqual(app.wait(timeout=30), 0)
                self.x.wait_for_no_window(name="^Palvenor$")

    def test_the_built_program_reads_the_catalogue_of_its_own_build(self):
        # The shipped program finds its catalogue relative to its own folder, so
        # the build's program speaks the build's catalogue without being installed.
        locale, sentence, button = LANGUAGES[1]
        app, window = self.start_offline(BUILT_PROGRAM, locale)
        tree = self.bus.wait_for(app, lambda tree: find(tree, "paragraph"), "status page")
        self.assertEqual([node["text"] for node in find(tree, "paragraph")], [sentence])
        self.assertEqual(len(find(tree, "push button", button)), 1)
        self.x.key("ctrl+q", window=window)
        self.assertEqual(app.wait(timeout=30), 0)


if __name__ == "__main__":
    unittest.main()
