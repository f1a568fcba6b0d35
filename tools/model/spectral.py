"""The `spectral` family: spectral resynthesis. Every note is made in the short-time Fourier
domain and only then turned into sound, by an inverse transform and overlap-add; no oscillator,
filter, delay line, grain or carrier runs in time. Each frame's magnitudes are drawn from
outlines of the class (ladders of partials, harmonic, stretched for pianos, inharmonic for
mallets, bells and drum shells, each a peak a few bins wide, over noise floors for breath, bow,
hiss and snares), morphed over the note from one outline to another. The partials' phases are
advanced as a phase vocoder advances them; on a share of the bins, the clip's own, they are drawn
afresh every frame, as a resynthesis smears them. Each clip has its own transform size and hop,
and some blur their magnitudes over neighbouring frames, as a spectral freeze does.
"""

import numpy as np

from voices import (DRUM_DECAYS, NYQUIST, SR, VOWELS, adsr, bird_song, decaying, drum_samples, effect_frame,
                    phone_ring, synth_voice_frame, vibrato)

PEAK_REACH = 4  # bins either side of a partial's centre its peak is drawn on


def settings(p):
    """The clip's resynthesis: transform size, hop, the share of bins whose phase is drawn
    afresh each frame, and how many frames its magnitudes are blurred over."""
    size = 512 * 2 ** min(3, int((p["drive"] - 3) / 9 * 4))
    hop = size // (4 if p["decay"] < 1.1 else 8)
    smear = float(np.clip((p["tune"] - 0.85) / 0.35, 0, 1)) * 0.6
    blur = int(p["vibrato"] / 0.012 * 5) if p["bright"] > 1.0 else 0
    return size, hop, smear, blur


class Frames:
    """The frame grid of one note, its frame times and the bins' centre frequencies, and the
    spectra drawn on it."""

    def __init__(self, n, p, rng):
        self.size, self.hop, self.smear, self.blur = settings(p)
        self.n, self.rng = n, rng
        self.count = n // self.hop + self.size // self.hop + 1
        self.t = np.arange(self.count) * self.hop / SR  # frame i is centred on sample i·hop
        self.bins = np.fft.rfftfreq(self.size, 1 / SR)
        self.partials = np.zeros((self.count, self.bins.size), dtype=complex)
        self.noise_mags = np.zeros((self.count, self.bins.size))

    def at(self, samples):
        """A sample-rate curve (an envelope, a pitch) read at the frame times."""
        return np.interp(self.t, np.arange(samples.size) / SR, samples)

    def add_partials(self, freqs, amps):
        """Partials at `freqs` ([frames, partials], Hz) with magnitudes `amps` (same shape). Each
        is drawn as the main lobe of a window's transform around its bin, every bin of it at the
        partial's phase, which advances from frame to frame by its frequency, as a phase vocoder
        advances it."""
        freqs = np.asarray(freqs, dtype=np.float64)
        amps = np.broadcast_to(np.asarray(amps, dtype=np.float64), freqs.shape)
        phase = np.cumsum(2 * np.pi * freqs * self.hop / SR, axis=0) + self.rng.uniform(0, 2 * np.pi, freqs.shape[1])
        keep = (freqs > 20) & (freqs < NYQUIST * 0.92) & (amps > 0)
        frame, which = np.nonzero(keep)
        if frame.size == 0:
            return
        centre = freqs[frame, which] * self.size / SR
        offsets = np.arange(-PEAK_REACH, PEAK_REACH + 1)
        bin_index = np.rint(centre)[:, None].astype(np.int64) + offsets
        weight = amps[frame, which][:, None] * np.exp(-0.5 * ((bin_index - centre[:, None]) / 1.1) ** 2)
        value = weight * np.exp(1j * phase[frame, which])[:, None]
        inside = (bin_index >= 0) & (bin_index < self.bins.size)
        rows = np.broadcast_to(frame[:, None], bin_index.shape)[inside]
        np.add.at(self.partials, (rows, bin_index[inside]), value[inside])

    def add_noise(self, outline):
        """A noise floor whose magnitude over the bins is `outline` ([frames, bins])."""
        self.noise_mags += np.broadcast_to(outline, self.noise_mags.shape)

    def render(self):
        rng, spectra = self.rng, self.partials
        if self.blur > 1:
            kernel = np.ones(self.blur) / self.blur
            mags = np.apply_along_axis(lambda c: np.convolve(c, kernel, "same"), 0, np.abs(spectra))
            spectra = mags * np.exp(1j * np.angle(spectra))
        # the smearing of a resynthesis: a share of the bins loses its phase every frame
        fresh = rng.random(spectra.shape) < self.smear
        spectra = np.where(fresh, spectra * np.exp(1j * rng.uniform(0, 2 * np.pi, spectra.shape)), spectra)
        spectra = spectra + self.noise_mags * np.exp(1j * rng.uniform(0, 2 * np.pi, spectra.shape))
        # the spectra are of frames centred on their time; the frame's middle is its sample size/2
        spectra = spectra * np.where(np.arange(self.bins.size) % 2 == 0, 1.0, -1.0)
        window = np.hanning(self.size + 1)[:-1]
        frames = np.fft.irfft(spectra, self.size, axis=1) * window
        step = self.size // self.hop
        out = np.zeros((self.count + step) * self.hop)
        for r in range(step):
            block = frames[r::step].ravel()
            at = r * self.hop
            out[at:at + block.size] += block
        start = self.size // 2
        return out[start:start + self.n]


