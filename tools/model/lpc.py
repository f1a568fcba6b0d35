"""The `lpc` family: linear-predictive synthesis, as a speech coder's decoder speaks. Every voice is
an excitation through an all-pole lattice filter whose reflection coefficients are set once a frame
(a clip's frame is three to six subframes of two to five milliseconds) and interpolated between
frames, subframe by subframe, in the log-area-ratio domain, so every coefficient stays strictly
inside (-1, 1) and every subframe's filter is stable; within a subframe the filter is held. The
coefficients come from spectral outlines designed as pole sets, formant frequencies and
bandwidths (and a real pole or two for the tilt) multiplied out into the prediction polynomial and
brought to reflection coefficients by the step-down recursion; envelopes move the poles over each
note: a brass swell opens its poles' bandwidths and raises them, a pluck's poles fall and widen as
it darkens, a pad morphs between two outlines, a voice glides from one vowel to another. Because
the decoder interpolates reflection coefficients, not poles, a move from one outline to another
passes through outlines neither of them holds, and a moving voice is heard stepping at the
subframe rate; sweeps that the coder would send as whole frames are held a frame and step at it.
Each subframe's excitation is scaled by the square root of its filter's prediction error, the
product of (1 - k²), so narrow poles do not swell the level as they come and go. The excitations
are the decoder's: an impulse train at the pitch, its impulses placed between samples by a short
windowed sinc and given a glottal-like shape only by a small fixed pre-emphasis; multipulse
excitation, a few pulses a period at positions and amplitudes drawn once a patch (two of opposite
sign half a period apart for the odd-harmonic voices, their spacing a pulse width); a random
codebook, noise vectors a subframe long drawn from a codebook fixed for the patch, one vector and
sign a subframe, for breath, bows, wires and noises; and per subframe mixtures of the voiced and
the unvoiced, their shares power-complementary. Several players of one part are several pulse
trains through one lattice, as a coder would hear them. The excitation's gain is sent once a
subframe too. The lattice runs a subframe at a time on its direct-form coefficients (the step-up
of that subframe's reflection coefficients), its state carried across as the lattice's backward
errors, so a change of coefficients acts on what the lattice already holds as a lattice would.
Excitations have their DC taken off before the lattice, and pole pairs low in the band are thinned
and widened, since the direct form's gain near DC would turn the least rounding into a rumble.
Shaping outside the coder is fixed and slight: a soft clipper and a fixed cabinet outline for
overdriven guitars, and what is left below 20 Hz taken off.

How it differs from each of the other families, in a line each:
additive: no partial is summed; harmonics are an impulse train's, weighed by an all-pole outline.
subtractive: no bright oscillator through a resonant filter with a cutoff envelope; the source is a
    flat impulse train, multipulse or codebook, the filter a whole many-pole outline interpolated
    between frames as reflection coefficients, stepping a subframe at a time.
physical: no waveguide or tube and no glottal model; the vocal tract is a pole set, not a
    simulation, and its only excitation a coder's.
fm: no modulation of phase or frequency.
wavetable: no stored cycle; every period is an impulse or a few through the filter's memory.
granular: no grains; the codebook's vectors are excitation, heard only through the lattice.
phasedist: no cosine read through a bent phase.
chiptune: nothing held or bit-crushed; the steps are the coder's, in the outline, not the wave.
vocoder: no carrier is split into a channel bank; one all-pole lattice holds the whole outline
    and its excitation is a coder's own, not a foreign source.
spectral: nothing is drawn in a short-time Fourier domain; all is a recursion in time.
westcoast: no folder and no low-pass gate.
fof: no formant grains fired each period; formants are poles of one filter, rung by impulses, and
    between outlines they move as reflection coefficients interpolate, not as grains' frequencies.
terrain: no surface read along an orbit.
gendyn: no random-walk polygon; periods are impulses through the filter.
limitcycle: no differential equation is integrated; the only recursion is a linear predictor's.
scanned: no slowly moving object's shape is read out.
sync: no slave oscillator restarted by a master.
walsh: no Walsh staircases.
dsf: no closed-form series.
shifter: nothing is moved by a number of hertz.
modal: not a bank of separate resonators rung once; one lattice whose poles move a frame at a
    time, driven on by pulses and codebook noise through the note.
shaper: no transfer function over a sinusoid.
ringmod: no products of oscillators.
dispersion: no allpass chains, delay loops or networks; all-pole only.
pulsar: no pulsarets and silence; every period is an impulse or a multipulse, the formant a pole.
subharmonic: no dividers and no undertone grid; pitch is an impulse train's rate, the timbre the
    poles', and harmonics all come from one series.

How each class is voiced: plucked basses, guitars, pianos, clavs and pizzicato impulse trains
through outlines whose upper poles, set in harmonics of the note, fall and widen as the note dies,
over a wide pair on the fundamental (and, for guitars and pizzicato, fixed body poles), the picked
and steel ones with a codebook click; a synth bass the patch's
multipulse through two poles falling in frame steps; a fretless a slide through a pole pair that
rises and falls (the mwah). Brass glottal-shaped trains with a little breath, their poles rising
and widening with the swell, a section three trains. Electric pianos a tine's narrow pole whose
bandwidth opens quickly; organs trains at the stops' pitches through a pipe outline whose pole a
rotor sweeps, a codebook key click; mallets a narrow pole on the fourth harmonic dying into the
fundamental's. Bowed strings voiced trains mixed with a codebook bow through body poles, the bow's
attack widening them; ensembles three. Saw leads trains through a real pole near DC and a pole
pair the LFO moves a frame at a time; square leads two opposite pulses a period whose spacing the
LFO moves; pads between the patch's two outlines; sweep pads a pole pair stepping across the band.
Voices vowels' formants as poles, gliding to another vowel by the coder's interpolation, with
jitter and a codebook breath; a choir four trains. Clarinets opposite pulse pairs (odd harmonics),
flutes mostly codebook breath with a voiced share and a chiff, oboes nasal poles, saxes a rough
train with breath. Kicks and toms a train at the skin's falling pitch through a pole pair falling
with it; snares that over codebook wires; hats and cymbals codebook noise through clashing poles.
Effects: wind and sea codebook noise through wandering and surging outlines; birds a very narrow
pole on the song rung by noise or by a slow train; phones a clapper's train through two bell
poles, or a beep; shots a codebook burst and a falling thump; bells a strike and a decaying
residual through narrow poles at a bell's partials; engines a misfiring train through exhaust
poles, or a siren; reverse an opening outline, swelling, cut off.
"""

