#!/usr/bin/python3
"""Judges a model file and its floors on timbres no fit of it heard: the sample fonts and the
held-out families, beside a reference file (the shipped one) judged on the very same clips.

The sample fonts are the held-out fonts' clips of one or more work folders taken together (a
run's own held-out clips, and the larger sample `render.py --held-out-only` gives). A file passes
the fonts' half when, acting as the application acts (`acting.py`, with its floors), its
precision overall is at least 97 %, every class it gives ten verdicts or more at least 90 %, no
class more than 4 points below the reference's (where both give it ten verdicts or more), and its
coverage (acted-on clips over all clips) at least 40 %. It passes the families' half when its
precision pooled over the held-out families is at least 95 % and none is below 90 %.

Every figure carries its 95 % Wilson interval. The draws tell how firm the fonts' half is: each
draw takes every class's clips with replacement to that class's count, both files judged on the
same draw; the half itself is decided on the sample.

    unheard.py --model M --floors F --reference R --reference-floors RF \\
        --sample WORK [--sample WORK2] [--family WORK:NAME ...] --report out.json

`--floors` and `--reference-floors` read a JSON file's `floors` (an `abstain.py` report or
`floors.json`); without them a file is judged with no floor. With `--time`, the time of one
classification of one window on one core is measured for both files in alternation.
"""

import argparse
import json
import os
import time

import numpy as np

from abstain import joined, read_floors, set_view
from acting import acted_on
from common import CLASSES

Z = 1.959963984540054
DRAWS = 10000
DRAW_SEED = 20271231
OVERALL = 0.97
PER_CLASS = 0.90
BELOW_REFERENCE = 0.04
COVERAGE = 0.40
MIN_VERDICTS = 10
FAMILIES_POOLED = 0.95
FAMILY_EACH = 0.90


def wilson(k, n):
    if n == 0:
        return None
    p = k / n
    centre = (p + Z * Z / (2 * n)) / (1 + Z * Z / n)
    half = Z * np.sqrt(p * (1 - p) / n + Z * Z / (4 * n * n)) / (1 + Z * Z / n)
    return [round(float(centre - half), 4), round(float(centre + half), 4)]


def share(k, n):
    return {"of": int(n), "count": int(k), "share": round(k / n, 4) if n else None, "ci": wilson(k, n)}


def verdicts(view, floors):
    guess, acted = acted_on(view, floors=floors)
    return guess, acted, guess == view["truth"]


def figures(view, floors):
    """Verdicts, wrong ones, precision and coverage, overall and per class, with intervals."""
    guess, acted, right = verdicts(view, floors)
    truth = view["truth"]
    out = {"clips": int(truth.size), "verdicts": int(acted.sum()), "wrong": int((acted & ~right).sum()),
           "precision": share((acted & right).sum(), acted.sum()), "coverage": share(acted.sum(), truth.size),
           "per_class": {}}
    for k, cls in enumerate(CLASSES):
        mine = acted & (guess == k)
        out["per_class"][cls] = {"verdicts": int(mine.sum()), "wrong": int((mine & ~right).sum()),
                                 "precision": share((mine & right).sum(), mine.sum()),
                                 "coverage": share((acted & (truth == k)).sum(), (truth == k).sum())}
    out["wrong_as"] = {f"{CLASSES[t]} heard as {CLASSES[g]}": int(n) for (t, g), n in sorted(
        _pairs(truth[acted & ~right], guess[acted & ~right]).items(), key=lambda kv: -kv[1])}
    return out


def _pairs(truth, guess):
    counts = {}
    for t, g in zip(truth.tolist(), guess.tolist()):
        counts[(t, g)] = counts.get((t, g), 0) + 1
    return counts


def fonts_half(verdict_count, right_count, clip_count, ref_verdicts, ref_right):
    """The conditions of the fonts' half from per-class counts (arrays over the classes)."""
    total = verdict_count.sum()
    overall = right_count.sum() / total if total else 0.0
    with np.errstate(invalid="ignore", divide="ignore"):
        precision = np.where(verdict_count > 0, right_count / np.maximum(verdict_count, 1), np.nan)
        ref_precision = np.where(ref_verdicts > 0, ref_right / np.maximum(ref_verdicts, 1), np.nan)
    counted = verdict_count >= MIN_VERDICTS
    both = counted & (ref_verdicts >= MIN_VERDICTS)
    failing_class = [CLASSES[k] for k in range(len(CLASSES)) if counted[k] and precision[k] < PER_CLASS]
    below = [CLASSES[k] for k in range(len(CLASSES)) if both[k] and precision[k] < ref_precision[k] - BELOW_REFERENCE]
    coverage = total / clip_count
    return {"overall": bool(overall >= OVERALL), "per_class": not failing_class, "below_reference": not below,
            "coverage": bool(coverage >= COVERAGE), "classes_below_90": failing_class,
            "classes_4_points_below": below}