def peaks(freqs, centres, widths, gains):
    """Resonance curves (fixed, or per frame) read at `freqs` ([frames, anything])."""
    out = 0.0
    for c, w, g in zip(centres, widths, gains):
        out = out + g / (1 + ((freqs - per_frame(c, freqs)) / w) ** 2)
    return out


def per_frame(value, freqs):
    """A value fixed, or one per frame shaped to broadcast against `freqs` (bins, or [frames, …])."""
    value = np.asarray(value, dtype=np.float64)
    return value.reshape(-1, *([1] * max(1, np.ndim(freqs) - 1))) if value.ndim else value


def corner(freqs, cutoff, slope=4):
    """A low-pass outline, its corner fixed or per frame."""
    return 1 / (1 + (freqs / np.maximum(per_frame(cutoff, freqs), 30.0)) ** slope)


def ladder(f, pitch, count, stretch=0.0, ratios=None):
    """Partial frequencies ([frames, partials]) over a per-frame pitch: harmonic, stretched as a
    piano's are, or at given ratios."""
    k = np.arange(1, count + 1, dtype=np.float64) if ratios is None else np.asarray(ratios, dtype=np.float64)
    if ratios is None and stretch:
        k = k * np.sqrt(1 + stretch * k ** 2)
    return np.asarray(pitch, dtype=np.float64).reshape(-1, 1) * k, k


def morph(a, b, amount):
    """Magnitudes moving from `a` to `b` as `amount` (per frame, 0 … 1) goes; morphed in the log
    domain, as spectra are, so a partial present in one only fades rather than jumps."""
    amount = np.asarray(amount, dtype=np.float64).reshape(-1, 1)
    return np.exp((1 - amount) * np.log(a + 1e-6) + amount * np.log(b + 1e-6))


def tilt(k, slope):
    return np.asarray(k, dtype=np.float64) ** -slope


def spectral_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    fr = Frames(n, p, rng)
    melodic(fr, cls, p, f0, held, n, rng)
    return fr.render()


