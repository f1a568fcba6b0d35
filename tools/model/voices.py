"""Building blocks of the synthesis families: envelopes, oscillators, filters and resonators,
in numpy and scipy only. Every function returns float64 samples at 32 kHz."""

import numpy as np
from scipy import signal

from common import SAMPLE_RATE

SR = SAMPLE_RATE
NYQUIST = SR / 2


def times(n):
    return np.arange(n) / SR


def adsr(n, held, attack, decay, sustain, release):
    """Attack, decay to a sustain level while the note is held (`held` samples), then release."""
    t = times(n)
    held_s = held / SR
    env = np.where(t < attack, t / max(attack, 1e-4),
                   sustain + (1 - sustain) * np.exp(-(t - attack) / max(decay, 1e-4)))
    at_release = (sustain + (1 - sustain) * np.exp(-(held_s - attack) / max(decay, 1e-4))
                  if held_s >= attack else held_s / max(attack, 1e-4))
    after = t >= held_s
    env[after] = at_release * np.exp(-(t[after] - held_s) / max(release, 1e-4))
    return env


def decaying(n, held, tau, release=0.05):
    """A struck or plucked note: an exponential decay, damped faster once released."""
    t = times(n)
    env = np.exp(-t / tau)
    held_s = held / SR
    after = t >= held_s
    env[after] *= np.exp(-(t[after] - held_s) / release)
    return env


def vibrato(n, f0, depth, rate, rng):
    """An instantaneous frequency with vibrato (depth as a fraction of the frequency) and a
    little drift."""
    t = times(n)
    drift = 1 + 0.002 * np.sin(2 * np.pi * rng.uniform(0.1, 0.5) * t + rng.uniform(0, 6.3))
    delay = np.clip(t / 0.3, 0, 1)
    return f0 * drift * (1 + depth * delay * np.sin(2 * np.pi * rate * t + rng.uniform(0, 6.3)))


def phase_of(freq):
    return 2 * np.pi * np.cumsum(freq) / SR


def partials(freq, ratios, amps, decays=None, n=None):
    """A sum of sinusoids at ratios of an instantaneous frequency, each with an amplitude and
    optionally its own decay time; partials above Nyquist are left out."""
    n = freq.size if n is None else n
    phase = phase_of(freq)
    t = times(n)
    out = np.zeros(n)
    top = float(np.max(freq))
    for k, (r, a) in enumerate(zip(ratios, amps)):
        if r * top >= NYQUIST * 0.95 or a == 0:
            continue
        part = a * np.sin(r * phase + k * 1.3)
        if decays is not None:
            part *= np.exp(-t / decays[k])
        out += part
    return out


def saw(freq):
    p = np.cumsum(freq) / SR
    return 2 * (p - np.floor(p)) - 1


def pulse(freq, width=0.5):
    p = np.cumsum(freq) / SR
    return np.where(p - np.floor(p) < width, 1.0, -1.0)


def triangle(freq):
    return 2 * np.abs(saw(freq)) - 1


def noise(n, rng):
    return rng.standard_normal(n)


def lowpass(x, cutoff, order=2):
    cutoff = float(np.clip(cutoff, 30, NYQUIST * 0.95))
    return signal.sosfilt(signal.butter(order, cutoff, "low", fs=SR, output="sos"), x)


def highpass(x, cutoff, order=2):
    cutoff = float(np.clip(cutoff, 30, NYQUIST * 0.95))
    return signal.sosfilt(signal.butter(order, cutoff, "high", fs=SR, output="sos"), x)


def bandpass(x, low, high, order=2):
    low = float(np.clip(low, 30, NYQUIST * 0.9))
    high = float(np.clip(high, low * 1.05, NYQUIST * 0.95))
    return signal.sosfilt(signal.butter(order, [low, high], "band", fs=SR, output="sos"), x)


def resonator(x, freq, bandwidth):
    """A two-pole resonance (a formant or a mode) of unit peak gain."""
    freq = float(np.clip(freq, 20, NYQUIST * 0.95))
    r = np.exp(-np.pi * bandwidth / SR)
    a = [1, -2 * r * np.cos(2 * np.pi * freq / SR), r * r]
    return signal.lfilter([1 - r], a, x)


def swept(bright, dark, amount):
    """A filter envelope as a blend of a bright and a dark version of one source."""
    return amount * bright + (1 - amount) * dark


def comb(excitation, delay, gain, invert=False, damping=0.5):
    """A waveguide loop: y[n] = x[n] ± gain · ((1 − d)·y[n − D] + d·y[n − D − 1]), the loop's
    averaging filter damping the high partials (a plucked or bowed string; inverted, a tube
    closed at one end, which keeps the odd partials). Computed a loop length at a time."""
    d = max(2, int(round(delay)))
    n = excitation.size
    y = np.zeros(n + d + 1)
    x = np.concatenate([np.zeros(d + 1), excitation])
    sign = -1.0 if invert else 1.0
    for at in range(d + 1, n + d + 1, d):
        end = min(at + d, n + d + 1)
        y[at:end] = x[at:end] + sign * gain * ((1 - damping) * y[at - d:end - d] + damping * y[at - d - 1:end - d - 1])
    return y[d + 1:]


def modes(n, freqs, amps, decays, rng, excitation=None):
    """Modal synthesis: decaying sinusoids at the modes of a body (bar, membrane, plate, bell)."""
    t = times(n)
    out = np.zeros(n)
    for f, a, tau in zip(freqs, amps, decays):
        if f >= NYQUIST * 0.95:
            continue
        out += a * np.sin(2 * np.pi * f * t + rng.uniform(0, 6.3)) * np.exp(-t / tau)
    if excitation is not None:
        out = signal.fftconvolve(out, excitation)[:n]
    return out


