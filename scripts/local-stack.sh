#!/usr/bin/env bash
# The local platform stack: the fake platform (a demo project with demo agents)
# on loopback, and, where their configuration exists, Kamailio and coturn.
#   scripts/local-stack.sh start   # prints the TELVOY_CONFIG file to use
#   scripts/local-stack.sh stop
#   scripts/local-stack.sh status
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
state="${TELVOY_STACK_DIR:-${XDG_RUNTIME_DIR:-/tmp}/telvoy-local-stack}"
build="${TELVOY_BUILD_DIR:-$root/build/default}"
config="$state/telvoy-config.json"
scenario="${TELVOY_SCENARIO:-$root/scripts/local-stack/demo_scenario.json}"

pid_alive() { [ -f "$1" ] && kill -0 "$(cat "$1")" 2>/dev/null; }

stop_one() {
  local f="$state/$1.pid"
  if pid_alive "$f"; then kill "$(cat "$f")" 2>/dev/null || true; fi
  rm -f "$f"
}

start() {
  mkdir -p "$state"
  if pid_alive "$state/fake-platform.pid"; then
    echo "$config"
    return 0
  fi
  local exe="$build/tests/support/fake_platform/telvoy-fake-platform"
  if [ ! -x "$exe" ]; then
    cmake --build "$build" --target telvoy-fake-platform >/dev/null
  fi
  "$exe" --scenario "$scenario" >"$state/fake-platform.log" 2>&1 &
  echo $! >"$state/fake-platform.pid"
  local base=""
  for _ in $(seq 100); do
    base=$(sed -n 's/^listening //p' "$state/fake-platform.log")
    [ -n "$base" ] && break
    sleep 0.05
  done
  if [ -z "$base" ]; then
    echo "the fake platform did not start:" >&2
    cat "$state/fake-platform.log" >&2
    stop_one fake-platform
    exit 1
  fi
  local ws="${base/http:/ws:}"
  # Every role points at the fake: JSON-RPC roles at /rpc/<role>, the event
  # channels at /ws/<channel>/, the web pages at plain paths.
  python3 - "$base" "$ws" "$root/src/base/env/config_roles.h" >"$config.tmp" <<'PY'
import json, re, sys
base, ws, header = sys.argv[1], sys.argv[2], sys.argv[3]
roles = re.findall(r"X\((\w+)\)", open(header).read().split("TVY_CONFIG_ROLES(X)", 1)[1].split("enum class", 1)[0])
web = {"support": "/support", "forgotPassword": "/forgot-password", "privacyPolicy": "/privacy",
       "termsOfUse": "/terms", "downloadNewVersionUrl": "/download", "intercomRobotsUrl": "/robots",
       "intercomWidgetUrl": "/widget", "intercomApiBase": "/intercom", "appKelvora": "/app"}
out = {}
for r in roles:
    if r in ("wss", "wssMessageChat", "wssMessageNotify"):
        out[r] = f"{ws}/ws/{r}/"
    elif r == "sipRealm":
        out[r] = "127.0.0.1"
    elif r == "email":
        out[r] = "support@telvoy.test"
    elif r in ("intercomAppId",):
        out[r] = "local"
    elif r == "sentryWindows":
        out[r] = ""
    elif r in web:
        out[r] = base + web[r]
    else:
        out[r] = f"{base}/rpc/{r}"
print(json.dumps(out, indent=2))
PY
  mv "$config.tmp" "$config"
  # SIP registrar (WebSocket on 127.0.0.1:5071, secure on 5072; users 1001-1004
  # with passwords secret1001-secret1004) and the TURN server, when installed.
  if command -v kamailio >/dev/null && [ -f "$root/tests/peers/kamailio/kamailio.sh" ]; then
    if bash "$root/tests/peers/kamailio/kamailio.sh" start "$state/kamailio" >"$state/kamailio-start.log" 2>&1; then
      echo started >"$state/kamailio.on"
    else
      echo "Kamailio did not start (see $state/kamailio-start.log); signing in works without it" >&2
    fi
  fi
  if command -v turnserver >/dev/null && ! pid_alive "$state/coturn.pid"; then
    turnserver --listening-ip=127.0.0.1 --listening-port=3478 --lt-cred-mech --user=demo:demo \
      --realm=telvoy.test --no-tls --no-dtls --no-cli --log-file=stdout >"$state/coturn.log" 2>&1 &
    echo $! >"$state/coturn.pid"
  fi
  echo "$config"
}

stop() {
  stop_one coturn
  if [ -f "$state/kamailio.on" ]; then
    bash "$root/tests/peers/kamailio/kamailio.sh" stop "$state/kamailio" || true
    rm -f "$state/kamailio.on"
  fi
  stop_one fake-platform
  rm -f "$config"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  status)
    [ -f "$state/kamailio.on" ] && echo "kamailio started"
    for s in fake-platform coturn; do
      if pid_alive "$state/$s.pid"; then echo "$s running"; else echo "$s stopped"; fi
    done ;;
  *) echo "usage: $0 start|stop|status" >&2; exit 2 ;;
esac