def melodic(fr, cls, p, f0, held, n, rng):
    v, b = p["variant"], p["bright"]
    t = fr.t
    count = int(min(60, NYQUIST * 0.9 / f0))
    flat = np.full(fr.count, f0)
    if cls == "bass":
        env = fr.at(adsr(n, held, 0.004, 0.3, 0.7, 0.05) if v == "synth" else decaying(n, held, 1.2 * p["decay"], 0.06))
        pitch = fr.at(vibrato(n, f0, 0.004, 5, rng)) if v == "fretless" else flat
        freqs, k = ladder(fr, pitch, count)
        bright = tilt(k, 0.9 if v in ("pick", "synth") else 1.3) * corner(freqs, 1500 * b)
        dark = tilt(k, 2.4) * corner(freqs, 400)
        fr.add_partials(freqs, morph(bright, dark, 1 - np.exp(-t / (0.25 * p["decay"]))) * env[:, None])
        return
    if cls == "brass":
        env = fr.at(adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.8, 0.1))
        pitch = fr.at(vibrato(n, f0, p["vibrato"] * 0.5, p["rate"], rng))
        for detune in ((-0.004, 0.0, 0.005) if v == "section" else (0.0,)):
            freqs, k = ladder(fr, pitch * (1 + detune), count)
            bump = 1 + peaks(freqs, [700 if v == "horn" else 1200], [400 if v == "trombone" else 600], [1.5])
            # soft notes are dark and loud ones bright, the spectrum following the swell
            fr.add_partials(freqs, morph(tilt(k, 3.0), tilt(k, 0.9 / b), env) * bump * env[:, None])
        return
    if cls == "guitar":
        env = fr.at(decaying(n, held, 1.5 * p["decay"], 0.08))
        freqs, k = ladder(fr, flat, count, stretch=0.00005)
        if v in ("overdrive", "distortion"):
            # a driven amplifier's dense, flat spectrum through a cabinet, with its fizz
            odd = np.where(k % 2 == 1, 1.0, 0.6)
            cab = (1 - corner(freqs, 90, 2)) * corner(freqs, 4000, 6) * (0.6 + peaks(freqs, [2200], [700], [0.8]))
            level = np.minimum(1, 3 * env)[:, None]
            fr.add_partials(freqs, tilt(k, 0.5 if v == "distortion" else 0.8) * odd * cab * level)
            fr.add_noise(0.02 * corner(fr.bins, 4000, 6) * (1 - corner(fr.bins, 300, 2)) * level)
            return
        body = 0.5 + peaks(freqs, [110, 230, 500], [40, 60, 150], [0.6, 0.8, 0.5])
        bright = tilt(k, 0.8 if v == "steel" else 1.1) * corner(freqs, (2500 + 2500 * b))
        fr.add_partials(freqs, morph(bright, tilt(k, 2.5), 1 - np.exp(-t / (0.4 * p["decay"]))) * body * env[:, None])
        return
    if cls == "keys":
        if v == "organ":
            env = fr.at(adsr(n, held, 0.005, 0.1, 1, 0.04))
            draw = rng.uniform(0.2, 1.0, 6)
            freqs, _ = ladder(fr, flat, 0, ratios=[0.5, 1, 2, 3, 4, 8])
            fr.add_partials(freqs, draw * env[:, None])
            return
        if v == "mallet":
            env = fr.at(decaying(n, held, 0.6 * p["decay"], 0.3))
            freqs, k = ladder(fr, flat, 0, ratios=[1, 3.93, 9.36, 16.1])
            amps = np.array([1.0, 0.5, 0.25, 0.1]) * np.exp(-t[:, None] * np.array([0, 6, 20, 40]))
            fr.add_partials(freqs, amps * env[:, None])
            return
        if v == "clav":
            env = fr.at(decaying(n, held, 0.6, 0.02))
            freqs, k = ladder(fr, flat, count)
            amps = morph(tilt(k, 0.6) * (1 - corner(freqs, 400, 2)), tilt(k, 1.8), 1 - np.exp(-t / 0.2))
            fr.add_partials(freqs, amps * env[:, None])
            return
        if v == "epiano":
            env = fr.at(decaying(n, held, 2.0 * p["decay"], 0.12))
            freqs, k = ladder(fr, flat, 0, ratios=[1, 2, 3, 7.1, 14.3])
            amps = np.array([1.0, 0.3, 0.1, 0.5, 0.2]) * np.exp(-t[:, None] * np.array([0, 2, 3, 8, 15]))
            fr.add_partials(freqs, amps * env[:, None])
            return
        env = fr.at(decaying(n, held, 2.5 * p["decay"], 0.12))
        freqs, k = ladder(fr, flat, count, stretch=0.0004)
        amps = morph(tilt(k, 0.9 / b) * corner(freqs, 4000 * b), tilt(k, 2.2), 1 - np.exp(-t / (0.5 * p["decay"])))
        fr.add_partials(freqs, amps * env[:, None])
        # the hammer's knock
        fr.add_noise(0.05 * corner(fr.bins, 3000) * np.exp(-t / 0.02)[:, None])
        return
    if cls == "strings":
        if v == "pizzicato":
            env = fr.at(decaying(n, held, 0.35, 0.1))
            freqs, k = ladder(fr, flat, count)
            body = 0.3 + peaks(freqs, [280, 450], [60, 80], [1.0, 0.8])
            fr.add_partials(freqs, morph(tilt(k, 1.0), tilt(k, 2.5), 1 - np.exp(-t / 0.1)) * body * env[:, None])
            return
        env = fr.at(adsr(n, held, rng.uniform(0.15, 0.4), 0.5, 0.9, 0.3))
        pitch = fr.at(vibrato(n, f0, 0.006 + p["vibrato"] * 0.5, p["rate"], rng))
        body = [200, 400, 900, 2200] if v == "cello" else [280, 450, 1000, 2800]
        for detune in ((-0.005, -0.002, 0.002, 0.006) if v == "ensemble" else (0.0,)):
            freqs, k = ladder(fr, pitch * (1 + detune), count)
            shape = tilt(k, 1.1) * corner(freqs, 3000 + 2500 * b, 3) * (0.3 + peaks(freqs, body, [80, 120, 250, 600],
                                                                                    [1.0, 0.8, 0.6, 0.5]))
            fr.add_partials(freqs, shape * env[:, None])
        # the bow's hiss
        fr.add_noise(0.004 * corner(fr.bins, 6000, 2) * (1 - corner(fr.bins, 800, 2)) * env[:, None])
        return
    if cls == "synth":
        env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
        env, lfo, pitch = fr.at(env), fr.at(lfo), fr.at(freq)
        if v in ("pad", "sweep_pad"):
            for detune in (-p["detune"], 0.0, p["detune"]):
                freqs, k = ladder(fr, pitch * (1 + detune), count)
                if v == "pad":
                    shape = 0.1 + peaks(freqs, [500 + 2000 * lfo], [400], [1.0])
                else:
                    shape = corner(freqs, 400 + 4000 * lfo, 6)
                fr.add_partials(freqs, tilt(k, 1.0) * shape * env[:, None])
            return
        freqs, k = ladder(fr, pitch, count)
        odd = np.where(k % 2 == 1, 1.0, 0.02) if v == "square_lead" else 1.0
        shape = corner(freqs, 3000 + 3000 * b, 6) * (0.5 + peaks(freqs, [1500 * b], [200], [1.5]))
        fr.add_partials(freqs, tilt(k, 1.0) * odd * shape * env[:, None])
        return
    if cls == "vocal":
        env = fr.at(adsr(n, held, 0.06, 0.3, 0.9, 0.15))
        first = "u" if v == "ooh" else p["vowel"]
        second = "u" if v == "ooh" else "aeiou"[int(rng.integers(5))]
        glide = np.clip(t / max(held / SR, 0.05), 0, 1)[:, None]
        formants = ((1 - glide) * np.array(VOWELS[first], dtype=np.float64)
                    + glide * np.array(VOWELS[second], dtype=np.float64)) * p["tune"]
        pitch = fr.at(vibrato(n, f0, 0.012 + p["vibrato"], p["rate"], rng))
        for detune in ((-0.008, -0.003, 0.003, 0.009) if v == "choir" else (0.0,)):
            freqs, k = ladder(fr, pitch * (1 + detune), count)
            # the vowel as the magnitudes of the partials, gliding from one vowel to the next
            shape = 0.01 + peaks(freqs, formants.T, [90, 110, 150, 180], [1.0, 0.5, 0.25, 0.12])
            fr.add_partials(freqs, tilt(k, 0.7) * shape * env[:, None])
        breath = 0.01 + peaks(fr.bins, formants.T, [150, 180, 220, 260], [1.0, 0.5, 0.25, 0.12])
        fr.add_noise(0.003 * breath * env[:, None])
        return
    env = fr.at(adsr(n, held, rng.uniform(0.02, 0.06), 0.2, 0.9, 0.08))
    pitch = fr.at(vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng))
    freqs, k = ladder(fr, pitch, count)
    shapes = {"clarinet": ([1500, 2600], [500, 400], [1.0, 0.3], 2500, np.where(k % 2 == 1, 1.0, 0.08)),
              "flute": ([f0 * 1.5, 5000], [f0, 1500], [1.0, 0.15], 3000, tilt(k, 1.5)),
              "oboe": ([1100, 2900], [300, 500], [1.0, 0.6], 5000, 1.0),
              "sax": ([600, 1600, 2600], [250, 400, 500], [1.0, 0.7, 0.4], 5000, 1.0)}
    centres, widths, gains, top, extra = shapes[v]
    shape = tilt(k, 1.0) * extra * corner(freqs, top * b) * (0.05 + peaks(freqs, centres, widths, gains))
    fr.add_partials(freqs, shape * env[:, None])
    fr.add_noise((0.03 if v == "flute" else 0.005) * corner(fr.bins, top * b, 2) * env[:, None])