def fm(freq, ratio, index, feedback_phase=0.0):
    """One carrier modulated by one operator at a ratio of its frequency: sin(φ + I·sin(r·φ))."""
    phase = phase_of(freq)
    return np.sin(phase + index * np.sin(ratio * phase + feedback_phase))


VOWELS = {  # formant frequencies (Hz) of sung vowels
    "a": (800, 1150, 2900, 3900),
    "e": (400, 1600, 2700, 3300),
    "i": (300, 2200, 3000, 3700),
    "o": (450, 800, 2830, 3800),
    "u": (325, 700, 2700, 3800),
}
FORMANT_GAINS = (1.0, 0.5, 0.25, 0.12)
FORMANT_WIDTHS = (80, 90, 120, 130)


def vowel_envelope(freqs, vowel, shift=1.0):
    """The gain of a vowel's formants at the given frequencies (a sum of resonance curves)."""
    gain = np.zeros_like(freqs, dtype=np.float64)
    for f, g, w in zip(VOWELS[vowel], FORMANT_GAINS, FORMANT_WIDTHS):
        gain += g / (1 + ((freqs - f * shift) / w) ** 2)
    return gain + 0.01


RINGING = ("crash", "ride", "open_hat")
DRUM_DECAYS = {"kick": 0.3, "tom": 0.22, "hat": 0.045, "open_hat": 0.4, "ride": 1.1, "crash": 1.4}


def drum_samples(piece):
    """A drum one-shot's length: cymbals and open hats ring longer than skins."""
    return int((1.5 if piece in RINGING else 0.5) * SR)


def swept_drum_pitch(piece, tune, t, rng):
    """A kick's or a tom's pitch, falling to its base from above as a struck skin's does."""
    base = 48 * tune if piece == "kick" else rng.uniform(100, 230)
    return base * (1 + (2.0 if piece == "kick" else 0.4) * np.exp(-t / 0.04))


def metal_decay(metal, piece, t):
    """A hat's or a cymbal's metal above its band, decaying as the piece rings."""
    return highpass(metal, 6000 if piece in ("hat", "open_hat") else 2500, 4) * np.exp(-t / DRUM_DECAYS[piece])


def effect_frame(held, release):
    """An effect's samples (held, then its release), their times and its swelling envelope."""
    n = held + int(release * SR)
    return n, times(n), adsr(n, held, 0.05, 0.5, 0.8, 0.3)


def bird_song(f0, t, rng):
    """A bird's warbling pitch and the gate of its chirps."""
    chirp = np.clip(f0 * 20 * (1 + 0.3 * np.sin(2 * np.pi * rng.uniform(8, 25) * t)), 500, 9000)
    gate = (np.sin(2 * np.pi * rng.uniform(2, 6) * t) > 0.3).astype(float)
    return chirp, gate


def phone_ring(t):
    """A telephone bell's twenty rings a second."""
    return (np.sin(2 * np.pi * 20 * t) > 0).astype(float)


def synth_voice_frame(p, f0, n, held, rng):
    """A synth voice's envelope (pads swell slowly, leads start at once), its LFO (slow for
    pads, a wobble for leads) and its pitch with vibrato."""
    t = times(n)
    pad = p["variant"] in ("pad", "sweep_pad")
    env = adsr(n, held, rng.uniform(0.2, 0.8) if pad else 0.005, 0.5, 0.8, 0.3)
    rate = rng.uniform(0.1, 0.5) if pad else rng.uniform(2, 7)
    lfo = 0.5 + 0.5 * np.sin(2 * np.pi * rate * t + rng.uniform(0, 6.3))
    return env, lfo, vibrato(n, f0, p["vibrato"], p["rate"], rng)


def soft(gate, width=0.003):
    """An on-off gate with its edges rounded over a few milliseconds, so it does not click."""
    size = max(1, int(width * SR))
    w = np.hanning(size + 2)[1:-1]
    return np.convolve(gate, w / w.sum(), mode="same")


def edges(y, rise=0.001, fall=0.01):
    """A note's first and last few milliseconds faded: a note started at full level, or a release
    cut off while still sounding, would otherwise click across the whole band."""
    a, b = min(int(rise * SR), y.size // 2), min(int(fall * SR), y.size // 2)
    y = y.copy()
    if a:
        y[:a] *= 0.5 - 0.5 * np.cos(np.pi * np.arange(a) / a)
    if b:
        y[y.size - b:] *= 0.5 + 0.5 * np.cos(np.pi * np.arange(1, b + 1) / b)
    return y


def midi_hz(pitch):
    return 440.0 * 2 ** ((pitch - 69) / 12)


def phase(freq, start=0.0):
    """The running phase of `freq` (Hz, one value a sample)."""
    return 2 * np.pi * np.cumsum(freq) / SR + start


def spread(count, width):
    """The tunings of `count` players of one part, as ratios to the note, centred on it."""
    if count == 1:
        return np.ones(1)
    return 1.0 + width * np.linspace(-1.0, 1.0, count)


def wander(n, rate, rng):
    """A slow random path: a fresh point `rate` times a second joined by straight lines."""
    step = SR / rate
    count = int(n / step) + 2
    return np.interp(np.arange(n), np.arange(count) * step, rng.standard_normal(count))


def damped(n, held, release):
    """A damper, a lifted finger or a stopped reed: a falling weight from the release on."""
    env = np.ones(n)
    env[held:] = np.exp(-times(n - held) / release)
    return env


def fit(y, ref):
    """y scaled to the peak of ref."""
    return y * np.max(np.abs(ref)) / (np.max(np.abs(y)) + 1e-12)
