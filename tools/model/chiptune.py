"""The `chiptune` family: the voices of a sound chip. Pulse waves of a few fixed duties (an
eighth, a quarter, a half), some swept or modulated; a triangle of sixteen steps; noise from a
shift register, long (a hiss) or short (a metallic buzz that repeats); loudness in sixteen steps
changed sixty times a second. Every note then goes through a sample-and-hold at a lower rate and
a word of a few bits, the clip's own settings, as a cheap converter would.

Nothing is band-limited: the pulses, the steps and the hold alias, as on such a chip.
"""

import numpy as np

from voices import (DRUM_DECAYS, SR, VOWELS, adsr, bandpass, bird_song, decaying, drum_samples, effect_frame,
                    highpass, lowpass, metal_decay, phone_ring, pulse, resonator, saw, swept_drum_pitch,
                    synth_voice_frame, times, triangle, vibrato)

FRAME_RATE = 60  # the chip's loudness changes this often
LEVELS = 15  # loudness and triangle steps above zero
SHORT_PERIOD = 93  # the short shift-register mode's length, in steps


def stepped(env):
    """A loudness envelope held for each frame and rounded to the chip's sixteen levels."""
    hold = SR // FRAME_RATE
    framed = np.repeat(env[::hold], hold)[:env.size]
    return np.round(framed * LEVELS) / LEVELS


def chip_triangle(freq):
    return np.round(triangle(freq) * LEVELS / 2) / (LEVELS / 2)


def register_noise(n, rate, rng, short=False):
    """Noise of ±1 steps at `rate` steps a second; in the short mode a pattern of SHORT_PERIOD
    steps repeats, which sounds pitched and metallic."""
    steps = np.floor(np.cumsum(np.broadcast_to(rate, (n,))) / SR).astype(np.int64)
    if short:
        pattern = rng.choice([-1.0, 1.0], SHORT_PERIOD)
        return pattern[steps % SHORT_PERIOD]
    values = rng.choice([-1.0, 1.0], int(steps[-1]) + 1)
    return values[steps]


def crushed(x, bits, hold):
    """Sample-and-hold every `hold` samples, then rounded to a word of `bits` bits."""
    held = np.repeat(x[::hold], hold)[:x.size]
    peak = np.max(np.abs(held)) + 1e-9
    scale = 2 ** (bits - 1) - 1
    return np.round(held / peak * scale) / scale * peak


def duties(freq, widths, gains):
    return sum(g * pulse(freq, w) for w, g in zip(widths, gains))


def detuned(make, freq, cents, count):
    """`count` copies of one voice spread over ± `cents`."""
    spread = np.linspace(-cents, cents, count) if count > 1 else [0.0]
    return sum(make(freq * 2 ** (c / 1200)) for c in spread) / np.sqrt(count)


def converter(p):
    """The clip's word length and hold: five to eight bits, a rate of a half to a quarter of 32 kHz."""
    return int(round(4 + p["drive"] / 3)), 1 + int(round(p["decay"] * 2))


def chiptune_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    bits, hold = converter(p)
    return crushed(chip_voice(cls, p, f0, held, n, rng), bits, hold)


