"""The `wavetable` family: single-cycle tables drawn from random harmonic spectra shaped per
class, scanned from one table to the next over each note, some voices through a waveshaper (a
polynomial transfer or a wave folder); drums and effects are wavetable one-shots with pitch
sweeps, and noise where a table cannot hold it.

Each table is band-limited to the note it plays (no harmonic above 0.45 of the sample rate), so
the scanning adds no aliasing; the waveshapers do, as they would in a synthesiser.
"""

import numpy as np

from voices import (DRUM_DECAYS, SR, adsr, bandpass, bird_song, decaying, drum_samples, effect_frame, lowpass,
                    metal_decay, noise, phone_ring, swept_drum_pitch, times, vibrato, vowel_envelope)

TABLE = 2048
HARMONICS = 96


def spectrum(rng, tilt, jitter=0.5, odd=0.0, bumps=(), k=None):
    """Harmonic amplitudes k^−tilt, roughened at random, odd harmonics favoured by `odd`, and
    resonant bumps (centre harmonic, width, gain)."""
    k = np.arange(1, HARMONICS + 1, dtype=np.float64) if k is None else k
    amps = k ** -tilt * np.exp(jitter * rng.uniform(-1, 1, k.size))
    amps = amps * np.where(k % 2 == 0, 1 - odd, 1.0)
    for centre, width, gain in bumps:
        amps = amps * (1 + gain * np.exp(-0.5 * ((k - centre) / width) ** 2))
    return amps