def spectral_drum(piece, p, vel, rng):
    n = drum_samples(piece)
    fr = Frames(n, p, rng)
    t = fr.t
    if piece in ("kick", "tom"):
        base = 48 * p["tune"] if piece == "kick" else rng.uniform(100, 230)
        pitch = base * (1 + (2.0 if piece == "kick" else 0.4) * np.exp(-t / 0.04))
        freqs, _ = ladder(fr, pitch, 0, ratios=[1, 1.59, 2.14, 2.65])
        decay = DRUM_DECAYS[piece]
        amps = np.array([1.0, 0.4, 0.25, 0.15]) * np.exp(-t[:, None] / (decay * np.array([1, 0.5, 0.35, 0.25])))
        fr.add_partials(freqs, amps)
        fr.add_noise(0.05 * corner(fr.bins, 4000, 2) * np.exp(-t / 0.01)[:, None])
    elif piece == "snare":
        freqs, _ = ladder(fr, np.full(fr.count, 190 * p["tune"]), 0, ratios=[1, 1.6])
        fr.add_partials(freqs, np.array([0.5, 0.25]) * np.exp(-t / 0.08)[:, None])
        fr.add_noise(0.08 * (1 - corner(fr.bins, 180, 2)) * corner(fr.bins, 7000) * np.exp(-t / 0.12)[:, None])
    else:
        low = 6000 if piece in ("hat", "open_hat") else 2500
        decay = DRUM_DECAYS[piece]
        fr.add_noise(0.1 * (1 - corner(fr.bins, low, 6)) * np.exp(-t / decay)[:, None])
        if piece in ("ride", "crash"):
            # the bell of a cymbal: a cluster of inharmonic partials over the wash
            ratios = rng.uniform(1, 6, 12)
            freqs, _ = ladder(fr, np.full(fr.count, 420.0 * p["tune"]), 0, ratios=ratios)
            fr.add_partials(freqs, 0.3 * np.exp(-t / decay)[:, None] * np.ones(ratios.size))
    return fr.render()


