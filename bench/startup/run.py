#!/usr/bin/env python3
"""Cold start to first frame and idle RSS: Telvoy's login screen beside a
minimal Qt Quick window, alternating runs in the same session.

  python3 bench/startup/run.py [--build build/default] [--runs 5]

Both programs print "first-frame" (Telvoy: "first-frame" for its first frame
and "login-frame" for the first frame of the login screen, which follows the
splash by the one-second sign-in check) and, two seconds later, "rss-kb N".
"""
import argparse, os, statistics, subprocess, sys, tempfile, time

def run(cmd, env, marks):
    start = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
    seen, rss = {}, None
    for line in p.stdout:
        word = line.split()
        if not word:
            continue
        if word[0] in marks and word[0] not in seen:
            seen[word[0]] = (time.monotonic() - start) * 1000
        if word[0] == "rss-kb":
            rss = int(word[1])
    p.wait(timeout=30)
    return seen, rss

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build/default")
    ap.add_argument("--runs", type=int, default=5)
    a = ap.parse_args()
    telvoy = os.path.join(a.build, "src/main/telvoy")
    minimal = os.path.join(a.build, "bench/startup/startup_minimal_window")
    res = {"minimal": [], "telvoy": []}
    for i in range(a.runs):
        with tempfile.TemporaryDirectory() as home:
            env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"),
                       XDG_DATA_HOME=home, XDG_CONFIG_HOME=home, TELVOY_STARTUP_PROBE="1",
                       TELVOY_INSTANCE="telvoy-bench-%d-%d" % (os.getpid(), i))
            env.pop("TELVOY_CONFIG", None)
            res["minimal"].append(run([minimal], env, {"first-frame"}))
            res["telvoy"].append(run([telvoy], env, {"first-frame", "login-frame"}))
    def med(name, mark):
        v = [r[0].get(mark) for r in res[name] if r[0].get(mark) is not None]
        return statistics.median(v) if v else float("nan")
    def rss(name):
        v = [r[1] for r in res[name] if r[1]]
        return statistics.median(v) / 1024 if v else float("nan")
    m_ff, t_ff, t_lf = med("minimal", "first-frame"), med("telvoy", "first-frame"), med("telvoy", "login-frame")
    m_rss, t_rss = rss("minimal"), rss("telvoy")
    print(f"runs: {a.runs} (medians)")
    print(f"{'':28}{'minimal window':>16}{'Telvoy':>12}{'ratio':>8}")
    print(f"{'first frame (ms)':28}{m_ff:16.0f}{t_ff:12.0f}{t_ff / m_ff:8.2f}")
    print(f"{'login screen frame (ms)':28}{'':16}{t_lf:12.0f}{'':8}")
    print(f"{'  minus the 1 s check (ms)':28}{'':16}{t_lf - 1000:12.0f}{(t_lf - 1000) / m_ff:8.2f}")
    print(f"{'idle RSS (MiB)':28}{m_rss:16.1f}{t_rss:12.1f}{t_rss / m_rss:8.2f}")

if __name__ == "__main__":
    sys.exit(main())
