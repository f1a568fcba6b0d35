#!/usr/bin/python3
"""Joins a file fitted on sample fonts and a file fine-tuned on synthesis behind a gate that gives
each window to the one that judges its kind of timbre, as one graph the application runs as it
runs any one file.

The file heard only on sample fonts is the better judge of sample fonts, the fine-tuned one the
better judge of synthesis, and the floors that make the latter precise on synthesis would hold
back the fonts' verdicts too, since a class's floor holds back every timbre alike. The gate is a
logistic regression on the two files' embeddings side by side, telling a window of a training
font from a window of a training family's clips, the two kinds weighted alike. A window it gives
to the fonts' file has every logit raised by LIFT, so that its softmax is that file's and its
energy is above any floor; every other window is judged by the synthesis file and the floors
fitted for the joined file.

Its threshold comes from the families alone, out of fold: each family left out in turn, a gate
fitted without it scores the family's windows, and the threshold is the PERCENTILE-th percentile
of all those scores pooled, so that about one window in fifty of a family the gate never saw is
given to the fonts' file. Each training font is left out of the gate too (fitted on the others
and the families), and the share of its windows above the threshold reported; both files heard
that font, so the share is an upper estimate for a font they never heard.

  gate.py --work W --fonts-file A.onnx --synthesis-file B.onnx --model OUT.onnx
  gate.py --work W --model OUT.onnx --measure     (after the held-out family is rendered)

W is a training work folder (`train.sh`'s: the features of the training fonts and families, the
held-out fonts' clips). The export is refused unless OpenCV matches PyTorch within 1e-3 for
batches of one and five windows. The joined classifier is saved as W/classifier.pt, from which
`fixtures.py` records the tests' reference logits; the figures go into W/gate.json. With
`--measure`, the share of the held-out family's and the held-out fonts' windows the gate gives to
the fonts' file is added to them.
"""

import argparse
import json
import os

import numpy as np
import torch

from common import CLASSES, GatedClassifiers, embedding, saved_classifier, widths_of, worker_count
from measure import held_out_windows
from train import classifier_from_file, export, export_windows, load_font

PENALTY = 1e-3  # times the squared weights of the standardised embeddings
PERCENTILE = 98.0
SHARPNESS = 4.0  # the gate's sigmoid is of SHARPNESS · (score − threshold)
LIFT = 30.0  # above every floor fitted so far (between 2 and 8)
BATCH = 64


def embeddings(models, features):
    """Each window's embeddings under each model, side by side (float64)."""
    out = []
    with torch.no_grad():
        for at in range(0, len(features), BATCH):
            x = torch.from_numpy(features[at:at + BATCH].astype(np.float32))
            out.append(torch.cat([embedding(m, x) for m in models], 1).double().numpy())
    return np.concatenate(out) if out else np.zeros((0, 0))


def fit_gate(fonts, families):
    """The logistic regression telling the fonts' windows (1) from the families' (0), the two
    kinds weighted alike, on standardised embeddings: (weight, bias) in the raw embedding's
    terms, so that score = weight · e + bias."""
    x = np.concatenate([fonts, families])
    mean, std = x.mean(0), x.std(0) + 1e-6
    z = torch.from_numpy((x - mean) / std)
    y = torch.from_numpy(np.concatenate([np.ones(len(fonts)), np.zeros(len(families))]))
    w_rows = torch.from_numpy(np.concatenate([np.full(len(fonts), 0.5 / len(fonts)),
                                              np.full(len(families), 0.5 / len(families))]))
    weight = torch.zeros(x.shape[1], dtype=torch.float64, requires_grad=True)
    bias = torch.zeros(1, dtype=torch.float64, requires_grad=True)
    optimiser = torch.optim.LBFGS([weight, bias], lr=1.0, max_iter=2000, tolerance_grad=1e-10,
                                  tolerance_change=1e-12, history_size=20, line_search_fn="strong_wolfe")

    def loss():
        optimiser.zero_grad()
        logit = z @ weight + bias
        value = (w_rows * torch.nn.functional.binary_cross_entropy_with_logits(logit, y, reduction="none")).sum()
        value = value + PENALTY * weight.square().sum()
        value.backward()
        return value

    optimiser.step(loss)
    w = weight.detach().numpy() / std
    return w, float(bias.detach()) - float(w @ mean)


def score(gate, x):
    weight, bias = gate
    return x @ weight + bias


def share_above(scores, threshold):
    return round(float((scores > threshold).mean()), 4) if len(scores) else None


def fitting_embeddings(work, models):
    with open(os.path.join(work, "clips", "manifest.json")) as f:
        manifest = json.load(f)
    groups = {}
    for name in manifest["train"] + manifest["augment"]:
        data = load_font(work, name)
        groups[name] = embeddings(models, data["features"][data["fit"]])
        print(f"gate: {name}: {len(groups[name])} windows", flush=True)
    return manifest["train"], manifest["augment"], groups


