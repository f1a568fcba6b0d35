"""The `westcoast` family: complex oscillators through wave folders and low-pass gates, as the
modular synthesisers of that school patch them.

A voice starts as a sine or a triangle, sometimes nudged by a second oscillator at a ratio of it
(a little frequency or amplitude modulation); its harmonics come from a wave folder, which
reflects the wave back each time it crosses a limit, so the deeper the fold the higher the
energy climbs, and an offset before the folder brings even harmonics. The fold's depth follows an
envelope or a slow source of the class. Every voice then goes through a low-pass gate: one
control opens a gain and a gentle low-pass together, through a vactrol's response, which rises
in milliseconds and falls slowly, slower as it closes; struck ("pinged") it gives the family's
plucks, bongos and bells, held it gives swells. Drums are pinged gates of swept sines and noise;
sound effects are driven by random voltages, smooth and stepped.
"""

import numpy as np
from scipy import signal

from voices import (DRUM_DECAYS, NYQUIST, SR, VOWELS, adsr, bandpass, bird_song, drum_samples, effect_frame, highpass,
                    phase_of, phone_ring, swept_drum_pitch, synth_voice_frame, times, vibrato)

BLOCK = 32  # the gate's control is followed this many samples at a time
GATE_FLOOR_HZ = 60.0


def sine(freq, offset=0.0):
    return np.sin(phase_of(freq) + offset)


def tri(freq):
    p = np.cumsum(freq) / SR
    return 4 * np.abs(p - np.floor(p + 0.5)) - 1


def complex_osc(freq, ratio=0.0, index=0.0, am=0.0, shape="sine"):
    """The principal oscillator, its phase nudged by a modulator at `ratio` of its frequency
    (`index` radians) and its level by the same modulator (`am`)."""
    phase = phase_of(freq)
    mod = np.sin(ratio * phase) if ratio else np.zeros_like(phase)
    if shape == "tri":
        wrapped = (phase + index * mod) / (2 * np.pi)
        out = 4 * np.abs(wrapped - np.floor(wrapped + 0.5)) - 1
    else:
        out = np.sin(phase + index * mod)
    return out * (1 - am + am * mod)


def fold(x, depth, offset=0.0, soft=0.5):
    """A wave folder: the wave is amplified by `depth` (a number or an envelope), shifted by
    `offset` and reflected back between ±1 as often as it crosses; `soft` rounds the reflections
    (a sine folder) against sharp ones (a triangle folder)."""
    y = x * depth + offset
    sharp = 4 * np.abs((y + 1) / 4 - np.floor((y + 1) / 4 + 0.5)) - 1
    smooth = np.sin(0.5 * np.pi * y)
    out = (1 - soft) * sharp + soft * smooth
    return out - np.mean(out)


def vactrol(control, rise=0.004, fall=0.12):
    """A vactrol's light-dependent response to a control between 0 and 1: fast to rise, slow to
    fall, and slower still as it darkens (its memory), followed a block at a time."""
    blocks = control[::BLOCK]
    out = np.empty(blocks.size)
    level = 0.0
    step = BLOCK / SR
    for i, c in enumerate(blocks):
        tau = rise if c > level else fall * (1 + 2.5 * (1 - level))
        level += (c - level) * (1 - np.exp(-step / tau))
        out[i] = level
    return out


def lpg(x, control, top=12000.0, rise=0.004, fall=0.12, resonance=0.0):
    """A low-pass gate: the vactrol's level sets the cutoff of two one-pole low-passes (from
    GATE_FLOOR_HZ up to `top`) and the gain at once; `resonance` feeds a little of the second
    stage's band back for the gate's ringing mode. `top` may move (an array, a sweep)."""
    level = vactrol(control, rise, fall)
    top = np.minimum(np.broadcast_to(top, x.shape)[::BLOCK], NYQUIST * 0.9)
    cutoff = GATE_FLOOR_HZ * (top / GATE_FLOOR_HZ) ** level
    coeff = np.exp(-2 * np.pi * cutoff / SR)
    out = np.empty_like(x)
    z1 = np.zeros(1)
    z2 = np.zeros(1)
    for i, a in enumerate(coeff):
        lo = i * BLOCK
        hi = min(x.size, lo + BLOCK)
        if lo >= x.size:
            break
        s1, z1 = signal.lfilter([1 - a], [1, -a], x[lo:hi], zi=z1)
        s2, z2 = signal.lfilter([1 - a], [1, -a], s1, zi=z2)
        out[lo:hi] = s2 + resonance * (s1 - s2)
    gain = np.repeat(level, BLOCK)[:x.size] ** 1.2
    return out * gain


