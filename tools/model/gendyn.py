"""The `gendyn` family: dynamic stochastic synthesis, as Xenakis's GENDYN draws it. Every period
of a note is a polygon of N breakpoints joined by straight lines (or by half-cosines, for the
rounder voices), and from one period to the next each breakpoint's height and the time it lasts
take a step of a random walk held between reflecting barriers and pulled back towards a mean
polygon of the class (the clip's "shape"). A pitched note keeps its breakpoints' durations summed
to one period of the note, renormalised every period as the vibrato or a glide moves it, so the
pitch is the period and the timbre the polygon's outline and how fast it wanders: small steps
within narrow barriers hold a steady tone, larger ones make it rough, breathy or noisy. Shapes:
a ramp for bowed strings, brass and saw leads, a half-wave-symmetric outline for the clarinet so
its odd harmonics lead, a near-sine for the flute, cosines weighted by a vowel's formants at the
note's harmonics for voices, a brass outline whose corners sharpen as the note swells, a pluck's
pulse whose corners round off after the attack for guitars, pianos, mallets and basses. Breath
and bow noise are wider walks on a few of the breakpoints; a voice's unsteadiness is jitter in
its durations. Snares, cymbals, hats, wind, sea and shots are polygons whose durations walk freely
with no period to keep, so their spectrum is noise; a cymbal is many short segments with wide
height walks, a kick or a tom a polygon whose period lengthens over the hit as its walks quieten.

Unlike every other family: no oscillator's fixed waveform plays the note and no stored table is
scanned (as wavetable's are): the wave is drawn anew each period by the walks. No filter, delay
line, resonator or waveshaper is run over a source (subtractive, physical, westcoast, vocoder);
nothing is read from a recording or from a per-class source, and no grain is fired (granular,
fof); no surface is read along an orbit (terrain); no phase is bent (phasedist) and no spectrum
is built frame by frame (spectral): everything is made in time, period by period. Each period's
mean is taken off its breakpoints, so nothing drifts, and only envelopes multiply the polygons.
A segment is never shorter than MIN_SEG samples (fewer breakpoints for high notes), so the
corners do not fold back above the band.
"""

import numpy as np
from scipy import signal

from voices import (DRUM_DECAYS, SR, adsr, bird_song, decaying, drum_samples, effect_frame, phone_ring,
                    swept_drum_pitch, synth_voice_frame, times, vibrato, vowel_envelope, wander)

MIN_SEG = 3.0  # samples: a straight segment shorter than about 2.4 of them aliases


def at(value, idx):
    """A setting read at the polygons' starts: a number, or one value a sample."""
    if np.ndim(value) == 0:
        return float(value)
    return np.asarray(value, dtype=np.float64)[idx][:, None]


def reflect(x, bar):
    """A walk bounced back between −bar and bar: a free walk folded at its barriers is the
    reflected walk."""
    bar = np.maximum(bar, 1e-9)
    m = np.mod(x + bar, 4 * bar)
    return np.where(m < 2 * bar, m - bar, 3 * bar - m)


def walk(rng, rows, cols, step, bar, pull):
    """`cols` random walks over `rows` periods, each x_k = (1 − pull)·x_(k−1) + step·kick_k (the
    pull takes it back towards its mean), held between reflecting barriers at ±bar."""
    kicks = rng.standard_normal((rows, cols)) * step
    free = signal.lfilter([1.0], [1.0, -(1.0 - pull)], kicks, axis=0) if pull > 0 else np.cumsum(kicks, axis=0)
    return reflect(free, bar)


def polyline(n, starts, durs, amps, smooth):
    """The polygons laid end to end: breakpoint heights `amps` lasting `durs` samples (a row a
    period, from `starts`), each period's mean taken off; `smooth` (0 to 1, a number or one a
    sample) bends the straight segments towards half-cosines."""
    ends = np.cumsum(durs, axis=1)
    length = ends[:, -1]
    follow = np.concatenate([amps[:, 1:], amps[:, :1]], axis=1)
    centre = (durs * (amps + follow)).sum(axis=1) / (2 * length)
    T = np.append((starts[:, None] + ends - durs).ravel(), starts[-1] + length[-1])
    V = (amps - centre[:, None]).ravel()
    V = np.append(V, V[-amps.shape[1]])
    s = np.arange(n, dtype=np.float64)
    i = np.clip(np.searchsorted(T, s, side="right") - 1, 0, T.size - 2)
    f = (s - T[i]) / np.maximum(T[i + 1] - T[i], 1e-9)
    if np.ndim(smooth) or smooth:
        f = f + smooth * (0.5 - 0.5 * np.cos(np.pi * f) - f)
    return V[i] + (V[i + 1] - V[i]) * f


