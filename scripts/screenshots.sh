#!/usr/bin/env bash
# Renders every gallery fixture of the shared screen components (Quenda2/ui/gallery/*.qml) to PNG
# files for people to look at, and prints their paths. Nothing here checks pixels.
#
#   scripts/screenshots.sh [output-folder] [--appearances dark,light]
#
# It builds quenda-fixtures (the developer fixture harness) when needed, starts it on a private X
# server (Xvfb) with Mesa's software OpenGL, asks it for the fixtures ("list") and renders each at
# the sizes it asks for (`property var gallerySizes: [[w, h], ...]` on its root object, else its
# implicit size, else 800x600) into <output-folder>/<fixture>/<w>x<h>-<appearance>.png; then
# "quit". The output folder defaults to build/screenshots; QUENDA_BUILD_DIR names another build.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUENDA_BUILD_DIR:-$root/build}
out=$build/screenshots
appearances=dark
while [ $# -gt 0 ]; do
  case "$1" in
    --appearances) appearances=${2:?--appearances needs a list such as dark,light}; shift 2 ;;
    --appearances=*) appearances=${1#--appearances=}; shift ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    -*) echo "screenshots.sh: unknown option $1" >&2; exit 2 ;;
    *) out=$1; shift ;;
  esac
done
mkdir -p "$out"
out=$(cd "$out" && pwd)

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja >&2
fi
# Only the PNG paths go to the standard output.
cmake --build "$build" --target quenda-fixtures >&2
fixtures_program=$build/Quenda2/app/quenda-fixtures
if [ ! -x "$fixtures_program" ]; then
  echo "screenshots.sh: no $fixtures_program (is QUENDA_FIXTURE_HARNESS off, or is this a Release build?)" >&2
  exit 1
fi

# The harness serves only a socket in a private folder of the runtime folder; without a runtime
# folder, one of our own stands in for this run.
private_runtime=
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ] || [ ! -O "$XDG_RUNTIME_DIR" ]; then
  private_runtime=$(mktemp -d "${TMPDIR:-/tmp}/quenda-runtime.XXXXXX")
  export XDG_RUNTIME_DIR=$private_runtime
fi
socket_folder=$(mktemp -d "$XDG_RUNTIME_DIR/quenda-fixtures.XXXXXX")
trap 'rm -rf "$socket_folder" ${private_runtime:+"$private_runtime"}' EXIT INT TERM

export QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1
unset WAYLAND_DISPLAY
xvfb-run -a -s "-screen 0 2560x1600x24 -nolisten tcp" \
  python3 - "$fixtures_program" "$socket_folder/tolm.sock" "$out" "$appearances" <<'PY'
import json
import os
import socket
import subprocess
import sys

program, socket_path, out, appearances = sys.argv[1:5]
appearances = [name for name in appearances.split(",") if name]


def ask(request):
    """One request on a connection of its own; the reply is the line the harness writes."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as connection:
        connection.connect(socket_path)
        connection.sendall((json.dumps(request) + "\n").encode())
        received = b""
        while True:
            chunk = connection.recv(65536)
            if not chunk:
                break
            received += chunk
    return json.loads(received)


# A fixture that does not build is left out here (its error is on the standard error) and fails
# its render below with the same error.
sizes = json.loads(subprocess.run([program, "--print-gallery-sizes"],
                                  stdout=subprocess.PIPE, text=True).stdout or "{}")
host = subprocess.Popen([program, "--tolm-socket", socket_path], stdout=subprocess.PIPE, text=True)
if host.stdout.readline().strip() != "quenda-fixtures: listening":
    sys.exit(f"screenshots.sh: quenda-fixtures did not start (status {host.wait()})")

failures = 0
try:
    for name in ask({"op": "list"})["fixtures"]:
        reply = ask({"op": "render", "fixture": name, "sizes": sizes.get(name, [[800, 600]]),
                     "appearances": appearances, "out": os.path.join(out, name)})
        if reply.get("ok"):
            for render in reply["renders"]:
                print(render["path"])
        else:
            failures += 1
            print(f"screenshots.sh: {name}: {reply.get('error', 'failed')}", file=sys.stderr)
finally:
    ask({"op": "quit"})
    host.wait(timeout=60)
sys.exit(1 if failures else 0)
PY
