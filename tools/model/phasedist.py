"""The `phasedist` family: phase distortion, a cosine read through a bent phase. Bending the
phase by a knee (a saw-like wave), by a rush and a hold in each half cycle (square-like) or in
the whole cycle (a pulse) brightens the wave as the bend deepens, so an envelope on the depth
works as a filter sweep would; resonance waves (a cosine at a ratio of the note, restarted every
cycle under a falling window) put a movable peak in the spectrum; two lines are mixed, detuned or
ring-modulated; noise on the phase makes the breath and the effects. Drums are bent one-shots
with pitch sweeps and ring-modulated metal.

Nothing is band-limited: the bends and the restarts alias at high notes, as in a synthesiser of
this kind.
"""

import numpy as np

from voices import (DRUM_DECAYS, SR, VOWELS, adsr, bandpass, bird_song, decaying, drum_samples, effect_frame,
                    highpass, lowpass, metal_decay, noise, phone_ring, swept_drum_pitch, synth_voice_frame, times,
                    vibrato)


def cycle(freq):
    """The phase in cycles, 0 … 1, of an instantaneous frequency."""
    p = np.cumsum(np.broadcast_to(freq, np.shape(freq))) / SR
    return p - np.floor(p)


def bent_saw(freq, depth):
    """Depth 0 a cosine; towards 1, the phase races through its first half and so a saw."""
    p = cycle(freq)
    knee = np.clip(0.5 * (1 - np.asarray(depth)), 0.01, 0.5)
    w = np.where(p < knee, 0.5 * p / knee, 0.5 + 0.5 * (p - knee) / (1 - knee))
    return np.cos(2 * np.pi * w)


def bent_square(freq, depth):
    """Each half cycle's phase rushes through its half and holds: a square as the depth grows."""
    p = cycle(freq)
    q = (2 * p) % 1.0
    span = np.clip(1 - 0.97 * np.asarray(depth), 0.03, 1.0)
    w = 0.5 * np.minimum(1.0, q / span) + 0.5 * (p >= 0.5)
    return np.cos(2 * np.pi * w)


def bent_pulse(freq, depth):
    """The whole cycle rushed into its start, then held: a pulse narrowing as the depth grows."""
    p = cycle(freq)
    span = np.clip(1 - 0.95 * np.asarray(depth), 0.05, 1.0)
    return np.cos(2 * np.pi * np.minimum(1.0, p / span))


def resonance(freq, ratio, window="saw"):
    """A cosine at `ratio` times the note restarted every cycle under a falling (saw), a rising
    and falling (triangle) or a flat-topped (trapezoid) window: a peak near ratio · the note."""
    p = cycle(freq)
    wave = np.cos(2 * np.pi * np.asarray(ratio) * p)
    if window == "triangle":
        shape = 1 - np.abs(2 * p - 1)
    elif window == "trapezoid":
        shape = np.minimum(1.0, 2 * (1 - p))
    else:
        shape = 1 - p
    out = (1 - wave) * shape
    return out - np.mean(out)


def lines(make, freq, detune, count, rng):
    """`count` copies of one line, each a little detuned."""
    return sum(make(freq * (1 + detune * rng.uniform(-1, 1))) for _ in range(count)) / np.sqrt(count)


def breathy(freq, amount, rng, band=(800, 6000)):
    """The note's frequency with band-limited noise on it: a phase that wanders as breath does."""
    n = np.size(freq)
    wander = bandpass(noise(n, rng), *band)
    return freq * (1 + amount * wander / (np.std(wander) + 1e-9))


