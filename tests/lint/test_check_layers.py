#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The layer check against a small tree of its own: an upward include of
either form fails it, a downward one, a system header and a file of an
unchecked folder do not."""

import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import check_layers  # noqa: E402

# Each file of the tree with its includes; the comment after each include says
# whether it reaches up.
TREE = {
    "base/url.h": '#pragma once\n#include <string>\n',
    "context/settings.h": '#include "base/url.h"  // up: context may use nothing\n',
    "bridge/reader.cpp": ('#include "bridge/reader.h"\n#include "base/url.h"\n'
                          '#include <nlohmann/json.hpp>\n#include <context/settings.h>\n'),
    "shell/application.cpp": ('#include "shell/application.h"\n'
                              '#  include <shell/gtk/window/main_window.h>  // up: the backend\n'),
    "shell/gtk/window/main_window.cpp": ('#include <gtk/gtk.h>\n#include "shell/application.h"\n'
                                         '#include "shell/linux/window_keys.h"\n'
                                         '#include "shell/macos/appkit_window.h"  // up: macOS\n'),
    "shell/linux/window_keys.cpp": '#include "shell/linux/window_keys.h"\n#include "shell/guarded.h"\n',
    "shell/web_view_host_core.cpp": '#include "shell/linux/window_keys.h"  // up: a backend\'s rule\n',
    "src/lib/run.cpp": '#include "src/main.h"  // up: the programs\n',
    "tests/unit/run_test.cpp": '#include <src/main.h>\n#include "shell/gtk/window/main_window.h"\n',
    "bench/run_bench.cpp": '#include <src/lib/run.h>\n',
}


class CheckLayersTest(unittest.TestCase):
    def faults_in(self, tree):
        with tempfile.TemporaryDirectory() as root:
            for name, text in tree.items():
                path = pathlib.Path(root) / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
            return list(check_layers.upward_includes(root))

    def test_an_upward_include_of_either_form_is_a_fault(self):
        self.assertEqual(self.faults_in(TREE), [
            "context/settings.h:1: includes base/url.h, of layer base; "
            "layer context may use only nothing",
            "shell/application.cpp:2: includes shell/gtk/window/main_window.h, of layer gtk backend; "
            "layer shell may use only base, bridge, context",
            "shell/gtk/window/main_window.cpp:4: includes shell/macos/appkit_window.h, of layer "
            "macos rules; layer gtk backend may use only base, bridge, context, linux rules, opener, "
            "shell",
            "shell/web_view_host_core.cpp:1: includes shell/linux/window_keys.h, of layer linux rules; "
            "layer shell may use only base, bridge, context",
            "src/lib/run.cpp:1: includes src/main.h, of layer program; "
            "layer app may use only base, bridge, context, opener, shell",
        ])

    def test_a_tree_that_only_includes_downwards_passes(self):
        downwards = {name: text for name, text in TREE.items() if "// up" not in text}
        self.assertEqual(self.faults_in(downwards), [])


if __name__ == "__main__":
    unittest.main()
