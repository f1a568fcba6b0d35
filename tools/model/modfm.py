"""The `modfm` family: modified frequency modulation. Every voice is built from one kernel, a
carrier under an exponential of a cosine: y = exp(k (cos 2π fm t − 1)) · cos 2π fc t. The
exponential's spectrum is the modified Bessel functions e^(−k) I_n(k) at n·fm, all positive and
falling monotonically with n, so raising the index k only widens the band, smoothly, with none of
the holes and sign flips of classic FM's J_n; the carrier moves that band up to fc, lines at
fc ± n·fm. Each kernel is taken back by the exponential's power, sqrt(e^(−2k) I_0(2k)), so an
index that brightens a voice does not also make it louder. With fm = fc = f0 the kernel is a whole
harmonic voice, a pure tone at k = 0 growing into a bright, smooth series: brass swells, bows,
pads and leads have their index follow their envelopes, and plucks, guitars, basses, pianos and
mallets have it decay, so they darken as they ring. With fm = f0 and fc = n·f0 it is a formant-like
hill of harmonics round the n-th; vowels, woodwinds and instrument bodies are several of them on
the harmonics nearest their centres (fixed for each note), time moving only their indices and
levels, and a vowel glides by crossfading the levels of two such sets. With fm = 2·f0 and fc = f0
every line is odd (clarinets, square leads). Inharmonic ratios of fc to fm make tines, bars,
bells and metals. Band-limiting is by the index: the lines past about 4.5·sqrt(k) sidebands are
below −80 dB, so k is held to what fits between the carrier and the top of the band, and a kernel
whose carrier nears the top fades out. Noise is kernels on random-walk phases: a carrier whose
phase diffuses spreads each line into a band (snares' wires, hats, breath, wind, sea), and a
modulator shaken by low-passed noise roughens a bow or a reed. Drums are ModFM on falling
frequencies with a decaying index (kicks, toms, a snare's head), random-phase kernels (wires,
hats) and clashing inharmonic ratios (cymbals); effects sweep indices and ratios, chirp carriers
and let carriers walk. A distorted guitar is clipped at twice the rate; what is left below 20 Hz
is taken off.

How it differs from each of the other families, in a line each:
additive: no partial is set on its own; all a kernel's lines come at once from one index.
subtractive: no source is filtered; brightness is the index, not a cutoff.
physical: no waveguide, tube or resonator; nothing remembers its past output.
fm: no phase is modulated at all; the modulator is an exponential amplitude kernel, its sidebands
    the positive, monotone I_n(k) rather than J_n(I) with its holes and sign changes.
wavetable: no stored cycle is scanned.
granular: no grains; every kernel runs continuously through the note.
phasedist: no cosine read through a bent phase; every phase runs straight.
chiptune: nothing held, stepped or bit-crushed, and nothing aliases.
vocoder: no carrier through a channel bank.
spectral: nothing drawn in a short-time Fourier domain.
westcoast: no folder and no low-pass gate.
fof: no grains fired a period; one continuous kernel per formant.
terrain: no surface read along an orbit.
gendyn: no random-walk polygon; noise is a kernel on a walking phase.
limitcycle: no differential equation is integrated.
scanned: no slowly moving object's shape is read out.
sync: no slave restarted by a master; no phase ever resets.
walsh: no Walsh staircases.
dsf: no closed-form geometric series; the lines fall as Bessel I, and brightening is the index.
shifter: nothing moved by a number of hertz; every line is fc ± n·fm.
modal: no bank of resonant modes rung by an excitation.
shaper: the exponential of a cosine is a transfer function, but it is never the voice: it always
    multiplies a carrier, at fm ≠ fc as often as not, its index the envelope's to move.
ringmod: one kernel times one carrier, not cascades of balanced modulators or free oscillators.
dispersion: no allpass chains, delay loops or networks.
pulsar: no pulsarets and silence; the kernel fills the whole period.
subharmonic: no dividers and no undertone grid.
lpc: no excitation through an all-pole lattice; formants are made, not filtered.
paf: one carrier per kernel on a single harmonic, never a crossfaded pair, and no formant centre
    moves between harmonics; the index is the voice's brightness, a whole plain voice at
    fc = fm = f0 brightening from a pure tone, and the kernel runs at fm ≠ f0 (odd spectra at
    2·f0) and at inharmonic ratios for tines, bars, bells and metals, where paf keeps its bell on
    the fundamental and sets its width to a bandwidth at constant level.
fbam: no feedback; every sample is a closed function of two phases.
fdn: no delay lines and no feedback matrix.
mesh: no grid of waveguides.
convolve: no impulse response and no convolution.

How each class is voiced: basses a plain kernel whose index falls from the pluck, a pick's click a
short wide kernel high up, a synth bass two detuned kernels whose index sweeps down like a closing
filter over a pure sub, a fretless a slide with the index swelling after the onset. Brass a plain
kernel whose index rises with the swell and a formant kernel opening with it; a section three.
Guitars a falling index and body formant kernels; overdriven ones brighter and held, clipped.
Pianos one to three strings of falling index with a hammer's tick; electric pianos a near-pure
kernel and an inharmonic tine kernel dying fast; organs quiet kernels on the stops' harmonics and
a rotor moving a pipe formant's index; mallets a bar's inharmonic fourth-partial kernel dying into
the fundamental; clavs a nasal formant kernel falling fast, choked. Bowed strings a plain kernel
following the bow on a vibrato, body formant kernels and a rough bow; pizzicato a quick fall.
Saw leads a high index the LFO moves; square leads the odd kernel; pads three detuned kernels
whose index drifts; sweep pads an index swept across the band. Voices vowel formant kernels
crossfading to a second vowel, with a breath; a choir four singers. Clarinets the odd kernel
opening with the breath, flutes a low index with breath and a chiff, oboes nasal formants, saxes
formants on a rough fundamental.
"""

