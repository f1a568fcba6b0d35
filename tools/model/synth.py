#!/usr/bin/python3
"""Renders the clips of the synthesis families: the phrases `render.py` generates, played by
synthesis written here (`families.py`) instead of a sound font, and mixed as the font clips are.

Three families calibrate when the application holds a verdict back; `fm` is held out entirely and
only ever measured. Every family takes a block of render seeds of its own, after the fonts'.

Output: <work>/synth/<family>/<class>.npz, one float32 array per clip (32 kHz mono), and
<work>/synth/manifest.json.
"""

import argparse
import json
import multiprocessing
import os
import tempfile

import numpy as np

from common import CLASSES, SAMPLE_RATE
from families import FAMILIES, note, patch
from render import SEED_BLOCKS, TAIL_SECONDS, clip_duration, drum_notes, melodic_notes, mix

CALIBRATION = ["additive", "subtractive", "physical"]
HELD_OUT = ["fm"]
OS_THREADS = 4


def family_seed(base, family, c_index):
    return base + 1000 * (len(SEED_BLOCKS) + FAMILIES.index(family)) + c_index


def render_clip(family, cls, duration, rng):
    p = patch(family, cls, rng)
    notes = drum_notes(rng, duration) if cls == "drums" else melodic_notes(rng, cls, duration)
    out = np.zeros(int((duration + TAIL_SECONDS) * SAMPLE_RATE))
    for start, end, pitch, velocity in notes:
        begin = int(start * SAMPLE_RATE)
        held = max(1, int((end - start) * SAMPLE_RATE))
        samples = note(family, cls, p, pitch, held, velocity, rng)
        stop = min(out.size, begin + samples.size)
        out[begin:stop] += samples[:stop - begin]
    peak = np.max(np.abs(out))
    return (out / peak * 0.5).astype(np.float32) if peak > 0 else out.astype(np.float32)


def render_class(task):
    family, cls, count, seed, out_dir = task
    lengths = np.random.default_rng(seed + 500)
    durations = [clip_duration(lengths) for _ in range(count)]
    rng = np.random.default_rng(seed)
    mixed = []
    with tempfile.TemporaryDirectory(prefix="quenda-synth-") as tmp:
        for duration in durations:
            samples = render_clip(family, cls, duration, rng)
            if samples.size == 0 or np.max(np.abs(samples)) < 0.003:
                continue
            mixed.append(mix(rng, samples, tmp))
    path = os.path.join(out_dir, family, f"{cls}.npz")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    np.savez(path, *mixed)
    return family, cls, len(mixed)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--work", required=True)
    parser.add_argument("--per-class", type=int, default=80)
    parser.add_argument("--seed", type=int, default=20261218)
    parser.add_argument("--families", default=",".join(FAMILIES))
    parser.add_argument("--processes", type=int, default=OS_THREADS)
    args = parser.parse_args()
    out_dir = os.path.join(args.work, "synth")
    families = args.families.split(",")
    tasks = [(family, cls, args.per_class, family_seed(args.seed, family, c), out_dir)
             for family in families for c, cls in enumerate(CLASSES)]
    manifest = {"calibration": CALIBRATION, "held_out": HELD_OUT, "counts": {}}
    with multiprocessing.Pool(args.processes) as pool:
        for family, cls, kept in pool.imap_unordered(render_class, tasks):
            manifest["counts"].setdefault(family, {})[cls] = kept
    with open(os.path.join(out_dir, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)
    print("synth: clips per family:", {f: sum(c.values()) for f, c in sorted(manifest["counts"].items())})


if __name__ == "__main__":
    main()
