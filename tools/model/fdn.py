"""The `fdn` family: feedback delay network synthesis. Every voice is a small network of four to
eight delay lines; what leaves the lines is mixed by an orthogonal matrix (a negated Householder
reflection, 2/N·11ᵀ − I, a normalised Hadamard matrix, or either turned by a rotation between
pairs of lines) and fed back into them through per-line damping, a one-pole low-pass and a gain,
so the network's decay time is set per frequency: the gain gives the low end's decay, the pole how
much sooner the top dies. An excitation of the class's kind is written into every line: a short
low-passed noise or pulse burst for plucks and strikes, a bowed or breathed low-passed noise or a
band-limited pulse train for sustained voices, a pulse train at the note for brass, reeds and
voices. For pitched voices the lines are a hair either side of the note's period: at every harmonic
each line's delay is close to a whole number of turns, and the negated Householder matrix keeps
the lines' sum at unity there, so the harmonic series is the network's strongest set of modes,
each split by the spread into a beating cluster; odd-harmonic voices use half the period and the
matrix's sign turned, so every pass inverts. Bells, bars, drum heads and a piano's stretch set the
lines at inharmonic ratios or pull them apart. Envelopes move the gain, the
pole and the input over each note; kicks and toms lengthen every line as their pitch falls, and
snares, hats and cymbals are Hadamard networks of short lines at clashing lengths rung by noise.
The network is run in blocks no longer than its shortest line less one: within a block every
line reads only samples written at least a block ago, so a block's reads (linearly interpolated,
for fractional and moving lengths), its mix and its damping are whole-array operations. The matrix
is orthogonal, every loop gain below one and the damping a low-pass of unit gain at DC, so the
network is stable; excitations are band-limited, and what is left below 20 Hz is taken off.

How it differs from each of the other families, in a line each:
additive: no partial is set on its own; the series is the network's modes.
subtractive: no bright oscillator filtered; the resonances are delay loops that feed each other.
physical: not one waveguide per string or tube; several lines coupled through a matrix.
fm: no phase modulated.
wavetable: no stored cycle is scanned.
granular: no grains; every voice is one continuous network.
phasedist: no cosine read through a bent phase.
chiptune: nothing stepped or bit-crushed.
vocoder: no carrier through a channel bank.
spectral: nothing drawn in a short-time Fourier domain.
westcoast: no folder and no low-pass gate.
fof: no formant grains; formants come from the excitation's and the damping's colour.
terrain: no surface read along an orbit.
gendyn: no random-walk polygon.
limitcycle: nothing nonlinear integrated; the network is linear.
scanned: no slow mass-spring shape read out.
sync: no slave restarted by a master.
walsh: no Walsh staircases.
dsf: no closed-form series.
shifter: nothing moved by a number of hertz.
modal: no parallel bank of resonators; the resonances are coupled delay lines.
shaper: no transfer function over a sinusoid.
ringmod: no products of oscillators.
dispersion: no allpass chains; the lines are plain delays, tuned by their lengths and coupled by the matrix.
pulsar: no pulsarets and silence.
subharmonic: no dividers and no undertone grid.
lpc: no all-pole lattice; the feedback is through whole delay lines.
paf: no formant carriers times a bell.
fbam: nothing multiplies its own output; the feedback is linear and through periods, not samples.
"""

import numpy as np
from scipy import linalg, signal

from voices import (DRUM_DECAYS, SR, VOWELS, adsr, bird_song, drum_samples, edges, effect_frame, fit,
                    highpass, lowpass, phone_ring, resonator, spread, synth_voice_frame, times, vibrato, wander)

TWO_PI = 2 * np.pi
SHORTEST = 24  # the fewest samples a tuned line may have; shorter ones make the blocks too small
LONG = 96  # the fewest samples a line of a pulse-driven voice has, in whole periods


# ---- the network ---------------------------------------------------------------------------------

def householder(size):
    """2/N·11ᵀ − I: orthogonal, +1 along the lines' sum, so the sum's loop keeps unity gain."""
    return 2.0 / size * np.ones((size, size)) - np.eye(size)


def hadamard(size):
    return linalg.hadamard(size) / np.sqrt(size)


def rotated(matrix, angle):
    """The matrix turned by a rotation between neighbouring pairs of lines: still orthogonal."""
    size = matrix.shape[0]
    r = np.eye(size)
    c, s = np.cos(angle), np.sin(angle)
    for i in range(0, size - 1, 2):
        r[i:i + 2, i:i + 2] = [[c, -s], [s, c]]
    return matrix @ r


