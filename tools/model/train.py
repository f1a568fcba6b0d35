#!/usr/bin/python3
"""Fits the classifier on the training fonts' features, calibrates its logits on training data,
judges it on the held-out fonts, and exports the front end and the classifier as one ONNX graph
that OpenCV's DNN module runs.

Nothing is chosen on the held-out fonts. The schedule is fixed (no epoch is picked by any
score). The calibration is fitted on cross-font predictions of the training fonts, one font left
out at a time: a classifier fitted on every training font but one judges the clips of the one
left out, as the shipped one meets a font it never heard, and a per-class scale and bias of the
logits is fitted to the predictions of every font so judged and then tightened until the
verdicts the application would act on reach their precision targets there. The scale and bias are folded into the final linear layer, so the graph's interface stays
as it is. The export is refused unless OpenCV's output matches PyTorch's within 1e-3 for
batches of one and five windows.

  train.py --work W --fit all|without-<font>   fits one classifier into W/fits/ (train.sh runs
          [--start FILE [--distil] [--grow N,N,N,N]]
          [--mixup all|confusions]             them all at once), from scratch or from the
                                               classifier of an exported file (with --grow, only
                                               channels added beside its blocks are fitted; with
                                               --mixup, the windows fitted to their labels are
                                               mixed with other classes')
  train.py --work W --model M [--final F]      fits what W/fits/ lacks, calibrates, judges and
          [--uncalibrated]                     exports F (`all`, or a fit without one font
                                               calibrated on its own predictions of that font;
                                               with --uncalibrated the calibration is fitted
                                               and reported but not folded in)
"""

import argparse
import copy
import json
import os
import time

import numpy as np
import torch
from torch import nn

from acting import acting_report, clip_view, print_acting
from common import (CLASSES, FRAMES, LOG_FLOOR, Classifier, WaveformModel, block, clip_windows, saved_classifier,
                    widths_of, worker_count)

CROP = 256
PARITY_TOLERANCE = 1e-3
# What the cross-font predictions must reach at the acting threshold. Above the goal for the
# held-out fonts (95 % overall, 90 % for every class), since those fonts may lie further from the
# training fonts than the training fonts lie from each other.
TARGET_PRECISION = 0.97
TARGET_CLASS_PRECISION = 0.93
FEWEST_VERDICTS = 10  # a class with fewer acted-on verdicts is not tightened for its precision
TIMED_STEPS = 20  # the steps whose pace a fitting reports before it goes on
# The classes whose voices a family never heard is heard confusing, each with the others of its
# group: plucked and struck strings, reeds and voices and brass, synthesised voices and bowed ones.
CONFUSIONS = (("guitar", "keys"), ("brass", "vocal", "woodwinds"), ("strings", "synth"))
MIXUP_ALPHA = 0.4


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
    index = np.arange(batch.shape[2])[:, None]
    floor = np.float32(np.log(LOG_FLOOR))
    for x in batch:
        # a different instrument maker's EQ: a smooth curve of up to about ±8 dB over the bands,
        # and a level change, on the frames that hold sound
        curve = rng.uniform(-1, 1) * bands + rng.uniform(-0.8, 0.8) * (bands ** 2 - 1 / 3) + rng.uniform(-1, 1)
        sounding = x[0] > np.log(LOG_FLOOR) + 0.5
        # another font's samples: a few resonances and dips of up to about ±3 dB, a few bands wide
        for _ in range(int(rng.integers(0, 4))):
            curve = curve + rng.uniform(-0.7, 0.7) * np.exp(-0.5 * ((index - rng.uniform(0, batch.shape[2]))
                                                                    / rng.uniform(1.5, 6)) ** 2)
        # a font's low-rate samples: the top of the spectrum rolled off above a random band
        if rng.random() < 0.3:
            cutoff = rng.uniform(36, batch.shape[2])
            curve = curve - rng.uniform(0.15, 0.8) * np.maximum(0, index - cutoff)
        x[0] = np.maximum(floor, x[0] + np.where(sounding, curve, 0).astype(np.float32))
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


