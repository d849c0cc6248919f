# SPDX-License-Identifier: MIT
"""The Debian package as `./x package` makes it, read without installing it:
made twice from one commit it is the same to the byte, lintian has nothing to
say about it, its program is stripped and hardened with its symbols in the
-dbgsym companion, its control fields are those a Debian reviewer accepts, and
it ships the Turkish texts.
"""

import gzip
import hashlib
import io
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import unittest
from pathlib import Path

from debian_package import BUILD, PACKAGE, REPO, build_id, make_packages, run

# Bounds below the first version ever released under a library package's
# name, which every version of it meets (libsoup 3's symbols file dates its
# symbols to libsoup 2).
FIRST_VERSIONS = {"libsoup-3.0-0": "3.0"}


def sha256(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def tar_members(package):
    """The (path, mtime) of each member of the package's file system archive."""
    archive = subprocess.run(["dpkg-deb", "--fsys-tarfile", str(package)], capture_output=True,
                             check=True).stdout
    with tarfile.open(fileobj=io.BytesIO(archive)) as members:
        return [(member.name, member.mtime) for member in members]


def control_field(deb, field):
    return run("dpkg-deb", "--field", str(deb), field).strip()


def relations(field):
    """The relations of a Depends-like field, each a list of (name, bound)
    alternatives, the bound as (operator, version) or None."""
    parsed = []
    for relation in filter(None, (part.strip() for part in field.split(","))):
        alternatives = []
        for alternative in relation.split("|"):
            match = re.fullmatch(r"\s*([^\s(]+)\s*(?:\(\s*([<>=]+)\s*([^)\s]+)\s*\))?\s*",
                                 alternative)
            alternatives.append((match.group(1), (match.group(2), match.group(3))
                                 if match.group(2) else None))
        parsed.append(alternatives)
    return parsed


def installed_relations():
    """For each installed package, and each name another one provides, the
    names its Depends, Pre-Depends and Recommends mention."""
    listing = run("dpkg-query", "-W", "-f=${Package}\t${db:Status-Status}\t${Provides}\t"
                  "${Depends}, ${Pre-Depends}, ${Recommends}\n")
    mentioned = {}
    for line in listing.splitlines():
        package, status, provides, fields = line.split("\t")
        if status != "installed":
            continue
        names = [name.split(":")[0] for relation in relations(fields)
                 for name, _ in relation]
        mentioned.setdefault(package, []).extend(names)
        for provided in relations(provides):
            mentioned.setdefault(provided[0][0], []).append(package)
    return mentioned


def pulled_in(roots, mentioned):
    """Every name that installing `roots` brings in or asks for, through the
    Depends, Pre-Depends and Recommends of each package on the way."""
    seen, pending = set(), [name for root in roots for name in mentioned.get(root, [])]
    while pending:
        name = pending.pop()
        if name not in seen:
            seen.add(name)
            pending.extend(mentioned.get(name, []))
    return seen


def library_packages(program):
    """The packages that hold the shared libraries `program` links."""
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]",
                        run("readelf", "--dynamic", str(program)))
    owners = set()
    for library in needed:
        for line in run("dpkg-query", "--search", f"*/{library}").splitlines():
            owners.update(owner.strip().split(":")[0] for owner in line.split(": ")[0].split(","))
    return owners


def version_at_least(version, floor):
    return subprocess.run(["dpkg", "--compare-versions", version, "ge", floor]).returncode == 0