def phasedist_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    v, b = p["variant"], p["bright"]
    t = times(n)
    flat = np.full(n, f0)
    if cls == "bass":
        if v == "synth":
            env = adsr(n, held, 0.004, 0.4, 0.7, 0.05)
            ratio = 1 + (3 + 3 * b) * np.exp(-t / (0.1 * p["decay"]))
            return resonance(flat, ratio, "trapezoid") * env
        env = decaying(n, held, 1.3 * p["decay"], 0.06)
        depth = (0.35 + 0.35 * b * (v == "pick")) * np.exp(-t / (0.15 * p["decay"])) + 0.1
        freq = vibrato(n, f0, 0.003 if v == "fretless" else 0.0, 5, rng)
        return bent_saw(freq, depth) * env
    if cls == "brass":
        env = adsr(n, held, rng.uniform(0.03, 0.1), 0.3, 0.8, 0.1)
        # the bend follows the loudness, so the note brightens as it swells, as a brass one does
        depth = np.clip(0.25 + 0.6 * b * env ** 1.5, 0, 0.95)
        scoop = 1 - 0.03 * np.exp(-t / 0.04)
        freq = vibrato(n, f0, p["vibrato"] * 0.5, p["rate"], rng) * scoop
        return lines(lambda f: bent_saw(f, depth), freq, 0.004, 3 if v == "section" else 1, rng) * env
    if cls == "guitar":
        env = decaying(n, held, 1.6 * p["decay"], 0.08)
        if v in ("overdrive", "distortion"):
            tone = bent_square(flat, 0.4 + 0.4 * env) + 0.5 * bent_saw(flat * 2.002, 0.7)
            driven = np.tanh(p["drive"] * (1.5 if v == "distortion" else 0.6) * tone * env)
            return lowpass(driven, 4500) * np.minimum(1, 3 * env)
        ratio = 1 + (2 + 4 * b) * np.exp(-t / (0.2 * p["decay"]))
        pluck = resonance(flat, ratio, "saw") + 0.6 * bent_saw(flat, 0.5 * np.exp(-t / 0.3))
        return pluck * env
    if cls == "keys":
        if v == "organ":
            depth = rng.uniform(0.2, 0.7)
            tone = bent_square(flat, depth) + rng.uniform(0.2, 0.8) * bent_square(flat * 2, depth) \
                + rng.uniform(0.0, 0.5) * bent_saw(flat * 4, 0.2)
            return tone * adsr(n, held, 0.005, 0.1, 1, 0.04)
        if v == "mallet":
            strike = (resonance(flat, 4.0, "saw") * np.exp(-t / 0.5)
                      + resonance(flat, 10.0, "triangle") * np.exp(-t / 0.1))
            return strike * decaying(n, held, 0.6 * p["decay"], 0.3)
        if v == "clav":
            return bent_pulse(flat, 0.6 + 0.3 * np.exp(-t / 0.2)) * decaying(n, held, 0.7, 0.02)
        if v == "epiano":
            tine = resonance(flat, 14.0, "saw") * np.exp(-t / 0.12)
            return (bent_saw(flat, 0.2 * np.exp(-t / 0.5)) + 0.5 * tine) * decaying(n, held, 2.0 * p["decay"], 0.12)
        depth = 0.2 + 0.6 * b * np.exp(-t / (0.3 * p["decay"]))
        tone = bent_saw(flat, depth) + 0.3 * bent_saw(flat * 2.001, depth * 0.5)
        return tone * decaying(n, held, 2.5 * p["decay"], 0.12)
    if cls == "strings":
        if v == "pizzicato":
            return resonance(flat, 1 + 3 * np.exp(-t / 0.05), "saw") * decaying(n, held, 0.4, 0.1)
        env = adsr(n, held, rng.uniform(0.1, 0.4), 0.5, 0.9, 0.3)
        depth = np.clip(0.5 + 0.25 * b + 0.1 * np.sin(2 * np.pi * rng.uniform(0.2, 1.0) * t), 0, 0.95)
        freq = vibrato(n, f0, 0.006 + p["vibrato"] * 0.5, p["rate"], rng)
        tone = lines(lambda f: bent_saw(f, depth), freq, 0.005, 4 if v == "ensemble" else 1, rng)
        return lowpass(tone, 2500 + 2500 * b) * env
    if cls == "synth":
        env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
        if v == "pad":
            ratio = 1.5 + 4 * b * lfo
            out = lines(lambda f: resonance(f, ratio, "triangle"), freq, p["detune"], 3, rng)
        elif v == "sweep_pad":
            out = lines(lambda f: bent_saw(f, 0.2 + 0.75 * lfo), freq, p["detune"], 3, rng)
        elif v == "square_lead":
            out = lines(lambda f: bent_square(f, 0.9), freq, p["detune"], 2, rng)
        else:
            out = lines(lambda f: bent_saw(f, 0.95), freq, p["detune"], 2, rng)
        return out * env
    if cls == "vocal":
        env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
        first = "u" if v == "ooh" else p["vowel"]
        second = "aeiou"[int(rng.integers(5))]
        glide = np.clip(t / max(held / SR, 0.2), 0, 1)
        freq = breathy(vibrato(n, f0, 0.012 + p["vibrato"], p["rate"], rng), 0.002, rng, (3, 30))

        def voice(f):
            # one resonance wave per formant, its ratio following the vowel's formant as it glides
            out = np.zeros(n)
            for i, gain in enumerate((1.0, 0.6, 0.25)):
                formant = (VOWELS[first][i] * (1 - glide) + VOWELS[second][i] * glide) * p["tune"]
                out += gain * resonance(f, np.maximum(1.0, formant / f), "saw")
            return out
        sung = lines(voice, freq, 0.008, 4 if v == "choir" else 1, rng)
        breath = 0.04 * bandpass(noise(n, rng), 1500, 6000)
        return (sung + breath) * env
    env = adsr(n, held, rng.uniform(0.02, 0.06), 0.2, 0.9, 0.08)
    freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
    if v == "clarinet":
        out = bent_square(freq, 0.3 + 0.4 * b * env)
    elif v == "flute":
        out = bent_saw(breathy(freq, 0.004, rng), 0.1 * env) + 0.06 * bandpass(noise(n, rng), 1500, 6000)
    elif v == "oboe":
        out = resonance(freq, np.maximum(1.0, 1400 / f0), "triangle") + 0.4 * bent_saw(freq, 0.6)
    else:
        out = bent_saw(freq, 0.4 + 0.3 * env) + 0.5 * resonance(freq, np.maximum(1.0, 900 / f0), "saw")
    return out * env


