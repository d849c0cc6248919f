#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The route map's check against a small tree and maps of its own: a map
whose every file and name is there passes; a renamed function or class, a
moved file, a misspelt selector and a step that breaks the notation each
fail it."""

import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import check_routes  # noqa: E402

TREE = {
    "shell/view.h": ("class ViewHost {\n"
                     "public:\n"
                     "    void decide(int type);\n"
                     "};\n"),
    "shell/view.cpp": ('#include "shell/view.h"\n'
                       "namespace {\n"
                       "struct ViewSignals {\n"
                       "    static int decided(void* host) { return 1; }\n"
                       "};\n"
                       "}\n"
                       "void ViewHost::decide(int type) { apply_answer(type); }\n"
                       "void apply_answer(int) {}\n"),
    "shell/js/relay.js": ("(function () {\n"
                          "    var handOver = function () { return true; };\n"
                          "    function forward(text) {}\n"
                          "})();\n"),
    "shell/cocoa/delegate.mm": ("@implementation Delegate\n"
                                "- (void)webView:(WKWebView*)webView\n"
                                "    decidePolicyForNavigationAction:(WKNavigationAction*)action\n"
                                "                    decisionHandler:(void (^)(int))handler {\n"
                                "}\n"
                                "- (void)abandon {\n"
                                "}\n"
                                "@end\n"),
}

# A map whose every step holds: file first, then names found there; a
# continued line; a selector; prose with names of its own.
GOOD_MAP = """# Routes

Prose may say `anything_at_all` and `std::function`, and name `shell/view.cpp`.

1. `shell/view.cpp` `ViewSignals::decided` calls `ViewHost::decide`, which
   answers by `apply_answer`; the class is `shell/view.h` `ViewHost`, whose
   `ViewHost::decide` is declared there.
2. The page: `shell/js/relay.js` `handOver`, `forward`.
3. `shell/cocoa/delegate.mm` `-webView:decidePolicyForNavigationAction:decisionHandler:`
   and `-abandon` of `Delegate`.
"""


class CheckRoutesTest(unittest.TestCase):
    def faults_of(self, map_text, tree=None):
        with tempfile.TemporaryDirectory() as root:
            for name, text in {**(TREE if tree is None else tree),
                               "docs/routes.md": map_text}.items():
                path = pathlib.Path(root) / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
            return check_routes.faults_in_map(root, "docs/routes.md")

    def test_a_map_whose_files_and_names_are_there_passes(self):
        self.assertEqual(self.faults_of(GOOD_MAP), [])

    def test_each_stale_or_malformed_step_is_a_fault(self):
        # (what changed in the good map, from, to, the fault it makes)
        cases = [
            ("a function renamed", "`apply_answer`", "`apply_reply`",
             "docs/routes.md:5: shell/view.cpp has no apply_reply"),
            ("a method renamed, on a continued line", "whose\n   `ViewHost::decide`",
             "whose\n   `ViewHost::choose`",
             "docs/routes.md:5: shell/view.h has no ViewHost::choose"),
            ("the class of a declared method renamed", "`ViewHost::decide` is declared",
             "`WebHost::decide` is declared",
             "docs/routes.md:5: shell/view.h has no WebHost::decide"),
            ("a file moved", "`shell/js/relay.js`", "`shell/relay.js`",
             "docs/routes.md:8: no file shell/relay.js"),
            ("a script function renamed", "`handOver`", "`handOff`",
             "docs/routes.md:8: shell/js/relay.js has no handOff"),
            ("a selector's part misspelt", "decidePolicyForNavigationAction:decisionHandler:`",
             "decidePolicyForNavigationAction:completionHandler:`",
             "docs/routes.md:9: shell/cocoa/delegate.mm has no "
             "-webView:decidePolicyForNavigationAction:completionHandler:"),
            ("a method without parameters renamed", "`-abandon`", "`-abandonAll`",
             "docs/routes.md:9: shell/cocoa/delegate.mm has no -abandonAll"),
            ("a name before the step's first file", "2. The page: `shell/js/relay.js` `handOver`",
             "2. The page: `handOver` of `shell/js/relay.js`",
             "docs/routes.md:8: `handOver` comes before any file of its step"),
            ("a step without a file", "2. The page: `shell/js/relay.js` `handOver`, `forward`.",
             "2. The page hands it over.",
             "docs/routes.md:8: the step names no file"),
            ("a span that is neither", "`forward`", "`forward()`",
             "docs/routes.md:8: `forward()` is neither a file nor a name"),
            ("a backtick left open", "`forward`", "`forward",
             "docs/routes.md:8: a backtick is not closed"),
            ("a file the prose names moved", "name `shell/view.cpp`", "name `shell/views.cpp`",
             "docs/routes.md:3: no file shell/views.cpp"),
        ]
        for what, old, new, fault in cases:
            with self.subTest(what):
                self.assertEqual(GOOD_MAP.count(old), 1)
                self.assertEqual(self.faults_of(GOOD_MAP.replace(old, new)), [fault])

    def test_a_name_found_only_in_another_file_is_a_fault(self):
        # apply_answer is in shell/view.cpp, not in the header named last.
        step = "1. `shell/view.cpp` `ViewHost::decide`, `shell/view.h` `apply_answer`.\n"
        self.assertEqual(self.faults_of(step),
                         ["docs/routes.md:1: shell/view.h has no apply_answer"])

    def test_a_renamed_method_is_a_fault_though_calls_of_its_name_remain(self):
        # The handler was renamed; the host's method of the old name, and a
        # call of it, are still in the file.
        tree = {"shell/view.cpp": ("struct ViewSignals {\n"
                                   "    static void on_decided(ViewHost* host) { host->decided(); }\n"
                                   "};\n"
                                   "void ViewHost::decided() {}\n")}
        self.assertEqual(self.faults_of("1. `shell/view.cpp` `ViewSignals::decided`.\n", tree),
                         ["docs/routes.md:1: shell/view.cpp has no ViewSignals::decided"])
        self.assertEqual(self.faults_of("1. `shell/view.cpp` `ViewSignals::on_decided`, "
                                        "`ViewHost::decided`.\n", tree), [])

    def test_a_missing_or_empty_map_is_a_fault(self):
        self.assertEqual(self.faults_of("# Routes\n\nNo steps here.\n"),
                         ["docs/routes.md: the route map has no numbered steps"])
        with tempfile.TemporaryDirectory() as root:
            self.assertEqual(check_routes.faults_in_map(root, "docs/routes.md"),
                             ["docs/routes.md: the route map is missing"])


if __name__ == "__main__":
    unittest.main()
