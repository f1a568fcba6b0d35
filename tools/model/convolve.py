"""The `convolve` family: convolution synthesis. Every voice is an excitation convolved, by FFT,
with an impulse response synthesised for the patch, and the timbre lives in the response: no
oscillator is shaped and no filter runs over time. Responses are built from two things. Shaped
noise: white noise coloured in the frequency domain by an outline of the class's resonances
(a body's, a bore's, a vowel's formants, a cabinet's, a metal's dense inharmonic peaks) and
then given an exponential decay, two decays for a room whose top dies sooner. Sparse impulses:
band-limited impulses (windowed sincs at fractional places) for a body's or a room's early
echoes, a kick's and a tom's falling pitch (impulses of alternating sign every half period of a
falling pitch), and a clarinet's or a square lead's bore, an impulse and its inverted echo half a
period later, which cancels the even harmonics. Plucks, strikes, tines and bars carry their pitch
in the response: a train of impulses one period apart, each pass a little darker, summed in
closed form as (1 − zᴷ)/(1 − z), z = r(f)·e^(−jφ(f)), on the convolution's own FFT grid, so the
period is exact to a fraction of a sample and a stiff string's stretched partials are its phase;
a plucking point is an inverted echo of the impulse inside each pass, a piano's unison strings
two or three trains a hair apart, a bar's partials a colouring that keeps the trains' first,
fourth and tenth harmonics. A short burst of noise or a click convolved with such a train is the
note. Sustained voices carry their pitch in the excitation: a band-limited impulse train at the
(vibrato's, jitter's) pitch, with breath or bow noise beside it, under an envelope, convolved with
a non-periodic body response; brass, reeds, woodwinds, bows, voices, organs and pads. Time varies
by crossfading, with equal power, between the excitation convolved with two or more responses
over the note: a brass bore dark to bright with the swell, a vowel gliding to a second vowel, a
bow between two body responses, an organ's two rotor horns, a lead's resonance wobbling with its
LFO, a pad's diffuse responses drifting. Drums are clicks and bursts through decaying responses
of the piece's kind, drawn once per kit (per clip) and hit with fresh excitations: a kick's and a
tom's falling impulse patterns, a snare's head pattern and its wires' noise, hats and cymbals
dense inharmonic noise. Effects are clicks and noise through chirps (a bird's calls), bells'
ringing noise, a reversed response (a swell cut off), whistles crossfaded with the gusts, rooms
and exhausts. Every response's spectrum ends below 0.45 of the rate, impulse trains stop their
harmonics there, a distorted guitar is clipped at twice the rate, and what is left below 20 Hz is
taken off.

How it differs from each of the other families, in a line each:
additive: no partial is set on its own; harmonics are an impulse train's, coloured by a response.
subtractive: no oscillator through a moving filter; the colour is a fixed response, and time
    varies only by crossfading between responses.
physical: no loop runs over time; a string is its whole response computed at once in the
    frequency domain, and bodies, bores and rooms are noise.
fm: no phase modulated.
wavetable: no stored cycle is scanned.
granular: no grains scattered; every note is one convolution with a continuous response.
phasedist: no cosine read through a bent phase.
chiptune: nothing stepped or bit-crushed.
vocoder: no carrier through a channel bank following a moving outline; each response is fixed.
spectral: nothing drawn frame by frame in a short-time Fourier domain; the FFT is a whole note's
    convolution, not an analysis.
westcoast: no folder and no low-pass gate.
fof: no formant grains fired every period; a vowel is one noise response under a whole train.
terrain: no surface read along an orbit.
gendyn: no random-walk polygon.
limitcycle: nothing nonlinear integrated.
scanned: no slow mass-spring shape read out.
sync: no slave restarted by a master.
walsh: no Walsh staircases.
dsf: no closed-form series of sinusoids; the closed form sums impulses one period apart.
shifter: nothing moved by a number of hertz.
modal: no bank of resonators or decaying sinusoids; resonances are coloured noise and impulse trains.
shaper: no transfer function over a sinusoid.
ringmod: no products of oscillators.
dispersion: no allpass chains; a string's stretch is a phase written straight into its response.
pulsar: no pulsarets and silence.
subharmonic: no dividers and no undertone grid.
lpc: no all-pole lattice; the responses are finite and mostly noise.
paf: no formant carriers times a bell.
fbam: nothing multiplies its own output.
fdn: no delay lines fed back through a matrix; nothing recirculates, every response is finite.
"""

import numpy as np
from scipy import fft, signal

from voices import (DRUM_DECAYS, SR, VOWELS, adsr, bird_song, damped, drum_samples, edges, effect_frame, highpass,
                    phone_ring, spread, synth_voice_frame, times, vibrato, wander)

TWO_PI = 2 * np.pi
TOP = 0.45 * SR  # where every response's spectrum and every train's harmonics end
EDGE = 0.4 * SR  # where the responses' top edge starts to fall
LEAD = 0.01  # seconds before a response's impulse, holding its outline's ringing ahead of it


# ---- responses -----------------------------------------------------------------------------------

def grid(size):
    return np.fft.rfftfreq(size, 1 / SR)


def band(f):
    """Every response's passband: flat up to EDGE, a raised cosine down to nothing at TOP."""
    return np.where(f < EDGE, 1.0, 0.5 + 0.5 * np.cos(np.pi * np.clip((f - EDGE) / (TOP - EDGE), 0, 1)))


def outline(forms=(), floor=1.0, tilt=0.0, corner=1000.0, low=0.0):
    """A gain over frequency: a floor, peaks (centre, width, gain) on it, a roll-off of 6·tilt dB an
    octave above `corner` and one of 12 dB an octave below `low`; as a function of the grid."""
    def gain(f):
        g = np.full(f.shape, float(floor))
        for fc, w, a in forms:
            g += a / (1 + ((f - fc) / w) ** 2)
        if tilt:
            g *= (1 + (f / corner) ** 2) ** (-tilt / 2)
        if low:
            g *= (f / low) ** 2 / (1 + (f / low) ** 2)
        return g * band(f)
    return gain


