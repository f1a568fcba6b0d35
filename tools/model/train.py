#!/usr/bin/python3
"""Fits the classifier on the training fonts' features, judges it on the held-out fonts, and
exports the front end and the classifier as one ONNX graph that OpenCV's DNN module runs.

The schedule is fixed (no epoch is picked by its held-out score), so the held-out figures are an
honest estimate for sound fonts the model never heard. The export is refused unless OpenCV's
output matches PyTorch's within 1e-3 for batches of one and five windows.
"""

import argparse
import json
import os
import time

import numpy as np
import torch
from torch import nn

from common import CLASSES, FRAMES, LOG_FLOOR, Classifier, WaveformModel, clip_windows, worker_count

CROP = 256
PARITY_TOLERANCE = 1e-3


def load_font(work, font):
    with np.load(os.path.join(work, "features", f"{font}.npz")) as archive:
        return {key: archive[key] for key in archive.files}


def crop_starts(rng, spans):
    """A crop start for each window that keeps as much of its audio as a crop can hold."""
    starts = np.empty(len(spans), dtype=np.int64)
    for i, (a, b) in enumerate(spans):
        if b - a >= CROP:
            starts[i] = rng.integers(a, b - CROP + 1)
        else:
            low, high = max(0, b - CROP), min(a, FRAMES - CROP)
            starts[i] = rng.integers(low, high + 1) if high >= low else max(0, min(a, FRAMES - CROP))
    return starts


def augment(rng, batch, fill):
    bands = np.linspace(-1.0, 1.0, batch.shape[2])[:, None]
    for x in batch:
        # a different instrument maker's EQ: a smooth curve of up to about ±8 dB over the bands,
        # and a level change, on the frames that hold sound
        curve = rng.uniform(-1, 1) * bands + rng.uniform(-0.8, 0.8) * (bands ** 2 - 1 / 3) + rng.uniform(-1, 1)
        sounding = x[0] > np.log(LOG_FLOOR) + 0.5
        x[0] += np.where(sounding, curve, 0).astype(np.float32)
        shift = int(rng.integers(-2, 3))  # a slightly different register or formant
        if shift:
            x[0] = np.roll(x[0], shift, axis=0)
            if shift > 0:  # the bands rolled round from the top take the lowest true band
                x[0, :shift] = x[0, shift]
            else:
                x[0, shift:] = x[0, shift - 1]
        if rng.random() < 0.5:
            width = int(rng.integers(1, 9))
            at = int(rng.integers(0, x.shape[1] - width))
            x[:, at:at + width, :] = fill
        if rng.random() < 0.5:
            width = int(rng.integers(1, 17))
            at = int(rng.integers(0, x.shape[2] - width))
            x[:, :, at:at + width] = fill
    return batch


