#!/usr/bin/python3
"""Refits the linear head of a shipped file on the embeddings its own layers give (the head's
input), keeping every layer before it, and writes the shipped file with the new head.

The head is fitted on the training fonts' clips and the synthesis families' training clips (the
folders named in <work>/clips/manifest.json's `train` and `augment`), window by window, from the
shipped head, by the likelihood of the windows' classes with a penalty on the distance from the
shipped head. The fonts' clips together weigh FONTS_SHARE of the loss and the families' the
rest, each group's clips alike (a clip's weight shared by its windows), so the fonts are
replayed as strongly as the many new timbres are learnt. A second head fitted the same way
without csound judges csound's clips, and the logit calibration (`train.calibrate`) is fitted
on those predictions and folded into the first, as the fine-tune's procedure does.

  head.py --work W --model SHIPPED --out NEW            fits, calibrates and writes NEW
  head.py --work W --model SHIPPED --out NEW --measure  only the sets measured after the fit

The window outputs of SHIPPED are computed once through OpenCV, as the application runs the file
(cached in <work>/embeddings/); a set's logits under NEW are its head applied to them, checked
against OpenCV running NEW on windows of every set, and written where `abstain.py` finds a
file's logits, for both files, so the floors are fitted and measured on them. Writes
<work>/head.json: the fitting, the calibration, the cross-font figures on csound, the checks.
"""

import argparse
import itertools
import json
import os
import time

import numpy as np
import torch
from torch import nn

from acting import acting_report, print_acting
from common import CLASSES, Classifier, WaveformModel
from distance import window_outputs
from measure import window_items
from train import PARITY_TOLERANCE, calibrate, scaled_view

FONTS_SHARE = 0.5
PENALTY = 1e-3  # on the squared distance of the head's weights and biases from the shipped head's
CALIBRATED_ON = "csound"
CHECKED_WINDOWS = 10  # of every set, run through OpenCV under the new file


def head_of(path):
    import onnx
    from onnx import numpy_helper

    weights = {i.name: numpy_helper.to_array(i) for i in onnx.load(path).graph.initializer}
    return weights["classifier.head.weight"].astype(np.float64), weights["classifier.head.bias"].astype(np.float64)


def with_head(path, out, weight, bias):
    import onnx
    from onnx import numpy_helper

    model = onnx.load(path)
    for init in model.graph.initializer:
        if init.name in ("classifier.head.weight", "classifier.head.bias"):
            value = weight if init.name.endswith("weight") else bias
            init.CopyFrom(numpy_helper.from_array(value.astype(np.float32), init.name))
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    onnx.save(model, out)


def window_weights(clips, total):
    """Each clip of a group weighs alike, its weight shared among its windows; the group weighs `total`."""
    per_clip = np.bincount(clips)
    return total / np.count_nonzero(per_clip) / per_clip[clips]


def fit_head(groups, weight0, bias0):
    """The head fitted on `groups` (each a list of window outputs, and the share of the loss the
    group carries), from the shipped head."""
    x, y, w = [], [], []
    for sets, share in groups:
        clips = np.concatenate([s["clips"] + 100000 * k for k, s in enumerate(sets)])
        x.append(np.concatenate([s["embeds"] for s in sets]))
        y.append(np.concatenate([s["labels"] for s in sets]))
        w.append(window_weights(np.unique(clips, return_inverse=True)[1], share))
    x = torch.from_numpy(np.concatenate(x).astype(np.float64))
    y = torch.from_numpy(np.concatenate(y).astype(np.int64))
    w = torch.from_numpy(np.concatenate(w))
    w0, b0 = torch.from_numpy(weight0), torch.from_numpy(bias0)
    weight = w0.clone().requires_grad_(True)
    bias = b0.clone().requires_grad_(True)
    optimiser = torch.optim.LBFGS([weight, bias], lr=0.5, max_iter=500, line_search_fn="strong_wolfe")

    def loss_of():
        ce = nn.functional.cross_entropy(x @ weight.T + bias, y, reduction="none")
        return (w * ce).sum() / w.sum() + PENALTY * ((weight - w0).square().sum() + (bias - b0).square().sum())

    def closure():
        optimiser.zero_grad()
        loss = loss_of()
        loss.backward()
        return loss

    with torch.no_grad():
        before = float(loss_of())
    optimiser.step(closure)
    with torch.no_grad():
        after = float(loss_of())
        accuracy = float(((x @ weight.T + bias).argmax(1) == y).double().mul(w).sum() / w.sum())
    return weight.detach().numpy(), bias.detach().numpy(), {"windows": int(len(y)), "loss_before": round(before, 4),
                                                             "loss_after": round(after, 4),
                                                             "weighted_accuracy": round(accuracy, 4)}


