#!/usr/bin/env bash
# Runs a command against a private PulseAudio server whose only devices are
# two null sinks ("telvoy_sink_a", "telvoy_sink_b"; their monitors serve as
# microphones), then stops the server. Without pulseaudio installed the
# command runs as is (the tests that need it skip themselves).
set -u
if ! command -v pulseaudio >/dev/null 2>&1 || ! command -v pactl >/dev/null 2>&1; then
  exec "$@"
fi
dir=$(mktemp -d /tmp/telvoy-pulse.XXXXXX)
mkdir -p "$dir/run" "$dir/state" "$dir/config" "$dir/home"
export PULSE_RUNTIME_PATH="$dir/run" PULSE_STATE_PATH="$dir/state" XDG_CONFIG_HOME="$dir/config" HOME="$dir/home"
printf 'autospawn = no\n' > "$dir/client.conf"
export PULSE_CLIENTCONFIG="$dir/client.conf"
pulseaudio -n --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes --log-target="file:$dir/pulse.log" \
  -L "module-native-protocol-unix auth-anonymous=1 socket=$dir/native" \
  -L "module-null-sink sink_name=telvoy_sink_a sink_properties=device.description=Telvoy-A" \
  -L "module-null-sink sink_name=telvoy_sink_b sink_properties=device.description=Telvoy-B" \
  >/dev/null 2>&1
export PULSE_SERVER="unix:$dir/native"
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
stop() {
  pactl exit >/dev/null 2>&1 || true
  for _ in $(seq 30); do [ -S "$dir/native" ] || break; sleep 0.1; done
  rm -rf "$dir"
}
trap stop EXIT
if pactl info >/dev/null 2>&1; then
  pactl set-default-sink telvoy_sink_a
  pactl set-default-source telvoy_sink_a.monitor
  export TELVOY_TEST_PULSE=1
fi
"$@"
