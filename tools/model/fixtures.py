#!/usr/bin/python3
"""Renders the small held-out set the application's tests replay, and records what this
pipeline makes of each clip: each window's logits, their mean and the top class.

Two clips per class from a held-out font, one short enough for the short-clip placements and one
long enough for the long-signal windows, saved as 16-bit FLAC with names that say nothing of
their class. The logits are computed from the very samples the files hold, so the application's
decode, windowing and inference must reproduce them.
"""

import argparse
import json
import os
import subprocess
import tempfile
import wave

import numpy as np
import torch

from common import CLASSES, SAMPLE_RATE, WaveformModel, clip_windows, saved_classifier
from render import render_clips

DURATIONS = [1.5, 3.1]  # before the release tail: one short clip and one long signal per class


def write_flac(samples, path):
    with tempfile.TemporaryDirectory(prefix="quenda-fixture-") as tmp:
        wav_path = os.path.join(tmp, "clip.wav")
        with wave.open(wav_path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(SAMPLE_RATE)
            w.writeframes(samples.astype("<i2").tobytes())
        subprocess.run(["sox", wav_path, "--comment", "", path], check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--work", required=True)
    parser.add_argument("--out", required=True, help="the folder the tests read")
    parser.add_argument("--font", default="timgm6mb")
    parser.add_argument("--seed", type=int, default=424242)
    args = parser.parse_args()
    model = WaveformModel(saved_classifier(torch.load(os.path.join(args.work, "classifier.pt")))).eval()
    os.makedirs(args.out, exist_ok=True)
    for name in os.listdir(args.out):
        if name.endswith(".flac"):
            os.remove(os.path.join(args.out, name))
    clips = []
    number = 0
    for index, cls in enumerate(CLASSES):
        for samples in render_clips(args.font, cls, DURATIONS, args.seed + index, held_out=True):
            number += 1
            pcm = np.clip(np.round(samples * 32768.0), -32768, 32767).astype(np.int16)
            name = f"clip-{number:02d}.flac"
            write_flac(pcm, os.path.join(args.out, name))
            windows, short = clip_windows(pcm.astype(np.float32) / 32768.0)
            with torch.no_grad():
                logits = model(torch.from_numpy(np.stack([w for w, _, _ in windows]))).numpy()
            mean = logits.astype(np.float64).mean(axis=0)
            clips.append({"file": name, "class": cls, "top": CLASSES[int(mean.argmax())], "short": short,
                          "windows": len(windows), "logits": [round(float(v), 6) for v in mean],
                          "window_logits": [[round(float(v), 6) for v in row] for row in logits]})
    with open(os.path.join(args.out, "reference.json"), "w") as f:
        json.dump({"font": args.font, "classes": CLASSES, "clips": clips}, f, indent=1)
        f.write("\n")
    size = sum(os.path.getsize(os.path.join(args.out, c["file"])) for c in clips)
    right = sum(c["top"] == c["class"] for c in clips)
    print(f"fixtures: {len(clips)} clips, {size / 1e6:.2f} MB, {right} of them classified as their class")


if __name__ == "__main__":
    main()
