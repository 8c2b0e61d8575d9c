#!/usr/bin/env python3
"""Finds parts of a controller that change the controller's own state.

A controller (a Bloc) keeps the mapping from its events to its own state;
its parts own their slices of what the window shows and send their news up
as Qt signals. A part that is handed the controller's emitter, or the object
through which a controller used to lend its emitter, state and prompts to
its parts, changes state that is not its own: to find what changes a field
one must then read every part. The rules, for each controller of
CONTROLLERS, on every C++ file in its folder (and below) that is not one of
the controller's own files:

1. No part includes a header of the controller's control object (CONTROL
   headers).
2. No part names the control object's type.
3. No part takes or holds an emitter of a state (`Emitter<CoreState>&`,
   `Emitter<State>&`): a part never emits its controller's state.

A row of CONTROLLERS whose folder or one of whose own files is gone is a
finding too, so that the table cannot drift away from the tree.

Usage: scripts/check-architecture.py [repository root]   (exit status 1 on a finding)
"""

import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

# folder -> the controller's own files (relative to the folder), the headers
# and type names of the object a part must not take.
CONTROLLERS = {
    "src/bloc/core": {
        "own": ["core_bloc.h", "core_bloc.cpp"],
        "control_headers": ["bloc/core/core_control.h"],
        "control_types": ["CoreControl"],
    },
    "src/bloc/messenger": {
        "own": ["messenger_bloc.h", "messenger_bloc.cpp"],
        "control_headers": [],
        "control_types": [],
    },
    "src/bloc/messenger_dialog": {
        "own": ["messenger_dialog_chat_bloc.h", "messenger_dialog_chat_bloc.cpp"],
        "control_headers": [],
        "control_types": [],
    },
    "src/bloc/sms_messenger_dialog_chat": {
        "own": ["sms_messenger_dialog_chat_bloc.h", "sms_messenger_dialog_chat_bloc.cpp"],
        "control_headers": [],
        "control_types": [],
    },
    "src/bloc/voip": {
        "own": ["voip_bloc.h", "voip_bloc.cpp", "voip_bloc_calls.cpp", "voip_bloc_in_call.cpp"],
        "control_headers": [],
        "control_types": [],
    },
}

SOURCES = (".h", ".hpp", ".cpp")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*[<"]([^">]+)[">]', re.M)
EMITTER = re.compile(r"\bEmitter\s*<\s*([\w:]*State)\s*>")


def strip_comments(text):
    """The text with its comments blanked, lines kept."""
    return COMMENT.sub(lambda m: "\n" * m.group(0).count("\n"), text)


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def file_findings(text, path, row):
    """The findings of one part's source `text`, each naming `path` and its line."""
    code = strip_comments(text)
    out = []
    for m in INCLUDE.finditer(code):
        if m.group(1) in row["control_headers"]:
            out.append(f"{path}:{line_of(code, m.start())}: a part includes {m.group(1)}, its controller's "
                       f"control object: own a slice and send news up as signals")
    for name in row["control_types"]:
        for m in re.finditer(r"\b" + re.escape(name) + r"\b", code):
            out.append(f"{path}:{line_of(code, m.start())}: a part takes {name}, its controller's control object")
    for m in EMITTER.finditer(code):
        out.append(f"{path}:{line_of(code, m.start())}: a part takes Emitter<{m.group(1)}>: "
                   f"only the controller emits its state")
    return out


def part_files(folder, own):
    """The C++ files under `folder`, but the controller's own, sorted."""
    out = []
    for base, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(base, name)
            if name.endswith(SOURCES) and os.path.relpath(path, folder) not in own:
                out.append(path)
    return out


def table_findings(root, controllers):
    """Rows of the table that name what is no longer there."""
    out = []
    for folder, row in controllers.items():
        where = os.path.join(root, folder)
        if not os.path.isdir(where):
            out.append(f"CONTROLLERS: {folder} is no folder")
            continue
        for name in row["own"]:
            if not os.path.isfile(os.path.join(where, name)):
                out.append(f"CONTROLLERS: {folder}/{name} is gone")
    return out


def findings(root=ROOT, controllers=None):
    controllers = CONTROLLERS if controllers is None else controllers
    out = table_findings(root, controllers)
    for folder, row in controllers.items():
        where = os.path.join(root, folder)
        if not os.path.isdir(where):
            continue
        for path in part_files(where, row["own"]):
            with open(path, encoding="utf-8") as f:
                out += file_findings(f.read(), os.path.relpath(path, root), row)
    return out


def main(argv):
    root = argv[1] if len(argv) > 1 else ROOT
    found = findings(root)
    for line in found:
        print(line)
    if found:
        print(f"check-architecture: {len(found)} finding(s); the rules are in scripts/check-architecture.py")
        return 1
    print("check-architecture: no part emits its controller's state")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
