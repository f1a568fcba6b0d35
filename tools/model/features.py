#!/usr/bin/python3
"""Cuts every rendered clip into the windows the application would cut and runs them through
the fixed front end once, so training never recomputes spectra.

Every clip keeps every window, since clips are judged as the application judges a file: by the
mean of its windows' logits. The synthesis families rendered for training (`augment`) are
treated as the training fonts are. Training fits on every long-signal window and two of a short clip's
five placements (`fit` marks them). Output: <work>/features/<font>.npz with the log-mel features
(float16), the class of each window, the clip it came from, the frames its audio covers, whether
it is a placement of a short clip, and the `fit` mark.
"""

import argparse
import json
import os

import numpy as np
import torch

from common import CLASSES, FRAMES, HOP, FrontEnd, clip_windows, worker_count

BATCH = 16


def font_features(clips_dir, font, held_out, rng, front):
    """The features of every window of a font's clips and what each window is. The windows are
    turned into features a batch at a time as they are cut: a font's windows as samples would
    take some ten gigabytes."""
    chunks, pending = [], []
    labels, clip_ids, spans, short_flags, fit = [], [], [], [], []

    def flush():
        with torch.no_grad():
            chunks.append(front(torch.from_numpy(np.stack(pending))).numpy().astype(np.float16))
        pending.clear()

    clip_id = 0
    for label, cls in enumerate(CLASSES):
        with np.load(os.path.join(clips_dir, font, f"{cls}.npz")) as archive:
            for key in sorted(archive.files, key=lambda k: int(k.split("_")[1])):
                cut = clip_windows(archive[key])
                if cut is None:
                    continue
                items, short = cut
                chosen = set(range(len(items)))
                if short and not held_out:
                    chosen = set(rng.choice(len(items), size=min(2, len(items)), replace=False).tolist())
                for i, (window, begin, end) in enumerate(items):
                    pending.append(window)
                    if len(pending) == BATCH:
                        flush()
                    labels.append(label)
                    clip_ids.append(clip_id)
                    spans.append((begin // HOP, min(FRAMES, -(-end // HOP))))
                    short_flags.append(short)
                    fit.append(i in chosen and not held_out)
                clip_id += 1
    if pending:
        flush()
    features = np.concatenate(chunks) if chunks else np.empty((0, 1, front.mel.out_channels, FRAMES), np.float16)
    return (features, np.array(labels), np.array(clip_ids), np.array(spans), np.array(short_flags),
            np.array(fit))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--work", required=True)
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--fonts", help="only these fonts' or families' features, comma-separated (the others' are "
                                        "kept as they are, so clips rendered later join a run's features)")
    args = parser.parse_args()
    torch.set_num_threads(worker_count())
    clips_dir = os.path.join(args.work, "clips")
    out_dir = os.path.join(args.work, "features")
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(clips_dir, "manifest.json")) as f:
        manifest = json.load(f)
    front = FrontEnd().eval()
    rng = np.random.default_rng(args.seed)
    fonts = manifest["train"] + manifest.get("augment", []) + manifest["held_out"]
    if args.fonts:
        fonts = [font for font in fonts if font in args.fonts.split(",")]
    for font in fonts:
        held_out = font in manifest["held_out"]
        features, labels, clip_ids, spans, short, fit = font_features(clips_dir, font, held_out, rng, front)
        np.savez(os.path.join(out_dir, f"{font}.npz"), features=features, labels=labels, clips=clip_ids, spans=spans,
                 short=short, fit=fit)
        print(f"features: {font}: {len(labels)} windows of {clip_ids.max() + 1} clips, {int(fit.sum())} fitted on")


if __name__ == "__main__":
    main()
