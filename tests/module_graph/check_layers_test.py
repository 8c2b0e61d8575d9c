#!/usr/bin/env python3
"""The module graph check on a small tree: three feature folders that are QML
modules, the design system and the root module. The tree as written passes;
an include against the layers, an include between two features that no edge
allows, an allowed edge nothing uses any more, a cycle of feature includes
and a cycle of QML imports each fail, and the report names the file and the
cycle. The real tree passes."""

import importlib.util
import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stdout
from unittest import mock

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "scripts", "check-layers.py")
REAL_SRC = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "src")
spec = importlib.util.spec_from_file_location("check_layers", SCRIPT)
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)

EDGES = {("call", "core"): "the call bars", ("call", "voip"): "the engine's events",
         ("core", "voip"): "the engine's state"}

# The small tree: path under src/ -> text.
TREE = {
    "base/log.h": "#pragma once\n",
    "repositories/calls.h": '#pragma once\n#include "base/log.h"\n',
    "bloc/bloc/bloc.h": '#pragma once\n#include "base/log.h"\n',
    "bloc/voip/voip_state.h": '#pragma once\n#include "bloc/bloc/bloc.h"\n',
    "bloc/core/CMakeLists.txt": "# The main window (Telvoy.Core).\ntelvoy_feature(core URI Telvoy.Core DEPS voip)\n",
    "bloc/core/call_bars.h": '#pragma once\n#include "bloc/voip/voip_state.h"\n',
    "bloc/core/views/CorePage.qml": "import QtQuick\nimport Telvoy.Core\nimport Telvoy.Ui\nItem {}\n",
    "bloc/call/CMakeLists.txt": "telvoy_feature(call\n  URI Telvoy.Call\n  DEPS core)\n",
    "bloc/call/call_screen.h": '#pragma once\n#include "bloc/core/call_bars.h"\n#include "repositories/calls.h"\n',
    "bloc/call/call_screen.cpp": '#include "call_screen.h"\n#include "bloc/voip/voip_state.h"\n#include <QObject>\n',
    "bloc/call/views/CallView.qml": "import QtQuick\nimport Telvoy.Core as Core\nimport Telvoy.Ui 1.0\nItem {}\n",
    "bloc/login/CMakeLists.txt": "telvoy_feature(login URI Telvoy.Login)\n",
    "bloc/login/login_bloc.h": '#pragma once\n#include "bloc/bloc/bloc.h"\n',
    "bloc/login/views/LoginView.qml": "import QtQuick\nimport Telvoy.Ui\nItem {}\n",
    # A feature folder without a QML module of its own: its views ship in
    # the root module.
    "bloc/splash/views/SplashPage.qml": "import QtQuick\nimport Telvoy.Ui\nItem {}\n",
    "ui/CMakeLists.txt": "telvoy_qml_module(telvoy_ui URI Telvoy.Ui VERSION 1.0)\n",
    "ui/qml/Theme.qml": "import QtQuick\nQtObject {}\n",
    "ui/qml/Avatar.qml": "import QtQuick\nimport Telvoy.Ui\nItem {}\n",
    "main/CMakeLists.txt": "telvoy_qml_module(shell URI Telvoy QML_FILES Main.qml)\n",
    "main/Main.qml": "import QtQuick\nimport Telvoy\nimport Telvoy.Call\nimport Telvoy.Core\nItem {}\n",
    "main/bootstrap.cpp": '#include "bloc/call/call_screen.h"\n#include "bloc/login/login_bloc.h"\n',
}


def append(path, text):
    return lambda tree: tree.__setitem__(path, tree[path] + text)