import numpy as np
from scipy import signal
from scipy.special import i0e

from voices import (DRUM_DECAYS, SR, VOWELS, adsr, bird_song, damped, drum_samples, edges, effect_frame, fit,
                    highpass, lowpass, phone_ring, spread, synth_voice_frame, times, vibrato, wander)

TWO_PI = 2 * np.pi
TOP = 0.9 * SR / 2  # no significant line is made above this
REACH = 4.5  # sidebands past REACH·sqrt(k) (and two more) are below -80 dB
LN2 = np.log(2.0)


# ---- the kernel ----------------------------------------------------------------------------------

def cycles(freq, start=0.0):
    """The running cycle count of `freq` Hz (one a sample), from `start`, wrapped to [0, 1)."""
    ph = np.cumsum(np.broadcast_to(np.asarray(freq, dtype=np.float64), (np.size(freq),))) / SR + start
    return ph - np.floor(ph)


def full(x, n):
    return np.broadcast_to(np.asarray(x, dtype=np.float64), (n,))


def kernel(pm, pc, k, fc, fm):
    """One ModFM kernel: the modulator's cycle count `pm`, the carrier's `pc`, the index `k`, and
    the carrier's and the modulator's frequencies, which bound the index so that every significant
    line stays below the top of the band (and fade the kernel out as its carrier reaches it)."""
    n = pm.size
    fc, fm = np.abs(full(fc, n)), np.maximum(full(fm, n), 1.0)
    room = (TOP - fc) / fm
    k = np.minimum(np.maximum(full(k, n), 0.0), (np.maximum(room - 2.0, 0.0) / REACH) ** 2)
    fade = np.clip((TOP - fc) / 500.0, 0.0, 1.0)
    env = np.exp(k * (np.cos(TWO_PI * pm) - 1)) / np.sqrt(i0e(2 * k))
    return fade * env * np.cos(TWO_PI * pc)


def harmonic(freq, k, carrier=1, ratio=1, start=0.0):
    """A kernel on the fundamental `freq`: the modulator at `ratio` times it and the carrier on its
    `carrier`-th harmonic, both whole multiples of one cycle count, so the voice is periodic at the
    note."""
    n = np.size(freq)
    freq = full(freq, n)
    ph = cycles(freq, start)
    return kernel((ratio * ph) % 1.0, (carrier * ph) % 1.0, k, carrier * freq, ratio * freq)


def free(n, fc, fm, k, rng):
    """A kernel whose carrier and modulator run at their own (often clashing) frequencies."""
    fc, fm = full(fc, n), full(fm, n)
    return kernel(cycles(fm, rng.uniform()), cycles(fc, rng.uniform()), k, fc, fm)