def mixing_partners(mixup):
    """Which classes a window fitted to its label may be mixed with: under `all`, every other
    class; under `confusions`, the others of its group in CONFUSIONS (a class in no group is
    never mixed)."""
    n = len(CLASSES)
    if mixup == "all":
        return ~np.eye(n, dtype=bool)
    allowed = np.zeros((n, n), dtype=bool)
    for group in CONFUSIONS:
        index = [CLASSES.index(c) for c in group]
        for i in index:
            for j in index:
                allowed[i, j] = i != j
    return allowed


def mix(rng, batch, labels, free, allowed, alpha=MIXUP_ALPHA):
    """Mixes each window `free` marks with another free window of a class `allowed` beside its
    own, in the log mel bands, by a weight drawn from Beta(alpha, alpha) and kept the larger share
    its own. Returns the partners and the weights of the windows' own labels (one where unmixed),
    so that a timbre between two classes' is fitted to be as unsure between them."""
    original = batch.copy()
    partner = np.arange(len(batch))
    weight = np.ones(len(batch), dtype=np.float32)
    for i in np.flatnonzero(free):
        candidates = np.flatnonzero(free & allowed[labels[i]][labels])
        if len(candidates) == 0:
            continue
        j = int(rng.choice(candidates))
        share = rng.beta(alpha, alpha)
        share = np.float32(max(share, 1 - share))
        batch[i] = share * original[i] + (1 - share) * original[j]
        partner[i], weight[i] = j, share
    return partner, weight


def classifier_from_file(path, widths, train):
    """The classifier of an exported file, ready to train on (`widths`, when not None, is what the
    file must hold; otherwise it is read from the file). The export folds each batch
    normalisation into the convolution before it; here it is unfolded again, with the statistics
    of the convolutions' outputs on some training windows, so that the network computes exactly
    what the file does (with its running statistics) and batch statistics start near them."""
    import onnx
    from onnx import numpy_helper

    graph = onnx.load(path).graph
    weights = {i.name: numpy_helper.to_array(i) for i in graph.initializer}
    convs = [node for node in graph.node if node.op_type == "Conv" and not node.input[1].startswith("front.")]
    if widths is None:
        widths = tuple(int(weights[node.input[1]].shape[0]) for node in convs)
    model = Classifier(float(weights["classifier.mean"]), float(weights["classifier.scale"]), widths)
    if len(convs) != len(model.features) or weights["classifier.head.weight"].shape != model.head.weight.shape:
        raise SystemExit(f"train: {path} does not hold a classifier of widths {widths}")
    with torch.no_grad():
        for layer, node in zip(model.features, convs):
            conv, norm = layer[0], layer[1]
            conv.weight.copy_(torch.from_numpy(weights[node.input[1]]))
            norm.weight.fill_(1.0)
            norm.bias.copy_(torch.from_numpy(weights[node.input[2]]))
            norm.running_mean.zero_()
            norm.running_var.fill_(1.0 - norm.eps)
        model.head.weight.copy_(torch.from_numpy(weights["classifier.head.weight"]))
        model.head.bias.copy_(torch.from_numpy(weights["classifier.head.bias"]))
    model.eval()
    sample = train["features"][np.random.default_rng(0).permutation(len(train["labels"]))[:256]]
    sums = [[0.0, 0.0, 0] for _ in model.features]

    def recorder(k):
        def record(_module, _inputs, output):
            z = output.double().transpose(0, 1).reshape(output.shape[1], -1)
            sums[k][0] = sums[k][0] + z.sum(1)
            sums[k][1] = sums[k][1] + z.square().sum(1)
            sums[k][2] += z.shape[1]
        return record

    hooks = [layer[0].register_forward_hook(recorder(k)) for k, layer in enumerate(model.features)]
    before = []
    with torch.no_grad():
        for at in range(0, len(sample), 32):
            before.append(model(torch.from_numpy(sample[at:at + 32].astype(np.float32))))
    for hook in hooks:
        hook.remove()
    with torch.no_grad():
        for layer, (total, squares, count) in zip(model.features, sums):
            norm = layer[1]
            mean = total / count
            std = (squares / count - mean.square()).clamp_min(1e-8).sqrt()
            # gamma·(z − m)/s + (m + b) with gamma = s is z + b, what the folded file computes
            norm.weight.copy_(std.float())
            norm.bias.add_(mean.float())
            norm.running_mean.copy_(mean.float())
            norm.running_var.copy_((std.square() - norm.eps).clamp_min(1e-8).float())
        after = torch.cat([model(torch.from_numpy(sample[at:at + 32].astype(np.float32)))
                           for at in range(0, len(sample), 32)])
    delta = float((after - torch.cat(before)).abs().max())
    print(f"train: started from {path}: largest logit difference after unfolding {delta:.2e}", flush=True)
    if not delta <= PARITY_TOLERANCE:
        raise SystemExit(f"train: the classifier unfolded from {path} differs from it by {delta}")
    return model


