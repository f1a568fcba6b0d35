#!/usr/bin/python3
"""Joins the classifiers of several exported files into one graph that gives the mean of their
logits: one front end, each file's classifier as it is (its own calibration in its head), and
the mean of their outputs as `qns3_logits`, so the application runs it as it runs any one file.

A file that has heard only sample fonts and one fine-tuned on synthesis as well disagree most
where either meets a timbre it does not know; the mean of their logits is confident where both
are, and each one's confident mistakes on what only the other knows are softened by the other.

  ensemble.py --work W --member A.onnx --member B.onnx --model OUT.onnx

W is a work folder holding a training font's features (to unfold each classifier's batch
normalisations, as a fine-tune does) and a held-out font's clips (the export's sample windows).
The export is refused unless OpenCV's output matches PyTorch's and the mean of each member file's
own OpenCV output, within 1e-3 for batches of one and five windows. The joined classifier is
saved as W/classifier.pt, from which `fixtures.py` records the tests' reference logits.
"""

import argparse
import json
import os

import numpy as np
import torch

from common import MeanOfClassifiers, widths_of
from train import PARITY_TOLERANCE, classifier_from_file, export, export_windows, load_font


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--work", required=True)
    parser.add_argument("--member", action="append", required=True, help="an exported file (twice or more)")
    parser.add_argument("--model", required=True, help="where to write the joined file")
    args = parser.parse_args()
    if len(args.member) < 2:
        raise SystemExit("ensemble: two or more --member files are needed")
    with open(os.path.join(args.work, "clips", "manifest.json")) as f:
        train_font = json.load(f)["train"][0]
    sample = load_font(args.work, train_font)
    members = [classifier_from_file(path, None, sample).eval() for path in args.member]
    joined = MeanOfClassifiers(members).eval()
    # what fixtures.py records the tests' reference logits with
    torch.save({"members": [{"widths": widths_of(m), "state": m.state_dict()} for m in members]},
               os.path.join(args.work, "classifier.pt"))
    windows = export_windows(args.work)
    export(joined, args.model, windows)

    import cv2

    example = np.stack(windows[:5]).astype(np.float32)
    nets = [cv2.dnn.readNetFromONNX(path) for path in args.member + [args.model]]
    for n in (1, 5):
        outputs = []
        for net in nets:
            net.setInput(example[:n])
            outputs.append(net.forward("qns3_logits"))
        delta = float(np.abs(outputs[-1] - np.mean(outputs[:-1], axis=0)).max())
        print(f"ensemble: the joined file vs the mean of its members, batch {n}: largest logit difference {delta:.2e}")
        if not delta <= PARITY_TOLERANCE:
            os.remove(args.model)
            raise SystemExit(f"ensemble: the joined file differs from its members' mean by {delta}")


if __name__ == "__main__":
    main()