def as_rows(x, rows, n):
    x = np.asarray(x, dtype=np.float64)
    if x.ndim == 0:
        return np.full((rows, n), float(x))
    if x.ndim == 1 and x.size == rows:
        return np.repeat(x[:, None], n, axis=1)
    return np.broadcast_to(x, (rows, n))


def network(x, lengths, t60, pole, matrix, inputs=None, outputs=None):
    """Run the network over excitation x (n samples). `lengths` (samples, one a line, or one a line
    and sample for moving lengths), `t60` (the low end's decay, seconds) and `pole` (the damping's
    coefficient, 0 none) may be numbers or one a sample; they are read a block at a time."""
    n = x.size
    size = matrix.shape[0]
    length = as_rows(lengths, size, n)
    t60 = np.broadcast_to(np.asarray(t60, dtype=np.float64), (n,))
    pole = np.broadcast_to(np.asarray(pole, dtype=np.float64), (n,))
    # the low-pass delays the low end by a/(1 − a) samples; the lines are shortened to match
    length = np.maximum(length - (pole / (1 - pole))[None, :], 2.0)
    block = max(1, int(np.floor(np.min(length))) - 1)
    b = np.ones(size) if inputs is None else np.asarray(inputs, dtype=np.float64)
    c = np.ones(size) if outputs is None else np.asarray(outputs, dtype=np.float64)
    lead = int(np.ceil(np.max(length))) + 2
    w = np.zeros((size, lead + n + block))  # what has been written into each line, after `lead` zeros
    y = np.zeros(n + block)
    starts = np.arange(0, n, block)
    # the controls at block rate, all at once: the poles, and each line's gain, its share of
    # 60 dB over t60 for its own length
    poles = np.clip(pole[starts], 0.0, 0.95)
    gains = 10.0 ** (-3.0 * length[:, starts] / (SR * np.maximum(t60[starts], 1e-3)[None, :]))
    taps = np.vstack([c[None, :], matrix])  # the output and the mix in one product
    rows = np.arange(size)[:, None]
    steady = bool(np.all(length == length[:, :1]))
    if steady:
        pos = lead - length[:, 0]
        i0 = np.floor(pos).astype(np.int64)
        fr = (pos - i0)[:, None]
        index = i0[:, None] + np.arange(block)[None, :]
    x = np.concatenate([x, np.zeros(block)])
    last = np.zeros((size, 1))
    for j, k in enumerate(starts):
        if steady:
            at = index + k
            w0 = w[rows, at]
            fj = fr
        else:
            m = min(block, n - k)
            p_ = lead + k + np.arange(block)[None, :] - length[:, k:k + block] if m == block else \
                lead + k + np.arange(block)[None, :] - np.pad(length[:, k:k + m], ((0, 0), (0, block - m)), "edge")
            at = np.floor(p_).astype(np.int64)
            fj = p_ - at
            w0 = w[rows, at]
        out = w0 + fj * (w[rows, at + 1] - w0)
        both = taps @ out
        y[k:k + block] = both[0]
        a = poles[j]
        damp, _ = signal.lfilter([1 - a], [1, -a], both[1:], axis=1, zi=a * last)
        last = damp[:, -1:]
        w[:, lead + k:lead + k + block] = gains[:, j:j + 1] * damp + b[:, None] * x[None, k:k + block]
    y = y[:n]
    return y / np.sqrt(size)


def tuned(f0, size, detune=0.0, stretch=0.0, rng=None):
    """Lines a hair either side of the note's period: every harmonic stays a mode of the lines'
    sum, and the small spread splits each into a cluster that beats as coupled strings do.
    `detune` adds a random spread, `stretch` pulls the later lines shorter, so their clusters run
    sharp as a stiff string's upper partials do."""
    period = SR / f0
    spread_ = np.array([0.0, 0.0007, -0.0007, 0.0014, -0.0014, 0.0021, -0.0021, 0.0028])[:size]
    out = period * (1 + spread_) * (1 - stretch * np.arange(size))
    if detune and rng is not None:
        out *= 1 + detune * rng.uniform(-1, 1, size)
    return out