import numpy as np
from scipy import signal

from voices import (DRUM_DECAYS, SR, VOWELS, adsr, bird_song, damped, drum_samples, edges, effect_frame, fit,
                    highpass, phone_ring, spread, synth_voice_frame, times, vibrato, wander)

TWO_PI = 2 * np.pi
LIMIT = 0.999995  # reflection coefficients are kept this far inside the unit interval
TOP = SR / 2 - 300.0  # no pole above this
TAPS = np.arange(-7, 9)  # a placed impulse's windowed sinc
HALF = 8.0  # its window's half-length in samples


def _glottal():
    """The fixed pre-emphasis of a voiced impulse: mostly the impulse, a little of the derivative of
    a half-millisecond raised-cosine flow pulse, enough to lean the voiced spectrum as a glottis
    would without shaping each period."""
    m = int(0.0005 * SR)
    flow = np.sin(np.pi * np.arange(m + 1) / m) ** 2
    slope = np.diff(np.concatenate([[0.0], flow]))
    kernel = 0.25 * slope / np.max(np.abs(slope))
    kernel[0] += 0.75
    return kernel


GLOTTAL = _glottal()


# ---- outlines: pole sets to reflection coefficients --------------------------------------------

def frames(n, p):
    """The frame count of a note and each frame's time in seconds."""
    count = n // p["frame"] + 2
    return count, np.arange(count) * p["frame"] / SR


def at(x, p, count):
    """A per-sample envelope read at the frames' starts."""
    x = np.asarray(x, dtype=np.float64)
    return x[np.minimum(np.arange(count) * p["frame"], x.size - 1)]


def outline(count, pairs, reals=(), split=False, note=None):
    """Reflection coefficients (count frames by order) of an all-pole outline: `pairs` poles at
    (frequency, bandwidth) Hz and `reals` real poles at radii, each a number or one a frame,
    multiplied out into the prediction polynomial and stepped down. A frame whose polynomial is too
    crowded near the unit circle for the step-down to hold in double precision has its bandwidths
    widened until it holds, as a coder's quantiser would spread them. With `split`, a list of
    coefficients, one second-order section a pair (the real poles with the first), for a cascade
    of lattices: narrow poles close together, a bell's, keep their ring that way. Given the `note`,
    pole pairs that stay well below it are left out: they have no harmonic to weigh, and would only
    ring on the coder's steps and colour the noise under the note; low pairs are thinned out and
    widened (`crowd`)."""
    if note is not None:
        kept = [(f, bw) for f, bw in pairs if np.max(f) >= 0.75 * note]
        pairs = crowd(kept or [max(pairs, key=lambda pair: np.max(pair[0]))])
    if split and len(pairs) > 1:
        return [outline(count, [pair], reals if i == 0 else ()) for i, pair in enumerate(pairs)]
    sections = []
    for f, bw in pairs:
        f = np.clip(np.broadcast_to(np.asarray(f, dtype=np.float64), (count,)), 20.0, TOP)
        bw = np.clip(np.broadcast_to(np.asarray(bw, dtype=np.float64), (count,)), 0.2, 9000.0)
        sections.append((f, bw))
    rs = [np.clip(np.broadcast_to(np.asarray(r, dtype=np.float64), (count,)), -0.995, 0.995) for r in reals]
    wider = np.ones(count)
    for _ in range(16):
        a = polynomial(count, sections, rs, wider)
        k = step_down(a)
        bad = np.max(np.abs(step_up(k) - a), axis=1) > 1e-7 * np.max(np.abs(a), axis=1)
        if not np.any(bad):
            break
        wider = np.where(bad, wider * 1.6, wider)
    return k


def crowd(pairs, low=600.0):
    """Pole pairs low in the band thinned to one in every half octave and a half, and widened to
    half their frequency at least: poles crowded near DC make the direct form's rounding, and the
    excitation's least change, ring as a rumble far louder than the note."""
    pairs = sorted(pairs, key=lambda pair: float(np.max(pair[0])))
    kept, last = [], 0.0
    for f, bw in pairs:
        top = float(np.max(f))
        if top < low:
            if last and top < 1.5 * last:
                continue
            bw = np.maximum(bw, 0.5 * np.asarray(f, dtype=np.float64))
            last = top
        kept.append((f, bw))
    return kept


def polynomial(count, sections, reals, wider):
    """The prediction polynomial of pole pairs (frequency, bandwidth times `wider`) and real poles."""
    factors = []
    for f, bw in sections:
        r = np.exp(-np.pi * np.minimum(bw * wider, 9000.0) / SR)
        factors.append((-2 * r * np.cos(TWO_PI * f / SR), r * r))
    factors += [(-r, None) for r in reals]
    order = sum(1 if c2 is None else 2 for _, c2 in factors)
    a = np.zeros((count, order + 1))
    a[:, 0] = 1.0
    m = 0
    for c1, c2 in factors:
        prev = a.copy()
        a[:, 1:m + 2] += c1[:, None] * prev[:, 0:m + 1]
        m += 1
        if c2 is not None:
            a[:, 2:m + 2] += c2[:, None] * prev[:, 0:m]
            m += 1
    return a


def step_down(a):
    """The step-down recursion: a prediction polynomial's reflection coefficients, highest first
    taken from its last coefficient, each lower order's polynomial what is left."""
    a = a.copy()
    order = a.shape[1] - 1
    k = np.zeros((a.shape[0], order))
    for m in range(order, 0, -1):
        km = np.clip(a[:, m], -LIMIT, LIMIT)
        k[:, m - 1] = km
        if m > 1:
            a[:, 1:m] = (a[:, 1:m] - km[:, None] * a[:, m - 1:0:-1]) / (1 - km[:, None] ** 2)
    return k


