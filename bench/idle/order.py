#!/usr/bin/env python3
"""The order of telvoy's code and compiled QML in its executable: what a
sign-in and the idle bench's tour run and load comes first, in the order it
is first needed, so that it shares pages and the rest of the image is never
read in. Writes bench/idle/telvoy.order, which the link of `telvoy` reads
(lld's --symbol-ordering-file); a name the code no longer has is passed over,
so an old order only loses some of its effect. Run it again after large
changes.

  python3 bench/idle/order.py [--build build/order] [--out bench/idle/telvoy.order]
  python3 bench/idle/order.py --check build/default/src/main/telvoy

The link passes over the names it no longer finds without a word (a build
would otherwise print thousands of them); --check says how many of the
order's names a built telvoy still has.

It builds `telvoy` and the bench's plugin in a tree of their own with every
function recording its first call (bench/idle/first_calls.c, clang's
-finstrument-functions-after-inlining), then signs in and tours once as
bench/idle/heap.py does, with the QML engine naming each document as it
loads it, and writes the symbols of that build: the functions in the order
of their first call, then each loaded document's compiled unit in the order
of loading.
"""
import argparse, glob, os, re, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import heap  # noqa: E402  one start of the program on the bench's display and stack

ROOT = heap.idle.ROOT
LOADED = re.compile(r"addLibraryImport: (qrc:/qt/qml/\S+\.qml) ")
# A virtual function's thunks (called through a base other than the first),
# which the compiler makes without the hook: _ZThn<offset>_<name without _Z>.
THUNK = re.compile(r"_ZT[hv](?:n?\d+_){1,2}(.+)$")

def build(tree):
    """The instrumented tree; its telvoy."""
    hook = os.path.join(tree, "first_calls.so")
    os.makedirs(tree, exist_ok=True)
    subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", hook, os.path.join(HERE, "first_calls.c"), "-lpthread"],
                   check=True)
    flags = "-O2 -gline-tables-only -DNDEBUG"
    subprocess.run(["cmake", "-S", ROOT, "-B", tree, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                    "-DCMAKE_CXX_COMPILER=clang++", "-DTELVOY_UNIT_TESTS=OFF",
                    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=" + flags, "-DCMAKE_C_FLAGS_RELWITHDEBINFO=" + flags,
                    "-DCMAKE_CXX_FLAGS=-finstrument-functions-after-inlining",
                    "-DTELVOY_SYMBOL_ORDER=OFF",  # this tree is linked in no particular order
                    *("-DCMAKE_%s_LINKER_FLAGS=%s" % (kind, hook) for kind in ("EXE", "SHARED", "MODULE"))],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", tree, "--target", "telvoy", "telvoy-fake-platform", "main_page_probe"],
                   check=True)
    return os.path.join(tree, "src/main/telvoy")

def symbols(binary):
    """{address: name} of the functions, {document key: name} of the compiled
    units, {function: its thunks}, and the static initialisers."""
    functions, units, thunks, initialisers = {}, {}, {}, set()
    listing = subprocess.run(["nm", "--defined-only", binary], check=True, capture_output=True, text=True).stdout
    for line in listing.splitlines():
        word = line.split()
        if len(word) != 3:
            continue
        if word[1] in "tTwW":
            functions.setdefault(int(word[0], 16), word[2])
            if word[2].startswith("_GLOBAL__sub_I_"):
                initialisers.add(word[2])
            thunk = THUNK.match(word[2])
            if thunk:
                thunks.setdefault("_Z" + thunk.group(1), []).append(word[2])
        elif word[1] in "rR":
            unit = re.match(r"_ZN21QmlCacheGeneratedCode\d+(_qt_qml_\w+?)7qmlDataE$", word[2])
            if unit:
                units[unit.group(1)] = word[2]
    return functions, units, thunks, initialisers

def lazy_stub(tree):
    """A name of the stubs through which the program calls the libraries it
    binds lazily (make_lazy_stubs.py): one section, placed with its first name."""
    with open(os.path.join(tree, "src/main/telvoy_lazy_stubs.cpp")) as f:
        stub = re.search(r"^\.globl (\S+)$", f.read(), re.M)
    return [stub.group(1)] if stub else []

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build/order", help="the instrumented tree")
    ap.add_argument("--out", default=os.path.join(HERE, "telvoy.order"))
    ap.add_argument("--check", metavar="TELVOY", help="only count the order's names that this telvoy has")
    a = ap.parse_args()
    tree = os.path.abspath(a.build)
    out = os.path.abspath(a.out)
    if a.check:
        names = open(out).read().split()
        listing = subprocess.run(["nm", "--defined-only", a.check], check=True, capture_output=True, text=True).stdout
        have = {word[2] for word in (line.split() for line in listing.splitlines()) if len(word) == 3}
        found = sum(name in have for name in names)
        print("%s: %d of its %d names (%.1f %%) are in %s" % (out, found, len(names), 100.0 * found / max(1, len(names)),
                                                            a.check))
        return
    telvoy = build(tree)
    with tempfile.TemporaryDirectory() as calls:
        output = os.path.join(calls, "output.txt")
        # The same display, stack and tour as the idle bench's, one second at each stop.
        heap.one_start(tree, telvoy, [], output, tour=1,
                       env=["TELVOY_ORDER_DIR=" + calls, "QT_LOGGING_RULES=qt.qml.import.debug=true"])
        functions, units, thunks, initialisers = symbols(telvoy)
        # Only the toured start records: the data folder's starts run without the variables.
        recorded = sorted(glob.glob(os.path.join(calls, "telvoy.*.order")), key=os.path.getmtime)
        if not recorded:
            sys.exit("the instrumented program recorded nothing")
        # What runs without the hook comes first: the static initialisers
        # (before main) and the stubs; then each function as first called.
        order = sorted(initialisers) + lazy_stub(tree)
        seen = set(order)
        for line in open(recorded[-1]):
            name = functions.get(int(line, 16))
            if name and name not in seen:
                seen.add(name)
                order.append(name)
                order += thunks.get(name, [])
        calls_found = len(order)
        for url in dict.fromkeys(LOADED.findall(open(output, errors="replace").read())):
            key = "_qt_qml_" + re.sub(r"[^A-Za-z0-9]", "_", url[len("qrc:/qt/qml/"):])
            if key in units:
                order.append(units[key])
    if calls_found < 1000 or len(order) == calls_found:
        sys.exit("the tour did not run: %d functions, %d documents" % (calls_found, len(order) - calls_found))
    with open(out, "w") as f:
        f.write("\n".join(order) + "\n")
    print("%s: %d functions, %d compiled documents" % (out, calls_found, len(order) - calls_found))

if __name__ == "__main__":
    main()