def nearest(centre, f0, odd=False):
    """The harmonic of f0 nearest a formant's centre (odd harmonics only with `odd`), at least 1."""
    if odd:
        return max(1, 2 * int(round((centre / f0 - 1) / 2)) + 1)
    return max(1, int(round(centre / f0)))


def width_index(width, f0):
    """The index that gives a formant kernel a half-amplitude width of `width` Hz (both sides):
    the lines fall as about exp(-n²/2k), half at n = sqrt(2k·ln 2)."""
    h = np.asarray(width) / (2 * f0)
    return h * h / (2 * LN2)


def formants(freq, f0, forms, start=0.0, odd=False):
    """Formant kernels (centre Hz, width Hz, gain) on the harmonics of `freq` nearest their centres;
    the widths and gains may move over the note, the harmonics do not."""
    out = np.zeros(np.size(freq))
    for centre, width, gain in forms:
        out += np.asarray(gain) * harmonic(freq, width_index(width, f0), nearest(centre, f0, odd),
                                           2 if odd else 1, start)
    return out


def players(freqs, make, rng):
    """Several players of one part, each its own fundamental, from random phases."""
    return sum(make(f, rng.uniform()) for f in freqs) / np.sqrt(len(freqs))


def shaken(freq, depth, rng, rate=3000.0):
    """A rough fundamental: its frequency shaken by low-passed noise."""
    shake = lowpass(rng.standard_normal(np.size(freq)), rate)
    shake /= np.std(shake) + 1e-12
    return freq * np.clip(1 + depth * shake, 0.05, 3.0)


def walking(n, centre, band, rng):
    """The cycle count of a carrier at `centre` Hz whose phase walks at random, its line spread
    into a band about `band` Hz wide."""
    s = np.sqrt(band / (TWO_PI * SR))
    ph = np.cumsum(np.asarray(centre) / SR + s * rng.standard_normal(n)) + rng.uniform()
    return ph - np.floor(ph)


def hiss(n, centre, band, fm, k, rng):
    """A noise band: a walking carrier at `centre` under a kernel at `fm` Hz on a walking phase."""
    pc = walking(n, centre, band, rng)
    pm = walking(n, fm, 0.3 * band, rng)
    # a walking phase is white at the rate; the top is taken off so its tails do not reach Nyquist
    return lowpass(kernel(pm, pc, k, np.asarray(centre) + band, fm), 12000.0, 4)


def clipped(x, gain):
    """A soft clipper at twice the rate, so what it makes above the band does not fold back."""
    up2 = signal.resample_poly(x / (np.max(np.abs(x)) + 1e-12), 2, 1)
    return signal.resample_poly(np.tanh(gain * up2), 1, 2)[:x.size]


def finish(y):
    """What is left below the band taken off."""
    return highpass(y, 20.0, 4)


def level_of(env):
    return env / (np.max(env) + 1e-12)


def click(n, t, centre, tau, rng):
    """A pick's, a hammer's or a key's tick: a noise band high up, gone in a few ms."""
    return hiss(n, centre, 2000.0, 400.0, 3.0, rng) * np.exp(-t / tau)


# ---- notes ---------------------------------------------------------------------------------------

def modfm_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    make = {"bass": bass, "brass": brass, "guitar": guitar, "keys": keys, "strings": strings, "synth": synth,
            "vocal": vocal, "woodwinds": winds}.get(cls)
    if make is None:
        return np.zeros(n)
    hard = 0.85 + 0.3 * vel / 127  # a harder note leaves the index higher
    return edges(finish(make(p, f0, held, n, times(n), p["variant"], p["bright"], hard, rng)))


def bass(p, f0, held, n, t, v, b, hard, rng):
    flat = np.full(n, f0)
    if v == "synth":
        # two detuned kernels whose index sweeps down like a closing filter, over a pure sub
        env = adsr(n, held, 0.004, 0.25, 0.7, 0.05)
        k = 0.5 + 14 * b * hard * np.exp(-t / (0.15 * p["decay"]))
        y = sum(harmonic(flat * d, k, start=rng.uniform()) for d in spread(2, p["detune"]))
        return (y + 0.6 * harmonic(flat, 0.0)) * env
    if v == "fretless":
        # a slide into the pitch with the index swelling after the onset (the mwah)
        freq = vibrato(n, f0, 0.004, 5.0, rng) * (1 - 0.03 * np.exp(-t / 0.06))
        swell = (1 - np.exp(-t / 0.05)) * np.exp(-t / 0.5)
        y = harmonic(freq, 0.6 + 4 * b * swell) + 0.3 * swell * harmonic(freq, 1.0, nearest(600, f0))
        return y * np.exp(-t / (1.6 * p["decay"])) * damped(n, held, 0.06)
    pick = v == "pick"
    k = 0.5 + (10 if pick else 5) * b * hard * np.exp(-t / ((0.2 if pick else 0.35) * p["decay"]))
    y = harmonic(flat, k)
    if pick:
        y = y + 0.25 * hard * fit(click(n, t, 2500.0, 0.006, rng), y)
    return y * np.exp(-t / (1.5 * p["decay"])) * damped(n, held, 0.06)