def moving(f0_track, size, floor=0):
    """Tuned lines that follow a moving pitch (one a sample). A voice driven by a pulse train at
    the note may have lines a whole number of periods long (at least `floor` samples): the drive
    holds only the note's harmonics, which are modes of such lines too, and longer lines make
    longer, cheaper blocks."""
    period = SR / np.asarray(f0_track, dtype=np.float64)
    turns = max(1.0, np.ceil(floor / np.min(period))) if floor else 1.0
    spread_ = np.array([0.0, 0.0007, -0.0007, 0.0014, -0.0014, 0.0021, -0.0021, 0.0028])[:size]
    return turns * period[None, :] * (1 + spread_)[:, None]


def odd_lines(freq, size):
    """Lines an odd number of half periods long (at least LONG samples), for a network whose matrix
    has its sign turned: every pass inverts, so only the odd harmonics are whole turns."""
    half = SR / np.asarray(freq, dtype=np.float64) / 2
    turns = 2 * np.ceil((LONG / np.min(half) - 1) / 2) + 1 if np.min(half) < LONG else 1.0
    return np.stack([turns * half * d for d in (1.0, 1.002, 0.998, 1.004)[:size]])


def burst(n, rng, ms, cutoff, order=2):
    """A short low-passed noise burst under a raised-cosine window: a pluck's or a stick's contact."""
    m = max(8, int(ms * 1e-3 * SR))
    x = np.zeros(n)
    x[:m] = lowpass(rng.standard_normal(m + 64), min(cutoff, 0.45 * SR), order)[32:32 + m] * np.hanning(m)
    return x


def pulses(freq, n, cutoff=None):
    """A band-limited pulse train at `freq` (one a sample): the Dirichlet kernel over the phase,
    its harmonics stopping below the band's top."""
    freq = np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,))
    ph = np.cumsum(freq) / SR
    m = 2 * np.floor(0.45 * SR / np.maximum(freq, 1.0)) + 1
    s = np.sin(np.pi * ph)
    small = np.abs(s) < 1e-6
    y = np.where(small, 1.0, np.sin(m * np.pi * ph) / (m * np.where(small, 1.0, s)))
    y = y - np.mean(y)
    # a source's own tilt (a glottis's, a reed's, lips'): a low-pass, so the network colours it
    return y if cutoff is None else lowpass(y, min(cutoff, 0.45 * SR), 2)


def breath(n, rng, cutoff, order=2):
    return lowpass(rng.standard_normal(n), min(cutoff, 0.45 * SR), order)


def finish(y):
    return highpass(y, 20.0, 4)


# ---- notes ---------------------------------------------------------------------------------------

def fdn_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    make = {"bass": bass, "brass": brass, "guitar": guitar, "keys": keys, "strings": strings, "synth": synth,
            "vocal": vocal, "woodwinds": winds}.get(cls)
    if make is None:
        return np.zeros(n)
    hard = 0.85 + 0.15 * vel / 127  # a harder note is struck brighter
    return edges(finish(make(p, f0, held, n, times(n), p["variant"], p["bright"], hard, rng)))


def dark_pole(f0, b, base):
    """The damping's pole: higher (darker, the top dying sooner) for a darker patch."""
    return float(np.clip(base / max(b, 0.3), 0.0, 0.9))


def released(n, held, t60, after):
    """The low end's decay as a damper falls at the release."""
    out = np.full(n, float(t60))
    out[held:] = after
    return out


def plucked(p, f0, held, n, rng, b, hard, t60, pole, size=6, ms=3.0, matrix=None, stretch=0.0, detune=0.0,
            after=0.08):
    x = burst(n, rng, ms, 2500.0 + 6000.0 * b * hard)
    mat = householder(size) if matrix is None else matrix
    return network(x, tuned(f0, size, detune, stretch, rng), released(n, held, t60, after), pole, mat)


def bass(p, f0, held, n, t, v, b, hard, rng):
    if v == "synth":
        # a pulse train into the network, its damping closing like a filter
        env = adsr(n, held, 0.004, 0.25, 0.7, 0.05)
        x = sum(pulses(np.full(n, f0 * d), n, 3000.0 * b) for d in spread(2, p["detune"])) * env
        pole = 0.2 + 0.6 * (1 - np.exp(-t / (0.15 * p["decay"]))) / max(b, 0.5)
        return network(x, tuned(f0, 4), 0.05, np.clip(pole, 0, 0.9), householder(4))
    if v == "fretless":
        # a bowed-like input at a slide into the pitch, the lines following it
        track = vibrato(n, f0, 0.004, 5.0, rng) * (1 - 0.03 * np.exp(-t / 0.06))
        x = burst(n, rng, 6.0, 1500.0 * b) + 0.02 * pulses(track, n, 1000.0) * np.exp(-t / 0.3)
        y = network(x, moving(track, 4), released(n, held, 1.5 * p["decay"], 0.06), dark_pole(f0, b, 0.45),
                    householder(4))
        return y
    pick = v == "pick"
    return plucked(p, f0, held, n, rng, b, hard, (1.2 if pick else 1.6) * p["decay"],
                   dark_pole(f0, b, 0.25 if pick else 0.45), 6, 1.5 if pick else 4.0, after=0.06)


