#!/usr/bin/python3
"""Fits a distance rule on the embedding before the classifier's head, on the seen synthesis
families, atop the energy floors a file ships with, and measures it.

A clip's embedding is the mean of its windows' embeddings (the head is linear, so the mean
logits the application judges are the head of this mean). Each class has a centroid, the mean
embedding of the clips of that class among the training fonts' clips (`render.py`'s first 40 a
class of each training font, `--train-work`) and the seen families' clips, pooled; the covariance of the clips about their class's centroid
is shared by the classes, shrunk towards its mean variance by SHRINK. A verdict the shipped
rules (threshold, sfx, short clips, energy floors) would act on is acted on only when the
Mahalanobis distance of the clip's embedding to its verdict's centroid is at most that class's
threshold.

The thresholds are fitted on distances the centroids never saw: each seen family's clips are
measured against the centroids and covariance of the training fonts and the other families. Each class's threshold is
the highest of its verdicts' distances at which at least CLASS_TARGET of the verdicts left are
right, and at which every stricter threshold among those distances that still leaves
MIN_STRICTER verdicts does too (the floors' procedure, on the distance turned round); then,
while the verdicts left are below OVERALL_TARGET overall, every threshold shrinks by STEP. The
centroids and covariance that would ship are those of every seen family. Leave one family out:
the whole fit on the other families (their own cross-fitted thresholds) is judged on the one
left out. The held-out family and the held-out fonts are only measured, after all is fixed.

Writes <work>/distance.json: the rule, per set of clips the verdicts with the shipped rules and
with the distance on top, and how far apart the distances of right and wrong verdicts lie.
"""

import argparse
import hashlib
import json
import os

import numpy as np

from abstain import class_floor, joined, read_floors
from acting import acted_on, acting_report, clip_view, print_acting
from common import CLASSES, worker_count
from measure import window_items
from synth import CALIBRATION, HELD_OUT

EMBEDDING = "onnx_node!/classifier/Flatten"  # the head's input, as OpenCV names it
SHRINK = 0.1
CLASS_TARGET = 0.95
OVERALL_TARGET = 0.97
MIN_STRICTER = 10
STEP = 0.02  # a twentieth of the threshold, each overall step


def streamed_outputs(path, work, kind, name, batch=5):
    """The logits and the head's input of every window of a family's or font's clips, in the
    order `measure.window_items` gives them, cut and run a batch at a time (a set's windows
    at once would hold gigabytes)."""
    import cv2

    cv2.setNumThreads(worker_count())
    net = cv2.dnn.readNetFromONNX(path)
    logits, embeds, clips, labels, short, pending = [], [], [], [], [], []

    def run():
        net.setInput(np.stack(pending))
        out, embed = net.forward(["qns3_logits", EMBEDDING])
        logits.append(np.array(out))
        embeds.append(np.array(embed).reshape(len(out), -1))
        pending.clear()

    for window, clip, label, is_short in window_items(work, name, kind):
        pending.append(window)
        clips.append(clip)
        labels.append(label)
        short.append(is_short)
        if len(pending) == batch:
            run()
    if pending:
        run()
    return (np.concatenate(logits), np.concatenate(embeds), np.array(clips), np.array(labels), np.array(short))


