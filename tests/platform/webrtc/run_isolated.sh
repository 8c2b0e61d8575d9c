#!/usr/bin/env bash
# Runs a test binary in its own network namespace with only the loopback
# interface up, so media tests never touch a real network. Falls back to a
# plain run where namespaces are not allowed (the tests then use whatever
# interfaces exist; ICE still pairs host candidates on this machine).
set -u
if [ "${TELVOY_NO_NETNS:-}" != "1" ] && unshare -n true 2>/dev/null; then
  exec unshare -n -- sh -c 'ip link set lo up && exec "$@"' sh "$@"
elif [ "${TELVOY_NO_NETNS:-}" != "1" ] && unshare -rn true 2>/dev/null; then
  exec unshare -rn -- sh -c 'ip link set lo up && exec "$@"' sh "$@"
fi
exec "$@"
