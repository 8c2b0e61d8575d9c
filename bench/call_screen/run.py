#!/usr/bin/env python3
"""An INVITE relayed by Kamailio to the first frame of the call screen of the
real telvoy binary, beside the same caller's INVITE relayed to a JsSIP page in
Chromium and the first paint of its incoming-call notice, in one run against
the local stack (fake platform, Kamailio, coturn), offscreen.

  bench/call_screen/run.sh [CALLS]   (builds what it needs, then runs this)
  python3 bench/call_screen/run.py [--build build/default] [--calls 9]

Runs itself again in a network namespace of its own with only loopback, over
a private PulseAudio whose null sinks are the audio devices. The
stack's Kamailio is started again with its time stamps on (WITH_BENCH: the
wall-clock time of each INVITE it relays, by Call-ID). The program signs in
once, untimed, as demo.agent with SIP name 1001 (bench/main_page's plugin),
and is started again signed in, with this bench's plugin
(call_screen_probe.cpp), which prints the wall-clock time of the first frame
showing the call screen. A JsSIP page (1002) calls, in turn, the program
(1001), whose call screen opens by itself, and a JsSIP page (1003,
notice_page.mjs) that paints a notice for the incoming call; each call is
cancelled once the screen or the notice showed. One call to each is made
first, untimed.
"""
import argparse, importlib.util, json, os, queue, re, statistics, subprocess, sys, tempfile, threading, time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