def step_up(k, backward=False):
    """The step-up recursion: the direct-form polynomial of reflection coefficients, one row each;
    with `backward`, also the lattice's backward predictors, row m of each matrix giving the m-th
    backward error from the last outputs (newest first)."""
    rows, order = k.shape
    a = np.zeros((rows, order + 1))
    a[:, 0] = 1.0
    back = np.zeros((rows, order, order))
    back[:, 0, 0] = 1.0
    for m in range(1, order + 1):
        km = k[:, m - 1]
        if m > 1:
            a[:, 1:m] = a[:, 1:m] + km[:, None] * a[:, m - 1:0:-1]
        a[:, m] = km
        if backward and m < order:
            back[:, m, :m + 1] = a[:, m::-1]
    return (a, back) if backward else a


def blend(ka, kb, w):
    """Two outlines' reflection coefficients mixed in the log-area-ratio domain as a coder
    interpolates them (`w` 0 gives ka, 1 kb; a number or one a frame): the result stays inside
    the unit interval whatever the mixture, and lies between the outlines' filters, not their
    poles. The lower order is padded with zeros, which leave a filter as it is."""
    order = max(ka.shape[1], kb.shape[1])
    ka = np.pad(ka, ((0, 0), (0, order - ka.shape[1])))
    kb = np.pad(kb, ((0, 0), (0, order - kb.shape[1])))
    w = np.broadcast_to(np.asarray(w, dtype=np.float64), (ka.shape[0],))[:, None]
    lar = (1 - w) * np.arctanh(np.clip(ka, -LIMIT, LIMIT)) + w * np.arctanh(np.clip(kb, -LIMIT, LIMIT))
    return np.tanh(lar)


# ---- the decoder ---------------------------------------------------------------------------------

def steps(x, p, n):
    """A per-sample level (or a number) as the coder sends it: read at each subframe's start and
    held for the subframe."""
    x = np.asarray(x, dtype=np.float64)
    if x.ndim == 0:
        return np.full(n, float(x))
    sub = p["sub"]
    return np.repeat(x[np.arange(0, n, sub)], sub)[:n]


def decode(p, exc, k, gain=1.0, smooth=True):
    """The excitation, scaled by the gain the coder sends a subframe, through the all-pole lattice
    of reflection coefficients k (one row a frame), or through a cascade of such lattices if k is
    a list of them."""
    # the excitation's DC taken off first: an outline's poles low in the band give the bottom
    # octave an enormous gain, and an impulse train's mean, swelling and dying with the note's
    # gain, would come out as a rumble under it
    x = signal.lfilter([1.0, -1.0], [1.0, -0.995], exc * steps(gain, p, exc.size))
    for ks in (k if isinstance(k, list) else [k]):
        x = lattice(p, x, ks, smooth)
    return x


def lattice(p, x, k, smooth=True):
    """One lattice: its coefficients interpolated to every subframe (or, not `smooth`, each frame's
    held to its end), the input scaled by the square root of the subframe's prediction error, and
    filtered a subframe at a time on its direct form, the state carried across from the last
    outputs."""
    n = x.size
    sub, frame = p["sub"], p["frame"]
    count, order = k.shape
    starts = np.arange(0, n, sub)
    where = starts / frame
    j = np.minimum(np.floor(where).astype(np.int64), count - 2)
    if smooth:
        w = (where - j)[:, None]
        lar = np.arctanh(np.clip(k, -LIMIT, LIMIT))
        ks = np.tanh((1 - w) * lar[j] + w * lar[j + 1])
    else:
        ks = k[j]
    ks = np.clip(ks, -LIMIT, LIMIT)
    x = x * np.repeat(np.sqrt(np.prod(1 - ks ** 2, axis=1)), sub)[:n]
    if order == 0:
        return x
    a, back = step_up(ks, backward=True)
    if np.all(ks == ks[0]):
        return signal.lfilter([1.0], a[0], x)
    # a subframe starts from the lattice's backward errors as the last subframe left them (its own
    # backward predictors over the last outputs), rewritten as the past outputs that give the same
    # errors through this subframe's predictors, and from those the direct form's state:
    # z_i = -sum_q a[i+1+q] y'[n-1-q]
    ext = np.concatenate([a, np.zeros((a.shape[0], order))], axis=1)
    hankel = ext[:, np.arange(order)[:, None] + np.arange(order)[None, :] + 1]
    carry = hankel @ np.linalg.inv(back)
    carry[1:] = carry[1:] @ back[:-1]
    y = np.zeros(n + order)
    for s, start in enumerate(starts):
        end = min(start + sub, n)
        zi = -carry[s] @ y[start:start + order][::-1]
        y[start + order:end + order] = signal.lfilter([1.0], a[s], x[start:end], zi=zi)[0]
    return y[order:]


# ---- excitations ---------------------------------------------------------------------------------

def place(n, at_, amps):
    """Impulses at fractional sample positions, each a short windowed sinc whose window moves with
    it and whose taps sum to one, so every impulse carries the same low end wherever it falls."""
    out = np.zeros(n + 16)
    base = np.floor(at_).astype(np.int64)
    frac = at_ - base
    idx = base[:, None] + TAPS[None, :]
    d = TAPS[None, :] - frac[:, None]
    kern = np.sinc(d) * np.where(np.abs(d) < HALF, 0.5 + 0.5 * np.cos(np.pi * d / HALF), 0.0)
    kern *= (amps / np.sum(kern, axis=1))[:, None]
    ok = (idx >= 0) & (idx < n)
    np.add.at(out, idx[ok], kern[ok])
    return out[:n]


def pulses(freq, rng, positions=(0.0,), amps=(1.0,), jitter=0.0, shimmer=0.0, keep=1.0):
    """A train of `amps` pulses a period at `positions` (fractions of it, each a number or one a
    sample) on a running count of `freq` Hz (one a sample), scaled to unit power; `jitter` moves
    each period's pulses by a share of the period, `shimmer` its level, `keep` the share of
    periods that fire."""
    freq = np.maximum(np.asarray(freq, dtype=np.float64), 1.0)
    n = freq.size
    c = (np.cumsum(freq) - freq[0]) / SR
    periods = np.arange(int(np.floor(c[-1])) + 1, dtype=np.float64)
    energy = float(np.sum(np.square(amps)))
    if not periods.size:
        return np.zeros(n)
    wobble = jitter * rng.standard_normal(periods.size) if jitter else 0.0
    level = (1 + shimmer * rng.standard_normal(periods.size)) * (rng.uniform(size=periods.size) < keep)
    out = np.zeros(n)
    idx = np.arange(n, dtype=np.float64)
    for pos, amp in zip(positions, amps):
        pos = np.asarray(pos, dtype=np.float64)
        shift = pos if pos.ndim == 0 else np.interp(periods, c, pos)
        where = np.interp(periods + shift + wobble, c, idx, right=np.inf)
        ok = np.isfinite(where) & (where >= 0)
        period = SR / np.interp(where[ok], idx, freq)
        out += place(n, where[ok], amp * level[ok] * np.sqrt(period / energy))
    return out