def class_counts(guess, acted, right):
    v = np.bincount(guess[acted], minlength=len(CLASSES))
    r = np.bincount(guess[acted & right], minlength=len(CLASSES))
    return v, r


def draws(view, candidate, reference):
    """The spread of the fonts' half over draws of the sample, both files judged on each."""
    truth = view["truth"]
    g, a, r = candidate
    rg, ra, rr = reference
    members = [np.flatnonzero(truth == k) for k in range(len(CLASSES))]
    rng = np.random.default_rng(DRAW_SEED)
    overall, coverage, per_class = [], [], []
    met = 0
    failed = {}
    for _ in range(DRAWS):
        idx = np.concatenate([rng.choice(m, size=m.size, replace=True) for m in members if m.size])
        v, rt = class_counts(g[idx], a[idx], r[idx])
        rv, rrt = class_counts(rg[idx], ra[idx], rr[idx])
        verdict = fonts_half(v, rt, idx.size, rv, rrt)
        overall.append(rt.sum() / max(1, v.sum()))
        coverage.append(v.sum() / idx.size)
        with np.errstate(invalid="ignore", divide="ignore"):
            per_class.append(np.where(v > 0, rt / np.maximum(v, 1), np.nan))
        ok = verdict["overall"] and verdict["per_class"] and verdict["below_reference"] and verdict["coverage"]
        met += ok
        for key in ("overall", "per_class", "below_reference", "coverage"):
            if not verdict[key]:
                failed[key] = failed.get(key, 0) + 1
        for cls in verdict["classes_4_points_below"]:
            failed[f"4 points: {cls}"] = failed.get(f"4 points: {cls}", 0) + 1
        for cls in verdict["classes_below_90"]:
            failed[f"below 90: {cls}"] = failed.get(f"below 90: {cls}", 0) + 1
    per_class = np.array(per_class)

    def spread(values):
        values = np.asarray(values, dtype=float)
        values = values[~np.isnan(values)]
        return [round(float(np.percentile(values, 2.5)), 4), round(float(np.percentile(values, 97.5)), 4)] \
            if values.size else None

    return {"draws": DRAWS, "seed": DRAW_SEED, "met": round(met / DRAWS, 4),
            "failed": {k: round(n / DRAWS, 4) for k, n in sorted(failed.items())},
            "overall": spread(overall), "coverage": spread(coverage),
            "per_class": {cls: spread(per_class[:, k]) for k, cls in enumerate(CLASSES)}}


def sample_view(folders, model):
    views = []
    for work in folders:
        with open(os.path.join(work, "clips", "manifest.json")) as f:
            held_out = json.load(f)["held_out"]
        views += [set_view(work, "clips", font, model) for font in held_out]
    return joined(views)


def judge_sample(folders, model, floors, ref_model, ref_floors, with_draws=True):
    view = sample_view(folders, model)
    ref_view = sample_view(folders, ref_model)
    assert (view["truth"] == ref_view["truth"]).all()
    cand = verdicts(view, floors)
    ref = verdicts(ref_view, ref_floors)
    v, r = class_counts(*cand)
    rv, rr = class_counts(*ref)
    out = {"candidate": figures(view, floors), "reference": figures(ref_view, ref_floors),
           "half": fonts_half(v, r, view["truth"].size, rv, rr)}
    out["half"]["passes"] = all(out["half"][k] for k in ("overall", "per_class", "below_reference", "coverage"))
    if with_draws:
        out["draws"] = draws(view, cand, ref)
        out["reference_draws"] = draws(ref_view, ref, ref)
    return out


