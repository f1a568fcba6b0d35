"""The `fof` family: formant-wave-function synthesis, as the CHANT programs sing. A note is a
train of grains, each a sinusoid at a formant's centre that rises over a few milliseconds
through a raised cosine and dies away exponentially as fast as the formant is wide; one grain a
formant is fired at the start of every period of the note, so the note's pitch is the rate of
the grains and its spectral outline the grains' own shape. No oscillator plays the note, no
filter or delay line is run over a source, nothing is read from a table or a recording: the
grains are written sample by sample and overlapped. Every class is built so: voices from
vowels' formants, instruments from formants of their bodies and bores (and, for plucks, pianos
and mallets, formants narrow enough to ring at the note's harmonics), breath, bow noise,
snares, cymbals and sound effects from grains fired at random instants instead of every period.
"""

import numpy as np
from scipy import signal

from voices import (DRUM_DECAYS, NYQUIST, SR, VOWELS, adsr, bird_song, drum_samples, effect_frame, phone_ring,
                    synth_voice_frame, times, vibrato)

GRAIN_CELLS = 1 << 21  # the most grain samples written at once (memory, not sound)
LONGEST_GRAIN = 0.6  # seconds; a grain of a formant narrower than this reaches is cut here
ATTACK = 0.003  # the raised cosine's rise, seconds


def periodic_onsets(freq, rng, jitter=0.0):
    """The samples at which each period of `freq` (Hz, one a sample) starts; `jitter` moves each
    by a random share of its period, the unsteadiness of a voice or a bow."""
    cycle = np.cumsum(freq) / SR
    at = np.concatenate([[0], np.nonzero(np.diff(np.floor(cycle)))[0] + 1])
    if jitter > 0 and at.size:
        at = at + (rng.standard_normal(at.size) * jitter * SR / np.maximum(freq[at], 1.0)).astype(int)
    return np.clip(at, 0, freq.size - 1)


def random_onsets(rate, rng):
    """Grain instants drawn at random, `rate` of them a second on average (one a sample)."""
    rate = np.asarray(rate, dtype=np.float64)
    return np.nonzero(rng.random(rate.size) < rate / SR)[0]