def unit(ir):
    return ir / (np.sqrt(np.sum(ir ** 2)) + 1e-12)


def shaped(rng, seconds, tau, gain, split=None, direct=0.0):
    """Noise coloured by `gain` and then decaying over `tau` seconds: the colour is laid on a long
    stationary noise, so it wraps nowhere, and the decay after it blurs it by only 1/(π·tau). With
    `tau` a pair, the part above `split` Hz decays over the second, as a room's top dies sooner.
    A `direct` share adds the outline's own response, an impulse coloured by `gain`, so every
    harmonic through it keeps a steady part under the noise's random one; both start LEAD seconds
    in, which holds the colour's symmetric ringing before the impulse."""
    lead = int(LEAD * SR) if direct else 0
    m = int(seconds * SR) + lead
    size = fft.next_fast_len(m + 256)
    f = grid(size)
    spectrum = fft.rfft(rng.standard_normal(size)) * gain(f)
    t = np.maximum(times(m) - lead / SR, 0.0)
    onset = np.clip(t / 0.0005, 0, 1)
    if split is None:
        ir = fft.irfft(spectrum, size)[:m] * np.exp(-t / tau)
    else:
        under = 1 / (1 + (f / split) ** 4)
        ir = (fft.irfft(spectrum * under, size)[:m] * np.exp(-t / tau[0])
              + fft.irfft(spectrum * (1 - under), size)[:m] * np.exp(-t / tau[1]))
    fade = min(m // 8, int(0.01 * SR))
    if fade:
        ir[m - fade:] *= np.linspace(1, 0, fade)
    # the decay's sharp start spreads a little of the band past its top; it is taken off again
    ir = fft.irfft(fft.rfft(ir * onset, size) * band(f), size)[:m]
    if direct:
        steady = fft.irfft(gain(f) * np.exp(-2j * np.pi * f * lead / SR), size)[:m]
        ir = np.sqrt(direct) * unit(steady) + np.sqrt(1 - direct) * unit(ir)
    return unit(ir)


def impulses(at, amps, n, cutoff=TOP):
    """Band-limited impulses at fractional sample places: windowed sincs of 33 taps."""
    at = np.asarray(at, dtype=np.float64)
    amps = np.asarray(amps, dtype=np.float64)
    half = 16
    k = np.arange(-half, half + 1)
    i0 = np.floor(at).astype(np.int64)
    x = k[None, :] - (at - i0)[:, None]
    c = 2 * cutoff / SR
    h = c * np.sinc(c * x) * (0.5 + 0.5 * np.cos(np.pi * np.clip(x / (half + 1), -1, 1)))
    out = np.zeros(n + 2 * half + 2)
    idx = np.clip(i0[:, None] + k[None, :] + half, 0, out.size - 1)
    np.add.at(out, idx, amps[:, None] * h)
    return out[half:half + n]


def echoes(rng, count, first, last, decay, n, direct=1.0):
    """A body's or a room's early reflections: a direct impulse and `count` echoes of random sign
    between `first` and `last` seconds, fading over `decay` seconds."""
    at = np.concatenate([[0.0], np.sort(rng.uniform(first, last, count))]) * SR
    amps = np.concatenate([[direct], rng.choice([-1.0, 1.0], count) * np.exp(-at[1:] / SR / decay)
                           * rng.uniform(0.3, 1.0, count)])
    return impulses(at, amps, n, EDGE)


def body(rng, forms, tau, share=0.6, count=6, tilt=1.0, corner=1500.0, low=60.0):
    """A sounding body: a direct impulse and early echoes, beside noise coloured at its resonances
    and decaying over `tau`."""
    m = int(max(7 * tau, 0.02) * SR)
    noise = shaped(rng, m / SR, tau, outline(forms, 0.15, tilt, corner, low))
    early = echoes(rng, count, 0.0005, 0.006, 0.004, m)
    early = fft.irfft(fft.rfft(early) * outline((), 1.0, tilt, corner)(grid(m)), m)
    return unit((1 - share) * unit(early) + share * noise)


def odd_bore(ir, f0):
    """A response followed by itself inverted half a period later: the even harmonics cancel."""
    half = SR / f0 / 2
    pair = impulses([0.0, half], [1.0, -1.0], int(half) + 24)
    return unit(signal.fftconvolve(ir, pair))


def through(x, irs, weights=None):
    """x convolved with each response, crossfaded by the weights (one row a response, one a
    sample, summing to one) with equal power."""
    n = x.size
    if weights is None:
        return signal.fftconvolve(x, irs[0])[:n] if len(irs) == 1 else \
            sum(signal.fftconvolve(x, ir)[:n] for ir in irs) / np.sqrt(len(irs))
    return sum(np.sqrt(np.clip(w, 0, 1)) * signal.fftconvolve(x, ir)[:n] for ir, w in zip(irs, weights))


def path(position, count):
    """Crossfade weights for `count` responses from a position (0 … count − 1, one a sample)."""
    position = np.clip(position, 0, count - 1)
    return [np.clip(1 - np.abs(position - k), 0, 1) for k in range(count)]


# ---- pitched responses ---------------------------------------------------------------------------

def passes(f, f0, n, tau, corner, stretch=0.0, detune=0.0):
    """The spectrum, on the grid f, of a train of impulses one period of f0 apart for n samples,
    each pass darker than the last: Σ zᵏ = (1 − zᴷ)/(1 − z), z = r(f)·e^(−jφ(f)). r holds a decay
    of `tau` seconds at the low end falling as 1/(1 + (f/corner)²); φ is 2π times the harmonic
    number, stretched so the m-th partial sits at m·f0·sqrt(1 + B·m²) for a stiff string."""
    f0 = f0 * (1 + detune)
    x = f / f0
    m = np.sqrt((np.sqrt(1 + 4 * stretch * x ** 2) - 1) / (2 * stretch)) if stretch > 0 else x
    life = tau / (1 + (f / corner) ** 2)
    log_z = -1.0 / (f0 * life) - 1j * TWO_PI * m
    count = int(np.ceil(n * f0 / SR)) + 1
    z = np.exp(log_z)
    near = np.abs(1 - z) < 1e-9
    return np.where(near, count, (1 - np.exp(count * log_z)) / np.where(near, 1.0, 1 - z))


def ringing(x, n, f0, tau, corner, colour=None, pluck=None, stretch=0.0, detunes=(0.0,), ir=None):
    """x (an excitation a few milliseconds long) convolved with a pitched response of n samples:
    impulse trains at f0 (one per detune), coloured by `colour` (a gain over frequency), with an
    inverted echo at a `pluck` fraction of the period, and through the body response `ir`; all in
    one product on a grid long enough that nothing wraps."""
    extra = x.size + (0 if ir is None else ir.size) + int(SR / f0) + 64
    size = fft.next_fast_len(n + extra)
    f = grid(size)
    h = sum(passes(f, f0, n, tau, corner, stretch, d) for d in detunes) / len(detunes)
    h = h * band(f)
    if colour is not None:
        h = h * colour(f)
    if pluck is not None:
        h = h * (1 - 0.9 * np.exp(-1j * TWO_PI * f / f0 * pluck))
    spectrum = fft.rfft(x, size) * h
    if ir is not None:
        spectrum = spectrum * fft.rfft(ir, size)
    return fft.irfft(spectrum, size)[:n]


def burst(n, rng, ms, cutoff):
    """A short noise burst coloured below `cutoff` under a raised-cosine window, in n samples: a
    pick's, a finger's, a hammer's or a stick's contact."""
    m = min(n, max(8, int(ms * 1e-3 * SR)))
    size = fft.next_fast_len(4 * m)
    f = grid(size)
    g = band(f) / (1 + (f / min(cutoff, EDGE)) ** 4)
    noise = fft.irfft(fft.rfft(rng.standard_normal(size)) * g, size)[:m]
    # the contact's push as well as its texture: a bump under the noise, so the low harmonics the
    # burst rings do not hang on the noise's chance mean
    bump = fft.irfft(fft.rfft(np.hanning(m), size) * g, size)[:m]
    return np.pad((noise / (np.std(noise) + 1e-12) + bump / (np.max(bump) + 1e-12)) * np.hanning(m), (0, n - m))


def click(n, at=0.0, cutoff=TOP):
    """A single band-limited impulse."""
    return impulses([at], [1.0], n, cutoff)


def train(freq, n, shift=0.0):
    """A band-limited impulse train at `freq` (a number or one a sample): the Dirichlet kernel over
    the running phase, as many harmonics as keep the highest frequency's below TOP (one count for
    the whole note, so a vibrato never switches a harmonic on or off)."""
    freq = np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,))
    ph = (np.cumsum(freq) / SR + shift) % 1.0
    m = 2 * np.floor(TOP / max(float(np.max(freq)), 1.0)) + 1
    s = np.sin(np.pi * ph)
    small = np.abs(s) < 1e-7
    y = np.where(small, 1.0, np.sin(m * np.pi * ph) / (m * np.where(small, 1.0, s)))
    return y - np.mean(y)


