#!/usr/bin/env python3
"""The module graph check on a small tree: three feature folders that are QML
modules, the design system with its page table and the root module. The tree
as written passes; an include, a QML import or a page opened against the
layers or between two features that no edge allows, an allowed edge nothing
uses any more, a cycle of feature uses of any kind, a cycle of QML imports, a
page address held by a view, and a page table entry that names no file or
that nothing opens each fail, and the report names the file and the cycle.
A QML file that puts a function, or an object of functions, into a
singleton's property fails too; plain values pass. The real tree passes."""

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
    "bloc/call/views/CallView.qml": "import QtQuick\nimport Telvoy.Core as Core\nimport Telvoy.Ui 1.0\n"
                                    "Item { property string bars: Pages.corePage }\n",
    "bloc/login/CMakeLists.txt": "telvoy_feature(login URI Telvoy.Login)\n",
    "bloc/login/login_bloc.h": '#pragma once\n#include "bloc/bloc/bloc.h"\n',
    "bloc/login/views/LoginView.qml": "import QtQuick\nimport Telvoy.Ui\nItem {}\n",
    "ui/CMakeLists.txt": "telvoy_qml_module(telvoy_ui URI Telvoy.Ui VERSION 1.0)\n",
    "ui/qml/Theme.qml": "import QtQuick\nQtObject {}\n",
    "ui/qml/Avatar.qml": "import QtQuick\nimport Telvoy.Ui\nItem {}\n",
    # The page table: the design system names the pages by address; each use
    # is an edge of the module that opens it.
    "ui/qml/core/Pages.qml": "pragma Singleton\nimport QtQml\nQtObject {\n"
                             '    readonly property string callScreen: "qrc:/qt/qml/Telvoy/Call/CallView.qml"\n'
                             '    readonly property string corePage: "qrc:/qt/qml/Telvoy/Core/CorePage.qml"\n'
                             '    readonly property string splash: "qrc:/qt/qml/Telvoy/SplashPage.qml"\n}\n',
    "main/CMakeLists.txt": "telvoy_qml_module(shell URI Telvoy QML_FILES Main.qml SplashPage.qml)\n",
    "main/Main.qml": "import QtQuick\nimport Telvoy\nimport Telvoy.Call\nimport Telvoy.Core\n"
                     "Item { property var pages: [Pages.callScreen, Pages.splash] }\n",
    "main/SplashPage.qml": "import QtQuick\nimport Telvoy.Ui\nItem {}\n",
    "main/shell_app.cpp": 'const char* kRoot = "qrc:/qt/qml/Telvoy/Main.qml";\n',
    "main/bootstrap.cpp": '#include "bloc/call/call_screen.h"\n#include "bloc/login/login_bloc.h"\n',
}


def append(path, text):
    return lambda tree: tree.__setitem__(path, tree[path] + text)


# A singleton of the design system and one made in C++, and a view of the
# login feature that sets them (its body, at line 3 of the file).
HOOKS = "pragma Singleton\nimport QtQuick\nQtObject { property var open: null; property var actions: null }\n"
ROUTER = ("#pragma once\n#include <QObject>\nclass Router : public QObject {\n    Q_OBJECT\n    QML_ELEMENT\n"
          "    QML_SINGLETON\n    Q_PROPERTY(QVariant handler MEMBER handler)\n};\n")