def tables_for(spectra, top_hz):
    """The spectra as single-cycle tables, every harmonic above 0.45·SR at `top_hz` left out."""
    spectra = np.atleast_2d(np.asarray(spectra, dtype=np.float64))
    keep = max(1, min(spectra.shape[1], int(0.45 * SR / max(top_hz, 1.0))))
    full = np.zeros((spectra.shape[0], TABLE // 2 + 1), dtype=complex)
    # fixed phases per harmonic, so scanning between tables crossfades without cancelling
    phases = np.exp(1j * 2.1 * np.arange(1, keep + 1) ** 1.3)
    full[:, 1:keep + 1] = spectra[:, :keep] * phases
    tables = np.fft.irfft(full, TABLE, axis=1)
    return tables / (np.max(np.abs(tables), axis=1, keepdims=True) + 1e-12)


def scan(freq, tables, position):
    """Reads the tables at an instantaneous frequency; `position` (0 … tables − 1 per sample)
    blends the two tables either side of it."""
    freq = np.asarray(freq, dtype=np.float64)
    n = freq.size
    phase = (np.cumsum(freq) / SR) % 1.0 * TABLE
    i = np.floor(phase).astype(np.int64)
    frac = phase - i
    j = (i + 1) % TABLE
    position = np.clip(np.broadcast_to(position, (n,)), 0, tables.shape[0] - 1)
    lower = np.minimum(np.floor(position).astype(np.int64), tables.shape[0] - 2) if tables.shape[0] > 1 \
        else np.zeros(n, dtype=np.int64)
    mix = position - lower if tables.shape[0] > 1 else np.zeros(n)
    upper = np.minimum(lower + 1, tables.shape[0] - 1)

    def read(row):
        return tables[row, i] * (1 - frac) + tables[row, j] * frac
    return read(lower) * (1 - mix) + read(upper) * mix


def shaped(x, kind, amount):
    """A waveshaper: a polynomial transfer of Chebyshev terms, or a wave folder."""
    x = x / (np.max(np.abs(x)) + 1e-12)
    if kind == "fold":
        return np.sin(np.pi * 0.5 * amount * x)
    c = x * amount / max(amount, 1.0)
    return 0.6 * c + 0.3 * (4 * c ** 3 - 3 * c) + 0.2 * (16 * c ** 5 - 20 * c ** 3 + 5 * c)


def voice(rng, n, freq, spectra, position, detune=0.0, count=1):
    top = float(np.max(freq)) * (1 + 2 * detune)
    tables = tables_for(spectra, top)
    out = sum(scan(freq * (1 + detune * rng.uniform(-1, 1)), tables, position) for _ in range(count))
    return out / np.sqrt(count)


def wavetable_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    v, b = p["variant"], p["bright"]
    t = times(n)
    flat = np.full(n, f0)
    k = np.arange(1, HARMONICS + 1, dtype=np.float64)
    if cls == "bass":
        env = adsr(n, held, 0.004, 0.6, 0.7, 0.05) if v == "synth" else decaying(n, held, 1.3 * p["decay"], 0.06)
        spectra = [spectrum(rng, 1.0 / b, odd=0.5 * (v == "pick")), spectrum(rng, 2.6)]
        out = voice(rng, n, vibrato(n, f0, 0.003 if v == "fretless" else 0.0, 5, rng), spectra,
                    1 - np.exp(-t / (0.12 * p["decay"])))
        return (shaped(out, "fold", 1.5 + b) if v == "synth" else out) * env
    if cls == "brass":
        env = adsr(n, held, rng.uniform(0.03, 0.1), 0.3, 0.8, 0.1)
        centre = rng.uniform(1000, 1600) / f0
        spectra = [spectrum(rng, 2.2), spectrum(rng, 0.9 / b, bumps=[(centre, max(1.0, centre * 0.4), 2.0)])]
        return voice(rng, n, vibrato(n, f0, p["vibrato"] * 0.5, p["rate"], rng), spectra, env,
                     0.004, 3 if v == "section" else 1) * env
    if cls == "guitar":
        env = decaying(n, held, 1.6 * p["decay"], 0.08)
        spectra = [spectrum(rng, 0.7 / b, bumps=[(rng.uniform(3, 8), 2, 1.0)]), spectrum(rng, 1.6),
                   spectrum(rng, 2.5)]
        out = voice(rng, n, flat, spectra, 2 * (1 - np.exp(-t / (0.25 * p["decay"]))))
        if v in ("overdrive", "distortion"):
            out = lowpass(shaped(out * env, "poly" if v == "overdrive" else "fold", p["drive"] / 3), 5000)
            return out * np.minimum(1, 3 * env)
        return out * env
    if cls == "keys":
        if v == "organ":
            draw = np.zeros(HARMONICS)
            for h in (1, 2, 3, 4, 6, 8):
                draw[h - 1] = rng.uniform(0.2, 1.0)
            return voice(rng, n, flat, [draw], 0.0) * adsr(n, held, 0.005, 0.1, 1, 0.04)
        if v == "mallet":
            spectra = [spectrum(rng, 0.4, bumps=[(4, 0.5, 3), (10, 0.5, 2)]), spectrum(rng, 3.0)]
            return voice(rng, n, flat, spectra, 1 - np.exp(-t / 0.08)) * decaying(n, held, 0.6 * p["decay"], 0.3)
        if v == "clav":
            return voice(rng, n, flat, [spectrum(rng, 0.5 / b, odd=0.4), spectrum(rng, 1.5)],
                         1 - np.exp(-t / 0.15)) * decaying(n, held, 0.7, 0.02)
        spectra = [spectrum(rng, 0.8 / b, bumps=[(14, 2, 2.0)] if v == "epiano" else ()), spectrum(rng, 1.7),
                   spectrum(rng, 3.0)]
        out = voice(rng, n, flat, spectra, 2 * (1 - np.exp(-t / (0.5 * p["decay"]))))
        return out * decaying(n, held, 2.5 * p["decay"], 0.12)
    if cls == "strings":
        if v == "pizzicato":
            return voice(rng, n, flat, [spectrum(rng, 1.0), spectrum(rng, 2.5)], 1 - np.exp(-t / 0.08)) \
                * decaying(n, held, 0.4, 0.1)
        env = adsr(n, held, rng.uniform(0.1, 0.4), 0.5, 0.9, 0.3)
        body = [(450 * p["tune"] / f0, 1.5, 1.5), (2800 / f0, max(1.0, 1200 / f0), 1.0)]
        spectra = [spectrum(rng, 1.4, bumps=body), spectrum(rng, 0.9 / b, bumps=body)]
        lfo = 0.5 + 0.5 * np.sin(2 * np.pi * rng.uniform(0.2, 1.0) * t)
        return voice(rng, n, vibrato(n, f0, 0.006 + p["vibrato"] * 0.5, p["rate"], rng), spectra, lfo * env,
                     0.005, 4 if v == "ensemble" else 1) * env
    if cls == "synth":
        pad = v in ("pad", "sweep_pad")
        env = adsr(n, held, rng.uniform(0.2, 0.8) if pad else 0.005, 0.5, 0.8, 0.3)
        spectra = [spectrum(rng, rng.uniform(0.3, 1.2), jitter=1.5, odd=0.9 * (v == "square_lead"))
                   for _ in range(3)]
        rate = rng.uniform(0.1, 0.5) if pad else rng.uniform(2, 7)
        position = 1 + np.sin(2 * np.pi * rate * t + rng.uniform(0, 6.3))
        out = voice(rng, n, vibrato(n, f0, p["vibrato"], p["rate"], rng), spectra, position,
                    p["detune"], 3 if pad else 2)
        if v == "saw_lead" and b > 1:
            out = shaped(out, "poly", b)
        return (lowpass(out, 3000 * b) if pad else out) * env
    if cls == "vocal":
        env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
        first = "u" if v == "ooh" else p["vowel"]
        second = "aeiou"[int(rng.integers(5))]
        spectra = [vowel_envelope(k * f0, first, p["tune"]) / k ** 0.5 * (k * f0 < 5000),
                   vowel_envelope(k * f0, second, p["tune"]) / k ** 0.5 * (k * f0 < 5000)]
        glide = np.clip(t / max(held / SR, 0.2), 0, 1)
        return voice(rng, n, vibrato(n, f0, 0.012 + p["vibrato"], p["rate"], rng), spectra, glide,
                     0.008, 4 if v == "choir" else 1) * env
    env = adsr(n, held, rng.uniform(0.02, 0.06), 0.2, 0.9, 0.08)
    freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
    if v == "clarinet":
        spectra = [spectrum(rng, 2.0, odd=0.95), spectrum(rng, 1.0 / b, odd=0.9)]
    elif v == "flute":
        spectra = [spectrum(rng, 4.0, jitter=0.2), spectrum(rng, 2.5, jitter=0.2)]
    elif v == "oboe":
        spectra = [spectrum(rng, 0.6, bumps=[(1400 / f0, max(1.0, 500 / f0), 3.0)]), spectrum(rng, 1.5)]
    else:
        spectra = [spectrum(rng, 0.9, bumps=[(900 / f0, max(1.0, 400 / f0), 2.0)]), spectrum(rng, 1.8)]
    out = voice(rng, n, freq, spectra, env)
    if v == "sax":
        out = shaped(out, "poly", 1.2)
    if v == "flute":
        out = out + 0.06 * bandpass(noise(n, rng), 1500, 6000)
    return out * env


def wavetable_drum(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    tune = p["tune"]
    if piece in ("kick", "tom"):
        freq = swept_drum_pitch(piece, tune, t, rng)
        spectra = [spectrum(rng, 1.2), spectrum(rng, 4.0, jitter=0.1)]
        return voice(rng, n, freq, spectra, 1 - np.exp(-t / 0.02)) * np.exp(-t / DRUM_DECAYS[piece])
    if piece == "snare":
        tone = voice(rng, n, np.full(n, 190 * tune), [spectrum(rng, 1.0, jitter=1.0)], 0.0) * np.exp(-t / 0.06)
        return 0.6 * tone + shaped(bandpass(noise(n, rng), 1500, 9000), "fold", 2.0) * np.exp(-t / 0.13)
    # a metallic table read far above the audible pitch folds into a dense, inharmonic spectrum
    metal = voice(rng, n, np.full(n, rng.uniform(300, 600) * tune), [spectrum(rng, 0.2, jitter=2.0)], 0.0)
    metal = shaped(metal + 0.5 * noise(n, rng), "fold", 3.0)
    return metal_decay(metal, piece, t)


def wavetable_sfx(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v = p["variant"]
    if v == "bell":
        return voice(rng, n, np.full(n, f0 * 2), [spectrum(rng, 0.5, bumps=[(5, 0.4, 4), (11, 0.4, 3)]),
                                                   spectrum(rng, 3.0)], 1 - np.exp(-t / 0.3)) * np.exp(-t / 1.4)
    if v == "bird":
        chirp, gate = bird_song(f0, t, rng)
        return voice(rng, n, chirp, [spectrum(rng, 3.0)], 0.0) * gate * env
    if v == "phone":
        return voice(rng, n, np.full(n, 1000.0), [spectrum(rng, 1.0, odd=0.8)], 0.0) * phone_ring(t) * env
    if v == "shot":
        return lowpass(shaped(noise(n, rng), "fold", 4.0), 3000) * np.exp(-t / 0.08)
    if v == "engine":
        pulses = np.maximum(0, np.sin(2 * np.pi * rng.uniform(8, 30) * t)) ** 4
        return lowpass(voice(rng, n, np.full(n, f0 * 0.5), [spectrum(rng, 0.5, jitter=1.5)], 0.0) * pulses, 1500) * env
    if v == "reverse":
        swell = np.clip(t / max(held / SR, 0.1), 0, 1) ** 3
        sweep = 200 + 4000 * swell
        return voice(rng, n, sweep, [spectrum(rng, 0.8, jitter=1.5)], 0.0) * swell * (t < held / SR + 0.05)
    swell = 0.5 + 0.5 * np.sin(2 * np.pi * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    src = shaped(noise(n, rng), "fold", 1.5)
    if v == "wind":
        return bandpass(src, 300 + 600 * float(np.mean(swell)), 2500) * swell * env
    return lowpass(src, 800 + 3000 * rng.uniform()) * swell * env
