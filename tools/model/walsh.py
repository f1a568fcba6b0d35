"""The `walsh` family: sequency synthesis. Every period of a note is a weighted sum of Walsh
functions instead of sines: the 2^m functions (m = 5 to 7) that take only the values +1 and -1
on the 2^m equal steps of a period, the Rademacher square waves and their products, ordered by
sequency, the number of times each changes sign in a period. A note's "spectrum" is a vector of
sequency weights, one vector a period, and the wave is the staircase of 2^m steps that vector
makes; the pitch is the period's length, moved by vibrato, scoops and glides, and the timbre is
which sequencies are weighted and how the weights move from period to period. Sequency 2q - 1
and 2q (the sal and cal of order q) carry most of their energy near the q-th harmonic, so the
brightness is moved in sequency order: below a roll-off order a class's bright outline's weights
are kept, above it they fall back to a darker outline's, so a pluck darkens from its highest
sequencies down and a swell brightens from its lowest up, each step of the way leaking into the
neighbouring harmonics as sines never would. Rolled off towards zero instead, with no darker
outline to fall back to, the staircase grows coarser, not smoother: the square-edged colour the
leads and synth basses keep. A bump of weight at the roll-off order is a resonance of this
basis's own kind. The sal and cal of odd order are half-wave antisymmetric, so weights on those
alone sound only odd harmonics. Each outline is the Walsh transform of a wave of the
instrument's kind (a harmonic spectrum averaged over each step, which is its exact projection
onto the basis), or is set on the Walsh functions directly; envelopes move the roll-off order,
the bump and the outline itself over the note, and every period's vector is scaled to unit
energy, so the loudness is left to the amplitude envelope alone.

How each class is voiced: basses are a sawtooth's (finger, pick) or a steep near-sine's (fretless)
weights whose roll-off order falls fast from high as the pluck decays, the fretless sliding into
its pitch; synth basses the odd-order sequencies alone, a square's family, with a bump of weight
swept down from high orders like a resonant filter's envelope, closing on a rounded odd wave. Brass
is a spectrum with a bell's formant whose roll-off order climbs with the note's level, so it
brightens as it swells, with a scoop into the pitch, lip noise at the onset and a section of three
detuned players. Plucked guitars are a plucked string's weights (nulls where the pluck's position
cancels harmonics) rolled off as they decay, nylon duller and faster than steel; overdriven and
distorted ones the projection of a hard-clipped wave, steady and high. Pianos are a hammered
string's weights darkening with the struck level, two or three unison strings a few cents apart and
a knock of random high sequencies at the hammer; electric pianos a near-sine with a seventh
harmonic's tine dying within tens of milliseconds; mallets the bar's first, fourth and tenth
harmonics each decaying at its own rate; clavs a narrow pulse's weights. Organs are the Walsh
basis's own stops: the Rademacher functions are square waves at f0, 2·f0, 4·f0 and 8·f0, so the
clip's drawbars weight those four sequencies (1, 3, 7 and 15) directly, a quint stop (a square at
3·f0, projected) beside them, held steady, with a key click of random high sequencies. Bowed
strings are a sawtooth's weights with body bumps, their roll-off following the bow's swell, bow
noise as random signs on a little high-sequency weight, vibrato and four detuned players for an
ensemble; pizzicato is plucked. Leads are a sawtooth's weights with a bump at a roll-off order
swung by an LFO and pushed up at the attack, or the odd-order sequencies (a square at rest, more of
its odd family as the order rises); pads are three detuned voices of a soft outline whose order
moves slowly. Voices are projected every period from the harmonic amplitudes of a vowel's formants
at that period's own f0, so the formants hold still while vibrato moves the pitch, with jitter, a
breath of random high sequencies and four detuned singers for a choir. Clarinets are weighted on
the odd-order (half-wave antisymmetric) sequencies only, brighter with the breath; flutes a
near-sine with a chiff of a sawtooth's higher orders at the onset and breath noise made by giving
the high sequencies random signs every period; oboes a nasal formant's weights; saxes a brighter
formant whose roll-off follows the breath. Kicks and toms are low-sequency staircases whose period
lengthens over the hit, a beater's higher orders gone in milliseconds; snares a head of a few low
orders under wires of random weights re-drawn every period; hats and cymbals random weights on high
sequencies only, re-drawn every period or every few (the electronic kit cycling through three
vectors, a drum machine's metal; the ride holding each a few periods, with a bell of fixed
weights). Effects are sweeps of the period and of the roll-off order (risers, falling shots),
random-weight noise whose band of orders moves with gusts and surges (wind, sea), a rattle of fresh
weights every slow period (engine), bells of a few staircases at a bell's ratios, telephones
weighted on two orders only, birds' near-sines.

Unlike every other family: no sinusoids are summed (additive): even where an outline starts as a
harmonic spectrum it is turned into sequency weights and it is the weights that are moved, rolled
off and given signs. No filter shapes the timbre (subtractive, vocoder; only a fixed, gentle
one-pole tone control on a few voices), no waveguide, delay line or modal resonator rings
(physical), no operator modulates a phase (fm) and no phase is bent (phasedist). No table is stored
and read or morphed (wavetable): each period's weights are set afresh by envelopes. Nothing is
sample-held or bit-crushed and no pulse oscillator of a chosen duty plays (chiptune): the steps are
the Walsh functions' own, the only square waves the Rademachers among them, weighted with the rest,
and no noise comes from a shift register, the noise here being random weights. No carrier goes
through a channel bank (vocoder), no spectrum is drawn frame by frame in the short-time Fourier
domain and overlap-added (spectral), no grain is fired (granular, fof), there is no wave folder or
low-pass gate (westcoast), no surface read along an orbit (terrain), no breakpoint's random walk
(gendyn: its polygons' corners move in time; here the weights of a fixed set of functions move), no
dynamical system is integrated (limitcycle), no simulated object is scanned (scanned) and no slave
is restarted by a master (sync).

Band-limiting: a period has fewer steps for high notes (at most about STEP_RATE steps a second: 2^7
up to about 375 Hz, 2^5 above about 750 Hz). The staircase is made at OS times the sample rate
(LOW_OS times below LOW_OS_HZ, where a note's harmonics near those rates are weaker), every
oversampled sample being the staircase's exact mean over its span, read off its running integral,
which is back at zero at every period's end because no weight is given to the constant function; a
unison's players are summed there, and the whole is decimated through a low-pass at 0.45 of the
sample rate. An organ stop whose square would lie above the band is left out. Every period has zero
mean, so nothing drifts and no DC blocker is needed.
"""