class PackageTest(unittest.TestCase):
    """The packages made twice from the same build, each into a folder of its own."""

    @classmethod
    def setUpClass(cls):
        cls.folders = [Path(tempfile.mkdtemp(prefix="palvenor-package-")) for _ in range(2)]
        cls.made = [make_packages(folder) for folder in cls.folders]
        cls.deb, cls.dbgsym = cls.made[0]
        cls.unpacked = cls.folders[0] / "unpacked"
        run("dpkg-deb", "-x", str(cls.deb), str(cls.unpacked))
        cls.program = cls.unpacked / "usr" / "bin" / PACKAGE

    @classmethod
    def tearDownClass(cls):
        for folder in cls.folders:
            shutil.rmtree(folder, ignore_errors=True)

    def test_two_runs_make_the_same_packages_to_the_byte(self):
        for first, second in zip(*self.made):
            with self.subTest(package=first.name):
                self.assertEqual(first.name, second.name)
                print(f"{sha256(first)}  {first.name}", file=sys.stderr)
                self.assertEqual(sha256(first), sha256(second))

    def test_files_carry_the_last_commits_time_in_name_order(self):
        commit_time = int(run("git", "-C", str(REPO), "log", "-1", "--format=%ct").strip())
        for package in self.made[0]:
            with self.subTest(package=package.name):
                members = tar_members(package)
                self.assertEqual({mtime for _, mtime in members}, {commit_time})
                paths = [path for path, _ in members]
                self.assertEqual(paths, sorted(paths))

    def test_lintian_has_nothing_to_say(self):
        output = run("lintian", "--pedantic", "--display-info", str(self.deb), str(self.dbgsym))
        print(f"lintian --pedantic:\n{output}", file=sys.stderr)
        tags = [line for line in output.splitlines() if re.match(r"[A-Z]: ", line)]
        self.assertEqual(tags, [])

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

    def test_the_turkish_texts_are_shipped(self):
        # The shipped program reads its catalogues from the system's locale
        # folder; the desktop entry the menu shows is the one with translations.
        share = self.unpacked / "usr" / "share"
        catalogue = run("msgunfmt", str(share / "locale" / "tr" / "LC_MESSAGES" / f"{PACKAGE}.mo"))
        self.assertIn('msgstr "Yeniden dene"', catalogue)
        entry = (share / "applications" / "org.palvenor.desktop.desktop").read_text()
        self.assertIn("\nComment[tr]=", entry)

    def test_version_is_the_changelogs_with_a_debian_revision(self):
        version = control_field(self.deb, "Version")
        self.assertRegex(version, r"^\d+\.\d+\.\d+-\d+$")
        changelog = self.unpacked / "usr" / "share" / "doc" / PACKAGE / "changelog.Debian.gz"
        first_line = gzip.decompress(changelog.read_bytes()).decode().splitlines()[0]
        self.assertTrue(first_line.startswith(f"{PACKAGE} ({version}) "), first_line)
        self.assertEqual(control_field(self.dbgsym, "Version"), version)
        self.assertEqual(control_field(self.dbgsym, "Depends"), f"{PACKAGE} (= {version})")

    def test_relations_name_nothing_the_libraries_bring_already(self):
        depends = relations(control_field(self.deb, "Depends"))
        recommends = relations(control_field(self.deb, "Recommends"))
        libraries = library_packages(BUILD / "src" / PACKAGE)
        mentioned = installed_relations()
        for relation in depends + recommends:
            names = [name for name, _ in relation]
            if names[0] in libraries:
                continue
            others = [other[0][0] for other in depends if other is not relation]
            with self.subTest(relation=names):
                self.assertFalse(set(names) & pulled_in(others, mentioned))

    def test_a_spell_checking_dictionary_comes_with_the_libraries(self):
        # The engine checks spelling through enchant, whose library depends on
        # a dictionary (hunspell-en-us or another): installing the package
        # brings one, so the package names none of its own, which the test
        # above would refuse as a relation the libraries bring already.
        depends = [relation[0][0] for relation in relations(control_field(self.deb, "Depends"))]
        self.assertIn("hunspell-en-us", pulled_in(depends, installed_relations()))

    def test_no_bound_is_met_by_every_version(self):
        for relation in relations(control_field(self.deb, "Depends")):
            for name, bound in relation:
                if bound and name in FIRST_VERSIONS:
                    with self.subTest(name=name, bound=bound):
                        self.assertTrue(version_at_least(bound[1], FIRST_VERSIONS[name]))


def start_files_lack_control_flow_protection():
    """Whether one of the C library's start files, which the linker adds to
    every program, has no note of control-flow protection."""
    start_files = [run("gcc", f"-print-file-name={name}").strip()
                   for name in ("Scrt1.o", "crti.o", "crtn.o")]
    return any("x86 feature: IBT, SHSTK" not in run("readelf", "--notes", path)
               for path in start_files)


if __name__ == "__main__":
    unittest.main()
