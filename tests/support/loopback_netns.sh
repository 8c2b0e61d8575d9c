# Sourced by the real-peer test runners, first thing: runs the calling script
# again inside a network namespace of its own that has only loopback
# (unshare -n, or -rn where only user namespaces are allowed), so that ports
# never meet another run's, and brings loopback up there. Exit 77 (skipped)
# where neither is allowed.
#   source "$root/tests/support/loopback_netns.sh" "$0" "$@"
if [ -z "${TELVOY_IN_NETNS:-}" ]; then
  if unshare -n true 2>/dev/null; then
    exec unshare -n env TELVOY_IN_NETNS=1 "$@"
  elif unshare -rn true 2>/dev/null; then
    exec unshare -rn env TELVOY_IN_NETNS=1 "$@"
  fi
  echo "no network namespaces here: skipped"
  exit 77
fi
ip link set lo up