def voiced(freq, rng, jitter=0.0, shimmer=0.0, shaped=True):
    """The voiced excitation: an impulse train at the pitch, lightly pre-emphasised."""
    y = pulses(freq, rng, jitter=jitter, shimmer=shimmer)
    return signal.lfilter(GLOTTAL, [1.0], y) if shaped else y


def multipulse(freq, p, rng, jitter=0.0):
    """The patch's multipulse: its few pulses a period at their drawn positions and amplitudes."""
    positions, amps = p["pulses"]
    return pulses(freq, rng, positions, amps, jitter)


def odd(freq, rng, width=0.5, jitter=0.0):
    """Two pulses of opposite sign a period, `width` of it apart: at a half only odd harmonics."""
    return pulses(freq, rng, (0.0, width), (1.0, -1.0), jitter)


def codebook(n, p, rng):
    """The unvoiced excitation: one of the patch's codebook vectors a subframe, with a sign."""
    book = p["codebook"]
    picks = rng.integers(0, book.shape[0], n // p["sub"] + 1)
    signs = np.where(rng.uniform(size=picks.size) < 0.5, -1.0, 1.0)
    return (book[picks] * signs[:, None]).ravel()[:n]


def mixed(p, voice, noise, share):
    """Voiced and unvoiced excitation mixed a subframe at a time, their powers complementary;
    `share` the voiced share (a number or one a sample)."""
    v = np.clip(steps(share, p, voice.size), 0.0, 1.0)
    return np.sqrt(v) * voice + np.sqrt(1 - v) * noise


def clipped(x, gain):
    """A soft clipper at twice the rate, so what it makes above the band does not fold back."""
    up2 = signal.resample_poly(x / (np.max(np.abs(x)) + 1e-12), 2, 1)
    return signal.resample_poly(np.tanh(gain * up2), 1, 2)[:x.size]


def finish(y):
    """What is left below the band taken off."""
    return highpass(y, 20.0, 4)


def level_of(env):
    return env / (np.max(env) + 1e-12)


# ---- notes ---------------------------------------------------------------------------------------

def lpc_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    make = {"bass": bass, "brass": brass, "guitar": guitar, "keys": keys, "strings": strings, "synth": synth,
            "vocal": vocal, "woodwinds": winds}.get(cls)
    if make is None:
        return np.zeros(n)
    count, tf = frames(n, p)
    hard = 0.85 + 0.3 * vel / 127  # a harder note leaves the poles higher and narrower
    return edges(finish(make(p, f0, held, n, times(n), count, tf, p["variant"], p["bright"], hard, rng)))


def pluck(f0, count, tf, tops, tau, b, hard):
    """A pluck's poles, set in harmonics of the note: the upper ones high and narrow when struck,
    falling and widening as the note darkens."""
    fall = np.exp(-tf / tau)
    pairs = [(1.2 * f0, f0)]  # a wide pair over the fundamental, so the note stays under its harmonics
    for h, wide in tops:
        f = f0 * (1.5 + h * b * hard * (0.25 + 0.75 * fall))
        pairs.append((np.minimum(f, 12000.0), wide * f0 * (0.3 + 0.7 * (1 - fall)) + 60.0))
    return pairs


def bass(p, f0, held, n, t, count, tf, v, b, hard, rng):
    flat = np.full(n, f0)
    if v == "synth":
        # the patch's multipulse through two poles falling from high in frame steps, held a frame
        env = adsr(n, held, 0.004, 0.25, 0.7, 0.05)
        close = np.exp(-tf / (0.15 * p["decay"]))
        k = outline(count, [(300 + 1500 * b * hard * close, 150 + 300 * close),
                            (900 + 2500 * b * hard * close, 250 + 500 * close)], [0.9], note=f0)
        exc = sum(multipulse(flat * d, p, rng) for d in spread(2, p["detune"]))
        return decode(p, exc, k, env, smooth=False)
    if v == "fretless":
        # a slide into the pitch through a pole pair that rises and falls after the onset (the mwah)
        freq = vibrato(n, f0, 0.004, 5.0, rng) * (1 - 0.03 * np.exp(-t / 0.06))
        swell = (1 - np.exp(-tf / 0.05)) * np.exp(-tf / 0.5)
        k = outline(count, [(180.0, 150.0), (450 + 700 * b * swell, 120 + 150 * (1 - swell)),
                            (1800 + 600 * swell, 600.0)], [0.8], note=f0)
        env = np.exp(-t / (1.6 * p["decay"])) * damped(n, held, 0.06)
        return decode(p, voiced(freq, rng, shaped=False), k, env)
    pick = v == "pick"
    tops = ((4, 0.4), (10, 1.0)) if pick else ((3, 0.5), (7, 1.2))
    k = outline(count, pluck(f0, count, tf, tops, (0.25 if pick else 0.45) * p["decay"], b, hard),
                [0.75], note=f0)
    exc = voiced(flat, rng, shaped=False)
    if pick:
        exc = mixed(p, exc, codebook(n, p, rng), 1 - 0.7 * np.exp(-t / 0.006))
    env = np.exp(-t / (1.5 * p["decay"])) * damped(n, held, 0.06)
    return decode(p, exc, k, env)


def brass(p, f0, held, n, t, count, tf, v, b, hard, rng):
    """Glottal-shaped trains with a little breath, the poles rising and widening as the note swells."""
    env = adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.85, 0.1)
    level = at(level_of(env), p, count) * p["reach"] * b
    scale = {"trumpet": 1.0, "trombone": 0.75, "horn": 0.6, "section": 0.85}[v]
    k = outline(count, [(scale * (450 + 400 * level), 80 + 250 * level),
                        (scale * (1100 + 1000 * level), 120 + 350 * level),
                        (scale * (2300 + 900 * level), 200 + 500 * level),
                        (scale * (3600 + 1200 * level), 400 + 700 * level)],
                [0.95 - 0.3 * np.clip(level, 0, 1.2)], note=f0)
    players = 3 if v == "section" else 1
    exc = np.zeros(n)
    for d in spread(players, 0.004):
        freq = vibrato(n, f0 * d, p["vibrato"] * 0.5, p["rate"], rng) * (1 - 0.025 * np.exp(-t / 0.05))
        exc += voiced(freq, rng, jitter=0.002 * p["jitter"], shimmer=0.03)
    exc /= np.sqrt(players)
    return decode(p, mixed(p, exc, codebook(n, p, rng), 0.95), k, env)


