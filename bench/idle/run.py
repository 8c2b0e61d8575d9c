#!/usr/bin/env python3
"""Idle CPU and memory of the signed-in program, tab by tab, under Xvfb:
the real telvoy binary against the local stack (fake platform, Kamailio,
coturn) beside the minimal Qt Quick window of bench/startup, alternating runs
on the same display.

  python3 bench/idle/run.py [--build build/default] [--runs 3] [--seconds 10]
                            [--telvoy PATH] [--other PATH] [--other-env NAME=VALUE ...]
                            [--cold-caches]

Signs in through bench/main_page's plugin (main_page_probe), which then stays
on the main page as signed in (the Dialer tab), opens each other tab and then
the first dialog's chat, then leaves the chat and goes back to the Dialer tab
(what the tour left behind); at each stop it leaves the program alone for twelve
seconds (past the ten after which text cursors stop blinking) and measures
the next --seconds: the process's CPU time (all
threads, from getrusage), the frames it drew and its resident memory. The
minimal window is measured the same way after its first frame. Prints the
medians of the runs: CPU in percent of one core, frames per second, RSS.

With TELVOY_BENCH_SMAPS=DIR in the environment both programs write what holds
their memory at each stop (DIR/STOP.smaps and DIR/STOP.malloc, "window" for
the minimal window); bench/idle/what_holds.py compares two of them.

To weigh a lever, --other measures a second Telvoy binary (or the same one,
with --other-env set in its environment) in the same runs, alternating with
the first, and prints it beside; its files go to DIR/other.
"""
import argparse, importlib.util, os, shutil, statistics, subprocess, sys, tempfile, threading

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
spec = importlib.util.spec_from_file_location("main_page_run", os.path.join(ROOT, "bench/main_page/run.py"))
main_page = importlib.util.module_from_spec(spec)
spec.loader.exec_module(main_page)

STOPS = ["main-page", "messengers", "call-history", "clients-on-site", "contact-book", "chat", "dialer-again"]

def run(cmd, env, timeout):
    """One program's "idle" lines: {name: (cpu ms, wall ms, frames, rss kb)}."""
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
    killer = threading.Timer(timeout, p.kill)
    killer.start()
    seen = {}
    try:
        for line in p.stdout:
            word = line.split()
            if len(word) == 3 and word[0] == "trim":  # TELVOY_BENCH_TRIM: how long the trim took
                print("trim at %s: %s ms" % (word[1], word[2]), flush=True)
            if len(word) == 6 and word[0] == "idle":
                seen[word[1]] = (float(word[2]), float(word[3]), int(word[4]), int(word[5]))
            elif word and word[0] == "rss-kb":
                break
        p.terminate()
        p.wait(timeout=15)
    except subprocess.TimeoutExpired:
        pass
    finally:
        killer.cancel()
        if p.poll() is None:
            p.kill()
            p.wait()
    return seen

# What a user's earlier days leave in the cache folder: the compiled shaders
# of Mesa's software renderer and Qt's program binaries. Without them Mesa
# compiles each shader with LLVM in the process, which holds several MiB
# more for the rest of the run.
SHADER_CACHES = ("mesa_shader_cache", "qtshadercache", "qtpipelinecache")