def brass(p, f0, held, n, t, v, b, hard, rng):
    """A plain kernel whose index rises with the swell and a formant kernel opening with it, on a
    scooped fundamental."""
    env = adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.85, 0.1)
    level = level_of(env)
    top, centre = {"trumpet": (9.0, 1300.0), "trombone": (6.0, 900.0), "horn": (3.5, 700.0),
                   "section": (7.0, 1100.0)}[v]
    k = 0.3 + top * b * hard * level ** 1.5
    h = nearest(centre, f0)
    count = 3 if v == "section" else 1
    freqs = [vibrato(n, f0 * d, p["vibrato"] * 0.5, p["rate"], rng) * (1 - 0.025 * np.exp(-t / 0.05))
             for d in spread(count, 0.004)]

    def one(f, start):
        return harmonic(f, k, start=start) + 0.4 * level * harmonic(f, 0.5 + 2 * level, h, start=start)
    return players(freqs, one, rng) * env


def guitar(p, f0, held, n, t, v, b, hard, rng):
    flat = np.full(n, f0)
    if v in ("overdrive", "distortion"):
        # a bright, slowly darkening kernel held long, through the soft clipper and a cabinet
        k = 2.0 + 10 * b * hard * np.exp(-t / (1.0 * p["decay"]))
        y = harmonic(flat, k) * np.exp(-t / (3.0 * p["decay"])) * damped(n, held, 0.08)
        gain = (1.0 + 0.25 * p["drive"]) if v == "overdrive" else (2.0 + 0.6 * p["drive"])
        return lowpass(clipped(y, gain), 4500.0, 4)
    top, tau, life, body = {"nylon": (6.0, 0.3, 1.4, ((230.0, 300.0, 0.3),)),
                            "steel": (12.0, 0.4, 2.0, ((210.0, 300.0, 0.25), (2400.0, 900.0, 0.15))),
                            "clean": (9.0, 0.5, 2.5, ((2600.0 * p["tune"], 1200.0, 0.2),))}[v]
    fall = np.exp(-t / (tau * p["decay"]))
    y = harmonic(flat, 0.3 + top * b * hard * fall)
    y = y + formants(flat, f0, [(c, w, g * (0.3 + 0.7 * fall)) for c, w, g in body])
    if v == "steel":
        y = y + 0.2 * hard * fit(click(n, t, 4000.0, 0.004, rng), y)
    return y * np.exp(-t / (life * p["decay"])) * damped(n, held, 0.1)