def judge_families(families, model, floors):
    out = {}
    pooled_right = pooled = 0
    for spec in families:
        work, name = spec.rsplit(":", 1)
        view = set_view(work, "synth", name, model)
        out[name] = figures(view, floors)
        pooled += out[name]["verdicts"]
        pooled_right += out[name]["verdicts"] - out[name]["wrong"]
    precision = share(pooled_right, pooled)
    passes = bool(pooled and precision["share"] >= FAMILIES_POOLED
                  and all(f["precision"]["share"] is not None and f["precision"]["share"] >= FAMILY_EACH
                          for f in out.values()))
    return {"families": out, "pooled": precision, "passes": passes}


def time_one(paths, window, turns=60):
    import cv2

    cv2.setNumThreads(1)
    nets = {p: cv2.dnn.readNetFromONNX(p) for p in paths}
    batch = window[None]
    for net in nets.values():  # the first forward builds the graph
        net.setInput(batch)
        net.forward("qns3_logits")
    took = {p: [] for p in paths}
    for _ in range(turns):
        for p, net in nets.items():
            at = time.perf_counter()
            net.setInput(batch)
            net.forward("qns3_logits")
            took[p].append(1000 * (time.perf_counter() - at))
    return {os.path.basename(os.path.dirname(p)) + "/" + os.path.basename(p):
            {"median_ms": round(float(np.median(t)), 2), "bytes": os.path.getsize(p)} for p, t in took.items()}


def line(name, f):
    p, c = f["precision"], f["coverage"]
    pct = (lambda s: "-" if s["share"] is None else f"{100 * s['share']:.1f} % ({100 * s['ci'][0]:.1f}–{100 * s['ci'][1]:.1f})")
    return f"{name}: {f['verdicts']} verdicts, {f['wrong']} wrong, precision {pct(p)}, coverage {pct(c)}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--model", required=True)
    parser.add_argument("--floors")
    parser.add_argument("--reference", required=True)
    parser.add_argument("--reference-floors")
    parser.add_argument("--sample", action="append", default=[], help="a work folder whose held-out fonts' clips "
                                                                      "are part of the sample")
    parser.add_argument("--family", action="append", default=[], help="WORK:NAME, a held-out family's clips")
    parser.add_argument("--no-draws", action="store_true")
    parser.add_argument("--time", action="store_true")
    parser.add_argument("--report", required=True)
    args = parser.parse_args()
    floors = read_floors(args.floors) if args.floors else None
    ref_floors = read_floors(args.reference_floors) if args.reference_floors else None
    report = {"model": os.path.abspath(args.model), "reference": os.path.abspath(args.reference),
              "floors": None if floors is None else floors.tolist(),
              "reference_floors": None if ref_floors is None else ref_floors.tolist()}
    if args.sample:
        report["sample"] = judge_sample(args.sample, args.model, floors, args.reference, ref_floors,
                                        not args.no_draws)
        for i, work in enumerate(args.sample):
            report[f"sample_part_{i}"] = {"work": work, **judge_sample([work], args.model, floors, args.reference,
                                                                      ref_floors, False)}
    if args.family:
        report["families"] = judge_families(args.family, args.model, floors)
        report["reference_families"] = judge_families(args.family, args.reference, ref_floors)
    if args.time:
        from measure import held_out_windows

        with open(os.path.join(args.sample[0], "clips", "manifest.json")) as f:
            font = json.load(f)["held_out"][0]
        windows = held_out_windows(args.sample[0], font)[0]
        report["time"] = time_one([args.reference, args.model], windows[0])
    with open(args.report, "w") as f:
        json.dump(report, f, indent=1)
    if "sample" in report:
        s = report["sample"]
        print(line("sample fonts, reference", s["reference"]))
        print(line("sample fonts, candidate", s["candidate"]))
        for cls, c in s["candidate"]["per_class"].items():
            print("  " + line(cls, c))
        print("fonts' half:", s["half"])
        if "draws" in s:
            print("draws: candidate meets", s["draws"]["met"], s["draws"]["failed"], "overall", s["draws"]["overall"],
                  "coverage", s["draws"]["coverage"])
            print("draws: reference meets", s["reference_draws"]["met"])
    if "families" in report:
        for name, f in report["families"]["families"].items():
            print(line(f"{name}, candidate", f))
            print(line(f"{name}, reference", report["reference_families"]["families"][name]))
        print("families' half:", report["families"]["passes"], report["families"]["pooled"])
    if "time" in report:
        print("time:", report["time"])


if __name__ == "__main__":
    main()
