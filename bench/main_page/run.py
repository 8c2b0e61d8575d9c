#!/usr/bin/env python3
"""Sign-in answer to the first frame of the main page, and the signed-in idle
RSS two seconds later, of the real telvoy binary against the local stack
(fake platform, Kamailio, coturn), beside the minimal Qt Quick window of
bench/startup: alternating runs in the same session, offscreen.

  python3 bench/main_page/run.py [--build build/default] [--runs 9]

Runs itself again in a network namespace of its own with only loopback (the
stack's fixed ports never meet another run's). Each Telvoy run starts over a
copy of a data folder prepared by one untimed start (the store exists, no
one is signed in), with GStreamer's registry written by one untimed sign-in; the bench's plugin (main_page_probe.cpp) signs in as
demo.agent with SIP name 1001 through the login screen's controller and
prints its marks. The main page's row runs from sending the sign-in's last
request (the SIP name's authorisation, answered within a few ms on loopback)
to the first frame that shows the page; of it, "controllers made" is until
the main route is current (the shell makes the main window's controllers
first). The minimal window's row is its first frame from the process start,
the whole of its work.
"""
import argparse, os, shutil, stat, statistics, subprocess, sys, tempfile, threading, time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

def reexec_in_netns():
    if os.environ.get("TELVOY_IN_NETNS"):
        subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
        return
    for flags in (["-n"], ["-rn"]):
        if subprocess.run(["unshare", *flags, "true"], stderr=subprocess.DEVNULL).returncode == 0:
            os.execvp("unshare", ["unshare", *flags, "env", "TELVOY_IN_NETNS=1", sys.executable, *sys.argv])
    sys.exit("no network namespaces here")

def run(cmd, env, timeout=60):
    """Runs one program; its marks (ms from its start) and RSS."""
    start = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
    seen, rss = {}, None
    killer = threading.Timer(timeout, p.kill)  # a run that never gets there
    killer.start()
    try:
        for line in p.stdout:
            word = line.split()
            if not word:
                continue
            if word[0] == "mark" and len(word) == 3:
                seen[word[1]] = float(word[2]) - start * 1000
            elif word[0] == "first-frame" and "first-frame" not in seen:
                seen["first-frame"] = (time.monotonic() - start) * 1000
            elif word[0] == "rss-kb":
                rss = int(word[1])
                break
        p.terminate()  # the figures are in; its shutdown is not measured
        p.wait(timeout=15)
    except subprocess.TimeoutExpired:
        pass
    finally:
        killer.cancel()
        if p.poll() is None:
            p.kill()
            p.wait()
    return seen, rss

def program_env(home, config, tmp, instance, generic_plugin=None, plugins=None, display=None):
    """The environment of one start over the data folder `home`: the local
    stack's configuration, GStreamer's registry kept in `tmp` across runs,
    offscreen or on `display`, with the bench's generic plugin when given."""
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=home, XDG_CONFIG_HOME=home, XDG_CACHE_HOME=home,
               XDG_RUNTIME_DIR=home, TELVOY_CONFIG=config, TELVOY_INSTANCE=instance,
               GST_REGISTRY=os.path.join(tmp, "gst-registry.bin"))
    if display:
        env.update(QT_QPA_PLATFORM="xcb", DISPLAY=display)
    else:
        env["QT_QPA_PLATFORM"] = os.environ.get("QT_QPA_PLATFORM", "offscreen")
    env.pop("TELVOY_STARTUP_PROBE", None)
    if generic_plugin:
        env["QT_PLUGIN_PATH"] = plugins
        env["QT_QPA_GENERIC_PLUGINS"] = generic_plugin
    return env

