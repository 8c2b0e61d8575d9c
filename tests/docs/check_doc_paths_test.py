#!/usr/bin/env python3
"""The documentation path check on a small repository: a README, two pages of
docs/ and bench/README.md that name paths in backticks, links, commands and
code blocks, beside words that are no paths of the repository. The pages as
written pass; a missing path planted in each way fails, and the report names
the page, the line and the path. The real repository passes."""

import importlib.util
import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stdout
from unittest import mock

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "scripts", "check-doc-paths.py")
REAL_ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(HERE, "..", "..")
found = importlib.util.spec_from_file_location("check_doc_paths", SCRIPT)
check = importlib.util.module_from_spec(found)
found.loader.exec_module(check)

README = """# Small

Run `scripts/test.sh`; a phone: `scripts/local-stack.sh phone 1002`, or
`python3
scripts/local-stack.sh` across a line break.
See [the build](docs/build.md#presets), [the top](#small), [mail](mailto:a@b.example),
[the site](https://example.org/a/b) and ![a picture](assets/logo.svg "Logo").
The languages: `assets/translations/telvoy_{en,uk}.ts`; a feature's views in
`src/bloc/<feature>/views`, the harness `whole_program.h`, the view tests
`tst_*.qml`, the layers [from the root][layers].

Not paths of the repository: `https://example.org/x/y`, `qrc:/qt/qml/Telvoy/Login/Gone.qml`,
`~/.cache/telvoy-ccache`, `/etc/machine-id`, `$XDG_RUNTIME_DIR/telvoy-<uid>`,
`build/default/bench/log/log_bench`, `-gline-tables-only`, `Telvoy.Ui`,
`core.update.progress`, `telvoy-fake-platform --scenario file.json`,
`bench/log/log_bench.cpp 2>/dev/null`, `TELVOY_CONFIG=/path/file.json`,
`program-<case>.log`, `~/.local/share/Telvoy/Telvoy/shared_preferences.json` and .qml files.

```
scripts/test.sh          # builds/and/runs: a comment
```

[layers]: src/bloc/core/core_bloc.h
"""

TREE = {
    "README.md": README,
    "docs/build.md": "# Build\n\nBack to the [README](../README.md); `scripts/test.sh` runs it.\n",
    "docs/architecture.md": "# Architecture\n\nThe [build](build.md), the controller `src/bloc/core/core_bloc.h`.\n",
    "docs/notes.txt": "not a page: `scripts/nothing.sh`\n",
    "bench/README.md": "# Benchmarks\n\n## Log (`bench/log`)\n\n```\nbench/log/log_bench.cpp --benchmark_repetitions=5\n```\n",
    "bench/log/log_bench.cpp": "",
    "scripts/test.sh": "",
    "scripts/local-stack.sh": "",
    "assets/logo.svg": "",
    "assets/translations/telvoy_en.ts": "",
    "assets/translations/telvoy_uk.ts": "",
    "src/bloc/core/core_bloc.h": "",
    "src/bloc/login/views/LoginView.qml": "",
    "tests/bloc/login/tst_login_view.qml": "",
    "tests/integration/program/whole_program.h": "",
    # What the build writes is no documented path, even where it lies.
    "build/default/lost_header.h": "",
}


def append(page, text):
    return lambda tree: tree.__setitem__(page, tree[page] + text)


class DocPathCheck(unittest.TestCase):
    def run_check(self, root):
        out = io.StringIO()
        with mock.patch.object(sys, "argv", ["check-doc-paths.py", root]), redirect_stdout(out):
            status = check.main()
        return status, out.getvalue()

    def run_tree(self, change=None):
        tree = dict(TREE)
        if change:
            change(tree)
        with tempfile.TemporaryDirectory() as root:
            for path, text in tree.items():
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as f:
                    f.write(text)
            return self.run_check(root)

    def test_the_small_repository_passes(self):
        status, out = self.run_tree()
        self.assertEqual(status, 0, out)
        self.assertIn("README.md, docs/architecture.md, docs/build.md, bench/README.md", out)

    def test_missing_paths_fail_and_are_named(self):
        readme_line = README.count("\n") + 1
        cases = [
            # (name, page, text appended to it, line of the finding (None: the
            # first appended), what the report says there)
            ("planted missing path", "README.md", "The check: `scripts/check-missing.py`.\n", None,
             "names scripts/check-missing.py, but scripts/check-missing.py does not exist"),
            ("missing folder before a placeholder", "README.md", "`src/blocs/<feature>/views`\n", None,
             "names src/blocs/<feature>/views, but src/blocs does not exist"),
            ("one choice of braces missing", "README.md", "`assets/translations/telvoy_{en,pl}.ts`\n", None,
             "names assets/translations/telvoy_pl.ts, but assets/translations/telvoy_pl.ts does not exist"),
            ("path in a command", "README.md", "`python3 bench/idle/run.py --runs 3`\n", None,
             "names bench/idle/run.py, but bench/idle/run.py does not exist"),
            ("command broken across lines", "README.md", "Run `python3\nscripts/gone.py --fast`.\n", None,
             "names scripts/gone.py, but scripts/gone.py does not exist"),
            ("span after a lone backtick", "README.md", "A lone ` here.\n\nThen `scripts/gone.sh`.\n", readme_line + 2,
             "names scripts/gone.sh, but scripts/gone.sh does not exist"),
            ("file name no folder holds", "README.md", "The rig `lost_header.h`.\n", None,
             "names the file lost_header.h, which no folder of the repository holds"),
            ("file names no file matches", "README.md", "The tests `tst_*.js`.\n", None,
             "names the file tst_*.js, which no folder of the repository holds"),
            ("missing link", "README.md", "[Gone](docs/gone.md)\n", None,
             "links to docs/gone.md (docs/gone.md), which does not exist"),
            ("missing link with an anchor", "README.md", "[Gone](docs/gone.md#part)\n", None,
             "links to docs/gone.md (docs/gone.md), which does not exist"),
            ("missing reference link", "README.md", "\n[gone]: docs/gone.md\n", readme_line + 1,
             "links to docs/gone.md (docs/gone.md), which does not exist"),
            ("link from the page's own folder", "docs/architecture.md", "[Testing](testing.md)\n", 4,
             "links to testing.md (docs/testing.md), which does not exist"),
            ("link written from the root in a page below it", "docs/build.md", "[Arch](docs/architecture.md)\n", 4,
             "links to docs/architecture.md (docs/docs/architecture.md), which does not exist"),
            ("path in a code block", "bench/README.md", "\n```\nbench/log/run.sh 5\n```\n", 10,
             "names bench/log/run.sh, but bench/log/run.sh does not exist"),
        ]
        for name, page, text, line, said in cases:
            with self.subTest(name):
                status, out = self.run_tree(append(page, text))
                self.assertEqual(status, 1, out)
                where = line if line is not None else (readme_line if page == "README.md" else None)
                self.assertIn(f"{page}:{where}: {said}", out)
                self.assertEqual(out.count("\n"), 2, out)  # the finding and the summary, nothing else
                self.assertIn("check-doc-paths: 1 path(s)", out)

    def test_the_real_repository_passes(self):
        status, out = self.run_check(os.path.abspath(REAL_ROOT))
        self.assertEqual(status, 0, out)


if __name__ == "__main__":
    unittest.main()
