#!/usr/bin/env bash
# The local stack's messenger: after `scripts/local-stack.sh start` the demo
# dialogs answer over JSON-RPC, and `client-says` / `new-dialog` reach an
# agent listening on the messenger event channel. Runs in a network namespace
# of its own, so the stack's fixed ports never meet another run's.
#   local_stack_messenger_test.sh <source dir> <build dir>
set -euo pipefail
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
if [ -z "${TELVOY_IN_NETNS:-}" ]; then
  if ! unshare -rn true 2>/dev/null; then
    [ -n "${CI:-}" ] && { echo "no network namespace available" >&2; exit 1; }
    echo "skipped: no network namespace available"; exit 0
  fi
  exec env TELVOY_IN_NETNS=1 unshare -rn bash "$0" "$@"
fi
ip link set lo up

export TELVOY_STACK_DIR
TELVOY_STACK_DIR=$(mktemp -d)
export TELVOY_BUILD_DIR="$build"
stack="$src/scripts/local-stack.sh"
trap 'bash "$stack" stop >/dev/null 2>&1 || true; rm -rf "$TELVOY_STACK_DIR"' EXIT
config=$(bash "$stack" start 2>"$TELVOY_STACK_DIR/start.err" | tail -n 1)
read -r ketu channel < <(python3 -c 'import json, sys; c = json.load(open(sys.argv[1])); print(c["ketu"], c["wssMessageChat"])' "$config")

# The agent's opened dialogs, as the app asks for them.
opened=$(curl -sS --max-time 5 -H 'Content-Type: application/json' -H 'auth-key: demo-key-1001' \
  -d '{"id":"1","jsonrpc":"2.0","method":"getOpenedDialogsByManagerPaginated","params":{"managerId":"k-1001","limit":50}}' \
  "$ketu")
python3 - "$opened" <<'PY'
import json, sys
result = json.loads(sys.argv[1])["result"]
ids = [d["id"] for d in result["dialogs"]]
assert {"d-101", "d-102", "d-103", "d-104", "d-105", "d-106"} <= set(ids), ids
assert "d-107" not in ids and "q-201" not in ids, ids  # a colleague's and a queued one
assert result["smsTotal"] == 1 and result["total"] == 6, result
channels = {d["integrationName"] for d in result["dialogs"]}
assert channels == {"telegram", "viber", "facebookMessenger", "whatsapp", "chat", "telnyx"}, channels
PY

# An agent on the messenger channel hears the client and the new queued dialog.
frames="$TELVOY_STACK_DIR/frames.txt"
python3 - "${channel}k-1001" >"$frames" <<'PY' &
import base64, json, os, socket, sys, urllib.parse
url = urllib.parse.urlparse(sys.argv[1])
s = socket.create_connection((url.hostname, url.port), timeout=10)
key = base64.b64encode(os.urandom(16)).decode()
s.sendall((f"GET {url.path} HTTP/1.1\r\nHost: {url.hostname}:{url.port}\r\nUpgrade: websocket\r\n"
           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
buf = b""
while b"\r\n\r\n" not in buf:
    buf += s.recv(4096)
head, buf = buf.split(b"\r\n\r\n", 1)
assert b" 101 " in head.split(b"\r\n")[0], head
print("connected", flush=True)
def take(n):
    global buf
    while len(buf) < n:
        chunk = s.recv(4096)
        if not chunk:
            sys.exit("the channel closed")
        buf += chunk
    out, buf = buf[:n], buf[n:]
    return out
wanted = {"message_from_ketu", "new_dialog_ketu"}
while wanted:
    b0, b1 = take(2)
    length = b1 & 0x7F
    if length == 126:
        length = int.from_bytes(take(2), "big")
    elif length == 127:
        length = int.from_bytes(take(8), "big")
    payload = take(length)
    if b0 & 0x0F == 1:
        frame = json.loads(payload)
        print(json.dumps(frame), flush=True)
        wanted.discard(frame.get("eventid"))
PY
listener=$!
for _ in $(seq 100); do grep -q '^connected' "$frames" && break; sleep 0.05; done
grep -q '^connected' "$frames" || { echo "the WebSocket client did not connect"; exit 1; }

bash "$stack" client-says d-101 'Is "my" order on its way?' >/dev/null
bash "$stack" new-dialog whatsapp >/dev/null
if bash "$stack" client-says no-such-dialog 'hi' >/dev/null 2>&1; then
  echo "client-says to an unknown dialog succeeded"; exit 1
fi
# The demo PDF can be served slowly; only a known media item can.
bash "$stack" slow-media m-102 2 >/dev/null
if bash "$stack" slow-media no-such-media 2 >/dev/null 2>&1; then
  echo "slow-media for an unknown item succeeded"; exit 1
fi
bash "$stack" slow-media m-102 0 >/dev/null
wait "$listener" || { echo "no frames:"; cat "$frames"; exit 1; }
python3 - "$frames" <<'PY'
import json, sys
frames = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")]
said = next(f for f in frames if f["eventid"] == "message_from_ketu")["text"]
assert said["dialog_id"] == "d-101", said
last = said["lastMessage"][-1]
assert last["text"] == 'Is "my" order on its way?' and last["direction"] == 1, last
assert last["dialog_session_id"] == "s-d-101", last
assert said["unread_count"] == 3, said
assert any(f["eventid"] == "new_dialog_ketu" for f in frames), frames
PY
echo "local stack messenger answered"
