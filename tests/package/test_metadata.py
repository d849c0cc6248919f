# SPDX-License-Identifier: MIT
"""What desktops and software centres read from the package: the icon theme's
stars, which must all be the one drawn as the scalable SVG, and the desktop
entry and AppStream data as the build makes them with their translations,
which their validators must pass without a word."""

import configparser
import os
import subprocess
import xml.etree.ElementTree as ElementTree
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
ICONS = REPO / "icons"
# The desktop entry and AppStream data with their translations (po/).
MERGED = Path(os.environ.get("PALVENOR_BUILD_DIR") or REPO / "build" / "release") / "po"
DESKTOP_ENTRY = MERGED / "palvenor.desktop"
METAINFO = MERGED / "org.palvenor.desktop.metainfo.xml"
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"
SCALABLE = ICONS / "hicolor" / "scalable.svg"

# Each size of the icon theme and the image installed for it.
THEME_SIZES = {
    16: "hicolor/16x16.png",
    24: "hicolor/24x24.png",
    32: "32x32.png",
    48: "hicolor/48x48.png",
    64: "hicolor/64x64.png",
    128: "128x128.png",
    256: "128x128@2x.png",
}

# The PNGs are drawn from the same corners as the SVG but rasterised by
# another path, which leaves a mean difference of about 0.3 (of 255) per
# channel. A different colour gives about 23, one corner moved by a tenth of
# the star's size about 1.7.
LIKENESS_TOLERANCE = 1.0


def premultiplied_pixels(path, size):
    """RGBA bytes of the image scaled to size × size, colour multiplied by
    alpha, so that the colour of transparent pixels does not count."""
    raw = subprocess.run(["convert", "-background", "none", str(path), "-depth", "8",
                          "-resize", f"{size}x{size}!", "RGBA:-"],
                         capture_output=True, check=True, timeout=60).stdout
    pixels = []
    for offset in range(0, len(raw), 4):
        red, green, blue, alpha = raw[offset:offset + 4]
        pixels += [red * alpha // 255, green * alpha // 255, blue * alpha // 255, alpha]
    return pixels


def image_format(path):
    return subprocess.run(["identify", "-format", "%m %wx%h %[channels] %z", str(path)],
                          capture_output=True, text=True, check=True, timeout=60).stdout


class IconTest(unittest.TestCase):
    def test_every_theme_size_is_a_square_rgba_png_of_that_size(self):
        for size, name in THEME_SIZES.items():
            with self.subTest(size=size):
                self.assertEqual(image_format(ICONS / name), f"PNG {size}x{size} srgba 8")

    def test_every_theme_size_shows_the_scalable_star(self):
        for size, name in THEME_SIZES.items():
            with self.subTest(size=size):
                drawn = premultiplied_pixels(ICONS / name, size)
                scaled = premultiplied_pixels(SCALABLE, size)
                self.assertEqual(len(drawn), len(scaled))
                difference = sum(abs(a - b) for a, b in zip(drawn, scaled)) / len(drawn)
                self.assertLess(difference, LIKENESS_TOLERANCE)


class ValidatorTest(unittest.TestCase):
    def assertSilentSuccess(self, command):
        completed = subprocess.run(command, capture_output=True, text=True, timeout=120)
        messages = [line for line in (completed.stdout + completed.stderr).splitlines()
                    if line.strip() and not line.startswith("✔")]
        self.assertEqual((completed.returncode, messages), (0, []))

    def test_appstream_data_passes_pedantic_validation(self):
        # Without the network: it would otherwise try to fetch the home page
        # and the screenshot.
        self.assertSilentSuccess(["appstreamcli", "validate", "--pedantic", "--no-net",
                                  str(METAINFO)])

    def test_desktop_entry_passes_validation(self):
        self.assertSilentSuccess(["desktop-file-validate", str(DESKTOP_ENTRY)])


class TranslationTest(unittest.TestCase):
    def test_the_desktop_entry_speaks_english_and_turkish(self):
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(DESKTOP_ENTRY, encoding="utf-8")
        fields = entry["Desktop Entry"]
        self.assertEqual(
            {key: fields.get(key) for key in ("Name", "Name[tr]", "Comment", "Comment[tr]")},
            {"Name": "Palvenor", "Name[tr]": "Palvenor",
             "Comment": "Desktop client of the Palvenor web service",
             "Comment[tr]": "Palvenor web hizmetinin masaüstü istemcisi"})

    def test_the_appstream_summary_and_description_speak_english_and_turkish(self):
        component = ElementTree.parse(METAINFO).getroot()
        summaries = {summary.get(XML_LANG): summary.text for summary in component.iter("summary")}
        self.assertEqual(summaries, {None: "Desktop client of the Palvenor web service",
                                     "tr": "Palvenor web hizmetinin masaüstü istemcisi"})
        paragraphs = {paragraph.get(XML_LANG) for paragraph in component.find("description")}
        self.assertEqual(paragraphs, {None, "tr"})
        # The product's name is the same in every language.
        self.assertEqual([name.text for name in component.iter("name")], ["Palvenor"])


if __name__ == "__main__":
    unittest.main()