def hiss(n, rng, low, high):
    """Noise in a band, coloured in the frequency domain (a whole note's noise at once)."""
    size = fft.next_fast_len(n)
    f = grid(size)
    g = band(f) * (f > low) * (f < high)
    return fft.irfft(fft.rfft(rng.standard_normal(size)) * g, size)[:n]


def kept(p, name, make):
    """A response drawn once per clip (an instrument's body or a singer's vowel), then reused."""
    store = p.setdefault("responses", {})
    if name not in store:
        store[name] = make()
    return store[name]


def finish(y):
    return highpass(y, 20.0, 4)


# ---- notes ---------------------------------------------------------------------------------------

def convolve_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    make = {"bass": bass, "brass": brass, "guitar": guitar, "keys": keys, "strings": strings, "synth": synth,
            "vocal": vocal, "woodwinds": winds}.get(cls)
    if make is None:
        return np.zeros(n)
    hard = 0.85 + 0.15 * vel / 127  # a harder note is struck or blown brighter
    y = make(p, f0, held, n, times(n), p["variant"], p["bright"], hard, rng)
    return edges(finish(np.nan_to_num(y)))


def plucked(p, f0, held, n, rng, b, hard, tau, corner, ms, cutoff, after, ir=None, **kw):
    """A contact burst through a string's impulse trains (and a body), damped at the release."""
    x = burst(256, rng, ms, cutoff * b * hard)
    y = ringing(x, n, f0, tau, corner * b, ir=ir, **kw)
    return y * damped(n, held, after)