def window_outputs(work, kind, name, model):
    """One family's or font's window logits and embeddings under a file, with their clips, classes
    and short marks, cached per model file."""
    with open(model, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()[:16]
    cache = os.path.join(work, "embeddings", digest, f"{name}.npz")
    if not os.path.exists(cache):
        logits, embeds, clips, labels, short = streamed_outputs(model, work, kind, name)
        os.makedirs(os.path.dirname(cache), exist_ok=True)
        # written whole and then named, so a run beside this one never reads half a file
        np.savez(cache + ".part.npz", logits=logits, embeds=embeds, clips=clips, labels=labels, short=short)
        os.replace(cache + ".part.npz", cache)
    with np.load(cache) as saved:
        return {key: saved[key] for key in saved.files}


def set_view(work, kind, name, model):
    """One family's or font's clips: the shipped rules' view and each clip's mean embedding."""
    outputs = window_outputs(work, kind, name, model)
    embeds, clips = outputs["embeds"], outputs["clips"]
    view = clip_view(outputs["logits"], clips, outputs["labels"], outputs["short"])
    count = view["means"].shape[0]
    mean = np.zeros((count, embeds.shape[1]))
    np.add.at(mean, clips, embeds)
    view["embed"] = mean / np.bincount(clips, minlength=count)[:, None]
    return view


def fit_space(view):
    """Class centroids and the inverse of the shrunk shared covariance about them."""
    x, truth = view["embed"], view["truth"]
    centroids = np.stack([x[truth == k].mean(0) for k in range(len(CLASSES))])
    spread = x - centroids[truth]
    cov = spread.T @ spread / max(1, x.shape[0] - len(CLASSES))
    cov = (1 - SHRINK) * cov + SHRINK * np.trace(cov) / cov.shape[0] * np.eye(cov.shape[0])
    return centroids, np.linalg.inv(cov)


def distances(space, view, guess):
    centroids, precision = space
    d = view["embed"] - centroids[guess]
    return np.sqrt(np.maximum(0.0, np.einsum("ij,jk,ik->i", d, precision, d)))


def near(view, space, thresholds):
    """Whether each clip's embedding is within its verdict's threshold of that verdict's centroid."""
    guess = view["means"].argmax(1)
    return distances(space, view, guess) <= thresholds[guess]


def cross_fitted(families, fonts, floors):
    """Each family's clips' distances to the centroids of the training fonts and the other
    families, with their verdicts, whether the shipped rules act on them and whether they are
    right, pooled over `families` (name → view)."""
    scored = []
    for name, view in families.items():
        space = fit_space(joined([fonts] + [v for k, v in families.items() if k != name]))
        guess, acted = acted_on(view, floors=floors)
        scored.append((distances(space, view, guess), guess, acted, guess == view["truth"]))
    return tuple(np.concatenate(part) for part in zip(*scored))


def separation(d, guess, acted, right):
    """Per class acted on, the median distance of its right and wrong verdicts and the share of
    (wrong, right) pairs in which the wrong verdict is the farther (0.5: the distance cannot tell
    them apart; 1: every wrong one is farther than every right one)."""
    def farther(wrong, ok):
        if not wrong.size or not ok.size:
            return None
        return round(float(np.mean(wrong[:, None] > ok[None, :]) + 0.5 * np.mean(wrong[:, None] == ok[None, :])), 3)

    def median(x):
        return round(float(np.median(x)), 2) if x.size else None

    out = {"all": {"right": int((acted & right).sum()), "wrong": int((acted & ~right).sum()),
                   "wrong_farther": farther(d[acted & ~right], d[acted & right])}}
    for k, cls in enumerate(CLASSES):
        mine = acted & (guess == k)
        if mine.any():
            out[cls] = {"right": int((mine & right).sum()), "right_median": median(d[mine & right]),
                        "wrong": int((mine & ~right).sum()), "wrong_median": median(d[mine & ~right]),
                        "wrong_farther": farther(d[mine & ~right], d[mine & right])}
    print("  distances of the acted-on verdicts:", json.dumps(out))
    return out


def fit_thresholds(families, fonts, floors):
    """Per class, the threshold on distances cross-fitted over `families` (name → view), the
    training fonts' clips `fonts` always among the centroids'."""
    d, guess, acted, right = cross_fitted(families, fonts, floors)
    thresholds = np.full(len(CLASSES), np.inf)
    for k in range(len(CLASSES)):
        mine = acted & (guess == k)
        if mine.any():
            thresholds[k] = -class_floor(-d[mine], right[mine])
    steps = 0
    while True:
        kept = acted & (d <= thresholds[guess])
        if not kept.any() or right[kept].mean() >= OVERALL_TARGET:
            break
        thresholds = thresholds * (1 - STEP)
        steps += 1
    return thresholds, steps


def fit_rule(families, fonts, floors):
    thresholds, steps = fit_thresholds(families, fonts, floors)
    return fit_space(joined([fonts] + list(families.values()))), thresholds, steps


def thresholds_json(thresholds):
    return {cls: (None if not np.isfinite(t) else round(float(t), 4)) for cls, t in zip(CLASSES, thresholds)}


def judged(report, key, name, view, floors, rule):
    space, thresholds, _ = rule
    shipped = acting_report(view, floors=floors)
    with_distance = acting_report(view, floors=floors, keep=near(view, space, thresholds))
    print_acting(f"{name}, the shipped rules", shipped)
    print_acting(f"{name}, with the distance", with_distance)
    guess, acted = acted_on(view, floors=floors)
    report[key][name] = {"shipped": shipped, "with_distance": with_distance,
                         "separation": separation(distances(space, view, guess), guess, acted,
                                                  guess == view["truth"])}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--work", required=True)
    parser.add_argument("--model", required=True)
    parser.add_argument("--train-work", required=True, help="a work folder holding training fonts' clips")
    parser.add_argument("--floors", required=True, help="the JSON file of the floors the file ships with")
    parser.add_argument("--seen-only", action="store_true", help="fit and judge on the seen families alone")
    args = parser.parse_args()
    floors = read_floors(args.floors)
    with open(os.path.join(args.work, "clips", "manifest.json")) as f:
        fonts = json.load(f)["held_out"]
    with open(os.path.join(args.train_work, "clips", "manifest.json")) as f:
        training = json.load(f)["train"]
    fonts_view = joined([set_view(args.train_work, "clips", name, args.model) for name in training])
    seen = {name: set_view(args.work, "synth", name, args.model) for name in CALIBRATION}
    rule = fit_rule(seen, fonts_view, floors)
    print("thresholds:", thresholds_json(rule[1]), f"({rule[2]} overall steps)")
    report = {"shrink": SHRINK, "class_target": CLASS_TARGET, "overall_target": OVERALL_TARGET,
              "thresholds": thresholds_json(rule[1]), "overall_steps": rule[2],
              "leave_one_family_out": {}, "sets": {}}
    for left_out in CALIBRATION:
        fold = fit_rule({k: v for k, v in seen.items() if k != left_out}, fonts_view, floors)
        print(f"without {left_out}: thresholds {thresholds_json(fold[1])} ({fold[2]} overall steps)")
        judged(report, "leave_one_family_out", left_out, seen[left_out], floors, fold)
        report["leave_one_family_out"][left_out]["thresholds"] = thresholds_json(fold[1])
    judged(report, "sets", "seen families", joined(list(seen.values())), floors, rule)
    print("seen families, each against the others' centroids:")
    report["cross_fitted_separation"] = separation(*cross_fitted(seen, fonts_view, floors))
    if not args.seen_only:
        # measured only once the rule is fixed
        for name in HELD_OUT:
            judged(report, "sets", name, set_view(args.work, "synth", name, args.model), floors, rule)
        font_views = {name: set_view(args.work, "clips", name, args.model) for name in fonts}
        for name, view in font_views.items():
            judged(report, "sets", name, view, floors, rule)
        judged(report, "sets", "held-out fonts", joined(list(font_views.values())), floors, rule)
    with open(os.path.join(args.work, "distance.json"), "w") as f:
        json.dump(report, f, indent=1)


if __name__ == "__main__":
    main()
