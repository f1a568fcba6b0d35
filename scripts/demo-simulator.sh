#!/usr/bin/env bash
# The simulated Pro Tools of the main job, with its sessions in a lasting folder of the user's:
#
#   scripts/demo-simulator.sh PTSIM [--no-session] [ptsim arguments]
#
# With --no-session ptsim starts with nothing open (its sessions folder is the same).
# The sessions folder is $XDG_DATA_HOME/quenda/sessions (~/.local/share/quenda/sessions when
# XDG_DATA_HOME is unset or not an absolute path, as the XDG base directory rules say), made once,
# private to the user. ptsim writes the demo session there the first time and opens the same one
# on every later start, so the prints bounced into its "Bounced Files" outlive the run; stopped
# (SIGTERM, SIGINT), ptsim saves the open session first, so the next start shows what was done. ptsim
# takes a free loopback port and prints it, and the demo session's file ("ptsim: demo session
# open: <file>"); it replaces this script's process, so its id is the one the caller started.
set -euo pipefail
if [[ $# -lt 1 ]]; then
  echo "usage: $0 PTSIM [ptsim arguments]" >&2
  exit 2
fi
ptsim=$1
shift
demo=--demo
if [[ "${1:-}" == "--no-session" ]]; then
  demo=""
  shift
fi
data_home="${XDG_DATA_HOME:-}"
if [[ "$data_home" != /* ]]; then
  data_home="$HOME/.local/share"
fi
sessions="$data_home/quenda/sessions"
if [[ ! -d "$sessions" ]]; then
  mkdir -p "$sessions"
  chmod 700 "$sessions"
fi
exec "$ptsim" ${demo:+"$demo"} --sessions "$sessions" --port 0 "$@"
