#!/bin/sh
# Runs a command on an X server of its own (Xvfb), as xvfb-run -a does, without its race: several
# tests starting at once could each find the same display number free, and the one whose server
# lost then talked to another test's server with the wrong cookie ("Authorization required").
# Here the server picks its number itself (-displayfd) as it claims it, and answers only the
# cookie made for this run.
#
#   with-x-server.sh "<Xvfb arguments>" command [arguments]
#       for example: with-x-server.sh "-screen 0 1280x1024x24 -nolisten tcp" ./tests
set -eu
server_arguments=$1
shift

folder=$(mktemp -d "${TMPDIR:-/tmp}/quenda-x.XXXXXX")
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$folder"
}
trap cleanup EXIT INT TERM

# One cookie, in the server's list (which it reads whatever display an entry names) and, once
# the number is known, in the clients' list for that display.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
: >"$folder/server"
: >"$folder/clients"
xauth -q -f "$folder/server" add :0 . "$cookie"
mkfifo "$folder/display"
# shellcheck disable=SC2086 # the arguments are words by design
Xvfb -displayfd 3 -auth "$folder/server" $server_arguments 3>"$folder/display" >"$folder/log" 2>&1 &
server=$!
# The server writes its number once it takes connections; its end of the pipe closes if it fails.
read -r display <"$folder/display" || display=
if [ -z "$display" ]; then
  echo "with-x-server.sh: Xvfb did not start:" >&2
  cat "$folder/log" >&2
  exit 1
fi
xauth -q -f "$folder/clients" add ":$display" . "$cookie"
export DISPLAY=":$display" XAUTHORITY="$folder/clients"

status=0
"$@" || status=$?
exit "$status"