def prepare(telvoy, prepared, tmp, env_for, sign_in, minimal=None, cold_caches=False, tour_timeout=300):
    """The data folder every measured start copies: the untimed first start
    (the store is made) and an untimed sign-in (GStreamer's registry is
    written), as before any day's work. Unless cold_caches, that sign-in
    tours the tabs and the chat once and the shader caches it wrote are kept
    (not its session: each start signs in anew), as are the minimal window's
    from one untimed start of it."""
    first = env_for(prepared, -1, None)
    first["TELVOY_STARTUP_PROBE"] = "1"  # it quits once the login screen idled
    main_page.run([telvoy], first)
    warm = os.path.join(tmp, "warm")
    main_page.copy_folder(prepared, warm)
    if cold_caches:
        main_page.run([telvoy], env_for(warm, -2, sign_in))
    else:
        run([telvoy], env_for(warm, -2, sign_in + ":tour:1"), tour_timeout)
        for root, dirs, _ in os.walk(warm):
            for d in [d for d in dirs if d.startswith(SHADER_CACHES)]:
                dst = os.path.join(prepared, os.path.relpath(os.path.join(root, d), warm))
                shutil.rmtree(dst, ignore_errors=True)
                shutil.copytree(os.path.join(root, d), dst, symlinks=True)
                dirs.remove(d)
        if minimal:
            run([minimal, "--idle", "1"], env_for(prepared, -3, None), 40)
    shutil.rmtree(warm, ignore_errors=True)

