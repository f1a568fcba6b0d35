#!/bin/sh
# Runs a test of the whole application on a desktop of its own: a private X server (Xvfb, a free
# display number) with Mesa's software OpenGL, a private D-Bus session with an unlocked GNOME
# keyring, and a fresh home and runtime folder, so no run touches the user's desktop, keyring or
# settings. The X server is the fixture harness's wrapper's, on a screen the main window fits.
set -eu
# A session bus that activates none of the machine's services (see the file).
bus_config=$(cd "$(dirname "$0")/../../../.." && pwd)/TestSupport/session-bus.conf

home=$(mktemp -d "${TMPDIR:-/tmp}/quenda-desktop.XXXXXX")
trap 'rm -rf "$home"' EXIT INT TERM
mkdir -p "$home/data" "$home/config" "$home/cache" "$home/run"
chmod 700 "$home/run"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
  XDG_RUNTIME_DIR="$home/run" QUENDA_XVFB_SCREEN=1600x1000x24
unset DISPLAY

status=0
# A sound server of the desktop's own (PulseAudio on a null sink in the private runtime folder),
# so playback runs at the speed of real output without reaching the machine's speakers.
dbus-run-session --config-file="$bus_config" -- sh -c '
  printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
  # The daemon may return before it holds its name on the bus, and this bus starts nothing
  # by name: the test begins once the keyring answers.
  gdbus wait --session --timeout 60 org.freedesktop.secrets
  sound=
  if command -v pulseaudio >/dev/null 2>&1; then
    pulseaudio --daemonize=no --system=no -n --exit-idle-time=-1 --use-pid-file=no --realtime=no \
      --high-priority=no --disable-shm=yes --log-target=stderr --log-level=error \
      -L module-null-sink -L module-native-protocol-unix >/dev/null 2>&1 &
    sound=$!
    # The programs under test may be given runtime folders of their own: name the server.
    export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
  fi
  status=0
  "$0" "$@" || status=$?
  if [ -n "$sound" ]; then kill "$sound" 2>/dev/null || true; wait "$sound" 2>/dev/null || true; fi
  exit "$status"' "$(dirname "$0")/../tolm/with-xvfb.sh" "$@" || status=$?
exit "$status"