def fof(n, onsets, formants, amp=1.0, attack=ATTACK, rng=None, shimmer=0.0):
    """The grains of `formants` fired at `onsets`: each formant is (centre Hz, bandwidth Hz,
    gain), where each may be one a sample (read at each grain's start, so a formant glides grain
    by grain) and `amp` is the note's level, one a sample or a number.
    `shimmer` gives each grain a random level of its own."""
    out = np.zeros(n)
    if onsets.size == 0:
        return out
    level = np.broadcast_to(np.asarray(amp, dtype=np.float64), (n,))[onsets]
    if shimmer > 0 and rng is not None:
        level = level * np.exp(shimmer * rng.standard_normal(onsets.size))
    for centre, width, gain in formants:
        fc = np.broadcast_to(np.asarray(centre, dtype=np.float64), (n,))[onsets]
        bw = np.maximum(np.broadcast_to(np.asarray(width, dtype=np.float64), (n,))[onsets], 1.0)
        gain = np.broadcast_to(np.asarray(gain, dtype=np.float64), (n,))[onsets]
        keep = (fc > 20) & (fc < NYQUIST * 0.92) & (level * gain > 0)
        if not keep.any():
            continue
        at, fc, bw, lv = onsets[keep], fc[keep], bw[keep], level[keep] * gain[keep]
        length = int(min(LONGEST_GRAIN, 4.6 / (np.pi * bw.min())) * SR) + 1
        t = np.arange(length) / SR
        rise = np.where(t < attack, 0.5 * (1 - np.cos(np.pi * t / max(attack, 1e-4))), 1.0)
        if np.ndim(centre) == 0 and np.ndim(width) == 0:
            # every grain of a fixed formant is the same grain at its own level: their overlap is
            # the train of levels convolved with that grain, the same sum written at once
            grain = np.sin(2 * np.pi * fc[0] * t) * np.exp(-np.pi * bw[0] * t) * rise
            levels = np.bincount(at, weights=lv, minlength=n)
            out += signal.oaconvolve(levels, grain)[:n]
            continue
        step = max(1, GRAIN_CELLS // length)
        for lo in range(0, at.size, step):
            a, f, b, g = at[lo:lo + step], fc[lo:lo + step], bw[lo:lo + step], lv[lo:lo + step]
            grains = np.sin(2 * np.pi * f[:, None] * t) * np.exp(-np.pi * b[:, None] * t) * rise * g[:, None]
            where = a[:, None] + np.arange(length)
            inside = where < n
            out += np.bincount(where[inside], weights=grains[inside], minlength=n)
    return out


def body(freq, formants, n, rng, amp, jitter=0.0, attack=ATTACK, shimmer=0.0):
    """A pitched note: the formants' grains fired once a period of `freq`."""
    return fof(n, periodic_onsets(freq, rng, jitter), formants, amp, attack, rng, shimmer)


def breath(n, rng, rate, formants, amp):
    """Noise made of grains: formants fired at random instants, `rate` of them a second."""
    return fof(n, random_onsets(np.full(n, float(rate)), rng), formants, amp, 0.001, rng, 0.5)


def harmonic_formants(f0, count, width, tilt, stretch=0.0, bright=1.0):
    """Formants on the note's harmonics (stretched as a stiff string's are), narrow enough for
    each grain to ring through several periods, falling off by `tilt` a harmonic."""
    k = np.arange(1, count + 1)
    centres = f0 * k * np.sqrt(1 + stretch * k * k)
    return [(c, width, (bright ** (i / count)) / (i + 1) ** tilt) for i, c in enumerate(centres)]


def decay(n, held, tau, release=0.08):
    t = times(n)
    env = np.exp(-t / tau)
    after = t >= held / SR
    env[after] *= np.exp(-(t[after] - held / SR) / release)
    return env


def fof_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    return voice(cls, p, f0, held, n, rng)


def ensemble(make, freq, cents, count):
    offsets = np.linspace(-cents, cents, count) if count > 1 else [0.0]
    return sum(make(freq * 2 ** (c / 1200)) for c in offsets) / np.sqrt(count)


def voice(cls, p, f0, held, n, rng):
    v, b, tune = p["variant"], p["bright"], p["tune"]
    t = times(n)
    flat = np.full(n, f0)
    if cls == "vocal":
        env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
        vowel = "u" if v == "ooh" else p["vowel"]
        freq = vibrato(n, f0, 0.012 + p["vibrato"], p["rate"], rng)
        widths = (70, 85, 120, 140)
        gains = (1.0, 0.6 * b, 0.3 * b, 0.15 * b)
        formants = [(f * tune, w, g) for f, w, g in zip(VOWELS[vowel], widths, gains)]
        sung = ensemble(lambda f: body(f, formants, n, rng, env, 0.01, 0.004, 0.1), freq, 14,
                        4 if v == "choir" else 1)
        return sung + 0.03 * breath(n, rng, 3000, [(f * tune, 300, 1) for f in VOWELS[vowel][:3]], env)
    if cls == "brass":
        env = adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.85, 0.1)
        freq = vibrato(n, f0, p["vibrato"] * 0.5, p["rate"], rng) * (1 - 0.02 * np.exp(-t / 0.05))
        centre = {"trumpet": 1300, "trombone": 600, "horn": 450, "section": 900}[v] * tune
        # the bell's formant climbs and narrows as the note grows loud, which is what makes brass bright
        formants = [(centre * (0.7 + 0.6 * env), 300 - 150 * env, 1.0),
                    (2.3 * centre * (0.8 + 0.4 * env), 500, 0.5 * b * env),
                    (f0 * 2, 40, 0.4)]
        return ensemble(lambda f: body(f, formants, n, rng, env, 0.002, 0.0015 + 0.003 * (1 - b / 1.4)),
                        freq, 8, 3 if v == "section" else 1)
    if cls == "woodwinds":
        env = adsr(n, held, rng.uniform(0.02, 0.06), 0.2, 0.9, 0.08)
        freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
        if v == "clarinet":  # the closed bore: formants on the odd harmonics only
            formants = [(f0 * k, 25, 1 / k ** (1.3 / b)) for k in (1, 3, 5, 7, 9)]
        elif v == "flute":
            formants = [(f0, 20, 1.0), (f0 * 2, 30, 0.3 * b)]
        elif v == "oboe":
            formants = [(1100 * tune, 150, 1.0), (2700 * tune, 250, 0.5 * b), (f0, 30, 0.3)]
        else:
            formants = [(500 * tune, 200, 1.0), (1500 * tune, 300, 0.6 * b), (2800 * tune, 400, 0.2 * b)]
        tone = body(freq, formants, n, rng, env, 0.003)
        air = [(min(f0 * 3, 6000), 800, 1.0)] if v == "flute" else [(2000, 1500, 1.0)]
        return tone + (0.12 if v == "flute" else 0.03) * breath(n, rng, 4000, air, env)
    if cls == "strings":
        if v == "pizzicato":
            return body(flat, harmonic_formants(f0, 8, 6, 1.2, 0, b), n, rng, decay(n, held, 0.25 * p["decay"]))
        env = adsr(n, held, rng.uniform(0.1, 0.35), 0.5, 0.9, 0.3)
        freq = vibrato(n, f0, 0.006 + p["vibrato"] * 0.5, p["rate"], rng)
        low = 0.6 if v == "cello" else 1.0
        # the wooden body's resonances, the same whatever note is bowed
        formants = [(c * low * tune, w, g) for c, w, g in
                    ((280, 60, 0.8), (460, 80, 1.0), (1000, 150, 0.6 * b), (2500, 300, 0.5 * b), (3300, 350, 0.3 * b))]
        formants.append((f0, 15, 0.5))
        bowed = ensemble(lambda f: body(f, formants, n, rng, env, 0.02, 0.002, 0.25), freq, 10,
                         4 if v == "ensemble" else 1)
        return bowed + 0.02 * breath(n, rng, 2500, [(3000 * tune, 2000, 1.0)], env)
    if cls == "bass":
        if v == "synth":
            env = adsr(n, held, 0.005, 0.25, 0.6, 0.05)
            formants = [(f0 * (2 + 6 * b * env), 80, 1.0), (f0, 10, 0.8)]
            return body(flat, formants, n, rng, env, 0.0, 0.0008)
        freq = flat if v != "fretless" else f0 * (1 + 0.02 * np.exp(-t / 0.08))
        env = decay(n, held, 0.5 * p["decay"] if v != "pick" else 0.3 * p["decay"])
        formants = harmonic_formants(f0, 6, 4, 1.6 if v == "finger" else 1.0, 0.0, b)
        formants.append((700 * tune, 250, 0.15 * b))
        return body(freq, formants, n, rng, env)
    if cls == "guitar":
        env = decay(n, held, 0.6 * p["decay"])
        formants = harmonic_formants(f0, 10, 5, 1.4 if v == "nylon" else 0.9, 0.0, b)
        formants += [(c * tune, w, 0.3) for c, w in ((110, 40), (220, 60), (2400, 500))]
        if v in ("overdrive", "distortion"):
            drive = p["drive"] * (2.5 if v == "distortion" else 1)
            tone = body(flat, formants, n, rng, adsr(n, held, 0.005, 0.3, 0.8, 0.1))
            return np.tanh(drive * tone / (np.max(np.abs(tone)) + 1e-9))
        return body(flat, formants, n, rng, env)
    if cls == "keys":
        if v == "organ":
            env = adsr(n, held, 0.01, 0.1, 1.0, 0.05)
            formants = [(f0 * m, 8, g) for m, g in ((1, 1.0), (2, rng.uniform(0.3, 0.7)), (4, rng.uniform(0.1, 0.4)),
                                                     (8, 0.1 * b))]
            return body(flat, formants, n, rng, env)
        if v == "mallet":
            env = decay(n, held, 0.5 * p["decay"])
            return body(flat, [(f0, 4, 1.0), (f0 * 3.93, 12, 0.3 * b), (f0 * 9.36, 30, 0.1)], n, rng, env)
        if v == "epiano":
            env = decay(n, held, 1.2 * p["decay"], 0.15)
            bell = decay(n, held, 0.15)
            return body(flat, [(f0, 5, 1.0), (f0 * 2, 8, 0.2)], n, rng, env) + \
                body(flat, [(f0 * 7, 40, 0.3 * b)], n, rng, bell)
        if v == "clav":
            env = decay(n, held, 0.3 * p["decay"], 0.03)
            return body(flat, harmonic_formants(f0, 14, 12, 0.5, 0.0, b), n, rng, env, 0.0, 0.0005)
        env = decay(n, held, 1.0 * p["decay"], 0.2)
        return body(flat, harmonic_formants(f0, 12, 3, 1.1, 4e-4, b), n, rng, env, 0.0, 0.001)
    if cls == "synth":
        env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
        cents = 1200 * p["detune"]
        if v in ("pad", "sweep_pad"):
            sweep = (500 + 2500 * lfo * b) if v == "sweep_pad" else (900 + 400 * lfo)
            formants = [(sweep, 150, 1.0), (sweep * 2.1, 300, 0.4), (f0, 10, 0.5)]
            return ensemble(lambda f: body(f, formants, n, rng, env, 0.0, 0.01), freq, cents, 3)
        # leads: one bright formant swept by the LFO, grains with the sharpest rise
        formants = [(f0 * (3 + 5 * lfo * b), 120 if v == "saw_lead" else 60, 1.0), (f0, 8, 0.7)]
        if v == "square_lead":
            formants.append((f0 * 3, 10, 0.35))
        return ensemble(lambda f: body(f, formants, n, rng, env, 0.0, 0.0003), freq, cents, 2)
    return np.zeros(n)