import numpy as np
from scipy import signal

from voices import (DRUM_DECAYS, SR, adsr, bird_song, decaying, drum_samples, effect_frame, phone_ring,
                    swept_drum_pitch, synth_voice_frame, times, vibrato, vowel_envelope, wander)

OS = 4  # oversampling of the staircases of high notes and of noise
LOW_OS = 2  # and of notes below LOW_OS_HZ, whose steps are long enough that less will do
LOW_OS_HZ = 400.0
STEP_RATE = 48000.0  # a period has at most about this many steps a second (and 32 steps at least)
HARMONICS = np.arange(1, 65, dtype=np.float64)

# the decimator's low-pass ends its pass band short of the sample rate's Nyquist, so little of what
# lies just above it folds back just below
DECIMATORS = {os: signal.firwin(32 * os + 1, 0.45 * SR, fs=SR * os, window=("kaiser", 7.0)) for os in (LOW_OS, OS)}

_BASES = {}


# ---- the basis ----------------------------------------------------------------------------------

def basis(m):
    """The 2^m Walsh functions, one value a step, a row each in sequency order (row k changes sign
    k times in the period; row 0 is the constant)."""
    if m not in _BASES:
        size = 1 << m
        i = np.arange(size)
        both = i[:, None] & i[None, :]
        parity = np.zeros_like(both)
        while both.any():
            parity ^= both & 1
            both >>= 1
        natural = 1.0 - 2.0 * parity
        changes = np.count_nonzero(np.diff(natural, axis=1), axis=1)
        _BASES[m] = natural[np.argsort(changes)]
    return _BASES[m]


def orders(m):
    """Each sequency's order q = ceil(k/2): the sal and the cal of order q, whose energy lies
    nearest the q-th harmonic."""
    return (np.arange(1 << m) + 1) // 2


def antisymmetric(m):
    """The sequencies whose second half-period is the first inverted (the sal and cal of odd
    order): weights on these alone sound only odd harmonics."""
    return (orders(m) % 2 == 1).astype(np.float64)


def steps_for(f0):
    """Steps a period, 2^m, for a note at f0: fewer for high notes, where each step is short."""
    return int(np.clip(np.floor(np.log2(STEP_RATE / max(float(f0), 1.0))), 5, 7))


