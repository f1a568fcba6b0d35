#!/usr/bin/python3
"""Judges an exported model file on the held-out clips of a work folder, run as the application
runs it: through OpenCV's DNN module, on the windows the application cuts from each clip, with
the application's rules for acting on a verdict.

Prints each held-out font's accuracy and the verdicts acted on; with --report, writes them as
JSON. Used to measure a shipped model before it is replaced, and the new one after its export.
"""

import argparse
import json
import os

import numpy as np

from acting import acting_report, clip_view, print_acting
from common import CLASSES, clip_windows, worker_count


def window_items(work, font, folder="clips"):
    """Each window the application cuts from a font's or family's clips, with its clip's number,
    class and short mark, class by class and clip by clip (a clip refused as silent gets no number)."""
    clip = 0
    for label, cls in enumerate(CLASSES):
        with np.load(os.path.join(work, folder, font, f"{cls}.npz")) as archive:
            for key in sorted(archive.files, key=lambda k: int(k.split("_")[1])):
                cut = clip_windows(archive[key])
                if cut is None:
                    continue
                items, is_short = cut
                for window, _, _ in items:
                    yield window, clip, label, is_short
                clip += 1


def held_out_windows(work, font, folder="clips"):
    windows, clips, labels, short = [], [], [], []
    for window, clip, label, is_short in window_items(work, font, folder):
        windows.append(window)
        clips.append(clip)
        labels.append(label)
        short.append(is_short)
    return windows, np.array(clips), np.array(labels), np.array(short)


def opencv_logits(path, windows, batch=5):
    import cv2

    cv2.setNumThreads(worker_count())
    net = cv2.dnn.readNetFromONNX(path)
    out = []
    for at in range(0, len(windows), batch):
        net.setInput(np.stack(windows[at:at + batch]))
        out.append(np.array(net.forward("qns3_logits")))
    return np.concatenate(out)


def accuracy(view):
    """The top class of each clip's mean logits against its class: per class, their mean, and
    the confusion (rows: the true class, columns: the predicted one)."""
    guess = view["means"].argmax(1)
    per_class = [float((guess[view["truth"] == k] == k).mean()) for k in range(len(CLASSES))]
    confusion = np.zeros((len(CLASSES), len(CLASSES)), dtype=np.int64)
    np.add.at(confusion, (view["truth"], guess), 1)
    return {"per_class": dict(zip(CLASSES, np.round(per_class, 4).tolist())),
            "mean_class_accuracy": float(np.mean(per_class)), "clips": int(view["truth"].size),
            "confusion": confusion.tolist()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--work", required=True)
    parser.add_argument("--model", required=True)
    parser.add_argument("--report", help="where to write the figures as JSON")
    args = parser.parse_args()
    with open(os.path.join(args.work, "clips", "manifest.json")) as f:
        manifest = json.load(f)
    views = {}
    for font in manifest["held_out"]:
        windows, clips, labels, short = held_out_windows(args.work, font)
        views[font] = clip_view(opencv_logits(args.model, windows), clips, labels, short)
    views["all"] = {key: np.concatenate([views[f][key] for f in manifest["held_out"]]) for key in views[font]}
    report = {"model": os.path.abspath(args.model), "accuracy": {}, "acted_on": {}}
    for name, view in views.items():
        report["accuracy"][name] = accuracy(view)
        report["acted_on"][name] = acting_report(view)
        print(f"held-out {name}: {view['truth'].size} clips, mean class accuracy "
              f"{report['accuracy'][name]['mean_class_accuracy']:.3f}")
        print_acting(f"held-out {name}", report["acted_on"][name])
    if args.report:
        with open(args.report, "w") as f:
            json.dump(report, f, indent=1)


if __name__ == "__main__":
    main()