# a guitar cabinet's outline, fixed
CABINET = ((110.0, 120.0), (700.0, 500.0), (2300.0, 900.0), (3800.0, 1500.0))


def guitar(p, f0, held, n, t, count, tf, v, b, hard, rng):
    flat = np.full(n, f0)
    if v in ("overdrive", "distortion"):
        # a bright pluck held longer, through a soft clipper at twice the rate, then the cabinet
        k = outline(count, pluck(f0, count, tf, ((5, 0.5), (12, 1.0)), 1.0 * p["decay"], b, hard), [0.5], note=f0)
        env = np.exp(-t / (3.0 * p["decay"])) * damped(n, held, 0.08)
        y = decode(p, voiced(flat, rng, shaped=False), k, env)
        gain = (1.0 + 0.25 * p["drive"]) if v == "overdrive" else (2.0 + 0.6 * p["drive"])
        cab = outline(count, [(f, w * b) for f, w in CABINET], [0.6], note=f0)
        return decode(p, clipped(y, gain), cab)
    body = {"nylon": [(105.0, 120.0), (230.0, 160.0)], "steel": [(100.0, 120.0), (210.0, 150.0), (420.0, 250.0)],
            "clean": [(2600.0 * p["tune"], 500.0)]}[v]
    tops, tau, life = {"nylon": (((3, 0.6), (7, 1.5)), 0.3, 1.4), "steel": (((5, 0.4), (12, 1.0)), 0.4, 2.0),
                       "clean": (((4, 0.5), (9, 1.2)), 0.5, 2.5)}[v]
    k = outline(count, body + pluck(f0, count, tf, tops, tau * p["decay"], b, hard), [0.7], note=f0)
    exc = voiced(flat, rng, shaped=False)
    if v == "steel":
        exc = mixed(p, exc, codebook(n, p, rng), 1 - 0.5 * np.exp(-t / 0.004))
    return decode(p, exc, k, np.exp(-t / (life * p["decay"])) * damped(n, held, 0.1))


def keys(p, f0, held, n, t, count, tf, v, b, hard, rng):
    flat = np.full(n, f0)
    if v == "piano":
        # one to three trains a cent or so apart through a darkening outline, a codebook hammer
        strings_ = 1 if f0 < 60 else (2 if f0 < 220 else 3)
        tau = float(np.clip(0.8 * p["decay"] * (262 / f0) ** 0.5, 0.1, 2.0))
        life = float(np.clip(3.0 * p["decay"] * (262 / f0) ** 0.4, 0.4, 8.0))
        k = outline(count, [(250.0, 250.0)] + pluck(f0, count, tf, ((4, 0.4), (9, 0.9), (16, 1.5)), tau, b, hard),
                    [0.5 + 0.3 * (1 - np.exp(-tf / tau))], note=f0)
        exc = sum(voiced(flat * d, rng, shaped=False) for d in spread(strings_, 0.0005)) / np.sqrt(strings_)
        exc = mixed(p, exc, codebook(n, p, rng), 1 - 0.5 * hard * np.exp(-t / 0.005))
        return decode(p, exc, k, np.exp(-t / life) * damped(n, held, 0.12))
    if v == "epiano":
        # a train through the fundamental's pole and a tine's narrow pole whose bandwidth opens fast
        tine = min(p["tine"] * f0, 12000.0)
        k = outline(count, [(f0, 0.3 * f0 + 20), (tine, 30 + 3000 * (1 - np.exp(-tf / (0.04 * hard))))], [0.85],
                    note=f0)
        env = np.exp(-t / (2.5 * p["decay"] * (262 / f0) ** 0.3)) * damped(n, held, 0.12)
        return decode(p, voiced(flat, rng, shaped=False), k, env)
    if v == "organ":
        # trains at the stops' pitches (8', 4', 16') through a pipe outline whose pole a rotor
        # sweeps; a key click of codebook noise
        s8, s4, s16 = p["stops"]
        s16 *= float(np.clip(700.0 / f0, 0.0, 1.0)) ** 2  # a sub-octave stop thins out at the top
        exc = s8 * voiced(flat, rng, shaped=False) + s4 * voiced(2 * flat, rng, shaped=False) + \
            0.35 * s16 * voiced(0.5 * flat, rng, shaped=False)
        rotor = np.sin(TWO_PI * p["motor"] * 0.25 * tf)
        k = outline(count, [(max(700.0, 1.2 * f0) * (1 + 0.15 * rotor), 500.0), (2600 * (1 + 0.1 * rotor), 1500.0)],
                    [0.55], note=f0)
        exc = mixed(p, exc, codebook(n, p, rng), 1 - 0.6 * np.exp(-t / 0.004))
        return decode(p, exc, k, adsr(n, held, 0.005, 0.1, 1.0, 0.05))
    if v == "mallet":
        # a narrow pole on the fourth harmonic dying into the fundamental's, a codebook tick; a
        # vibraphone's under its motor's tremolo
        marimba = p["bar"] == "marimba"
        die = np.exp(-tf / (0.05 if marimba else 0.3))
        pairs = [(f0, 0.06 * f0 + 5), (4 * f0, 30 + 1500 * (1 - die))]
        if 10 * f0 < 13000:
            pairs.append((10 * f0, 60 + 3000 * (1 - die ** 2)))
        k = outline(count, pairs, [0.3], note=f0)
        exc = mixed(p, voiced(flat, rng, shaped=False), codebook(n, p, rng), 1 - 0.5 * np.exp(-t / 0.003))
        env = np.exp(-t / ((0.5 if marimba else 2.0) * p["decay"])) * damped(n, held, 0.3 if marimba else 0.2)
        if not marimba:
            env = env * (0.65 + 0.35 * np.cos(TWO_PI * p["motor"] * t))
        return decode(p, exc, k, env)
    # clav: the patch's multipulse through a bright, nasal outline darkening quickly, choked
    k = outline(count, pluck(f0, count, tf, ((6, 0.25), (14, 0.6)), 0.25, b, hard), [-0.2], note=f0)
    return decode(p, multipulse(flat, p, rng), k, np.exp(-t / (0.9 * p["decay"])) * damped(n, held, 0.02))