def raw_under(outputs, weight, bias):
    return {"logits": outputs["embeds"] @ weight.T + bias, "clips": outputs["clips"], "labels": outputs["labels"],
            "short": outputs["short"]}


def seed_logits(work, model, name, logits, outputs):
    """Where `abstain.py` keeps a file's logits of a set, so it reads these instead of running the file."""
    import hashlib

    with open(model, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()[:16]
    path = os.path.join(work, "logits", digest, f"{name}.npz")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    np.savez(path, logits=logits, clips=outputs["clips"], labels=outputs["labels"], short=outputs["short"])


def checked(work, kind, name, new, outputs, weight, bias):
    """The largest difference between OpenCV's logits under the new file and the new head on the
    shipped file's embeddings, on the set's first windows."""
    import cv2

    windows = first_windows(work, kind, name, CHECKED_WINDOWS)
    net = cv2.dnn.readNetFromONNX(new)
    net.setInput(np.stack(windows))
    actual = np.array(net.forward("qns3_logits"))
    expected = outputs["embeds"][:len(windows)] @ weight.T + bias
    delta = float(np.abs(actual - expected).max())
    if not delta <= PARITY_TOLERANCE:
        raise SystemExit(f"head: {name}: the new file's logits differ from its head's by {delta}")
    return delta


def first_windows(work, kind, name, count):
    return [window for window, _, _, _ in itertools.islice(window_items(work, name, kind), count)]


def framework_parity(new, work, kind, name):
    """OpenCV against PyTorch on the new file, batches of one and five windows: the file's
    convolutions hold their folded batch normalisation, so a classifier with unit statistics and
    the folded biases computes exactly what the file does."""
    import cv2
    import onnx
    from onnx import numpy_helper

    graph = onnx.load(new).graph
    weights = {i.name: numpy_helper.to_array(i) for i in graph.initializer}
    convs = [node for node in graph.node if node.op_type == "Conv" and not node.input[1].startswith("front.")]
    widths = tuple(int(weights[node.input[1]].shape[0]) for node in convs)
    model = Classifier(float(weights["classifier.mean"]), float(weights["classifier.scale"]), widths)
    with torch.no_grad():
        for layer, node in zip(model.features, convs):
            layer[0].weight.copy_(torch.from_numpy(np.array(weights[node.input[1]])))
            layer[1].weight.fill_(1.0)
            layer[1].bias.copy_(torch.from_numpy(np.array(weights[node.input[2]])))
            layer[1].running_mean.zero_()
            layer[1].running_var.fill_(1.0 - layer[1].eps)
        model.head.weight.copy_(torch.from_numpy(np.array(weights["classifier.head.weight"])))
        model.head.bias.copy_(torch.from_numpy(np.array(weights["classifier.head.bias"])))
    full = WaveformModel(model.eval()).eval()
    example = torch.from_numpy(np.stack(first_windows(work, kind, name, 5)))
    net = cv2.dnn.readNetFromONNX(new)
    deltas = {}
    for n in (1, 5):
        with torch.no_grad():
            expected = full(example[:n]).numpy()
        net.setInput(example[:n].numpy())
        deltas[n] = float(np.abs(np.array(net.forward("qns3_logits")) - expected).max())
        if not deltas[n] <= PARITY_TOLERANCE:
            raise SystemExit(f"head: OpenCV disagrees with PyTorch by {deltas[n]} for a batch of {n}")
    print(f"head: OpenCV vs PyTorch on {new}: largest logit difference {deltas[1]:.2e} (one window), "
          f"{deltas[5]:.2e} (five)")
    return deltas


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--work", required=True)
    parser.add_argument("--model", required=True, help="the shipped file")
    parser.add_argument("--out", required=True, help="where the file with the new head goes")
    parser.add_argument("--measure", action="store_true", help="only the held-out family's and fonts' logits")
    args = parser.parse_args()
    began = time.time()
    with open(os.path.join(args.work, "clips", "manifest.json")) as f:
        manifest = json.load(f)
    with open(os.path.join(args.work, "synth", "manifest.json")) as f:
        synth = json.load(f)
    report_path = os.path.join(args.work, "head.json")
    if args.measure:
        with open(report_path) as f:
            report = json.load(f)
        weight, bias = head_of(args.out)
        sets = [("synth", name) for name in synth["held_out"]] + [("clips", name) for name in manifest["held_out"]]
    else:
        fonts = {name: window_outputs(args.work, "clips", name, args.model) for name in manifest["train"]}
        families = {name: window_outputs(args.work, "clips", name, args.model) for name in manifest["augment"]}
        weight0, bias0 = head_of(args.model)
        report = {"fonts_share": FONTS_SHARE, "penalty": PENALTY, "calibrated_on": CALIBRATED_ON, "checks": {}}
        heads = {}
        for fit in ("all", f"without-{CALIBRATED_ON}"):
            mine = [v for k, v in fonts.items() if fit == "all" or k != CALIBRATED_ON]
            w, b, figures = fit_head([(mine, FONTS_SHARE), (list(families.values()), 1 - FONTS_SHARE)], weight0, bias0)
            heads[fit] = (w, b)
            report[f"fit_{fit}"] = figures
            print(f"head {fit}: {json.dumps(figures)}", flush=True)
        raw = raw_under(fonts[CALIBRATED_ON], *heads[f"without-{CALIBRATED_ON}"])
        scale, shift, steps = calibrate(raw)
        print("calibration: scale " + " ".join(f"{c} {v:.3f}" for c, v in zip(CLASSES, scale)))
        print("calibration: bias  " + " ".join(f"{c} {v:+.3f}" for c, v in zip(CLASSES, shift)))
        print(f"calibration: {len(steps)} tightening steps ({', '.join(sorted(set(steps))) or 'none'})")
        before = acting_report(scaled_view(raw, 1.0, 0.0))
        after = acting_report(scaled_view(raw, scale, shift))
        print_acting(f"{CALIBRATED_ON} judged by the head without it, before calibration", before)
        print_acting(f"{CALIBRATED_ON} judged by the head without it, calibrated", after)
        report["calibration"] = {"scale": scale.round(5).tolist(), "bias": shift.round(5).tolist(),
                                 "tightening_steps": len(steps), "cross_font_before": before,
                                 "cross_font_after": after}
        w, b = heads["all"]
        weight, bias = w * scale[:, None], b * scale + shift
        with_head(args.model, args.out, weight, bias)
        report["parity"] = framework_parity(args.out, args.work, "clips", manifest["held_out"][0])
        sets = [("synth", name) for name in synth["calibration"]]
    for kind, name in sets:
        outputs = window_outputs(args.work, kind, name, args.model)
        seed_logits(args.work, args.model, name, outputs["logits"], outputs)
        seed_logits(args.work, args.out, name, outputs["embeds"] @ weight.T + bias, outputs)
        report["checks"][name] = checked(args.work, kind, name, args.out, outputs, weight, bias)
        print(f"head: {name}: logits of both files written (new file checked within {report['checks'][name]:.1e})",
              flush=True)
    report.setdefault("seconds", {})["measure" if args.measure else "fit"] = round(time.time() - began)
    with open(report_path, "w") as f:
        json.dump(report, f, indent=1)


if __name__ == "__main__":
    main()