def brass(p, f0, held, n, t, v, b, hard, rng):
    """A pulse train at the note, swelling, into a network whose damping opens with the swell."""
    env = adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.85, 0.1)
    level = env / (np.max(env) + 1e-12)
    dark = {"trumpet": 0.15, "trombone": 0.3, "horn": 0.55, "section": 0.2}[v]
    count = 3 if v == "section" else 1
    y = np.zeros(n)
    for d in spread(count, 0.004):
        track = vibrato(n, f0 * d, p["vibrato"] * 0.5, p["rate"], rng) * (1 - 0.025 * np.exp(-t / 0.05))
        # the lips' tilt opening with the swell: a dark and a bright source crossfaded by the level
        raw = pulses(track, n)
        x = ((1 - level) * lowpass(raw, 600.0 * b) + level * lowpass(raw, 2500.0 * b)) * env
        pole = np.clip(dark + 0.5 * (1 - level) / max(b, 0.5), 0, 0.9)
        y += network(x, moving(track, 4, LONG), 0.08, pole, householder(4))
    y = y + 0.5 * fit(resonator(y, 1200.0 * b, 400.0), y)
    return y / np.sqrt(count)


GUITAR_BODY = {"nylon": [(105.0, 60.0, 1.0), (230.0, 80.0, 0.7)],
               "steel": [(100.0, 60.0, 0.8), (210.0, 70.0, 0.8), (420.0, 120.0, 0.5)],
               "clean": [(2600.0, 400.0, 0.5)]}


def bodied(y, forms, share=0.5):
    body = sum(g * resonator(y, f, w) for f, w, g in forms)
    return y + share * fit(body, y)


def guitar(p, f0, held, n, t, v, b, hard, rng):
    if v in ("overdrive", "distortion"):
        # a bright pluck ringing long, clipped softly and through a fixed cabinet low-pass
        y = plucked(p, f0, held, n, rng, b, hard, 3.0 * p["decay"], dark_pole(f0, b, 0.15), 6, 2.0)
        gain = (1.0 + 0.25 * p["drive"]) if v == "overdrive" else (2.0 + 0.6 * p["drive"])
        y = np.tanh(gain * lowpass(y, 6000.0, 2) / (np.max(np.abs(y)) + 1e-12))
        return lowpass(y, 4500.0, 4)
    t60, base, ms = {"nylon": (1.4, 0.5, 4.0), "steel": (2.2, 0.2, 1.5), "clean": (2.5, 0.3, 2.5)}[v]
    y = plucked(p, f0, held, n, rng, b, hard, t60 * p["decay"], dark_pole(f0, b, base), 6, ms, stretch=0.0005)
    return bodied(y, GUITAR_BODY[v], 0.35)


