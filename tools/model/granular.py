"""The `granular` family: every note a cloud of short Hann-windowed grains read at scattered
positions from a source of the class's own spectrum, each grain with a small pitch jitter of its
own; drums are grain bursts (sine grains on falling pitches, noise and tone grains, clouds of high
sine grains), sound effects their sources granulated.

A clip's patch fixes the grains' length, density, scatter and jitter, so two clips of one class
grain differently, as two presets of a granular synthesiser would.
"""

import numpy as np

from voices import SR, adsr, bandpass, decaying, highpass, lowpass, noise, partials, times, vibrato, vowel_envelope


def cloud(rng):
    """One clip's grain settings, drawn once per clip like a preset."""
    return {"grain": float(rng.uniform(0.005, 0.09)), "density": float(rng.uniform(25, 250)),
            "scatter": float(rng.uniform(0.0, 0.04)), "jitter": float(rng.uniform(0.0, 0.25))}


def granulate(source, rng, grains, jitter=None, scatter=None):
    """The source read as grains: onsets at the cloud's density (with a random spread), each grain
    read from near its own onset (`scatter` seconds of spread) at a pitch ratio jittered by
    `jitter` semitones, Hann-windowed and summed."""
    n = source.size
    g = max(16, int(grains["grain"] * SR))
    jitter = grains["jitter"] if jitter is None else jitter
    scatter = grains["scatter"] if scatter is None else scatter
    hop = SR / grains["density"]
    onsets = np.arange(0, n, hop) + rng.uniform(-0.5, 0.5, int(np.ceil(n / hop))) * hop
    onsets = np.clip(onsets, 0, n - 1).astype(np.int64)
    window = np.hanning(g)
    out = np.zeros(n + g)
    index = np.arange(g, dtype=np.float64)
    positions = np.arange(n, dtype=np.float64)
    for o in onsets:
        ratio = 2 ** (rng.normal(0, jitter) / 12)
        at = float(np.clip(o + rng.normal(0, scatter) * SR, 0, max(0, n - g * ratio - 1)))
        grain = np.interp(at + index * ratio, positions, source)
        out[o:o + g] += grain * window
    # the overlap of the windows scales the level; the note is normalised afterwards anyway
    return out[:n] / max(1.0, g / hop / 2)


def harmonic(freq, tilt, rng, count=40, odd=0.0, bumps=(), stretch=0.0):
    """A harmonic (or, with `stretch`, slightly inharmonic) source: partial k at k·f·(1 + stretch·k²)
    with amplitude k^−tilt, even partials cut by `odd`, resonant bumps (centre Hz, width Hz, gain)."""
    f0 = float(np.mean(freq))
    k = np.arange(1, count + 1, dtype=np.float64)
    ratios = k * (1 + stretch * k ** 2)
    amps = k ** -tilt * np.where(k % 2 == 0, 1 - odd, 1.0) * np.exp(0.3 * rng.uniform(-1, 1, k.size))
    for centre, width, gain in bumps:
        amps = amps * (1 + gain * np.exp(-0.5 * ((ratios * f0 - centre) / width) ** 2))
    return partials(freq, ratios, amps)


