#!/usr/bin/env bash
# Builds Telvoy and runs every test. Installs what it needs first.
# The default preset builds the program, the benchmarks and the suites that
# drive the real program and its peers, and runs those suites; every unit test
# (label "sanitize") is built once, under AddressSanitizer +
# UndefinedBehaviorSanitizer (the asan preset, target `sanitize_tests`), and
# runs there. Each phase prints how long it took, so a slow one shows in every
# CI log. Arguments go to the default preset's ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# Logs older than this run are not this run's.
start_stamp=$(mktemp)
phase_times=()
# timed NAME COMMAND...: runs the command and records how long it took, also
# when it fails.
timed() {
  local name=$1 start=$SECONDS rc=0
  shift
  echo "== $name"
  "$@" || rc=$?
  phase_times+=("$(printf '%-28s %5d s%s' "$name" $((SECONDS - start)) "$([ $rc -eq 0 ] || echo "  (failed: $rc)")")")
  echo "== $name: $((SECONDS - start)) s"
  return $rc
}
# The ten slowest tests of this run, from the logs ctest writes in each build
# folder: where the suites' time goes shows in every CI log.
slowest_tests() {
  local logs=()
  for f in build/default/Testing/Temporary/LastTest.log build/asan/Testing/Temporary/LastTest.log; do
    [ -f "$f" ] && [ "$f" -nt "$start_stamp" ] && logs+=("$f")
  done
  [ ${#logs[@]} -gt 0 ] || return 0
  echo "== ten slowest tests"
  awk '/^[0-9]+\/[0-9]+ Testing: / { name = $3 }
       /^Test time = / && name != "" { printf "%8.1f s  %s\n", $4, name; name = "" }' "${logs[@]}" |
    sort -rn | head -10
}
summary() {
  slowest_tests || true
  echo "== phases"
  printf '%s\n' "${phase_times[@]}"
  echo "all: $SECONDS s on $(nproc) cores"
  rm -f "$start_stamp"
}
trap summary EXIT

source scripts/prepare.sh
timed install prepare_install
timed set-up prepare_setup
export QT_QPA_PLATFORM=offscreen
# A wrong-way include between the layers, an include between two features that
# no feature edge allows and a cycle of QML imports fail before anything is built.
timed layer-check python3 scripts/check-layers.py
# A part of a controller that takes its controller's emitter or control object.
timed architecture-check python3 scripts/check-architecture.py
timed plain-text-check python3 scripts/check-plain-text.py
# Colours of the views from the theme's roles only.
timed theme-check python3 scripts/check-theme.py
# Every text of the program in all five languages, none missing or unfinished.
timed translation-check python3 scripts/check-translations.py
# Every repository path that the README, docs/ and bench/README.md name.
timed doc-path-check python3 scripts/check-doc-paths.py

# Both presets configure side by side: each is one cmake process, mostly on
# one core, and nothing else runs yet.
configure_both() {
  local asan rc=0
  prepare_configure asan & asan=$!
  prepare_configure default || rc=$?
  wait "$asan" || rc=$?
  return $rc
}
timed configure configure_both
timed build cmake --build --preset default -j "$(nproc)"
# As many slots as cores, the longest suites first (COST). One slot more
# was tried: on two cores the browser pages of the suites beside the
# whole-program halves then took over 30 s to register.
timed suites ctest --preset default -j "$(nproc)" "$@"

timed sanitizer-build cmake --build --preset asan -j "$(nproc)" --target sanitize_tests
# Half again as many unit tests as cores: many wait on an event loop (a
# request to the in-process fake platform, a frame of a view test) more than
# they compute.
timed unit-tests ctest --preset asan -j "$(( $(nproc) * 3 / 2 ))"
