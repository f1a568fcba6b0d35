#!/usr/bin/env bash
# Retrains the instrument model from scratch: renders the clips, computes their features, fits
# and judges the classifier, exports the ONNX graph into the application's resources, and renders
# the held-out clips the application's tests replay. Every step is seeded; a rerun gives the same
# figures to within what the synthesisers' and the fitting's last bits move them.
#
#   tools/model/train.sh [work folder]     (default: a fresh temporary folder, removed at the end)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
"$here/install-deps.sh"

if [[ $# -gt 0 ]]; then
  work=$1
  mkdir -p "$work"
else
  work=$(mktemp -d -t quenda-model-XXXXXX)
  trap 'rm -rf "$work"' EXIT
fi

model="$root/Quenda2/resources/models/quenda_model_recognize.onnx"
fixtures="$root/Quenda2/tests/fixtures/heldout"
python=/usr/bin/python3
export PYTHONHASHSEED=0 PYTHONDONTWRITEBYTECODE=1

began=$SECONDS
step() {
  local name=$1
  shift
  local at=$SECONDS
  (cd "$here" && "$python" "$@")
  echo "train.sh: $name took $((SECONDS - at)) s"
}
step render render.py --work "$work"
step features features.py --work "$work"
step fit train.py --work "$work" --model "$model"
step fixtures fixtures.py --work "$work" --out "$fixtures"
echo "train.sh: done in $(((SECONDS - began) / 60)) min $(((SECONDS - began) % 60)) s; figures in $work/report.json"