class ModuleGraphCheck(unittest.TestCase):
    def run_check(self, root, edges=None):
        out = io.StringIO()
        with mock.patch.object(sys, "argv", ["check-layers.py", root]), \
                mock.patch.object(check, "FEATURE_EDGES", dict(EDGES if edges is None else edges)), \
                redirect_stdout(out):
            status = check.main()
        return status, out.getvalue()

    def run_tree(self, change=None, edges=None):
        tree = dict(TREE)
        if change:
            change(tree)
        with tempfile.TemporaryDirectory() as root:
            src = os.path.join(root, "src")
            for path, text in tree.items():
                full = os.path.join(src, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as f:
                    f.write(text)
            return self.run_check(src, edges)

    def test_the_small_tree_passes(self):
        status, out = self.run_tree()
        self.assertEqual(status, 0, out)

    def test_faults_fail_and_are_named(self):
        cases = [
            # (name, change, allowed feature edges (None: EDGES), what the report names)
            ("wrong-way include", append("repositories/calls.h", '#include "bloc/login/login_bloc.h"\n'), None,
             ['src/repositories/calls.h:3: includes "bloc/login/login_bloc.h": repositories (repositories) '
              'may not use controllers (bloc/login)']),
            ("feature include no edge allows", append("bloc/login/login_bloc.h", '#include "bloc/core/call_bars.h"\n'),
             None, ['src/bloc/login/login_bloc.h:3: includes "bloc/core/call_bars.h": the feature login may not use '
                    'the feature core']),
            ("feature include beside the file", append("bloc/login/login_bloc.h", '#include "../core/call_bars.h"\n'),
             None, ['src/bloc/login/login_bloc.h:3: includes "../core/call_bars.h": the feature login may not use '
                    'the feature core']),
            ("stale feature edge", None, {**EDGES, ("login", "voip"): "the line state"},
             ["stale feature edge: login -> voip (the line state): no include uses it any more: remove it"]),
            ("feature include cycle", append("bloc/core/call_bars.h", '#include "bloc/call/call_screen.h"\n'),
             {**EDGES, ("core", "call"): "planted"},
             ["feature include cycle: call -> core -> call",
              "  call -> core: src/bloc/call/call_screen.h:2",
              "  core -> call: src/bloc/core/call_bars.h:3"]),
            ("QML import cycle", append("bloc/core/views/CorePage.qml", "import Telvoy.Call\n"), None,
             ["QML import cycle: Telvoy.Call -> Telvoy.Core -> Telvoy.Call",
              "  Telvoy.Call -> Telvoy.Core: src/bloc/call/views/CallView.qml:2",
              "  Telvoy.Core -> Telvoy.Call: src/bloc/core/views/CorePage.qml:5"]),
            ("QML import cycle through three modules",
             lambda tree: (append("bloc/login/views/LoginView.qml", "import Telvoy.Call\n")(tree),
                           append("bloc/core/views/CorePage.qml", "import Telvoy.Login\n")(tree)),
             None, ["QML import cycle: Telvoy.Call -> Telvoy.Core -> Telvoy.Login -> Telvoy.Call",
                    "  Telvoy.Call -> Telvoy.Core: src/bloc/call/views/CallView.qml:2",
                    "  Telvoy.Core -> Telvoy.Login: src/bloc/core/views/CorePage.qml:5",
                    "  Telvoy.Login -> Telvoy.Call: src/bloc/login/views/LoginView.qml:4"]),
            # The splash page ships in the root module, so its import is the
            # root module's.
            ("QML import cycle through the root module",
             lambda tree: (append("bloc/splash/views/SplashPage.qml", "import Telvoy.Login\n")(tree),
                           append("bloc/login/views/LoginView.qml", "import Telvoy\n")(tree)),
             None, ["QML import cycle: Telvoy -> Telvoy.Login -> Telvoy",
                    "  Telvoy -> Telvoy.Login: src/bloc/splash/views/SplashPage.qml:4",
                    "  Telvoy.Login -> Telvoy: src/bloc/login/views/LoginView.qml:4"]),
            ("QML module nobody makes", append("bloc/login/views/LoginView.qml", "import Telvoy.Logn\n"), None,
             ["src/bloc/login/views/LoginView.qml:4: imports Telvoy.Logn, which no CMakeLists.txt under src/ makes"]),
        ]
        for name, change, edges, named in cases:
            with self.subTest(name):
                status, out = self.run_tree(change, edges)
                self.assertEqual(status, 1, out)
                for line in named:
                    self.assertIn(line, out)
                self.assertIn("check-layers: ", out)

    def test_the_real_tree_passes(self):
        out = io.StringIO()
        with mock.patch.object(sys, "argv", ["check-layers.py", os.path.abspath(REAL_SRC)]), redirect_stdout(out):
            status = check.main()
        self.assertEqual(status, 0, out.getvalue())


if __name__ == "__main__":
    unittest.main()
