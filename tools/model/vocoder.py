"""The `vocoder` family: a channel vocoder. Every note is a carrier that is not the instrument's
own (a saw buzz, a narrow pulse, a stack of detuned saws, a saw with its octave, a buzz with hiss
in it; noise for drums and most effects) split by a bank of band-pass channels, and each
channel's level follows a spectral envelope of the class that moves over the note: a vowel's
formants for voices, a body's resonances for strings and winds, a pluck that darkens as it
decays, a swell that brightens brass, a filter sweep for pads. The levels are read off that
envelope at the vocoder's frame rate and smoothed by its follower, so what is heard is the
class's outline printed on a foreign source, coarse in frequency (a clip's bank has 11 to 20
channels) and in time (40 to 120 frames a second).
"""

import functools

import numpy as np
from scipy import signal

from voices import (DRUM_DECAYS, NYQUIST, SR, VOWELS, adsr, bird_song, decaying, drum_samples, effect_frame, noise,
                    phone_ring, pulse, saw, swept_drum_pitch, synth_voice_frame, times, vibrato)

LOWEST, HIGHEST = 110.0, 9500.0
CARRIERS = ("saw", "pulse", "stack", "octave", "hiss")


@functools.lru_cache(maxsize=None)
def bank(count):
    """The channels' centres and their band-pass sections, geometric between LOWEST and HIGHEST."""
    edges = np.geomspace(LOWEST, min(HIGHEST, NYQUIST * 0.9), count + 1)
    centres = np.sqrt(edges[:-1] * edges[1:])
    filters = tuple(signal.butter(2, [lo, hi], "band", fs=SR, output="sos") for lo, hi in zip(edges[:-1], edges[1:]))
    return centres, filters


def settings(p):
    """The clip's vocoder: its channel count, frame rate and carrier, from the patch's settings."""
    count = 8 + int(round(p["drive"]))
    rate = 40 + 80 * (p["decay"] - 0.6)
    carrier = CARRIERS[min(len(CARRIERS) - 1, int((p["tune"] - 0.85) / 0.35 * len(CARRIERS)))]
    return count, rate, carrier


def carrier_of(kind, freq, rng, cents=12.0):
    if kind == "pulse":
        return pulse(freq, 0.15)
    if kind == "stack":
        return sum(saw(freq * 2 ** (c / 1200)) for c in (-cents, 0.0, cents)) / np.sqrt(3)
    if kind == "octave":
        return saw(freq) + 0.6 * saw(2 * freq)
    if kind == "hiss":
        return saw(freq) + 0.35 * noise(freq.size, rng)
    return saw(freq)


def peaks(freqs, centres, widths, gains):
    """Resonance curves at `centres` (per frame, or fixed), evaluated at the channels' centres."""
    out = 0.0
    for c, w, g in zip(centres, widths, gains):
        out = out + np.asarray(g, dtype=np.float64)[..., None] / (1 + ((freqs - np.asarray(c)[..., None]) / w) ** 2)
    return out


def below(freqs, cutoff, slope=4):
    """A low-pass outline whose corner (per frame, or fixed) is `cutoff`."""
    return 1 / (1 + (freqs / np.maximum(np.asarray(cutoff, dtype=np.float64)[..., None], 30.0)) ** slope)


def above(freqs, cutoff, slope=4):
    return 1 - below(freqs, cutoff, slope)


def vocode(source, outline, p):
    """`source` through the clip's bank, each channel's level that of `outline(centres, frame
    times)` ([frames, channels]) at the frame rate, smoothed by a follower of a frame's time."""
    count, rate, _ = settings(p)
    centres, filters = bank(count)
    n = source.size
    hop = max(1, int(SR / rate))
    frames = np.arange(0, n + hop, hop) / SR
    levels = np.broadcast_to(outline(centres, frames), (frames.size, count))
    stepped = np.repeat(levels, hop, axis=0)[:n]
    a = 1 - np.exp(-1.0 / hop)
    follower = signal.lfilter([a], [1, a - 1], stepped, axis=0)
    out = np.zeros(n)
    for k, sos in enumerate(filters):
        out += signal.sosfilt(sos, source) * follower[:, k]
    return out


def frame_env(env, t):
    """A sample envelope read at the frame times."""
    return np.interp(t, times(env.size), env)


def vocoder_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    _, _, kind = settings(p)
    source, outline, env = melodic(cls, p, f0, held, n, kind, rng)
    return vocode(source, outline, p) * env


