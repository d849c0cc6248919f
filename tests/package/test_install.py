# SPDX-License-Identifier: MIT
"""The Debian package as a user gets it: made from the release build,
installed with apt-get (pulling its dependencies), started from its desktop
entry, and removed without a trace in /usr.

It installs into this machine, so it runs only as root and only when asked:
in CI (CI=true) or with PALVENOR_INSTALL_TEST=1. Otherwise it is skipped.
What can be read from the package without installing it is tested in
test_package.py, in every run.
"""

import fcntl
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from debian_package import PACKAGE, make_packages, run

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))
from harness import HarnessTestCase  # noqa: E402
from harness.waiting import wait_for  # noqa: E402

DESKTOP_ID = "org.palvenor.desktop"
SKIPPED = 77  # ctest reports this exit status as a skipped test

# Waits for another apt or dpkg run on the machine to end rather than failing.
APT_GET = ["apt-get", "-q", "-y", "-o", "DPkg::Lock::Timeout=600"]

# Held from the install to the removal: two runs of the test on one machine
# (two checkouts tested at once) take turns, since each would otherwise
# remove the package from under the other.
MACHINE_LOCK = Path("/run/lock/palvenor-install-test.lock")


def opted_in():
    """Why the test may not run here, or None when it may."""
    if os.geteuid() != 0:
        return "it installs a package into this machine, so it runs only as root"
    if os.environ.get("CI") != "true" and os.environ.get("PALVENOR_INSTALL_TEST") != "1":
        return "it installs a package into this machine: set CI=true or PALVENOR_INSTALL_TEST=1"
    return None


def installed(package):
    status = subprocess.run(["dpkg-query", "-W", "-f=${Status}", package],
                            capture_output=True, text=True).stdout
    return status == "install ok installed"


def apt_install(deb):
    """Installs the package file with its dependencies, reading the package
    lists anew if they do not have them."""
    try:
        run(*APT_GET, "install", str(deb))
    except AssertionError:
        run(*APT_GET, "update")
        run(*APT_GET, "install", str(deb))


def package_paths(deb):
    """The paths the package puts in place, without the folders."""
    listing = run("dpkg-deb", "--contents", str(deb)).splitlines()
    paths = [line.split(maxsplit=5)[5].split(" -> ")[0].removeprefix(".") for line in listing]
    return [path for path in paths if not path.endswith("/")]


def running(pid):
    """Whether the process is there and not a zombie waiting to be reaped."""
    try:
        stat = Path(f"/proc/{pid}/stat").read_text()
    except FileNotFoundError:
        return False
    return stat.rpartition(")")[2].split()[0] != "Z"


class InstallTest(HarnessTestCase):
    @classmethod
    def setUpClass(cls):
        if reason := opted_in():
            raise unittest.SkipTest(reason)
        cls.folder = Path(tempfile.mkdtemp(prefix="palvenor-package-"))
        cls.deb, _ = make_packages(cls.folder)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_install_start_from_the_desktop_entry_and_remove(self):
        lock = MACHINE_LOCK.open("w")
        self.addCleanup(lock.close)
        fcntl.flock(lock, fcntl.LOCK_EX)
        if installed(PACKAGE):
            self.skipTest(f"{PACKAGE} is already installed here; the test would remove it")
        files = package_paths(self.deb)
        self.assertIn("/usr/bin/palvenor", files)
        self.addCleanup(subprocess.run, [*APT_GET, "remove", PACKAGE], capture_output=True)
        apt_install(self.deb)
        self.assertTrue(installed(PACKAGE))

        # As a desktop's menu does: the entry found by its id, its Exec line run.
        # gtk-launch takes a name that ends in ".desktop" as the file's whole
        # name, so the application id alone would not do.
        launcher = self.start_app(["gtk-launch", f"{DESKTOP_ID}.desktop"])
        self.assertEqual(launcher.wait(timeout=60), 0, launcher.stderr())
        window = self.x.wait_for_window(name="^Palvenor$", timeout=120)
        self.assertEqual(self.x.title(window), "Palvenor")
        self.assertIn(window, self.x.search(class_name=f"^{re.escape(DESKTOP_ID)}$"))
        pid = int(subprocess.run(["xdotool", "getwindowpid", str(window)], capture_output=True,
                                 text=True, env={"DISPLAY": self.x.display}).stdout)
        self.addCleanup(subprocess.run, ["kill", "-9", str(pid)], capture_output=True)
        self.assertEqual(Path(f"/proc/{pid}/exe").resolve(), Path("/usr/bin/palvenor"))
        self.x.close(window)
        wait_for(None, lambda: not running(pid), 60, lambda: "palvenor did not exit", poll=0.2)

        run(*APT_GET, "remove", PACKAGE)
        self.assertFalse(installed(PACKAGE))
        self.assertEqual([path for path in files if os.path.lexists(path)], [])
        # Nor anything else named after it (/usr/local is the administrator's).
        named = run("find", "/usr", "-path", "/usr/local", "-prune", "-o",
                    "-iname", f"*{PACKAGE}*", "-print").split()
        self.assertEqual(named, [])


if __name__ == "__main__":
    if reason := opted_in():
        print(f"Skipped: the package install test: {reason}.", file=sys.stderr)
        sys.exit(SKIPPED)
    unittest.main()
