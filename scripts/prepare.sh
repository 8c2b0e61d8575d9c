# Sourced by run.sh and test.sh: the steps before a build (installing what the
# build needs, the set-up steps, configuring the build folder) and the
# environment of the build. Expects $root.
export CCACHE_BASEDIR="$root"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/telvoy-ccache}"
# Objects carry line tables, so ccache would hash the build folder into each
# key and a second checkout (a git worktree) would miss on every file; the
# paths in them are relative to the checkout anyway (CCACHE_BASEDIR).
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# The unit tests' precompiled header is cached too (its time stamp is left out
# of it, see tests/support/CMakeLists.txt).
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
prepare_install() { bash "$root/scripts/install-deps.sh"; }
prepare_setup() {
  local s
  for s in "$root"/scripts/setup.d/*.sh; do [ -e "$s" ] && bash "$s"; done
  return 0
}
prepare_configure() { cmake --preset "${1:-default}" >/dev/null; }