def melodic(cls, p, f0, held, n, kind, rng):
    """A melodic note's carrier, the outline its channels follow and its loudness."""
    v, b = p["variant"], p["bright"]
    flat = np.full(n, f0)
    if cls == "bass":
        env = adsr(n, held, 0.004, 0.3, 0.7, 0.05) if v == "synth" else decaying(n, held, 1.2 * p["decay"], 0.06)
        corner = 250 + 500 * b if v != "pick" else 500 + 800 * b
        return carrier_of(kind, flat, rng), lambda f, t: below(f, corner * (0.5 + 0.5 * np.exp(-t / 0.3))) + 0.01, env
    if cls == "brass":
        env = adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.8, 0.1)
        freq = vibrato(n, f0, p["vibrato"] * 0.5, p["rate"], rng)
        width = 400 if v == "trombone" else 600

        def brass(f, t):
            swell = frame_env(env, t)
            # the brighter the louder: the corner climbs with the swell
            return below(f, 700 + 2600 * b * swell, 3) * (0.4 + peaks(f, [1200 if v != "horn" else 700], [width], [1.0]))
        return carrier_of("stack" if v == "section" else kind, freq, rng), brass, env
    if cls == "guitar":
        env = decaying(n, held, 1.5 * p["decay"], 0.08)
        tone = carrier_of(kind, flat, rng)
        if v in ("overdrive", "distortion"):
            tone = np.tanh(p["drive"] * (1.5 if v == "distortion" else 0.6) * tone)
            # a cabinet: no lows below the speaker's, nothing above 4 kHz, a presence bump
            return tone, lambda f, t: above(f, 90, 2) * below(f, 4000, 6) * (0.6 + peaks(f, [2200], [700], [0.8])), \
                np.minimum(1, 3 * env)
        return tone, lambda f, t: below(f, (1500 + 3500 * b) * np.exp(-t / (0.6 * p["decay"])) + 400) \
            * (0.5 + peaks(f, [110, 230, 500], [40, 60, 150], [0.6, 0.8, 0.5])), env
    if cls == "keys":
        if v == "organ":
            return carrier_of(kind, flat, rng), lambda f, t: 0.3 + peaks(f, [f0 * 2, f0 * 4], [f0, 2 * f0], [1.0, 0.6]), \
                adsr(n, held, 0.005, 0.1, 1, 0.04)
        if v == "mallet":
            return carrier_of(kind, flat, rng), lambda f, t: peaks(f, [f0, 4 * f0], [0.3 * f0, f0], [1.0, np.exp(-t / 0.08)]) \
                + 0.02, decaying(n, held, 0.6 * p["decay"], 0.3)
        if v == "clav":
            return carrier_of(kind, flat, rng), lambda f, t: above(f, 400, 2) * below(f, 5000 * np.exp(-t / 0.2) + 800), \
                decaying(n, held, 0.6, 0.02)
        if v == "epiano":
            return carrier_of(kind, flat, rng), lambda f, t: below(f, 3 * f0 + 300) + peaks(f, [7 * f0], [2 * f0],
                                                                                              [0.7 * np.exp(-t / 0.15)]), \
                decaying(n, held, 2.0 * p["decay"], 0.12)
        return carrier_of(kind, flat, rng), lambda f, t: below(f, (2000 + 3000 * b) * np.exp(-t / (0.5 * p["decay"])) + 300, 2), \
            decaying(n, held, 2.5 * p["decay"], 0.12)
    if cls == "strings":
        if v == "pizzicato":
            return carrier_of(kind, flat, rng), lambda f, t: below(f, 2500 * np.exp(-t / 0.1) + 400) \
                * (0.3 + peaks(f, [280, 450], [60, 80], [1.0, 0.8])), decaying(n, held, 0.35, 0.1)
        env = adsr(n, held, rng.uniform(0.15, 0.4), 0.5, 0.9, 0.3)
        freq = vibrato(n, f0, 0.006 + p["vibrato"] * 0.5, p["rate"], rng)
        body = [200, 400, 900, 2200] if v == "cello" else [280, 450, 1000, 2800]
        rate = rng.uniform(4.5, 6.5)
        # the body's resonances wobble with the vibrato as a bowed note's partials cross them
        return carrier_of("stack" if v == "ensemble" else kind, freq, rng, 15), \
            lambda f, t: below(f, 3000 + 2500 * b, 3) * (0.3 + peaks(
                f, [c * (1 + 0.03 * np.sin(2 * np.pi * rate * t)) for c in body], [80, 120, 250, 600],
                [1.0, 0.8, 0.6, 0.5])), env
    if cls == "synth":
        env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
        tone = carrier_of("stack" if v in ("pad", "sweep_pad") else kind, freq, rng, 1200 * p["detune"])
        if v == "pad":
            return tone, lambda f, t: 0.1 + peaks(f, [500 + 2000 * frame_env(lfo, t)], [400], [1.0]), env
        if v == "sweep_pad":
            return tone, lambda f, t: below(f, 400 + 4000 * frame_env(lfo, t), 6), env
        return tone, lambda f, t: below(f, 3000 + 3000 * b, 6) * (0.5 + peaks(f, [1500 * b], [200], [1.5])), env
    if cls == "vocal":
        env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
        first = "u" if v == "ooh" else p["vowel"]
        second = "u" if v == "ooh" else "aeiou"[int(rng.integers(5))]
        freq = vibrato(n, f0, 0.012 + p["vibrato"], p["rate"], rng)
        source = carrier_of("stack" if v == "choir" else kind, freq, rng, 14)
        glide = float(held / SR)

        def sung(f, t):
            # the formants glide from one vowel to the next over the held note
            mix = np.clip(t / max(glide, 0.05), 0, 1)[:, None]
            a = np.array(VOWELS[first], dtype=np.float64) * p["tune"]
            z = np.array(VOWELS[second], dtype=np.float64) * p["tune"]
            formants = (1 - mix) * a + mix * z
            return 0.01 + peaks(f, formants.T, [90, 110, 150, 180], [1.0, 0.5, 0.25, 0.12])
        return source, sung, env
    env = adsr(n, held, rng.uniform(0.02, 0.06), 0.2, 0.9, 0.08)
    freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
    shapes = {"clarinet": ([1500, 2600], [500, 400], [1.0, 0.3], 2500),
              "flute": ([f0 * 1.5, 5000], [f0, 1500], [1.0, 0.15], 3000),
              "oboe": ([1100, 2900], [300, 500], [1.0, 0.6], 5000),
              "sax": ([600, 1600, 2600], [250, 400, 500], [1.0, 0.7, 0.4], 5000)}
    centres, widths, gains, corner = shapes[v]
    source = carrier_of(kind, freq, rng) + (0.3 if v == "flute" else 0.1) * noise(n, rng)
    return source, lambda f, t: below(f, corner * b) * (0.05 + peaks(f, centres, widths, gains)), env


