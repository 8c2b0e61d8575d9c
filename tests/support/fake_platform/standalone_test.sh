#!/usr/bin/env bash
# Starts the standalone fake platform from a scenario file and calls it with
# curl as any outside client would.
set -euo pipefail
exe=$1
scenario=$2
out=$(mktemp)
"$exe" --scenario "$scenario" >"$out" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -f "$out"' EXIT
for _ in $(seq 100); do
  grep -q '^listening ' "$out" && break
  sleep 0.05
done
base=$(sed -n 's/^listening //p' "$out")
[ -n "$base" ] || { echo "the fake did not start"; cat "$out"; exit 1; }

answer=$(curl -sS --max-time 5 -H 'Content-Type: application/json' \
  -d '{"id":"1","jsonrpc":"2.0","method":"checkVersion","params":{"appName":"telvoy"}}' "$base/rpc/tvyBackendApi")
expected='{"jsonrpc":"2.0","id":"1","result":{"severity":"minor","version":"2.0.0"}}'
[ "$answer" = "$expected" ] || { echo "rpc answer: $answer"; exit 1; }

error=$(curl -sS --max-time 5 -d '{"id":"1","jsonrpc":"2.0","method":"getCustomStatuses","params":{}}' "$base/rpc/apiV3")
[ "$error" = '{"jsonrpc":"2.0","id":"1","error":{"code":-32000,"message":"Project not found"}}' ] || { echo "error answer: $error"; exit 1; }

# Sign-in checks the agent's password digest: "Demo-agent-2024" of the
# scenario's agent, realm 127.0.0.1 (md5(login:realm:password) + timestamp).
ts=1700000000123
digest() { local inner; inner=$(printf '%s' "$1:127.0.0.1:$2" | md5sum | cut -d' ' -f1)
  printf '%s' "$inner$ts" | sha256sum | cut -d' ' -f1; }
sign_in() { curl -sS --max-time 5 -d "{\"id\":\"1\",\"jsonrpc\":\"2.0\",\"method\":\"tvyApplicationGetSips\",
  \"params\":{\"loginType\":\"credentials\",\"timestamp\":\"$ts\",\"data\":{\"login\":\"demo.agent\",\"password\":\"$1\"}}}" \
  "$base/rpc/tvyBackendApi"; }
good=$(sign_in "$(digest demo.agent Demo-agent-2024)")
case "$good" in *'"result":[{"id":1001'*) ;; *) echo "sign-in answer: $good"; exit 1;; esac
bad=$(sign_in "$(digest demo.agent wrong-password)")
[ "$bad" = '{"jsonrpc":"2.0","id":"1","error":{"code":-32001,"message":"Invalid login or password"}}' ] ||
  { echo "wrong password answer: $bad"; exit 1; }

pong=$(curl -sS --max-time 5 "$base/v1/ping")
[ "$pong" = '{"pong":true}' ] || { echo "rest answer: $pong"; exit 1; }
code=$(curl -s -o /dev/null -w '%{http_code}' --max-time 5 "$base/nowhere")
[ "$code" = 404 ] || { echo "unknown route gave $code"; exit 1; }
# The mini-CRM: a token from the login, contacts only with it.
token=$(curl -sS --max-time 5 -H 'Content-Type: application/json' -d '{"id":"7001","apitoken":"example-api-token"}' \
  "$base/rest/miniCRM/login" | sed -n 's/.*"token":"\([^"]*\)".*/\1/p')
[ -n "$token" ] || { echo "no mini-CRM token"; exit 1; }
contacts=$(curl -sS --max-time 5 -H "Authorization: Bearer $token" -H 'x-project-id: 1001' \
  "$base/rest/miniCRM/contacts?itemsPerPage=50&page=1")
case "$contacts" in *'"hydra:totalItems":3'*) ;; *) echo "contacts answer: $contacts"; exit 1;; esac
code=$(curl -s -o /dev/null -w '%{http_code}' --max-time 5 "$base/rest/miniCRM/contacts/100")
[ "$code" = 401 ] || { echo "a contact without a token gave $code"; exit 1; }
caller=$(curl -sS --max-time 5 -d '{"id":"1","jsonrpc":"2.0","method":"getCallerDataFromCRM",
  "params":{"projectId":"1002","callerId":"+380931112233","leadId":"","contactId":""}}' "$base/rpc/platformIntegration")
case "$caller" in *'"firstName":"Ihor"'*) ;; *) echo "CRM caller answer: $caller"; exit 1;; esac
# Control routes: a call put at the head of the own calls is listed first
# until it is taken off; every request is listed by verb and path.
control() { curl -sS --fail --max-time 5 -H 'Content-Type: application/json' -d "$2" "$base/control/$1"; }
own_calls() { curl -sS --max-time 5 "$base/rest/api/calls/list?filters=employee_number%3D1001%2C&auth-key=example-key-1001&limit=10"; }
control history/add-call '{"projectId":1001,"call":{"minutesAgo":0,"caller":"380671234567","dst":"1001","uniqueid":"peer-1"}}' >/dev/null
case "$(own_calls)" in '[{"caller":"380671234567"'*'"uniqueid":"peer-1"'*'"uniqueid":"example-1"'*) ;;
  *) echo "own calls after add-call: $(own_calls)"; exit 1;; esac
control history/remove-call '{"projectId":1001,"uniqueid":"peer-1"}' >/dev/null
case "$(own_calls)" in *peer-1*) echo "own calls after remove-call: $(own_calls)"; exit 1;; esac
code=$(curl -s -o /dev/null -w '%{http_code}' --max-time 5 -d '{"projectId":999,"call":{"uniqueid":"x"}}' \
  "$base/control/history/add-call")
[ "$code" = 400 ] || { echo "add-call to an unknown project gave $code"; exit 1; }
case "$(control requests '{}')" in *'"POST /rest/miniCRM/login '*'"GET /rest/api/calls/list?filters=employee_number%3D1001%2C&auth-key=example-key-1001&limit=10 '*) ;;
  *) echo "requests: $(control requests '{}')"; exit 1;; esac
echo "standalone fake platform answered"
