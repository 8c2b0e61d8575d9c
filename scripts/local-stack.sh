#!/usr/bin/env bash
# The local platform stack: the fake platform (a demo project with demo agents)
# on loopback, and, where they are installed, Kamailio (secure WebSocket on
# 127.0.0.1:5071 with a test CA, plain WebSocket on 5072) and coturn.
#   scripts/local-stack.sh start            # prints the TELVOY_CONFIG file to use
#   scripts/local-stack.sh stop
#   scripts/local-stack.sh status
#   scripts/local-stack.sh client-says <dialogId> "<text>"   # a client writes in a demo dialog
#   scripts/local-stack.sh new-dialog [channel]              # a new dialog joins the queue
#   scripts/local-stack.sh return-to-queue <dialogId>        # the service takes an unanswered dialog back
#   scripts/local-stack.sh access on|off                     # access to all of the project's dialogs
#   scripts/local-stack.sh slow-media <mediaId> <seconds>    # that file downloads over that time (0: at once)
#   scripts/local-stack.sh platform stop|start   # the fake platform alone, same port
#   scripts/local-stack.sh phone [USER]     # a JsSIP phone page in Chromium (1002)
# TELVOY_STACK_DIR: the state folder; TELVOY_SCENARIO: the fake platform's
# scenario (scripts/local-stack/demo_scenario.json by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
state="${TELVOY_STACK_DIR:-${XDG_RUNTIME_DIR:-/tmp}/telvoy-local-stack}"
build="${TELVOY_BUILD_DIR:-$root/build/default}"
config="$state/telvoy-config.json"

pid_alive() { [ -f "$1" ] && kill -0 "$(cat "$1")" 2>/dev/null; }

stop_one() {
  local f="$state/$1.pid"
  if pid_alive "$f"; then
    local pid
    pid=$(cat "$f")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  fi
  rm -f "$f"
}

# Starts the fake platform on port $1 (0: any free one); prints its base URL.
start_platform() {
  local exe="$build/tests/support/fake_platform/telvoy-fake-platform"
  if [ ! -x "$exe" ]; then
    cmake --build "$build" --target telvoy-fake-platform >/dev/null
  fi
  # The files of the demo dialogs' media (images, a PDF, an audio note, a video).
  if [ ! -f "$state/media/.made" ]; then
    python3 "$root/scripts/local-stack/make_demo_media.py" "$state/media" 2>"$state/media.log" || true
    touch "$state/media/.made" 2>/dev/null || true
  fi
  # The download site's update builds and their signatures (made with the
  # test key pair of tests/support/update_signing).
  mkdir -p "$state/updates"
  "$exe" --scenario "$(cat "$state/scenario")" --port "$1" --media-dir "$state/media" --update-dir "$state/updates" \
    >"$state/fake-platform.log" 2>&1 &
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
  echo "${base##*:}" >"$state/fake-platform.port"
  echo "$base"
}

start() {
  mkdir -p "$state"
  if pid_alive "$state/fake-platform.pid"; then
    echo "$config"
    return 0
  fi
  realpath "${TELVOY_SCENARIO:-$root/scripts/local-stack/demo_scenario.json}" >"$state/scenario"
  local base
  base=$(start_platform 0)
  # SIP registrar (users 1001-1004 with passwords secret1001-secret1004, and
  # outside callers 380671234567 and 380939990011 alike) and
  # the TURN server, when installed. The program trusts the registrar's test
  # CA for its SIP connection only, through the configuration file.
  local ca=""
  if command -v kamailio >/dev/null && [ -f "$root/tests/peers/kamailio/kamailio.sh" ]; then
    if KAMAILIO_DEFINES="WITH_APP_TLS" bash "$root/tests/peers/kamailio/kamailio.sh" start "$state/kamailio" \
      >"$state/kamailio-start.log" 2>&1; then
      echo started >"$state/kamailio.on"
      ca="$state/kamailio/ca.pem"
    else
      echo "Kamailio did not start (see $state/kamailio-start.log); signing in works without it" >&2
    fi
  fi
  if command -v turnserver >/dev/null && ! pid_alive "$state/coturn.pid"; then
    turnserver --listening-ip=127.0.0.1 --listening-port=3478 --lt-cred-mech --user=demo:demo \
      --realm=telvoy.test --no-tls --no-dtls --no-cli --log-file=stdout >"$state/coturn.log" 2>&1 &
    echo $! >"$state/coturn.pid"
  fi
  local ws="${base/http:/ws:}"
  # Every role points at the fake: JSON-RPC roles at /rpc/<role>, the REST
  # services at /rest/<role> (any POST to /rpc/ counts as JSON-RPC), the
  # reports web application at /reports/, the event channels at
  # /ws/<channel>/, the web pages, the media storage and the media uploads
  # at plain paths.
  python3 - "$base" "$ws" "$root/src/base/env/config_roles.h" "$ca" "$root" >"$config.tmp" <<'PY'
import json, re, sys
base, ws, header, ca, root = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]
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
    elif r == "sentryWindows":  # the fake's error-reporting service
        out[r] = base.replace("://", "://telvoy@", 1) + "/errors/1"
    elif r == "updateSigningKey":  # the test key pair's public half
        out[r] = open(root + "/tests/support/update_signing/test_update_key.pub.b64").read().strip()
    elif r in web:
        out[r] = base + web[r]
    elif r in ("miniCRM", "api", "aiVoiceAgentBridgeApi"):
        out[r] = f"{base}/rest/{r}"
    elif r == "reports":
        out[r] = f"{base}/reports/"
    else:
        out[r] = f"{base}/rpc/{r}"
