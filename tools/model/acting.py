"""The verdicts the application acts on, and how often they are right.

The application averages a clip's window logits, takes the softmax and acts on the top class
when its confidence is 0.9 or more (the threshold of a model with the native `qns3_logits`
output), except that it never acts on an sfx verdict, nor on a short clip whose placements do
not all have the same top class, nor on a verdict whose energy (log Σ exp of the mean logits)
is below its class's floor, when the model has floors (`abstain.py` fits them). The low-frequency correction towards bass is not part of it:
the engine measures the low frequencies only for models of the other kinds. A clip the
application refuses as silent gets no verdict.

Precision of a class: of the verdicts of that class acted on, the share that are right.
Coverage of a class: of the clips of that class, the share that get a verdict acted on (right or
wrong); `right` is the share that get the right one.
"""

import numpy as np

from common import CLASSES

THRESHOLD = 0.9
NEVER_ACTED_ON = ("sfx",)


def softmax(logits):
    z = np.asarray(logits, dtype=np.float64)
    z = z - z.max(axis=-1, keepdims=True)
    e = np.exp(z)
    return e / e.sum(axis=-1, keepdims=True)


def clip_view(window_logits, clips, labels, short):
    """Per clip: the mean of its windows' logits, whether all its windows share a top class, its
    class and whether it is a short clip, from per-window arrays."""
    count = int(clips.max()) + 1
    means = np.zeros((count, window_logits.shape[1]))
    np.add.at(means, clips, window_logits)
    means /= np.bincount(clips, minlength=count)[:, None]
    tops = window_logits.argmax(1)
    first = np.full(count, -1)
    agree = np.ones(count, dtype=bool)
    for clip, top in zip(clips, tops):
        if first[clip] < 0:
            first[clip] = top
        elif first[clip] != top:
            agree[clip] = False
    truth = np.zeros(count, dtype=np.int64)
    truth[clips] = labels
    is_short = np.zeros(count, dtype=bool)
    is_short[clips] = short
    return {"means": means, "agree": agree, "truth": truth, "short": is_short}


def energy(means):
    """log Σ exp of each clip's mean logits: low for inputs unlike anything the model was fitted on."""
    z = np.asarray(means, dtype=np.float64)
    top = z.max(axis=-1)
    return top + np.log(np.exp(z - top[..., None]).sum(axis=-1))


def acted_on(view, threshold=THRESHOLD, floors=None, keep=None):
    """Each clip's verdict and whether the application acts on it. `floors`, when given, holds
    each class's lowest energy acted on (−inf for none); `keep`, when given, is false for the
    clips a further rule holds back."""
    confidence = softmax(view["means"])
    guess = confidence.argmax(1)
    acted = confidence.max(1) >= threshold
    for label in NEVER_ACTED_ON:
        acted &= guess != CLASSES.index(label)
    acted &= ~view["short"] | view["agree"]
    if floors is not None:
        acted &= energy(view["means"]) >= np.asarray(floors)[guess]
    if keep is not None:
        acted &= keep
    return guess, acted


def acting_report(view, threshold=THRESHOLD, floors=None, keep=None):
    guess, acted = acted_on(view, threshold, floors, keep)
    truth = view["truth"]
    right = acted & (guess == truth)
    per_class = {}
    for k, cls in enumerate(CLASSES):
        verdicts = int((acted & (guess == k)).sum())
        clips = int((truth == k).sum())
        per_class[cls] = {
            "verdicts": verdicts,
            "precision": round(float((right & (guess == k)).sum()) / verdicts, 4) if verdicts else None,
            "clips": clips,
            "coverage": round(float((acted & (truth == k)).sum()) / max(1, clips), 4),
            "right": round(float((right & (truth == k)).sum()) / max(1, clips), 4),
        }
    verdicts = int(acted.sum())
    acting = ~np.isin(truth, [CLASSES.index(c) for c in NEVER_ACTED_ON])
    return {
        "threshold": threshold,
        "never_acted_on": list(NEVER_ACTED_ON),
        "verdicts": verdicts,
        "wrong": int(verdicts - right.sum()),
        "precision": round(float(right.sum()) / verdicts, 4) if verdicts else None,
        "clips": int(truth.size),
        "coverage": round(verdicts / max(1, truth.size), 4),
        "coverage_of_acted_classes": round(float(acted[acting].sum()) / max(1, acting.sum()), 4),
        "right": round(float(right.sum()) / max(1, truth.size), 4),
        "held_back_disagreeing_short_clips": int((view["short"] & ~view["agree"]
                                                  & (softmax(view["means"]).max(1) >= threshold)).sum()),
        "per_class": per_class,
    }


def print_acting(name, report):
    def pct(v):
        return "   -  " if v is None else f"{100 * v:5.1f}%"

    print(f"acted on, {name}: {report['verdicts']} of {report['clips']} clips at {report['threshold']} "
          f"(coverage {pct(report['coverage'])}, of the acted-on classes {pct(report['coverage_of_acted_classes'])}), "
          f"precision {pct(report['precision'])}, {report['wrong']} wrong")
    print("  class      verdicts precision  clips coverage  right")
    for cls, figures in report["per_class"].items():
        print(f"  {cls:>9} {figures['verdicts']:8d}   {pct(figures['precision'])} {figures['clips']:6d}  "
              f"{pct(figures['coverage'])} {pct(figures['right'])}")
