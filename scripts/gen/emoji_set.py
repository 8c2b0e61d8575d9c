#!/usr/bin/env python3
"""Builds the chat's emoji set from Unicode's emoji test file.

Usage: emoji_set.py <emoji-test.txt> <out.json>

Writes [{"category": name, "emojis": [{"e": text, "name": English name,
"skin": takes skin tones}]}], categories in the file's order (smileys first),
only fully-qualified emojis, skin-tone variants folded into their base.
"""

import json
import re
import sys

LINE = re.compile(r"^([0-9A-F ]+?)\s*;\s*fully-qualified\s*#\s*(\S+)\s+E[\d.]+\s+(.+)$")
TONES = ("light skin tone", "medium-light skin tone", "medium skin tone", "medium-dark skin tone", "dark skin tone")


def title(name):
    return " ".join(w[:1].upper() + w[1:] for w in name.split(" "))


def main(src, out):
    groups = []
    by_name = {}
    for raw in open(src, encoding="utf-8"):
        raw = raw.rstrip("\n")
        if raw.startswith("# group:"):
            group = raw.split(":", 1)[1].strip()
            if group == "Component":
                groups.append(None)
            else:
                groups.append({"category": group, "emojis": []})
            continue
        m = LINE.match(raw)
        if not m or not groups or groups[-1] is None:
            continue
        _, emoji, name = m.groups()
        if ":" in name and any(t in name.split(":", 1)[1] for t in TONES):
            base = name.split(":", 1)[0].strip()
            if base in by_name:
                by_name[base]["skin"] = True
            continue
        entry = {"e": emoji, "name": title(name), "skin": False}
        by_name[name] = entry
        groups[-1]["emojis"].append(entry)
    result = [g for g in groups if g]
    with open(out, "w", encoding="utf-8") as f:
        json.dump(result, f, ensure_ascii=False, separators=(",", ":"))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
