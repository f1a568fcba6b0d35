#!/usr/bin/env bash
# Installs what retraining the instrument model needs. The product never needs these: the trained
# model ships with it, so this list stays apart from scripts/install-deps.sh.
set -euo pipefail

packages=(
  python3 python3-torch python3-onnx python3-numpy python3-mido
  fluidsynth sox libsox-fmt-all espeak-ng timidity
  fluid-soundfont-gm musescore-general-soundfont csound-soundfont timgm6mb-soundfont freepats
  python3-opencv python3-scipy
)

exec "$(dirname "$0")/../../scripts/install-packages.sh" "${packages[@]}"
