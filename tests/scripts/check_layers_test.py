#!/usr/bin/env python3
"""scripts/check-layers on a small repository made for each case.

The fixture repository is clean: every include written from the root, each
going down the order or staying in its layer, one include of a header the
build generates, and a build folder whose sources break every rule (it must
not be read). Each case changes a few files and names the lines expected.
"""
import contextlib
import importlib.machinery
import importlib.util
import io
import os
import sys
import tempfile
import unittest
from typing import NamedTuple

THIS_FILE = os.path.abspath(__file__)  # a file that exists, outside the fixture
SCRIPT = os.path.join(os.path.dirname(THIS_FILE), "..", "..", "scripts", "check-layers")


def load_script():
    """The script as a module (its name has no .py), run in this process:
    a Python start per case would cost more than the whole check."""
    sys.dont_write_bytecode = True  # no __pycache__ beside the script
    loader = importlib.machinery.SourceFileLoader("check_layers", SCRIPT)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


check_layers = load_script()

CLEAN_TREE = {
    "CMakeLists.txt": (
        "project(fixture)\n"
        "set(zor_layers\n"
        "  platform/core database  # the data layers\n"
        "  platform/report platform/report/view\n"
        "  framework/shell framework reportdist)\n"
        "foreach(layer IN LISTS zor_layers)\n"
        "  add_subdirectory(${layer})\n"
        "endforeach()\n"),
    "framework/CMakeLists.txt": (
        "set(framework_layers base grid forms)\n"
        "foreach(folder IN LISTS framework_layers)\n"
        "endforeach()\n"),
    "platform/core/text.h": "#pragma once\n#include <string>\n",
    "database/zordb.h": '#pragma once\n#include "platform/core/text.h"\n',
    "database/selectparser.cpp": '#include "database/zordb.h"\n#include "database/selectgrammar.h"\n',
    "database/selectgrammar.y": '%code requires {\n#include "database/zordb.h"\n}\n',
    "platform/report/design.h": '#pragma once\n#include "database/zordb.h"\n',
    "platform/report/view/preview.h": '#pragma once\n#include "platform/report/design.h"\n',
    "framework/shell/initapp.h": '#pragma once\n#include "database/zordb.h"\n',
    "framework/base/names.h": '#pragma once\n#include "framework/shell/initapp.h"\n',
    "framework/grid/zordbgrid.h": '#pragma once\n#include "framework/base/names.h"\n',
    "framework/forms/formchild.cpp": '#include "framework/grid/zordbgrid.h"\n#include "platform/report/view/preview.h"\n',
    "reportdist/main.cpp": '#include "framework/grid/zordbgrid.h"\n',
    "tests/support/tempdir.h": "#pragma once\n",
    "tests/database/zordb_test.cpp": '#include "database/zordb.h"\n#include "tests/support/tempdir.h"\n',
    "bench/bench_zordb.cpp": '#include "database/zordb.h"\n',
    "build/debug/database/selectgrammar.cpp": '#include "selectgrammar.h"\n#include "../../reportdist/main.cpp"\n',
    "build/debug/framework/moc_zordbgrid.cpp": '#include "../../framework/grid/zordbgrid.h"\n',
}


class Case(NamedTuple):
    name: str
    changes: dict  # path -> new text, or None to remove the file
    options: list
    exit_code: int
    lines: list  # what the script prints, in order