def keys(p, f0, held, n, t, v, b, hard, rng):
    flat = np.full(n, f0)
    if v == "piano":
        # one to three strings a hair apart, their index falling from the hammer, a tick
        count = 1 if f0 < 60 else (2 if f0 < 220 else 3)
        tau = float(np.clip(0.6 * p["decay"] * (262 / f0) ** 0.5, 0.08, 1.5))
        life = float(np.clip(3.0 * p["decay"] * (262 / f0) ** 0.4, 0.4, 8.0))
        k = 0.3 + 8 * b * hard * np.exp(-t / tau)
        y = players([flat * d for d in spread(count, 0.0005)], lambda f, s: harmonic(f, k, start=s), rng)
        y = y + 0.1 * hard * fit(click(n, t, 3000.0, 0.005, rng), y)
        return y * np.exp(-t / life) * damped(n, held, 0.12)
    if v == "epiano":
        # a near-pure kernel and a tine: an inharmonic carrier high above, its index dying fast
        tine = min(p["tine"] * f0, 12000.0)
        die = np.exp(-t / (0.08 * hard))
        y = harmonic(flat, 0.3 + 0.5 * die) + 0.5 * hard * die * free(n, tine, f0, 1.5 * die, rng)
        return y * np.exp(-t / (2.5 * p["decay"] * (262 / f0) ** 0.3)) * damped(n, held, 0.12)
    if v == "organ":
        # quiet kernels on the stops' harmonics (8', 4', 2'), a rotor moving a pipe formant's index
        s8, s4, s2 = p["stops"]
        rotor = 0.5 + 0.5 * np.sin(TWO_PI * p["motor"] * 0.25 * t)
        y = s8 * harmonic(flat, 0.3) + s4 * harmonic(flat, 0.2, 2) + s2 * harmonic(flat, 0.2, 4)
        y = y + 0.25 * harmonic(flat, 0.5 + 2 * rotor, nearest(max(800.0, 1.5 * f0), f0))
        y = y + 0.08 * fit(click(n, t, 3500.0, 0.004, rng), y)
        return y * adsr(n, held, 0.005, 0.1, 1.0, 0.05)
    if v == "mallet":
        # a bar's fourth partial (inharmonic for wood) dying into the fundamental, a tick; a
        # vibraphone's under its motor's tremolo
        marimba = p["bar"] == "marimba"
        die = np.exp(-t / (0.05 if marimba else 0.3))
        y = harmonic(flat, 0.1) + 0.6 * die * free(n, (3.93 if marimba else 4.0) * f0, f0, 0.8 * die, rng)
        y = y + 0.05 * fit(click(n, t, 2500.0, 0.003, rng), y)
        env = np.exp(-t / ((0.5 if marimba else 2.0) * p["decay"])) * damped(n, held, 0.3 if marimba else 0.2)
        if not marimba:
            env = env * (0.65 + 0.35 * np.cos(TWO_PI * p["motor"] * t))
        return y * env
    # clav: a bright, nasal formant kernel whose index falls fast, choked
    fall = np.exp(-t / (0.2 * p["decay"]))
    y = harmonic(flat, 0.5 + 3 * b * hard * fall) + (0.5 + 0.5 * fall) * harmonic(flat, 1 + 3 * fall, nearest(1800, f0))
    return y * np.exp(-t / (0.9 * p["decay"])) * damped(n, held, 0.02)


def strings(p, f0, held, n, t, v, b, hard, rng):
    cello = v == "cello" or f0 < 200
    body = [(220.0, 200.0, 0.3), (600.0, 300.0, 0.3), (1500.0, 600.0, 0.2)] if cello else \
        [(460.0, 250.0, 0.3), (1100.0, 400.0, 0.3), (2800.0, 900.0, 0.2)]
    if v == "pizzicato":
        fall = np.exp(-t / (0.12 * p["decay"]))
        flat = np.full(n, f0)
        y = harmonic(flat, 0.3 + 3 * b * hard * fall) + formants(flat, f0, body)
        return y * np.exp(-t / (0.45 * p["decay"])) * damped(n, held, 0.1)
    # bowed: a plain kernel whose index follows the bow, the body's formant kernels, the attack
    # brighter, on a vibrato fundamental roughened a little by the bow hair
    env = adsr(n, held, rng.uniform(0.08, 0.3), 0.5, 0.85, 0.3)
    level = level_of(env)
    k = 1.0 + 3.5 * b * level + 2 * np.exp(-t / 0.08)
    count = 3 if v == "ensemble" else 1
    freqs = [shaken(vibrato(n, f0 * d, 0.006 + p["vibrato"] * 0.5, p["rate"], rng), 0.004 * p["rough"], rng)
             for d in spread(count, 0.005)]

    def one(f, start):
        return harmonic(f, k, start=start) + formants(f, f0, body, start)
    return players(freqs, one, rng) * env


def synth(p, f0, held, n, t, v, b, hard, rng):
    env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
    if v == "saw_lead":
        # a high index the LFO moves, two detuned players
        k = (5 + 6 * lfo) * b
        return players([freq * d for d in spread(2, p["detune"])], lambda f, s: harmonic(f, k, start=s), rng) * env
    if v == "square_lead":
        # the odd kernel, modulator at twice the note, its index moved by the LFO
        k = (2 + 5 * lfo) * b
        return players([freq * d for d in spread(2, p["detune"])],
                       lambda f, s: harmonic(f, k, 1, 2, s), rng) * env
    if v == "pad":
        # three detuned kernels whose index drifts, and a soft formant on the patch's harmonic
        h = max(2, int(round(p["hill"] * 700 / f0)))
        k = 0.8 + 2.5 * lfo * b

        def one(f, start):
            return harmonic(f, k, start=start) + 0.4 * harmonic(f, 1.0 + lfo, h, start=start)
        return players([freq * d for d in spread(3, p["detune"])], one, rng) * env
    # sweep pad: an index swept from near a pure tone across the band
    k = 0.3 + 40 * b * lfo ** 2
    return players([freq * d for d in spread(3, p["detune"])], lambda f, s: harmonic(f, k, start=s), rng) * env