def projected(amps, m, phases=None):
    """The sequency weights of the wave sum a_k·sin(2πkx + φ_k) (k from 1), averaged over each of
    the 2^m steps, which is its exact projection onto the Walsh functions. `amps` is one row or a
    row a period; harmonics past 2^(m-1), which the steps cannot hold, are left out."""
    size = 1 << m
    amps = np.asarray(amps, dtype=np.float64)[..., :size // 2]
    k = np.arange(1, amps.shape[-1] + 1, dtype=np.float64)[:, None]
    offset = 0.0 if phases is None else np.asarray(phases, dtype=np.float64)[:amps.shape[-1], None]
    edges = np.cos(2 * np.pi * k * np.arange(size + 1) / size + offset)
    steps = amps @ ((edges[:, :-1] - edges[:, 1:]) * size / (2 * np.pi * k))
    return steps @ basis(m).T / size


def drawn(shape, m, fine=16):
    """The sequency weights of one period of `shape(x)` (x from 0 to 1), its mean over each step
    projected onto the Walsh functions."""
    size = 1 << m
    x = (np.arange(size * fine) + 0.5) / (size * fine)
    steps = shape(x).reshape(size, fine).mean(axis=1)
    return basis(m) @ (steps - steps.mean()) / size


def unit(w):
    """Every period's weights scaled to unit energy (a Walsh function is ±1, so the staircase's
    mean square is the sum of the squared weights)."""
    return w / np.sqrt(np.sum(w * w, axis=-1, keepdims=True) + 1e-18)


def read(value, idx):
    """A setting at the periods' starts: a number, or one value a sample."""
    if np.ndim(value) == 0:
        return float(value)
    return np.asarray(value, dtype=np.float64)[idx][:, None]


def rolloff(m, cut, slope=3.0):
    """Weights kept up to sequency order `cut` and rolled off above it."""
    return 1.0 / (1.0 + (orders(m) / np.maximum(cut, 0.3)) ** slope)


def bump(m, centre, gain, width=1.5):
    """Extra weight around sequency order `centre`: a resonance of this basis's kind."""
    return 1.0 + gain * np.exp(-0.5 * ((orders(m) - centre) / width) ** 2)


# ---- the staircase ------------------------------------------------------------------------------

def down(y, os):
    """Back from `os` times the sample rate to the sample rate."""
    return signal.resample_poly(y, 1, os, window=DECIMATORS[os])[:y.size // os]


def oversampling(f0):
    return LOW_OS if f0 < LOW_OS_HZ else OS


def staircase(freq, weights, m, os=OS, keep=False):
    """The wave of 2^m steps a period of `freq` (Hz, one a sample), period p's steps being the
    Walsh functions summed with `weights(idx)[p]` (idx: the sample each period starts at; or one
    row held throughout). Each sample at `os` times the sample rate is the staircase's mean over
    its span, the difference of its running integral, which is back at zero at every period's end.
    Returned at the sample rate, or oversampled (`keep`)."""
    n = freq.size
    size = 1 << m
    d = np.repeat(np.maximum(freq, 1e-3), os) / (SR * os)
    phi = np.concatenate([[0.0], np.cumsum(d)])
    count = int(phi[-1]) + 1
    starts = np.searchsorted(phi, np.arange(count, dtype=np.float64))
    idx = np.minimum(starts // os, n - 1)
    w = weights(idx) if callable(weights) else weights
    w = np.array(np.broadcast_to(w, (count, size)), dtype=np.float64)
    w[:, 0] = 0.0
    steps = w @ basis(m)
    run = np.concatenate([np.zeros((count, 1)), np.cumsum(steps, axis=1)], axis=1) / size
    period = np.minimum(phi.astype(np.int64), count - 1)
    pos = (phi - period) * size
    j = np.minimum(pos.astype(np.int64), size - 1)
    at = period * size + j
    integral = run[:, :-1].ravel()[at] + steps.ravel()[at] * (pos - j) / size
    y = np.diff(integral) / d
    return y if keep else down(y, os)


def voiced(freq, outline, cut=None, slope=3.0, peak=0.0, breath=None, rng=None, m=None, f0=None, dark=None,
           keep=False):
    """A pitched staircase: `outline(m, idx)` gives the weights (a row, or a row a period). With
    `cut` (a number or one a sample, read each period) the weights are rolled off above that
    sequency order and lifted by `peak` around it: towards zero, or, given a `dark` outline,
    towards that one, so only the orders above `cut` fall back to the dark weights. Every period's
    weights are scaled to unit energy. `breath` = (share, low_hz) adds weight of random sign,
    fresh every period, on the orders above low_hz, `share` (a number or one a sample) of the
    tone's energy: a noise spread over the high sequencies. `keep` returns it oversampled, as
    `oversampling(f0)` says, for `unison` to sum before it comes down."""
    f0 = float(np.median(freq)) if f0 is None else f0
    m = steps_for(f0) if m is None else m
    size = 1 << m

    def weights(idx):
        w = np.broadcast_to(outline(m, idx), (idx.size, size))
        if cut is not None:
            c = read(cut, idx)
            keep = rolloff(m, c, slope)
            if np.ndim(peak) or peak:
                keep = keep * bump(m, c, read(peak, idx))
            if dark is None:
                w = w * keep
            else:
                rest = dark(m, idx)
                w = rest + keep * (w - rest)
        w = unit(w)
        if breath is not None:
            share, low_hz = breath
            high = (orders(m) >= max(2, low_hz / f0)).astype(np.float64)
            signs = 2.0 * rng.integers(0, 2, (idx.size, size)) - 1.0
            w = w + np.sqrt(read(share, idx) / max(high.sum(), 1.0)) * signs * high
        return w
    return staircase(freq, weights, m, oversampling(f0), keep)


def harmonics(amps, phases=None, soft=None):
    """An outline from harmonic amplitudes: one row, or `amps(idx)` giving a row a period; with
    `soft`, the amplitudes first fall off as exp(-(k - 1)/soft), a darker outline of the same kind."""
    def outline(m, idx):
        a = amps(idx) if callable(amps) else np.asarray(amps, dtype=np.float64)
        if soft is not None:
            a = a * np.exp(-np.arange(a.shape[-1]) / soft)
        return projected(a, m, phases)
    return outline


def odd_walsh(tilt=1.0):
    """An outline set on the Walsh functions directly: the odd-order (half-wave antisymmetric)
    sequencies, falling as order^-tilt. Rolled off to order one it is two square waves a quarter
    period apart; more of the family enters as the order rises."""
    def outline(m, idx):
        return antisymmetric(m) * np.maximum(orders(m), 1) ** -tilt
    return outline


def scattered(freq, m, profile, hold, rng, cycle=None):
    """Noise of random weights: a fresh Gaussian vector shaped by `profile` (a row over the
    sequencies, or `profile(idx)` a row a period) every `hold` periods of `freq`; with `cycle`,
    only that many vectors, taken in turn, so the noise repeats (a metal's buzz)."""
    size = 1 << m

    def weights(idx):
        count = idx.size // hold + 1
        fresh = rng.standard_normal((cycle or count, size))
        if cycle:
            fresh = fresh[np.arange(count) % cycle]
        shape = profile(idx) if callable(profile) else profile
        return np.repeat(fresh, hold, axis=0)[:idx.size] * shape
    return staircase(freq, weights, m)


def band(m, low, high, tilt=0.0):
    """A noise profile: the orders from low to high, rising by order^tilt, softly edged."""
    q = orders(m).astype(np.float64)
    inside = 1.0 / (1.0 + (low / np.maximum(q, 0.5)) ** 6) / (1.0 + (q / high) ** 6)
    return inside * np.maximum(q, 1) ** tilt / np.sqrt(np.sum(inside ** 2, axis=-1, keepdims=True) + 1e-12)


# ---- small helpers ------------------------------------------------------------------------------

def tone(y, cutoff):
    """A fixed one-pole tone control."""
    a = np.exp(-2 * np.pi * cutoff / SR)
    return signal.lfilter([1 - a], [1.0, -a], y)


def unison(make, f0, cents, count):
    """`count` players spread over ±cents, each made by `make(f)` oversampled (voiced with
    keep=True and the note's own f0), summed and brought down to the sample rate once."""
    offsets = np.linspace(-cents, cents, count) if count > 1 else [0.0]
    return down(sum(make(f0 * 2 ** (c / 1200)) for c in offsets), oversampling(f0)) / np.sqrt(count)


def formant(k, f0, centre, width, gain):
    """A bump of harmonic amplitude around `centre` Hz, for the outlines of bodies and bells."""
    return 1.0 + gain * np.exp(-0.5 * ((k * f0 - centre) / width) ** 2)


# ---- notes --------------------------------------------------------------------------------------

def walsh_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    return voice(cls, p, f0, held, n, vel, rng)


def voice(cls, p, f0, held, n, vel, rng):
    v, b, reach = p["variant"], p["bright"], p["reach"]
    t = times(n)
    k = HARMONICS
    flat = np.full(n, f0)
    hard = 0.85 + 0.3 * vel / 127  # a harder note starts brighter
    if cls == "bass":
        if v == "synth":
            env = adsr(n, held, 0.004, 0.25, 0.6, 0.05)
            cut = 1.2 + 14.0 * reach * b * hard * np.exp(-t / (0.12 * p["decay"]))
            # the odd-order sequencies with a bump swept down through them, closing on a rounded wave
            rounded = harmonics(np.where(k % 2 == 1, k ** -2.0, 0.0))
            return voiced(flat, odd_walsh(0.8), cut, 4.0, 1.5, dark=rounded) * env
        if v == "pick":
            env = decaying(n, held, 0.9 * p["decay"], 0.06)
            return voiced(flat, harmonics(k ** -1.0), 1.0 + 28.0 * reach * b * hard * np.exp(-t / 0.04),
                          dark=harmonics(k ** -1.0, soft=2.0)) * env
        if v == "fretless":
            env = decaying(n, held, 1.6 * p["decay"], 0.06)
            freq = vibrato(n, f0, 0.004, 5.0, rng) * (1 + 0.03 * np.exp(-t / 0.08))
            return voiced(freq, harmonics(k ** -1.6), 0.5 + 6.0 * reach * b * np.exp(-t / 0.3), f0=f0,
                          dark=harmonics(k ** -2.2, soft=1.0)) * env
        env = decaying(n, held, 1.2 * p["decay"], 0.06)
        return voiced(flat, harmonics(k ** -1.4), 0.8 + 14.0 * reach * b * hard * np.exp(-t / 0.1),
                      dark=harmonics(k ** -1.4, soft=1.5)) * env
    if cls == "brass":
        env = adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.85, 0.1)
        top, bell, count = {"trumpet": (12.0, 1300.0, 1), "trombone": (8.0, 600.0, 1), "horn": (4.5, 450.0, 1),
                            "section": (9.0, 1000.0, 3)}[v]
        amps = k ** -0.5 * formant(k, f0, bell, 0.6 * bell, 2.0)
        # the roll-off order climbs with the level: brighter as the player blows harder
        cut = 0.5 + top * reach * min(b, 1.3) * (env / 0.85) ** 1.5
        lips = 0.15 * np.exp(-t / 0.03)

        def player(f):
            freq = vibrato(n, f, p["vibrato"] * 0.5, p["rate"], rng) * (1 - 0.025 * np.exp(-t / 0.05))
            return voiced(freq, harmonics(amps), cut, 2.5, breath=(lips, 1500.0), rng=rng, f0=f0,
                          dark=harmonics(amps, soft=1.0), keep=True)
        return tone(unison(player, f0, 8, count), 7000 if v == "trumpet" else 4500) * env
    if cls == "guitar":
        if v in ("overdrive", "distortion"):
            env = adsr(n, held, 0.004, 0.4, 0.75, 0.1) * decaying(n, held, 3.0 * p["decay"], 0.1)
            drive = p["drive"] * (1.0 if v == "overdrive" else 2.5)

            def clipped(x):
                return np.tanh(drive * (np.sin(2 * np.pi * x) + 0.4 * np.sin(4 * np.pi * x + 0.5)
                                        + 0.2 * np.sin(6 * np.pi * x + 1.0)))
            m = steps_for(f0)
            outline = drawn(clipped, m)
            cut = (10.0 if v == "overdrive" else 18.0) * (0.8 + 0.2 * b) * (0.7 + 0.3 * np.exp(-t / 0.3))
            return tone(voiced(flat, lambda m, idx: outline, cut, m=m), 5000) * env
        alpha, top, tau, life, soft = {"nylon": (1.6, 8.0, 0.12, 0.9, 1.5), "steel": (1.1, 24.0, 0.25, 1.2, 3.0),
                                       "clean": (1.3, 14.0, 0.35, 1.6, 2.5)}[v]
        spot = rng.uniform(0.1, 0.3)
        env = decaying(n, held, life * p["decay"], 0.1)
        amps = np.abs(np.sin(np.pi * k * spot)) / k ** alpha
        cut = 0.5 + top * reach * b * hard * np.exp(-t / tau)
        return voiced(flat, harmonics(amps), cut, breath=(0.2 * np.exp(-t / 0.004), 2500.0), rng=rng,
                      dark=harmonics(amps, soft=soft)) * env
    if cls == "keys":
        if v == "organ":
            env = adsr(n, held, 0.008, 0.1, 1.0, 0.05)
            m = steps_for(f0)
            eight, four, two, one, quint = p["stops"]
            stops = np.zeros(1 << m)
            # the Rademachers: squares at 1, 2, 4 and 8 f0, a stop whose square would lie above the band left out
            stops[[1, 3, 7, 15]] = np.array([eight, four, two * b, one * b]) * (f0 * np.array([1, 2, 4, 8]) < 0.4 * SR)
            stops += quint * drawn(lambda x: np.sign(np.sin(6 * np.pi * x)), m)
            click = 0.6 * np.exp(-t / 0.004)
            return tone(voiced(flat, lambda m, idx: stops, breath=(click, 3000.0), rng=rng, m=m), 6000) * env
        if v == "epiano":
            env = decaying(n, held, 1.5 * p["decay"], 0.15)
            strike = 0.6 * b * hard

            def amps(idx):
                a = np.zeros((idx.size, 8))
                a[:, 0], a[:, 1], a[:, 2] = 1.0, 0.15 * b, 0.04
                a[:, 6] = strike * np.exp(-idx / SR / 0.06)  # the tine
                return a
            return voiced(flat, harmonics(amps)) * env
        if v == "mallet":
            env = decaying(n, held, 0.5 * p["decay"], 0.3)

            def amps(idx):
                u = idx / SR
                a = np.zeros((idx.size, 10))
                a[:, 0] = 1.0
                a[:, 3] = 0.5 * b * hard * np.exp(-u / 0.2)  # the bar's upper partials, near 4 and 10
                a[:, 9] = 0.3 * b * np.exp(-u / 0.05)
                return a
            return voiced(flat, harmonics(amps), None, breath=(0.3 * np.exp(-t / 0.003), 2000.0), rng=rng) * env
        if v == "clav":
            env = decaying(n, held, 0.35 * p["decay"], 0.03)
            amps = np.abs(np.sin(np.pi * k * 0.1)) / k
            cut = 2.0 + 20.0 * b * np.exp(-t / 0.1)
            return voiced(flat, harmonics(amps), cut, dark=harmonics(amps, soft=4.0)) * env
        low = (220 / f0) ** 0.3  # low strings ring longer and stay bright longer
        env = decaying(n, held, 1.2 * p["decay"] * low, 0.15)
        amps = (0.3 + np.abs(np.sin(np.pi * k * 0.12))) / k
        cut = 0.8 + (4.0 + 18.0 * b * hard) * reach * np.exp(-t / (0.3 * low))
        knock = 0.15 * hard * np.exp(-t / 0.005)

        def string(f):
            return voiced(np.full(n, f), harmonics(amps), cut, breath=(knock, 1500.0), rng=rng, f0=f0,
                          dark=harmonics(amps, soft=2.0), keep=True)
        return unison(string, f0, 0.8 * p["tune"] + 0.6, 3 if f0 > 200 else 2) * env
    if cls == "strings":
        if v == "pizzicato":
            env = decaying(n, held, 0.3 * p["decay"], 0.1)
            amps = np.abs(np.sin(np.pi * k * 0.25)) / k ** 1.5
            return voiced(flat, harmonics(amps), 0.5 + 10.0 * b * np.exp(-t / 0.04),
                          dark=harmonics(amps, soft=1.5)) * env
        env = adsr(n, held, rng.uniform(0.1, 0.35), 0.5, 0.9, 0.3)
        base, body, air = {"violin": (10.0, 500.0, 2800.0), "cello": (6.0, 250.0, 1500.0),
                           "ensemble": (8.0, 450.0, 2500.0)}[v]
        amps = formant(k, f0, body, 0.5 * body, 0.8) * formant(k, f0, air, 0.4 * air, 0.6) / k
        cut = base * reach * (0.85 + 0.15 * b) * (0.55 + 0.45 * env / 0.9)
        bow = 0.02 * p["flip"]

        def player(f):
            freq = vibrato(n, f, 0.006 + p["vibrato"] * 0.5, p["rate"], rng)
            return voiced(freq, harmonics(amps), cut, breath=(bow, 2000.0), rng=rng, f0=f0,
                          dark=harmonics(amps, soft=3.0), keep=True)
        return unison(player, f0, 10, 4 if v == "ensemble" else 1) * env
    if cls == "synth":
        env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
        cents = 1200 * p["detune"]
        if v == "saw_lead":
            cut = 2.0 + (4.0 + 10.0 * b) * reach * (0.6 * lfo + 0.4 * np.exp(-t / 0.25))
            return unison(lambda f: voiced(freq * f / f0, harmonics(1 / k), cut, 4.0, 1.2, f0=f0,
                                           dark=harmonics(1 / k, soft=1.0), keep=True), f0, cents, 2) * env
        if v == "square_lead":
            cut = 1.0 + 6.0 * b * reach * np.exp(-t / (0.2 * p["decay"])) + 1.5 * lfo
            return unison(lambda f: voiced(freq * f / f0, odd_walsh(1.0), cut, 4.0, f0=f0, keep=True),
                          f0, cents, 2) * env
        if v == "pad":
            cut, amps = 1.0 + 4.0 * reach * lfo, k ** -1.5
        else:
            cut, amps = 0.5 + (4.0 + 10.0 * b) * reach * lfo, 1 / k
        return unison(lambda f: voiced(freq * f / f0, harmonics(amps), cut, 3.0, 0.8 if v == "sweep_pad" else 0.0,
                                       f0=f0, dark=harmonics(amps, soft=1.0), keep=True), f0, cents, 3) * env
    if cls == "vocal":
        env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
        vowel = "u" if v == "ooh" else p["vowel"]

        def singer(f):
            freq = vibrato(n, f, 0.012 + p["vibrato"], p["rate"], rng) * (1 + 0.002 * wander(n, 20, rng))

            def amps(idx):
                # the formants at this period's own harmonics: they stay put as the vibrato moves f0
                a = vowel_envelope(freq[idx][:, None] * k, vowel, p["tune"]) * k ** -0.5
                a[:, 0] = np.maximum(a[:, 0], 0.3 * a.max(axis=1))
                return a
            return voiced(freq, harmonics(amps), breath=(0.01 * p["flip"], 2500.0), rng=rng, f0=f0, keep=True)
        return unison(singer, f0, 14, 4 if v == "choir" else 1) * env
    if cls == "woodwinds":
        env = adsr(n, held, rng.uniform(0.02, 0.06), 0.2, 0.9, 0.08)
        freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
        if v == "clarinet":
            m = steps_for(f0)
            reed = np.where(k % 2 == 1, k ** -1.0, 0.0)
            odd, closed = (antisymmetric(m) * projected(a, m) for a in (reed, reed * np.exp(-(k - 1) / 2.0)))
            cut = 1.0 + 6.0 * b * reach * (0.5 + 0.5 * env / 0.9)
            return voiced(freq, lambda m, idx: odd, cut, m=m, f0=f0, dark=lambda m, idx: closed) * env
        if v == "flute":
            amps = np.array([1.0, 0.15 * b, 0.06, 0.03, 0.01])
            cut = 8.0 * np.exp(-t / 0.03)  # the chiff: high orders for the first tens of milliseconds
            breath = 0.015 * b * p["flip"] + 0.3 * np.exp(-t / 0.03)
            return voiced(freq, harmonics(k ** -1.0), cut, breath=(breath, 3000.0), rng=rng, f0=f0,
                          dark=harmonics(amps)) * env
        if v == "oboe":
            amps = k ** -0.3 * formant(k, f0, 1400.0, 500.0, 3.0)
            return tone(voiced(freq, harmonics(amps), f0=f0), 5000 + 2000 * b) * env
        amps = k ** -0.6 * formant(k, f0, 900.0, 500.0, 2.0)
        cut = 1.0 + 10.0 * b * reach * env / 0.9
        return voiced(freq, harmonics(amps), cut, breath=(0.02 * p["flip"], 2500.0), rng=rng, f0=f0,
                      dark=harmonics(amps, soft=1.5)) * env
    return np.zeros(n)


# ---- drums --------------------------------------------------------------------------------------

def walsh_drum(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    tune = p["tune"]
    acoustic = p["variant"] == "acoustic"
    hard = 0.85 + 0.3 * vel / 127
    if piece in ("kick", "tom"):
        freq = swept_drum_pitch(piece, tune, t, rng)  # the period lengthens over the hit
        beater = (1.0 if acoustic else 0.5) * hard
        body = 0.25 if piece == "tom" else 0.0

        def amps(idx):
            a = np.zeros((idx.size, 8))
            a[:, 0] = 1.0
            a[:, 1] = body
            a[:, 1:] += beater * np.exp(-idx / SR / 0.006)[:, None] * HARMONICS[1:8] ** -0.7
            return a
        decay = DRUM_DECAYS[piece] * (1.0 if acoustic else 1.4)
        return voiced(freq, harmonics(amps), None, m=6, f0=float(freq[-1])) * np.exp(-t / decay)
    if piece == "snare":
        head = voiced(190 * tune * (1 + 0.2 * np.exp(-t / 0.015)), harmonics([1.0, 0.5, 0.25]), None, m=5,
                      f0=190 * tune) * np.exp(-t / 0.08)
        wires = scattered(np.full(n, 380.0 * tune), 7, band(7, 5, 28), 1, rng)
        return 0.8 * head + wires * np.exp(-t / (0.14 if acoustic else 0.09))
    # a clip's kit keeps the metal it has made: a drum machine's circuit sounds the same at every
    # hit, an acoustic cymbal one of a few takes, chosen at random
    kept = p.setdefault("metals", {}).setdefault(piece, [])
    if len(kept) < (4 if acoustic else 1):
        kept.append(metal(piece, n, tune, acoustic, p["grain"], rng))
        return kept[-1].copy()
    return kept[int(rng.integers(len(kept)))].copy()


def metal(piece, n, tune, acoustic, grain, rng):
    """Random weights on the high sequencies, re-drawn every period or every few; the electronic
    kit cycles through three vectors, so its noise repeats into a metallic buzz."""
    decay = DRUM_DECAYS[piece]
    m_len = min(n, int(min(8 * decay, 1.5) * SR))
    s = times(m_len)
    cycle = None if acoustic else 3
    if piece in ("hat", "open_hat"):
        rate, m, low, high, hold = rng.uniform(550, 750) * tune, 6, 11, 26, grain
    elif piece == "ride":
        rate, m, low, high, hold = rng.uniform(380, 480) * tune, 6, 7, 30, 3 + grain
    else:
        rate, m, low, high, hold = rng.uniform(300, 400) * tune, 7, 9, 46, 1
    out = scattered(np.full(m_len, rate), m, band(m, low, high, 0.5), hold, rng, cycle)
    if piece == "ride":
        ping = rng.standard_normal(1 << m) * band(m, 3, 8)
        out = out + 0.6 * voiced(np.full(m_len, rate * 1.5), lambda m, idx: ping, m=m) * np.exp(-s / 0.4)
    if piece == "crash":
        # the first instants brighter: high orders of the same kind of noise, dying fast
        out = out + scattered(np.full(m_len, rate), m, band(m, 24, 60, 0.5), 1, rng) * np.exp(-s / 0.08)
    ring = np.zeros(n)
    ring[:m_len] = out * np.exp(-s / decay)
    return ring


# ---- sound effects ------------------------------------------------------------------------------

def walsh_sfx(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v, reach = p["variant"], p["reach"]
    if v == "bell":
        # a bell's partials, each its own staircase at its own period, bright at the strike
        out = np.zeros(n)
        for ratio, gain, tau in ((1.0, 1.0, 1.5), (2.76, 0.6, 0.8), (5.40, 0.4, 0.4), (8.93, 0.25, 0.2)):
            f = 2 * f0 * ratio
            if f > 0.4 * SR:
                continue
            out += gain * voiced(np.full(n, f), harmonics([1.0, 0.4, 0.2, 0.1]), 4.0 * np.exp(-t / 0.03),
                                 dark=harmonics([1.0])) * np.exp(-t / tau)
        return out
    if v == "bird":
        chirp, gate = bird_song(f0, t, rng)
        return voiced(np.minimum(chirp, 9000.0), harmonics([1.0, 0.05]), None, m=5, f0=2000.0) * gate * env
    if v == "phone":
        m = 6
        pair = np.zeros(1 << m)
        pair[[7, 8, 9, 10]] = 1.0, 0.5, 0.8, 0.4  # orders four and five: tones near 1 and 1.25 kHz
        return voiced(np.full(n, 250.0), lambda m, idx: pair, m=m) * phone_ring(t) * env
    if v == "shot":
        fall = 60 + 1800 * np.exp(-t / 0.02)
        blast = scattered(fall, 6, lambda idx: band(6, 1.5, 2.0 + 30.0 * np.exp(-idx / SR / 0.03)[:, None]), 1, rng)
        thump = voiced(55 + 60 * np.exp(-t / 0.03), harmonics([1.0, 0.3, 0.1]), None, m=5, f0=60.0)
        return blast * np.exp(-t / 0.06) + 0.6 * thump * np.exp(-t / 0.12)
    if v == "engine":
        rate = rng.uniform(8, 30) * (1 + 0.05 * wander(n, 2, rng))
        # a fresh weight vector at every turn of the crank: a rattle of firings at the engine's rate
        firing = scattered(rate, 7, band(7, 2, 40, -0.3), 1, rng)
        turn = voiced(rate, harmonics(HARMONICS ** -1.0), 20.0, m=7, f0=float(np.median(rate)))
        return tone(firing + 0.5 * turn, 4000) * env
    if v == "reverse":
        # a riser: the period shortens and the roll-off order climbs together
        swell = np.clip(t / max(held / SR, 0.1), 0, 1)
        freq = f0 * 2 ** (2 * swell)
        cut = (10.0 + 6.0 * reach) * swell ** 2
        out = voiced(freq, harmonics(1 / HARMONICS), cut, 4.0, 1.0, f0=f0, dark=harmonics([1.0])) * swell ** 3
        return out * (t < held / SR + 0.05)
    swell = 0.5 + 0.5 * np.sin(2 * np.pi * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    if v == "wind":
        # the gusts move both the period and the band of orders weighted: a whistle in the noise
        rate = 250 + 500 * swell * (1 + 0.1 * wander(n, 3, rng))
        centre = 2.0 + 4.0 * swell
        out = scattered(rate, 6, lambda idx: band(6, centre[idx][:, None], centre[idx][:, None] + 2.0), 1, rng)
        return tone(out, 4000) * swell * env
    surge = scattered(40 * (1 + 0.3 * wander(n, 5, rng)), 7, band(7, 4, 60, -0.5), 1, rng)
    foam = scattered(np.full(n, 300.0), 6, band(6, 4, 16), 1, rng) * swell ** 2
    return tone(surge + 0.5 * foam, 3000) * swell * env
