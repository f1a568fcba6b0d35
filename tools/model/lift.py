#!/usr/bin/python3
"""Holds back a grown file's verdicts class by class, as far as a sample font no fit heard says
they are less sure than the sample fonts' file's, exports it, and measures it on the held-out sets.

Each class gets a lift: in every window whose top class it is, the sfx logit rises by it (a
`common.LiftedClassifier`), so that window is less sure of the class and, lifted far enough,
ranks sfx first, which is never acted on. The ranking among the other classes never changes, so
a lift only holds verdicts back, the least sure first, and never moves one to another class.

The lifts are fitted on the file made as the one that ships but without that font (U), judged on
the font's clips against the file U was grown from (S, fitted without it too): while any class U
acts on ten times or more makes more wrong verdicts there than S's precision in that class would
give for as many verdicts, by more than SLACK, that class's lift rises by a tenth, all such
classes at once, and the font is judged again. The lifts found go as they are onto the final fit.

  lift.py --work W --final all --grown G.onnx --unheard-font F --unheard-model U.onnx
          --unheard-start S.onnx --model OUT.onnx [--compare NAME=FILE.onnx[:FLOORS.json] ...]
          [--report R.json] [--no-lifts]

W is `train.sh`'s work folder: W/fits/<final>.pt the final fit (G its export with its own
logits), W/clips/<F>/ the font's clips, W/synth/manifest.json the held-out families. The export
is refused unless OpenCV's output is G's own OpenCV output lifted, within 1e-3. The file is saved
as W/classifier.pt for `fixtures.py`. Then every held-out family and the held-out fonts are
measured once, by the new file and by each --compare file (with its floors when named), into the
report (default W/lift.json). With --no-lifts, G itself is the new file: the font is judged and
reported as it is, and G is copied to OUT (W/classifier.pt stays the fit `train.py` saved).
"""

import argparse
import json
import os
import shutil

import numpy as np
import torch

from abstain import joined, read_floors, set_view, set_windows
from acting import acted_on, acting_report, clip_view, print_acting, softmax
from common import CLASSES, LiftedClassifier
from measure import accuracy, opencv_logits
from train import PARITY_TOLERANCE, export, export_windows, load_fit

SHARPNESS = 20.0  # as the veto's: a quarter of a logit between the top two classes settles which is first
STEP = 0.1
SLACK = 2  # wrong verdicts a class may make beyond its share, for the font's few clips a class
MIN_VERDICTS = 10
MAX_STEPS = 300
SFX = CLASSES.index("sfx")


def lifted(window_logits, lift):
    """The windows' logits with the sfx logit raised by their top class's lift (numpy, as the graph)."""
    z = np.asarray(window_logits, dtype=np.float64)
    out = z.copy()
    out[:, SFX] += softmax(SHARPNESS * z) @ np.asarray(lift, dtype=np.float64)
    return out


def class_figures(view):
    """Each class's verdicts and wrong verdicts."""
    guess, acted = acted_on(view)
    return [(int((acted & (guess == k)).sum()), int((acted & (guess == k) & (view["truth"] != k)).sum()))
            for k in range(len(CLASSES))]


