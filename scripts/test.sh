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
# The sanitizer build runs beside the rest in the scheduler's idle class
# (chrt --idle): it takes only the time the default build and the suites leave
# unused (the suites wait on the program, its peers and the display for about
# a fifth of their time on two cores), so nothing else slows, and it goes on
# alone once the suites are done. Its output goes to its own log, shown when
# the sanitizer-build phase waits for it.
sanitizer_log=build/sanitizer-build.log
sanitizer_build=
start_sanitizer_build() {
  mkdir -p build
  # A process group of its own (job control for this one job), in this
  # session: a session of its own would be a scheduling group of its own
  # (autogroup) and take half the cores whatever its class.
  set -m
  chrt --idle 0 cmake --build --preset asan -j "$(nproc)" --target sanitize_tests >"$sanitizer_log" 2>&1 &
  sanitizer_build=$!
  set +m
  # The real-time media suites stop it while they run
  # (tests/peers/voip/run_voip_peers.sh).
  export TELVOY_BESIDE_BUILD=$sanitizer_build
}
finish_sanitizer_build() {
  local rc=0
  # Going on, should a suite that stopped it have ended without a word.
  kill -CONT -- "-$sanitizer_build" 2>/dev/null || true
  wait "$sanitizer_build" || rc=$?
  sanitizer_build=
  if [ $rc -eq 0 ]; then tail -n 2 "$sanitizer_log"; else tail -n 200 "$sanitizer_log"; fi
  return $rc
}
# A failed phase ends the run: the build beside it (cmake and its ninja, a
# process group of their own) ends with it.
stop_sanitizer_build() {
  [ -n "$sanitizer_build" ] || return 0
  kill -- "-$sanitizer_build" 2>/dev/null || true
  kill -CONT -- "-$sanitizer_build" 2>/dev/null || true
  wait "$sanitizer_build" 2>/dev/null || true
}
summary() {
  stop_sanitizer_build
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

start_sanitizer_build

timed build cmake --build --preset default -j "$(nproc)"
# As many slots as cores, the longest suites first (COST). One slot more
# was tried: on two cores the browser pages of the suites beside the
# whole-program halves then took over 30 s to register.
timed suites ctest --preset default -j "$(nproc)" "$@"

# What is left of the sanitizer build once the suites are done.
timed sanitizer-build finish_sanitizer_build
# Half again as many unit tests as cores: many wait on an event loop (a
# request to the in-process fake platform, a frame of a view test) more than
# they compute.
timed unit-tests ctest --preset asan -j "$(( $(nproc) * 3 / 2 ))"
