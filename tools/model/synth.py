#!/usr/bin/python3
"""Renders the clips of the synthesis families: the phrases `render.py` generates, played by
synthesis written here (`families.py`) instead of a sound font, and mixed as the font clips are.

Twenty-eight families, `additive`, `subtractive`, `physical`, `fm`, `wavetable`, `granular`,
`phasedist`, `chiptune`, `vocoder`, `spectral`, `westcoast`, `fof`, `terrain`, `gendyn`,
`limitcycle`, `scanned`, `sync`, `walsh`, `dsf`, `shifter`, `modal`, `shaper`, `dispersion`,
`pulsar`, `subharmonic`, `lpc`, `paf` and `fbam`, are training augmentation (`--train`: clips of their own
seed blocks, some with a change of timbre as the fonts' training clips get, fitted on beside the
fonts). `ringmod`, which no fit has heard, calibrates the floors of a file trained on them; `fdn`
is held out entirely and only ever measured, from a block of its own: no file and no figure has
met it. Every family takes blocks of render seeds of its
own, after the fonts', and no two blocks are the same. Without `--families`, only the
calibration and held-out families are rendered; a family rendered with `--families` and not held
out calibrates (its floors clips are what `abstain.py` fits on), and the manifest keeps every
family the folder holds.

Output: <work>/synth/<family>/<class>.npz, one float32 array per clip (32 kHz mono), and
<work>/synth/manifest.json; with `--train`, <work>/clips/synth-<family>/<class>.npz, named in
<work>/clips/manifest.json's `augment`.
"""

import argparse
import json
import multiprocessing
import os
import tempfile

import numpy as np

from common import CLASSES, SAMPLE_RATE
from families import FAMILIES, note, patch
from render import (SEED_BLOCKS, TAIL_SECONDS, TIMBRE_SEED, TIMBRE_SHARE, clip_duration, drum_notes, melodic_notes,
                    mix, timbre)

TRAINING = ["additive", "subtractive", "physical", "fm", "wavetable", "granular", "phasedist", "chiptune", "vocoder",
            "spectral", "westcoast", "fof", "terrain", "gendyn", "limitcycle", "scanned", "sync", "walsh", "dsf",
            "shifter", "modal", "shaper", "dispersion", "pulsar", "subharmonic", "lpc", "paf",
            "fbam", "fdn", "mesh", "convolve"]
CALIBRATION = ["ringmod"]
HELD_OUT = ["vps", "modfm"]
TRAINING_BLOCK = 20  # the training clips' seed blocks start this many blocks after the fonts'
OS_THREADS = 4


def family_seed(base, family, c_index, training=False):
    index = FAMILIES.index(family)
    if training:
        if index >= 2 * TRAINING_BLOCK:
            raise SystemExit(f"synth: {family}'s training block would be another family's floors block")
        block = TRAINING_BLOCK + index
    elif index < TRAINING_BLOCK:
        block = index
    else:
        # past the training blocks, so that no family's floors clips share seeds with another's training clips
        block = 3 * TRAINING_BLOCK + index - TRAINING_BLOCK
    return base + 1000 * (len(SEED_BLOCKS) + block) + c_index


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
    family, cls, count, seed, out_dir, training = task
    lengths = np.random.default_rng(seed + 500)
    durations = [clip_duration(lengths) for _ in range(count)]
    rng = np.random.default_rng(seed)
    changes = np.random.default_rng(seed + TIMBRE_SEED)
    mixed = []
    with tempfile.TemporaryDirectory(prefix="quenda-synth-") as tmp:
        for duration in durations:
            samples = render_clip(family, cls, duration, rng)
            if samples.size == 0 or np.max(np.abs(samples)) < 0.003:
                continue
            if training and changes.random() < TIMBRE_SHARE:
                samples = timbre(changes, samples, tmp)
            mixed.append(mix(rng, samples, tmp))
    path = os.path.join(out_dir, ("synth-" if training else "") + family, f"{cls}.npz")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    np.savez(path, *mixed)
    return family, cls, len(mixed)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--work", required=True)
    parser.add_argument("--per-class", type=int, default=80)
    parser.add_argument("--seed", type=int, default=20261218)
    parser.add_argument("--families", help="the families to render (default: the calibration and held-out ones, "
                                           "or with --train the training ones)")
    parser.add_argument("--processes", type=int, default=OS_THREADS)
    parser.add_argument("--train", action="store_true",
                        help="render the training families' own clips beside the fonts' (after render.py)")
    args = parser.parse_args()
    families = args.families.split(",") if args.families else (TRAINING if args.train else CALIBRATION + HELD_OUT)
    if args.train and not set(families) <= set(TRAINING):
        raise SystemExit(f"synth: the held-out families {sorted(set(families) - set(TRAINING))} are never trained on")
    out_dir = os.path.join(args.work, "clips" if args.train else "synth")
    tasks = [(family, cls, args.per_class, family_seed(args.seed, family, c, args.train), out_dir, args.train)
             for family in families for c, cls in enumerate(CLASSES)]
    counts = {}
    with multiprocessing.Pool(args.processes) as pool:
        for family, cls, kept in pool.imap_unordered(render_class, tasks):
            counts.setdefault(("synth-" if args.train else "") + family, {})[cls] = kept
    if args.train:
        path = os.path.join(out_dir, "manifest.json")
        with open(path) as f:
            manifest = json.load(f)
        # families rendered on their own join those rendered before rather than replace them
        manifest["augment"] = sorted(set(manifest.get("augment", [])) | set(counts))
        manifest["counts"].update(counts)
    else:
        # the manifest names the families the folder holds, each in its role: those rendered now
        # join those rendered before, and a family not held out calibrates
        path = os.path.join(out_dir, "manifest.json")
        manifest = {"calibration": [], "held_out": [], "counts": {}}
        if os.path.exists(path):
            with open(path) as f:
                manifest = json.load(f)
        for family in counts:
            role = "held_out" if family in HELD_OUT else "calibration"
            other = "calibration" if role == "held_out" else "held_out"
            manifest[other] = [f for f in manifest[other] if f != family]
            manifest[role] = sorted(set(manifest[role]) | {family})
        manifest["counts"].update(counts)
    with open(path, "w") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)
    print("synth: clips per family:", {f: sum(c.values()) for f, c in sorted(counts.items())})


if __name__ == "__main__":
    main()