def strings(p, f0, held, n, t, count, tf, v, b, hard, rng):
    cello = v == "cello" or f0 < 200
    body = [(110.0, 40.0), (220.0, 60.0), (600.0, 150.0), (1500.0, 500.0)] if cello else \
        [(280.0, 60.0), (460.0, 80.0), (1100.0, 200.0), (2800.0, 700.0)]
    if v == "pizzicato":
        k = outline(count, body + pluck(f0, count, tf, ((3, 0.5),), 0.15 * p["decay"], b, hard), [0.6], note=f0)
        env = np.exp(-t / (0.45 * p["decay"])) * damped(n, held, 0.1)
        return decode(p, voiced(np.full(n, f0), rng, shaped=False), k, env)
    # bowed: voiced trains mixed with a codebook bow through the body's poles, the bow's attack
    # widening them and the bridge hill rising with the level
    env = adsr(n, held, rng.uniform(0.08, 0.3), 0.5, 0.85, 0.3)
    level = at(level_of(env), p, count)
    attack = np.exp(-tf / 0.08)
    pairs = [(f * (1 + 0.1 * level * (i == 3)), w * (1 + 2 * attack)) for i, (f, w) in enumerate(body)]
    pairs.append(((3800.0 if not cello else 2600.0) * b, 1200.0))
    k = outline(count, pairs, [0.6 + 0.2 * (1 - level)], note=f0)
    players = 3 if v == "ensemble" else 1
    exc = np.zeros(n)
    for d in spread(players, 0.005):
        freq = vibrato(n, f0 * d, 0.006 + p["vibrato"] * 0.5, p["rate"], rng)
        exc += voiced(freq, rng, jitter=0.002 * p["jitter"], shimmer=0.05)
    exc /= np.sqrt(players)
    share = (0.8 if players > 1 else 0.88) - 0.3 * np.exp(-t / 0.06)
    return decode(p, mixed(p, exc, codebook(n, p, rng), share), k, env)


def synth(p, f0, held, n, t, count, tf, v, b, hard, rng):
    env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
    lf = at(lfo, p, count)
    if v == "saw_lead":
        # two trains through a real pole near DC (a saw's lean) and a pole pair the LFO moves, held
        # a frame, so the sweep steps at the frame rate
        k = outline(count, [(np.minimum(f0 * (3 + 6 * b * lf), 12000.0), 0.4 * f0 + 100)], [0.97], note=f0)
        exc = sum(voiced(freq * d, rng, shaped=False) for d in spread(2, p["detune"]))
        return decode(p, exc, k, env, smooth=False)
    if v == "square_lead":
        # two opposite pulses a period, the LFO moving their spacing like a pulse's width
        width = 0.5 - 0.4 * lfo * p["reach"] * 0.6
        k = outline(count, [(np.minimum(f0 * (4 + 3 * b), 12000.0), 0.8 * f0 + 200)], [0.97], note=f0)
        exc = sum(odd(freq * d, rng, width) for d in spread(2, p["detune"]))
        return decode(p, exc, k, env)
    if v == "pad":
        # three trains and a breath of codebook between the patch's two outlines, slowly morphed
        # by the coder's interpolation
        one, two = p["outlines"]
        ka = outline(count, [(1.2 * f0, f0)] + [(f, max(bw, 0.6 * f0)) for f, bw in one], [0.8], note=f0)
        kb = outline(count, [(1.2 * f0, f0)] + [(f, max(bw, 0.6 * f0)) for f, bw in two], [0.8], note=f0)
        k = blend(ka, kb, lf)
        exc = sum(voiced(freq * d, rng, shaped=False) for d in spread(3, p["detune"])) / np.sqrt(3)
        return decode(p, mixed(p, exc, codebook(n, p, rng), 0.93), k, env)
    # sweep pad: a pole pair stepping across the band a frame at a time over a wide one
    sweep = np.minimum(max(300.0, 1.2 * f0) * (20 ** (lf * p["reach"])), 12000.0)
    k = outline(count, [(sweep, 120 + 0.2 * sweep), (1.2 * f0, 0.5 * f0 + 60.0)], [0.7], note=f0)
    exc = sum(voiced(freq * d, rng, shaped=False) for d in spread(3, p["detune"])) / np.sqrt(3)
    return decode(p, mixed(p, exc, codebook(n, p, rng), 0.95), k, env, smooth=False)


def vowel_outline(count, vowel, tune, f0, wide=1.0):
    """A vowel's formants as pole pairs, over a wide pair just above the note (the glottis's own
    hump, which keeps the fundamental strong under a narrow first formant)."""
    widths = (60, 80, 110, 140)
    pairs = [(1.2 * f0, 0.8 * f0 + 50)] + [(f * tune, w * wide) for f, w in zip(VOWELS[vowel], widths)]
    return outline(count, pairs + [(4600 * tune, 300 * wide)], [0.75], note=f0)


def vocal(p, f0, held, n, t, count, tf, v, b, hard, rng):
    """Vowels' formants as poles, gliding to another vowel as the coder interpolates, with breath."""
    env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
    singers = {"solo": 1, "choir": 4, "ooh": 2}[v]
    first, second = (("u", "o") if v == "ooh" else (p["vowel"], p["second"]))
    mix = np.clip(tf / max(held / SR, 0.3), 0.0, 1.0) * p["glide"]
    wide = 1.0 + 0.3 * (singers > 1)
    k = blend(vowel_outline(count, first, p["tune"], f0, wide), vowel_outline(count, second, p["tune"], f0, wide),
              mix)
    exc = np.zeros(n)
    for d in spread(singers, 0.006):
        freq = vibrato(n, f0 * d, 0.012 + p["vibrato"], p["rate"], rng) * (1 + 0.002 * wander(n, 12, rng))
        exc += voiced(freq, rng, jitter=0.004 * p["jitter"], shimmer=0.06)
    exc /= np.sqrt(singers)
    return decode(p, mixed(p, exc, codebook(n, p, rng), 0.92 if singers == 1 else 0.85), k, env)


