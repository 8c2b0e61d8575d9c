#!/usr/bin/env python3
"""Checks every #include of src/ against the layer matrix.

Views read controllers; controllers call repositories; repositories call data
providers and services; data providers and services talk to the backend
client (api/) and the platform modules. Nothing includes upward. The base
library and the coroutine runtime may be used everywhere; platform modules use
nothing of the app; src/main (the composition root) may include anything.

Usage: scripts/check-layers.py [source root]   (exit status 1 on a violation)
"""

import fnmatch
import os
import re
import sys

# What each layer may include besides itself.
BOTTOM = {"base", "platform/async"}
PLATFORM = {"platform/*"}
ALLOWED = {
    "platform/async": set(),
    "platform/*": PLATFORM,
    "base": {"platform/async"},
    "exceptions": BOTTOM,
    "extensions": BOTTOM,
    "isolates": BOTTOM,
    "app": BOTTOM | {"isolates"},
    "app/shell": BOTTOM | {"app", "isolates"},
    "api": BOTTOM,
    "models": BOTTOM,
    "data_providers": BOTTOM | PLATFORM | {"api", "models", "databases"},
    "databases": BOTTOM | {"models"},
    "services": BOTTOM | PLATFORM | {"api", "models", "app", "isolates"},
    "repositories": BOTTOM | {"data_providers", "databases", "services", "models"},
    "bloc/bloc": BOTTOM | {"app", "models"},
    # The extensions hold display rules over plain values (which name a call
    # shows) that several screens share.
    "bloc/*": BOTTOM | {"bloc/bloc", "bloc/*", "repositories", "services", "models", "app", "ui", "extensions"},
    "ui": BOTTOM,
    "main": {"*"},
}

# Known wrong-way includes that a change under way removes. Each entry: the
# including files (a glob under src/), the included prefix, and why it stands.
# An entry that no longer matches anything fails the check, so the list only
# shrinks.
WAIVERS = []

TOP = {"base", "platform", "isolates", "app", "api", "models", "data_providers", "databases", "services",
       "repositories", "bloc", "ui", "main", "exceptions", "extensions"}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


def layer_of(path):
    """The layer of a path relative to src/ (None outside the layers)."""
    parts = path.split("/")
    top = parts[0]
    if top not in TOP or len(parts) < 2:
        return None
    if top == "platform":
        return "platform/" + parts[1] if len(parts) > 2 else None
    if top == "app" and parts[1] == "shell" and len(parts) > 2:
        return "app/shell"
    if top == "bloc":
        return "bloc/" + parts[1] if len(parts) > 2 else None
    return top


def allowed(source, target):
    if source == target:
        return True
    rules = ALLOWED.get(source)
    if rules is None:
        rules = ALLOWED["platform/*"] if source.startswith("platform/") else ALLOWED["bloc/*"]
    return any(fnmatch.fnmatchcase(target, rule) for rule in rules)


def describe(layer):
    return {"bloc/bloc": "the controller base", "app/shell": "the desktop shell", "main": "the composition root"}.get(
        layer, "controllers" if layer.startswith("bloc/") else layer)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src"))
    violations = []
    used = [0] * len(WAIVERS)
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith((".h", ".hpp", ".cpp", ".cc")):
                continue
            full = os.path.join(folder, name)
            rel = os.path.relpath(full, root).replace(os.sep, "/")
            source = layer_of(rel)
            if source is None:
                continue
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    included = m.group(1)
                    beside = os.path.normpath(os.path.join(folder, included))
                    if os.path.exists(beside) and beside.startswith(root + os.sep):
                        target_path = os.path.relpath(beside, root).replace(os.sep, "/")
                    elif included.split("/")[0] in TOP:
                        target_path = included
                    else:
                        continue  # a system or third-party header
                    target = layer_of(target_path)
                    if target is None or allowed(source, target):
                        continue
                    waived = False
                    for i, (files_glob, prefix, _) in enumerate(WAIVERS):
                        if fnmatch.fnmatchcase(rel, files_glob) and target_path.startswith(prefix):
                            used[i] += 1
                            waived = True
                    if not waived:
                        violations.append(f'src/{rel}:{number}: includes "{included}": '
                                          f'{describe(source)} ({source}) may not use {describe(target)} ({target})')
    for i, (files_glob, prefix, reason) in enumerate(WAIVERS):
        if not used[i]:
            violations.append(f'stale waiver: src/{files_glob} -> {prefix} ({reason}) no longer matches: remove it')
    for v in violations:
        print(v)
    if violations:
        print(f"check-layers: {len(violations)} wrong-way include(s); the matrix is in scripts/check-layers.py")
        return 1
    print("check-layers: every include of src/ follows the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
