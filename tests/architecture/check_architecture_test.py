#!/usr/bin/env python3
"""The architecture check on a small controller folder: a controller, a
part that owns its slice and a face pass; one fault planted at a time in a
part (or in a view below the folder) fails, and the report names the file
and the line. A table row whose folder or own file is gone fails. The real
tree passes."""

import contextlib
import importlib.util
import io
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "scripts", "check-architecture.py")
REAL_ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(HERE, "..", "..")
found = importlib.util.spec_from_file_location("check_architecture", SCRIPT)
check = importlib.util.module_from_spec(found)
found.loader.exec_module(check)

TABLE = {
    "src/bloc/shop": {
        "own": ["shop_bloc.h", "shop_bloc.cpp"],
        "control_headers": ["bloc/shop/shop_control.h"],
        "control_types": ["ShopControl"],
    },
}
# The controller emits its own state; its control header may stay for it.
CONTROLLER_H = """#pragma once
#include "bloc/bloc/bloc.h"
#include "bloc/shop/shop_control.h"
#include "bloc/shop/basket.h"
class ShopBloc : public Bloc<ShopState, ShopPrompt> {
    void onAdd(const AddEvent& e, Emitter<ShopState>& emitter);
    Basket basket_;
};
"""
CONTROLLER_CPP = '#include "bloc/shop/shop_bloc.h"\nvoid ShopBloc::onAdd(const AddEvent&, Emitter<ShopState>& emitter) {}\n'
# A part that owns its slice and says so in a comment that names what it
# does not do.
PART_H = """#pragma once
// It never takes Emitter<ShopState> nor ShopControl: it owns its slice.
#include "bloc/core/core_part.h"
class Basket : public CoreSlicePart<BasketState> {
public:
    Task<void> handle(const AddEvent& event);
    /* an old note: Emitter<ShopState>& emitter */
};
"""
PART_CPP = '#include "bloc/shop/basket.h"\nTask<void> Basket::handle(const AddEvent& event) { co_return; }\n'

# (name, file relative to the folder, text, findings)
CASES = [
    ("controlHeader", "basket.h", PART_H.replace('#include "bloc/core/core_part.h"',
                                                 '#include "bloc/shop/shop_control.h"'), 1),
    ("controlType", "basket.h", PART_H.replace("Task<void> handle(const AddEvent& event);",
                                               "explicit Basket(ShopControl<Event> control);"), 1),
    ("emitterOfTheState", "basket.cpp",
     PART_CPP.replace("const AddEvent& event)", "const AddEvent& event, Emitter<ShopState>& emitter)"), 1),
    ("emitterOfAnAlias", "basket.h", PART_H.replace("const AddEvent& event);",
                                                    "const AddEvent& event, Emitter<State>& emitter);"), 1),
    ("emitterAcrossALine", "basket.h", PART_H.replace("const AddEvent& event);",
                                                      "const AddEvent& event,\n    Emitter <\n  ShopState >& e);"), 1),
    ("qualifiedEmitter", "basket.cpp",
     PART_CPP.replace("const AddEvent& event)", "const AddEvent& event, tvy::Emitter<tvy::ShopState>& e)"), 1),
    ("viewBelowTheFolder", "views/shop_face.h",
     '#include "bloc/shop/shop_control.h"\nclass Face { ShopControl<int> c; };\n', 2),
    ("otherEmitterIsNoState", "basket.h", PART_H.replace("Task<void> handle", "Emitter<Order> orders;\n    Task<void> handle"), 0),
    ("sameWordInAName", "basket.h", PART_H.replace("Task<void> handle", "int MyShopControlCount = 0;\n    Task<void> handle"), 0),
    ("asItStands", "basket.h", PART_H, 0),
]


class Rules(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.folder = os.path.join(self.dir.name, "src", "bloc", "shop")
        for name, text in (("shop_bloc.h", CONTROLLER_H), ("shop_bloc.cpp", CONTROLLER_CPP),
                           ("basket.h", PART_H), ("basket.cpp", PART_CPP)):
            self.write(name, text)

    def write(self, name, text):
        path = os.path.join(self.folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def test_plantedFaults(self):
        for name, file, text, expected in CASES:
            with self.subTest(name):
                self.setUp()
                self.write(file, text)
                found = check.findings(self.dir.name, TABLE)
                self.assertEqual(len(found), expected, "\n".join(found))
                for line in found:
                    self.assertTrue(line.startswith(os.path.join("src/bloc/shop", file) + ":"), line)

    def test_findingNamesTheLine(self):
        self.write("basket.h", PART_H.replace('#include "bloc/core/core_part.h"', '#include "bloc/shop/shop_control.h"'))
        self.assertEqual(check.findings(self.dir.name, TABLE), [
            "src/bloc/shop/basket.h:3: a part includes bloc/shop/shop_control.h, its controller's control object: "
            "own a slice and send news up as signals"])

    def test_aRowOfWhatIsGone(self):
        for name, table, expected in (
                ("folder", {"src/bloc/gone": TABLE["src/bloc/shop"]}, ["CONTROLLERS: src/bloc/gone is no folder"]),
                ("ownFile", {"src/bloc/shop": dict(TABLE["src/bloc/shop"], own=["shop_bloc.h", "shop_bloc.cpp", "old_bloc.cpp"])},
                 ["CONTROLLERS: src/bloc/shop/old_bloc.cpp is gone"])):
            with self.subTest(name):
                self.assertEqual(check.findings(self.dir.name, table), expected)

    def test_exitStatus(self):
        with contextlib.redirect_stdout(io.StringIO()):
            original = check.CONTROLLERS
            check.CONTROLLERS = TABLE
            try:
                self.assertEqual(check.main(["check", self.dir.name]), 0)
                self.write("basket.cpp", CASES[2][2])
                self.assertEqual(check.main(["check", self.dir.name]), 1)
            finally:
                check.CONTROLLERS = original

    def test_theRealTreePasses(self):
        self.assertEqual(check.findings(REAL_ROOT), [])


if __name__ == "__main__":
    unittest.main()