class Grown(nn.Module):
    """A classifier kept as it is, with channels added beside each of its blocks: each added
    channel reads every channel of the block before, the kept ones never read the added ones, and
    the added channels' own head starts at zero. Only the added channels are fitted, so the kept
    classifier's judgement is changed only by what the added channels respond to; at the start
    the whole gives exactly the kept classifier's logits."""

    def __init__(self, base, added):
        super().__init__()
        self.base = base.eval()
        for weight in self.base.parameters():
            weight.requires_grad_(False)
        self.register_buffer("mean", base.mean.clone())
        self.register_buffer("scale", base.scale.clone())
        kept = widths_of(base)
        inputs = [1] + [k + a for k, a in zip(kept[:-1], added[:-1])]
        self.added = nn.ModuleList(block(i, a) for i, a in zip(inputs, added))
        self.dropout = nn.Dropout(0.3)
        self.head = nn.Linear(added[-1], len(CLASSES))
        with torch.no_grad():
            self.head.weight.zero_()
            self.head.bias.zero_()

    def train(self, mode=True):
        super().train(mode)
        self.base.eval()  # the kept classifier computes with its own running statistics throughout
        return self

    def forward(self, logmel):
        x = (logmel - self.mean) * self.scale
        kept, added = x, x
        for k, (layer, extra) in enumerate(zip(self.base.features, self.added)):
            reads = added if k == 0 else torch.cat([kept, added], 1)
            kept, added = layer(kept), extra(reads)
        kept = nn.functional.adaptive_max_pool2d(kept, 1).flatten(1)
        added = nn.functional.adaptive_max_pool2d(added, 1).flatten(1)
        return self.base.head(kept) + self.head(self.dropout(added))


def grown_to_plain(grown):
    """The same network as one wider classifier (its blocks' kept channels first), which computes
    what the grown one does in evaluation: the kept channels' weights on the added ones are zero."""
    kept = widths_of(grown.base)
    added = [extra[0].out_channels for extra in grown.added]
    plain = Classifier(float(grown.mean), float(grown.scale), tuple(k + a for k, a in zip(kept, added)))
    with torch.no_grad():
        for k, (layer, extra, target) in enumerate(zip(grown.base.features, grown.added, plain.features)):
            conv = target[0].weight
            conv.zero_()
            conv[:kept[k], :layer[0].in_channels] = layer[0].weight
            conv[kept[k]:] = extra[0].weight
            for attribute in ("weight", "bias", "running_mean", "running_var"):
                value = getattr(target[1], attribute)
                value[:kept[k]] = getattr(layer[1], attribute)
                value[kept[k]:] = getattr(extra[1], attribute)
        plain.head.weight.copy_(torch.cat([grown.base.head.weight, grown.head.weight], 1))
        plain.head.bias.copy_(grown.base.head.bias + grown.head.bias)
    return plain.eval()