def ring(a, b):
    return a * b


def phasedist_drum(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    tune = p["tune"]
    if piece in ("kick", "tom"):
        click = 0.6 * np.exp(-t / 0.01)
        return bent_saw(swept_drum_pitch(piece, tune, t, rng), click) * np.exp(-t / DRUM_DECAYS[piece])
    if piece == "snare":
        tone = resonance(np.full(n, 190 * tune), 2.0 + 3 * np.exp(-t / 0.02), "saw") * np.exp(-t / 0.06)
        rattle = bent_pulse(breathy(np.full(n, 3000.0), 0.6, rng, (200, 12000)), 0.5)
        return 0.6 * tone + highpass(rattle, 1500) * np.exp(-t / 0.13)
    # two bent squares at an inharmonic ratio, ring-modulated, make a dense metallic spectrum
    f = rng.uniform(300, 600) * tune
    metal = ring(bent_square(np.full(n, f), 0.9), bent_square(np.full(n, f * rng.uniform(1.3, 2.9)), 0.9))
    metal = metal + 0.3 * bent_pulse(breathy(np.full(n, 7000.0), 0.5, rng, (500, 14000)), 0.3)
    return metal_decay(metal, piece, t)


def phasedist_sfx(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v = p["variant"]
    if v == "bell":
        return ring(bent_saw(np.full(n, f0 * 2), 0.3), bent_saw(np.full(n, f0 * 2 * 1.414), 0.3)) * np.exp(-t / 1.4)
    if v == "bird":
        chirp, gate = bird_song(f0, t, rng)
        return bent_saw(chirp, 0.15) * gate * env
    if v == "phone":
        return bent_square(np.full(n, 1000.0), 0.7) * phone_ring(t) * env
    if v == "shot":
        return lowpass(bent_pulse(breathy(np.full(n, 800.0), 2.0, rng, (50, 8000)), 0.4), 3000) * np.exp(-t / 0.08)
    if v == "engine":
        rate = rng.uniform(8, 30)
        return lowpass(bent_pulse(np.full(n, rate * 4), 0.8) * np.maximum(0, np.sin(2 * np.pi * rate * t)) ** 4,
                       1500) * env
    if v == "reverse":
        swell = np.clip(t / max(held / SR, 0.1), 0, 1) ** 3
        return resonance(np.full(n, 200.0), 1 + 20 * swell, "saw") * swell * (t < held / SR + 0.05)
    swell = 0.5 + 0.5 * np.sin(2 * np.pi * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    hiss = bent_saw(breathy(np.full(n, f0 * 4), 3.0, rng, (30, 10000)), 0.5)
    if v == "wind":
        return bandpass(hiss, 300 + 600 * float(np.mean(swell)), 2500) * swell * env
    return lowpass(hiss, 800 + 3000 * rng.uniform()) * swell * env