def bass(p, f0, held, n, t, v, b, hard, rng):
    if v == "synth":
        # two detuned trains through a resonant response that closes: a bright one crossfaded
        # into a dark one over the note, as a filter envelope would close
        env = adsr(n, held, 0.004, 0.25, 0.7, 0.05)
        x = sum(train(f0 * d, n, rng.uniform()) for d in spread(2, p["detune"])) * env
        bright = kept(p, "bass-bright", lambda: shaped(rng, 0.03, 0.006, outline(
            [(1200.0 * b, 250.0, 4.0)], 0.3, 2.0, 900.0 * b), direct=0.5))
        dark = kept(p, "bass-dark", lambda: shaped(rng, 0.03, 0.006, outline(
            [(350.0 * b, 120.0, 3.0)], 0.3, 3.0, 300.0 * b), direct=0.5))
        close = np.exp(-t / (0.15 * p["decay"]))
        return through(x, [dark, bright], [1 - close, close])
    cab = kept(p, "bass-body", lambda: body(rng, [(90.0, 40.0, 1.0), (700.0, 300.0, 0.5)], 0.01, 0.4, 4, 1.0, 2000.0))
    if v == "fretless":
        return plucked(p, f0, held, n, rng, b, hard, 1.8 * p["decay"], 1200.0, 6.0, 1500.0, 0.06, ir=cab,
                       pluck=0.2)
    pick = v == "pick"
    return plucked(p, f0, held, n, rng, b, hard, (1.0 if pick else 1.4) * p["decay"], 2500.0 if pick else 1500.0,
                   1.0 if pick else 3.0, 6000.0 if pick else 2000.0, 0.06, ir=cab, pluck=0.12 if pick else 0.25)


BORES = {"trumpet": ([(1200.0, 300.0, 3.0), (2500.0, 500.0, 1.5)], 1.5, 1400.0),
         "trombone": ([(550.0, 150.0, 3.0), (1200.0, 300.0, 1.5)], 2.0, 900.0),
         "horn": ([(400.0, 120.0, 3.0), (800.0, 200.0, 1.0)], 3.0, 600.0),
         "section": ([(900.0, 250.0, 3.0), (2000.0, 500.0, 1.0)], 2.0, 1100.0)}


def brass(p, f0, held, n, t, v, b, hard, rng):
    """A train at the pitch, swelling, through a bore's response crossfaded dark to bright with the
    swell: a brass note's brightness follows its level."""
    env = adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.85, 0.1)
    level = env / (np.max(env) + 1e-12)
    forms, tilt, corner = BORES[v]
    dark = kept(p, "bore-dark", lambda: shaped(rng, 0.04, 0.008, outline(
        [(f * 0.7, w, a) for f, w, a in forms], 0.3, tilt + 1.5, corner * 0.5 * b, 80.0), direct=0.5))
    bright = kept(p, "bore-bright", lambda: shaped(rng, 0.04, 0.008, outline(forms, 0.3, tilt, corner * b, 80.0),
                                                   direct=0.5))
    count = 3 if v == "section" else 1
    y = np.zeros(n)
    for d in spread(count, 0.004):
        track = vibrato(n, f0 * d, p["vibrato"] * 0.5, p["rate"], rng) * (1 - 0.025 * np.exp(-t / 0.05))
        y += through(train(track, n, rng.uniform()) * env, [dark, bright], [1 - level * hard, level * hard])
    return y / np.sqrt(count)


GUITAR_BODY = {"nylon": [(105.0, 30.0, 3.0), (230.0, 50.0, 2.0), (500.0, 150.0, 0.8)],
               "steel": [(100.0, 30.0, 2.0), (210.0, 50.0, 2.0), (420.0, 100.0, 1.0), (2500.0, 800.0, 0.5)],
               "clean": [(2600.0, 600.0, 1.0), (150.0, 60.0, 0.5)]}


def guitar(p, f0, held, n, t, v, b, hard, rng):
    if v in ("overdrive", "distortion"):
        # a bright pluck clipped at twice the rate, then through a cabinet's short response
        y = plucked(p, f0, held, n, rng, b, hard, 3.0 * p["decay"], 4000.0, 2.0, 7000.0, 0.08, pluck=0.15)
        gain = (1.0 + 0.25 * p["drive"]) if v == "overdrive" else (2.0 + 0.6 * p["drive"])
        up = signal.resample_poly(y / (np.max(np.abs(y)) + 1e-12), 2, 1)
        y = signal.resample_poly(np.tanh(gain * up), 1, 2)[:n]
        cab = kept(p, "cabinet", lambda: shaped(rng, 0.02, 0.003, outline(
            [(120.0, 60.0, 1.0), (1800.0, 500.0, 1.5), (3000.0, 600.0, 0.8)], 0.4, 4.0, 3500.0, 70.0)))
        return through(y, [cab])
    tau, corner, ms, cutoff, spot = {"nylon": (1.4, 1500.0, 4.0, 2500.0, 0.2), "steel": (2.2, 4000.0, 1.5, 7000.0, 0.12),
                                     "clean": (2.5, 3000.0, 2.5, 5000.0, 0.15)}[v]
    ir = kept(p, "guitar-body", lambda: body(rng, GUITAR_BODY[v], 0.02 if v != "clean" else 0.006, 0.5, 8,
                                             0.5, 2500.0))
    return plucked(p, f0, held, n, rng, b, hard, tau * p["decay"], corner, ms, cutoff, 0.08, ir=ir, pluck=spot,
                   stretch=0.00001)


