# SPDX-License-Identifier: MIT
"""The Debian package as `./x package` makes it, read without installing it:
lintian has nothing to say about it, and its program is stripped and hardened
with its symbols in the -dbgsym companion.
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

    def test_program_has_every_hardening_feature(self):
        # hardening-check fails on any feature it does not find. Control-flow
        # protection shows only when every object linked in has it, and
        # Debian 12's C library start files have not: there it is seen in the
        # program's own code, whose functions begin with an end-branch marker.
        if start_files_lack_control_flow_protection():
            report = run("hardening-check", "--nocfprotection", str(self.program))
            main = run("objdump", "--disassemble=main", str(BUILD / "src" / PACKAGE))
            self.assertRegex(main, r"<main>:\n\s+[0-9a-f]+:\s+(?:[0-9a-f]{2} )+\s*endbr64")
        else:
            report = run("hardening-check", str(self.program))
        print(f"hardening-check:\n{report}", file=sys.stderr)


def start_files_lack_control_flow_protection():
    """Whether one of the C library's start files, which the linker adds to
    every program, has no note of control-flow protection."""
    start_files = [run("gcc", f"-print-file-name={name}").strip()
                   for name in ("Scrt1.o", "crti.o", "crtn.o")]
    return any("x86 feature: IBT, SHSTK" not in run("readelf", "--notes", path)
               for path in start_files)


if __name__ == "__main__":
    unittest.main()
