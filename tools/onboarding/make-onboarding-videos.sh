#!/usr/bin/env bash
# Makes the presenter's clips in Quenda2/resources/onboarding/video/ (H.264 with a silent AAC track
# in MP4, 368 x 248 pixels: the full presenter at two pixels per point), and the video view's test
# fixtures in Quenda2/onboarding/tests/fixtures/:
#   onb-hub.mp4      the hub walkthrough, a little longer than its 39 s of cues
#   onb-finale.mp4   the tour's finale
#   onb-<step>.mp4   a few of the tour's steps; the others fall to the lens or the placeholder
#   two-seconds.mp4  a 2 s clip; broken.mp4 its first kilobytes only, which no player can play
# Needs ffmpeg with libx264 and the DejaVu fonts; the build only copies the results.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/Quenda2/resources/onboarding/video"
fixtures="$root/Quenda2/onboarding/tests/fixtures"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
mkdir -p "$out" "$fixtures"

# clip <file> <seconds> <label> <colour a> <colour b>
clip() {
  ffmpeg -loglevel error -y \
    -f lavfi -i "gradients=s=368x248:r=24:c0=$4:c1=$5:speed=0.02:d=$2" \
    -f lavfi -i "anullsrc=r=24000:cl=mono" \
    -vf "drawtext=fontfile=$font:text='$3':fontcolor=white@0.85:fontsize=22:x=(w-text_w)/2:y=(h-text_h)/2,drawtext=fontfile=$font:text='%{eif\:t\:d}':fontcolor=white@0.6:fontsize=14:x=12:y=h-26" \
    -t "$2" -c:v libx264 -preset veryslow -crf 38 -pix_fmt yuv420p -profile:v main -g 48 \
    -c:a aac -b:a 16k -shortest -map_metadata -1 -fflags +bitexact -flags:v +bitexact -flags:a +bitexact \
    -movflags +faststart "$1"
}

clip "$out/onb-hub.mp4" 39.5 "Welcome to Quenda" 0x3a2f6b 0x0d5c7a
clip "$out/onb-finale.mp4" 6 "You are all set" 0x6b2f4a 0x2f6b3a
clip "$out/onb-import-1.mp4" 5 "Import audio" 0x2f4a6b 0x5c0d7a
clip "$out/onb-organize-1.mp4" 5 "Organize" 0x4a6b2f 0x0d7a5c
clip "$out/onb-export-1.mp4" 5 "Export" 0x6b4a2f 0x7a0d5c

clip "$fixtures/two-seconds.mp4" 2 "Two seconds" 0x202020 0x404040
# A file type box, then bytes from the middle of the picture: no movie header to play from.
{ head -c 32 "$fixtures/two-seconds.mp4"; tail -c +3000 "$fixtures/two-seconds.mp4" | head -c 1500; } > "$fixtures/broken.mp4"