def vowel_set(vowel, tune, f0, wide=1.0):
    return [(tune * f, w * wide, g) for f, w, g in zip(VOWELS[vowel], (160, 200, 260, 300), (1.0, 0.5, 0.3, 0.18))]


def vocal(p, f0, held, n, t, v, b, hard, rng):
    """Vowel formant kernels crossfading to a second vowel's, on jittered fundamentals, a breath."""
    env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
    singers = {"solo": 1, "choir": 4, "ooh": 2}[v]
    first, second = (("u", "o") if v == "ooh" else (p["vowel"], p["second"]))
    mix = np.clip(times(n) / max(held / SR, 0.3), 0.0, 1.0) * p["glide"]
    wide = 1.0 + 0.3 * (singers > 1)
    one_set, two_set = vowel_set(first, p["tune"], f0, wide), vowel_set(second, p["tune"], f0, wide)
    freqs = [vibrato(n, f0 * d, 0.012 + p["vibrato"], p["rate"], rng) * (1 + 0.002 * p["jitter"] * wander(n, 12, rng))
             for d in spread(singers, 0.006)]

    def one(f, start):
        y = 0.6 * harmonic(f, 0.5, start=start)
        y = y + formants(f, f0, [(c, w, g * (1 - mix)) for c, w, g in one_set], start)
        return y + formants(f, f0, [(c, w, g * mix) for c, w, g in two_set], start)
    y = players(freqs, one, rng)
    breath = sum(g * hiss(n, c, 500.0, 150.0, 1.0, rng) for c, _, g in one_set[:2])
    return (y + 0.06 * fit(breath, y)) * env


def winds(p, f0, held, n, t, v, b, hard, rng):
    env = adsr(n, held, rng.uniform(0.03, 0.07), 0.2, 0.9, 0.08)
    level = level_of(env)
    freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
    if v == "clarinet":
        # the odd kernel opening with the breath, an odd formant kernel above it
        y = harmonic(freq, 0.5 + 3 * level * b, 1, 2) + 0.3 * level * harmonic(freq, 1.0, nearest(1400, f0, True), 2)
        return y * env
    if v == "flute":
        # a low index, a little octave, a breath band round the second harmonic and a chiff
        y = harmonic(freq, 0.15 + 0.2 * b * level) + 0.15 * harmonic(freq, 0.1, 2)
        breath = hiss(n, 2 * f0, 800.0, 600.0, 2.0, rng) + 0.4 * hiss(n, 5000.0, 2000.0, 1000.0, 2.0, rng)
        chiff = np.exp(-t / 0.03)
        return (y + (0.06 + 0.4 * chiff) * fit(breath, y)) * env
    if v == "oboe":
        # nasal formant kernels rising with the level over a plain kernel
        y = harmonic(freq, 1.0 + level) + formants(freq, f0, [(1100 * p["tune"], 250 + 150 * level, 1.0),
                                                               (2800 * p["tune"], 500.0, 0.4)])
        return y * env
    # sax: formant kernels opening with the level on a rough fundamental
    rough = shaken(freq, 0.01 * p["rough"], rng)
    y = harmonic(rough, 1.0 + 3 * level * b) + formants(rough, f0, [(500.0, 250 + 150 * level, 0.8),
                                                                   (1500.0, 500.0, 0.4 * level)])
    return y * env


# ---- drums ---------------------------------------------------------------------------------------

def modfm_drum(piece, p, vel, rng):
    return edges(finish(hit(piece, p, vel, rng)), 0.0003, 0.005)


