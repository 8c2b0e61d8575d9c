#!/usr/bin/env python3
"""Where a build's time went, from the .ninja_log of a clean build.

Usage: scripts/build-times.py BUILD_DIR [--top N]

Sums the wall time of every step by kind (our sources, tests, QML caches,
moc, links, ...) and lists the slowest steps. Run it on a build made from an
empty build folder with -j no larger than the cores, so that a step's wall
time is close to its CPU time.
"""
import argparse
import collections
import os
import re
import sys

KINDS = [
    # (kind, pattern on the output path), first match wins
    ("link: executable", re.compile(r"(^|/)[^/.]+$")),
    ("link: static library", re.compile(r"\.a$")),
    ("QML cache C++ (qmlcachegen output)", re.compile(r"/\.rcc/qmlcache/.*\.cpp\.o$")),
    ("QML cache loader", re.compile(r"qmlcache_loader\.cpp\.o$")),
    ("QML type registrations", re.compile(r"_qmltyperegistrations\.cpp\.o$")),
    ("QML plugin / module init", re.compile(r"(_plugin\.cpp|_init\.cpp|plugin_init\.cpp)\.o$")),
    ("resources (rcc output)", re.compile(r"/\.rcc/qrc_.*\.cpp\.o$|qrc_.*\.cpp\.o$")),
    ("moc output", re.compile(r"_autogen/.*\.cpp\.o$")),
    ("compile: src", re.compile(r"^src/.*\.o$")),
    ("compile: tests", re.compile(r"^tests/.*\.o$")),
    ("compile: bench", re.compile(r"^bench/.*\.o$")),
    ("compile: other", re.compile(r"\.o$")),
    ("generate: qmlcachegen", re.compile(r"\.rcc/qmlcache/.*\.cpp$")),
    ("generate: moc / autogen", re.compile(r"_autogen")),
    ("generate: other", re.compile(r".*")),
]


def read_log(path):
    steps = {}
    with open(path) as f:
        for line in f:
            if line.startswith("#"):
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) < 5:
                continue
            start, end, _, out = int(parts[0]), int(parts[1]), parts[2], parts[3]
            # A step with several outputs is listed once per output: count it once.
            key = (start, end, parts[4])
            steps.setdefault(key, out)
    return [(end - start, out) for (start, end, _), out in steps.items()]


def kind_of(out):
    for kind, pattern in KINDS:
        if pattern.search(out):
            return kind
    return "generate: other"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build_dir")
    ap.add_argument("--top", type=int, default=15)
    args = ap.parse_args()
    steps = read_log(os.path.join(args.build_dir, ".ninja_log"))
    total = sum(d for d, _ in steps) / 1000.0
    by_kind = collections.defaultdict(lambda: [0.0, 0])
    for d, out in steps:
        k = kind_of(out)
        by_kind[k][0] += d / 1000.0
        by_kind[k][1] += 1
    print(f"{len(steps)} steps, {total:.0f} s of step time in all\n")
    print("| kind | steps | seconds | share |")
    print("|---|---:|---:|---:|")
    for k, (secs, n) in sorted(by_kind.items(), key=lambda kv: -kv[1][0]):
        print(f"| {k} | {n} | {secs:.0f} | {100 * secs / total:.0f} % |")
    print(f"\nslowest {args.top} steps:")
    for d, out in sorted(steps, reverse=True)[: args.top]:
        print(f"  {d / 1000.0:7.1f} s  {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
