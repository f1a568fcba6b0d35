"""What the training tools share: the classes, the application's windowing of a clip, the fixed
front end and the network.

The windowing repeats what the application's feature extraction does to a 32 kHz file (silence
test, trimming by frame energies, short-clip placements, long-signal windows), so the model
learns from the windows it will be shown. The front end is part of the exported graph, so the
application hands the model raw samples and cannot compute its features differently.
"""

import math
import os

import numpy as np
import torch
from torch import nn

CLASSES = ["bass", "brass", "drums", "guitar", "keys", "sfx", "strings", "synth", "vocal", "woodwinds"]
SAMPLE_RATE = 32000
WINDOW = 320000
AUDIBLE_PEAK = 0.0031622776
TRIM_MARGIN_DB = 35.0
SHORT_CLIP = 96000
PLACEMENTS = 5
MAX_WINDOWS = 3

FFT_SIZE = 1024
HOP = 640
BINS = FFT_SIZE // 2 + 1
MEL_BANDS = 64
FRAMES = (WINDOW - FFT_SIZE) // HOP + 1
LOG_FLOOR = 1e-6


def worker_count():
    # QUENDA_MODEL_THREADS caps the processes and threads of every step, for a machine shared with
    # other work where the cores the process may run on are more than it should take
    cores = len(os.sched_getaffinity(0))
    cap = os.environ.get("QUENDA_MODEL_THREADS")
    return max(1, min(cores, int(cap)) if cap else cores)


def round_half_away(value):
    return int(math.floor(abs(value) + 0.5)) * (1 if value >= 0 else -1)