def keys(p, f0, held, n, t, v, b, hard, rng):
    if v == "piano":
        # a felt hammer's burst through two or three unison strings a hair apart (so they beat and
        # the decay has two stages), stretched, and a soundboard's response
        tau = float(np.clip(3.0 * p["decay"] * (262 / f0) ** 0.5, 0.4, 8.0))
        board = kept(p, "soundboard", lambda: body(rng, [(150.0, 100.0, 1.0), (600.0, 300.0, 0.8),
                                                         (2000.0, 1000.0, 0.4)], 0.03, 0.4, 10, 0.5, 3000.0))
        strings_ = (-0.0006, 0.0, 0.0007) if f0 > 100 else (-0.0004, 0.0004)
        return plucked(p, f0, held, n, rng, b, hard, tau, 2500.0 * hard, 2.0, 3000.0 + 4000.0 * hard, 0.12,
                       ir=board, pluck=0.12, stretch=0.0002 * (f0 / 262) ** 0.5, detunes=strings_)
    if v == "epiano":
        # a soft strike through a mellow train, and the tine's harmonic through a second, short one
        x = burst(256, rng, 3.0, 2000.0)
        tone = ringing(x, n, f0, 2.5 * p["decay"], 600.0 * b, outline((), 1.0, 2.0, 2.0 * f0))
        k = max(2, round(p["tine"]))
        ping = ringing(click(64), n, f0, 0.2, 1e5, outline([(k * f0, 0.3 * f0, 1.0)], 0.0))
        y = tone / (np.max(np.abs(tone)) + 1e-12) + 0.35 * hard * b * ping / (np.max(np.abs(ping)) + 1e-12)
        return y * damped(n, held, 0.12)
    if v == "organ":
        # trains at the stops (8', 4', 2'), a click, through two rooms heard from the rotor's two
        # horns, crossfaded at the rotor's rate
        s8, s4, s2 = p["stops"]
        env = adsr(n, held, 0.005, 0.1, 1.0, 0.05)
        x = (s8 * train(f0, n) + 0.6 * s4 * train(2 * f0, n) + 0.4 * s2 * train(4 * f0, n)) * env
        x = x + 0.1 * np.max(np.abs(x)) * burst(n, rng, 2.0, 6000.0)
        horns = [kept(p, f"horn-{k}", lambda: unit(echoes(rng, 12, 0.002, 0.04, 0.02, int(0.06 * SR)) + 3 * shaped(
            rng, 0.06, 0.004, outline([(700.0 * b, 300.0, 1.0)], 0.3, 2.0, 2000.0 * b)))) for k in range(2)]
        swing = 0.5 + 0.5 * np.sin(TWO_PI * p["rotor"] * t + rng.uniform(0, TWO_PI))
        return through(x, horns, [swing, 1 - swing])
    if v == "mallet":
        # a stick's click through trains at the bar's pitch, coloured so only the bar's partials
        # ring: the first and the fourth harmonics, and a marimba's tenth
        marimba = p["bar"] == "marimba"
        forms = [(f0, 0.2 * f0, 1.0), (4 * f0, 0.4 * f0, 0.5 if marimba else 0.35)]
        if marimba:
            forms.append((10 * f0, 1.0 * f0, 0.15))
        x = burst(256, rng, 1.0, 5000.0 * b * hard)
        y = ringing(x, n, f0, (0.7 if marimba else 2.5) * p["decay"], 3.0 * f0, outline(forms, 0.0))
        y = y * damped(n, held, 0.3 if marimba else 0.2)
        if not marimba:
            y = y * (0.65 + 0.35 * np.cos(TWO_PI * p["motor"] * t))
        return y
    # clav: a bright pick close to the bridge through a short train, choked, and a nasal body
    ir = kept(p, "clav-body", lambda: body(rng, [(1200.0, 300.0, 2.0)], 0.004, 0.5, 3, 0.3, 4000.0))
    return plucked(p, f0, held, n, rng, b, hard, 0.8 * p["decay"], 6000.0, 1.0, 8000.0, 0.02, ir=ir, pluck=0.06)


STRING_BODY = {True: [(110.0, 30.0, 2.0), (220.0, 50.0, 2.0), (600.0, 120.0, 1.0), (1500.0, 400.0, 0.6)],
               False: [(280.0, 50.0, 2.0), (460.0, 60.0, 2.0), (1100.0, 200.0, 1.0), (2800.0, 600.0, 0.8)]}


def strings(p, f0, held, n, t, v, b, hard, rng):
    cello = v == "cello" or f0 < 200
    forms = STRING_BODY[cello]
    if v == "pizzicato":
        ir = kept(p, "string-body-0", lambda: body(rng, forms, 0.03, 0.6, 8, 1.0, 2000.0))
        return plucked(p, f0, held, n, rng, b, hard, 0.8 * p["decay"], 1500.0, 4.0, 2500.0, 0.1, ir=ir, pluck=0.2)
    # bowed: a train at the vibrato's pitch and a band of bow noise through two body responses
    # (the bow's two places), crossfaded over the note; the body's noisy outline turns the
    # vibrato into the partials' shimmer
    bodies = [kept(p, f"string-body-{k}", lambda: body(rng, forms, 0.04, 0.7, 8, 1.0, 1200.0 * b)) for k in range(2)]
    env = adsr(n, held, rng.uniform(0.08, 0.3), 0.5, 0.85, 0.3)
    count = 3 if v == "ensemble" else 1
    turn = 0.5 - 0.5 * np.cos(np.pi * np.clip(t / max(n / SR, 0.2), 0, 1))
    y = np.zeros(n)
    for d in spread(count, 0.005):
        track = vibrato(n, f0 * d, 0.006 + p["vibrato"] * 0.5, p["rate"], rng)
        x = train(track, n, rng.uniform()) + 0.01 * hiss(n, rng, 2000.0, 8000.0) * (1 + 0.5 * wander(n, 8, rng))
        y += through(x * env, bodies, [1 - turn, turn])
    return y / np.sqrt(count)


