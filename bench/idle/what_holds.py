#!/usr/bin/env python3
"""What holds a process's memory, from the files bench/idle/run.py writes with
TELVOY_BENCH_SMAPS=DIR: resident memory by mapping (a library, the program's
image, the heap, anonymous memory), beside a reference, largest difference
first; then the allocator's arenas that hold more than 256 KiB.

  python3 bench/idle/what_holds.py DIR/main-page DIR/window [--top 30]
"""
import argparse, collections, os, re

MAPPING = re.compile(r"^[0-9a-f]+-[0-9a-f]+ ")

def resident(path):
    """RSS in KiB by mapping name ("[anon]" for anonymous memory)."""
    held, name = collections.Counter(), None
    with open(path) as f:
        for line in f:
            if MAPPING.match(line):
                parts = line.split(None, 5)
                name = parts[5].strip() if len(parts) > 5 else "[anon]"
            elif line.startswith("Rss:") and name is not None:
                held[name] += int(line.split()[1])
    return held

def arenas(path):
    """(arena number, KiB taken from the system, KiB free in its bins)."""
    if not os.path.exists(path):
        return []
    text = open(path).read()
    found = []
    for nr, body in re.findall(r'<heap nr="(\d+)">(.*?)</heap>', text, re.S):
        size = re.search(r'<system type="current" size="(\d+)"/>', body)
        free = re.search(r'<total type="rest" count="\d+" size="(\d+)"/>', body)
        found.append((int(nr), int(size.group(1)) // 1024 if size else 0, int(free.group(1)) // 1024 if free else 0))
    return found

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("stop", help="DIR/STOP, without .smaps")
    ap.add_argument("reference", help="DIR/STOP of the reference")
    ap.add_argument("--top", type=int, default=30)
    a = ap.parse_args()
    mine, ref = resident(a.stop + ".smaps"), resident(a.reference + ".smaps")
    print(f"{'MiB':>8}{'ref':>8}{'diff':>8}  total {sum(mine.values()) / 1024:.1f} MiB, "
          f"reference {sum(ref.values()) / 1024:.1f} MiB")
    for name in sorted(set(mine) | set(ref), key=lambda k: -(mine[k] - ref[k]))[:a.top]:
        print(f"{mine[name] / 1024:8.1f}{ref[name] / 1024:8.1f}{(mine[name] - ref[name]) / 1024:+8.1f}  {name}")
    for label, path in (("this", a.stop), ("reference", a.reference)):
        found = arenas(path + ".malloc")
        big = [f"#{nr} {size} KiB ({free} free)" for nr, size, free in found if size > 256]
        print(f"{label}: {len(found)} malloc arenas; larger ones: {', '.join(big)}")

if __name__ == "__main__":
    main()
