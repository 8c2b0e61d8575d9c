# Sourced by run.sh and test.sh: installs what the build needs, runs the
# set-up steps, and configures the build folder. Expects $root.
bash "$root/scripts/install-deps.sh"
for s in "$root"/scripts/setup.d/*.sh; do [ -e "$s" ] && bash "$s"; done
export CCACHE_BASEDIR="$root"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/telvoy-ccache}"
cmake --preset default >/dev/null