def hit(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    tune = p["tune"]
    acoustic = p["variant"] == "acoustic"
    hard = 0.85 + 0.3 * vel / 127
    if piece in ("kick", "tom"):
        # ModFM on a falling frequency with its index decaying from the beater's brightness
        kick = piece == "kick"
        base = (50.0 if acoustic else 46.0) * tune if kick else rng.uniform(95, 220)
        fall = (2.2 * hard if acoustic else 3.0) if kick else 0.4 * hard
        freq = base * (1 + fall * np.exp(-t / (0.035 if acoustic else 0.06)))
        tau = (0.3 if acoustic else 0.45) * p["decay"] ** 0.5 if kick else 0.25 * (150 / base) ** 0.3
        k = 0.1 + (5.0 if acoustic else 2.0) * hard * np.exp(-t / 0.015)
        y = harmonic(freq, k) * np.exp(-t / tau)
        if acoustic:
            y = y + 0.2 * hard * fit(click(n, t, 3000.0, 0.004, rng), y)
        return y
    if piece == "snare":
        # the head a falling kernel, the wires a walking carrier under a walking kernel
        base = (190.0 if acoustic else 180.0) * tune
        freq = base * (1 + 0.1 * hard * np.exp(-t / 0.02))
        head = harmonic(freq, 0.5 + 2 * np.exp(-t / 0.01)) + 0.4 * free(n, 2.3 * freq, freq, 0.5, rng)
        head *= np.exp(-t / (0.1 if acoustic else 0.06))
        wires = hiss(n, 4500 * tune, 3000.0, 1500.0, 3.0, rng) + 0.5 * hiss(n, 7500 * tune, 3000.0, 2000.0, 1.5, rng)
        wires *= np.exp(-t / (0.15 if acoustic else 0.09))
        return head + (0.8 + 0.3 * rng.uniform()) * fit(wires, head)
    kept = p.setdefault("metals", {}).setdefault(piece, [])
    if len(kept) < (3 if acoustic else 1):
        kept.append(metal(piece, n, t, tune, acoustic, rng))
        return kept[-1].copy()
    return kept[int(rng.integers(len(kept)))].copy()


# a drum machine's metal: carriers and modulators at fixed, clashing frequencies (Hz)
METALS = ((3150.0, 587.0), (4730.0, 845.0), (5870.0, 1011.0), (7410.0, 1330.0), (8830.0, 702.0))


def metal(piece, n, t, tune, acoustic, rng):
    """Hats and cymbals: kernels at clashing inharmonic ratios of carrier to modulator (an
    acoustic kit's drawn for each take, a drum machine's fixed), over a walking noise band; a
    crash's sinking as it rings, a ride's cup a narrow bell kernel."""
    decay = DRUM_DECAYS[piece]
    cymbal = piece in ("ride", "crash")
    if acoustic:
        pairs = list(zip(np.sort(rng.uniform(2500, 9000, 5)), rng.uniform(400, 1400, 5)))
    else:
        pairs = list(METALS)
    lift = 1.0 if cymbal else 1.3
    sink = 1 - 0.08 * (1 - np.exp(-t / 0.5)) if piece == "crash" else 1.0
    y = np.zeros(n)
    for fc, fm in pairs:
        y += free(n, fc * tune * lift * sink, fm * tune * sink, 2.5 + 2 * rng.uniform(), rng)
    y = y + 0.8 * fit(hiss(n, 8000.0 * tune * sink, 3000.0, 1200.0, 3.0, rng), y)
    if not cymbal:
        y = highpass(y, 5000.0, 2)
    if piece == "ride":
        cup = free(n, 720.0 * tune, 720.0 * 1.41 * tune, 0.6, rng)
        y = y + 0.3 * fit(cup, y)
    return y * np.exp(-t / decay)


# ---- sound effects -------------------------------------------------------------------------------

def modfm_sfx(p, f0, held, vel, rng, release):
    return edges(finish(effect(p, f0, held, vel, rng, release)))


def effect(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v, kind = p["variant"], p["kind"]
    if v == "bell":
        # carriers at a bell's partials under kernels at clashing ratios, each dying in its time
        strike = 2 * f0
        y = np.zeros(n)
        for ratio, tau, g in ((0.5, 2.5, 0.6), (1.0, 1.5, 1.0), (1.2 * p["clash"], 1.0, 0.6), (1.5, 0.7, 0.4),
                              (2.0, 0.6, 0.35), (2.76, 0.4, 0.25)):
            f = ratio * strike
            if f < 12000:
                fall = np.exp(-t / (tau * p["decay"]))
                y += g * free(n, f, 1.41 * f * p["clash"], 1.5 * fall ** 2, rng) * fall
        return y
    if v == "bird":
        chirp, gate = bird_song(f0, t, rng)
        gate = np.clip(np.convolve(gate, np.hanning(130) / 65.5, "same"), 0, 1) * env
        if kind < 0.5:
            # a whistle: the song a carrier with a small index
            return harmonic(chirp, 0.2) * gate
        # a buzzing call: the song a carrier under a kernel at a fifth of it
        return free(n, chirp, chirp / 5, 2.0, rng) * gate
    if v == "phone":
        if kind < 0.5:
            # the ringer: a bell carrier under a twenty-hertz kernel of high index (the clapper)
            fc = rng.uniform(800, 1400)
            cadence = (np.sin(TWO_PI * rng.uniform(0.3, 0.6) * t) > -0.2).astype(float)
            y = free(n, fc, 20.0, 30.0, rng) + 0.7 * free(n, 1.2 * fc, 20.0, 30.0, rng)
            return y * np.convolve(cadence, np.hanning(200) / 100.5, "same") * env
        # a beep: a kernel on the tone, gated in a pattern
        fc = rng.uniform(700, 1600)
        gate = np.convolve(phone_ring(t * 0.25), np.hanning(100) / 50.5, "same")
        return harmonic(np.full(n, fc), 0.8) * gate * env
    if v == "shot":
        # a walking burst with a falling centre, and a falling thump of decaying index
        centre = 500 + 3000 * np.exp(-t / 0.05)
        bang = hiss(n, centre, 2500.0, 800.0, 3.0, rng) * np.exp(-t / 0.06)
        rate = 60.0 * (1 + 4 * np.exp(-t / 0.02))
        thump = harmonic(rate, 0.3 + 3 * np.exp(-t / 0.02)) * np.exp(-t / 0.12)
        return bang + 0.8 * fit(thump, bang)
    if v == "engine":
        if kind < 0.5:
            # the firings: a slow shaken modulator of high index (a pulse a firing) under exhaust
            # carriers that wander with the throttle
            throttle = np.clip(1 + 0.08 * wander(n, 1.5, rng), 0.8, 1.2)
            rate = shaken(rng.uniform(8, 30) * throttle, 0.05, rng, 200.0)
            pm = cycles(rate)
            y = sum(g * kernel(pm, cycles(c * throttle, rng.uniform()), 12.0, c * throttle, rate)
                    for c, g in ((120.0, 1.0), (350.0, 0.6), (900.0, 0.3)))
            return y * np.clip(1 + 0.5 * wander(n, 20, rng), 0.2, 1.8) * env
        # a siren: a swept note whose index swells with it
        centre = rng.uniform(500, 900)
        swing = np.sin(TWO_PI * rng.uniform(0.2, 1.5) * t + rng.uniform(0, TWO_PI))
        return harmonic(centre * (1 + 0.35 * swing), 1.0 + 1.5 * (swing + 1)) * env
    if v == "reverse":
        # a kernel's index and carrier rising as it swells, on walking phases, cut off
        swell = np.clip(t / max(held / SR, 0.1), 0, 1)
        y = hiss(n, 300 + 6000 * swell ** 2, 1500.0, 200 + 800 * swell, 0.5 + 4 * swell, rng)
        cut = 0.5 - 0.5 * np.cos(np.pi * np.clip((held / SR - t) / 0.02 + 1, 0, 1))
        return y * swell ** 3 * cut
    swell = 0.5 + 0.5 * np.sin(TWO_PI * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    if v == "wind":
        # a walking carrier wandering with the gusts, its band narrowing to a whistle
        centre = (400 + 1400 * swell) * (1 + 0.1 * wander(n, 3, rng))
        y = hiss(n, centre, 500 - 350 * swell, 150.0, 2.0 - 1.5 * swell, rng)
        y = y + 0.4 * hiss(n, 300.0, 600.0, 200.0, 2.0, rng)
        return y * swell * env
    # sea: low walking carriers whose index opens as the surf surges
    surge = swell ** 2
    y = hiss(n, 500 + 1500 * surge, 1500.0, 400.0, 1 + 4 * surge, rng) + 0.6 * hiss(n, 150.0, 400.0, 100.0, 1.0, rng)
    return y * (0.3 + swell ** 2) * env