def spectral_sfx(p, f0, held, vel, rng, release):
    n, t_samples, env_samples = effect_frame(held, release)
    fr = Frames(n, p, rng)
    t, env = fr.t, fr.at(env_samples)
    v = p["variant"]
    if v == "bell":
        ratios = np.array([2.0, 5.4, 8.9, 13.3, 17.8])
        freqs, _ = ladder(fr, np.full(fr.count, f0), 0, ratios=ratios)
        fr.add_partials(freqs, np.array([1.0, 0.6, 0.4, 0.3, 0.2]) * np.exp(-t[:, None] / (1.4 / ratios ** 0.4)))
    elif v == "bird":
        chirp, gate = bird_song(f0, t_samples, rng)
        freqs, _ = ladder(fr, fr.at(chirp), 0, ratios=[1, 2])
        fr.add_partials(freqs, np.array([1.0, 0.2]) * (fr.at(gate) * env)[:, None])
    elif v == "phone":
        freqs, _ = ladder(fr, np.full(fr.count, 1000.0), 0, ratios=[1, 1.4, 2, 2.8])
        fr.add_partials(freqs, np.array([1.0, 0.8, 0.3, 0.2]) * (fr.at(phone_ring(t_samples)) * env)[:, None])
    elif v == "shot":
        fr.add_noise(corner(fr.bins, 6000 * np.exp(-t / 0.1) + 400, 2) * np.exp(-t / 0.08)[:, None])
    elif v == "engine":
        rate = rng.uniform(8, 30)
        throb = np.maximum(0, np.sin(2 * np.pi * rate * t_samples)) ** 4
        freqs, k = ladder(fr, np.full(fr.count, rate * 4), 40)
        fr.add_partials(freqs, tilt(k, 0.8) * corner(freqs, 900) * (fr.at(throb) * env)[:, None])
        fr.add_noise(0.02 * corner(fr.bins, 900) * (fr.at(throb) * env)[:, None])
    elif v == "reverse":
        swell = np.clip(t / max(held / SR, 0.1), 0, 1) ** 3 * (t < held / SR + 0.05)
        fr.add_noise(corner(fr.bins, 300 + 8000 * swell, 2) * swell[:, None])
    else:
        rate, phase = rng.uniform(0.1, 0.4), rng.uniform(0, 6)
        swell = 0.5 + 0.5 * np.sin(2 * np.pi * rate * t + phase)
        if v == "wind":
            centre = 400 + 800 * rng.uniform()
            outline = peaks(fr.bins, [centre * (1.5 + np.sin(2 * np.pi * rate * t + phase))], [centre], [1.0])
        else:
            outline = corner(fr.bins, 800 + 2500 * swell, 2)
        fr.add_noise(outline * (swell * env)[:, None])
    return fr.render()