def period_starts(freq):
    """Where each period of `freq` (Hz, one a sample) begins; the last one runs past the end."""
    cycle = np.concatenate([[0.0], np.cumsum(freq) / SR])
    count = int(cycle[-1]) + 1
    starts = np.interp(np.arange(count + 1, dtype=np.float64), cycle, np.arange(freq.size + 1, dtype=np.float64))
    starts[-1] = starts[-2] + SR / max(float(freq[-1]), 1.0)
    return starts


def gendy(freq, shape, rng, points=32, amp_step=0.01, amp_bar=0.05, dur_step=0.02, dur_bar=0.1, pull=0.05,
          smooth=0.0, focus=None, lift=0.0, even=False):
    """A pitched note: one polygon a period of `freq`, its N breakpoints (at most `points`, fewer
    where a period is too short for MIN_SEG each) walking around `shape(x, u)`, the mean height at
    breakpoint phase x (0 to 1) for periods starting at u seconds. `focus(x)` marks breakpoints
    whose walks are `lift` times wider again (breath, bow); `even` keeps N even, for
    half-wave-symmetric shapes."""
    n = freq.size
    starts = period_starts(freq)
    rows = starts.size - 1
    length = np.diff(starts)
    count = int(np.clip(np.min(length) // MIN_SEG, 2, points))
    if even:
        count = max(2, count - count % 2)
    x = np.arange(count) / count
    idx = np.minimum(starts[:-1].astype(int), n - 1)
    u = (idx / SR)[:, None]
    gain = 1.0 + (lift * focus(x) if focus is not None else 0.0)
    mean = np.broadcast_to(shape(x, u), (rows, count))
    amps = mean + walk(rng, rows, count, at(amp_step, idx) * gain, at(amp_bar, idx) * gain, pull)
    share = np.exp(walk(rng, rows, count, at(dur_step, idx) * gain, at(dur_bar, idx) * gain, pull))
    share /= share.sum(axis=1, keepdims=True)
    floor = np.minimum(MIN_SEG, length / count)[:, None]
    durs = floor + (length[:, None] - count * floor) * share
    return polyline(n, starts[:-1], durs, amps, smooth)


def scatter(n, shape, rng, points, seg, amp_step, amp_bar, dur_step, dur_bar, pull=0.0, smooth=0.0):
    """An unpitched sound: polygons of `points` breakpoints with no period to keep, each
    segment about `seg` samples (a number or one a sample) times its duration walk, free
    between wide barriers, so the polygons' lengths wander and the spectrum is a noise's."""
    seg = np.broadcast_to(np.asarray(seg, dtype=np.float64), (n,))
    least = max(MIN_SEG, float(seg.min()) * np.exp(-dur_bar))
    rows = int(np.ceil(n / (points * least))) + 2
    share = np.exp(walk(rng, rows, points, dur_step, dur_bar, pull))
    durs = np.maximum(MIN_SEG, seg[0] * share)
    # the mean segment where each breakpoint falls, found from where the last pass put it
    for _ in range(2):
        flat = durs.ravel()
        pos = np.cumsum(flat) - flat
        durs = np.maximum(MIN_SEG, seg[np.minimum(pos.astype(int), n - 1)].reshape(rows, points) * share)
    flat = durs.ravel()
    starts = (np.cumsum(flat) - flat).reshape(rows, points)[:, 0]
    rows = min(rows, int(np.count_nonzero(starts < n)) + 1)
    starts, durs = starts[:rows], durs[:rows]
    idx = np.minimum(starts.astype(int), n - 1)
    x = np.arange(points) / points
    mean = np.broadcast_to(shape(x, (idx / SR)[:, None]), (rows, points))
    amps = mean + walk(rng, rows, points, at(amp_step, idx), at(amp_bar, idx), pull)
    return polyline(n, starts, durs, amps, smooth)


# ---- mean shapes: heights at breakpoint phases x (0 to 1) --------------------------------------

def ramp(x):
    return 1 - 2 * x


def square(x, duty=0.5):
    return np.where(x < duty, 1.0, -1.0)


def sine(x):
    return np.sin(2 * np.pi * x)


def tri(x):
    return 1 - 4 * np.abs(x - 0.5)


def plucked(x, spot):
    """A string's displacement plucked at `spot`: a triangle, harmonics falling as 1/k²."""
    return np.where(x < spot, x / spot, (1 - x) / (1 - spot)) * 2 - 1


def pulse(x, width):
    """A pluck's or a hammer's kick: a pulse `width` of the period long, harmonics as 1/k."""
    return np.where(x < width, 1 - width, -width) / max(width, 1 - width)


def plateau(x, hard):
    """Flat tops and steep flanks: the outline of a string clipped by an amplifier."""
    return np.clip(hard * (np.sin(2 * np.pi * x) + 0.3 * np.sin(4 * np.pi * x + 0.7)), -1, 1)


def cosines(x, weights, phases=None):
    """Σ w_h sin(2π·h·x + φ_h) for h = 1.., weights (H,) or one row a period (rows, H); harmonics
    the polygon's breakpoints cannot hold (h ≥ N/2) are left out, scaled to a peak of 1."""
    weights = np.asarray(weights, dtype=np.float64)
    top = min(weights.shape[-1], max(1, (x.size - 1) // 2))
    h = np.arange(1, top + 1, dtype=np.float64)
    arg = 2 * np.pi * h[:, None] * x[None, :]
    if phases is not None:
        arg = arg + np.asarray(phases, dtype=np.float64)[:top, None]
    out = weights[..., :top] @ np.sin(arg)
    return out / (np.max(np.abs(out), axis=-1, keepdims=True) + 1e-9)


def rounding(u, tau, rest):
    """How far a plucked outline has rounded off towards a sine, u seconds in: 0 at the attack,
    `rest` at the end."""
    return rest * (1 - np.exp(-u / tau))


def blend(a, b, r):
    return (1 - r) * a + r * b


def ensemble(make, freq, cents, count):
    offsets = np.linspace(-cents, cents, count) if count > 1 else [0.0]
    return sum(make(freq * 2 ** (c / 1200), i) for i, c in enumerate(offsets)) / np.sqrt(count)


# ---- notes ------------------------------------------------------------------------------------

def gendyn_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    return voice(cls, p, f0, held, n, vel, rng)


def voice(cls, p, f0, held, n, vel, rng):
    v, b, tune = p["variant"], p["bright"], p["tune"]
    t = times(n)
    flat = np.full(n, f0)
    hard = 0.85 + 0.3 * vel / 127  # a harder note starts rougher and brighter
    if cls == "bass":
        if v == "synth":
            env = adsr(n, held, 0.004, 0.25, 0.6, 0.05)

            def shape(x, u):
                # a filter sweep's effect drawn as the outline: a square's corners rounding, then held
                edge = blend(ramp(x), square(x), 0.5)
                return blend(edge, sine(x), rounding(u, 0.12 * p["decay"], min(1.0, 0.75 / b)))
            return gendy(flat, shape, rng, 96, 0.003, 0.01, 0.005, 0.02, 0.1) * env
        if v == "pick":
            env = decaying(n, held, 0.9 * p["decay"], 0.06)
            attack = 0.004 + 0.12 * hard * np.exp(-t / 0.004)
            return gendy(flat, lambda x, u: blend(pulse(x, 0.12), sine(x), rounding(u, 0.08, 0.6 / b)), rng, 96,
                         attack, 0.02 + 3 * attack, 0.01, 0.04, 0.2) * env
        if v == "fretless":
            env = decaying(n, held, 1.6 * p["decay"], 0.06)
            freq = f0 * (1 + 0.03 * np.exp(-t / 0.08))
            # the outline starts round and some of the pulse's corner grows in as it settles: the "mwah"
            return gendy(freq, lambda x, u: blend(pulse(x, 0.3), sine(x), 0.8 - 0.35 * (1 - np.exp(-u / 0.3))),
                         rng, 48, 0.004, 0.02, 0.01, 0.05, 0.1, smooth=0.3) * env
        env = decaying(n, held, 1.2 * p["decay"], 0.06)
        attack = 0.003 + 0.04 * hard * np.exp(-t / 0.02)
        return gendy(flat, lambda x, u: blend(plucked(x, 0.25), sine(x), rounding(u, 0.15, 0.7)), rng, 64,
                     attack, 0.02 + 2 * attack, 0.01, 0.04, 0.15, smooth=0.2) * env
    if cls == "brass":
        env = adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.85, 0.1)
        freq = vibrato(n, f0, p["vibrato"] * 0.5, p["rate"], rng) * (1 - 0.02 * np.exp(-t / 0.05))
        reach, smooth, count = {"trumpet": (11, 0.0, 1), "trombone": (8, 0.1, 1), "horn": (4.5, 0.4, 1),
                                "section": (9, 0.1, 3)}[v]
        h = np.arange(1, 33, dtype=np.float64)
        swell = env[np.minimum((np.arange(0, n, 64)), n - 1)]

        def shape(x, u):
            # the harmonics' reach grows with the swell, so the outline's corners sharpen as it blows
            e = np.interp(u[:, 0] * SR, np.arange(0, n, 64), swell)[:, None]
            width = 1.2 + reach * min(b, 1.3) * e ** 1.5
            return cosines(x, h ** -0.5 * np.exp(-h / width))
        lips = 0.006 + 0.03 * np.exp(-t / 0.03)
        return ensemble(lambda f, i: gendy(f, shape, rng, 96, lips, 0.03 + 2 * lips, 0.006, 0.03, 0.08, smooth),
                        freq, 8, count) * env
    if cls == "guitar":
        if v in ("overdrive", "distortion"):
            grit = 1.0 if v == "overdrive" else 2.5
            env = adsr(n, held, 0.004, 0.4, 0.75, 0.1) * decaying(n, held, 3.0 * p["decay"], 0.1)
            edge = (2.0 if v == "overdrive" else 5.0) * min(b, 1.3)
            return gendy(flat, lambda x, u: plateau(x, edge * (0.7 + 0.3 * np.exp(-u / 0.5))), rng, 96,
                         0.01 * grit, 0.04 * grit, 0.02 * grit, 0.08 * grit, 0.15) * env
        spot, tau, rest, life, smooth = {"nylon": (0.2, 0.1, 0.9, 0.9, 0.5), "steel": (0.12, 0.25, 0.6, 1.2, 0.0),
                                         "clean": (0.25, 0.3, 0.5, 1.6, 0.1)}[v]
        env = decaying(n, held, life * p["decay"], 0.1)
        bright = plucked if v == "nylon" else pulse
        attack = 0.003 + 0.06 * hard * np.exp(-t / 0.003)
        return gendy(flat, lambda x, u: blend(bright(x, spot), sine(x), rounding(u, tau, min(1.0, rest / b))), rng,
                     64, attack, 0.015 + 2 * attack, 0.008, 0.03, 0.2, smooth) * env
    if cls == "keys":
        if v == "organ":
            env = adsr(n, held, 0.008, 0.1, 1.0, 0.05)
            draw = np.zeros(8)
            draw[[0, 1, 2, 3, 5, 7]] = [1.0, rng.uniform(0.3, 0.8), rng.uniform(0.1, 0.6), rng.uniform(0.1, 0.5),
                                        rng.uniform(0.0, 0.3) * b, rng.uniform(0.0, 0.3) * b]
            click = 0.002 + 0.05 * np.exp(-t / 0.003)
            return gendy(flat, lambda x, u: cosines(x, draw), rng, 64, click, 0.01 + click, 0.002, 0.01, 0.3,
                         0.2) * env
        if v == "epiano":
            env = decaying(n, held, 1.5 * p["decay"], 0.15)

            def shape(x, u):
                # the tine's seventh, gone in a moment, over a round fundamental
                tine = 0.9 * b * hard * np.exp(-u / 0.06)
                w = np.zeros((u.shape[0], 8))
                w[:, 0], w[:, 1] = 1.0, 0.25
                w[:, 6] = tine[:, 0]
                return cosines(x, w)
            return gendy(flat, shape, rng, 48, 0.003, 0.01, 0.004, 0.02, 0.2, 0.4) * env
        if v == "mallet":
            env = decaying(n, held, 0.5 * p["decay"], 0.3)

            def shape(x, u):
                w = np.zeros((u.shape[0], 10))
                w[:, 0] = 1.0
                w[:, 3] = 0.5 * b * np.exp(-u[:, 0] / 0.05)
                w[:, 9] = 0.2 * np.exp(-u[:, 0] / 0.015)
                return cosines(x, w)
            strike = 0.002 + 0.15 * np.exp(-t / 0.002)
            return gendy(flat, shape, rng, 48, strike, 0.01 + 2 * strike, 0.003, 0.01, 0.2, 0.5) * env
        if v == "clav":
            env = decaying(n, held, 0.35 * p["decay"], 0.03)
            return gendy(flat, lambda x, u: blend(pulse(x, 0.08), tri(x), rounding(u, 0.15, 0.4)), rng, 96,
                         0.006, 0.03, 0.01, 0.04, 0.2) * env
        env = decaying(n, held, 1.2 * p["decay"] * (220 / f0) ** 0.3, 0.15)
        tau = 0.2 * (220 / f0) ** 0.3
        hammer = 0.003 + 0.1 * hard * np.exp(-t / 0.003)

        def shape(x, u):
            return blend(blend(plucked(x, 0.12), pulse(x, 0.12), 0.4 * min(b, 1.3)), sine(x), rounding(u, tau, 0.8))
        # two strings of the unison a hair apart, each walking on its own, beat as a piano's do
        return ensemble(lambda f, i: gendy(f, shape, rng, 96, hammer, 0.01 + 2 * hammer, 0.004, 0.02, 0.2),
                        flat, 0.8 * tune, 2) * env
    if cls == "strings":
        if v == "pizzicato":
            env = decaying(n, held, 0.3 * p["decay"], 0.1)
            attack = 0.003 + 0.05 * hard * np.exp(-t / 0.003)
            return gendy(flat, lambda x, u: blend(plucked(x, 0.3), sine(x), rounding(u, 0.05, 0.8)), rng, 48,
                         attack, 0.015 + 2 * attack, 0.006, 0.03, 0.2, 0.2) * env
        env = adsr(n, held, rng.uniform(0.1, 0.35), 0.5, 0.9, 0.3)
        freq = vibrato(n, f0, 0.006 + p["vibrato"] * 0.5, p["rate"], rng)
        dark = (0.25 if v == "cello" else 0.1) / min(b, 1.3)

        def shape(x, u):
            return blend(ramp(x), sine(x), dark)

        def slip(x):
            # the bow's slip: the breakpoints around the ramp's corner catch and release unevenly
            return (np.minimum(x, 1 - x) < 0.12).astype(float)
        bow = 0.004 + 0.004 * env
        return ensemble(lambda f, i: gendy(f, shape, rng, 128 if v == "cello" else 96, bow, 0.03, 0.01, 0.04, 0.1,
                                           focus=slip, lift=5.0), freq, 10, 4 if v == "ensemble" else 1) * env
    if cls == "synth":
        env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
        cents = 1200 * p["detune"]
        if v == "saw_lead":
            return ensemble(lambda f, i: gendy(f, lambda x, u: ramp(x), rng, 128, 0.002, 0.008, 0.002, 0.01, 0.3),
                            freq, cents, 2) * env
        if v == "square_lead":
            return ensemble(lambda f, i: gendy(f, lambda x, u: square(x), rng, 128, 0.002, 0.008, 0.002, 0.01, 0.3,
                                               even=True), freq, cents, 2) * env
        if v == "pad":
            # a slow, wide wander of the heights: the pad's shimmer, the walks pulled back only gently
            return ensemble(lambda f, i: gendy(f, lambda x, u: tri(x), rng, 32, 0.01, 0.15, 0.01, 0.06, 0.01, 0.6),
                            freq, cents, 3) * env
        sweep = lfo[np.arange(0, n, 64)]

        def shape(x, u):
            r = np.interp(u[:, 0] * SR, np.arange(0, n, 64), sweep)[:, None] * min(b, 1.3) / 1.3
            return blend(tri(x), ramp(x), r)
        return ensemble(lambda f, i: gendy(f, shape, rng, 96, 0.004, 0.03, 0.004, 0.02, 0.05), freq, cents, 3) * env
    if cls == "vocal":
        env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
        vowel = "u" if v == "ooh" else p["vowel"]
        freq = vibrato(n, f0, 0.012 + p["vibrato"], p["rate"], rng)
        top = int(max(1, min(48, 5000 // f0)))
        h = np.arange(1, top + 1, dtype=np.float64)
        weights = vowel_envelope(h * f0, vowel, tune) * h ** -0.3 * b ** (h / top)
        phases = np.full(top, np.pi / 2)  # cosines in phase: a glottal pulse's peak once a period

        def one(f, i):
            f = f * (1 + 0.002 * wander(n, 20, rng))
            return gendy(f, lambda x, u: cosines(x, weights, phases), rng, 96, 0.006, 0.03, 0.03, 0.1, 0.15,
                         0.5 if v == "ooh" else 0.1)
        return ensemble(one, freq, 14, 4 if v == "choir" else 1) * env
    if cls == "woodwinds":
        env = adsr(n, held, rng.uniform(0.02, 0.06), 0.2, 0.9, 0.08)
        freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
        if v == "clarinet":
            w = np.array([1.0, 0.0, 0.4 * b, 0.0, 0.22 * b, 0.0, 0.1 * b])
            # odd harmonics only: every half period the outline's mirror image
            return gendy(freq, lambda x, u: cosines(x, w), rng, 48, 0.003, 0.015, 0.004, 0.02, 0.2,
                         even=True) * env
        if v == "flute":
            chiff = 0.01 + 0.04 * np.exp(-t / 0.03)

            def breath(x):
                return (np.arange(x.size) % 3 == 0).astype(float)
            return gendy(freq, lambda x, u: sine(x) + 0.1 * b * np.sin(4 * np.pi * x), rng, 24, chiff, 0.02 + chiff,
                         0.02, 0.06, 0.2, 0.7, focus=breath, lift=4.0) * env
        if v == "oboe":
            k = np.arange(1, 25, dtype=np.float64)
            w = vowel_envelope(k * f0, "e", 1.3 * tune) / k ** 0.3
            return gendy(freq, lambda x, u: cosines(x, w), rng, 48, 0.004, 0.02, 0.006, 0.03, 0.2) * env
        k = np.arange(1, 25, dtype=np.float64)
        w = vowel_envelope(k * f0, "a", 1.6 * tune) / k ** 0.5

        def reed(x):
            return (x > 0.6).astype(float)
        return gendy(freq, lambda x, u: cosines(x, w), rng, 48, 0.008, 0.03, 0.02, 0.06, 0.15, focus=reed,
                     lift=3.0) * env
    return np.zeros(n)


# ---- drums ------------------------------------------------------------------------------------

def zigzag(x, u, depth=0.7):
    """Heights alternating up and down breakpoint by breakpoint: the energy sits near half the
    breakpoints' rate, high in the band."""
    return depth * np.where(np.arange(x.size) % 2 == 0, 1.0, -1.0)


def gendyn_drum(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    tune = p["tune"]
    acoustic = p["variant"] == "acoustic"
    if piece in ("kick", "tom"):
        rate = swept_drum_pitch(piece, tune, t, rng)
        env = np.exp(-t / DRUM_DECAYS[piece])
        # the beater's slap: wide height walks at the hit, shrinking to a steady skin
        beat = (0.25 if acoustic else 0.08) * np.exp(-t / 0.008) + 0.002
        shape = (lambda x, u: sine(x)) if piece == "kick" else (lambda x, u: sine(x) + 0.3 * np.sin(4 * np.pi * x))
        return gendy(rate, shape, rng, 24, beat, 0.02 + 3 * beat, 0.01 + beat, 0.05 + beat, 0.2, 0.3) * env
    if piece == "snare":
        head = gendy(np.full(n, 190 * tune), lambda x, u: sine(x) + 0.4 * np.sin(4 * np.pi * x), rng, 16,
                     0.01 + 0.2 * np.exp(-t / 0.01), 0.2, 0.02, 0.1, 0.2) * np.exp(-t / 0.08)
        # the wires: short, freely walking segments whose heights are thrown about
        wires = scatter(n, zigzag, rng, 16, 4.5, 0.6, 0.9, 0.4, 0.5, 0.0)
        return head + 0.6 * wires * np.exp(-t / (0.14 if acoustic else 0.09))
    seg, spread, depth = {"hat": (3.0, 0.2, 0.8), "open_hat": (3.1, 0.25, 0.8), "ride": (3.4, 0.3, 0.7),
                          "crash": (3.8, 0.45, 0.6)}[piece]
    env = np.exp(-t / DRUM_DECAYS[piece])
    if acoustic:
        out = scatter(n, lambda x, u: zigzag(x, u, depth), rng, 32, seg, 0.4, 0.6, spread, 2 * spread, 0.0)
    else:
        # a drum machine's metal: a few pitched polygons at clashing high periods, each walking
        # only a little, so the cluster rings rather than hisses
        base = rng.uniform(3200, 5000) * tune
        ratios = (1.0, 1.342, 1.2, 1.53, 1.07, 1.48)
        out = sum(gendy(np.full(n, min(base * r, 5300)), lambda x, u: square(x), rng, 2, 0.05, 0.3, 0.05, 0.2, 0.1)
                  for r in ratios) / np.sqrt(len(ratios))
        out = out + 0.4 * scatter(n, lambda x, u: zigzag(x, u, depth), rng, 16, seg, 0.7, 1.0, spread, 2 * spread)
    if piece == "ride":
        bell = gendy(np.full(n, rng.uniform(500, 800) * tune), lambda x, u: sine(x) + 0.5 * np.sin(6 * np.pi * x),
                     rng, 16, 0.02, 0.1, 0.02, 0.1, 0.1)
        out = out + 0.6 * bell * np.exp(-t / 0.4)
    return out * env


# ---- sound effects ----------------------------------------------------------------------------

def gendyn_sfx(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v = p["variant"]
    if v == "bell":
        # two polygons at a bell's clashing ratio, the upper dying first
        low = gendy(np.full(n, 2 * f0), lambda x, u: sine(x) + 0.3 * np.sin(6 * np.pi * x), rng, 32, 0.002, 0.01,
                    0.003, 0.01, 0.2, 0.3)
        high = gendy(np.full(n, 2 * f0 * 2.76), lambda x, u: sine(x), rng, 16, 0.002, 0.01, 0.003, 0.01, 0.2, 0.3)
        return (low * np.exp(-t / 1.5) + 0.6 * high * np.exp(-t / 0.6))
    if v == "bird":
        chirp, gate = bird_song(f0, t, rng)
        return gendy(np.minimum(chirp / 2, 4500), lambda x, u: sine(x), rng, 8, 0.01, 0.04, 0.02, 0.05, 0.2,
                     0.8) * gate * env
    if v == "phone":
        ring = sum(gendy(np.full(n, f), lambda x, u: blend(square(x), sine(x), 0.4), rng, 16, 0.003, 0.01, 0.003,
                         0.01, 0.2) for f in (1000.0, 1250.0))
        return ring * phone_ring(t) * env
    if v == "shot":
        blast = scatter(n, lambda x, u: np.zeros(x.size), rng, 16, 5.0, 0.8, 1.0, 0.8, 1.0) * np.exp(-t / 0.06)
        thump = gendy(55 + 60 * np.exp(-t / 0.03), lambda x, u: sine(x), rng, 16, 0.05, 0.2, 0.05, 0.2,
                      0.2) * np.exp(-t / 0.12)
        return blast + 0.5 * thump
    if v == "engine":
        rate = rng.uniform(8, 30) * (1 + 0.05 * wander(n, 2, rng))
        # each turn two firings, and every breakpoint shaking: the polygon never repeats exactly
        return gendy(rate, lambda x, u: np.exp(-((x - 0.2) / 0.04) ** 2) + 0.7 * np.exp(-((x - 0.7) / 0.05) ** 2),
                     rng, 96, 0.05, 0.25, 0.1, 0.3, 0.05) * env
    if v == "reverse":
        swell = np.clip(t / max(held / SR, 0.1), 0, 1) ** 3
        hiss = scatter(n, lambda x, u: zigzag(x, u, 0.5), rng, 16, 3.0 + 6 * (1 - swell), 0.7, 1.0, 0.5, 0.8)
        return hiss * swell * (t < held / SR + 0.05)
    swell = 0.5 + 0.5 * np.sin(2 * np.pi * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    if v == "wind":
        # the gusts shorten the segments: the whistle rises as the wind blows harder
        seg = 14 / (0.5 + 0.7 * swell)
        return scatter(n, lambda x, u: np.zeros(x.size), rng, 24, seg, 0.15, 1.0, 0.15, 0.6, 0.02,
                       0.8) * swell * env
    surge = scatter(n, lambda x, u: np.zeros(x.size), rng, 24, 40.0, 0.3, 1.0, 0.4, 0.8, 0.0, 0.7)
    foam = scatter(n, lambda x, u: np.zeros(x.size), rng, 24, 5.0, 0.6, 1.0, 0.5, 0.8) * swell ** 2
    return (0.6 * surge + foam) * swell * env
