#!/usr/bin/env bash
# The main job: installs what is missing, builds, and runs Quenda against its stand-ins.
#
#   scripts/run.sh [quenda arguments]
#       ptsim (the simulated Pro Tools, with its demo session) and backendsim (the stand-in for the
#       hosted backend) on free loopback ports, in a private runtime folder, then quenda pointed
#       at both; the helpers stop when quenda quits, ptsim saving its open session first (as a
#       person quitting Pro Tools answers "Save"). The demo session (and what is bounced into
#       it) lives in $XDG_DATA_HOME/quenda/sessions (~/.local/share/quenda/sessions), made once
#       and reopened by later runs as the last one left it (scripts/demo-simulator.sh).
#   scripts/run.sh --no-session [quenda arguments]
#       the same, with ptsim started without its demo session: Pro Tools runs with nothing open,
#       as the tour's Pro Tools steps expect ("Prepare demo session" or "Use my own session")
#   scripts/run.sh --simulator-only [ptsim arguments]
#       the simulated Pro Tools alone (try --help)
#   scripts/run.sh --install-desktop-entry
#       makes quenda the handler of quenda2:// links for this user (an XDG desktop entry)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${QUENDA_BUILD_DIR:-$root/build}"
ptsim="$build/ProToolsSimulator/ptsim"
backendsim="$build/BackendSimulator/backendsim"
quenda="$build/Quenda2/app/quenda"

build_targets() {
  "$root/scripts/install-deps.sh"
  QUENDA_BUILD_DIR="$build" "$root/scripts/build.sh" --target "$@"
}