CASES = [
    Case("a clean tree passes silently", {}, [], 0, []),
    Case("a clean tree passes the order check alone", {}, ["--only-order"], 0, []),
    Case("a header of a higher project layer",
         {"database/zordb.h": '#pragma once\n#include "platform/core/text.h"\n#include "framework/shell/initapp.h"\n'},
         ["--only-order"], 1,
         ["database/zordb.h:3: database includes framework/shell/initapp.h of framework/shell"]),
    Case("a nested layer is the longest prefix, so its parent may not include it",
         {"platform/report/design.h": '#pragma once\n#include "platform/report/view/preview.h"\n'},
         [], 1,
         ["platform/report/design.h:2: platform/report includes platform/report/view/preview.h "
          "of platform/report/view"]),
    Case("framework's folders are ordered among themselves and above framework/shell",
         {"framework/base/names.h": '#pragma once\n#include "framework/grid/zordbgrid.h"\n',
          "framework/shell/initapp.h": '#include "framework/base/names.h"\n'},
         [], 1,
         ["framework/base/names.h:2: framework/base includes framework/grid/zordbgrid.h of framework/grid",
          "framework/shell/initapp.h:1: framework/shell includes framework/base/names.h of framework/base"]),
    Case("includes not written from the root, in product and test sources",
         {"database/selectparser.cpp": '#include "zordb.h"\n#include "database/selectgrammar.h"\n',
          "tests/database/zordb_test.cpp": '#include "database/zordb.h"\n#include "database/missing.h"\n',
          "bench/bench_zordb.cpp": '#include "selectgrammar.h"\n'},
         [], 1,
         ['bench/bench_zordb.cpp:1: include "selectgrammar.h" is not written from the repository root',
          'database/selectparser.cpp:1: include "zordb.h" is not written from the repository root',
          'tests/database/zordb_test.cpp:2: include "database/missing.h" is not written from the repository root']),
    Case("includes not written from the root pass the order check alone",
         {"database/selectparser.cpp": '#include "zordb.h"\n'}, ["--only-order"], 0, []),
    Case("an include with ../ or an absolute path is not written from the root, even where the file exists",
         {"tests/database/zordb_test.cpp": f'#include "../support/tempdir.h"\n#include "{THIS_FILE}"\n',
          "framework/grid/zordbgrid.h": '#include "framework/../database/zordb.h"\n'},
         [], 1,
         ['framework/grid/zordbgrid.h:1: include "framework/../database/zordb.h" is not written from the '
          'repository root',
          'tests/database/zordb_test.cpp:1: include "../support/tempdir.h" is not written from the '
          'repository root',
          f'tests/database/zordb_test.cpp:2: include "{THIS_FILE}" is not written from the repository root']),
    Case("a file outside every layer, and a product header outside every layer",
         {"framework/stray/helper.h": '#include "database/zordb.h"\n#include "framework/forms/climb.h"\n',
          "framework/loose.cpp": "int loose;\n",
          "database/zordb.h": '#pragma once\n#include "tests/support/tempdir.h"\n'},
         ["--only-order"], 1,
         ["database/zordb.h:2: database includes tests/support/tempdir.h outside every layer",
          "framework/loose.cpp: file outside every layer",
          "framework/stray/helper.h: file outside every layer"]),
]

LIST_CASES = [
    ("CMakeLists.txt", "project(fixture)\n", "check-layers: CMakeLists.txt: expected one set(zor_layers ...), found 0"),
    ("framework/CMakeLists.txt", None,
     "check-layers: framework/CMakeLists.txt: No such file or directory"),
]


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        if text is None:
            os.remove(full)
            continue
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as stream:
            stream.write(text)


class Result(NamedTuple):
    returncode: int
    stdout: str
    stderr: str


def run_check(root, options):
    stdout, stderr = io.StringIO(), io.StringIO()
    with contextlib.redirect_stdout(stdout), contextlib.redirect_stderr(stderr):
        returncode = check_layers.main(["--root", root, *options])
    return Result(returncode, stdout.getvalue(), stderr.getvalue())


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for case in CASES:
            with self.subTest(case.name), tempfile.TemporaryDirectory() as root:
                write_tree(root, CLEAN_TREE)
                write_tree(root, case.changes)
                result = run_check(root, case.options)
                self.assertEqual(result.stdout.splitlines(), case.lines)
                self.assertEqual(result.stderr, "")
                self.assertEqual(result.returncode, case.exit_code)

    def test_layer_list_that_cannot_be_read_stops_the_check(self):
        for path, text, message in LIST_CASES:
            with self.subTest(path), tempfile.TemporaryDirectory() as root:
                write_tree(root, CLEAN_TREE)
                write_tree(root, {path: text})
                result = run_check(root, [])
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, "")
                self.assertEqual(result.stderr.strip(), message)


if __name__ == "__main__":
    unittest.main()
