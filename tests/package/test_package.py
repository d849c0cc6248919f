# SPDX-License-Identifier: MIT
"""The Debian package as `./x package` makes it, read without installing it:
lintian has nothing to say about it, and its program is stripped with its
symbols in the -dbgsym companion.
"""

import re
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

from debian_package import BUILD, PACKAGE, build_id, make_packages, run


class PackageTest(unittest.TestCase):
    """One package, made once for the class."""

    @classmethod
    def setUpClass(cls):
        cls.folder = Path(tempfile.mkdtemp(prefix="palvenor-package-"))
        cls.deb, cls.dbgsym = make_packages(cls.folder)
        cls.unpacked = cls.folder / "unpacked"
        run("dpkg-deb", "-x", str(cls.deb), str(cls.unpacked))
        cls.program = cls.unpacked / "usr" / "bin" / PACKAGE

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_lintian_finds_no_error_and_no_warning(self):
        output = run("lintian", "--pedantic", "--display-info", str(self.deb), str(self.dbgsym))
        print(f"lintian --pedantic:\n{output}", file=sys.stderr)
        complaints = [line for line in output.splitlines() if re.match(r"[EW]: ", line)]
        self.assertEqual(complaints, [])

    def test_program_is_stripped_and_its_symbols_are_in_the_dbgsym_package(self):
        self.assertEqual(run("file", "-b", str(self.program)).strip().split(", ")[-1],
                         "stripped")
        identifier = build_id(self.program)
        self.assertIsNotNone(identifier)
        self.assertEqual(identifier, build_id(BUILD / "src" / PACKAGE))
        symbols = f"./usr/lib/debug/.build-id/{identifier[:2]}/{identifier[2:]}.debug"
        self.assertIn(symbols, run("dpkg-deb", "-c", str(self.dbgsym)))


if __name__ == "__main__":
    unittest.main()
