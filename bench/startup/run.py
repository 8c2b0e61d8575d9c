#!/usr/bin/env python3
"""Cold start to first frame and idle RSS: Telvoy's login screen beside a
minimal Qt Quick window, alternating runs in the same session.

  python3 bench/startup/run.py [--build build/default] [--runs 9] [--steps] [--first-run]
                               [--telvoy PATH] [--other PATH]

Both programs print "first-frame" (Telvoy: "first-frame" for its first frame,
the splash, and "login-frame" for the first frame of the login screen, which
follows the designed one-second wait after the stored sign-in's check)
and, two seconds later, "rss-kb N". Telvoy also prints "step NAME" as each
start-up step begins (--steps shows when). Telvoy marks its first frame as
the frame is swapped, not after the work queued behind it. Run by hand with
TELVOY_STARTUP_PROBE=first-frame, either program ends at its first frame,
so that `perf stat -r N` or `perf record` see the start alone.

By default every run starts over the same prepared data folder (one untimed
run creates the store), as every start but the very first does; --first-run
gives every run an empty folder, so the store's key is made and written to
disk within the measured time.

To weigh a lever, --other measures a second Telvoy binary in the same runs
(minimal window, Telvoy, the other, in turn, over the same data folder) and
prints its figures beside, with its ratio to the minimal window.
"""
import argparse, os, shutil, statistics, subprocess, sys, tempfile, time

def run(cmd, env, marks):
    start = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
    seen, rss = {}, None
    for line in p.stdout:
        word = line.split()
        if not word:
            continue
        now = (time.monotonic() - start) * 1000
        if word[0] in marks and word[0] not in seen:
            seen[word[0]] = now
        if word[0] == "step" and len(word) > 1 and "step " + word[1] not in seen:
            seen["step " + word[1]] = now
        if word[0] == "rss-kb":
            rss = int(word[1])
    p.wait(timeout=30)
    return seen, rss

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build/default")
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--steps", action="store_true", help="also print when each start-up step began")
    ap.add_argument("--first-run", action="store_true", help="an empty data folder for every run")
    ap.add_argument("--telvoy", help="the Telvoy program to measure (default: the build's)")
    ap.add_argument("--other", help="a second Telvoy program measured in the same runs")
    a = ap.parse_args()
    telvoy = a.telvoy or os.path.join(a.build, "src/main/telvoy")
    minimal = os.path.join(a.build, "bench/startup/startup_minimal_window")
    programs = {"telvoy": telvoy}
    if a.other:
        programs["other"] = a.other
    res = {"minimal": [], **{name: [] for name in programs}}
    with tempfile.TemporaryDirectory() as shared:
        def env_for(home, i):
            env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"),
                       XDG_DATA_HOME=home, XDG_CONFIG_HOME=home, XDG_CACHE_HOME=home,
                       TELVOY_STARTUP_PROBE="1", TELVOY_INSTANCE="telvoy-bench-%d-%d" % (os.getpid(), i))
            env.pop("TELVOY_CONFIG", None)
            return env
        if not a.first_run:  # the untimed first start of both programs
            run([minimal], env_for(shared, -1), set())
            for program in programs.values():
                run([program], env_for(shared, -1), set())
        for i in range(a.runs):
            with tempfile.TemporaryDirectory() as fresh:
                env = env_for(fresh if a.first_run else shared, i)
                res["minimal"].append(run([minimal], env, {"first-frame"}))
                for name, program in programs.items():
                    if a.first_run and name != "telvoy":  # each program starts from an empty folder
                        shutil.rmtree(fresh)
                        os.mkdir(fresh)
                    res[name].append(run([program], env, {"first-frame", "login-frame"}))
    def med(name, mark):
        v = [r[0].get(mark) for r in res[name] if r[0].get(mark) is not None]
        return statistics.median(v) if v else float("nan")
    def rss(name):
        v = [r[1] for r in res[name] if r[1]]
        return statistics.median(v) / 1024 if v else float("nan")
    m_ff, t_ff, t_lf = med("minimal", "first-frame"), med("telvoy", "first-frame"), med("telvoy", "login-frame")
    m_rss, t_rss = rss("minimal"), rss("telvoy")
    print(f"runs: {a.runs} (medians){', first runs' if a.first_run else ''}")
    print(f"{'':28}{'minimal window':>16}{'Telvoy':>12}{'ratio':>8}")
    print(f"{'first frame (ms)':28}{m_ff:16.0f}{t_ff:12.0f}{t_ff / m_ff:8.2f}")
    # The login screen is made during the splash's designed second, so its
    # frame is measured as it is, from the process start. The wait runs from
    # the stored sign-in's check (first status) to the switch to the login
    # route; what follows the switch is the page's push and its frame.
    t_status, t_switch = med("telvoy", "step firstStatus"), med("telvoy", "step route:/login")
    print(f"{'login screen frame (ms)':28}{m_ff:16.0f}{t_lf:12.0f}{t_lf / m_ff:8.2f}")
    print(f"{'  sign-in checked at (ms)':28}{'':16}{t_status:12.0f}{'':8}")
    print(f"{'  designed wait (ms)':28}{'':16}{t_switch - t_status:12.0f}{'':8}")
    print(f"{'  switch to frame (ms)':28}{'':16}{t_lf - t_switch:12.0f}{'':8}")
    print(f"{'idle RSS (MiB)':28}{m_rss:16.1f}{t_rss:12.1f}{t_rss / m_rss:8.2f}")
    if a.other:
        o_ff, o_lf, o_rss = med("other", "first-frame"), med("other", "login-frame"), rss("other")
        print(f"the other Telvoy ({a.other}):")
        print(f"{'first frame (ms)':28}{m_ff:16.0f}{o_ff:12.0f}{o_ff / m_ff:8.2f}")
        print(f"{'login screen frame (ms)':28}{m_ff:16.0f}{o_lf:12.0f}{o_lf / m_ff:8.2f}")
        print(f"{'idle RSS (MiB)':28}{m_rss:16.1f}{o_rss:12.1f}{o_rss / m_rss:8.2f}")
    if a.steps:
        other = " and the other's" if a.other else ""
        o_main = f"{med('other', 'step main'):12.0f}" if a.other else ""
        print(f"{'main() reached (ms)':28}{med('minimal', 'step main'):16.0f}{med('telvoy', 'step main'):12.0f}{o_main}")
        steps = []
        for name in programs:
            for r in res[name]:
                for k in r[0]:
                    if k.startswith("step ") and k not in steps:
                        steps.append(k)
        steps.sort(key=lambda k: med("telvoy", k))
        print(f"Telvoy's{other} start-up steps began at (ms, median):")
        for k in steps:
            o_step = f"{med('other', k):12.0f}" if a.other else ""
            print(f"  {k[5:]:26}{med('telvoy', k):12.0f}{o_step}")

if __name__ == "__main__":
    sys.exit(main())