def start_xvfb():
    """A display of our own; its number, and the process. It never resets:
    by default it resets whenever its last client goes (the minimal window
    before each program start) and drops a client that connected meanwhile,
    so the program after it could not open the display."""
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1024x800x24", "-nolisten", "tcp", "-noreset"],
                            pass_fds=(w,), stderr=subprocess.DEVNULL)
    os.close(w)
    with os.fdopen(r) as f:
        display = f.readline().strip()
    if not display:
        xvfb.kill()
        sys.exit("Xvfb gave no display")
    return ":" + display, xvfb

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build/default")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--seconds", type=int, default=10)
    ap.add_argument("--cold-caches", action="store_true",
                    help="only the shader caches of a start to the login screen, as the bench measured before")
    ap.add_argument("--telvoy", help="the Telvoy program to measure (default: the build's)")
    ap.add_argument("--other", help="a second Telvoy program measured in the same runs, alternating")
    ap.add_argument("--other-env", action="append", default=[], metavar="NAME=VALUE",
                    help="set in the environment of the second program (with --other, or the same program)")
    a = ap.parse_args()
    if a.other_env and not a.other:
        a.other = a.telvoy or os.path.join(os.path.abspath(a.build), "src/main/telvoy")
    build = os.path.abspath(a.build)
    telvoy = a.telvoy or os.path.join(build, "src/main/telvoy")
    minimal = os.path.join(build, "bench/startup/startup_minimal_window")
    plugins = os.path.join(build, "bench-plugins")
    main_page.reexec_in_netns()
    display, xvfb = start_xvfb()
    tour_timeout = 60 + len(STOPS) * (a.seconds + 16)
    res = {"window": [], "telvoy": [], "other": []}
    with tempfile.TemporaryDirectory() as tmp:
        stack_env = dict(os.environ, TELVOY_STACK_DIR=os.path.join(tmp, "stack"), TELVOY_BUILD_DIR=build,
                         XDG_RUNTIME_DIR=tmp)
        config = subprocess.run([os.path.join(ROOT, "scripts/local-stack.sh"), "start"], env=stack_env,
                                check=True, capture_output=True, text=True).stdout.strip().splitlines()[-1]
        try:
            prepared = os.path.join(tmp, "prepared")
            os.makedirs(prepared, mode=0o700)
            sign_in = "telvoymainpage:demo.agent:Demo-agent-2024:1001"
            def env_for(home, i, plugin=sign_in + ":tour:%d" % a.seconds):
                return main_page.program_env(home, config, tmp, "telvoy-idle-bench-%d-%d" % (os.getpid(), i),
                                             plugin, plugins, display)
            prepare(telvoy, prepared, tmp, env_for, sign_in, None if a.cold_caches else minimal,
                    a.cold_caches, tour_timeout)
            if a.other:
                # The second program's caches come from its own earlier day:
                # a lever that changes what is drawn (a variable, a binary)
                # changes the shaders, and one compiled in the process is not
                # what a returning user's start costs.
                def other_env_for(home, i, plugin=sign_in + ":tour:%d" % a.seconds):
                    env = env_for(home, i, plugin)
                    env.update(item.split("=", 1) for item in a.other_env if not item.startswith("TELVOY_BENCH_"))
                    return env
                prepared_other = os.path.join(tmp, "prepared-other")
                os.makedirs(prepared_other, mode=0o700)
                prepare(a.other, prepared_other, tmp, other_env_for, sign_in, None, a.cold_caches, tour_timeout)
            for i in range(a.runs):
                home = os.path.join(tmp, "run%d" % i)
                main_page.copy_folder(prepared, home)
                res["window"].append(run([minimal, "--idle", str(a.seconds)], env_for(home, i, None),
                                         a.seconds + 30))
                res["telvoy"].append(run([telvoy], env_for(home, i), tour_timeout))
                shutil.rmtree(home, ignore_errors=True)
                if a.other:
                    home = os.path.join(tmp, "other%d" % i)
                    main_page.copy_folder(prepared_other, home)
                    env = env_for(home, 100 + i)
                    env.update(item.split("=", 1) for item in a.other_env)
                    if env.get("TELVOY_BENCH_SMAPS"):
                        env["TELVOY_BENCH_SMAPS"] = os.path.join(env["TELVOY_BENCH_SMAPS"], "other")
                        os.makedirs(env["TELVOY_BENCH_SMAPS"], exist_ok=True)
                    if env.get("TELVOY_BENCH_SHOTS"):
                        env["TELVOY_BENCH_SHOTS"] = os.path.join(env["TELVOY_BENCH_SHOTS"], "other")
                        os.makedirs(env["TELVOY_BENCH_SHOTS"], exist_ok=True)
                    res["other"].append(run([a.other], env, tour_timeout))
                    shutil.rmtree(home, ignore_errors=True)
        finally:
            subprocess.run([os.path.join(ROOT, "scripts/local-stack.sh"), "stop"], env=stack_env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            xvfb.kill()
            xvfb.wait()
    def row(name, runs, stop):
        got = [r[stop] for r in runs if stop in r]
        if not got:
            print(f"{name:34}{'(not reached)':>14}")
            return None
        cpu = statistics.median(c / w * 100 for c, w, _, _ in got)
        fps = statistics.median(f / w * 1000 for _, w, f, _ in got)
        rss = statistics.median(r / 1024 for _, _, _, r in got)
        # Each run's RSS beside the median: the render thread's memory can
        # differ by several MiB between starts, and a median hides which.
        runs = " ".join(f"{r / 1024:.1f}" for _, _, _, r in got)
        print(f"{name:34}{cpu:10.2f} %{fps:10.1f}{rss:12.1f}   ({runs})")
        return cpu, rss
    print(f"display {display}, {a.runs} runs of {a.seconds} s at each stop (medians)")
    print(f"{'':34}{'CPU (one core)':>12}{'frames/s':>10}{'RSS MiB':>12}   (each run)")
    ref = row("minimal Qt Quick window", res["window"], "window")
    worst = 0.0
    for stop in STOPS:
        for label, key in (("Telvoy", "telvoy"), ("other", "other")):
            if key == "other" and not a.other:
                continue
            got = row(label + ": " + stop, res[key], stop)
            if got:
                worst = max(worst, got[0])
                if ref and ref[1] > 0:
                    print(f"{'':34}{'RSS / minimal window':>22}{got[1] / ref[1]:12.2f}")
    for key in ("telvoy", "other"):
        for n, r in enumerate(res[key]):
            missing = [s for s in STOPS if s not in r]
            if missing:
                print(f"{key} run {n + 1} did not reach: {', '.join(missing)}")
    measured = res["telvoy"] + res["other"]
    reached = all(all(s in r for s in STOPS) for r in measured) and res["telvoy"]
    print(f"highest idle CPU: {worst:.2f} % of one core")
    return 0 if reached else 1

if __name__ == "__main__":
    sys.exit(main())