def ping(n, at=0.0, width=0.003):
    """A strike of the gate's control: a short pulse the vactrol turns into a decay."""
    c = np.zeros(n)
    start = int(at * SR)
    c[start:start + max(1, int(width * SR))] = 1.0
    return c


def held_gate(n, held, attack=0.01):
    """A gate held open while the note is, ramping in over `attack`."""
    t = times(n)
    return np.clip(t / max(attack, 1e-3), 0, 1) * (t < held / SR)


def random_voltage(n, rate, rng, smooth=True):
    """A source of uncertainty: new random levels `rate` times a second, stepped or glided."""
    count = int(n / SR * rate) + 2
    levels = rng.uniform(0, 1, count)
    at = times(n) * rate
    if not smooth:
        return levels[at.astype(int)]
    i = at.astype(int)
    frac = at - i
    frac = frac * frac * (3 - 2 * frac)
    return levels[i] * (1 - frac) + levels[i + 1] * frac


def spread(make, freq, cents, count):
    offsets = np.linspace(-cents, cents, count) if count > 1 else [0.0]
    return sum(make(freq * 2 ** (c / 1200)) for c in offsets) / np.sqrt(count)


def westcoast_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    return west_voice(cls, p, f0, held, n, vel / 127.0, rng)


def west_voice(cls, p, f0, held, n, vel, rng):
    v, b = p["variant"], p["bright"]
    t = times(n)
    flat = np.full(n, f0)
    fall = 0.08 + 0.12 * p["decay"]
    if cls == "bass":
        if v == "synth":
            env = adsr(n, held, 0.005, 0.25, 0.6, 0.05)
            tone = fold(complex_osc(flat, shape="tri"), 1 + 2.5 * b * env, offset=0.3)
            return lpg(tone, held_gate(n, held), top=3000 + 2000 * b)
        freq = flat if v != "fretless" else f0 * (1 + 0.02 * np.exp(-t / 0.08))
        tone = fold(complex_osc(freq, 2.0, 0.4 * b), 1.2 + (1.5 if v == "pick" else 0.6) * b, offset=0.15)
        return lpg(tone, ping(n, width=0.01) + 0.5 * held_gate(n, held), top=2500 + 2500 * b, fall=2 * fall)
    if cls == "brass":
        env = adsr(n, held, rng.uniform(0.05, 0.12), 0.3, 0.8, 0.1)
        freq = vibrato(n, f0, p["vibrato"] * 0.5, p["rate"], rng) * (1 - 0.02 * np.exp(-t / 0.05))
        # the folder opens with the swell, so the note gets brighter as it gets louder
        voice = lambda f: fold(complex_osc(f), 1 + 3.5 * b * env, offset=0.1, soft=0.7)
        tone = spread(voice, freq, 9, 3 if v == "section" else 1)
        return lpg(tone, env, top=4000 + 3000 * b, rise=0.02)
    if cls == "guitar":
        if v in ("overdrive", "distortion"):
            depth = p["drive"] * (0.8 if v == "distortion" else 0.4)
            tone = fold(complex_osc(flat, 1.5, 0.6), depth, offset=0.4, soft=0.2)
            gate = ping(n, width=0.01) + 0.8 * held_gate(n, held)
            return lpg(np.tanh(2 * tone), gate, top=5000, fall=3 * fall)
        depth = 1.5 + 2 * b * np.exp(-t / (0.15 * p["decay"]))
        tone = fold(complex_osc(flat, 3.0 if v == "steel" else 2.0, 0.3), depth, offset=0.2)
        return lpg(tone, ping(n), top=6000 + 4000 * b, fall=fall * (2.5 if v == "nylon" else 3.5))
    if cls == "keys":
        if v == "organ":
            tone = sum(g * fold(complex_osc(flat * m), 1.1 + 0.4 * b)
                       for m, g in ((1, 1.0), (2, rng.uniform(0.3, 0.7)), (4, rng.uniform(0.1, 0.4))))
            return lpg(tone, held_gate(n, held, 0.005), top=8000)
        if v == "mallet":
            # the school's struck sound: an inharmonic modulator, pinged through the gate
            tone = fold(complex_osc(flat, rng.uniform(2.7, 3.9), 1.2 * b), 1.4)
            return lpg(tone, ping(n), top=9000, fall=0.6 * fall, resonance=0.3)
        if v == "clav":
            tone = highpass(fold(complex_osc(flat, shape="tri"), 3 + 2 * b, offset=0.6, soft=0.1), 300)
            return lpg(tone, ping(n, width=0.002), top=10000, fall=0.3 * fall)
        if v == "epiano":
            tone = fold(complex_osc(flat, 1.0, 0.0, am=0.4 * b), 1.2 + 0.8 * np.exp(-t / 0.2))
            return lpg(tone, ping(n, width=0.006), top=7000, fall=2.5 * fall)
        depth = 1.3 + 2.2 * b * np.exp(-t / (0.4 * p["decay"]))
        tone = fold(complex_osc(flat, 2.0, 0.2), depth, offset=0.05)
        return lpg(tone, ping(n, width=0.006), top=10000, fall=3 * fall)
    if cls == "strings":
        if v == "pizzicato":
            return lpg(fold(complex_osc(flat, shape="tri"), 1.5), ping(n), top=4000, fall=0.8 * fall)
        env = adsr(n, held, rng.uniform(0.15, 0.4), 0.5, 0.9, 0.3)
        freq = vibrato(n, f0, 0.006 + p["vibrato"] * 0.5, p["rate"], rng)
        # a slowly wandering fold, the bow's changing pressure
        wander = 0.6 * random_voltage(n, rng.uniform(2, 6), rng)
        voice = lambda f: fold(complex_osc(f, shape="tri"), 1.5 + b * (env + wander), soft=0.6)
        tone = spread(voice, freq, 11, 4 if v == "ensemble" else 1)
        return lpg(tone, env, top=5000 + 2000 * b, rise=0.05)
    if cls == "synth":
        env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
        cents = 1200 * p["detune"]
        if v == "pad":
            tone = spread(lambda f: fold(complex_osc(f, shape="tri"), 1.5 + 2 * lfo, soft=0.8), freq, cents, 3)
            return lpg(tone, env, top=5000, rise=0.2)
        if v == "sweep_pad":
            tone = spread(lambda f: fold(complex_osc(f), 1 + 5 * lfo * b, offset=0.3), freq, cents, 3)
            return lpg(tone, env, top=3000 + 6000 * lfo, rise=0.2)
        depth = 2 + 3 * b * lfo
        shape = "tri" if v == "square_lead" else "sine"
        tone = spread(lambda f: fold(complex_osc(f, 2.0, 0.5, shape=shape), depth, offset=0.5, soft=0.3),
                      freq, cents, 2)
        return lpg(tone, env, top=10000)
    if cls == "vocal":
        env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
        vowel = "u" if v == "ooh" else p["vowel"]
        freq = vibrato(n, f0, 0.012 + p["vibrato"], p["rate"], rng)
        # a folded sine's energy gathers near the harmonic its depth reaches, so one folder a
        # formant, each as deep as its formant is above the note, sketches the vowel
        def sung(f):
            return sum(g * fold(complex_osc(f), max(1.0, 0.5 * formant * p["tune"] / f0), soft=1.0)
                       for formant, g in zip(VOWELS[vowel][:3], (1.0, 0.45, 0.2)))
        tone = spread(sung, freq, 12, 4 if v == "choir" else 1)
        breath = 0.04 * lpg(rng.standard_normal(n), env, top=6000)
        return lpg(tone, env, top=7000, rise=0.03) + breath
    env = adsr(n, held, rng.uniform(0.02, 0.06), 0.2, 0.9, 0.08)
    freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
    if v == "clarinet":
        tone = fold(complex_osc(freq, shape="tri"), 1.2 + 0.8 * b * env)  # symmetric: odd harmonics
    elif v == "flute":
        tone = fold(complex_osc(freq), 1.05) + 0.08 * bandpass(rng.standard_normal(n), 1500, 6000)
    elif v == "oboe":
        tone = highpass(fold(complex_osc(freq), 2.5 + b * env, offset=0.5, soft=0.4), 500)
    else:
        tone = np.tanh(1.5 * fold(complex_osc(freq, 1.0, 0.3), 2 + 2 * b * env, offset=0.3))
    return lpg(tone, env, top=6000 + 2000 * b, rise=0.015)


