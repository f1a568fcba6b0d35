#!/usr/bin/env bash
# Makes the onboarding's audio resources in Quenda2/resources/onboarding/:
#   narration/<clip>.m4a  each tour step's text read by espeak-ng; a clip several steps share
#                         holds their texts one after another, each part padded to the length
#                         the tour's tuning gives it, so that going back starts at its part
#   audio/<name>.m4a      the ten demo audio files of the import flow: short generated tones
# Needs espeak-ng and ffmpeg (apt-get install espeak-ng ffmpeg); the build only copies the results.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/Quenda2/resources/onboarding"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out/narration" "$out/audio"

encode() { # wav m4a
  ffmpeg -loglevel error -y -i "$1" -ac 1 -ar 24000 -c:a aac -b:a 24k -map_metadata -1 -fflags +bitexact \
    -flags:a +bitexact "$2"
}

# speak <part wav> <text> [seconds]: the text, padded with silence to the seconds when given.
speak() {
  espeak-ng -v en-us -s 165 -w "$work/raw.wav" "$2"
  if [[ $# -ge 3 ]]; then
    ffmpeg -loglevel error -y -i "$work/raw.wav" -af "apad=whole_dur=$3,atrim=0:$3" -ar 24000 -ac 1 "$1"
  else
    ffmpeg -loglevel error -y -i "$work/raw.wav" -ar 24000 -ac 1 "$1"
  fi
}

# clip <name> <text> [<seconds> <text> ...]: parts with a length, the last part without one.
clip() {
  local name=$1
  shift
  local parts=()
  local n=0
  while [[ $# -gt 0 ]]; do
    local text=$1
    shift
    if [[ $# -gt 0 && $1 =~ ^[0-9.]+$ ]]; then
      speak "$work/part$n.wav" "$text" "$1"
      shift
    else
      speak "$work/part$n.wav" "$text"
    fi
    parts+=("file '$work/part$n.wav'")
    n=$((n + 1))
  done
  printf '%s\n' "${parts[@]}" > "$work/list.txt"
  ffmpeg -loglevel error -y -f concat -safe 0 -i "$work/list.txt" -c copy "$work/clip.wav"
  encode "$work/clip.wav" "$out/narration/$name.m4a"
}

pt="Pro Tools must be running with the session open. If more than one is open, the one in front is the one we use."
clip voice-import-1 "Drop audio here, or use the demo files below."
clip voice-import-2a "Solo, mute, reorder, set volume, or change a track category."
clip voice-import-2b "Zoom the timeline and click anywhere to move the cursor."
clip voice-import-2c "Use Play and Stop; the position display shows bars or seconds."
clip voice-import-2d "Detect tempo from the audio or choose a different grid."
clip voice-import-pt "$pt"
clip voice-import-3 "Click Session settings below to continue."
clip voice-import-4a "Choose where the imported audio starts on the timeline."
clip voice-import-4b "Select the Pro Tools session that will receive the audio."
clip voice-import-4c "Choose an output for one track; its category fills matching routes."
clip voice-import-5 "Review the setup, then click Import."
clip voice-import-6 "Follow the active job while Pro Tools builds the session."
clip voice-organize-1 "Use the open session or select a .ptx file."
clip voice-organize-5 "Review the setup, then click Organize."
clip voice-organize-6 "Follow the active job while Pro Tools updates the session."
clip voice-export-1 "Use a favorite print or create one for this job."
clip voice-export-2 "Favorite prints are reusable across sessions. Select the ones you need."
clip voice-export-2b "Build a print for the current session."
clip voice-export-2c \
  "Set the name, mix source, deliverable, and track isolation mode." 7.9 \
  "Render the full session, a time range, or the span between two markers." 3.6 \
  "Choose the output formats, or inherit the project settings." 4.4 \
  "Choose the tracks included in this print." 2.7 \
  "Review the setup, then click Create."
clip voice-export-2h \
  "This print is saved with the current session." 1.4 \
  "Review the mode, format, audio, and range at a glance." 4.2 \
  "Preview the audio, save the print as a favorite, or edit its settings."
clip voice-export-2a "Run three print actions from any app. Assign their shortcuts in Settings."
clip voice-export-3 "Click Print settings below to continue."
clip voice-export-4a \
  "Set the base name, optional suffix, and letter case for every print in this run." 6.0 \
  "Choose the source bus and bounce method for this session." 13.0 \
  "Add WAV, AIFF, or MP3 variants, each with its own sample rate and bit depth." 5.2 \
  "Leave this off to write files only, or turn it on to import the prints back into Pro Tools." 3.4 \
  "Save beside the session or choose another folder."
clip voice-export-5 "Review the setup, then click Print."
clip voice-export-6 "Follow the active job while Pro Tools renders the files."

# The demo audio: three seconds each, a tone with a fade, pitched by instrument.
tone() { # name frequency
  ffmpeg -loglevel error -y -f lavfi -i "sine=frequency=$2:duration=3:sample_rate=44100" \
    -af "volume=0.5,afade=t=out:st=2.4:d=0.6" "$work/tone.wav"
  encode "$work/tone.wav" "$out/audio/$1.m4a"
}
tone 01_Kick 55
tone 17_BassDI 82
tone 30_Piano 262
tone 31_Synth1 330
tone 39_Cellos_MicPair1 131
tone 53_LeadVox_Singer1 440
tone 56_BackingVox01_Singer1 392
tone 77_Overheads 1760
tone 98_ElecGtr1 196
tone 99_Tom1 110