def fit(train, epochs, batch_size, seed, widths, name, threads=None, start=None, learning_rate=3e-3,
        checkpoint=None, teacher=None, mixup=None):
    """`threads`, when given, says before each epoch how many threads the fitting may use;
    `start`, when given, is the classifier the fitting starts from. `teacher`, when given, is a
    frozen classifier whose probabilities on the same augmented crops are the targets of the
    windows `train["taught"]` marks (the divergence of the fit's softmax from the teacher's), so
    that what the fit learns from the other windows does not move what it says about these;
    every other window is fitted to its label. `checkpoint`, when given, is
    a file written after every epoch (the weights, the optimiser, the schedule and both random
    generators) and read back at the start, so that a fitting stopped anywhere goes on from its
    last whole epoch to the very weights it would have reached without the stop. `mixup`, when
    given (`all` or `confusions`, as `mixing_partners` reads it), mixes the windows fitted to
    their labels with each other's, each fitted to both labels by their shares."""
    torch.manual_seed(seed)
    rng = np.random.default_rng(seed)
    features, labels, spans = train["features"], train["labels"], train["spans"]
    if start is None:
        active = np.concatenate([features[i, 0, :, spans[i][0]:spans[i][1]].astype(np.float32).ravel()
                                 for i in range(0, len(labels), 7)])
        mean, std = float(active.mean()), float(active.std())
        model = Classifier(mean, 1.0 / std, widths)
    else:
        model, mean = start, float(start.mean)
    steps = epochs * (len(labels) // batch_size)
    optimiser = torch.optim.AdamW(model.parameters(), lr=learning_rate, weight_decay=1e-3)
    schedule = torch.optim.lr_scheduler.OneCycleLR(optimiser, max_lr=learning_rate, total_steps=steps,
                                                   pct_start=0.15)
    taught = torch.from_numpy(train["taught"]) if teacher is not None else None
    allowed = mixing_partners(mixup) if mixup else None
    first = 0
    if checkpoint and os.path.exists(checkpoint):
        saved = torch.load(checkpoint)
        if (saved["epochs"] != epochs or saved["windows"] != len(labels) or saved["seed"] != seed
                or saved.get("taught", False) != (teacher is not None) or saved.get("mixup") != mixup):
            raise SystemExit(f"train {name}: {checkpoint} belongs to another fitting; remove it to start afresh")
        model.load_state_dict(saved["model"])
        optimiser.load_state_dict(saved["optimiser"])
        schedule.load_state_dict(saved["schedule"])
        rng.bit_generator.state = saved["numpy"]
        torch.set_rng_state(saved["torch"])
        first = saved["epoch"]
        print(f"train {name}: resumed from {checkpoint} after epoch {first}/{epochs}", flush=True)
    for epoch in range(first, epochs):
        if threads:
            torch.set_num_threads(threads())
        model.train()
        order = rng.permutation(len(labels))
        starts = crop_starts(rng, spans)
        total, correct, seen, began = 0.0, 0, 0, time.time()
        for at in range(0, len(order) - batch_size + 1, batch_size):
            index = np.sort(order[at:at + batch_size])
            batch = np.stack([features[i, :, :, starts[i]:starts[i] + CROP] for i in index]).astype(np.float32)
            batch = augment(rng, batch, mean)
            y = torch.from_numpy(labels[index].astype(np.int64))
            if allowed is not None:
                free = ~train["taught"][index] if teacher is not None else np.ones(len(index), dtype=bool)
                partner, weight = mix(rng, batch, labels[index], free, allowed)
            x = torch.from_numpy(batch)
            logits = model(x)
            loss = nn.functional.cross_entropy(logits, y, reduction="none")
            if allowed is not None:
                share = torch.from_numpy(weight)
                loss = share * loss + (1 - share) * nn.functional.cross_entropy(logits, y[partner], reduction="none")
            if teacher is not None:
                with torch.no_grad():
                    target = nn.functional.log_softmax(teacher(x), 1)
                mimic = nn.functional.kl_div(nn.functional.log_softmax(logits, 1), target, reduction="none",
                                             log_target=True).sum(1)
                loss = torch.where(taught[index], mimic, loss)
            loss = loss.mean()
            optimiser.zero_grad()
            loss.backward()
            optimiser.step()
            schedule.step()
            total += float(loss) * len(index)
            correct += int((logits.argmax(1) == y).sum())
            seen += len(index)
            if seen == TIMED_STEPS * batch_size:
                # the first steps' pace, so that the fitting's length is known before it is spent
                pace = (time.time() - began) / TIMED_STEPS
                left = (epochs - epoch) * (len(labels) // batch_size) - TIMED_STEPS
                print(f"train {name}: {pace:.2f} s a step at {torch.get_num_threads()} threads; "
                      f"about {left * pace / 60:.0f} min to go at this pace", flush=True)
        print(f"train {name}: epoch {epoch + 1}/{epochs} loss {total / seen:.3f} accuracy {correct / seen:.3f} "
              f"({time.time() - began:.0f} s, {torch.get_num_threads()} threads)", flush=True)
        if checkpoint:
            state = {"epoch": epoch + 1, "epochs": epochs, "windows": len(labels), "seed": seed,
                     "model": model.state_dict(), "optimiser": optimiser.state_dict(),
                     "schedule": schedule.state_dict(), "numpy": rng.bit_generator.state,
                     "torch": torch.get_rng_state(), "taught": teacher is not None, "mixup": mixup}
            torch.save(state, checkpoint + ".part")
            os.replace(checkpoint + ".part", checkpoint)  # a stop while saving keeps the epoch before
    return model.eval()


def fitted_windows(parts):
    """The windows fitting sees, from the features of one or more fonts."""
    keys = ("features", "labels", "spans")
    return {key: np.concatenate([p[key][p["fit"]] for p in parts]) for key in keys}


def fit_named(args, manifest, name, siblings=()):
    """Fits `all` (every training font) or `without-<font>` (every training font but that one)
    and saves it in the work folder's fits/. While the fits named in `siblings` run beside it, it
    keeps to its share of the threads; it takes the others' as they finish."""
    fonts = manifest["train"] if name == "all" else [f for f in manifest["train"] if f != name[len("without-"):]]
    if name != "all" and len(fonts) != len(manifest["train"]) - 1:
        raise SystemExit(f"train: no training font in {name}")
    # the synthesis families are in every fit: a font left out is still judged by a fit that
    # never heard it, and the shipped classifier has heard every timbre the fits had
    fonts = fonts + manifest.get("augment", [])
    parts = [load_font(args.work, font) for font in fonts]
    train = fitted_windows(parts)
    # with --distil the start file teaches the training fonts' windows, which it was fitted on
    train["taught"] = np.concatenate([np.full(int(p["fit"].sum()), font in manifest["train"])
                                      for font, p in zip(fonts, parts)])
    print(f"train {name}: {len(train['labels'])} windows from {', '.join(fonts)}", flush=True)
    widths = tuple(int(w) for w in args.widths.split(","))
    began = time.time()
    folder = os.path.join(args.work, "fits")

    def threads():
        # the threads are shared out among the fits still running, the largest (`all`) first
        # for what does not divide evenly, so that together they never ask for more than there are
        running = [name] + [s for s in siblings if not os.path.exists(os.path.join(folder, f"{s}.pt"))]
        running.sort(key=lambda n: (n != "all", n))
        share, left = divmod(args.threads, len(running))
        return max(1, share + (running.index(name) < left))

    start = classifier_from_file(args.start, widths, train) if args.start else None
    if args.distil and not args.start:
        raise SystemExit("train: --distil needs --start, the file that teaches")
    teacher = copy.deepcopy(start) if args.distil else None
    if teacher is not None:
        for weight in teacher.parameters():
            weight.requires_grad_(False)
        print(f"train {name}: {int(train['taught'].sum())} windows taught by {args.start}", flush=True)
    added = tuple(int(a) for a in args.grow.split(",")) if args.grow else None
    if added:
        if not args.start or len(added) != len(widths):
            raise SystemExit(f"train: --grow needs --start and one number a block ({len(widths)})")
        start = Grown(start, added)
        print(f"train {name}: {', '.join(map(str, added))} channels added beside the blocks of {args.start}, "
              f"which stays as it is", flush=True)
    os.makedirs(os.path.join(folder, "checkpoints"), exist_ok=True)
    checkpoint = os.path.join(folder, "checkpoints", f"{name}.pt")
    model = fit(train, args.epochs, args.batch, args.seed, widths, name, threads if siblings else None, start,
                args.learning_rate, checkpoint, teacher, args.mixup)
    if added:
        model = grown_to_plain(model)
        widths = widths_of(model)
    torch.save({"widths": widths, "state": model.state_dict(), "fonts": fonts, "start": args.start,
                "distil": bool(args.distil), "grow": added, "mixup": args.mixup,
                "seconds": time.time() - began}, os.path.join(args.work, "fits", f"{name}.pt"))


def load_fit(work, name):
    saved = torch.load(os.path.join(work, "fits", f"{name}.pt"))
    return saved_classifier(saved), saved


def window_logits(model, data):
    logits = []
    with torch.no_grad():
        for at in range(0, len(data["labels"]), 64):
            logits.append(model(torch.from_numpy(data["features"][at:at + 64].astype(np.float32))).numpy())
    return np.concatenate(logits).astype(np.float64)


def scaled_view(raw, scale, bias):
    """A clip view of window logits `raw` (with the clip, label and short arrays of their font)
    after the per-class scale and bias."""
    return clip_view(raw["logits"] * scale + bias, raw["clips"], raw["labels"], raw["short"])


def joined_raw(raws):
    joined, offset = {"logits": [], "clips": [], "labels": [], "short": []}, 0
    for raw in raws:
        joined["logits"].append(raw["logits"])
        joined["clips"].append(raw["clips"] + offset)
        joined["labels"].append(raw["labels"])
        joined["short"].append(raw["short"])
        offset += int(raw["clips"].max()) + 1
    return {key: np.concatenate(value) for key, value in joined.items()}


def raw_of(model, data):
    return {"logits": window_logits(model, data), "clips": data["clips"], "labels": data["labels"],
            "short": data["short"]}


def calibrate(raw):
    """The per-class scale and bias of the logits, fitted on cross-font predictions `raw`: first
    by the likelihood of the clips' classes under the softmax of their scaled mean logits, then
    tightened (a lower bias for the least precise class below its target, else a lower scale for
    all) until the verdicts acted on meet the precision targets. Returns them and the steps."""
    view = scaled_view(raw, 1.0, 0.0)
    means = torch.from_numpy(view["means"])
    truth = torch.from_numpy(view["truth"])
    log_scale = torch.zeros(len(CLASSES), dtype=torch.float64, requires_grad=True)
    bias = torch.zeros(len(CLASSES), dtype=torch.float64, requires_grad=True)
    optimiser = torch.optim.LBFGS([log_scale, bias], lr=0.5, max_iter=500, line_search_fn="strong_wolfe")

    def closure():
        optimiser.zero_grad()
        loss = nn.functional.cross_entropy(means * log_scale.exp() + bias, truth)
        loss = loss + 1e-3 * (log_scale.square().sum() + bias.square().sum())
        loss.backward()
        return loss

    optimiser.step(closure)
    scale = log_scale.detach().exp().numpy()
    bias = bias.detach().numpy()
    steps = []
    for _ in range(1000):
        report = acting_report(scaled_view(raw, scale, bias))
        below = [(figures["precision"], k) for k, figures in enumerate(report["per_class"].values())
                 if figures["verdicts"] >= FEWEST_VERDICTS and figures["precision"] < TARGET_CLASS_PRECISION]
        if below:
            k = min(below)[1]
            bias[k] -= 0.05
            steps.append(f"bias {CLASSES[k]}")
        elif report["precision"] is not None and report["precision"] < TARGET_PRECISION:
            scale *= 0.98
            steps.append("scale")
        else:
            break
    return scale, bias, steps


def fold_into_head(model, scale, bias):
    """A copy of the classifier whose linear layer gives the scaled and biased logits."""
    folded = Classifier(widths=widths_of(model))
    folded.load_state_dict(model.state_dict())
    with torch.no_grad():
        s = torch.from_numpy(scale.astype(np.float32))
        folded.head.weight.mul_(s[:, None])
        folded.head.bias.copy_(folded.head.bias * s + torch.from_numpy(bias.astype(np.float32)))
    return folded.eval()


def judge(raws):
    """Accuracy (the top class of the mean logits) and the verdicts acted on, per font and over
    all of them, of the per-font window logits `raws`."""
    report = {}
    for font, raw in raws.items():
        report[font] = judged(scaled_view(raw, 1.0, 0.0))
    report["all"] = judged(scaled_view(joined_raw(raws.values()), 1.0, 0.0))
    return report


def judged(view):
    figures = confusion_report(view["truth"], view["means"].argmax(1))
    figures["acted_on"] = acting_report(view)
    return figures


def confusion_report(truth, guess):
    confusion = np.zeros((len(CLASSES), len(CLASSES)), dtype=np.int64)
    np.add.at(confusion, (truth, guess), 1)
    per_class = confusion.diagonal() / np.maximum(1, confusion.sum(1))
    return {"confusion": confusion.tolist(), "per_class": dict(zip(CLASSES, per_class.round(4).tolist())),
            "mean_class_accuracy": float(per_class.mean()), "clips": int(len(truth))}


def print_report(report, what="held-out"):
    for font, figures in report.items():
        print(f"{what} {font}: {figures['clips']} clips, mean class accuracy {figures['mean_class_accuracy']:.3f}")
        print("  " + " ".join(f"{c} {a:.2f}" for c, a in figures["per_class"].items()))
    print(f"confusion (rows: true class, columns: predicted), all {what} clips:")
    print("           " + " ".join(f"{c[:5]:>5}" for c in CLASSES))
    for cls, row in zip(CLASSES, report["all"]["confusion"]):
        print(f"  {cls:>9} " + " ".join(f"{v:5d}" for v in row))
    print_acting(f"{what} all", report["all"]["acted_on"])


def inline_identities(path):
    """The exporter shares equal constants between layers through Identity nodes (a graph of
    several classifiers has several equal normalising constants), which OpenCV 4.6 cannot read:
    each such node becomes a constant of its own under the node's output name."""
    import onnx

    graph = onnx.load(path)
    constants = {i.name: i for i in graph.graph.initializer}
    shared = [node for node in graph.graph.node if node.op_type == "Identity" and node.input[0] in constants]
    if not shared:
        return
    for node in shared:
        copy = onnx.TensorProto()
        copy.CopyFrom(constants[node.input[0]])
        copy.name = node.output[0]
        graph.graph.initializer.append(copy)
        graph.graph.node.remove(node)
    onnx.save(graph, path)


def export_windows(work):
    """Five windows or more of a held-out font's first class: what an export is checked on."""
    with open(os.path.join(work, "clips", "manifest.json")) as f:
        font = json.load(f)["held_out"][0]
    windows = []
    with np.load(os.path.join(work, "clips", font, f"{CLASSES[0]}.npz")) as archive:
        for key in archive.files:
            cut = clip_windows(archive[key])
            if cut:
                windows += [w for w, _, _ in cut[0]]
            if len(windows) >= 5:
                break
    return windows


def export(model, path, sample_windows):
    import cv2  # only the export needs OpenCV's Python binding

    full = WaveformModel(model).eval()
    example = torch.from_numpy(np.stack(sample_windows[:5]))
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    torch.onnx.export(full, example, path, input_names=["waveform"], output_names=["qns3_logits"],
                      dynamic_axes={"waveform": {0: "N"}, "qns3_logits": {0: "N"}}, opset_version=13,
                      do_constant_folding=True)
    inline_identities(path)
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
    parser.add_argument("--model", help="where to write the ONNX file")
    parser.add_argument("--fit", help="only fit this classifier: all, or without-<training font>")
    parser.add_argument("--epochs", type=int, default=16)
    parser.add_argument("--learning-rate", type=float, default=3e-3, help="the one-cycle schedule's peak")
    parser.add_argument("--start", help="with --fit: an exported file whose classifier the fit starts from "
                                        "(one that never heard the fonts the fit leaves out)")
    parser.add_argument("--calibrate-on", help="the training fonts, comma-separated, whose predictions by the fit "
                                               "without them the calibration is fitted on (default: all)")
    parser.add_argument("--batch", type=int, default=48)
    parser.add_argument("--seed", type=int, default=11)
    parser.add_argument("--widths", default="16,32,64,96", help="channels of the four convolution blocks")
    parser.add_argument("--threads", type=int, default=worker_count(), help="threads of all the fits at once")
    parser.add_argument("--final", default="all", help="the fit that ships: all, or without-<training font>")
    parser.add_argument("--distil", action="store_true",
                        help="with --fit and --start: fit the training fonts' windows to the start file's "
                             "probabilities on them, the rest to their labels")
    parser.add_argument("--grow", help="with --fit and --start: channels added beside each block, comma-separated; "
                                       "only they are fitted, the start file's classifier stays as it is")
    parser.add_argument("--mixup", choices=("all", "confusions"),
                        help="with --fit: mix the windows fitted to their labels with other classes' (all, "
                             "or only within the groups of classes a never-heard family is confused between)")
    parser.add_argument("--beside", default="", help="with --fit: the fits running at the same time, comma-separated")
    parser.add_argument("--uncalibrated", action="store_true",
                        help="fit and report the calibration but export the final fit's own logits (for a fit "
                             "whose training fonts' logits are held to those of a calibrated file)")
    args = parser.parse_args()
    torch.set_num_threads(args.threads)
    with open(os.path.join(args.work, "clips", "manifest.json")) as f:
        manifest = json.load(f)
    names = ["all"] + [f"without-{font}" for font in manifest["train"]]
    if args.final not in names:
        raise SystemExit(f"train: --final takes one of {', '.join(names)}")
    if args.fit:
        if args.fit not in names:
            raise SystemExit(f"train: --fit takes one of {', '.join(names)}")
        siblings = [s for s in args.beside.split(",") if s]
        fit_named(args, manifest, args.fit, siblings)
        return
    if not args.model:
        raise SystemExit("train: --model or --fit is needed")
    # the cross-font predictions the calibration is fitted on: each training font judged by the
    # classifier fitted on every other training font; a fit without one font ships calibrated on
    # its own predictions of that font
    judged_fonts = manifest["train"] if args.final == "all" else [args.final[len("without-"):]]
    if args.calibrate_on and args.final == "all":
        judged_fonts = args.calibrate_on.split(",")
        if not set(judged_fonts) <= set(manifest["train"]):
            raise SystemExit(f"train: --calibrate-on takes training fonts: {', '.join(manifest['train'])}")
    needed = [f"without-{font}" for font in judged_fonts] + ([args.final] if args.final == "all" else [])
    for name in needed:
        if not os.path.exists(os.path.join(args.work, "fits", f"{name}.pt")):
            fit_named(args, manifest, name)
    fits = {name: load_fit(args.work, name) for name in needed}
    own = {font: raw_of(fits[f"without-{font}"][0], load_font(args.work, font)) for font in judged_fonts}
    scale, bias, steps = calibrate(joined_raw(own.values()))
    print("calibration: scale " + " ".join(f"{c} {v:.3f}" for c, v in zip(CLASSES, scale)))
    print("calibration: bias  " + " ".join(f"{c} {v:+.3f}" for c, v in zip(CLASSES, bias)))
    print(f"calibration: {len(steps)} tightening steps ({', '.join(sorted(set(steps))) or 'none'})")
    cross_report = {font: judged(scaled_view(raw, scale, bias)) for font, raw in own.items()}
    cross_report["all"] = judged(scaled_view(joined_raw(own.values()), scale, bias))
    uncalibrated = {font: judged(scaled_view(raw, 1.0, 0.0)) for font, raw in own.items()}
    uncalibrated["all"] = judged(scaled_view(joined_raw(own.values()), 1.0, 0.0))
    print_acting("cross-font before calibration", uncalibrated["all"]["acted_on"])
    print_report(cross_report, "cross-font")

    folded = (scale, bias)
    if args.uncalibrated:
        # the calibration above is only measured: the fit's windows of the training fonts were held
        # to a calibrated file's probabilities, and calibrating again would count it twice
        print("calibration: measured only; the file keeps the fit's own logits")
        folded = (np.ones(len(CLASSES)), np.zeros(len(CLASSES)))
    model = fold_into_head(fits[args.final][0], *folded)
    torch.save({"widths": fits[args.final][1]["widths"], "state": model.state_dict()},
               os.path.join(args.work, "classifier.pt"))
    held_out = {font: raw_of(model, load_font(args.work, font)) for font in manifest["held_out"]}
    report = judge(held_out)
    with open(os.path.join(args.work, "report.json"), "w") as f:
        json.dump({"final": args.final, "held_out": report, "cross_font": cross_report, "cross_font_uncalibrated": uncalibrated,
                   "calibration": {"scale": scale.round(5).tolist(), "bias": bias.round(5).tolist(),
                                   "tightening_steps": len(steps), "folded": not args.uncalibrated,
                                   "targets": {"precision": TARGET_PRECISION,
                                               "class_precision": TARGET_CLASS_PRECISION}},
                   "fit_seconds": {name: round(saved["seconds"]) for name, (_, saved) in fits.items()}},
                  f, indent=1)
    print_report(report)
    export(model, args.model, export_windows(args.work))


if __name__ == "__main__":
    main()
