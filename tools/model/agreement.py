#!/usr/bin/python3
"""Whether the mistakes a file makes on a set of clips belong to that file or to the clips: for
each wrong verdict the first file acts on (with its floors), whether each other file acts on the
same clip with the same wrong class, and what a rule acting only where the first file and one
other both act on the same class would give. An analysis only: it fits nothing and chooses
nothing, and it reads the logits `abstain.py` cached for each file (computing any it lacks).

  agreement.py --work W --model A.onnx --floors A.json --other NAME=B.onnx[:B.json] ...
               [--sets FAMILY,...,held-out-fonts] [--report R]

A floors file is a JSON object with `floors` (abstain.py's report or floors.json); an other file
named without one is taken with no floors. `held-out-fonts` stands for the held-out fonts together;
the sets default to the held-out families of <work>/synth/manifest.json and the held-out fonts.
"""

import argparse
import json
import os
from collections import Counter

import numpy as np

from abstain import joined, read_floors, set_view
from acting import acted_on, acting_report
from common import CLASSES


def view_of(work, name, model):
    if name != "held-out-fonts":
        return set_view(work, "synth", name, model)
    with open(os.path.join(work, "clips", "manifest.json")) as f:
        fonts = json.load(f)["held_out"]
    return joined([set_view(work, "clips", font, model) for font in fonts])


def compare(first, first_floors, others, work, name):
    view = view_of(work, name, first)
    guess, acted = acted_on(view, floors=first_floors)
    truth = view["truth"]
    wrong = acted & (guess != truth)
    out = {"verdicts": int(acted.sum()), "wrong": int(wrong.sum()), "others": {}}
    for other, (model, floors) in others.items():
        other_view = view_of(work, name, model)
        if not np.array_equal(other_view["truth"], truth):
            raise SystemExit(f"agreement: {other}'s clips of {name} are not the first file's")
        other_guess, other_acted = acted_on(other_view, floors=floors)
        same_top = other_guess == guess
        both = acted & other_acted & same_top
        wrong_alike = wrong & both
        confusions = Counter(f"{CLASSES[truth[k]]} as {CLASSES[guess[k]]}" for k in np.nonzero(wrong_alike)[0])
        out["others"][other] = {
            "wrong_acted_on_alike": int(wrong_alike.sum()),
            "wrong_heard_alike": int((wrong & same_top).sum()),
            "both_acting_alike": acting_report(view, floors=first_floors, keep=both),
            "alike_confusions": dict(confusions.most_common()),
        }
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--work", required=True)
    parser.add_argument("--model", required=True)
    parser.add_argument("--floors", required=True)
    parser.add_argument("--other", action="append", required=True, help="NAME=FILE.onnx[:FLOORS.json]")
    parser.add_argument("--sets", help="comma-separated families and `held-out-fonts`")
    parser.add_argument("--report")
    args = parser.parse_args()
    others = {}
    for item in args.other:
        name, _, rest = item.partition("=")
        model, _, floors = rest.partition(":")
        others[name] = (model, read_floors(floors) if floors else None)
    if args.sets:
        sets = args.sets.split(",")
    else:
        with open(os.path.join(args.work, "synth", "manifest.json")) as f:
            sets = json.load(f)["held_out"] + ["held-out-fonts"]
    report = {name: compare(args.model, read_floors(args.floors), others, args.work, name) for name in sets}
    for name, figures in report.items():
        print(f"{name}: {figures['verdicts']} verdicts, {figures['wrong']} wrong")
        for other, o in figures["others"].items():
            b = o["both_acting_alike"]
            print(f"  {other}: of the wrong ones, heard alike {o['wrong_heard_alike']}, acted on alike "
                  f"{o['wrong_acted_on_alike']} {o['alike_confusions']}; acting where both agree: "
                  f"{b['verdicts']} verdicts, precision {b['precision']}, coverage {b['coverage']}")
    if args.report:
        with open(args.report, "w") as f:
            json.dump(report, f, indent=1)


if __name__ == "__main__":
    main()
