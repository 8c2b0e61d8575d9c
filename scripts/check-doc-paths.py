#!/usr/bin/env python3
"""Finds paths of this repository that the documentation names and that do not exist.

README.md, the pages of docs/ and bench/README.md name files and folders of
the repository; a rename or a removal leaves such a name pointing nowhere
without a word. The rules, checked on those pages:

1. A Markdown link or image to a relative address ([build](docs/build.md))
   names the file or folder at that address, counted from the page's own
   folder, as a Markdown viewer follows it; an anchor (#...) after it is
   left aside. An address with a scheme (https:, mailto:) or an anchor alone
   names no path.
2. A span in backticks, or a line of a fenced code block, names a path with
   each word that holds a slash (`scripts/test.sh`, `python3
   bench/idle/run.py --runs 3`), counted from the repository root. A span
   that is one word alone also names a path when it ends in one of
   EXTENSIONS (`whole_program.h`, `tst_*.qml`): a file of that name must
   then exist in some folder of the repository. Comments of a code line (from " #") are
   prose.
3. Words that are not paths of the repository are left aside: absolute
   paths, paths under ~ or a $VARIABLE, addresses with a colon
   (qrc:/..., https://...), options (-x, --name), assignments (NAME=value),
   redirections (2>/dev/null) and what the build writes (build/...).
4. {a,b} in a word stands for each of its choices. A placeholder (<name>,
   "*", "..." or "…") ends what can be checked: the folders before it must
   exist.

Usage: scripts/check-doc-paths.py [repository root]   (exit status 1 on a finding)
"""

import fnmatch
import os
import re
import sys

# The pages, relative to the repository root; docs/ means every .md in it.
PAGES = ["README.md", "docs", "bench/README.md"]
# A one-word span with one of these endings is a file name.
EXTENSIONS = (".h", ".hpp", ".c", ".cpp", ".qml", ".js", ".mjs", ".py", ".sh", ".md", ".json", ".cmake",
              ".txt", ".ts", ".xml", ".html", ".supp", ".pem", ".desktop", ".ttf", ".svg", ".in", ".cfg")
# Folders that hold no documented path: the build's output, fetched packages
# and git's own.
SKIPPED_FOLDERS = {".git", "build", "node_modules"}

FENCE = re.compile(r"^\s*(```|~~~)")
# A span ends at a blank line: a lone backtick opens none.
CODE_SPAN = re.compile(r"`((?:[^`\n]|\n(?![ \t]*\n))+)`")
LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^[ \t]{0,3}\[[^\]]+\]:[ \t]*<?(\S+?)>?(?:[ \t]+\"[^\"]*\")?[ \t]*$", re.M)
PLACEHOLDER = re.compile(r"<[^<>/\s]*>|\*|\.\.\.|…")
BRACES = re.compile(r"\{([^{}]*)\}")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def pages(root):
    """The documentation pages that exist, relative to root, in a stable order."""
    found = []
    for page in PAGES:
        full = os.path.join(root, page)
        if os.path.isdir(full):
            found += sorted(os.path.join(page, name).replace(os.sep, "/")
                            for name in os.listdir(full) if name.endswith(".md"))
        elif os.path.isfile(full):
            found.append(page)
    return found


def file_names(root):
    """Every file name of the repository, outside the skipped folders."""
    names = set()
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in SKIPPED_FOLDERS]
        names.update(files)
    return names


def expand(word):
    """The words {a,b} stands for, one per choice (braces may repeat)."""
    m = BRACES.search(word)
    if not m:
        return [word]
    out = []
    for choice in m.group(1).split(","):
        out += expand(word[:m.start()] + choice + word[m.end():])
    return out


def repository_word(word):
    """The word as a path of the repository, or None when it is no such path (rule 3)."""
    word = word.strip("\"'()[],;")
    if not word or word.startswith(("/", "~", "$", "-")) or "=" in word or SCHEME.match(word):
        return None
    word = PLACEHOLDER.sub("*", word)
    if "<" in word or ">" in word or ":" in word:
        return None
    first = word.split("/")[0]
    if first == "build":
        return None
    return word


def checkable(path):
    """The part of a path before its first placeholder, without a trailing slash."""
    kept = []
    for segment in path.split("/"):
        if "*" in segment:
            break
        kept.append(segment)
    return "/".join(kept).rstrip("/")


def code_lines(text):
    """(line number, text) of every line inside a fenced code block, and the
    page's text with those lines blanked (line numbers kept)."""
    inside, code, prose = False, [], []
    for number, line in enumerate(text.split("\n"), 1):
        if FENCE.match(line):
            inside = not inside
            prose.append("")
        elif inside:
            code.append((number, line))
            prose.append("")
        else:
            prose.append(line)
    return code, "\n".join(prose)


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def named_paths(text):
    """(line, kind, text) of every path a page names, in page order: kind "link" (an address
    from the page's folder), "path" (a word counted from the root) or "name" (a file name)."""
    code, prose = code_lines(text)
    found = []
    for number, line in code:
        line = re.split(r"(?:^|\s)#", line, maxsplit=1)[0]
        for word in line.split():
            if "/" in word:
                found.append((number, "path", word))
    for m in CODE_SPAN.finditer(prose):
        span = m.group(1).replace("\n", " ").strip()
        words = span.split()
        number = line_of(prose, m.start())
        if len(words) == 1 and "/" not in span:
            name = span.strip("\"'")
            if name.endswith(EXTENSIONS) and not name.startswith("."):
                found.append((number, "name", name))
            continue
        for word in words:
            if "/" in word:
                found.append((number, "path", word))
    for regex in (LINK, REFERENCE):
        for m in regex.finditer(prose):
            address = m.group(1)
            if address.startswith("#") or SCHEME.match(address):
                continue
            found.append((line_of(prose, m.start()), "link", address.split("#", 1)[0]))
    return sorted(found)


def check(root):
    """The findings of every page, as "page:line: ..." texts."""
    findings, names = [], None
    for page in pages(root):
        with open(os.path.join(root, page), encoding="utf-8") as f:
            text = f.read()
        for number, kind, written in named_paths(text):
            if kind == "name":
                if names is None:
                    names = file_names(root)
                pattern = PLACEHOLDER.sub("*", written)
                if not (fnmatch.filter(names, pattern) if "*" in pattern else written in names):
                    findings.append(f"{page}:{number}: names the file {written}, which no folder of the "
                                    "repository holds")
                continue
            for choice in expand(written):
                if kind == "link":
                    if not choice:
                        continue
                    base = os.path.dirname(os.path.join(root, page))
                    target = os.path.normpath(os.path.join(base, choice))
                    if not os.path.exists(target):
                        shown = os.path.relpath(target, root).replace(os.sep, "/")
                        findings.append(f"{page}:{number}: links to {choice} ({shown}), which does not exist")
                    continue
                path = repository_word(choice)
                if path is None:
                    continue
                part = checkable(path)
                if part and not os.path.exists(os.path.join(root, part)):
                    shown = choice.strip("\"'()[],;")
                    findings.append(f"{page}:{number}: names {shown}, but {part} does not exist")
    return findings


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    findings = check(root)
    for finding in findings:
        print(finding)
    if findings:
        print(f"check-doc-paths: {len(findings)} path(s) named in the documentation do not exist; "
              "the rules are in scripts/check-doc-paths.py")
        return 1
    print("check-doc-paths: every path that " + ", ".join(pages(root)) + " name exists")
    return 0


if __name__ == "__main__":
    sys.exit(main())