def keys(p, f0, held, n, t, v, b, hard, rng):
    if v == "piano":
        # a hammer's burst into eight lines, the shorter ones stretched sharp, decaying sooner high up
        t60 = float(np.clip(4.0 * p["decay"] * (262 / f0) ** 0.5, 0.5, 10.0))
        return plucked(p, f0, held, n, rng, b, hard, t60, dark_pole(f0, b * hard, 0.35), 8, 2.0,
                       stretch=0.0008 * (f0 / 262) ** 0.5, detune=0.0004, after=0.12)
    if v == "epiano":
        # a soft strike, the tine a quarter-line rung bright and dying
        y = plucked(p, f0, held, n, rng, b, hard, 2.5 * p["decay"], dark_pole(f0, b, 0.5), 4, 3.0, after=0.12)
        tine = network(burst(n, rng, 0.5, 9000.0), np.array([SR / f0 / 7, SR / f0 / 7.02, SR / f0 / 6.98,
                                                               SR / f0 / 7.05]).clip(6), 0.15, 0.1, householder(4))
        return y + 0.3 * hard * fit(tine, y)
    if v == "organ":
        # pulse trains at the stops into a barely damped network, a key click
        s8, s4, s2 = p["stops"]
        x = s8 * pulses(np.full(n, f0), n, 3000.0) + s4 * pulses(np.full(n, 2 * f0), n, 4000.0) + s2 * pulses(np.full(n, 4 * f0), n, 6000.0)
        env = adsr(n, held, 0.005, 0.1, 1.0, 0.05)
        y = network(x * env, moving(np.full(n, f0), 4, LONG), 0.05, dark_pole(f0, b, 0.3), householder(4))
        return y + 0.05 * fit(burst(n, rng, 2.0, 6000.0), y)
    if v == "mallet":
        # a stick's burst into two networks: four lines about the bar's period, and four about a
        # quarter of it, the bar's tuned fourth partial, dying sooner; lines of such different
        # lengths in one network would pull its modes off the note
        marimba = p["bar"] == "marimba"
        q = 4.0 if SR / f0 / 4 >= SHORTEST else (2.0 if SR / f0 / 2 >= SHORTEST else 1.0)
        t60 = (0.8 if marimba else 3.0) * p["decay"]
        x = burst(n, rng, 1.0, 6000.0 * b)
        y = network(x, tuned(f0, 4), released(n, held, t60, 0.3), dark_pole(f0, b, 0.3), householder(4))
        up = network(x, tuned(q * f0 * (1.0 if marimba else 0.99), 4), released(n, held, 0.3 * t60, 0.2),
                     0.1, householder(4))
        y = y + (0.5 if marimba else 0.3) * fit(up, y)
        if not marimba:
            y = y * (0.65 + 0.35 * np.cos(TWO_PI * p["motor"] * t))
        return y
    # clav: a bright pick into short-lived lines, choked
    return plucked(p, f0, held, n, rng, b, hard, 0.9 * p["decay"], dark_pole(f0, b, 0.1), 4, 1.0, after=0.02)


STRING_BODY = {True: [(110.0, 40.0, 0.5), (220.0, 60.0, 0.5), (600.0, 150.0, 0.4), (1500.0, 400.0, 0.3)],
               False: [(280.0, 60.0, 0.5), (460.0, 80.0, 0.5), (1100.0, 200.0, 0.4), (2800.0, 600.0, 0.3)]}


def strings(p, f0, held, n, t, v, b, hard, rng):
    cello = v == "cello" or f0 < 200
    if v == "pizzicato":
        y = plucked(p, f0, held, n, rng, b, hard, 0.9 * p["decay"], dark_pole(f0, b, 0.5), 4, 4.0, after=0.1)
        return bodied(y, STRING_BODY[cello], 0.5)
    # bowed: a rough pulse train (the stick-slip) and a band of bow noise into lines following the vibrato
    env = adsr(n, held, rng.uniform(0.08, 0.3), 0.5, 0.85, 0.3)
    count = 3 if v == "ensemble" else 1
    y = np.zeros(n)
    for d in spread(count, 0.005):
        track = vibrato(n, f0 * d, 0.006 + p["vibrato"] * 0.5, p["rate"], rng)
        # the hair's noise added beside the lines: through lines several periods long it would ring
        # at their undertones
        x = pulses(track, n, 2000.0 * b) * env
        y += network(x, moving(track, 4, LONG), 0.3, dark_pole(f0, b, 0.3), householder(4))
        y += 0.03 * highpass(breath(n, rng, 5000.0 * b), 1500.0) * env
    return bodied(y / np.sqrt(count), STRING_BODY[cello], 0.5)


def synth(p, f0, held, n, t, v, b, hard, rng):
    env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
    size = 4
    if v == "saw_lead":
        # two detuned pulse trains, the damping wobbling with the LFO like a filter
        x = sum(pulses(freq * d, n, 5000.0 * b) for d in spread(2, p["detune"])) * env
        return network(x, moving(freq, size, LONG), 0.1, np.clip(0.1 + 0.5 * lfo / max(b, 0.5), 0, 0.85),
                       householder(size))
    if v == "square_lead":
        # the network at half the period's loop with the matrix's sign turned: only odd harmonics
        # (a loop of half the period with a sign change per pass), fed by a pulse train
        x = pulses(freq, n, 3000.0 * b) * env
        half = odd_lines(freq, size)
        return network(x, half, 0.1, np.clip(0.2 + 0.3 * lfo, 0, 0.8), -householder(size))
    if v == "pad":
        # three detuned pulse trains into a long-ringing network drifting with the slow LFO
        x = sum(pulses(freq * d, n, 2000.0 * b) for d in spread(3, p["detune"])) * env
        return network(x, moving(freq, 6, LONG), 0.6, np.clip(0.3 + 0.4 * lfo, 0, 0.85), householder(6))
    # sweep pad: the rotation between the lines turned by the LFO would need a new matrix each
    # block; instead the damping sweeps and a noise band swells under the pulses
    x = (sum(pulses(freq * d, n, 3000.0 * b) for d in spread(2, p["detune"])) + 0.3 * breath(n, rng, 4000.0)) * env
    return network(x, moving(freq, 6), 1.0, np.clip(0.05 + 0.8 * lfo, 0, 0.9), householder(6))


