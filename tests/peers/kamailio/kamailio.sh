#!/usr/bin/env bash
# Starts and stops the test Kamailio (registrar + proxy over ws/wss/udp) on
# loopback. Meant to run inside a network namespace of its own (see
# tests/peers/sip/run_peer_tests.sh).
#   kamailio.sh start DIR | stop DIR | restart DIR
# DIR receives the configuration, the db_text tables, a test CA
# (DIR/ca.pem, which the tests trust through their CA setting), the control
# socket (DIR/run/kamailio_ctl, for kamcmd) and the logs. Users: 1001-1004,
# "spychannel", and two outside callers named by their phone numbers (one a
# client of the local stack's demo mini-CRM, one no client has); each one's
# password is "secret" followed by its name.
# KAMAILIO_DEFINES="WITH_BENCH ..." switches on optional parts of the
# configuration (WITH_BENCH: a time-stamped line per INVITE and answer;
# WITH_APP_TLS: TLS on 5071, where the program dials, and plain WebSocket on
# 5072, as the local stack runs it).
# KAMAILIO_FLAVOR=stock runs instead the configuration Kamailio ships
# (/etc/kamailio/kamailio.cfg, as the package installed it) with its own
# switches WITH_AUTH and WITH_NAT: a plain registrar and proxy that does
# nothing for us. Only its documented local file (kamailio-local.cfg, which
# it imports) is written here, with what a site sets there: the database, the
# listening sockets, and the WebSocket transport as the websocket module's
# documentation sets it up (plain WebSocket on 5071; UDP on 5060).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cmd=${1:?start|stop|restart}
dir=${2:?run folder}

wait_port() {
  for _ in $(seq 1 100); do
    if (exec 3<>/dev/tcp/127.0.0.1/"$1") 2>/dev/null; then return 0; fi
    sleep 0.05
  done
  echo "kamailio.sh: port $1 did not open" >&2
  tail -n 30 "$dir/kamailio.log" >&2 || true
  return 1
}

prepare() {
  mkdir -p "$dir/db" "$dir/run"
  cat > "$dir/db/version" <<'T'
table_name(string) table_version(int)
subscriber:7
location:9
T
  cat > "$dir/db/subscriber" <<'T'
id(int,auto) username(string) domain(string) password(string) ha1(string,null) ha1b(string,null)
1:1001:127.0.0.1:secret1001:::
2:1002:127.0.0.1:secret1002:::
3:1003:127.0.0.1:secret1003:::
4:1004:127.0.0.1:secret1004:::
5:spychannel:127.0.0.1:secretspychannel:::
6:380671234567:127.0.0.1:secret380671234567:::
7:380939990011:127.0.0.1:secret380939990011:::
T
  # A CA made for an earlier run is used again until it is about to expire.
  if [ ! -f "$dir/ca.pem" ] || ! openssl x509 -checkend 3600 -noout -in "$dir/server.pem" >/dev/null 2>&1; then
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Telvoy Test CA" \
      -keyout "$dir/ca.key" -out "$dir/ca.pem" -addext "basicConstraints=critical,CA:TRUE" \
      -addext "keyUsage=critical,keyCertSign" 2>/dev/null
    openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout "$dir/server.key" -out "$dir/server.csr" 2>/dev/null
    printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n' > "$dir/ext.cnf"
    openssl x509 -req -in "$dir/server.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" -CAcreateserial -days 2 \
      -extfile "$dir/ext.cnf" -out "$dir/server.pem" 2>/dev/null
  fi
  cat > "$dir/tls.cfg" <<T
[server:default]
method = TLSv1.2+
verify_certificate = no
require_certificate = no
private_key = $dir/server.key
certificate = $dir/server.pem
T
  if [ "${KAMAILIO_FLAVOR:-}" = stock ]; then
    prepare_stock
  else
    sed "s|@DIR@|$dir|g" "$here/kamailio.cfg.in" > "$dir/kamailio.cfg"
  fi
}

prepare_stock() {
  local shipped=/etc/kamailio/kamailio.cfg
  # The package's own file, unchanged since it was installed.
  local want have
  want=$(dpkg-query -W -f='${Conffiles}\n' kamailio 2>/dev/null | awk -v f="$shipped" '$1 == f { print $2 }')
  have=$(md5sum < "$shipped" | cut -d' ' -f1)
  if [ -z "$want" ] || [ "$want" != "$have" ]; then
    echo "kamailio.sh: $shipped is not the file the kamailio package ships" >&2
    return 1
  fi
  cp "$shipped" "$dir/kamailio.cfg"
  cat > "$dir/kamailio-local.cfg" <<T
#!define WITH_AUTH
#!define WITH_NAT
#!define DBURL "text://$dir/db"
listen=udp:127.0.0.1:5060
listen=tcp:127.0.0.1:5071
tcp_accept_no_cl=yes
loadmodule "db_text.so"
loadmodule "xhttp.so"
loadmodule "websocket.so"
modparam("websocket", "sub_protocols", 1)
event_route[xhttp:request] {
    set_reply_close();
    set_reply_no_connect();
    if (ws_handle_handshake()) {
        exit;
    }
    xhttp_reply("404", "Not Found", "", "");
}
T
}

start() {
  prepare
  local defines=()
  for d in ${KAMAILIO_DEFINES:-}; do defines+=(-A "$d"); done
  kamailio -f "$dir/kamailio.cfg" -Y "$dir/run" -E -DD "${defines[@]}" >>"$dir/kamailio.log" 2>&1 &
  echo $! > "$dir/kamailio.bgpid"
  wait_port 5071
  if [ "${KAMAILIO_FLAVOR:-}" != stock ]; then wait_port 5072; fi
}

stop() {
  if [ -f "$dir/kamailio.bgpid" ]; then
    pid=$(cat "$dir/kamailio.bgpid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$dir/kamailio.bgpid"
  fi
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  restart) stop; start ;;
  *) echo "usage: $0 start|stop|restart DIR" >&2; exit 2 ;;
esac
