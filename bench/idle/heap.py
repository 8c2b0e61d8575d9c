#!/usr/bin/env python3
"""The signed-in program's heap under heaptrack, without the idle bench's
time-outs (heaptrack slows the sign-in past them): the same local stack,
display and sign-in as bench/idle/run.py, one start of `telvoy` under
heaptrack that ends at once where the bench's plugin would quit (nothing is
freed), so that heaptrack's "leaked" memory is what was in use there.

  python3 bench/idle/heap.py OUT_DIR [--build build/default] [--telvoy PATH]
                             [--tour SECONDS] [--env NAME=VALUE ...] [--cold-caches]

Without --tour it ends two seconds after the main page's first frame; with
it, after the idle bench's tour (each stop left alone twelve seconds, then
SECONDS). Writes OUT_DIR/heaptrack.telvoy.*.zst and, with
heaptrack_print, OUT_DIR/leaks.txt (--print-leaks) and OUT_DIR/stacks.txt
(what each whole stack holds); the program's smaps at each stop go to
OUT_DIR/smaps.
"""
import argparse, glob, os, shutil, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import run as idle  # noqa: E402  bench/idle/run.py: the display, the stack and the sign-in

main_page = idle.main_page

def one_start(build, telvoy, wrapper, output, tour=0, env=(), cold_caches=False, smaps=None):
    """One start of `telvoy` under `wrapper` (a command's first words) on the
    bench's display and stack, over a data folder prepared as the idle
    bench's, signing in and, with `tour`, touring as it does; its output and
    errors go to the file `output`. Leaves the process's files where `env`
    and `smaps` say; for bench/idle/order.py as well."""
    plugins = os.path.join(build, "bench-plugins")
    main_page.reexec_in_netns()
    display, xvfb = idle.start_xvfb()
    with tempfile.TemporaryDirectory() as tmp:
        stack_env = dict(os.environ, TELVOY_STACK_DIR=os.path.join(tmp, "stack"), TELVOY_BUILD_DIR=build,
                         XDG_RUNTIME_DIR=tmp)
        config = subprocess.run([os.path.join(idle.ROOT, "scripts/local-stack.sh"), "start"], env=stack_env,
                                check=True, capture_output=True, text=True).stdout.strip().splitlines()[-1]
        try:
            sign_in = "telvoymainpage:demo.agent:Demo-agent-2024:1001"
            def env_for(home, i, plugin):
                return main_page.program_env(home, config, tmp, "telvoy-heap-bench-%d-%d" % (os.getpid(), i),
                                             plugin, plugins, display)
            prepared = os.path.join(tmp, "prepared")
            os.makedirs(prepared, mode=0o700)
            idle.prepare(telvoy, prepared, tmp, env_for, sign_in, cold_caches=cold_caches)
            home = os.path.join(tmp, "run")
            main_page.copy_folder(prepared, home)
            run_env = env_for(home, 0, sign_in + (":tour:%d" % tour if tour else ""))
            run_env["TELVOY_BENCH_HARD_EXIT"] = "1"
            if smaps:
                run_env["TELVOY_BENCH_SMAPS"] = smaps
            run_env.update(item.split("=", 1) for item in env)
            with open(output, "w") as f:
                subprocess.run(list(wrapper) + [telvoy], env=run_env, timeout=900, stdout=f, stderr=subprocess.STDOUT)
        finally:
            subprocess.run([os.path.join(idle.ROOT, "scripts/local-stack.sh"), "stop"], env=stack_env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            xvfb.kill()
            xvfb.wait()

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--build", default="build/default")
    ap.add_argument("--telvoy")
    ap.add_argument("--tour", type=int, default=0, help="seconds measured at each stop of the tour (0: no tour)")
    ap.add_argument("--env", action="append", default=[], metavar="NAME=VALUE")
    ap.add_argument("--cold-caches", action="store_true", help="as bench/idle/run.py's")
    a = ap.parse_args()
    out = os.path.abspath(a.out)
    build = os.path.abspath(a.build)
    telvoy = os.path.abspath(a.telvoy) if a.telvoy else os.path.join(build, "src/main/telvoy")
    os.makedirs(os.path.join(out, "smaps"), exist_ok=True)
    for old in glob.glob(os.path.join(out, "heaptrack.*")):
        os.remove(old)
    one_start(build, telvoy, ["heaptrack", "-o", os.path.join(out, "heaptrack.telvoy")],
              os.path.join(out, "stdout.txt"), a.tour, a.env, a.cold_caches, os.path.join(out, "smaps"))
    traces = glob.glob(os.path.join(out, "heaptrack.telvoy*"))
    if not traces:
        sys.exit("heaptrack wrote nothing")
    with open(os.path.join(out, "leaks.txt"), "w") as f:
        subprocess.run(["heaptrack_print", "--print-leaks", "1", "--print-peaks", "0", "--print-allocators", "0",
                        "--print-temporary", "0", traces[0]], stdout=f, check=False)
    # The same by whole stack, one line each ("frame;frame;... bytes"), to sum
    # by thread or by any frame.
    subprocess.run(["heaptrack_print", "--flamegraph-cost-type", "leaked", "-F", os.path.join(out, "stacks.txt"),
                    traces[0]], stdout=subprocess.DEVNULL, check=False)
    print(os.path.join(out, "leaks.txt"))

if __name__ == "__main__":
    sys.exit(main())