def frame_energies(x):
    n = x.size
    frames = n // 512 + 1
    blocks = -(-n // 512)
    squares = np.zeros(blocks * 512)
    squares[:n] = x.astype(np.float64) ** 2
    block_sums = squares.reshape(blocks, 512).sum(axis=1)
    padded = np.concatenate([np.zeros(2), block_sums, np.zeros(2)])
    cumulative = np.concatenate([[0.0], np.cumsum(padded)])
    # frame k sums blocks k − 2 … k + 1, which sit at k … k + 3 of the padded list
    k = np.arange(frames)
    sums = cumulative[np.minimum(k + 4, padded.size)] - cumulative[k]
    return (sums / 2048.0).astype(np.float32)


def trim_silent_frames(x, margin_db=TRIM_MARGIN_DB):
    n = x.size
    if n < 2048:
        return x
    energies = frame_energies(x)
    loudest = float(energies.max())
    if not loudest > 0:
        return x[:0]
    loud = energies.astype(np.float64) > loudest * 10 ** (-margin_db / 10)
    if not loud.any():
        return x[:0]
    if loud.all():
        return x
    kept = []
    frames = loud.size
    l = 0
    while l < frames:
        if not loud[l]:
            l += 1
            continue
        k = l
        while k < frames and loud[k]:
            k += 1
        kept.append(x[min(n, 512 * l):min(n, 512 * k)])
        l = k
    return np.concatenate(kept)


def window_offsets(h, w=WINDOW, count=PLACEMENTS):
    if w - h <= 0 or count < 2:
        return [0]
    offsets = []
    for i in range(count):
        o = round_half_away(i * (w - h) / (count - 1))
        if not offsets or offsets[-1] != o:
            offsets.append(o)
    return offsets


def window_starts(n, w=WINDOW, most=MAX_WINDOWS):
    candidates = list(range(0, n, w)) if w < n else [0]
    if len(candidates) >= 2 and n - candidates[-1] < min(SHORT_CLIP, w):
        candidates.pop()
    if len(candidates) > most:
        candidates = [candidates[round_half_away(i * (len(candidates) - 1) / (most - 1))] for i in range(most)]
    return candidates


def clip_windows(x):
    """The windows the application cuts from a clip, each with the span of samples it holds
    ([begin, end)), and whether they are placements of a short clip. None for a clip the
    application refuses as having no audible audio."""
    x = np.asarray(x, dtype=np.float32)
    if x.size == 0 or float(np.max(np.abs(x))) < AUDIBLE_PEAK:
        return None
    trimmed = trim_silent_frames(x)
    if trimmed.size == 0:
        return None
    windows = []
    if trimmed.size < SHORT_CLIP:
        h = trimmed.size
        for o in window_offsets(h):
            at = min(max(o, 0), WINDOW - h)
            window = np.zeros(WINDOW, dtype=np.float32)
            window[at:at + h] = trimmed
            windows.append((window, at, at + h))
        return windows, True
    for s in window_starts(trimmed.size):
        part = trimmed[s:s + WINDOW]
        window = np.zeros(WINDOW, dtype=np.float32)
        window[:part.size] = part
        windows.append((window, 0, part.size))
    return windows, False


def mel_matrix(low=30.0, high=SAMPLE_RATE / 2):
    """Triangular filters on the mel scale over the spectrum's bins, each of unit area."""
    def to_mel(f):
        return 2595.0 * np.log10(1.0 + f / 700.0)

    def to_hz(m):
        return 700.0 * (10 ** (m / 2595.0) - 1.0)

    edges = to_hz(np.linspace(to_mel(low), to_mel(high), MEL_BANDS + 2))
    bins = np.arange(BINS) * SAMPLE_RATE / FFT_SIZE
    weights = np.zeros((MEL_BANDS, BINS))
    for m in range(MEL_BANDS):
        left, centre, right = edges[m], edges[m + 1], edges[m + 2]
        rising = (bins - left) / (centre - left)
        falling = (right - bins) / (right - centre)
        weights[m] = np.maximum(0, np.minimum(rising, falling))
        if weights[m].sum() == 0:  # a band narrower than a bin takes its nearest bin
            weights[m, int(np.argmin(np.abs(bins - centre)))] = 1.0
        weights[m] /= weights[m].sum()
    return weights.astype(np.float32)


class FrontEnd(nn.Module):
    """Waveform [N, 320000] → log-mel [N, 1, 64, 499]: a Hann-windowed DFT as two strided
    convolutions, power, mel filters as a 1×1 convolution, log. Fixed weights throughout."""

    def __init__(self):
        super().__init__()
        n = np.arange(FFT_SIZE)
        k = np.arange(BINS)[:, None]
        hann = 0.5 - 0.5 * np.cos(2 * np.pi * n / FFT_SIZE)
        angle = 2 * np.pi * k * n / FFT_SIZE
        self.real = nn.Conv2d(1, BINS, (1, FFT_SIZE), stride=(1, HOP), bias=False)
        self.imag = nn.Conv2d(1, BINS, (1, FFT_SIZE), stride=(1, HOP), bias=False)
        self.mel = nn.Conv2d(BINS, MEL_BANDS, 1, bias=False)
        with torch.no_grad():
            self.real.weight.copy_(torch.from_numpy((hann * np.cos(angle)).astype(np.float32)).view(BINS, 1, 1, FFT_SIZE))
            self.imag.weight.copy_(torch.from_numpy((-hann * np.sin(angle)).astype(np.float32)).view(BINS, 1, 1, FFT_SIZE))
            self.mel.weight.copy_(torch.from_numpy(mel_matrix()).view(MEL_BANDS, BINS, 1, 1))
        for p in self.parameters():
            p.requires_grad_(False)

    def forward(self, waveform):
        x = waveform.reshape(-1, 1, 1, WINDOW)
        re = self.real(x)
        im = self.imag(x)
        mel = self.mel(re * re + im * im)
        # [N, 64, 1, T] and [N, 1, 64, T] hold the same values in the same order
        return torch.log(mel + LOG_FLOOR).reshape(-1, 1, MEL_BANDS, FRAMES)


def block(inputs, outputs):
    return nn.Sequential(nn.Conv2d(inputs, outputs, 3, padding=1, bias=False), nn.BatchNorm2d(outputs), nn.ReLU(),
                         nn.MaxPool2d(2))


class Classifier(nn.Module):
    """Log-mel → ten logits: four convolution blocks, the largest response of each channel over
    frequency and time, and a linear head. Time-length agnostic, so it trains on crops."""

    def __init__(self, mean=0.0, scale=1.0, widths=(16, 32, 64, 96)):
        super().__init__()
        self.register_buffer("mean", torch.tensor(float(mean)))
        self.register_buffer("scale", torch.tensor(float(scale)))
        layers = [block(a, b) for a, b in zip((1,) + tuple(widths[:-1]), widths)]
        self.features = nn.Sequential(*layers)
        self.dropout = nn.Dropout(0.3)
        self.head = nn.Linear(widths[-1], len(CLASSES))

    def forward(self, logmel):
        return self.head(self.dropout(embedding(self, logmel)))


class MeanOfClassifiers(nn.Module):
    """Log-mel → the mean of several classifiers' logits (each with its own calibration)."""

    def __init__(self, members):
        super().__init__()
        self.members = nn.ModuleList(members)

    def forward(self, logmel):
        return torch.stack([member(logmel) for member in self.members]).mean(0)


def embedding(classifier, logmel):
    """What a classifier's head reads: the largest response of each of its last channels."""
    x = classifier.features((logmel - classifier.mean) * classifier.scale)
    return nn.functional.adaptive_max_pool2d(x, 1).flatten(1)


def widths_of(classifier):
    """The channels of a classifier's convolution blocks."""
    return tuple(layer[0].out_channels for layer in classifier.features)


class GatedClassifiers(nn.Module):
    """Log-mel → the logits of one of two classifiers, chosen per window by a gate reading both
    embeddings: g·(fonts + lift) + (1 − g)·synthesis, g the gate's sigmoid. The gate's linear
    layers give the same logit in each of the ten outputs, so every operation is between tensors
    of one shape. `lift` raises the fonts classifier's every logit alike: its softmax is unchanged
    and its energy stays above the floors, which are meant for timbres unlike the fonts."""

    def __init__(self, fonts, synthesis, lift=0.0):
        super().__init__()
        self.fonts = fonts
        self.synthesis = synthesis
        width_fonts, width_synthesis = fonts.head.in_features, synthesis.head.in_features
        self.gate_fonts = nn.Linear(width_fonts, len(CLASSES))
        self.gate_synthesis = nn.Linear(width_synthesis, len(CLASSES), bias=False)
        self.register_buffer("lift", torch.tensor(float(lift)))

    def set_gate(self, weight, bias):
        """The gate's logit is weight · [fonts embedding, synthesis embedding] + bias."""
        weight = torch.as_tensor(weight, dtype=torch.float32).flatten()
        width = self.gate_fonts.in_features
        with torch.no_grad():
            self.gate_fonts.weight.copy_(weight[:width].expand(len(CLASSES), width))
            self.gate_synthesis.weight.copy_(weight[width:].expand(len(CLASSES), weight.numel() - width))
            self.gate_fonts.bias.fill_(float(bias))

    def gate(self, a, b):
        """The share of the fonts classifier's logits, from the two embeddings (one column a class)."""
        return torch.sigmoid(self.gate_fonts(a) + self.gate_synthesis(b))

    def forward(self, logmel):
        a, b = embedding(self.fonts, logmel), embedding(self.synthesis, logmel)
        g = self.gate(a, b)
        fonts, synthesis = self.fonts.head(a) + self.lift, self.synthesis.head(b)
        return synthesis + g * (fonts - synthesis)


class VetoedClassifier(nn.Module):
    """Log-mel → a judging classifier's logits, each window's scaled by whether a second
    classifier ranks the same class first: j·m, m = Σ_k softmax(s·a)_k · softmax(s·b)_k, near 1
    where the two agree and near 0 where they do not, so that a window they disagree on gives
    logits near zero (a softmax near uniform, which nothing is acted on) and every other window
    the judge's own logits. The two share their blocks: one is a grown file, whose first channels
    are the other's blocks as they are, so `a` is the other's head on those channels of the
    grown file's embedding and `b` the grown file's own head on all of it. The judge is either:
    `grown_judges` makes it the grown file (j = b), otherwise it is the other (j = a). The sum
    over classes is a linear layer of ones, so every operation is between tensors of one shape."""

    def __init__(self, grown, other_head, sharpness, grown_judges=False):
        super().__init__()
        self.veto = grown
        self.judge = other_head
        self.grown_judges = grown_judges
        self.register_buffer("sharpness", torch.tensor(float(sharpness)))
        self.agreement = nn.Linear(len(CLASSES), len(CLASSES), bias=False)
        with torch.no_grad():
            self.agreement.weight.fill_(1.0)

    def both(self, logmel):
        """The other file's logits and the grown file's, per window."""
        e = embedding(self.veto, logmel)
        return self.judge(e[:, :self.judge.in_features]), self.veto.head(e)

    def forward(self, logmel):
        a, b = self.both(logmel)
        m = self.agreement(torch.softmax(self.sharpness * a, 1) * torch.softmax(self.sharpness * b, 1))
        return (b if self.grown_judges else a) * m


class LiftedClassifier(nn.Module):
    """Log-mel → a classifier's logits with its sfx logit raised, per window, by the lift of the
    class the window ranks first: z + e_sfx · (softmax(s·z) · lift). The ranking of the other
    classes stays as it is, so a verdict is never moved from one instrument to another: a window
    whose top class has a lift is only less sure of it (or ranks sfx first, which is never acted
    on). The lift's linear layer has its one row at sfx, so every operation is between tensors of
    one shape."""

    def __init__(self, classifier, lift, sharpness):
        super().__init__()
        self.classifier = classifier
        self.register_buffer("sharpness", torch.tensor(float(sharpness)))
        self.lift = nn.Linear(len(CLASSES), len(CLASSES), bias=False)
        with torch.no_grad():
            self.lift.weight.zero_()
            self.lift.weight[CLASSES.index("sfx")] = torch.as_tensor(lift, dtype=torch.float32)

    def forward(self, logmel):
        z = self.classifier(logmel)
        return z + self.lift(torch.softmax(self.sharpness * z, 1))


def saved_classifier(saved):
    """The classifier a work folder's classifier.pt holds: one, the mean of several, two behind
    a gate, one vetoed by a second, or one with its classes' lifts."""
    def one(entry):
        classifier = Classifier(widths=entry["widths"])
        classifier.load_state_dict(entry["state"])
        return classifier.eval()

    if "members" in saved:
        return MeanOfClassifiers([one(entry) for entry in saved["members"]]).eval()
    if "gated" in saved:
        gated = saved["gated"]
        model = GatedClassifiers(one(gated["fonts"]), one(gated["synthesis"]))
        model.load_state_dict(gated["state"])
        return model.eval()
    if "vetoed" in saved:
        vetoed = saved["vetoed"]
        model = VetoedClassifier(Classifier(widths=vetoed["widths"]), nn.Linear(vetoed["judged_width"], len(CLASSES)),
                                 0.0, vetoed.get("grown_judges", False))
        model.load_state_dict(vetoed["state"])
        return model.eval()
    if "lifted" in saved:
        lifted = saved["lifted"]
        model = LiftedClassifier(Classifier(widths=lifted["widths"]), np.zeros(len(CLASSES)), 0.0)
        model.load_state_dict(lifted["state"])
        return model.eval()
    return one(saved)


class WaveformModel(nn.Module):
    """What ships: the front end and the classifier in one graph."""

    def __init__(self, classifier):
        super().__init__()
        self.front = FrontEnd()
        self.classifier = classifier

    def forward(self, waveform):
        return self.classifier(self.front(waveform))
