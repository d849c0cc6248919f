# SPDX-License-Identifier: MIT
"""Spell checking in the real engine: in a text field, a misspelled word of
the user's language is marked, and the context menu offers the checker's
suggestions, one of which replaces the word."""

import unittest

from harness import Geometry, HarnessTestCase, html_page

# A text field at a known place; reports its text and where the misspelled
# word lies (in the page's coordinates) whenever the text changes.
EDITOR = html_page("""
    <div id="field" contenteditable="true"
         style="position:absolute;left:40px;top:40px;width:700px;height:60px;
                font:32px sans-serif;color:black;background:white;outline:none"></div>
    <script>
      var field = document.getElementById('field');
      field.addEventListener('input', function () {
        var text = field.textContent.replace(/\u00a0/g, ' '), at = text.indexOf('qiuck'), place = null;
        if (at >= 0) {
          var range = document.createRange();
          range.setStart(field.firstChild, at);
          range.setEnd(field.firstChild, at + 5);
          var box = range.getBoundingClientRect();
          place = {x: box.left + box.width / 2, y: box.top + box.height / 2,
                   bottom: box.bottom, left: box.left, right: box.right};
        }
        report('text', {text: text, word: place, viewHeight: window.innerHeight});
      });
      field.focus();
      report('home', true);
    </script>
    """, head="<style>html,body{margin:0;background:white}</style>")

def is_reddish(pixel):
    red, green, blue = pixel
    return red > 150 and green < 100 and blue < 100


class SpellCheckingTest(HarnessTestCase):
    routes = {"palvenor.test/": EDITOR}

    def last_text(self):
        reports = self.service.reports("text")
        return reports[-1].value if reports else None

    def type_misspelled_text(self, language):
        """Starts the program in `language`, types a text with one misspelled
        word and returns where the window shows that word, and a check of
        whether a mark lies under a span of the line."""
        self.start_app(extra_environment={"LANG": language})
        self.service.wait_for_report("home")
        window = self.x.wait_for_window(name="^Palvenor$")
        self.x.focus(window)
        self.x.type("the qiuck fox ")
        self.service.wait_for(lambda: (self.last_text() or {}).get("text") == "the qiuck fox ",
                              30, "the text was not typed")
        word = self.last_text()["word"]

        # The view fills the window below the menu bar.
        geometry = self.x.geometry(window)
        top = geometry.y + geometry.height - self.last_text()["viewHeight"]
        left = geometry.x
        word = dict(word, x=left + word["x"], y=top + word["y"], left=left + word["left"],
                    right=left + word["right"], bottom=top + word["bottom"])

        def marked(x_from, x_to):
            image = self.x.screenshot(self.home.path / "marked.png")
            return any(is_reddish(image.pixel(x, y))
                       for x in range(int(x_from), int(x_to))
                       for y in range(int(word["bottom"]) - 6, int(word["bottom"]) + 6))

        return word, left, marked

    def test_a_misspelled_word_is_marked_and_a_suggestion_replaces_it(self):
        word, left, marked = self.type_misspelled_text("en_US.UTF-8")
        # A mark under the misspelled word only, not under the others.
        self.service.wait_for(lambda: marked(word["left"], word["right"]), 30,
                              "no mark under the misspelled word")
        self.assertFalse(marked(left + 40, word["left"] - 8))

        # The context menu's first entries are the suggestions.
        self.x.click(int(word["x"]), int(word["y"]), button=3)
        self.x.wait_for_window(class_name="palvenor", timeout=30)
        self.x.key("Down Return")
        self.service.wait_for(lambda: "quick" in (self.last_text() or {}).get("text", ""), 30,
                              "no suggestion replaced the word")
        self.assertEqual(self.last_text()["text"], "the quick fox ")

    def test_a_locale_without_a_language_checks_nothing(self):
        # The engine would otherwise check in whichever dictionary it found
        # first, whatever the user writes in.
        word, _, marked = self.type_misspelled_text("C.UTF-8")
        # The engine marks a word as the space after it is typed; the line
        # drawn in full shows its marks.
        line = Geometry(int(word["left"]) - 40, int(word["y"]) - 25,
                        int(word["right"] - word["left"]) + 80, 50)
        self.x.wait_for_change(line, None, self.home.path / "line.png")
        self.assertFalse(marked(word["left"], word["right"]))


if __name__ == "__main__":
    unittest.main()