def build(args):
    with open(os.path.join(args.work, "clips", "manifest.json")) as f:
        sample = load_font(args.work, json.load(f)["train"][0])
    fonts_model = classifier_from_file(args.fonts_file, None, sample).eval()
    synthesis_model = classifier_from_file(args.synthesis_file, None, sample).eval()
    del sample
    fonts, families, groups = fitting_embeddings(args.work, [fonts_model, synthesis_model])
    font_rows = np.concatenate([groups[n] for n in fonts])

    # the threshold: every family scored by a gate that never saw it
    out_of_fold = {}
    for left in families:
        gate = fit_gate(font_rows, np.concatenate([groups[n] for n in families if n != left]))
        out_of_fold[left] = score(gate, groups[left])
    threshold = float(np.percentile(np.concatenate(list(out_of_fold.values())), PERCENTILE))
    print(f"gate: threshold {threshold:.4f} (the {PERCENTILE:g}th percentile of the families' out-of-fold scores)")
    family_shares = {n: share_above(s, threshold) for n, s in out_of_fold.items()}
    for n, s in family_shares.items():
        print(f"gate: {n} left out: {s:.2%} of its windows above the threshold")

    # each training font scored by a gate fitted on the other fonts and the families
    family_rows = np.concatenate([groups[n] for n in families])
    font_shares = {}
    for left in fonts:
        gate = fit_gate(np.concatenate([groups[n] for n in fonts if n != left]), family_rows)
        font_shares[left] = share_above(score(gate, groups[left]), threshold)
        print(f"gate: {left} left out: {font_shares[left]:.2%} of its windows above the threshold")

    gate = fit_gate(font_rows, family_rows)
    in_fold = {n: share_above(score(gate, groups[n]), threshold) for n in fonts + families}

    model = GatedClassifiers(fonts_model, synthesis_model, LIFT).eval()
    model.set_gate(SHARPNESS * gate[0], SHARPNESS * (gate[1] - threshold))
    torch.save({"gated": {"fonts": {"widths": widths_of(fonts_model), "state": fonts_model.state_dict()},
                          "synthesis": {"widths": widths_of(synthesis_model), "state": synthesis_model.state_dict()},
                          "state": model.state_dict()}},
               os.path.join(args.work, "classifier.pt"))
    export(model, args.model, export_windows(args.work))
    report = {"fonts_file": args.fonts_file, "synthesis_file": args.synthesis_file, "threshold": threshold,
              "percentile": PERCENTILE, "sharpness": SHARPNESS, "lift": LIFT, "penalty": PENALTY,
              "families_left_out": family_shares, "fonts_left_out": font_shares, "fitting_windows_above": in_fold,
              "windows": {n: int(len(g)) for n, g in groups.items()}}
    with open(os.path.join(args.work, "gate.json"), "w") as f:
        json.dump(report, f, indent=1)


def measure(args):
    """The share of each held-out set's windows the gate gives to the fonts' file (g > 0.5)."""
    model = saved_classifier(torch.load(os.path.join(args.work, "classifier.pt")))
    from common import FrontEnd

    front = FrontEnd().eval()
    with open(os.path.join(args.work, "synth", "manifest.json")) as f:
        families = json.load(f)["held_out"]
    with open(os.path.join(args.work, "clips", "manifest.json")) as f:
        fonts = json.load(f)["held_out"]
    shares = {}
    for name, folder in [(n, "synth") for n in families] + [(n, "clips") for n in fonts]:
        windows, _, labels, _ = held_out_windows(args.work, name, folder)
        gates = []
        with torch.no_grad():
            for at in range(0, len(windows), 16):
                logmel = front(torch.from_numpy(np.stack(windows[at:at + 16])))
                gates.append(model.gate(embedding(model.fonts, logmel), embedding(model.synthesis, logmel))[:, 0].numpy())
        g = np.concatenate(gates)
        shares[name] = {"windows": int(g.size), "to_fonts_file": round(float((g > 0.5).mean()), 4),
                        "per_class": {c: round(float((g[labels == k] > 0.5).mean()), 4)
                                      for k, c in enumerate(CLASSES) if np.any(labels == k)}}
        print(f"gate: {name}: {shares[name]['to_fonts_file']:.2%} of {g.size} windows to the fonts' file")
    path = os.path.join(args.work, "gate.json")
    with open(path) as f:
        report = json.load(f)
    report["held_out_to_fonts_file"] = shares
    with open(path, "w") as f:
        json.dump(report, f, indent=1)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--work", required=True)
    parser.add_argument("--fonts-file", help="the file fitted on sample fonts")
    parser.add_argument("--synthesis-file", help="the file fine-tuned on the synthesis families")
    parser.add_argument("--model", required=True, help="where to write the joined file")
    parser.add_argument("--measure", action="store_true")
    args = parser.parse_args()
    torch.set_num_threads(worker_count())
    if args.measure:
        measure(args)
    elif args.fonts_file and args.synthesis_file:
        build(args)
    else:
        raise SystemExit("gate: --fonts-file and --synthesis-file are needed to build the gate")


if __name__ == "__main__":
    main()
