#!/usr/bin/env python3
"""Every function of the program has unwind information of its own.

A function that is never entered may compile to no code at all, with an
entry of length zero in the unwind tables at the address of the function
after it. The unwinder can take that entry for the next function, find no
way up from it and end the program (std::terminate) instead of reaching the
catch of an exception thrown through it.

    check_unwind_tables.py BINARY
"""
import re
import subprocess
import sys


def main() -> int:
    binary = sys.argv[1]
    frames = subprocess.run(["readelf", "--debug-dump=frames", binary], check=True, capture_output=True,
                            text=True).stdout
    empty = re.findall(r"^\S+ \S+ \S+ FDE cie=\S+ pc=([0-9a-f]+)\.\.\1$", frames, re.MULTILINE)
    if not empty:
        print(f"{binary}: every unwind entry covers code")
        return 0
    addresses = sorted(set(empty))
    print(f"{binary}: {len(empty)} unwind entries of length zero, at {len(addresses)} addresses; the first:")
    symbols = subprocess.run(["nm", "-C", binary], check=True, capture_output=True, text=True).stdout
    at = {}
    for line in symbols.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3:
            at.setdefault(parts[0].rjust(16, "0"), []).append(parts[2])
    for address in addresses[:5]:
        for name in sorted(set(at.get(address.rjust(16, "0"), [])))[:4]:
            print(f"  0x{address.lstrip('0')}: {name}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
