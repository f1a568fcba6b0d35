#!/usr/bin/python3
"""Joins a judging file and a file that vetoes it into one graph the application runs as it runs
any one file: every window keeps the judge's logits where the other file ranks the same class
first, and gets logits near zero (nothing acted on) where it does not.

One of the two is a grown file: the other's classifier with channels added beside its blocks and
fitted on the synthesis families, so the two share the other's blocks. Either may judge. A veto
can only hold a verdict back, never make one, and it reads nothing of the vetoing file but the
class it ranks first. With the file heard only on sample fonts as the judge, its verdicts stay as
they were except where the grown file disagrees; with the grown file as the judge, its verdicts
on synthesis stand and a verdict of it on a window the sample fonts' file ranks otherwise is held
back.

  veto.py --work W --judge A.onnx --veto B.onnx --model OUT.onnx [--report R.json]

W is a training work folder (`train.sh`'s: the training fonts' and families' features, a held-out
font's clips for the export's sample windows). The export is refused unless the smaller file's
blocks are the grown file's first channels (their embeddings within 1e-3), and unless OpenCV's
output matches PyTorch's and the veto computed from the two member files' own OpenCV outputs,
within 1e-3 for batches of one and five windows. The joined classifier is saved as
W/classifier.pt, from which `fixtures.py` records the tests' reference logits; the report (default
W/veto.json) holds the share of each training font's and family's fitted windows the veto holds
back.
"""

import argparse
import json
import os

import numpy as np
import torch

from acting import softmax
from common import VetoedClassifier, embedding, widths_of, worker_count
from train import PARITY_TOLERANCE, classifier_from_file, export, export_windows, load_font

SHARPNESS = 20.0  # a margin of a quarter of a logit between the top two classes is agreement or not
BATCH = 64


def agreement(a, b, sharpness=SHARPNESS):
    """m of each window, from the two files' logits (numpy; the same either way round)."""
    return (softmax(sharpness * np.asarray(a)) * softmax(sharpness * np.asarray(b))).sum(1)


def held_back_shares(work, model):
    """The share of each training font's and family's fitted windows whose m is below one half."""
    with open(os.path.join(work, "clips", "manifest.json")) as f:
        manifest = json.load(f)
    shares = {}
    for name in manifest["train"] + manifest.get("augment", []):
        data = load_font(work, name)
        features = data["features"][data["fit"]]
        m = []
        with torch.no_grad():
            for at in range(0, len(features), BATCH):
                a, b = model.both(torch.from_numpy(features[at:at + BATCH].astype(np.float32)))
                m.append(agreement(a.numpy(), b.numpy()))
        m = np.concatenate(m) if m else np.zeros(0)
        shares[name] = {"windows": int(m.size), "held_back": round(float((m < 0.5).mean()), 4) if m.size else None}
        print(f"veto: {name}: {shares[name]['held_back']:.2%} of {m.size} fitted windows held back", flush=True)
    return shares


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--work", required=True)
    parser.add_argument("--judge", required=True, help="the file whose verdicts are acted on")
    parser.add_argument("--veto", required=True, help="the file that holds them back where it ranks another class first")
    parser.add_argument("--model", required=True, help="where to write the joined file")
    parser.add_argument("--report", help="where the held-back shares go (default <work>/veto.json)")
    args = parser.parse_args()
    torch.set_num_threads(worker_count())
    with open(os.path.join(args.work, "clips", "manifest.json")) as f:
        sample = load_font(args.work, json.load(f)["train"][0])
    judge = classifier_from_file(args.judge, None, sample).eval()
    veto = classifier_from_file(args.veto, None, sample).eval()
    grown_judges = widths_of(judge) != widths_of(veto) and all(
        j >= v for j, v in zip(widths_of(judge), widths_of(veto)))
    small, grown = (veto, judge) if grown_judges else (judge, veto)
    kept, widths = widths_of(small), widths_of(grown)
    if len(kept) != len(widths) or any(k > g for k, g in zip(kept, widths)):
        raise SystemExit(f"veto: neither of {args.judge} (widths {widths_of(judge)}) and {args.veto} "
                         f"(widths {widths_of(veto)}) is grown from the other")
    windows = torch.from_numpy(sample["features"][np.random.default_rng(0).permutation(len(sample["labels"]))[:256]]
                               .astype(np.float32))
    with torch.no_grad():
        delta = float((embedding(small, windows) - embedding(grown, windows)[:, :kept[-1]]).abs().max())
    print(f"veto: the smaller file's embedding against the grown file's first channels: largest difference {delta:.2e}"
          f" ({'the grown file' if grown_judges else 'the smaller file'} judges)")
    if not delta <= PARITY_TOLERANCE:
        raise SystemExit(f"veto: the smaller file's blocks are not the grown file's first channels ({delta})")
    del sample, windows
    model = VetoedClassifier(grown, small.head, SHARPNESS, grown_judges).eval()
    torch.save({"vetoed": {"widths": widths, "judged_width": kept[-1], "grown_judges": grown_judges,
                           "state": model.state_dict()}},
               os.path.join(args.work, "classifier.pt"))
    examples = export_windows(args.work)
    export(model, args.model, examples)

    import cv2

    example = np.stack(examples[:5]).astype(np.float32)
    nets = [cv2.dnn.readNetFromONNX(path) for path in (args.judge, args.veto, args.model)]
    for n in (1, 5):
        outputs = []
        for net in nets:
            net.setInput(example[:n])
            outputs.append(np.array(net.forward("qns3_logits"), np.float64))
        a, b, joined = outputs
        expected = a * agreement(a, b)[:, None]
        delta = float(np.abs(joined - expected).max())
        print(f"veto: the joined file vs the veto of its members' outputs, batch {n}: largest logit difference "
              f"{delta:.2e} (agreement {', '.join(f'{v:.3f}' for v in agreement(a, b))})")
        if not delta <= PARITY_TOLERANCE:
            os.remove(args.model)
            raise SystemExit(f"veto: the joined file differs from its members' veto by {delta}")
    report = {"judge": args.judge, "veto": args.veto, "sharpness": SHARPNESS,
              "fitted_windows": held_back_shares(args.work, model)}
    with open(args.report or os.path.join(args.work, "veto.json"), "w") as f:
        json.dump(report, f, indent=1)


if __name__ == "__main__":
    main()
