#!/usr/bin/python3
"""Fits the energy floors below which the application holds a verdict back, on the calibration
families of our own synthesis, and measures them.

A verdict the other rules would act on is acted on only when the energy of the clip's mean
logits (log Σ exp) is at or above its class's floor. Each class's floor is the lowest of its
verdicts' energies at which at least 93 % of the verdicts left are right, and at which every
stricter floor among those energies that still leaves ten verdicts or more does too; then, while
the verdicts left are below 97 % overall, every floor rises by 0.1. Leave one family out: the
same fit on all calibration families but one is judged on that one. The floors that ship are
those fitted on every calibration family; the held-out family and the held-out fonts are only
measured, after the floors are fixed.

`--class-target` and `--overall-target` hold the fit to other precisions than those two.

With `--floors`, measures a file with the floors it ships with instead of fitting them. With
`--atop`, every fitted floor is at least the one given there (the floors a file ships with), so
the fitted rule never acts on a verdict the given one holds back.

With `--unheard-font F --unheard-model U --unheard-start S`, the floors are held to what they cost
a sample font no fit heard: U is the file made as the one measured but without F, S the file U
was made from (fitted without F too, the kind the application shipped before). U's own floors
are fitted on the same calibration families; then every floor, U's and the measured file's alike,
falls by 0.1 at a time until U with its floors acts on at least nine tenths as many of F's clips
as S does with none. When U acts on fewer than that with no floor at all, no floor is kept.
With `--pooled` as well, nothing is lowered: the floors are fitted once on the calibration
families' clips judged by the measured file and F's clips judged by U, together, so that each
class is held back as far as both kinds of timbre its judges never heard say it must be. With
`--choose-targets` too, the targets are chosen among six pairs (93 % or 90 % a class, 97 %, 96 %
or 95 % overall) on those two sets alone: the pair under which F keeps the most verdicts while
at least 97 % precise, the calibration families pooled at least 93 %, ties to the stricter.

Writes <work>/abstain.json (the floors, and per set of clips the verdicts before and after).
"""

import argparse
import hashlib
import json
import os

import numpy as np

from acting import acted_on, acting_report, clip_view, energy, print_acting
from common import CLASSES
from measure import accuracy, held_out_windows, opencv_logits

CLASS_TARGET = 0.93
OVERALL_TARGET = 0.97
# the pairs of targets `--choose-targets` tries, strictest first, and what it holds them to
TARGET_PAIRS = [(0.93, 0.97), (0.93, 0.96), (0.93, 0.95), (0.90, 0.97), (0.90, 0.96), (0.90, 0.95)]
CHOSEN_FONT_PRECISION = 0.97
CHOSEN_FAMILY_PRECISION = 0.93
MIN_STRICTER = 10
STEP = 0.1
UNHEARD_KEPT = 0.9
ABOVE_HIGHEST = 0.01


def set_view(work, kind, name, model):
    """The per-clip view of one family's or one font's clips, its window logits cached per model
    file."""
    return clip_view(*set_windows(work, kind, name, model))