def vocal(p, f0, held, n, t, v, b, hard, rng):
    """A pulse train at the jittered pitch into a tuned network, then the vowel's fixed resonances."""
    env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
    singers = {"solo": 1, "choir": 4, "ooh": 2}[v]
    vowel = "u" if v == "ooh" else p["vowel"]
    forms = [f * p["tune"] for f in VOWELS[vowel]]
    y = np.zeros(n)
    for d in spread(singers, 0.006):
        track = vibrato(n, f0 * d, 0.012 + p["vibrato"], p["rate"], rng) * (1 + 0.002 * wander(n, 12, rng))
        # the breath added after the network: through lines several periods long it would ring
        # at their undertones
        x = pulses(track, n, 1000.0) * env
        y += network(x, moving(track, 4, LONG), 0.05, 0.3, householder(4)) + 0.02 * breath(n, rng, 6000.0) * env
    y = y / np.sqrt(singers)
    vowel_y = sum(g * resonator(y, f, w) for f, w, g in zip(forms, (90, 110, 150, 180), (1.0, 0.5, 0.3, 0.2)))
    return vowel_y + 0.6 * fit(y, vowel_y)


def winds(p, f0, held, n, t, v, b, hard, rng):
    env = adsr(n, held, rng.uniform(0.03, 0.07), 0.2, 0.9, 0.08)
    track = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
    if v == "clarinet":
        # the half-period loop with the matrix's sign turned: the odd harmonics of a closed tube
        half = odd_lines(track, 4)
        return network(pulses(track, n, 2000.0 * b) * env, half, 0.1, dark_pole(f0, b, 0.3), -householder(4))
    if v == "flute":
        # breath noise into long-ringing tuned lines with a weak pulse, and a chiff
        chiff = np.exp(-t / 0.03)
        x = (0.3 * pulses(track, n, 1500.0) + breath(n, rng, 5000.0) * (0.5 + 2 * chiff)) * env
        return network(x, moving(track, 4), 0.4, dark_pole(f0, b, 0.45), householder(4))
    if v == "oboe":
        y = network(pulses(track, n, 3500.0 * b) * env, moving(track, 4, LONG), 0.05, dark_pole(f0, b, 0.05), householder(4))
        return y + fit(resonator(y, 1100 * p["tune"], 250.0) + 0.4 * resonator(y, 2800 * p["tune"], 400.0), y)
    # sax: a rough pulse train into the network, its body resonances under it
    x = (pulses(track * (1 + 0.002 * wander(n, 30, rng)), n, 2500.0 * b) + 0.1 * breath(n, rng, 4000.0)) * env
    y = network(x, moving(track, 4), 0.08, dark_pole(f0, b, 0.15), householder(4))
    return bodied(y, [(500.0, 200.0, 1.0), (1500.0, 400.0, 0.5)], 0.4)


# ---- drums ---------------------------------------------------------------------------------------

def fdn_drum(piece, p, vel, rng):
    return edges(finish(hit(piece, p, vel, rng)), 0.0003, 0.005)


# clashing line lengths (ms) for a drum machine's metals; an acoustic kit's are drawn per take
METALS = (0.53, 0.71, 0.97, 1.13, 1.37, 1.61, 1.89, 2.23)