def fit_lifts(unheard_windows, start_view):
    """The lifts, and how many steps each class rose, from U's windows and S's view of the font."""
    logits, clips, labels, short = unheard_windows
    target = []
    for verdicts, wrong in class_figures(start_view):
        target.append(wrong / verdicts if verdicts else 0.0)
    lift = np.zeros(len(CLASSES))
    steps = np.zeros(len(CLASSES), dtype=int)
    for _ in range(MAX_STEPS):
        figures = class_figures(clip_view(lifted(logits, lift), clips, labels, short))
        low = [k for k, (verdicts, wrong) in enumerate(figures)
               if k != SFX and verdicts >= MIN_VERDICTS and wrong > target[k] * verdicts + SLACK]
        if not low:
            break
        lift[low] += STEP
        steps[low] += 1
    return lift, steps


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--work", required=True)
    parser.add_argument("--final", default="all")
    parser.add_argument("--grown", required=True, help="the final fit exported with its own logits")
    parser.add_argument("--unheard-font", required=True)
    parser.add_argument("--unheard-model", required=True, help="the file made as the final one, without the font")
    parser.add_argument("--unheard-start", required=True, help="the file --unheard-model was grown from")
    parser.add_argument("--model", required=True, help="where the lifted file goes")
    parser.add_argument("--compare", action="append", default=[], help="NAME=FILE.onnx[:FLOORS.json]")
    parser.add_argument("--report")
    parser.add_argument("--no-lifts", action="store_true", help="measure and ship the grown file as it is")
    args = parser.parse_args()

    windows = set_windows(args.work, "clips", args.unheard_font, args.unheard_model)
    start = set_view(args.work, "clips", args.unheard_font, args.unheard_start)
    if args.no_lifts:
        lift, steps = np.zeros(len(CLASSES)), np.zeros(len(CLASSES), dtype=int)
    else:
        lift, steps = fit_lifts(windows, start)
    logits, clips, labels, short = windows
    figures = {"font": args.unheard_font, "start": acting_report(start),
               "before": acting_report(clip_view(*windows)),
               "after": acting_report(clip_view(lifted(logits, lift), clips, labels, short))}
    print("lift:", {c: round(float(v), 2) for c, v in zip(CLASSES, lift)})
    for name in ("start", "before", "after"):
        print_acting(f"{args.unheard_font}, {name}", figures[name])

    if args.no_lifts:
        os.makedirs(os.path.dirname(os.path.abspath(args.model)), exist_ok=True)
        shutil.copyfile(args.grown, args.model)
    else:
        fit, saved = load_fit(args.work, args.final)
        model = LiftedClassifier(fit, lift, SHARPNESS).eval()
        torch.save({"lifted": {"widths": saved["widths"], "state": model.state_dict()}},
                   os.path.join(args.work, "classifier.pt"))
        examples = export_windows(args.work)
        export(model, args.model, examples)
        expected = lifted(opencv_logits(args.grown, examples), lift)
        delta = float(np.abs(opencv_logits(args.model, examples) - expected).max())
        print(f"lift: the file against the grown file's own output lifted: largest logit difference {delta:.2e}")
        if not delta <= PARITY_TOLERANCE:
            os.remove(args.model)
            raise SystemExit(f"lift: the exported file is not the grown file lifted ({delta})")

    # measured only once the lifts are fixed
    with open(os.path.join(args.work, "synth", "manifest.json")) as f:
        families = json.load(f)["held_out"]
    with open(os.path.join(args.work, "clips", "manifest.json")) as f:
        fonts = json.load(f)["held_out"]
    files = {"new": (args.model, None)}
    for item in args.compare:
        name, _, rest = item.partition("=")
        path, _, floors = rest.partition(":")
        files[name] = (path, read_floors(floors) if floors else None)
    measured = {}
    for file_name, (path, floors) in files.items():
        views = {name: set_view(args.work, "synth", name, path) for name in families}
        font_views = {name: set_view(args.work, "clips", name, path) for name in fonts}
        views.update(font_views)
        views["held-out fonts"] = joined(list(font_views.values()))
        measured[file_name] = {}
        for name, view in views.items():
            report = acting_report(view, floors=floors)
            measured[file_name][name] = {"accuracy": accuracy(view), "acted_on": report,
                                         "floors": floors is not None}
            print(f"{file_name} on {name}: mean class accuracy {accuracy(view)['mean_class_accuracy']:.3f}")
            print_acting(f"{file_name} on {name}" + (", with its floors" if floors is not None else ""), report)
    with open(args.report or os.path.join(args.work, "lift.json"), "w") as f:
        json.dump({"lift": {c: round(float(v), 4) for c, v in zip(CLASSES, lift)},
                   "steps": dict(zip(CLASSES, steps.tolist())), "sharpness": SHARPNESS, "slack": SLACK,
                   "unheard": figures, "measured": measured}, f, indent=1)


if __name__ == "__main__":
    main()
