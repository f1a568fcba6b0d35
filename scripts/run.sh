#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: the simulated Pro Tools
# (until the application shell exists). Extra arguments go to ptsim (try --help).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${QUENDA_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
QUENDA_BUILD_DIR="$build" "$root/scripts/build.sh" --target ptsim
exec "$build/ProToolsSimulator/ptsim" "$@"