def chip_voice(cls, p, f0, held, n, rng):
    v, b = p["variant"], p["bright"]
    t = times(n)
    flat = np.full(n, f0)
    if cls == "bass":
        if v == "synth":
            width = 0.125 + 0.375 * np.clip(t / (0.3 * p["decay"]), 0, 1)
            return pulse(flat, width) * stepped(adsr(n, held, 0.004, 0.3, 0.7, 0.05))
        env = stepped(decaying(n, held, 1.2 * p["decay"], 0.06))
        tone = chip_triangle(flat) + (0.3 * b * pulse(flat, 0.25) if v == "pick" else 0)
        return tone * env
    if cls == "brass":
        env = adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.8, 0.1)
        # the duty opens with the swell, so the note brightens as it gets louder
        width = 0.125 + 0.25 * np.clip(b * env, 0, 1)
        freq = vibrato(n, f0, p["vibrato"] * 0.5, p["rate"], rng) * (1 - 0.03 * np.exp(-t / 0.04))
        tone = detuned(lambda f: pulse(f, width), freq, 8, 3 if v == "section" else 1)
        return lowpass(tone, 2500 + 1500 * b) * stepped(env)
    if cls == "guitar":
        env = decaying(n, held, 1.5 * p["decay"], 0.08)
        if v in ("overdrive", "distortion"):
            tone = duties(flat, (0.5, 0.25), (1.0, 0.6)) + 0.5 * pulse(flat * 1.498, 0.5)
            driven = np.tanh(p["drive"] * (1.5 if v == "distortion" else 0.6) * tone * env)
            return lowpass(driven, 4000) * np.minimum(1, 3 * env)
        width = 0.125 + 0.375 * np.exp(-t / (0.08 * p["decay"]))
        return lowpass(pulse(flat, width), 2000 + 3000 * b) * stepped(env)
    if cls == "keys":
        if v == "organ":
            tone = duties(flat, (0.5,), (1.0,)) + rng.uniform(0.2, 0.7) * pulse(flat * 2, 0.5) \
                + rng.uniform(0.0, 0.4) * pulse(flat * 4, 0.5)
            return tone * stepped(adsr(n, held, 0.005, 0.1, 1, 0.04))
        if v == "mallet":
            tone = chip_triangle(flat) * np.exp(-t / 0.4) + 0.3 * pulse(flat * 4, 0.125) * np.exp(-t / 0.05)
            return tone * stepped(decaying(n, held, 0.6 * p["decay"], 0.3))
        if v == "clav":
            return highpass(pulse(flat, 0.125), 300) * stepped(decaying(n, held, 0.6, 0.02))
        if v == "epiano":
            tone = chip_triangle(flat) + 0.4 * pulse(flat * 2, 0.25) * np.exp(-t / 0.15)
            return tone * stepped(decaying(n, held, 2.0 * p["decay"], 0.12))
        tone = pulse(flat, 0.5) * np.exp(-t / (0.5 * p["decay"])) + 0.6 * chip_triangle(flat * 2)
        return lowpass(tone, 1500 + 2500 * b) * stepped(decaying(n, held, 2.5 * p["decay"], 0.12))
    if cls == "strings":
        if v == "pizzicato":
            return chip_triangle(flat) * stepped(decaying(n, held, 0.35, 0.1))
        env = adsr(n, held, rng.uniform(0.15, 0.4), 0.5, 0.9, 0.3)
        # a slowly moving duty, the chip's nearest to a bow's changing tone
        width = 0.3 + 0.15 * np.sin(2 * np.pi * rng.uniform(0.5, 2.0) * t)
        freq = vibrato(n, f0, 0.006 + p["vibrato"] * 0.5, p["rate"], rng)
        tone = detuned(lambda f: pulse(f, width), freq, 10, 4 if v == "ensemble" else 1)
        return lowpass(tone, 2000 + 2000 * b) * stepped(env)
    if cls == "synth":
        env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
        cents = 1200 * p["detune"]
        if v == "pad":
            out = detuned(lambda f: pulse(f, 0.1 + 0.4 * lfo), freq, cents, 3)
        elif v == "sweep_pad":
            out = lowpass(detuned(saw, freq, cents, 3), 600 + 3000 * float(np.mean(lfo)))
        elif v == "square_lead":
            out = detuned(lambda f: pulse(f, 0.5), freq, cents, 2)
        else:
            out = detuned(lambda f: pulse(f, 0.125), freq, cents, 2)
        return out * stepped(env)
    if cls == "vocal":
        env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
        vowel = "u" if v == "ooh" else p["vowel"]
        freq = vibrato(n, f0, 0.012 + p["vibrato"], p["rate"], rng)
        # a pulse buzz through the vowel's formants, as a speech chip shapes its source
        buzz = detuned(lambda f: pulse(f, 0.125), freq, 12, 4 if v == "choir" else 1)
        sung = sum(g * resonator(buzz, f * p["tune"], 90 + 30 * i)
                   for i, (f, g) in enumerate(zip(VOWELS[vowel], (1.0, 0.6, 0.25))))
        breath = 0.05 * bandpass(register_noise(n, 12000, rng), 1500, 6000)
        return (sung + breath) * stepped(env)
    env = adsr(n, held, rng.uniform(0.02, 0.06), 0.2, 0.9, 0.08)
    freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
    if v == "clarinet":
        out = lowpass(pulse(freq, 0.5), 1500 + 1000 * b)
    elif v == "flute":
        out = chip_triangle(freq) + 0.08 * bandpass(register_noise(n, 16000, rng), 1500, 6000)
    elif v == "oboe":
        out = bandpass(pulse(freq, 0.125), 600, 3500)
    else:
        out = np.tanh(2 * lowpass(pulse(freq, 0.25), 2500))
    return out * stepped(env)


def chiptune_drum(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    bits, hold = converter(p)
    if piece in ("kick", "tom"):
        out = chip_triangle(swept_drum_pitch(piece, p["tune"], t, rng)) * np.exp(-t / DRUM_DECAYS[piece])
        out = out + 0.3 * register_noise(n, 4000, rng) * np.exp(-t / 0.01)
    elif piece == "snare":
        tone = chip_triangle(np.full(n, 190 * p["tune"]) * (1 + np.exp(-t / 0.02))) * np.exp(-t / 0.05)
        out = 0.6 * tone + register_noise(n, rng.uniform(8000, 16000), rng) * np.exp(-t / 0.12)
    else:
        rate = rng.uniform(12000, 16000) * p["tune"]
        out = metal_decay(register_noise(n, rate, rng, short=rng.random() < 0.5), piece, t)
    return crushed(out, bits, hold)


def chiptune_sfx(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    bits, hold = converter(p)
    return crushed(chip_effect(p, f0, held, n, t, env, rng), bits, hold)


def chip_effect(p, f0, held, n, t, env, rng):
    v = p["variant"]
    if v == "bell":
        return pulse(np.full(n, f0 * 2), 0.5) * pulse(np.full(n, f0 * 2 * 1.414), 0.25) * np.exp(-t / 1.4)
    if v == "bird":
        chirp, gate = bird_song(f0, t, rng)
        return chip_triangle(chirp) * gate * env
    if v == "phone":
        return pulse(np.full(n, 1000.0), 0.5) * phone_ring(t) * env
    if v == "shot":
        return register_noise(n, 6000 * np.exp(-t / 0.1) + 500, rng) * np.exp(-t / 0.08)
    if v == "engine":
        rate = rng.uniform(8, 30)
        return lowpass(register_noise(n, rate * 40, rng, short=True), 1500) \
            * np.maximum(0, np.sin(2 * np.pi * rate * t)) ** 4 * env
    if v == "reverse":
        swell = np.clip(t / max(held / SR, 0.1), 0, 1) ** 3
        return pulse(np.full(n, 200.0) * (1 + 4 * swell), 0.25) * swell * (t < held / SR + 0.05)
    swell = 0.5 + 0.5 * np.sin(2 * np.pi * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    hiss = register_noise(n, 4000 + 8000 * swell, rng)
    if v == "wind":
        return bandpass(hiss, 300 + 600 * float(np.mean(swell)), 2500) * swell * env
    return lowpass(hiss, 800 + 3000 * rng.uniform()) * swell * env
