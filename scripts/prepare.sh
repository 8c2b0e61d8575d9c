# Sourced by run.sh and test.sh: the steps before a build (installing what the
# build needs, the set-up steps, configuring the build folder) and the
# environment of the build. Expects $root.
export CCACHE_BASEDIR="$root"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/telvoy-ccache}"
prepare_install() { bash "$root/scripts/install-deps.sh"; }
prepare_setup() {
  local s
  for s in "$root"/scripts/setup.d/*.sh; do [ -e "$s" ] && bash "$s"; done
  return 0
}
prepare_configure() { cmake --preset "${1:-default}" >/dev/null; }
