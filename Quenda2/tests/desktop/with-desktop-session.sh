#!/bin/sh
# Runs a test program on a desktop of its own: a private X server (Xvfb, a free display number)
# and a private D-Bus session bus, with a fresh home and runtime folder.
set -eu
# A session bus that activates none of the machine's services (see the file).
bus_config=$(cd "$(dirname "$0")/../../.." && pwd)/TestSupport/session-bus.conf

for argument in "$@"; do
  case "$argument" in
    --gtest_list_tests) exec "$@" ;;
  esac
done

home=$(mktemp -d "${TMPDIR:-/tmp}/quenda-desktop-session.XXXXXX")
trap 'rm -rf "$home"' EXIT INT TERM
mkdir -p "$home/data" "$home/config" "$home/cache" "$home/run"
chmod 700 "$home/run"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
  XDG_RUNTIME_DIR="$home/run"
unset WAYLAND_DISPLAY DISPLAY

status=0
dbus-run-session --config-file="$bus_config" -- "$(dirname "$0")/../../../TestSupport/with-x-server.sh" \
  "-screen 0 1024x768x24 -nolisten tcp -noreset" "$@" || status=$?
exit "$status"