def winds(p, f0, held, n, t, count, tf, v, b, hard, rng):
    env = adsr(n, held, rng.uniform(0.03, 0.07), 0.2, 0.9, 0.08)
    level = at(level_of(env), p, count)
    freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
    if v == "clarinet":
        # opposite pulse pairs (odd harmonics) through a bore's poles opening with the breath
        k = outline(count, [(1400 * (0.8 + 0.4 * level * b), 300 + 500 * level), (2600.0, 900.0)],
                    [0.9 - 0.2 * level], note=f0)
        exc = mixed(p, odd(freq, rng, jitter=0.001 * p["jitter"]), codebook(n, p, rng), 0.97)
        return decode(p, exc, k, env)
    if v == "flute":
        # mostly breath of the codebook with a voiced share, through a dark outline on the low
        # harmonics; a chiff of noise at the onset
        k = outline(count, [(min(2 * f0, 9000.0), 0.5 * f0 + 100), (min(4 * f0, 11000.0), 1.5 * f0 + 300)], [0.85],
                    note=f0)
        share = 0.7 * b ** 0.3 - 0.6 * np.exp(-t / 0.03)
        return decode(p, mixed(p, voiced(freq, rng), codebook(n, p, rng), np.clip(share, 0.05, 0.95)), k, env)
    if v == "oboe":
        # a reed's train through nasal poles rising with the level
        k = outline(count, [(1100 * p["tune"] * (0.9 + 0.2 * level), 150.0), (2800 * p["tune"], 300.0),
                            (3800 * p["tune"], 400.0)], [0.3], note=f0)
        return decode(p, mixed(p, voiced(freq, rng, jitter=0.002 * p["jitter"]), codebook(n, p, rng), 0.96), k, env)
    # sax: a rough train with breath through poles opening with the level
    k = outline(count, [(500.0, 150 + 100 * level), (1500 * (0.9 + 0.2 * level * b), 300.0), (2600.0, 500.0)],
                [0.9 - 0.3 * level], note=f0)
    exc = voiced(freq, rng, jitter=0.01 * p["rough"], shimmer=0.1 * p["rough"])
    return decode(p, mixed(p, exc, codebook(n, p, rng), 0.9), k, env)


# ---- drums ---------------------------------------------------------------------------------------

def lpc_drum(piece, p, vel, rng):
    return edges(finish(hit(piece, p, vel, rng)), 0.0003, 0.005)