def synth(p, f0, held, n, t, v, b, hard, rng):
    env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
    if v == "saw_lead":
        # two detuned trains through a resonant response and a plainer one, crossfaded by the
        # LFO: a wobbling resonance
        x = sum(train(freq * d, n, rng.uniform()) for d in spread(2, p["detune"])) * env
        peak = kept(p, "lead-peak", lambda: shaped(rng, 0.03, 0.006, outline(
            [(1800.0 * b, 300.0, 4.0)], 0.4, 1.0, 1500.0 * b), direct=0.5))
        plain = kept(p, "lead-plain", lambda: shaped(rng, 0.03, 0.004, outline((), 1.0, 1.0, 1200.0 * b),
                                                     direct=0.5))
        return through(x, [plain, peak], [1 - lfo, lfo])
    if v == "square_lead":
        # a train through a response with its inverted echo half a period on: odd harmonics only
        x = train(freq, n, rng.uniform()) * env
        ir = odd_bore(kept(p, "square", lambda: shaped(rng, 0.02, 0.004, outline(
            [(1000.0 * b, 400.0, 1.0)], 1.0, 1.0, 2500.0 * b), direct=0.5)), f0)
        return through(x, [ir])
    # pads: detuned trains (and for a sweep, noise) through long diffuse responses, drifting
    # between them with the slow LFO; a sweep's responses climb in their resonance
    sweep = v == "sweep_pad"
    x = sum(train(freq * d, n, rng.uniform()) for d in spread(3, p["detune"]))
    if sweep:
        x = x + 0.3 * np.std(x) * hiss(n, rng, 100.0, 10000.0) / 0.5
    x = x * env
    count = 3
    centres = [500.0, 1200.0, 2800.0] if sweep else [600.0, 900.0, 1300.0]
    irs = [kept(p, f"pad-{k}", lambda: shaped(rng, 1.2, (0.5, 0.2), outline(
        [(centres[k] * b, centres[k] * 0.3, 3.0 if sweep else 1.0)], 0.3, 1.5, 1500.0 * b, 60.0), 2000.0, 0.4))
        for k in range(count)]
    return through(x, irs, path(lfo * (count - 1), count))


def vocal(p, f0, held, n, t, v, b, hard, rng):
    """A train at the jittered pitch, and breath, through a vowel's response gliding into a
    second vowel's; a choir's singers each their own pitch."""
    env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
    singers = {"solo": 1, "choir": 4, "ooh": 2}[v]
    first = "u" if v == "ooh" else p["vowel"]
    second = "o" if v == "ooh" else p["second"]

    def vowel(name):
        forms = [(f * p["tune"], w, g) for f, w, g in zip(VOWELS[name], (70, 90, 120, 140), (4.0, 2.5, 1.2, 0.6))]
        return shaped(rng, 0.05, 0.012, outline(forms, 0.02, 1.0, 500.0, 90.0), direct=0.6)
    irs = [kept(p, f"vowel-{first}", lambda: vowel(first)), kept(p, f"vowel-{second}", lambda: vowel(second))]
    glide = p["glide"] * np.clip(t / max(held / SR, 0.1), 0, 1)
    y = np.zeros(n)
    for d in spread(singers, 0.006):
        track = vibrato(n, f0 * d, 0.012 + p["vibrato"], p["rate"], rng) * (1 + 0.002 * wander(n, 12, rng))
        x = train(track, n, rng.uniform()) + 0.015 * hiss(n, rng, 500.0, 8000.0)
        y += through(x * env, irs, [1 - glide, glide])
    return y / np.sqrt(singers)


REEDS = {"clarinet": ([(1500.0, 400.0, 1.0), (400.0, 200.0, 0.5)], 1.5, 1500.0),
         "oboe": ([(1100.0, 250.0, 3.0), (2800.0, 400.0, 1.5)], 1.0, 2000.0),
         "sax": ([(500.0, 200.0, 2.0), (1500.0, 400.0, 1.0)], 1.2, 1600.0)}


def winds(p, f0, held, n, t, v, b, hard, rng):
    env = adsr(n, held, rng.uniform(0.03, 0.07), 0.2, 0.9, 0.08)
    track = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
    if v == "flute":
        # breath through a response that is itself a train at the note's period (so the breath is
        # pitched), a weak train at the pitch beside it, and a chiff at the start
        chiff = np.exp(-t / 0.03)
        air = hiss(n, rng, 200.0, 9000.0) * (0.5 + 2 * chiff) * env
        tube = ringing(air, n, f0, 0.05, 2.0 * f0, outline((), 1.0, 2.0, 3.0 * f0))
        tone = through(train(track, n, rng.uniform()) * env, [kept(p, "flute", lambda: shaped(
            rng, 0.02, 0.003, outline([(800.0, 400.0, 1.0)], 0.3, 3.0, 1200.0 * b, 150.0), direct=0.5))])
        return tone / (np.max(np.abs(tone)) + 1e-12) + 0.3 * tube / (np.max(np.abs(tube)) + 1e-12)
    forms, tilt, corner = REEDS[v]
    bore = kept(p, f"reed-{v}", lambda: shaped(rng, 0.04, 0.006, outline(
        [(f * p["tune"], w, a) for f, w, a in forms], 0.3, tilt, corner * b, 100.0), direct=0.5))
    if v == "clarinet":
        # the bore followed by itself inverted half a period on: a closed tube's odd harmonics
        return through(train(track, n, rng.uniform()) * env, [odd_bore(bore, f0)])
    rough = (1 + 0.002 * wander(n, 30, rng)) if v == "sax" else 1.0
    x = train(track * rough, n, rng.uniform()) + (0.02 if v == "sax" else 0.005) * hiss(n, rng, 1000.0, 8000.0)
    return through(x * env, [bore])


# ---- drums ---------------------------------------------------------------------------------------

def convolve_drum(piece, p, vel, rng):
    return edges(finish(np.nan_to_num(hit(piece, p, vel, rng))), 0.0003, 0.005)