def set_windows(work, kind, name, model):
    """One family's or one font's window logits by a model file, cached per file, with each
    window's clip, class and short mark."""
    with open(model, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()[:16]
    cache = os.path.join(work, "logits", digest, f"{name}.npz")
    if os.path.exists(cache):
        with np.load(cache) as saved:
            logits, clips, labels, short = saved["logits"], saved["clips"], saved["labels"], saved["short"]
    else:
        windows, clips, labels, short = held_out_windows(work, name, kind)
        logits = opencv_logits(model, windows)
        os.makedirs(os.path.dirname(cache), exist_ok=True)
        np.savez(cache, logits=logits, clips=clips, labels=labels, short=short)
    return logits, clips, labels, short


def joined(views):
    return {key: np.concatenate([v[key] for v in views]) for key in views[0]}


def class_floor(energies, right):
    """The lowest energy meeting the class target at it and at every stricter floor that leaves
    MIN_STRICTER verdicts or more; −inf when every verdict is right."""
    if right.all():
        return -np.inf
    order = np.argsort(energies, kind="stable")
    e, r = energies[order], right[order]
    left = np.arange(e.size, 0, -1)  # verdicts at or above each candidate
    precision = np.cumsum(r[::-1])[::-1] / left
    meets = precision >= CLASS_TARGET
    # a candidate is valid when it meets the target and so does every stricter one with enough verdicts
    ok_above = np.ones(e.size, dtype=bool)
    running = True
    for i in range(e.size - 1, -1, -1):
        ok_above[i] = running
        if left[i] >= MIN_STRICTER and not meets[i]:
            running = False
    valid = meets & ok_above
    # ties: a floor at e[i] keeps every verdict of that energy, so only the first of a tie counts
    first = np.concatenate([[True], e[1:] != e[:-1]])
    valid &= first
    if not valid.any():
        return float(e[-1] + ABOVE_HIGHEST)
    return float(e[int(np.argmax(valid))])


def fit_floors(view, lowest=None):
    guess, acted = acted_on(view)
    e = energy(view["means"])
    right = guess == view["truth"]
    floors = np.full(len(CLASSES), -np.inf)
    for k in range(len(CLASSES)):
        mine = acted & (guess == k)
        if mine.any():
            floors[k] = class_floor(e[mine], right[mine])
    if lowest is not None:
        floors = np.maximum(floors, lowest)
    steps = 0
    while True:
        _, kept = acted_on(view, floors=floors)
        if not kept.any() or (right[kept]).mean() >= OVERALL_TARGET:
            break
        floors = floors + STEP
        steps += 1
    return floors, steps


def unheard_steps(floors, view, wanted):
    """How many steps of STEP every floor falls so that `view` with them keeps `wanted` verdicts
    or more; None when it has fewer with no floor at all."""
    _, acted = acted_on(view)
    if acted.sum() < wanted:
        return None
    steps = 0
    while acted_on(view, floors=floors - STEP * steps)[1].sum() < wanted:
        steps += 1
    return steps


def lowered(floors, steps):
    return np.full(len(CLASSES), -np.inf) if steps is None else floors - STEP * steps


def choose_targets(calibration, font):
    """The pair of targets under which the unheard font, by the file made without it, keeps the
    most verdicts while at least CHOSEN_FONT_PRECISION precise, the calibration families pooled
    staying at least CHOSEN_FAMILY_PRECISION; ties to the stricter pair, the strictest when none
    holds. Reads only the calibration sets. Each pair's figures are returned too."""
    global CLASS_TARGET, OVERALL_TARGET
    families = joined(calibration)
    rows = []
    for class_target, overall_target in TARGET_PAIRS:
        CLASS_TARGET, OVERALL_TARGET = class_target, overall_target
        floors, steps = fit_floors(joined(calibration + [font]))
        row = {"class_target": class_target, "overall_target": overall_target, "overall_steps": steps}
        for name, view in (("font", font), ("families", families)):
            guess, acted = acted_on(view, floors=floors)
            right = int((acted & (guess == view["truth"])).sum())
            row[name] = {"verdicts": int(acted.sum()), "precision": right / max(1, int(acted.sum()))}
        row["holds"] = (row["font"]["precision"] >= CHOSEN_FONT_PRECISION
                        and row["families"]["precision"] >= CHOSEN_FAMILY_PRECISION)
        rows.append(row)
    held = [r for r in rows if r["holds"]]
    chosen = max(held, key=lambda r: r["font"]["verdicts"]) if held else rows[0]  # max keeps the first of a tie
    CLASS_TARGET, OVERALL_TARGET = chosen["class_target"], chosen["overall_target"]
    return chosen, rows


def read_floors(path):
    with open(path) as f:
        given = json.load(f)["floors"]
    return np.array([-np.inf if given.get(cls) is None else float(given[cls]) for cls in CLASSES])


def floors_json(floors):
    return {cls: (None if not np.isfinite(f) else round(float(f), 4)) for cls, f in zip(CLASSES, floors)}


def main():
    # the targets' options default to the module's and, once read, are what its fits use
    global CLASS_TARGET, OVERALL_TARGET
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--work", required=True)
    parser.add_argument("--model", required=True)
    parser.add_argument("--floors", help="a JSON file whose `floors` are measured as they stand, none fitted "
                                         "(to measure a file that ships with its floors)")
    parser.add_argument("--atop", help="a JSON file whose `floors` every fitted floor is at least")
    parser.add_argument("--report", help="where the figures go (default <work>/abstain.json)")
    parser.add_argument("--unheard-font", help="a training font no fit of --unheard-model heard")
    parser.add_argument("--unheard-model", help="the file made as --model is, without that font")
    parser.add_argument("--unheard-start", help="the file --unheard-model was made from")
    parser.add_argument("--class-target", type=float, default=CLASS_TARGET,
                        help="the precision each class's floor is fitted to")
    parser.add_argument("--overall-target", type=float, default=OVERALL_TARGET,
                        help="the precision every floor rises together to, over all verdicts")
    parser.add_argument("--pooled", action="store_true",
                        help="fit the floors on the calibration families and the unheard font together, "
                             "lowering none")
    parser.add_argument("--choose-targets", action="store_true",
                        help="with --pooled: the targets chosen among TARGET_PAIRS on the calibration sets")
    args = parser.parse_args()
    CLASS_TARGET, OVERALL_TARGET = args.class_target, args.overall_target
    unheard = [args.unheard_font, args.unheard_model, args.unheard_start]
    if any(unheard) and not all(unheard):
        raise SystemExit("abstain: --unheard-font, --unheard-model and --unheard-start go together")
    if args.unheard_font and args.floors:
        raise SystemExit("abstain: --unheard-font holds fitted floors; --floors fits none")
    if args.pooled and not args.unheard_font:
        raise SystemExit("abstain: --pooled fits on the unheard font too, so it needs --unheard-font")
    if args.choose_targets and not args.pooled:
        raise SystemExit("abstain: --choose-targets chooses the pooled fit's targets, so it needs --pooled")
    with open(os.path.join(args.work, "synth", "manifest.json")) as f:
        synth = json.load(f)
    with open(os.path.join(args.work, "clips", "manifest.json")) as f:
        fonts = json.load(f)
    if not synth["calibration"]:
        raise SystemExit("abstain: the work folder holds no calibration family's clips "
                         "(render them with synth.py --families)")
    calibration = {name: set_view(args.work, "synth", name, args.model) for name in synth["calibration"]}
    lowest = read_floors(args.atop) if args.atop else None
    if args.floors:
        floors = read_floors(args.floors)
        steps = 0
    else:
        floors, steps = fit_floors(joined(list(calibration.values())), lowest)
    report = {"sets": {}, "leave_one_family_out": {}}
    down = 0
    if args.pooled:
        font = set_view(args.work, "clips", args.unheard_font, args.unheard_model)
        start = acting_report(set_view(args.work, "clips", args.unheard_font, args.unheard_start))
        if args.choose_targets:
            chosen, rows = choose_targets(list(calibration.values()), font)
            report["targets"] = {"chosen": [chosen["class_target"], chosen["overall_target"]], "pairs": rows}
            print(f"targets chosen: {chosen['class_target']} a class, {chosen['overall_target']} overall")
        floors, steps = fit_floors(joined(list(calibration.values()) + [font]), lowest)
        figures = {"font": args.unheard_font, "start": start, "pooled": True,
                   "before": acting_report(font), "after": acting_report(font, floors=floors)}
        report["unheard"] = figures
        print(f"floors fitted on {', '.join(calibration)} and on {args.unheard_font} by the file made without it")
        print_acting(f"{args.unheard_font}, its start file", start)
        print_acting(f"{args.unheard_font}, before", figures["before"])
        print_acting(f"{args.unheard_font}, with the floors", figures["after"])
    elif args.unheard_font:
        # the floors' cost on a sample font no fit heard, measured on the file made without it
        own = {name: set_view(args.work, "synth", name, args.unheard_model) for name in synth["calibration"]}
        own_floors, own_steps = fit_floors(joined(list(own.values())), lowest)
        font = set_view(args.work, "clips", args.unheard_font, args.unheard_model)
        start = acting_report(set_view(args.work, "clips", args.unheard_font, args.unheard_start))
        wanted = int(np.ceil(UNHEARD_KEPT * start["verdicts"]))
        down = unheard_steps(own_floors, font, wanted)
        figures = {"font": args.unheard_font, "start": start, "wanted": wanted,
                   "floors_fitted": floors_json(own_floors), "overall_steps": own_steps, "steps_down": down,
                   "before": acting_report(font), "with_fitted": acting_report(font, floors=own_floors),
                   "after": acting_report(font, floors=lowered(own_floors, down))}
        report["unheard"] = figures
        print(f"{args.unheard_font} by the file made without it: floors {floors_json(own_floors)}; the start file "
              f"acts on {start['verdicts']}, at least {wanted} wanted; "
              + ("no floor kept" if down is None else f"every floor falls by {down} steps"))
        print_acting(f"{args.unheard_font}, its start file", start)
        print_acting(f"{args.unheard_font}, before", figures["before"])
        print_acting(f"{args.unheard_font}, with its fitted floors", figures["with_fitted"])
        print_acting(f"{args.unheard_font}, with them lowered", figures["after"])
        report["floors_fitted"] = floors_json(floors)
        floors = lowered(floors, down)
    print("floors:", floors_json(floors), f"({steps} overall steps)")
    report.update({"floors": floors_json(floors), "overall_steps": steps})

    def judged(name, view, with_floors):
        before = acting_report(view)
        after = acting_report(view, floors=with_floors)
        report_key = report["sets"] if with_floors is floors else report["leave_one_family_out"]
        report_key[name] = {"accuracy": accuracy(view), "before": before, "after": after}
        print(f"{name}: mean class accuracy {accuracy(view)['mean_class_accuracy']:.3f}")
        print_acting(f"{name}, before", before)
        print_acting(f"{name}, with the floors", after)

    # A fold leaves one family out and fits on the others: with one calibration family there is
    # none to fit on, and the floors are judged on that family below as fitted.
    folds = [] if args.floors or len(synth["calibration"]) < 2 else synth["calibration"]
    for left_out in folds:
        rest = joined([v for k, v in calibration.items() if k != left_out])
        fold, fold_steps = fit_floors(rest, lowest)
        fold = lowered(fold, down)
        print(f"without {left_out}: floors {floors_json(fold)} ({fold_steps} overall steps)")
        judged(left_out, calibration[left_out], fold)
        report["leave_one_family_out"][left_out]["floors"] = floors_json(fold)
    for name in synth["calibration"] if args.floors or not folds else []:
        judged(name, calibration[name], floors)
    judged("calibration families", joined(list(calibration.values())), floors)
    # measured only once the floors are fixed
    held = {name: set_view(args.work, "synth", name, args.model) for name in synth["held_out"]}
    for name, view in held.items():
        judged(name, view, floors)
    font_views = {name: set_view(args.work, "clips", name, args.model) for name in fonts["held_out"]}
    for name, view in font_views.items():
        judged(name, view, floors)
    judged("held-out fonts", joined(list(font_views.values())), floors)
    with open(args.report or os.path.join(args.work, "abstain.json"), "w") as f:
        json.dump(report, f, indent=1)


if __name__ == "__main__":
    main()
