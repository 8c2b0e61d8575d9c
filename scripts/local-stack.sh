#!/usr/bin/env bash
# The local platform stack: the fake platform (a demo project with demo agents)
# on loopback, and, where their configuration exists, Kamailio and coturn.
#   scripts/local-stack.sh start   # prints the TELVOY_CONFIG file to use
#   scripts/local-stack.sh stop
#   scripts/local-stack.sh status
#   scripts/local-stack.sh client-says <dialogId> "<text>"   # a client writes in a demo dialog
#   scripts/local-stack.sh new-dialog [channel]              # a new dialog joins the queue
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
  # The files of the demo dialogs' media (images, a PDF, an audio note, a video).
  if [ ! -f "$state/media/.made" ]; then
    python3 "$root/scripts/local-stack/make_demo_media.py" "$state/media" 2>"$state/media.log" || true
    touch "$state/media/.made" 2>/dev/null || true
  fi
  "$exe" --scenario "$scenario" --media-dir "$state/media" >"$state/fake-platform.log" 2>&1 &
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
  # channels at /ws/<channel>/, the web pages, the media storage and the
  # media uploads at plain paths.
  python3 - "$base" "$ws" "$root/src/base/env/config_roles.h" >"$config.tmp" <<'PY'
import json, re, sys
base, ws, header = sys.argv[1], sys.argv[2], sys.argv[3]
roles = re.findall(r"X\((\w+)\)", open(header).read().split("TVY_CONFIG_ROLES(X)", 1)[1].split("enum class", 1)[0])
web = {"support": "/support", "forgotPassword": "/forgot-password", "privacyPolicy": "/privacy",
       "termsOfUse": "/terms", "downloadNewVersionUrl": "/download", "intercomRobotsUrl": "/robots",
       "intercomWidgetUrl": "/widget", "intercomApiBase": "/intercom", "appKelvora": "/app",
       "ketuStorage": "/storage", "media": "/media"}
out = {}
for r in roles:
    if r in ("wss", "wssMessageChat", "wssMessageNotify"):
        out[r] = f"{ws}/ws/{r}/"
    elif r == "sipRealm":
        out[r] = "127.0.0.1"
    elif r == "email":
        out[r] = "support@telvoy.test"
    elif r == "stunServers":
        out[r] = "127.0.0.1:3478"  # coturn of the local stack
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

# Posts to a control route of the running fake platform (loopback only).
control() {
  local base body
  base=$(sed -n 's/^listening //p' "$state/fake-platform.log" 2>/dev/null || true)
  if ! pid_alive "$state/fake-platform.pid" || [ -z "$base" ]; then
    echo "the local stack is not running (scripts/local-stack.sh start)" >&2
    exit 1
  fi
  body=$(python3 -c 'import json, sys; print(json.dumps(dict(zip(sys.argv[1::2], sys.argv[2::2]))))' "${@:2}")
  curl -sS --fail-with-body --max-time 5 -H 'Content-Type: application/json' -d "$body" "$base/control/messenger/$1"
  echo
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  status)
    [ -f "$state/kamailio.on" ] && echo "kamailio started"
    for s in fake-platform coturn; do
      if pid_alive "$state/$s.pid"; then echo "$s running"; else echo "$s stopped"; fi
    done ;;
  client-says)
    [ $# -eq 3 ] || { echo "usage: $0 client-says <dialogId> <text>" >&2; exit 2; }
    control client-says dialogId "$2" text "$3" ;;
  new-dialog) control new-dialog channel "${2:-chat}" ;;
  *) echo "usage: $0 start|stop|status|client-says <dialogId> <text>|new-dialog [channel]" >&2; exit 2 ;;
esac
