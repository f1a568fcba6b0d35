#!/bin/sh
# Runs a test program against a Secret Service of its own: a private D-Bus session with an
# unlocked GNOME keyring whose files live in a fresh folder, so no test touches the user's keyring.
# A test named "...WithoutSecretService..." runs with a session bus address that nothing answers.
set -eu
# A session bus that activates none of the machine's services (see the file).
bus_config=$(cd "$(dirname "$0")/../../../.." && pwd)/TestSupport/session-bus.conf

home=$(mktemp -d "${TMPDIR:-/tmp}/quenda-keyring.XXXXXX")
trap 'rm -rf "$home"' EXIT INT TERM
mkdir -p "$home/data" "$home/config" "$home/cache" "$home/run"
chmod 700 "$home/run"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
  XDG_RUNTIME_DIR="$home/run"
unset DISPLAY WAYLAND_DISPLAY

wants_bus=yes
for argument in "$@"; do
  case "$argument" in
    --gtest_list_tests) wants_bus=no ;;
    --gtest_filter=*WithoutSecretService*) wants_bus=none ;;
  esac
done

status=0
case "$wants_bus" in
  no) "$@" || status=$? ;;
  none) DBUS_SESSION_BUS_ADDRESS="unix:path=$home/run/no-bus" "$@" || status=$? ;;
  yes)
    dbus-run-session --config-file="$bus_config" -- sh -c '
      printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
      # The daemon may return before it holds its name on the bus, and this bus starts nothing
      # by name: the test begins once the keyring answers.
      gdbus wait --session --timeout 60 org.freedesktop.secrets
      exec "$@"' sh "$@" || status=$?
    ;;
esac
exit "$status"