def falling(n, base, fall, bend, tau, cutoff, rng):
    """A skin's response: impulses of alternating sign every half period of a pitch falling from
    base·(1 + fall) to base, fading over tau, coloured below `cutoff` so the upper harmonics fade."""
    t = times(n)
    track = base * (1 + fall * np.exp(-t / bend))
    half = 2 * np.cumsum(track) / SR  # half periods passed
    k = np.arange(1, int(half[-1]))
    at = np.concatenate([[0.0], np.interp(k, half, np.arange(n))])
    amps = np.concatenate([[1.0], (-1.0) ** k]) * np.exp(-at / SR / tau) * rng.uniform(0.9, 1.1, at.size)
    pattern = impulses(at, amps, n)
    size = fft.next_fast_len(2 * n)
    f = grid(size)
    g = 1 / (1 + (f / cutoff) ** 4) + 0.02 * band(f)
    return unit(fft.irfft(fft.rfft(pattern, size) * g, size)[:n])


def kit(p, piece, takes, make, rng):
    """A piece's responses, drawn once per kit (per clip), `takes` of them, then hit at random."""
    drawn = p.setdefault("kit", {}).setdefault(piece, [])
    if len(drawn) < takes:
        drawn.append(make())
        return drawn[-1]
    return drawn[int(rng.integers(len(drawn)))]


def metal(piece, n, tune, acoustic, rng):
    """Hats and cymbals: noise coloured by dense clashing peaks over a hiss, decaying as the piece
    rings; a ride's bell peaks on top."""
    decay = DRUM_DECAYS[piece]
    cymbal = piece in ("ride", "crash")
    low, high = (2500.0, 14000.0) if cymbal else (5000.0, 14000.0)
    count = 60 if acoustic else 24
    centres = np.exp(rng.uniform(np.log(low), np.log(high), count)) * tune
    forms = [(c, rng.uniform(20, 150), rng.uniform(0.5, 3.0)) for c in centres]
    if piece == "ride":
        forms += [(720.0 * tune * r, 8.0, 6.0) for r in (1.0, 2.7, 4.1)]
    ring = shaped(rng, n / SR, (decay, 0.7 * decay), outline(forms, 0.5, 0.0, 1000.0, 0.6 * low), 8000.0)
    # the stick's first clash: a brighter, broader noise dying within a few tens of milliseconds
    clash = shaped(rng, 0.15, min(0.012, decay / 3), outline((), 1.0, 0.0, 1000.0, low))
    ring[:clash.size] += (0.5 if cymbal else 0.3) * clash
    return unit(ring)


def hit(piece, p, vel, rng):
    n = drum_samples(piece)
    tune = p["tune"]
    acoustic = p["variant"] == "acoustic"
    hard = 0.85 + 0.15 * vel / 127
    if piece == "kick":
        base = (50.0 if acoustic else 46.0) * tune
        fall, bend, tau = (2.2, 0.035, 0.3) if acoustic else (3.0, 0.06, 0.45)
        ir = kit(p, piece, 2 if acoustic else 1, lambda: falling(n, base, fall, bend, tau * p["decay"] ** 0.5,
                                                                  6 * base, rng), rng)
        x = click(256, 0.0, 3000.0 * hard) + (0.3 if acoustic else 0.1) * burst(256, rng, 3.0, 4000.0 * hard)
        return signal.fftconvolve(x, ir)[:n]
    if piece == "tom":
        ir = kit(p, piece, 3, lambda: falling(n, rng.uniform(95, 220), 0.4, 0.05, 0.25, 1500.0, rng), rng)
        return signal.fftconvolve(burst(256, rng, 2.0, 4000.0 * hard), ir)[:n]
    if piece == "snare":
        base = (190.0 if acoustic else 180.0) * tune

        def make():
            head = falling(n, base, 0.1, 0.02, 0.08 if acoustic else 0.06, 1500.0, rng)
            wires = shaped(rng, n / SR, 0.12 if acoustic else 0.08, outline([(5000.0, 3000.0, 1.0)], 0.3, 0.0,
                                                                             1000.0, 1500.0))
            return unit(head + (0.8 + 0.4 * rng.uniform()) * wires)
        ir = kit(p, piece, 3 if acoustic else 1, make, rng)
        return signal.fftconvolve(burst(256, rng, 1.0, 8000.0 * hard), ir)[:n]
    ir = kit(p, piece, 3 if acoustic else 1, lambda: metal(piece, n, tune, acoustic, rng), rng)
    x = click(64, 0.0, TOP) + burst(64, rng, 0.5, 12000.0 * hard)
    return signal.fftconvolve(x, ir)[:n]


# ---- sound effects -------------------------------------------------------------------------------

def convolve_sfx(p, f0, held, vel, rng, release):
    return edges(finish(np.nan_to_num(effect(p, f0, held, vel, rng, release))))


def chirp(rng, start, end, seconds):
    """A response that is itself a chirp: a sweep from `start` to `end` Hz under a window."""
    m = max(16, int(seconds * SR))
    track = np.geomspace(min(start, TOP * 0.9), min(end, TOP * 0.9), m)
    return unit(np.sin(TWO_PI * np.cumsum(track) / SR) * np.hanning(m))


def clicks(n, rate, gate, rng, jitter=0.1):
    """Band-limited clicks at `rate` (one a sample), a little jittered, where the gate is open."""
    count = np.cumsum(rate) / SR
    k = np.arange(1, int(count[-1]))
    at = np.interp(k, count, np.arange(n)) + rng.uniform(-jitter, jitter, k.size) * SR / np.mean(rate)
    at = np.clip(at, 0, n - 1)
    amps = gate[at.astype(np.int64)] * rng.uniform(0.6, 1.0, k.size)
    return impulses(at, amps, n)