def bench_module(name):
    spec = importlib.util.spec_from_file_location(name.replace("/", "_"), os.path.join(ROOT, "bench", name, "run.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module

main_page = bench_module("main_page")

class Peer:
    """A process whose output lines are read on a thread; commands go to its
    input."""
    def __init__(self, cmd, env=None):
        # TELVOY_BENCH_TRACE=1: the peers' own output on the terminal.
        self.trace = bool(os.environ.get("TELVOY_BENCH_TRACE"))
        self.p = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=None if self.trace else subprocess.DEVNULL, env=env, text=True, bufsize=1)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.p.stdout:
            if self.trace:
                sys.stderr.write(line)
            self.lines.put(line.strip())
        self.lines.put(None)

    def send(self, command):
        self.p.stdin.write(command + "\n")
        self.p.stdin.flush()

    def wait(self, match, timeout=20):
        """The first value `match` gives for a line to come, None at the end."""
        end = time.monotonic() + timeout
        while (left := end - time.monotonic()) > 0:
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                return None
            if line is None:
                return None
            if (found := match(line)) is not None:
                return found
        return None

    def stop(self):
        try:
            self.send("quit")
            self.p.wait(timeout=5)
        except Exception:
            self.p.kill()
            self.p.wait()

def event(name):
    def match(line):
        try:
            ev = json.loads(line)
        except ValueError:
            return None
        return ev if isinstance(ev, dict) and ev.get("ev") == name else None
    return match

def marked(name):
    def match(line):
        word = line.split()
        return float(word[1]) if len(word) == 2 and word[0] == name else None
    return match

def kamailio_stamps(kamailio_log):
    """Kamailio's stamps by Call-ID: the first INVITE it relayed and the
    first 180 it got back."""
    out = {}
    with open(kamailio_log, errors="replace") as f:
        for line in f:
            if m := re.search(r"BENCH INVITE (\S+) \S+ ([0-9.]+)", line):
                out.setdefault(m.group(1), {}).setdefault("invite", float(m.group(2)))
            elif m := re.search(r"BENCH REPLY 180 (\S+) ([0-9.]+)", line):
                out.setdefault(m.group(1), {}).setdefault("ringing", float(m.group(2)))
    return out

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build/default")
    ap.add_argument("--calls", type=int, default=9)
    ap.add_argument("--telvoy", help="the Telvoy program to measure (default: the build's)")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    telvoy = a.telvoy or os.path.join(build, "src/main/telvoy")
    main_page.reexec_in_netns()
    # Audio devices of a private PulseAudio (null sinks): without a
    # microphone the program sets "Do not disturb" and refuses calls.
    if not os.environ.get("TELVOY_BENCH_PULSE"):
        os.environ["TELVOY_BENCH_PULSE"] = "1"
        os.execvp("bash", ["bash", os.path.join(ROOT, "tests/services/audio/with_pulseaudio.sh"), sys.executable,
                           *sys.argv])
    if not os.environ.get("TELVOY_TEST_PULSE"):
        sys.exit("no private PulseAudio (pulseaudio and pactl are needed)")
    jssip = os.path.join(ROOT, "tests/peers/jssip")
    with tempfile.TemporaryDirectory() as tmp:
        stack_dir = os.path.join(tmp, "stack")
        stack_env = dict(os.environ, TELVOY_STACK_DIR=stack_dir, TELVOY_BUILD_DIR=build, XDG_RUNTIME_DIR=tmp)
        config = subprocess.run([os.path.join(ROOT, "scripts/local-stack.sh"), "start"], env=stack_env,
                                check=True, capture_output=True, text=True).stdout.strip().splitlines()[-1]
        kamailio = os.path.join(stack_dir, "kamailio")
        peers = []
        try:
            subprocess.run(["bash", os.path.join(ROOT, "tests/peers/kamailio/kamailio.sh"), "restart", kamailio],
                           env=dict(os.environ, KAMAILIO_DEFINES="WITH_APP_TLS WITH_BENCH"), check=True,
                           stdout=subprocess.DEVNULL)
            home = os.path.join(tmp, "home")
            os.makedirs(home, mode=0o700)
            def env_for(plugin, startup_probe=False):
                env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"),
                           HOME=home, XDG_DATA_HOME=home, XDG_CONFIG_HOME=home, XDG_CACHE_HOME=home,
                           XDG_RUNTIME_DIR=home, TELVOY_CONFIG=config,
                           TELVOY_INSTANCE="telvoy-call-screen-bench-%d" % os.getpid(),
                           GST_REGISTRY=os.path.join(tmp, "gst-registry.bin"))
                env.pop("TELVOY_STARTUP_PROBE", None)
                if startup_probe:
                    env["TELVOY_STARTUP_PROBE"] = "1"
                if plugin:
                    env["QT_PLUGIN_PATH"] = os.path.join(build, "bench-plugins")
                    env["QT_QPA_GENERIC_PLUGINS"] = plugin
                return env
            # Untimed: the store is made, then the agent signs in and the
            # program ends; the next start is signed in.
            main_page.run([telvoy], env_for(None, startup_probe=True))
            signed, _ = main_page.run([telvoy], env_for("telvoymainpage:demo.agent:Demo-agent-2024:1001"), timeout=90)
            if "main-frame" not in signed:
                sys.exit("the sign-in did not reach the main page")

            program = Peer([telvoy], env_for("telvoycallscreen"))
            peers.append(program)
            if program.wait(marked("ready"), 60) is None:
                sys.exit("the program did not show its main page")
            node = lambda user: ["node", os.path.join(jssip, "driver.mjs"), "ws://127.0.0.1:5072", user, "secret" + user]
            caller = Peer(node("1002"))
            peers.append(caller)
            page = Peer(["node", os.path.join(ROOT, "bench/call_screen/notice_page.mjs"), "ws://127.0.0.1:5072",
                         "1003", "secret1003"])
            peers.append(page)
            for who in (caller, page):
                if who.wait(event("registered"), 30) is None:
                    sys.exit("a JsSIP page did not register")

            def call(number, shown_by, settled=lambda: None):
                """One call: its Call-ID and the side's marks ({} when it
                showed nothing)."""
                caller.send("call " + number)
                session = caller.wait(event("newSession"), 10)
                marks = shown_by()
                caller.send("cancel")
                caller.wait(lambda l: event("failed")(l) or event("ended")(l), 10)
                settled()
                return (session or {}).get("callId"), marks
            def on_telvoy():
                marks = {}
                def match(line):
                    word = line.split()
                    if len(word) == 2 and word[0] in ("pushed", "shown"):
                        marks[word[0]] = float(word[1])
                    return marks if "shown" in marks else None
                return program.wait(match, 10) or {}
            def telvoy_settled():
                # The screen leaves 3 s after the call ended: the next call
                # starts on the main page.
                program.wait(marked("gone"), 15)
            def on_page():
                notice = page.wait(event("notice"), 10)
                return {"shown": notice["t"]} if notice else {}

            # The program registers once its main page shows: the first calls
            # (untimed) go again until it rings.
            for _ in range(10):
                if call("1001", on_telvoy, telvoy_settled)[1]:
                    break
                time.sleep(1)
            else:
                sys.exit("the program's call screen never opened")
            call("1003", on_page)
            res = {"telvoy": [], "page": []}
            for _ in range(a.calls):
                res["telvoy"].append(call("1001", on_telvoy, telvoy_settled))
                res["page"].append(call("1003", on_page))
        finally:
            for p in peers:
                p.stop()
            subprocess.run(["bash", os.path.join(ROOT, "tests/peers/kamailio/kamailio.sh"), "stop", kamailio],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            subprocess.run([os.path.join(ROOT, "scripts/local-stack.sh"), "stop"], env=stack_env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            log = os.path.join(kamailio, "kamailio.log")
            stamps = kamailio_stamps(log) if os.path.exists(log) else {}

    def spans(name, since, until):
        """ms between two stamps of each call of `name`."""
        out = []
        for cid, marks in res[name]:
            at = dict(stamps.get(cid, {}), **marks)
            if since in at and until in at:
                out.append((at[until] - at[since]) * 1000)
        return out
    def row(label, values):
        if not values:
            return f"{label:42}{'n/a':>8}"
        q = statistics.quantiles(values, n=4) if len(values) > 1 else values * 3
        return (f"{label:42}{statistics.median(values):8.1f}{f'{q[0]:.1f}–{q[2]:.1f}':>16}"
                f"{f'{min(values):.1f}–{max(values):.1f}':>16}{len(values):4d}")
    # The spread follows what else the machine runs: its load goes with the figures.
    print(f"calls: {a.calls} to each; wall-clock ms from the INVITE Kamailio relayed; "
          f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} CPUs")
    print(f"{'':42}{'median':>8}{'middle half':>16}{'range':>16}{'n':>4}")
    print(row("Telvoy: call screen's first frame", spans("telvoy", "invite", "shown")))
    print(row("  of it: INVITE relayed -> 180 back", spans("telvoy", "invite", "ringing")))
    print(row("  of it: INVITE relayed -> screen pushed", spans("telvoy", "invite", "pushed")))
    print(row("  of it: pushed -> first frame", spans("telvoy", "pushed", "shown")))
    print(row("JsSIP page: notice painted", spans("page", "invite", "shown")))
    print(row("  of it: INVITE relayed -> 180 back", spans("page", "invite", "ringing")))

if __name__ == "__main__":
    sys.exit(main())
