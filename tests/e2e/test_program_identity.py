"""How the program shows itself to the system: its process name."""

import subprocess
import unittest
from pathlib import Path

from harness import HarnessTestCase
from harness.session import REPO, program_path

PROGRAMS = REPO / "build" / "release" / "src"


class ProcessNameTest(HarnessTestCase):
    def test_ps_and_pgrep_know_the_program_by_its_own_name(self):
        for program in (PROGRAMS / "palvenor", program_path()):
            with self.subTest(program=program.name):
                app = self.start_app([program])
                self.x.wait_for_window(name="^Palvenor$", pid=app.pid)
                self.assertEqual(Path(f"/proc/{app.pid}/comm").read_text().strip(), program.name)
                ps = subprocess.run(["ps", "-o", "comm=", "-p", str(app.pid)],
                                    capture_output=True, text=True, check=True).stdout.strip()
                self.assertEqual(ps, program.name)
                pgrep = subprocess.run(["pgrep", "-x", program.name], capture_output=True,
                                       text=True).stdout.split()
                self.assertIn(str(app.pid), pgrep)
                app.stop()


if __name__ == "__main__":
    unittest.main()