if ca:
    out["sipCaCertificates"] = ca
print(json.dumps(out, indent=2))
PY
  mv "$config.tmp" "$config"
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

# The fake platform alone, stopped or started again on the port the
# configuration file names (the internet taken away and given back).
platform() {
  [ -f "$state/fake-platform.port" ] || { echo "the stack is not running" >&2; exit 1; }
  case "${1:-}" in
    stop) stop_one fake-platform ;;
    start) pid_alive "$state/fake-platform.pid" || start_platform "$(cat "$state/fake-platform.port")" >/dev/null ;;
    *) echo "usage: $0 platform stop|start" >&2; exit 2 ;;
  esac
}

# A small SIP phone in Chromium, registered with Kamailio's plain WebSocket.
phone() {
  local user=${1:-1002}
  local bundle="$root/tests/peers/jssip/build/jssip.js"
  [ -f "$bundle" ] || bash "$root/scripts/setup.d/sip.sh"
  [ -f "$bundle" ] || { echo "the JsSIP bundle is missing (scripts/setup.d/sip.sh needs npm)" >&2; exit 1; }
  local browser
  browser=$(command -v chromium || command -v chromium-browser || command -v google-chrome || true)
  [ -n "$browser" ] || { echo "no Chromium to open the phone page in" >&2; exit 1; }
  mkdir -p "$state/phone-$user"
  exec "$browser" --user-data-dir="$state/phone-$user" --no-first-run --allow-file-access-from-files \
    --autoplay-policy=no-user-gesture-required \
    "file://$root/scripts/local-stack/phone.html?user=$user&password=secret$user&ws=ws://127.0.0.1:5072"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  platform) platform "${2:-}" ;;
  phone) phone "${2:-}" ;;
  status)
    [ -f "$state/kamailio.on" ] && echo "kamailio started"
    for s in fake-platform coturn; do
      if pid_alive "$state/$s.pid"; then echo "$s running"; else echo "$s stopped"; fi
    done ;;
  client-says)
    [ $# -eq 3 ] || { echo "usage: $0 client-says <dialogId> <text>" >&2; exit 2; }
    control client-says dialogId "$2" text "$3" ;;
  new-dialog) control new-dialog channel "${2:-chat}" ;;
  return-to-queue)
    [ $# -eq 2 ] || { echo "usage: $0 return-to-queue <dialogId>" >&2; exit 2; }
    control return-to-queue dialogId "$2" ;;
  access)
    case "${2:-}" in on|off) control access hasAccess "$2" ;; *) echo "usage: $0 access on|off" >&2; exit 2 ;; esac ;;
  slow-media)
    [ $# -eq 3 ] || { echo "usage: $0 slow-media <mediaId> <seconds>" >&2; exit 2; }
    control slow-media mediaId "$2" seconds "$3" ;;
  *) echo "usage: $0 start|stop|status|platform stop|start|phone [USER]|client-says <dialogId> <text>|new-dialog [channel]|return-to-queue <dialogId>|access on|off|slow-media <mediaId> <seconds>" >&2; exit 2 ;;
esac