def fit(train, epochs, batch_size, seed, widths):
    torch.manual_seed(seed)
    rng = np.random.default_rng(seed)
    features, labels, spans = train["features"], train["labels"], train["spans"]
    active = np.concatenate([features[i, 0, :, spans[i][0]:spans[i][1]].astype(np.float32).ravel()
                             for i in range(0, len(labels), 7)])
    mean, std = float(active.mean()), float(active.std())
    model = Classifier(mean, 1.0 / std, widths)
    steps = epochs * (len(labels) // batch_size)
    optimiser = torch.optim.AdamW(model.parameters(), lr=3e-3, weight_decay=1e-3)
    schedule = torch.optim.lr_scheduler.OneCycleLR(optimiser, max_lr=3e-3, total_steps=steps, pct_start=0.15)
    loss_of = nn.CrossEntropyLoss()
    for epoch in range(epochs):
        model.train()
        order = rng.permutation(len(labels))
        starts = crop_starts(rng, spans)
        total, correct, seen, began = 0.0, 0, 0, time.time()
        for at in range(0, len(order) - batch_size + 1, batch_size):
            index = np.sort(order[at:at + batch_size])
            batch = np.stack([features[i, :, :, starts[i]:starts[i] + CROP] for i in index]).astype(np.float32)
            x = torch.from_numpy(augment(rng, batch, mean))
            y = torch.from_numpy(labels[index].astype(np.int64))
            logits = model(x)
            loss = loss_of(logits, y)
            optimiser.zero_grad()
            loss.backward()
            optimiser.step()
            schedule.step()
            total += float(loss) * len(index)
            correct += int((logits.argmax(1) == y).sum())
            seen += len(index)
        print(f"train: epoch {epoch + 1}/{epochs} loss {total / seen:.3f} accuracy {correct / seen:.3f} "
              f"({time.time() - began:.0f} s)", flush=True)
    return model.eval()


def clip_logits(model, data):
    """The mean of each clip's window logits, as the application averages them."""
    logits = []
    with torch.no_grad():
        for at in range(0, len(data["labels"]), 64):
            logits.append(model(torch.from_numpy(data["features"][at:at + 64].astype(np.float32))).numpy())
    logits = np.concatenate(logits)
    clips = data["clips"]
    count = clips.max() + 1
    means = np.zeros((count, len(CLASSES)))
    np.add.at(means, clips, logits)
    means /= np.bincount(clips, minlength=count)[:, None]
    truth = np.zeros(count, dtype=np.int64)
    truth[clips] = data["labels"]
    return means, truth


def judge(model, held_out):
    report = {}
    all_truth, all_guess = [], []
    for font, data in held_out.items():
        means, truth = clip_logits(model, data)
        guess = means.argmax(1)
        all_truth.append(truth)
        all_guess.append(guess)
        report[font] = confusion_report(truth, guess)
    report["all"] = confusion_report(np.concatenate(all_truth), np.concatenate(all_guess))
    return report


def confusion_report(truth, guess):
    confusion = np.zeros((len(CLASSES), len(CLASSES)), dtype=np.int64)
    np.add.at(confusion, (truth, guess), 1)
    per_class = confusion.diagonal() / np.maximum(1, confusion.sum(1))
    return {"confusion": confusion.tolist(), "per_class": dict(zip(CLASSES, per_class.round(4).tolist())),
            "mean_class_accuracy": float(per_class.mean()), "clips": int(len(truth))}


def print_report(report):
    for font, figures in report.items():
        print(f"held-out {font}: {figures['clips']} clips, mean class accuracy {figures['mean_class_accuracy']:.3f}")
        print("  " + " ".join(f"{c} {a:.2f}" for c, a in figures["per_class"].items()))
    print("confusion (rows: true class, columns: predicted), all held-out clips:")
    print("           " + " ".join(f"{c[:5]:>5}" for c in CLASSES))
    for cls, row in zip(CLASSES, report["all"]["confusion"]):
        print(f"  {cls:>9} " + " ".join(f"{v:5d}" for v in row))


def export(model, path, sample_windows):
    import cv2  # only the export needs OpenCV's Python binding

    full = WaveformModel(model).eval()
    example = torch.from_numpy(np.stack(sample_windows[:5]))
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    torch.onnx.export(full, example, path, input_names=["waveform"], output_names=["qns3_logits"],
                      dynamic_axes={"waveform": {0: "N"}, "qns3_logits": {0: "N"}}, opset_version=13,
                      do_constant_folding=True)
    net = cv2.dnn.readNetFromONNX(path)
    for n in (1, 5):
        with torch.no_grad():
            expected = full(example[:n]).numpy()
        net.setInput(example[:n].numpy())
        actual = net.forward("qns3_logits")
        delta = float(np.abs(actual - expected).max())
        print(f"export: OpenCV vs PyTorch, batch {n}: largest logit difference {delta:.2e}")
        if not delta <= PARITY_TOLERANCE:
            raise SystemExit(f"export: OpenCV disagrees with PyTorch by {delta} for a batch of {n}")
    cv2.setNumThreads(1)
    net.setInput(example[:1].numpy())
    net.forward("qns3_logits")
    began = time.perf_counter()
    for _ in range(5):
        net.setInput(example[:1].numpy())
        net.forward("qns3_logits")
    seconds = (time.perf_counter() - began) / 5
    print(f"export: {path}: {os.path.getsize(path) / 1e6:.2f} MB; one window on one core {seconds * 1000:.0f} ms "
          f"({10 / seconds:.0f}x real time)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--work", required=True)
    parser.add_argument("--model", required=True, help="where to write the ONNX file")
    parser.add_argument("--epochs", type=int, default=30)
    parser.add_argument("--batch", type=int, default=48)
    parser.add_argument("--seed", type=int, default=11)
    parser.add_argument("--widths", default="16,32,64,96", help="channels of the four convolution blocks")
    args = parser.parse_args()
    torch.set_num_threads(worker_count())
    with open(os.path.join(args.work, "clips", "manifest.json")) as f:
        manifest = json.load(f)
    parts = [load_font(args.work, font) for font in manifest["train"]]
    train = {key: np.concatenate([p[key] for p in parts]) for key in ("features", "labels", "spans")}
    print(f"train: {len(train['labels'])} windows from {', '.join(manifest['train'])}")
    widths = tuple(int(w) for w in args.widths.split(","))
    model = fit(train, args.epochs, args.batch, args.seed, widths)
    torch.save({"widths": widths, "state": model.state_dict()}, os.path.join(args.work, "classifier.pt"))
    held_out = {font: load_font(args.work, font) for font in manifest["held_out"]}
    report = judge(model, held_out)
    with open(os.path.join(args.work, "report.json"), "w") as f:
        json.dump(report, f, indent=1)
    print_report(report)
    font = manifest["held_out"][0]
    with np.load(os.path.join(args.work, "clips", font, f"{CLASSES[0]}.npz")) as archive:
        windows = []
        for key in archive.files:
            cut = clip_windows(archive[key])
            if cut:
                windows += [w for w, _, _ in cut[0]]
            if len(windows) >= 5:
                break
    export(model, args.model, windows)


if __name__ == "__main__":
    main()