def hit(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    tune = p["tune"]
    acoustic = p["variant"] == "acoustic"
    hard = 0.85 + 0.15 * vel / 127
    if piece in ("kick", "tom"):
        # every line lengthening as the head's pitch falls, struck by a beater's burst
        kick = piece == "kick"
        base = (50.0 if acoustic else 46.0) * tune if kick else rng.uniform(95, 220)
        fall = (2.2 * hard if acoustic else 3.0) if kick else 0.4 * hard
        bend = 0.035 if acoustic else 0.06
        track = base * (1 + fall * np.exp(-t / bend))
        # a membrane's modes are not harmonic: the lines at 1, 1/1.59, 1/2.14, 1/2.30 of the period
        period = SR / track
        lengths = np.stack([period, period / 1.59, period / 2.14, period / 2.30])
        tau = (0.5 if acoustic else 0.7) * p["decay"] ** 0.5 if kick else 0.4 * (150 / base) ** 0.3
        x = burst(n, rng, 2.0 if acoustic else 4.0, 3000.0 * hard)
        return network(x, lengths, tau, 0.3 if acoustic else 0.5, rotated(householder(4), 0.4))
    if piece == "snare":
        # a head network and a wire network of short clashing lines, both rung by noise
        base = (190.0 if acoustic else 180.0) * tune
        period = SR / (base * (1 + 0.1 * hard * np.exp(-t / 0.02)))
        head = network(burst(n, rng, 2.0, 5000.0), np.stack([period, period / 1.59, period / 2.14, period / 2.65]),
                       0.15 if acoustic else 0.1, 0.2, householder(4))
        ms = np.array([0.31, 0.43, 0.59, 0.67, 0.83, 0.97, 1.09, 1.31]) * rng.uniform(0.95, 1.05, 8)
        noise = highpass(rng.standard_normal(n), 1500.0) * np.exp(-t / (0.06 if acoustic else 0.04))
        wires = network(noise, ms * 1e-3 * SR, 0.12 if acoustic else 0.08, 0.1, hadamard(8))
        return head + (0.8 + 0.3 * rng.uniform()) * fit(highpass(wires, 1500.0), head)
    kept = p.setdefault("metals", {}).setdefault(piece, [])
    if len(kept) < (3 if acoustic else 1):
        kept.append(metal(piece, p, n, t, tune, acoustic, rng))
        return kept[-1].copy()
    return kept[int(rng.integers(len(kept)))].copy()


def metal(piece, p, n, t, tune, acoustic, rng):
    """Hats and cymbals: noise into a Hadamard network of eight short lines at clashing lengths,
    lightly damped, ringing for the piece's time."""
    decay = DRUM_DECAYS[piece]
    cymbal = piece in ("ride", "crash")
    ms = np.sort(rng.uniform(0.4, 2.5, 8)) if acoustic else np.array(METALS)
    if cymbal:
        ms = ms * 1.6
    x = highpass(rng.standard_normal(n), 3000.0, 2) * np.exp(-t / 0.004) + 0.05 * highpass(
        rng.standard_normal(n), 5000.0) * np.exp(-t / (0.3 * decay))
    y = network(x, ms * 1e-3 * SR / tune, 2.0 * decay, 0.05, rotated(hadamard(8), 0.3))
    y = highpass(y, 2500.0 if cymbal else 6000.0, 4)
    if piece == "ride":
        bell = network(burst(n, rng, 0.5, 8000.0), SR / (720.0 * tune) / np.array([1.0, 2.7, 4.1, 5.4]), 1.0, 0.1,
                       householder(4))
        y = y + 0.3 * fit(bell, y)
    return y * np.exp(-t / decay)


# ---- sound effects -------------------------------------------------------------------------------

def fdn_sfx(p, f0, held, vel, rng, release):
    return edges(finish(effect(p, f0, held, vel, rng, release)))


def effect(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v, kind = p["variant"], p["kind"]
    if v == "bell":
        # lines at a bell's partials of the strike (hum, prime, tierce, quint, nominal), struck
        strike = 2 * f0
        ratios = np.array([0.5, 1.0, 1.2 * p["clash"], 1.5, 2.0, 2.76])
        # a line a whole number of the partial's periods long still rings at the partial; short
        # ones are lengthened so, the blocks kept long enough to be cheap
        lengths = SR / (strike * ratios)
        lengths = lengths * np.ceil(SHORTEST / lengths)
        x = burst(n, rng, 0.7, 8000.0)
        return network(x, lengths, 2.5 * p["decay"], 0.15, rotated(householder(6), 0.35))
    if v == "bird":
        chirp, gate = bird_song(f0, t, rng)
        gate = np.clip(np.convolve(gate, np.hanning(130) / 65.5, "same"), 0, 1) * env
        # lines at the song's period and its half, driven by a pulse train at the song (or a
        # tenth of it, a buzz)
        drive = chirp if kind < 0.5 else chirp / 10
        # the lines several periods of the song long: driven at the song, the network only colours
        # its harmonics, and lines a few samples long would make the blocks as short
        period = SR / chirp
        lengths = np.stack([8 * period, 9 * period * 1.003, 10 * period, 11 * period * 0.997])
        x = pulses(drive, n) * gate
        return network(x, np.maximum(lengths, 4.0), 0.02, 0.1, householder(4))
    if v == "phone":
        fc = rng.uniform(800, 1400)
        if kind < 0.5:
            # a network at a bell's ratio struck by a twenty-hertz clapper, in its cadence
            cadence = (np.sin(TWO_PI * rng.uniform(0.3, 0.6) * t) > -0.2).astype(float)
            x = pulses(np.full(n, 20.0), n) * np.convolve(cadence, np.hanning(200) / 100.5, "same")
            lengths = SR / (fc * np.array([1.0, 1.2, 2.0, 2.4]))
            lengths = lengths * np.ceil(SHORTEST / lengths)  # whole periods of each partial
            return network(x * env, lengths, 0.3, 0.1, householder(4))
        gate = np.convolve(phone_ring(t * 0.25), np.hanning(100) / 50.5, "same")
        return network(pulses(np.full(n, fc), n) * gate * env, moving(np.full(n, fc), 4, LONG), 0.03, 0.2,
                       householder(4))
    if v == "shot":
        # a noise burst into short clashing lines, and a falling thump
        bang = network(burst(n, rng, 5.0, 9000.0), np.array([0.7, 1.1, 1.7, 2.3]) * 1e-3 * SR, 0.1, 0.3,
                       hadamard(4))
        track = 60.0 * (1 + 4 * np.exp(-t / 0.02))
        thump = network(burst(n, rng, 3.0, 800.0), moving(track, 4), 0.15, 0.5, householder(4))
        return lowpass(bang, 9000.0) + 0.6 * fit(thump, bang)
    if v == "engine":
        if kind < 0.5:
            # firings at a wandering rate into an exhaust of a few milliseconds' lines
            throttle = np.clip(1 + 0.08 * wander(n, 1.5, rng), 0.8, 1.2)
            x = pulses(rng.uniform(20, 60) * throttle, n) + 0.2 * breath(n, rng, 800.0)
            y = network(x, np.array([2.3, 3.1, 4.7, 6.1]) * 1e-3 * SR, 0.1, 0.6, hadamard(4))
            return lowpass(y, 900.0, 2) * np.clip(1 + 0.5 * wander(n, 20, rng), 0.2, 1.8) * env
        # a siren: the lines swept with a pulse train
        centre = rng.uniform(500, 900)
        freq = centre * (1 + 0.35 * np.sin(TWO_PI * rng.uniform(0.2, 1.5) * t + rng.uniform(0, TWO_PI)))
        return network(pulses(freq, n) * env, moving(freq, 4), 0.05, 0.3, householder(4))
    if v == "reverse":
        # noise into lines shortening as the pitch rises and the network rings longer, cut off
        swell = np.clip(t / max(held / SR, 0.1), 0, 1)
        track = 300 + 2000 * swell ** 2
        # lines two periods long: their undertone rings under the rising whine, which suits it
        y = network(breath(n, rng, 8000.0), 2 * moving(track, 4), 0.02 + 0.3 * swell, 0.2, householder(4))
        cut = 0.5 - 0.5 * np.cos(np.pi * np.clip((held / SR - t) / 0.02 + 1, 0, 1))
        return y * swell ** 3 * cut
    swell = 0.5 + 0.5 * np.sin(TWO_PI * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    if v == "wind":
        # noise into lines wandering with the gusts, ringing longer (whistling) as they ease
        centre = (400 + 1400 * swell) * (1 + 0.1 * wander(n, 3, rng))
        y = network(breath(n, rng, 6000.0), 2 * moving(centre, 4) * np.array([1.0, 1.13, 1.31, 1.47])[:, None],
                    0.02 + 0.1 * (1 - swell), 0.2, rotated(householder(4), 0.5))
        return y * swell * env
    # sea: noise into long, diffuse lines of a Hadamard network, surging
    surge = swell ** 2
    y = network(breath(n, rng, 3000.0 + 2000.0 * float(np.mean(surge))), np.array([11.3, 13.7, 17.9, 19.1]) * 1e-3 * SR,
                0.3, 0.4, hadamard(4))
    return lowpass(y, 4000.0, 2) * (0.3 + surge) * env