# A path as one argument of a desktop entry's Exec key: in double quotes, with ", `, $ and \
# escaped (and the escape doubled, as the key's value is itself an escaped string).
desktop_exec_quoted() {
  local text=$1
  text=${text//\\/\\\\\\\\}
  text=${text//\"/\\\\\"}
  text=${text//\`/\\\\\`}
  text=${text//\$/\\\\\$}
  printf '"%s"' "$text"
}

install_desktop_entry() {
  build_targets quenda
  local applications="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
  local entry="$applications/quenda.desktop"
  mkdir -p "$applications"
  cat >"$entry.tmp" <<EOF
[Desktop Entry]
Type=Application
Name=Quenda
Comment=Session work for Pro Tools
Exec=$(desktop_exec_quoted "$quenda") %u
Terminal=false
Categories=AudioVideo;Audio;
MimeType=x-scheme-handler/quenda2;
EOF
  mv "$entry.tmp" "$entry"
  if command -v xdg-mime >/dev/null 2>&1; then
    xdg-mime default quenda.desktop x-scheme-handler/quenda2
  fi
  if command -v update-desktop-database >/dev/null 2>&1; then
    update-desktop-database "$applications" >/dev/null 2>&1 || true
  fi
  echo "run.sh: quenda2:// links now open $quenda ($entry)"
}

case "${1:-}" in
--simulator-only)
  shift
  build_targets ptsim
  exec "$ptsim" "$@"
  ;;
--install-desktop-entry)
  install_desktop_entry
  exit 0
  ;;
esac

with_session=1
simulator_mode=()
if [[ "${1:-}" == "--no-session" ]]; then
  with_session=0
  simulator_mode=(--no-session)
  shift
fi

build_targets ptsim backendsim quenda quenda-demo-packs

# Everything of this run lives in one private folder, removed at the end.
run_dir=$(mktemp -d "${TMPDIR:-/tmp}/quenda-run.XXXXXX")
chmod 700 "$run_dir"
mkdir -m 700 "$run_dir/runtime"
helpers=()
quenda_pid=
stop_helpers() {
  local status=$?
  if [[ -n "$quenda_pid" ]]; then
    kill -TERM "$quenda_pid" 2>/dev/null || true
    wait "$quenda_pid" 2>/dev/null || true
  fi
  # SIGTERM is ptsim's quit: it saves its open session, then ends; it is waited for below.
  for pid in "${helpers[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in "${helpers[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  # What ptsim said of its session as it stopped (saved, or why not) goes with the run's folder:
  # it is shown here.
  if [[ -f "$run_dir/ptsim.out" ]]; then
    sed -n '/^ptsim: SIG[A-Z]* received, stopping$/,${/^ptsim: SIG[A-Z]* received, stopping$/d;p;}' \
      "$run_dir/ptsim.out" || true
    grep '^ptsim: error: cannot save' "$run_dir/ptsim.err" >&2 2>/dev/null || true
  fi
  rm -rf "$run_dir"
  exit "$status"
}
trap stop_helpers EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Waits until the helper writes a line that begins with the prefix, and prints the line's rest.
helper_line() {
  local output=$1 prefix=$2 pid=$3 line
  for _ in $(seq 1 600); do
    line=$(grep -m1 "^$prefix" "$output" 2>/dev/null || true)
    if [[ -n "$line" ]]; then
      printf '%s\n' "${line#"$prefix"}"
      return 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "run.sh: the helper stopped before it was ready:" >&2
      cat "$output" >&2
      return 1
    fi
    sleep 0.05
  done
  echo "run.sh: the helper did not get ready in time" >&2
  return 1
}

# The desktop's link hand-over reaches this run's quenda in the user's own runtime folder.
if [[ -n "${XDG_RUNTIME_DIR:-}" ]]; then
  export QUENDA_LINK_HANDOVER_DIR="$XDG_RUNTIME_DIR/quenda2"
fi
# ptsim serves its windows, and registers as a running application, in the runtime folder: a
# private one keeps this run's Pro Tools apart from any other. What the desktop keeps in the
# user's own runtime folder (the session bus with the keyring, the Wayland display, the sound
# server) is named by absolute paths first, so that quenda still reaches it.
if [[ -n "${XDG_RUNTIME_DIR:-}" ]]; then
  if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" && -S "$XDG_RUNTIME_DIR/bus" ]]; then
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
  fi
  if [[ -n "${WAYLAND_DISPLAY:-}" && "$WAYLAND_DISPLAY" != /* ]]; then
    export WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"
  fi
  if [[ -z "${PULSE_SERVER:-}" && -S "$XDG_RUNTIME_DIR/pulse/native" ]]; then
    export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
  fi
  export PIPEWIRE_RUNTIME_DIR="${PIPEWIRE_RUNTIME_DIR:-$XDG_RUNTIME_DIR}"
fi
export XDG_RUNTIME_DIR="$run_dir/runtime"

# The simulated Pro Tools' sessions outlive the run (scripts/demo-simulator.sh): the prints
# bounced into the demo session stay where the queue said they went, and the next run opens the
# same session. Port 0: each helper takes a free port from the kernel and prints it.
# It reads this terminal: a line typed here stands for clicks in its windows ("select Kick, Snare").
"$root/scripts/demo-simulator.sh" "$ptsim" "${simulator_mode[@]}" <&0 >"$run_dir/ptsim.out" 2>"$run_dir/ptsim.err" &
helpers+=($!)
ptsl_port=$(helper_line "$run_dir/ptsim.out" "ptsim: Pro Tools simulator (PTSL) listening on 127.0.0.1:" "${helpers[-1]}")
demo_session=""
if [[ $with_session == 1 ]]; then
  demo_session=$(helper_line "$run_dir/ptsim.out" "ptsim: demo session open: " "${helpers[-1]}")
fi

# The onboarding's demo packs, served from the stand-in's storage bucket "onboarding".
"$build/tools/demo-packs/quenda-demo-packs" "$run_dir/storage/onboarding"
"$backendsim" --port 0 --storage "$run_dir/storage" >"$run_dir/backendsim.out" 2>"$run_dir/backendsim.err" &
helpers+=($!)
backend_url=$(helper_line "$run_dir/backendsim.out" "listening on " "${helpers[-1]}")
anon_key=$(helper_line "$run_dir/backendsim.out" "anon key " "${helpers[-1]}")
outbox=$(helper_line "$run_dir/backendsim.out" "outbox " "${helpers[-1]}")

if [[ -n "$demo_session" ]]; then
  echo "run.sh: simulated Pro Tools (ptsim, demo session open) on PTSL port $ptsl_port"
else
  echo "run.sh: simulated Pro Tools (ptsim, no session open) on PTSL port $ptsl_port"
fi
echo "run.sh:   type \"select Kick, Snare\" and Return here to select tracks in it (answers in $run_dir/ptsim.out)"
echo "run.sh:   type \"save\" to save its open session now; quitting saves it too"
if [[ -n "$demo_session" ]]; then
  echo "run.sh: the demo session and its prints (Bounced Files) are in $(dirname "$demo_session")"
fi
echo "run.sh: backend stand-in (backendsim) at $backend_url"
echo "run.sh: sign-up codes and reset links arrive as mail files in $outbox"
echo "run.sh:   (the newest: ls -t \"$outbox\" | head -1; the code is its X-Backendsim-Code header)"

# The web engine's sandbox cannot run as root, and quenda never turns it off by itself: as root
# (a container, a bare test machine) the pages and forms it shows here come only from the local
# stand-ins, so this launcher turns it off for them, as the tests' desktops do.
if [[ $(id -u) -eq 0 && -z ${QTWEBENGINE_DISABLE_SANDBOX:-} ]]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
  echo "run.sh: running as root: the web engine's sandbox is off for this run"
fi

# In the background, so that a signal to this script reaches its trap at once; the helpers stop
# when quenda ends, however it ends.
SUPABASE_URL="$backend_url" SUPABASE_ANON_KEY="$anon_key" QUENDA_WEB_ORIGIN="$backend_url" \
  QUENDA_STORAGE_URL="$backend_url/storage/v1/object/public/onboarding" \
  QUENDA_FORMS_URL="$backend_url" QUENDA_MANUAL_URL="$backend_url/manual/" \
  QUENDA_PTSL_PORT="$ptsl_port" "$quenda" "$@" &
quenda_pid=$!
status=0
wait "$quenda_pid" || status=$?
quenda_pid=
exit "$status"
