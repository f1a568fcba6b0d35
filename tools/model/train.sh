#!/usr/bin/env bash
# Retrains the instrument model: renders the clips (the fonts', and the synthesis families' fitted
# on beside them), computes their features, grows the classifier from the shipped file's and
# the cross-font classifier its calibration is fitted on, without csound, from the file before it
# (fitted on FluidR3_GM and MuseScore_General alone, so it never heard csound), both at once: each
# keeps the start file's classifier as it is and fits only channels added beside its blocks,
# held on the training fonts' windows to the probabilities of the file it starts from, while the
# synthesis families' windows are mixed with other classes' and fitted to both labels; it
# measures its calibration without applying it (the start file's calibration is in what the
# fonts' windows were held to) and judges it. The grown `all`, with its own logits, is exported
# into the application's resources, judged as the application runs it, measured on the held-out
# family and fonts beside the shipped file (csound judged by the pair made without it reported
# beside), and renders the held-out clips the application's tests replay. Every step is seeded; a
# rerun gives the same figures to within what the synthesisers' and the fitting's last bits move
# them.
#
#   tools/model/train.sh [work folder [final fit]]
#
# The work folder defaults to a fresh temporary folder, removed at the end. A work folder given
# is kept, and a run started again on it goes on where the last one stopped: a step that ended
# is not run again (its mark is in <work>/done/), and each fit goes on from its last whole epoch
# (<work>/fits/checkpoints/). Remove the folder, or a step's mark, to run it afresh. The final fit is the
# classifier exported: `all` (every training font, its calibration measured on csound's clips
# judged by the fit without it; the default, and the only one that ships) or `without-csound`
# (the other training fonts, its calibration measured on its own predictions of csound; one fit,
# for trials).
#
# QUENDA_MODEL_OUT and QUENDA_FIXTURES_OUT, when set, take the exported file and the held-out
# clips elsewhere than the application's resources and tests (to judge a run before it replaces
# the shipped model).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
"$here/install-deps.sh"

final=${2:-all}
if [[ $# -gt 0 ]]; then
  work=$1
  mkdir -p "$work"
else
  work=$(mktemp -d -t quenda-model-XXXXXX)
  trap 'rm -rf "$work"' EXIT
fi

model=${QUENDA_MODEL_OUT:-$root/Quenda2/resources/models/quenda_model_recognize.onnx}
fixtures=${QUENDA_FIXTURES_OUT:-$root/Quenda2/tests/fixtures/heldout}
python=/usr/bin/python3
export PYTHONHASHSEED=0 PYTHONDONTWRITEBYTECODE=1

# Each fit starts from the classifier of a file that never heard the fonts it leaves out: `all`
# from the file fitted on the three training fonts, `without-csound` from the one fitted on
# FluidR3_GM and MuseScore_General alone. No file exists that never heard FluidR3_GM or
# MuseScore_General, so csound is the only font the calibration judges out of font.
declare -A starts=(
  [all]=c121194a
  [without-csound]=3488d0fd
)
calibrated_on=csound
epochs=20
# only the channels added beside each block of the start file's classifier are fitted, from
# nothing, so at the rate a fit from nothing takes; the start file's own channels stay as they are
grow=4,8,16,32
learning_rate=3e-3
# the synthesis families' windows are mixed with those of the classes a family never heard is
# confused between (`confusions`) or of any other class (`all`)
mixup=all
if [[ -z ${starts[$final]:-} ]]; then
  echo "train.sh: the final fit is one of: ${!starts[*]}" >&2
  exit 2
fi
mkdir -p "$work/start"
for name in "${!starts[@]}"; do
  git -C "$root" show "${starts[$name]}:Quenda2/resources/models/quenda_model_recognize.onnx" > "$work/start/$name.onnx"
done

began=$SECONDS
mkdir -p "$work/done"
# runs a step and marks it done; steps whose output the next run would reuse as it is are skipped
# once marked (`once`), the cheap ones that depend on the exported file run every time (`step`)
step() {
  local name=$1
  shift
  local at=$SECONDS
  (cd "$here" && "$python" "$@")
  echo "train.sh: $name took $((SECONDS - at)) s"
  touch "$work/done/$name"
}
once() {
  if [[ -e "$work/done/$1" ]]; then
    echo "train.sh: $1 done before, kept"
  else
    step "$@"
  fi
}
once render render.py --work "$work"
# the synthesis families the classifier is fitted on beside the fonts
once synth-train synth.py --work "$work" --train --per-class 40 --processes "$(nproc)"
once features features.py --work "$work"
fits() {
  local names=("$final")
  [[ $final == all ]] && names+=("without-$calibrated_on")
  local pids=() name others
  for name in "${names[@]}"; do
    if [[ -e "$work/fits/$name.pt" ]]; then
      echo "train.sh: the fit $name ended before, kept"
      continue
    fi
    others=$(printf '%s\n' "${names[@]}" | grep -vx "$name" | paste -sd, -)
    # --distil: the training fonts' windows keep the start file's probabilities, so that what the
    # synthesis families teach does not move what the file says about the sample fonts
    (cd "$here" && "$python" train.py --work "$work" --fit "$name" --beside "$others" --start "$work/start/$name.onnx" \
       --distil --grow "$grow" --epochs "$epochs" --learning-rate "$learning_rate" ${mixup:+--mixup "$mixup"}) \
      >> "$work/fit-$name.log" 2>&1 &
    pids+=($!)
  done
  local failed=0 pid
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  # a fit kept from before may have left no log in this folder
  tail -n 1 "$work"/fit-*.log 2>/dev/null || true
  return $failed
}
at=$SECONDS
fits
echo "train.sh: fits took $((SECONDS - at)) s"
# --uncalibrated: the grown file's logits of the training fonts are held to those of the start
# file, calibrated already, so its calibration is measured and reported but not applied again.
# The file without csound is judged first, so that the work folder's report is the final fit's.
grown=$work/grown-$final.onnx
if [[ $final == all ]]; then
  step judge-without train.py --work "$work" --model "$work/grown-without-$calibrated_on.onnx" \
    --final "without-$calibrated_on" --uncalibrated
fi
step judge train.py --work "$work" --model "$grown" --final "$final" --calibrate-on "$calibrated_on" --uncalibrated
# the held-out family's clips are rendered before the lift step, which measures the file on them
once synth synth.py --work "$work" --processes "$(nproc)"
if [[ $final == all ]]; then
  # the grown file ships as it is; csound, judged by the pair made without it, is reported beside
  step lift lift.py --no-lifts --work "$work" --final "$final" --grown "$grown" --model "$model" \
    --unheard-font "$calibrated_on" --unheard-model "$work/grown-without-$calibrated_on.onnx" \
    --unheard-start "$work/start/without-$calibrated_on.onnx" \
    --compare "shipped=$work/start/$final.onnx:$here/floors.json" \
    --compare "shipped-no-floors=$work/start/$final.onnx"
else
  cp "$grown" "$model"
fi
step measure measure.py --work "$work" --model "$model" --report "$work/measured.json"
step fixtures fixtures.py --work "$work" --out "$fixtures"
echo "train.sh: done in $(((SECONDS - began) / 60)) min $(((SECONDS - began) % 60)) s; figures in $work/report.json"