def granular_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    v, b = p["variant"], p["bright"]
    t = times(n)
    grains = p.get("cloud") or cloud(rng)
    p["cloud"] = grains
    flat = np.full(n, f0)
    if cls == "bass":
        src = harmonic(vibrato(n, f0, 0.003 if v == "fretless" else 0.0, 5, rng), (1.1 if v == "pick" else 1.7) / b,
                       rng, 16)
        env = adsr(n, held, 0.004, 0.6, 0.7, 0.05) if v == "synth" else decaying(n, held, 1.4 * p["decay"], 0.06)
        return granulate(src, rng, grains, jitter=min(grains["jitter"], 0.08)) * env
    if cls == "brass":
        env = adsr(n, held, rng.uniform(0.03, 0.1), 0.3, 0.8, 0.1)
        src = harmonic(vibrato(n, f0, p["vibrato"] * 0.5, p["rate"], rng), 0.9 / b, rng, 30,
                       bumps=[(rng.uniform(1000, 1600), 500, 2.5)])
        return granulate(src, rng, grains, jitter=grains["jitter"] * (2 if v == "section" else 1)) * env
    if cls == "guitar":
        env = decaying(n, held, 1.6 * p["decay"], 0.08)
        src = harmonic(flat, 1.0 / b, rng, 30, bumps=[(rng.uniform(400, 900), 300, 1.0)], stretch=2e-5)
        src = src * decaying(n, held, 0.5 * p["decay"], 0.08) + 0.3 * src
        if v in ("overdrive", "distortion"):
            src = lowpass(np.tanh(p["drive"] * (1 + (v == "distortion")) * src / (np.max(np.abs(src)) + 1e-9)), 5000)
        return granulate(src, rng, grains) * env
    if cls == "keys":
        if v == "organ":
            draw = [(h, rng.uniform(0.2, 1.0)) for h in (1, 2, 3, 4, 6, 8)]
            src = partials(flat, [h for h, _ in draw], [a for _, a in draw])
            return granulate(src, rng, grains) * adsr(n, held, 0.005, 0.1, 1, 0.04)
        if v in ("mallet", "epiano"):
            ratios = [1, 3.93, 9.2] if v == "mallet" else [1, 2, 14.1]
            src = partials(flat, ratios, [1, 0.5, 0.3], decays=[1.2 * p["decay"], 0.3, 0.1])
            return granulate(src, rng, grains) * decaying(n, held, (0.6 if v == "mallet" else 1.8) * p["decay"], 0.2)
        if v == "clav":
            src = harmonic(flat, 0.6 / b, rng, 30, odd=0.4)
            return granulate(src, rng, grains) * decaying(n, held, 0.7, 0.02)
        src = harmonic(flat, 1.1 / b, rng, 30, stretch=1e-4)
        return granulate(src, rng, grains) * decaying(n, held, 2.5 * p["decay"], 0.12)
    if cls == "strings":
        if v == "pizzicato":
            return granulate(harmonic(flat, 1.3, rng, 20), rng, grains) * decaying(n, held, 0.4, 0.1)
        env = adsr(n, held, rng.uniform(0.1, 0.4), 0.5, 0.9, 0.3)
        src = harmonic(vibrato(n, f0, 0.006 + p["vibrato"] * 0.5, p["rate"], rng), 1.1 / b, rng, 40,
                       bumps=[(450 * p["tune"], 150, 1.5), (2800, 1200, 1.0)])
        return granulate(src, rng, grains, jitter=grains["jitter"] * (3 if v == "ensemble" else 1)) * env
    if cls == "synth":
        pad = v in ("pad", "sweep_pad")
        env = adsr(n, held, rng.uniform(0.2, 0.8) if pad else 0.005, 0.5, 0.8, 0.3)
        src = harmonic(vibrato(n, f0, p["vibrato"], p["rate"], rng), rng.uniform(0.6, 1.2), rng, 40,
                       odd=0.95 * (v == "square_lead"))
        if v == "sweep_pad":
            src = lowpass(src, 500 + 3000 * b * rng.uniform(0.3, 1.0))
        long = dict(grains, grain=max(grains["grain"], 0.04)) if pad else grains
        return granulate(src, rng, long, jitter=grains["jitter"] + p["detune"] * 20 * pad) * env
    if cls == "vocal":
        env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
        vowel = "u" if v == "ooh" else p["vowel"]
        k = np.arange(1, 41, dtype=np.float64)
        amps = vowel_envelope(k * f0, vowel, p["tune"]) / k ** 0.5 * (k * f0 < 5000)
        src = partials(vibrato(n, f0, 0.012 + p["vibrato"], p["rate"], rng), k, amps)
        src = src + 0.03 * bandpass(noise(n, rng), 2000, 7000)
        return granulate(src, rng, grains, jitter=grains["jitter"] * (4 if v == "choir" else 1)) * env
    env = adsr(n, held, rng.uniform(0.02, 0.06), 0.2, 0.9, 0.08)
    freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
    if v == "clarinet":
        src = harmonic(freq, 1.5 / b, rng, 30, odd=0.95)
    elif v == "flute":
        src = harmonic(freq, 3.5, rng, 10) + 0.08 * bandpass(noise(n, rng), 1500, 6000)
    elif v == "oboe":
        src = harmonic(freq, 0.6, rng, 30, bumps=[(1400, 500, 3.0)])
    else:
        src = np.tanh(1.5 * harmonic(freq, 0.9, rng, 30, bumps=[(900, 400, 2.0)]))
    return granulate(src, rng, grains, jitter=min(grains["jitter"], 0.1)) * env


def grain_burst(rng, n, density, length, pitch, decay, spread=0.0):
    """Sine grains at `density` a second whose pitch follows `pitch(t)` (Hz, with `spread` octaves
    of random spread), their level decaying over `decay` seconds."""
    out = np.zeros(n + int(length * SR) + 1)
    g = max(16, int(length * SR))
    window = np.hanning(g)
    tg = np.arange(g) / SR
    for o in np.sort(rng.uniform(0, n, max(1, int(density * n / SR)))).astype(np.int64):
        f = pitch(o / SR) * 2 ** (spread * rng.uniform(-1, 1))
        out[o:o + g] += np.sin(2 * np.pi * min(f, 0.45 * SR) * tg + rng.uniform(0, 6.3)) * window * np.exp(-o / SR / decay)
    return out[:n]


def granular_drum(piece, p, vel, rng):
    n = int((1.5 if piece in ("crash", "ride", "open_hat") else 0.5) * SR)
    t = times(n)
    tune = p["tune"]
    if piece in ("kick", "tom"):
        base = 50 * tune if piece == "kick" else rng.uniform(100, 230)
        sweep = 2.0 if piece == "kick" else 0.4
        body = grain_burst(rng, n, 400, 0.012, lambda s: base * (1 + sweep * np.exp(-s / 0.04)),
                           0.25 if piece == "kick" else 0.2)
        click = highpass(noise(n, rng), 2000) * np.exp(-t / 0.004)
        return body + 0.3 * click
    if piece == "snare":
        tone = grain_burst(rng, n, 300, 0.01, lambda s: 190 * tune, 0.06)
        rattle = granulate(bandpass(noise(n, rng), 1500, 9000), rng,
                           {"grain": 0.006, "density": 900, "scatter": 0.01, "jitter": 0}) * np.exp(-t / 0.13)
        return 0.6 * tone + rattle / (np.max(np.abs(rattle)) + 1e-9)
    decay = {"hat": 0.045, "open_hat": 0.4, "ride": 1.1, "crash": 1.4}[piece]
    top = 9000 if piece in ("hat", "open_hat") else 5000
    metal = grain_burst(rng, n, 1500, 0.004, lambda s: top * tune, decay, spread=1.0)
    return highpass(metal + 0.2 * noise(n, rng) * np.exp(-t / decay), 6000 if piece in ("hat", "open_hat") else 2500, 4)


def granular_sfx(source, p, rng):
    """An effect's source as grains: the effects stay what they are, their texture granular."""
    grains = p.get("cloud") or cloud(rng)
    p["cloud"] = grains
    return granulate(source, rng, dict(grains, scatter=grains["scatter"] * 3), jitter=grains["jitter"] * 4)