def copy_folder(src, dst):
    """A data folder without the sockets a stopped program left in it."""
    def sockets(folder, names):
        return [n for n in names if stat.S_ISSOCK(os.lstat(os.path.join(folder, n)).st_mode)]
    shutil.copytree(src, dst, symlinks=True, ignore=sockets)
    os.chmod(dst, 0o700)

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build/default")
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--telvoy", help="the Telvoy program to measure (default: the build's)")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    telvoy = a.telvoy or os.path.join(build, "src/main/telvoy")
    minimal = os.path.join(build, "bench/startup/startup_minimal_window")
    plugins = os.path.join(build, "bench-plugins")
    reexec_in_netns()
    with tempfile.TemporaryDirectory() as tmp:
        stack_env = dict(os.environ, TELVOY_STACK_DIR=os.path.join(tmp, "stack"), TELVOY_BUILD_DIR=build,
                         XDG_RUNTIME_DIR=tmp)
        config = subprocess.run([os.path.join(ROOT, "scripts/local-stack.sh"), "start"], env=stack_env,
                                check=True, capture_output=True, text=True).stdout.strip().splitlines()[-1]
        try:
            prepared = os.path.join(tmp, "prepared")
            os.makedirs(prepared, mode=0o700)
            def env_for(home, i, sign_in=True):
                return program_env(home, config, tmp, "telvoy-main-page-bench-%d-%d" % (os.getpid(), i),
                                   "telvoymainpage:demo.agent:Demo-agent-2024:1001" if sign_in else None, plugins)
            # The untimed first start: the store is made, no one signs in.
            startup_env = env_for(prepared, -1, sign_in=False)
            startup_env["TELVOY_STARTUP_PROBE"] = "1"
            run([telvoy], startup_env)
            run([minimal], env_for(prepared, -1, sign_in=False))
            # An untimed sign-in: GStreamer's registry (kept apart from the
            # data folders) is written once, as on any start but the first.
            warm = os.path.join(tmp, "warm")
            copy_folder(prepared, warm)
            run([telvoy], env_for(warm, -2))
            shutil.rmtree(warm, ignore_errors=True)
            res = {"minimal": [], "telvoy": []}
            for i in range(a.runs):
                home = os.path.join(tmp, "run%d" % i)
                copy_folder(prepared, home)
                res["minimal"].append(run([minimal], env_for(home, i, sign_in=False)))
                res["telvoy"].append(run([telvoy], env_for(home, i)))
                shutil.rmtree(home, ignore_errors=True)
        finally:
            subprocess.run([os.path.join(ROOT, "scripts/local-stack.sh"), "stop"], env=stack_env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    def med(values):
        values = [v for v in values if v is not None]
        return (statistics.median(values), len(values)) if values else (float("nan"), 0)
    def span(name, a_mark, b_mark):
        return med([r[0][b_mark] - r[0][a_mark] for r in res[name] if a_mark in r[0] and b_mark in r[0]])
    m_ff, _ = med([r[0].get("first-frame") for r in res["minimal"]])
    t_main, n = span("telvoy", "authorise", "main-frame")
    t_made, _ = span("telvoy", "authorise", "route")
    t_page, _ = span("telvoy", "route", "main-frame")
    t_submit, _ = span("telvoy", "submit", "accounts")
    m_rss, _ = med([r[1] for r in res["minimal"]])
    t_rss, _ = med([r[1] for r in res["telvoy"]])
    print(f"runs: {a.runs} (medians; {n} reached the main page)")
    print(f"{'':34}{'minimal window':>16}{'Telvoy':>12}{'ratio':>8}")
    print(f"{'first frame / main page (ms)':34}{m_ff:16.0f}{t_main:12.0f}{t_main / m_ff:8.2f}")
    print(f"{'  controllers made (ms)':34}{'':16}{t_made:12.0f}")
    print(f"{'  route to frame (ms)':34}{'':16}{t_page:12.0f}")
    print(f"{'idle RSS 2 s later (MiB)':34}{m_rss / 1024:16.1f}{t_rss / 1024:12.1f}{t_rss / m_rss:8.2f}")
    print(f"{'sign-in round trip (ms)':34}{'':16}{t_submit:12.0f}")

if __name__ == "__main__":
    sys.exit(main())
