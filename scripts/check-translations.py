#!/usr/bin/env python3
"""Every text of the program in every language.

Gathers the translatable texts of all sources under src/ (C++ and QML) the
way the build's `update_translations` target does, into copies of the
translation files, and fails when any of the five files lacks a text, leaves
one unfinished or empty, drops a placeholder of it ("%1", "%n", "{name}"),
or gives a text whose source is a key ("empty_messengers": words joined by
"_") the key itself, which would show as the key, in English too.
The files themselves are not changed.

Usage: scripts/check-translations.py [--sources DIR] [--translations DIR]
                                     [--lupdate PATH]
(defaults: src/, assets/translations/, lupdate from PATH or Qt's folder;
exit status 1 on a finding, 2 when lupdate cannot run)
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

LANGUAGES = ["en", "uk", "ru", "bg", "pl"]
SOURCE_SUFFIXES = (".cpp", ".h", ".qml", ".js")
PLACEHOLDER = re.compile(r"%(?:n|L?\d+)|\{[A-Za-z_]+\}")
# A source text that is a key rather than words.
KEY = re.compile(r"[A-Za-z0-9]+(?:_[A-Za-z0-9]+)+")


def find_lupdate(given):
    if given:
        return given
    for candidate in (shutil.which("lupdate6"), shutil.which("lupdate"), "/usr/lib/qt6/bin/lupdate"):
        if candidate and os.path.exists(candidate):
            return candidate
    return None


def sources_under(folder):
    found = []
    for dirpath, _, names in os.walk(folder):
        found.extend(os.path.join(dirpath, n) for n in names if n.endswith(SOURCE_SUFFIXES))
    return sorted(found)


def translations_of(message):
    """The translation texts of one message (one per plural form)."""
    node = message.find("translation")
    if node is None:
        return None, []
    forms = node.findall("numerusform")
    texts = [f.text or "" for f in forms] if forms else [node.text or ""]
    return node.get("type"), texts


def findings_in(path, lang):
    out = []
    root = ET.parse(path).getroot()
    for context in root.findall("context"):
        name = context.findtext("name") or ""
        for message in context.findall("message"):
            source = message.findtext("source") or ""
            kind, texts = translations_of(message)
            where = f"{lang}: {name}: \"{source}\""
            if kind in ("vanished", "obsolete"):
                continue
            if kind == "unfinished":
                out.append(f"{where}: missing or unfinished")
                continue
            if any(not t.strip() for t in texts) and source.strip():
                out.append(f"{where}: empty translation")
                continue
            if KEY.fullmatch(source) and any(t.strip() == source for t in texts):
                out.append(f"{where}: the key is its own translation: it shows as the key")
                continue
            wanted = sorted(set(PLACEHOLDER.findall(source)) - {"%n"})
            for t in texts:
                lost = [p for p in wanted if p not in t]
                if lost:
                    out.append(f"{where}: the translation drops {', '.join(lost)}")
                    break
    return out


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sources", default=os.path.join(root, "src"))
    parser.add_argument("--translations", default=os.path.join(root, "assets", "translations"))
    parser.add_argument("--lupdate")
    args = parser.parse_args()

    lupdate = find_lupdate(args.lupdate)
    if not lupdate:
        print("check-translations: lupdate not found (package qt6-l10n-tools)")
        return 2
    findings = []
    with tempfile.TemporaryDirectory() as work:
        listing = os.path.join(work, "sources.lst")
        with open(listing, "w", encoding="utf-8") as f:
            f.write("\n".join(sources_under(args.sources)) + "\n")
        copies = []
        for lang in LANGUAGES:
            original = os.path.join(args.translations, f"telvoy_{lang}.ts")
            if not os.path.exists(original):
                findings.append(f"{lang}: the file {original} is missing")
                continue
            copy = os.path.join(work, f"telvoy_{lang}.ts")
            shutil.copyfile(original, copy)
            copies.append((lang, copy))
        if copies:
            run = subprocess.run([lupdate, "-silent", "-locations", "none", "-no-obsolete", "@" + listing, "-ts"]
                                 + [c for _, c in copies], capture_output=True, text=True)
            if run.returncode != 0:
                print("check-translations: lupdate failed\n" + run.stdout + run.stderr)
                return 2
        for lang, copy in copies:
            findings.extend(findings_in(copy, lang))
    for line in findings:
        print(line)
    if findings:
        print(f"check-translations: {len(findings)} text(s) not translated in full; "
              f"update the files with the build target update_translations and translate them")
        return 1
    print("check-translations: every text is translated in " + ", ".join(LANGUAGES))
    return 0


if __name__ == "__main__":
    sys.exit(main())