def fof_drum(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    tune = p["tune"]
    if piece in ("kick", "tom"):
        base = 48 * tune if piece == "kick" else rng.uniform(100, 230)
        # a skin: grains whose rate and formant fall together, then a few of the skin's overtones
        rate = base * (1 + (2.0 if piece == "kick" else 0.4) * np.exp(-t / 0.04))
        env = np.exp(-t / DRUM_DECAYS[piece])
        formants = [(rate, 20, 1.0), (rate * 1.59, 40, 0.3), (2500, 2000, 0.05)]
        return fof(n, periodic_onsets(rate, rng), formants, env)
    if piece == "snare":
        env = np.exp(-t / 0.12)
        head = fof(n, periodic_onsets(np.full(n, 190 * tune), rng), [(190 * tune, 60, 1.0), (330 * tune, 80, 0.5)],
                   np.exp(-t / 0.08))
        wires = fof(n, random_onsets(np.full(n, 9000.0), rng), [(5000, 4000, 1.0), (8000, 5000, 0.6)], env, 0.0005,
                    rng, 0.6)
        return head + 0.5 * wires
    # metal: dense random grains at many close, inharmonic formants
    base = rng.uniform(3000, 6000) * tune
    centres = base * (1 + 0.37 * np.arange(8)) if piece in ("hat", "open_hat") else \
        rng.uniform(0.4, 2.4, 10) * base
    formants = [(min(c, NYQUIST * 0.9), rng.uniform(200, 900), 1.0) for c in centres]
    env = np.exp(-t / DRUM_DECAYS[piece])
    return fof(n, random_onsets(np.full(n, 6000.0), rng), formants, env, 0.0003, rng, 0.5)


def fof_sfx(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v = p["variant"]
    if v == "bell":
        # a slow train of grains ringing at a bell's partials, each grain outliving its period
        rate = np.full(n, rng.uniform(3, 8))
        return fof(n, periodic_onsets(rate, rng), [(2 * f0 * r, 3 + 2 * i, 1 / (i + 1)) for i, r in
                                                   enumerate((1, 2.76, 5.40, 8.93))], np.exp(-t / 1.5))
    if v == "bird":
        chirp, gate = bird_song(f0, t, rng)
        return fof(n, periodic_onsets(chirp / 4, rng), [(chirp, 150, 1.0)], gate * env)
    if v == "phone":
        return fof(n, periodic_onsets(np.full(n, 1000.0), rng), [(1000.0, 30, 1.0), (3000, 100, 0.3)],
                   phone_ring(t) * env)
    if v == "shot":
        return fof(n, random_onsets(np.full(n, 12000.0), rng), [(800, 1500, 1.0), (2500, 2500, 0.5)],
                   np.exp(-t / 0.08), 0.0003, rng, 0.7)
    if v == "engine":
        rate = rng.uniform(8, 30)
        return fof(n, periodic_onsets(np.full(n, rate), rng, 0.05), [(rng.uniform(80, 200), 40, 1.0),
                                                                    (rng.uniform(400, 900), 200, 0.4)], env)
    if v == "reverse":
        swell = np.clip(t / max(held / SR, 0.1), 0, 1) ** 3
        gate = swell * (t < held / SR + 0.05)
        return fof(n, random_onsets(np.full(n, 5000.0), rng), [(3000 + 4000 * swell, 2000, 1.0)], gate, 0.0005, rng)
    # wind and sea: random grains whose formant wanders with a slow swell
    swell = 0.5 + 0.5 * np.sin(2 * np.pi * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    if v == "wind":
        return fof(n, random_onsets(np.full(n, 4000.0), rng), [(400 + 1500 * swell, 250, 1.0)], swell * env, 0.002,
                   rng, 0.4)
    return fof(n, random_onsets(np.full(n, 6000.0), rng), [(300 + 1200 * swell * rng.uniform(0.5, 1.5), 1500, 1.0)],
               swell * env, 0.001, rng, 0.5)