def setting_singletons(body):
    def change(tree):
        tree["ui/qml/core/Hooks.qml"] = HOOKS
        tree["ui/helpers/router.h"] = ROUTER
        tree["bloc/login/views/LoginSetter.qml"] = "import QtQuick\nimport Telvoy.Ui\n" + body
    return change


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
             ["stale feature edge: login -> voip (the line state): no include, QML import or page uses it any "
              "more: remove it"]),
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
            ("QML import cycle through the root module",
             lambda tree: (append("main/SplashPage.qml", "import Telvoy.Login\n")(tree),
                           append("bloc/login/views/LoginView.qml", "import Telvoy\n")(tree)),
             None, ["QML import cycle: Telvoy -> Telvoy.Login -> Telvoy",
                    "  Telvoy -> Telvoy.Login: src/main/SplashPage.qml:4",
                    "  Telvoy.Login -> Telvoy: src/bloc/login/views/LoginView.qml:4",
                    "src/bloc/login/views/LoginView.qml:4: imports Telvoy: controllers (bloc/login) may not use "
                    "the composition root (main)"]),
            ("QML module nobody makes", append("bloc/login/views/LoginView.qml", "import Telvoy.Logn\n"), None,
             ["src/bloc/login/views/LoginView.qml:4: imports Telvoy.Logn, which no CMakeLists.txt under src/ makes"]),
            # A feature's views are its module's: a folder of views without
            # one ships nowhere.
            ("QML file in no module", lambda tree: tree.__setitem__("bloc/splash/views/SplashPage.qml", "Item {}\n"),
             None, ["src/bloc/splash/views/SplashPage.qml: in no QML module"]),
            # QML imports follow the feature edges and the layers.
            ("QML import no edge allows", append("bloc/login/views/LoginView.qml", "import Telvoy.Core\n"), None,
             ["src/bloc/login/views/LoginView.qml:4: imports Telvoy.Core: the feature login may not use the "
              "feature core"]),
            ("QML import against the layers", append("ui/qml/Avatar.qml", "import Telvoy.Login\n"), None,
             ["src/ui/qml/Avatar.qml:4: imports Telvoy.Login: ui (ui) may not use controllers (bloc/login)"]),
            # One order over every kind of use: an include one way and an
            # import the other way is a cycle.
            ("feature cycle of an include and an import",
             lambda tree: (append("bloc/login/login_bloc.h", '#include "bloc/core/call_bars.h"\n')(tree),
                           append("bloc/core/views/CorePage.qml", "import Telvoy.Login\n")(tree)),
             {**EDGES, ("login", "core"): "planted", ("core", "login"): "planted"},
             ["feature cycle: core -> login -> core",
              "  core -> login: src/bloc/core/views/CorePage.qml:5",
              "  login -> core: src/bloc/login/login_bloc.h:3"]),
            # Pages opened by address are edges too, and go through the table.
            ("page no edge allows",
             append("bloc/login/views/LoginView.qml", "Item { property string next: Pages.corePage }\n"), None,
             ["src/bloc/login/views/LoginView.qml:4: opens Pages.corePage (qrc:/qt/qml/Telvoy/Core/CorePage.qml): "
              "the feature login may not use the feature core"]),
            ("page address in a view",
             append("bloc/login/views/LoginView.qml", 'Item { property string next: "qrc:/qt/qml/Telvoy/Core/CorePage.qml" }\n'),
             None, ['src/bloc/login/views/LoginView.qml:4: page address "qrc:/qt/qml/Telvoy/Core/CorePage.qml" in a '
                    "view: open it through the page table",
                    'src/bloc/login/views/LoginView.qml:4: opens "qrc:/qt/qml/Telvoy/Core/CorePage.qml": the feature '
                    "login may not use the feature core"]),
            ("page address in C++ no edge allows",
             append("bloc/login/login_bloc.h", 'inline const char* next = "qrc:/qt/qml/Telvoy/Core/CorePage.qml";\n'),
             None, ['src/bloc/login/login_bloc.h:3: opens "qrc:/qt/qml/Telvoy/Core/CorePage.qml": the feature login '
                    "may not use the feature core"]),
            ("page renamed",
             lambda tree: tree.__setitem__("bloc/core/views/CoreWindow.qml", tree.pop("bloc/core/views/CorePage.qml")),
             None, ["src/ui/qml/core/Pages.qml:5: corePage: qrc:/qt/qml/Telvoy/Core/CorePage.qml: Telvoy.Core has no "
                    "such file (src/bloc/core): a page renamed or gone"]),
            # An address of a module that does not exist falls to the root
            # module, which has no such file either.
            ("page of a module that does not exist",
             append("ui/qml/core/Pages.qml", 'readonly property string lost: "qrc:/qt/qml/Telvoy/Lost/LostView.qml"\n'),
             None, ["src/ui/qml/core/Pages.qml:8: lost: qrc:/qt/qml/Telvoy/Lost/LostView.qml: Telvoy has no such "
                    "file (src/main): a page renamed or gone"]),
            ("page nobody opens",
             lambda tree: tree.__setitem__("main/Main.qml", tree["main/Main.qml"].replace(", Pages.splash", "")),
             None, ["src/ui/qml/core/Pages.qml:6: stale page: Pages.splash (qrc:/qt/qml/Telvoy/SplashPage.qml) is "
                    "opened by no view: remove it"]),
            ("page the table lacks",
             append("bloc/call/views/CallView.qml", "Item { property string next: Pages.coreWindow }\n"), None,
             ["src/bloc/call/views/CallView.qml:5: Pages has no coreWindow (src/ui/qml/core/Pages.qml)"]),
            # Functions put into a singleton, however written.
            ("function into a singleton",
             setting_singletons("Item { Component.onCompleted: Hooks.open = function(n) { console.log(n) } }\n"),
             None, ["src/bloc/login/views/LoginSetter.qml:3: puts functions into the singleton Hooks (Hooks.open)"]),
            ("arrow function into a singleton",
             setting_singletons("Item { Component.onCompleted: { Hooks.open = (n) => n; } }\n"),
             None, ["src/bloc/login/views/LoginSetter.qml:3: puts functions into the singleton Hooks (Hooks.open)"]),
            ("object of functions into a singleton, over lines",
             setting_singletons("Item {\n    Component.onCompleted: Hooks.actions = ({\n        count: 2,\n"
                                "        call: function(n) { return n }\n    })\n}\n"),
             None, ["src/bloc/login/views/LoginSetter.qml:4: puts functions into the singleton Hooks (Hooks.actions)"]),
            ("a property of the file holding functions",
             setting_singletons("Item {\n    id: page\n    readonly property var ways: ({\n        call: n => n\n"
                                "    })\n    Component.onCompleted: Hooks.actions = page.ways\n}\n"),
             None, ["src/bloc/login/views/LoginSetter.qml:8: puts functions into the singleton Hooks (Hooks.actions)"]),
            ("a function of the file",
             setting_singletons("Item {\n    id: page\n    function go(n) {}\n"
                                "    Component.onCompleted: Hooks.open = page.go\n}\n"),
             None, ["src/bloc/login/views/LoginSetter.qml:6: puts functions into the singleton Hooks (Hooks.open)"]),
            ("function into a C++ singleton",
             setting_singletons("Item { Component.onCompleted: Router.handler = function() {} }\n"),
             None, ["src/bloc/login/views/LoginSetter.qml:3: puts functions into the singleton Router (Router.handler)"]),
        ]
        for name, change, edges, named in cases:
            with self.subTest(name):
                status, out = self.run_tree(change, edges)
                self.assertEqual(status, 1, out)
                for line in named:
                    self.assertIn(line, out)
                self.assertIn("check-layers: ", out)

    def test_plain_values_into_a_singleton_pass(self):
        cases = [
            ("a number", "Item { Component.onCompleted: Hooks.open = 3 }\n"),
            ("a property of the file", "Item {\n    id: page\n    property string title: \"x\"\n"
                                       "    Component.onCompleted: Hooks.open = page.title\n}\n"),
            ("an object of values", "Item { Component.onCompleted: Hooks.actions = ({ count: 2, name: \"a\" }) }\n"),
            ("a comparison", "Item { visible: Hooks.open === null || Hooks.open == 1 }\n"),
            ("a function in a comment", "Item {\n    // Hooks.open = function() {}\n}\n"),
            ("a function handed to a singleton's verb", "Item { Component.onCompleted: Hooks.open.call(x => x) }\n"),
        ]
        for name, body in cases:
            with self.subTest(name):
                status, out = self.run_tree(setting_singletons(body))
                self.assertEqual(status, 0, out)

    def test_the_real_tree_passes(self):
        out = io.StringIO()
        with mock.patch.object(sys, "argv", ["check-layers.py", os.path.abspath(REAL_SRC)]), redirect_stdout(out):
            status = check.main()
        self.assertEqual(status, 0, out.getvalue())


if __name__ == "__main__":
    unittest.main()