def effect(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v, kind = p["variant"], p["kind"]
    if v == "bell":
        # a click through noise coloured by a bell's partials of the strike (hum, prime, tierce,
        # quint, nominal and above), each peak a hertz or two wide so it rings and wobbles
        strike = 2 * f0
        ratios = [0.5, 1.0, 1.2 * p["clash"], 1.5, 2.0, 2.76, 3.4]
        forms = [(strike * r, 1.5 + 0.5 * r, 1.0 / (1 + 0.3 * i)) for i, r in enumerate(ratios) if strike * r < EDGE]
        ir = shaped(rng, n / SR, (2.5 * p["decay"], 1.0 * p["decay"]), outline(forms, 0.0005), strike * 1.8)
        return through(click(256) + burst(256, rng, 0.7, 8000.0), [ir])
    if v == "bird":
        # clicks through a chirp response: every click a call; falling calls, or rising trills
        song, gate = bird_song(f0, t, rng)
        centre = float(np.clip(np.median(song), 1500.0, 8000.0))
        if kind < 0.5:
            ir = chirp(rng, centre * 1.5, centre * 0.7, rng.uniform(0.04, 0.09))
            rate = np.full(n, rng.uniform(5, 12))
        else:
            ir = chirp(rng, centre * 0.8, centre * 1.3, rng.uniform(0.015, 0.03))
            rate = np.full(n, rng.uniform(18, 35))
        gate = np.clip(np.convolve(gate, np.hanning(130) / 65.5, "same"), 0, 1) * env
        return through(clicks(n, rate, gate, rng, 0.15), [ir])
    if v == "phone":
        fc = rng.uniform(800, 1400)
        if kind < 0.5:
            # a twenty-hertz clapper's clicks, in the ring's cadence, through a bell's noise
            cadence = (np.sin(TWO_PI * rng.uniform(0.3, 0.6) * t) > -0.2).astype(float)
            gate = np.convolve(cadence, np.hanning(200) / 100.5, "same") * env
            ir = shaped(rng, 0.4, 0.12, outline([(fc * r, 6.0, 1.0) for r in (1.0, 1.2, 2.0, 2.4)], 0.002))
            return through(clicks(n, np.full(n, 20.0), gate, rng, 0.02), [ir])
        gate = np.convolve(phone_ring(t * 0.25), np.hanning(100) / 50.5, "same")
        ir = shaped(rng, 0.02, 0.003, outline([(fc, 200.0, 2.0), (3 * fc, 400.0, 1.0)], 0.2, 1.0, 3000.0, 300.0))
        return through(train(fc, n) * gate * env, [ir])
    if v == "shot":
        # a crack through a room's early reflections and its tail, and a thump's falling response
        room = unit(echoes(rng, 25, 0.004, 0.08, 0.05, int(0.6 * SR), 2.0) + 2 * shaped(
            rng, 0.6, (0.25, 0.1), outline((), 1.0, 1.0, 3000.0, 100.0), 1500.0))
        crack = burst(n, rng, 5.0, 9000.0) + click(n)
        thump = falling(int(0.4 * SR), 60.0, 4.0, 0.02, 0.12, 200.0, rng)
        y, low = through(crack, [room]), through(crack, [thump])
        return y + 0.6 * np.max(np.abs(y)) * low / (np.max(np.abs(low)) + 1e-12)
    if v == "engine":
        if kind < 0.5:
            # firings at a wandering rate through an exhaust's low, short response
            throttle = np.clip(1 + 0.08 * wander(n, 1.5, rng), 0.8, 1.2)
            rate = rng.uniform(20, 60) * throttle
            ir = shaped(rng, 0.06, 0.02, outline([(rng.uniform(80, 160), 40.0, 3.0), (rng.uniform(250, 400), 80.0, 1.5)],
                                                  0.05, 3.0, 600.0, 40.0))
            x = clicks(n, rate, np.ones(n), rng, 0.03) + 0.02 * hiss(n, rng, 50.0, 1000.0)
            return through(x, [ir]) * np.clip(1 + 0.5 * wander(n, 20, rng), 0.2, 1.8) * env
        # a siren: a train sweeping up and down through a horn's short response
        centre = rng.uniform(500, 900)
        freq = centre * (1 + 0.35 * np.sin(TWO_PI * rng.uniform(0.2, 1.5) * t + rng.uniform(0, TWO_PI)))
        ir = shaped(rng, 0.02, 0.004, outline([(1500.0, 600.0, 2.0)], 0.3, 1.5, 3000.0, 300.0))
        return through(train(freq, n) * env, [ir])
    if v == "reverse":
        # a click through a reversed decaying response: a swell that is cut off at its peak
        m = max(int(0.1 * SR), held)
        ir = shaped(rng, m / SR, (0.35 * m / SR, 0.2 * m / SR), outline([(rng.uniform(1500, 5000), 1500.0, 1.0)],
                                                                          0.5, 0.5, 4000.0, 200.0), 3000.0)[::-1]
        y = through(click(n) + 0.5 * burst(n, rng, 2.0, 8000.0), [ir.copy()])
        cut = 0.5 - 0.5 * np.cos(np.pi * np.clip((held / SR - t) / 0.02 + 1, 0, 1))
        return y * cut
    swell = 0.5 + 0.5 * np.sin(TWO_PI * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    if v == "wind":
        # noise through whistles (noise coloured at one peak each, ringing), crossfaded with the gusts
        centres = np.sort(rng.uniform(300, 2000, 3))
        irs = [shaped(rng, 0.4, 0.12, outline([(c, 0.06 * c, 30.0)], 0.3, 1.0, 1500.0, 150.0)) for c in centres]
        gusts = np.clip(swell * (1 + 0.1 * wander(n, 3, rng)), 0, 1)
        y = through(hiss(n, rng, 100.0, 8000.0), irs, path(gusts * 2, 3))
        return y * (0.2 + swell) * env
    # sea: surging noise through a long, dark, diffuse response
    surge = swell ** 2
    ir = shaped(rng, 1.0, (0.5, 0.2), outline((), 1.0, 2.0, 800.0 + 1500.0 * kind, 80.0), 1000.0)
    return through(hiss(n, rng, 40.0, 12000.0) * (0.2 + surge), [ir]) * env