def vocoder_drum(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    if piece in ("kick", "tom"):
        source = saw(swept_drum_pitch(piece, p["tune"], t, rng)) + 0.3 * noise(n, rng)
        decay = DRUM_DECAYS[piece]
        outline = lambda f, tf: below(f, 250 if piece == "kick" else 600) * np.exp(-tf / decay)[:, None] + 0.001
    elif piece == "snare":
        source = noise(n, rng) + 0.5 * saw(np.full(n, 190 * p["tune"]))
        outline = lambda f, tf: above(f, 180, 2) * below(f, 7000) * np.exp(-tf / 0.12)[:, None]
    else:
        source = noise(n, rng)
        corner = 6000 if piece in ("hat", "open_hat") else 2500
        decay = DRUM_DECAYS[piece]
        outline = lambda f, tf: above(f, corner, 6) * np.exp(-tf / decay)[:, None]
    return vocode(source, outline, p)


def vocoder_sfx(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v = p["variant"]
    if v == "bell":
        ratios = np.array([2.0, 5.4, 8.9, 13.3])
        return vocode(saw(np.full(n, f0)) + noise(n, rng),
                      lambda f, tf: peaks(f, f0 * ratios, f0 * 0.3 * ratios ** 0.5, [1.0, 0.6, 0.4, 0.3])
                      * np.exp(-tf / 1.4)[:, None], p)
    if v == "bird":
        chirp, gate = bird_song(f0, t, rng)
        return vocode(noise(n, rng), lambda f, tf: peaks(f, [np.interp(tf, t, chirp)], [150], [1.0]), p) * gate * env
    if v == "phone":
        return vocode(pulse(np.full(n, 500.0), 0.3), lambda f, tf: peaks(f, [1000, 1400], [150, 150], [1.0, 0.8]),
                      p) * phone_ring(t) * env
    if v == "shot":
        return vocode(noise(n, rng), lambda f, tf: below(f, 6000 * np.exp(-tf / 0.1) + 400, 2)
                      * np.exp(-tf / 0.08)[:, None], p)
    if v == "engine":
        rate = rng.uniform(8, 30)
        throb = np.maximum(0, np.sin(2 * np.pi * rate * t)) ** 4
        return vocode(saw(np.full(n, rate * 4)) + 0.5 * noise(n, rng), lambda f, tf: below(f, 900), p) * throb * env
    if v == "reverse":
        swell = np.clip(t / max(held / SR, 0.1), 0, 1) ** 3
        return vocode(noise(n, rng), lambda f, tf: below(f, 300 + 8000 * np.interp(tf, t, swell), 2), p) \
            * swell * (t < held / SR + 0.05)
    rate = rng.uniform(0.1, 0.4)
    phase = rng.uniform(0, 6)
    centre = 400 + 800 * rng.uniform() if v == "wind" else 300
    outline = (lambda f, tf: peaks(f, [centre * (1.5 + np.sin(2 * np.pi * rate * tf + phase))], [centre], [1.0])) \
        if v == "wind" else (lambda f, tf: below(f, 800 + 2500 * (0.5 + 0.5 * np.sin(2 * np.pi * rate * tf + phase)), 2))
    return vocode(noise(n, rng), outline, p) * env