def hit(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    count, tf = frames(n, p)
    tune = p["tune"]
    acoustic = p["variant"] == "acoustic"
    hard = 0.85 + 0.3 * vel / 127
    if piece in ("kick", "tom"):
        # a train at the skin's falling pitch through a pole pair falling with it, and an acoustic
        # beater's codebook burst through a bright outline
        kick = piece == "kick"
        base = (50.0 if acoustic else 46.0) * tune if kick else rng.uniform(95, 220)
        fall = (2.2 * hard if acoustic else 3.0) if kick else 0.4 * hard
        bend = 0.035 if acoustic else 0.06
        freq = base * (1 + fall * np.exp(-t / bend))
        head = base * (1 + fall * np.exp(-tf / bend))
        tau = (0.3 if acoustic else 0.45) * p["decay"] ** 0.5 if kick else 0.25 * (150 / base) ** 0.3
        k = outline(count, [(head, 0.15 * head), (1.6 * head, 0.4 * head)], [0.5])
        y = decode(p, voiced(freq, rng, shaped=False), k, np.exp(-t / tau))
        if acoustic:
            click = decode(p, codebook(n, p, rng), outline(count, [(3000.0, 2500.0)], [-0.3]), np.exp(-t / 0.004))
            y = y + 0.25 * hard * fit(click, y)
        return y
    if piece == "snare":
        # a train on the head's slightly falling pitch through its pole pair, and the wires: the
        # codebook through a high outline
        base = (190.0 if acoustic else 180.0) * tune
        freq = base * (1 + 0.1 * hard * np.exp(-t / 0.02))
        k = outline(count, [(base * (1 + 0.1 * hard * np.exp(-tf / 0.02)), 40.0), (2.3 * base, 150.0)], [0.3])
        head = decode(p, voiced(freq, rng, shaped=False), k, np.exp(-t / (0.1 if acoustic else 0.06)))
        wk = outline(count, [(4200 * tune, 2500.0), (7500 * tune, 3000.0)], [-0.5])
        wires = decode(p, codebook(n, p, rng), wk, np.exp(-t / (0.15 if acoustic else 0.09)))
        return head + (0.8 + 0.3 * rng.uniform()) * fit(wires, head)
    kept = p.setdefault("metals", {}).setdefault(piece, [])
    if len(kept) < (3 if acoustic else 1):
        kept.append(metal(piece, p, n, t, count, tf, tune, acoustic, rng))
        return kept[-1].copy()
    return kept[int(rng.integers(len(kept)))].copy()


# a drum machine's metal: pole pairs at fixed, clashing frequencies (Hz)
METALS = (3150.0, 4730.0, 5870.0, 7410.0, 8830.0, 10650.0)


def metal(piece, p, n, t, count, tf, tune, acoustic, rng):
    """Hats and cymbals: the codebook through narrow poles at clashing frequencies (an acoustic
    kit's drawn for each take, a drum machine's fixed) over wide high ones, a crash's outline
    sinking as it rings, a ride's cup a narrow low pole."""
    decay = DRUM_DECAYS[piece]
    cymbal = piece in ("ride", "crash")
    freqs = np.sort(rng.uniform(2500, 11000, 6)) * tune if acoustic else np.array(METALS) * tune
    if not cymbal:
        freqs = np.minimum(freqs * 1.3, 14000.0)
    sink = 1 - 0.08 * (1 - np.exp(-tf / 0.5)) if piece == "crash" else 1.0
    pairs = [(f * sink, (60.0 if cymbal else 150.0) + 0.01 * f) for f in freqs]
    pairs += [(9000.0 * tune * sink, 4000.0), (13000.0, 3000.0)]
    if piece == "ride":
        pairs.append((720.0 * tune, 4.0))
    k = outline(count, pairs, [-0.4])
    return decode(p, codebook(n, p, rng), k, np.exp(-t / decay))


# ---- sound effects -------------------------------------------------------------------------------

def lpc_sfx(p, f0, held, vel, rng, release):
    return edges(finish(effect(p, f0, held, vel, rng, release)))


def effect(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    count, tf = frames(n, p)
    v, kind = p["variant"], p["kind"]
    if v == "bell":
        # a strike and a decaying codebook residual through narrow poles at a bell's partials,
        # their bandwidths widening over the note, the top first
        strike = 2 * f0
        pairs = []
        for ratio, tau in ((0.5, 2.5), (1.0, 1.5), (1.2 * p["clash"], 1.0), (1.5, 0.7), (2.0, 0.6), (2.76, 0.4)):
            if ratio * strike < 12000:
                bw = 1 / (np.pi * tau * p["decay"])
                pairs.append((ratio * strike, bw * (1 + ratio * tf)))
        k = outline(count, pairs, split=True)
        exc = np.zeros(n)
        exc[0] = np.sqrt(p["sub"])
        exc = exc + 0.05 * codebook(n, p, rng) * np.exp(-t / 0.3)
        return decode(p, exc, k)
    if v == "bird":
        chirp, gate = bird_song(f0, t, rng)
        song = at(chirp, p, count)
        gate = np.clip(np.convolve(gate, np.hanning(130) / 65.5, "same"), 0, 1) * env
        if kind < 0.5:
            # codebook noise through a very narrow pole on the song: a whistle
            k = outline(count, [(song, 25.0)])
            return decode(p, codebook(n, p, rng), k, gate)
        # a slow train through the pole and its octave: a buzzing, chattering call
        k = outline(count, [(song, 60.0), (np.minimum(2 * song, 14000.0), 200.0)])
        return decode(p, voiced(chirp / 5, rng, shaped=False), k, gate)
    if v == "phone":
        if kind < 0.5:
            # the ringer: a clapper's train at twenty strikes a second through two narrow bell poles
            fc = rng.uniform(800, 1400)
            k = outline(count, [(fc, 15.0), (1.2 * fc, 20.0)])
            cadence = (np.sin(TWO_PI * rng.uniform(0.3, 0.6) * t) > -0.2).astype(float)
            exc = voiced(np.full(n, 20.0), rng, shaped=False)
            return decode(p, exc, k, np.convolve(cadence, np.hanning(200) / 100.5, "same") * env)
        # a beeping tone: a train at the tone through a pole on it, gated in a pattern
        fc = rng.uniform(700, 1600)
        k = outline(count, [(fc, 60.0)], [0.5])
        gate = np.convolve(phone_ring(t * 0.25), np.hanning(100) / 50.5, "same")
        return decode(p, voiced(np.full(n, fc), rng, shaped=False), k, gate * env)
    if v == "shot":
        # a codebook burst through a falling outline, and a falling thump
        k = outline(count, [(500 + 3000 * np.exp(-tf / 0.05), 2500.0), (6000.0, 4000.0)], [0.3])
        bang = decode(p, codebook(n, p, rng), k, np.exp(-t / 0.06))
        rate = 60.0 * (1 + 4 * np.exp(-t / 0.02))
        kt = outline(count, [(60.0 * (1 + 4 * np.exp(-tf / 0.02)), 30.0)], [0.6])
        thump = decode(p, voiced(rate, rng, shaped=False), kt, np.exp(-t / 0.12))
        return bang + 0.6 * fit(thump, bang)
    if v == "engine":
        if kind < 0.5:
            # the firings: a misfiring, jittered train through exhaust poles that wander with the
            # throttle, with a codebook rasp
            throttle = np.clip(1 + 0.08 * wander(n, 1.5, rng), 0.8, 1.2)
            rate = rng.uniform(8, 30) * throttle
            thr = at(throttle, p, count)
            k = outline(count, [(120 * thr, 80.0), (350 * thr, 200.0), (900 * thr, 600.0)], [0.9])
            exc = mixed(p, pulses(rate, rng, jitter=0.05, shimmer=0.2, keep=0.9), codebook(n, p, rng), 0.8)
            return decode(p, exc, k, np.clip(1 + 0.5 * wander(n, 20, rng), 0.2, 1.8) * env)
        # a siren: a train at a swept pitch through a fixed outline
        centre = rng.uniform(500, 900)
        freq = centre * (1 + 0.35 * np.sin(TWO_PI * rng.uniform(0.2, 1.5) * t + rng.uniform(0, TWO_PI)))
        k = outline(count, [(1200.0, 400.0), (2600.0, 900.0)], [0.6])
        return decode(p, voiced(freq, rng, shaped=False), k, env)
    if v == "reverse":
        # the codebook through an outline opening as it swells, cut off at the release
        swell = np.clip(t / max(held / SR, 0.1), 0, 1)
        sw = at(swell, p, count)
        k = outline(count, [(300 + 6000 * sw ** 2, 200 + 3000 * sw), (8000.0, 3000.0)], [0.8 - 0.9 * sw])
        cut = 0.5 - 0.5 * np.cos(np.pi * np.clip((held / SR - t) / 0.02 + 1, 0, 1))
        return decode(p, codebook(n, p, rng), k, swell ** 3 * cut)
    swell = 0.5 + 0.5 * np.sin(TWO_PI * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    sw = at(swell, p, count)
    if v == "wind":
        # the codebook through a pole that wanders with the gusts, narrowing to a whistle at their top
        centre = (400 + 1400 * sw) * (1 + 0.1 * at(wander(n, 3, rng), p, count))
        k = outline(count, [(centre, 500 - 380 * sw), (300.0, 800.0)], [0.85])
        return decode(p, codebook(n, p, rng), k, swell * env)
    # sea: the codebook through a low outline that opens as the surf surges
    surge = sw ** 2
    k = outline(count, [(500 + 1500 * surge, 1200.0 + 800 * surge), (150.0, 300.0)], [0.95 - 0.3 * surge])
    return decode(p, codebook(n, p, rng), k, (0.3 + swell ** 2) * env)