def westcoast_drum(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    if piece in ("kick", "tom"):
        pitch = swept_drum_pitch(piece, p["tune"], t, rng)
        tone = fold(sine(pitch), 1.2 + 0.8 * np.exp(-t / 0.03))
        click = 0.3 * rng.standard_normal(n) * np.exp(-t / 0.005)
        return lpg(tone + click, ping(n, width=0.006), top=4000, fall=DRUM_DECAYS[piece] * 0.6)
    if piece == "snare":
        tone = fold(sine(np.full(n, 190 * p["tune"]) * (1 + 0.5 * np.exp(-t / 0.02))), 1.5)
        hiss = rng.standard_normal(n)
        return lpg(0.5 * tone + hiss, ping(n, width=0.004), top=12000, fall=0.06)
    # metal: two square-ish folded oscillators at an inharmonic ratio, ring-modulated
    base = rng.uniform(300, 600) * p["tune"]
    metal = fold(sine(np.full(n, base)), 6.0, soft=0.1) * fold(sine(np.full(n, base * 1.4837)), 6.0, soft=0.1)
    metal = highpass(metal + 0.5 * rng.standard_normal(n), 6000 if piece in ("hat", "open_hat") else 3000, 4)
    return lpg(metal, ping(n, width=0.003), top=14000, fall=DRUM_DECAYS[piece] * 0.5)


def westcoast_sfx(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v = p["variant"]
    if v == "bell":
        tone = fold(complex_osc(np.full(n, 2 * f0), 2.76, 2.0, am=0.5), 2.0)
        return lpg(tone, ping(n), top=12000, fall=0.9, resonance=0.4)
    if v == "bird":
        chirp, gate = bird_song(f0, t, rng)
        return lpg(fold(sine(chirp), 1.3), gate * env, top=12000, rise=0.002, fall=0.02)
    if v == "phone":
        return lpg(fold(sine(np.full(n, 1000.0)), 3.0), phone_ring(t) * env, top=9000, rise=0.001, fall=0.01)
    if v == "shot":
        return lpg(rng.standard_normal(n), ping(n, width=0.01), top=10000, fall=0.1)
    if v == "engine":
        rate = rng.uniform(8, 30)
        tone = fold(complex_osc(np.full(n, rate * 3), shape="tri"), 4.0, offset=0.5)
        pulses = (np.sin(2 * np.pi * rate * t) > 0.6).astype(float)
        return lpg(tone + 0.3 * rng.standard_normal(n), pulses * env, top=2500, rise=0.002, fall=0.03)
    if v == "reverse":
        swell = np.clip(t / max(held / SR, 0.1), 0, 1) ** 3
        tone = fold(sine(np.full(n, 200.0) * (1 + 3 * swell)), 1 + 4 * swell)
        return lpg(tone, swell * (t < held / SR + 0.05), top=10000, rise=0.002, fall=0.01)
    # wind and sea: noise through a gate a random voltage opens and closes
    wander = random_voltage(n, rng.uniform(0.3, 1.5), rng)
    hiss = rng.standard_normal(n)
    if v == "wind":
        return lpg(bandpass(hiss, 300, 4000), wander * env, top=3000 + 3000 * rng.uniform(), fall=0.3)
    return lpg(hiss, wander * env, top=2000 + 4000 * rng.uniform(), fall=0.5)
