"""The `fbam` family: feedback amplitude modulation, as Kleimola, Lazzarini, Timoney and Välimäki
described it. An oscillator's output multiplies, through a feedback coefficient, its own next
sample: y[n] = c[n]·(1 + β·y[n−1]), c a cosine at the note. With β = 0 it is the cosine; as β
grows the feedback piles harmonics on it, their levels falling roughly as a geometric series of
ratio (1 − sqrt(1 − β²))/β (the recursion is close to c/(1 − βc) when the note is low), so β
moves one voice from a pure tone to a bright, saw-like series. Every variant of the published
technique is used: feedback through a delay of more than one sample, here a fraction of the
period, which bends the series into a comb-like, nasal outline; a second oscillator's output fed
into the first (coupled), whose sidebands land round the first's harmonics, harmonic when the
second is a whole multiple of the note and clanging when it is not; a second-order form,
y[n] = c[n]·(1 + β1·y[n−1] + β2·y[n−2]), β2 tilting the series; and β moved by envelopes over
each note: a pluck's falling as it darkens, a brass swell's rising with the level, a pad's
drifting with its LFO. Odd-harmonic voices (clarinets, square leads) are two FBAMs of opposite β
summed: the one with −β is the other half a period on with its sign turned, so the sum keeps only
the odd harmonics.
The recursion is linear in y, y[n] = c[n] + a[n]·y[n−1] with a[n] = β[n]·c[n], so it is computed
in chunks of about the square root of its length, all chunks stepping together from a zero state
while each keeps the product of its a's, and the chunks' true starting states are then carried
across in one short pass; a delay of D samples is D such recursions interleaved, and the second
order carries a pair of homogeneous solutions beside the zero-state one. It is exact, not an
approximation, and never divides. |c| ≤ 1 and |β| (or |β1| + |β2|) held below 0.97 keep it bounded
by 1/(1 − 0.97); every voice runs at twice the rate and is brought down through a
polyphase low-pass whose stop band is below −85 dB, and β is held, by the highest frequency a
voice reaches, to what leaves its harmonics past the fold below −90 dB, so what folds back is far
down; a high note is therefore a purer one. The series' DC, which follows β, is taken off as it
goes. Noise is FBAM on oscillators whose frequency is shaken by low-passed noise, or on coupled
oscillators at clashing ratios, for breath, bows, wires, hats and cymbals. Shaping outside the
recursion is fixed and slight: vowels' and bodies' fixed resonances mixed in under the voice, a
soft clipper at the high rate and a fixed cabinet low-pass for overdriven guitars, what is left
below 20 Hz taken off.

How it differs from each of the other families, in a line each:
additive: no partial is set on its own; the series is made by a recursion and shaped by β.
subtractive: no bright source filtered darker; brightness is β, moved directly.
physical: the recursion remembers one or a few past samples, not a waveguide's period, and
    models no string, tube or throat.
fm: nothing modulates a phase; the feedback multiplies the amplitude.
wavetable: no stored cycle is scanned.
granular: no grains; every voice is one continuous recursion.
phasedist: no cosine read through a bent phase.
chiptune: nothing held, stepped or bit-crushed, and nothing aliases.
vocoder: no carrier through a channel bank.
spectral: nothing drawn in a short-time Fourier domain.
westcoast: no folder and no low-pass gate.
fof: no formant grains fired every period.
terrain: no surface read along an orbit.
gendyn: no random-walk polygon.
limitcycle: no nonlinear differential equation integrated; the recursion is linear in its output.
scanned: no slowly moving object's shape is read out.
sync: no slave restarted by a master.
walsh: no Walsh staircases.
dsf: no closed-form series; the series is a recursion's, and its tilt moves with β sample by sample.
shifter: nothing moved by a number of hertz.
modal: no bank of resonant modes rung by an excitation.
shaper: no transfer function over a sinusoid; the output's own past multiplies the cosine.
ringmod: products of oscillators only as feedback into a recursion, never as a plain product.
dispersion: no allpass chains, delay loops or networks; the delays are a few samples of one oscillator's feedback.
pulsar: no pulsarets and silence.
subharmonic: no dividers and no undertone grid.
lpc: no excitation through an all-pole lattice; the pole is the cosine's own feedback, moving at the
    note's rate.
paf: no formant carriers times a bell; the series comes from feedback, and formants are carriers
    with a fundamental's FBAM fed back into them.

How each class is voiced: plucked basses, guitars, pianos, clavs and pizzicato a β struck high and
falling, the picked ones with a click of FBAM on a shaken oscillator; guitars' and pizzicato's fixed
body resonances under the voice; overdriven guitars held longer through the soft clipper; a synth
bass β swept down from high like a closing filter over a low-β sub; a fretless a slide with β rising
and falling through a period-fraction delay (the mwah). Brass the second order, β1 rising with the
swell and β2 tilting it, a scoop, a section three players. Electric pianos a low-β fundamental with
a tine oscillator coupled into it, its coupling dying fast; organs low-β FBAMs at the stops and a
pipe whose β a rotor moves, a key click; mallets a coupled fourth harmonic dying into the
fundamental; clavs a high β through a period-fraction delay, falling fast, choked. Bowed strings β
rising with the bow on a vibrato fundamental shaken a little, fixed body resonances under it; an
ensemble three. Saw leads a high β the LFO moves; square leads the odd pair; pads the second
order, its β's drifting with the LFO; sweep pads a period-fraction delay the LFO sweeps. Voices a
fundamental's FBAM fed into carriers at the harmonics nearest the vowel's formants, over fixed
vowel resonances, with jitter and a shaken breath; a choir four. Clarinets the odd pair opening with
the breath, flutes a low β with a shaken breath and a chiff, oboes a nasal period-fraction delay and
coupled formants, saxes a high β on a rough oscillator. Kicks and toms a β falling with a falling
pitch; snares a head so and wires of FBAM on a shaken oscillator; hats and cymbals coupled pairs at
clashing ratios on shaken oscillators. Effects: wind and sea FBAM on shaken oscillators, β and
pitch wandering and surging; birds a low β on the song, or a coupled buzz; phones a coupled pair
at a bell's ratio under a twenty-hertz clapper, or a beep; shots a shaken burst swept down and a
falling thump; bells coupled pairs at a bell's partials; engines a high β at a shaken firing rate,
or a swept siren; reverse a β and a pitch rising on a shaken oscillator, swelling, cut off.
"""

import numpy as np
from scipy import signal

from voices import (DRUM_DECAYS, SR, VOWELS, adsr, bird_song, damped, drum_samples, edges, effect_frame, fit,
                    highpass, lowpass, phone_ring, resonator, spread, synth_voice_frame, times, vibrato, wander)

TWO_PI = 2 * np.pi
OS = 2  # the recursion's rate, in multiples of SR
RATE = OS * SR
SAFE = 0.97  # the most feedback any voice gets, however low its note
FOLD = RATE - SR / 2  # a harmonic above this folds back into the band
FLOOR = 3e-5  # what a harmonic past the fold may keep of the fundamental (about −90 dB)
# the way down: a Kaiser-windowed low-pass, its pass band to about 13 kHz and its stop band past
# about 16 kHz below −85 dB, run polyphase; a sharper one costs more than the band it would keep
DOWN = signal.firwin(127, 14500.0, window=("kaiser", 8.6), fs=RATE)


# ---- the recursion -------------------------------------------------------------------------------

def recur(b, a):
    """y[n] = b[n] + a[n]·y[n−1] along the last axis of 2-D arrays, from y[−1] = 0: chunks run side
    by side from zero with their products of a kept, then their true starts are carried across."""
    rows, n = b.shape
    size = max(16, int(np.sqrt(n)))
    count = -(-n // size)
    pad = ((0, 0), (0, count * size - n))
    bb = np.pad(b, pad).reshape(rows, count, size)
    aa = np.pad(a, pad).reshape(rows, count, size)
    y = np.empty_like(bb)
    g = np.empty_like(aa)
    state = np.zeros((rows, count))
    gain = np.ones((rows, count))
    for k in range(size):
        state = bb[:, :, k] + aa[:, :, k] * state
        gain = aa[:, :, k] * gain
        y[:, :, k] = state
        g[:, :, k] = gain
    start = np.zeros((rows, count))
    s = np.zeros(rows)
    for m in range(count):
        start[:, m] = s
        s = y[:, m, -1] + g[:, m, -1] * s
    y += g * start[:, :, None]
    return y.reshape(rows, count * size)[:, :n]


def recur_lag(b, a, lag):
    """y[n] = b[n] + a[n]·y[n−lag]: `lag` interleaved first-order recursions."""
    n = b.size
    if lag <= 1:
        return recur(b[None], a[None])[0]
    m = -(-n // lag)
    bb = np.pad(b, (0, m * lag - n)).reshape(m, lag).T
    aa = np.pad(a, (0, m * lag - n)).reshape(m, lag).T
    return recur(bb, aa).T.reshape(-1)[:n]


def recur2(b, a1, a2):
    """y[n] = b[n] + a1[n]·y[n−1] + a2[n]·y[n−2]: chunks side by side from zero, each with the two
    homogeneous solutions started from a unit last and a unit second-to-last sample, joined by
    carrying the true pair of samples across chunk boundaries."""
    n = b.size
    size = max(16, int(np.sqrt(n)))
    count = -(-n // size)
    pad = (0, count * size - n)
    bb, p1, p2 = (np.pad(x, pad).reshape(count, size) for x in (b, a1, a2))
    y, h1, h2 = (np.empty((count, size)) for _ in range(3))
    # state: (previous, one before) for the zero-state run and the two homogeneous ones
    y0, y00 = np.zeros(count), np.zeros(count)
    u0, u00 = np.ones(count), np.zeros(count)
    v0, v00 = np.zeros(count), np.ones(count)
    for k in range(size):
        y0, y00 = bb[:, k] + p1[:, k] * y0 + p2[:, k] * y00, y0
        u0, u00 = p1[:, k] * u0 + p2[:, k] * u00, u0
        v0, v00 = p1[:, k] * v0 + p2[:, k] * v00, v0
        y[:, k], h1[:, k], h2[:, k] = y0, u0, v0
    last, before = np.zeros(count), np.zeros(count)
    s1 = s2 = 0.0
    for m in range(count):
        last[m], before[m] = s1, s2
        e1 = y[m, -1] + h1[m, -1] * s1 + h2[m, -1] * s2
        e2 = y[m, -2] + h1[m, -2] * s1 + h2[m, -2] * s2
        s1, s2 = e1, e2
    y += h1 * last[:, None] + h2 * before[:, None]
    return y.reshape(-1)[:n]


# ---- the oscillator ------------------------------------------------------------------------------

def control(x, n):
    """A control (one a sample at SR, or a number) at the recursion's rate."""
    x = np.broadcast_to(np.asarray(x, dtype=np.float64), (n,))
    if np.all(x == x[0]):
        return np.full(n * OS, float(x[0]))
    return np.interp(np.arange(n * OS) / OS, np.arange(n), x)


def down(y, n):
    return signal.resample_poly(y, 1, OS, window=DOWN)[:n]


def ceiling(top):
    """The most β for a voice reaching `top` Hz: its harmonics past the fold held below FLOOR."""
    k = max(FOLD / max(top, 1.0), 2.0)
    r = FLOOR ** (1.0 / (k - 1))
    return min(SAFE, 2 * r / (1 + r * r))


def cosine(freq, n, start):
    return np.cos(TWO_PI * (np.cumsum(control(freq, n)) / RATE + start))


def fbam(freq, beta, n=None, start=0.0, lag=0.0, beta2=None, other=None, couple=0.0, top=None, rate=False):
    """One FBAM oscillator at `freq` Hz with feedback `beta` (numbers or one a sample at SR).
    `lag`, a fraction of the note's period, feeds back through that delay instead of one sample;
    `beta2` adds the second-order term; `other` (a high-rate signal) is a second oscillator fed into
    this one by `couple`. β is held to what the highest frequency the voice reaches allows; `top`
    names that frequency when the coupling reaches above the note's harmonics. Returns samples at
    SR with the series' DC taken off, or at the high rate with `rate`."""
    freq = np.asarray(freq, dtype=np.float64)
    n = freq.size if n is None and freq.ndim else n
    c = cosine(freq, n, start)
    cap = ceiling(top if top is not None else float(np.max(freq)))
    b1 = control(beta, n)
    b2 = None if beta2 is None else control(beta2, n)
    # the sum of the feedbacks' magnitudes is what bounds the recursion and sets its brightness
    total = np.abs(b1) + (0 if b2 is None else np.abs(b2))
    scale = np.minimum(1.0, cap / np.maximum(total, 1e-12))
    b1 = b1 * scale
    # the second oscillator enters a sample late, as the output's own feedback does
    drive = c if other is None else c * (1 + control(couple, n) * np.concatenate([[0.0], other[:-1]]))
    if b2 is not None:
        y = recur2(drive, b1 * c, b2 * scale * c)
    else:
        lagged = int(round(lag * RATE / max(float(np.mean(freq)), 1.0))) if lag else 1
        y = recur_lag(drive, b1 * c, max(1, lagged))
    # the series' mean for a slowly moving β, (1/sqrt(1 − β²) − 1)/β, taken off as β moves
    bb = np.clip(np.abs(b1), 1e-6, SAFE)
    y = y - np.sign(b1) * (1 / np.sqrt(1 - bb * bb) - 1) / bb * (other is None and b2 is None)
    return y if rate else down(y, n)


def odd(freq, beta, n=None, start=0.0):
    """Two FBAMs of opposite β summed: only the odd harmonics are left."""
    return 0.5 * (fbam(freq, beta, n, start) + fbam(freq, -np.asarray(beta), n, start))


def players(freqs, beta, rng, **kw):
    """Several players of one part, each its own oscillator, from random phases."""
    return sum(fbam(f, beta, start=rng.uniform(), **kw) for f in freqs) / np.sqrt(len(freqs))


def shaken(freq, depth, rng, rate=3000.0):
    """An oscillator's frequency shaken by low-passed noise: its harmonics blur into noise bands."""
    freq = np.asarray(freq, dtype=np.float64)
    shake = lowpass(rng.standard_normal(freq.size), rate)
    shake /= np.std(shake) + 1e-12
    return freq * np.clip(1 + depth * shake, 0.05, 3.0)


def coupled(f1, f2, beta, couple, n, rng, beta2=0.3):
    """A second oscillator (its own FBAM) fed into the first: sidebands of one round the other's
    harmonics, clanging when their ratio is not whole."""
    f1 = np.broadcast_to(np.asarray(f1, dtype=np.float64), (n,))
    f2 = np.broadcast_to(np.asarray(f2, dtype=np.float64), (n,))
    top = float(np.max(f1) + np.max(f2))
    second = fbam(f2, beta2, n, rng.uniform(), top=top, rate=True)
    return fbam(f1, beta, n, rng.uniform(), other=second, couple=couple, top=top)


def carrier(f0, freq, centre, beta0, couple, n, start, gain=1.0, base=None):
    """A formant: a carrier on the harmonic nearest `centre`, the fundamental's FBAM fed into it,
    so a band of the fundamental's series lands round the carrier, every line a harmonic."""
    h = max(1, int(round(float(np.mean(centre)) / f0)))
    freq = np.asarray(freq, dtype=np.float64)
    if h * f0 > 13000:
        return np.zeros(n)
    top = float(np.max(freq)) * (h + 1)
    if base is None:
        base = fbam(freq, beta0, n, start, top=top, rate=True)
    # the carrier's phase is h times the fundamental's, so it stays aligned to the period
    return gain * fbam(h * freq, 0.2, n, (h * start) % 1.0, other=base, couple=couple, top=top)


def bodied(y, forms, share=0.5):
    """Fixed resonances (centre, width Hz) mixed in under the voice: a body or a vowel's colour."""
    body = sum(g * resonator(y, f, w) for f, w, g in forms)
    return y + share * fit(body, y)


def click(n, t, rng, tau, bright=0.8):
    """A pick's, a hammer's or a key's tick: a bright FBAM on a shaken oscillator, gone in ms."""
    return fbam(shaken(np.full(n, 900.0), 0.8, rng, 6000.0), bright) * np.exp(-t / tau)


def clipped(x, gain):
    """A soft clipper at the high rate, so what it makes above the band does not fold back."""
    n = x.size
    hi = signal.resample_poly(x / (np.max(np.abs(x)) + 1e-12), OS, 1)
    return down(np.tanh(gain * hi), n)


def finish(y):
    return highpass(y, 20.0, 4)


def level_of(env):
    return env / (np.max(env) + 1e-12)


# ---- notes ---------------------------------------------------------------------------------------

def fbam_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    make = {"bass": bass, "brass": brass, "guitar": guitar, "keys": keys, "strings": strings, "synth": synth,
            "vocal": vocal, "woodwinds": winds}.get(cls)
    if make is None:
        return np.zeros(n)
    hard = 0.85 + 0.15 * vel / 127  # a harder note is struck with more feedback
    return edges(finish(make(p, f0, held, n, times(n), p["variant"], p["bright"], hard, rng)))


def struck(t, tau, b, hard, floor=0.15, peak=0.9):
    """A pluck's β: struck high and falling towards a floor as the note darkens."""
    return np.clip((floor + (peak - floor) * np.exp(-t / tau)) * b * hard, 0.0, SAFE)


def bass(p, f0, held, n, t, v, b, hard, rng):
    flat = np.full(n, f0)
    if v == "synth":
        # β swept down from high like a closing filter, two detuned, over a low-β sub
        env = adsr(n, held, 0.004, 0.25, 0.7, 0.05)
        close = struck(t, 0.15 * p["decay"], min(b, 1.0), 1.0, 0.2, 0.97)
        y = sum(fbam(flat * d, close, start=rng.uniform()) for d in spread(2, p["detune"]))
        return (y + 0.6 * fbam(flat, 0.15)) * env
    if v == "fretless":
        # a slide into the pitch, β rising and falling through a period-fraction delay (the mwah)
        freq = vibrato(n, f0, 0.004, 5.0, rng) * (1 - 0.03 * np.exp(-t / 0.06))
        swell = (1 - np.exp(-t / 0.05)) * np.exp(-t / 0.5)
        y = fbam(freq, 0.3 + 0.5 * b * swell, lag=p["lag"])
        return y * np.exp(-t / (1.6 * p["decay"])) * damped(n, held, 0.06)
    pick = v == "pick"
    y = fbam(flat, struck(t, (0.2 if pick else 0.4) * p["decay"], b, hard, 0.2, 0.95 if pick else 0.75))
    if pick:
        y = y + 0.3 * fit(click(n, t, rng, 0.006), y)
    return y * np.exp(-t / (1.5 * p["decay"])) * damped(n, held, 0.06)


def brass(p, f0, held, n, t, v, b, hard, rng):
    """The second order, β1 rising with the swell and β2 tilting it, on a scooped pitch."""
    env = adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.85, 0.1)
    level = level_of(env)
    dark = {"trumpet": 1.0, "trombone": 0.9, "horn": 0.75, "section": 0.95}[v]
    beta1 = np.clip((0.25 + 0.6 * level * p["reach"]) * b * dark * hard, 0.0, 0.9)
    beta2 = p["tilt"] * beta1
    count = 3 if v == "section" else 1
    freqs = [vibrato(n, f0 * d, p["vibrato"] * 0.5, p["rate"], rng) * (1 - 0.025 * np.exp(-t / 0.05))
             for d in spread(count, 0.004)]
    y = players(freqs, beta1, rng, beta2=beta2)
    # the brassy formants: carriers with the fundamental fed into them, opening with the swell
    start = rng.uniform()
    for centre, share in ((1200.0, 0.7), (2500.0, 0.35)):
        y = y + share * level * carrier(f0, freqs[0], centre * dark * b, beta1, 0.9 * level, n, start)
    if v == "horn":
        y = lowpass(y, 2500.0, 2)  # the bell turned away
    return y * env


GUITAR_BODY = {"nylon": [(105.0, 60.0, 1.0), (230.0, 80.0, 0.7)],
               "steel": [(100.0, 60.0, 0.8), (210.0, 70.0, 0.8), (420.0, 120.0, 0.5)],
               "clean": [(2600.0, 400.0, 0.5)]}


def guitar(p, f0, held, n, t, v, b, hard, rng):
    flat = np.full(n, f0)
    if v in ("overdrive", "distortion"):
        # a bright pluck held longer, through the soft clipper and a fixed cabinet low-pass
        y = fbam(flat, struck(t, 1.0 * p["decay"], b, hard, 0.4, 0.9))
        y = y * np.exp(-t / (3.0 * p["decay"])) * damped(n, held, 0.08)
        gain = (1.0 + 0.25 * p["drive"]) if v == "overdrive" else (2.0 + 0.6 * p["drive"])
        return lowpass(clipped(y, gain), 4500.0, 4)
    tau, peak, life = {"nylon": (0.3, 0.7, 1.4), "steel": (0.4, 0.9, 2.0), "clean": (0.5, 0.8, 2.5)}[v]
    y = fbam(flat, struck(t, tau * p["decay"], b, hard, 0.15, peak), lag=p["lag"] * (v == "clean") * 0.3)
    y = bodied(y, GUITAR_BODY[v], 0.4)
    if v != "nylon":
        # the steel's and the pickup's brightness: an upper carrier with the string fed into it
        up = carrier(f0, flat, (5 if v == "steel" else 4) * f0 * b, 0.5, 0.9, n, 0.0)
        y = y + 0.5 * np.exp(-t / (tau * p["decay"])) * up
    if v == "steel":
        y = y + 0.25 * hard * fit(click(n, t, rng, 0.004), y)
    return y * np.exp(-t / (life * p["decay"])) * damped(n, held, 0.1)


def keys(p, f0, held, n, t, v, b, hard, rng):
    flat = np.full(n, f0)
    if v == "piano":
        # one to three strings a cent or so apart, β falling sooner the higher the note, a tick
        count = 1 if f0 < 60 else (2 if f0 < 220 else 3)
        tau = float(np.clip(0.8 * p["decay"] * (262 / f0) ** 0.5, 0.1, 2.0))
        life = float(np.clip(3.0 * p["decay"] * (262 / f0) ** 0.4, 0.4, 8.0))
        beta = struck(t, tau, b, hard, 0.1, 0.8)
        y = players([flat * d for d in spread(count, 0.0005)], beta, rng)
        y = y + 0.5 * np.exp(-t / tau) * carrier(f0, flat, 4 * f0 * b, beta, 0.9, n, rng.uniform())
        y = y + 0.15 * hard * fit(click(n, t, rng, 0.005), y)
        return y * np.exp(-t / life) * damped(n, held, 0.12)
    if v == "epiano":
        # a low-β fundamental with a tine oscillator coupled into it, the coupling dying fast
        tine = min(p["tine"] * f0, 12000.0)
        die = np.exp(-t / (0.06 * hard))
        y = coupled(flat, np.full(n, tine), 0.25, 0.9 * die * hard, n, rng, 0.1)
        env = np.exp(-t / (2.5 * p["decay"] * (262 / f0) ** 0.3)) * damped(n, held, 0.12)
        return y * env
    if v == "organ":
        # low-β FBAMs at the stops (8', 4', 2') and a pipe whose β a rotor moves; a key click
        s8, s4, s2 = p["stops"]
        rotor = 0.5 + 0.5 * np.sin(TWO_PI * p["motor"] * 0.25 * t)
        y = s8 * fbam(flat, 0.2 + 0.4 * rotor * b) + s4 * fbam(2 * flat, 0.15, start=rng.uniform()) \
            + s2 * fbam(4 * flat, 0.1, start=rng.uniform())
        y = y + 0.1 * fit(click(n, t, rng, 0.004), y)
        return y * adsr(n, held, 0.005, 0.1, 1.0, 0.05)
    if v == "mallet":
        # a coupled fourth harmonic dying into the fundamental; a vibraphone under its tremolo
        marimba = p["bar"] == "marimba"
        die = np.exp(-t / (0.05 if marimba else 0.3))
        y = coupled(flat, 4 * flat, 0.1, 0.8 * die, n, rng, 0.2 * die)
        y = y + 0.1 * fit(click(n, t, rng, 0.003, 0.5), y)
        env = np.exp(-t / ((0.5 if marimba else 2.0) * p["decay"])) * damped(n, held, 0.3 if marimba else 0.2)
        if not marimba:
            env = env * (0.65 + 0.35 * np.cos(TWO_PI * p["motor"] * t))
        return y * env
    # clav: a high β through a period-fraction delay (nasal), falling fast, choked
    beta = struck(t, 0.25, b, hard, 0.4, 0.95)
    y = fbam(flat, beta, lag=p["lag"]) + 0.6 * np.exp(-t / 0.25) * carrier(f0, flat, 6 * f0 * b, beta, 0.9, n, 0.0)
    return y * np.exp(-t / (0.9 * p["decay"])) * damped(n, held, 0.02)


STRING_BODY = {True: [(110.0, 40.0, 0.5), (220.0, 60.0, 0.5), (600.0, 150.0, 0.4), (1500.0, 400.0, 0.3)],
               False: [(280.0, 60.0, 0.5), (460.0, 80.0, 0.5), (1100.0, 200.0, 0.4), (2800.0, 600.0, 0.3)]}


def strings(p, f0, held, n, t, v, b, hard, rng):
    cello = v == "cello" or f0 < 200
    if v == "pizzicato":
        y = fbam(np.full(n, f0), struck(t, 0.15 * p["decay"], b, hard, 0.1, 0.7))
        return bodied(y, STRING_BODY[cello], 0.5) * np.exp(-t / (0.45 * p["decay"])) * damped(n, held, 0.1)
    # bowed: β rising with the bow on a vibrato pitch shaken a little for the hair, the attack
    # scratching brighter, the body's fixed resonances under it
    env = adsr(n, held, rng.uniform(0.08, 0.3), 0.5, 0.85, 0.3)
    level = level_of(env)
    attack = np.exp(-t / 0.08)
    beta = np.clip((0.45 + 0.35 * level + 0.15 * attack) * b, 0.0, 0.93)
    count = 3 if v == "ensemble" else 1
    freqs = [shaken(vibrato(n, f0 * d, 0.006 + p["vibrato"] * 0.5, p["rate"], rng), 0.004 * p["rough"], rng)
             for d in spread(count, 0.005)]
    y = bodied(players(freqs, beta, rng), STRING_BODY[cello], 0.5)
    # the bridge hill: a carrier with the fundamental fed into it, rising with the bow
    hill = carrier(f0, freqs[0], (1800.0 if cello else 2800.0) * b, beta, 0.8 * level, n, rng.uniform())
    return (y + 0.5 * level * hill) * env


def synth(p, f0, held, n, t, v, b, hard, rng):
    env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
    if v == "saw_lead":
        # a high β (saw-like) that the LFO moves, two detuned players
        beta = np.clip(0.75 + 0.2 * b * lfo, 0, SAFE)
        y = players([freq * d for d in spread(2, p["detune"])], beta, rng)
        # a carrier on an upper harmonic the LFO feeds harder and softer, like a wobbling filter
        return (y + 0.6 * carrier(f0, freq, f0 * (3 + 4 * b), beta, 0.4 + 0.6 * lfo, n, rng.uniform())) * env
    if v == "square_lead":
        # the odd pair, its β moved by the LFO
        beta = np.clip(0.6 + 0.3 * b * lfo * p["reach"], 0, SAFE)
        return sum(odd(freq * d, beta, start=rng.uniform()) for d in spread(2, p["detune"])) / np.sqrt(2) * env
    if v == "pad":
        # the second order, its β's drifting with the slow LFO between two tilts
        beta1 = np.clip(0.4 + 0.35 * b * lfo, 0, 0.85)
        beta2 = p["tilt"] * (1 - 2 * lfo) * beta1
        return players([freq * d for d in spread(3, p["detune"])], beta1, rng, beta2=beta2) * env
    # sweep pad: a high β through period-fraction delays, two sets of players at a short and a
    # long fraction crossfaded by the LFO, which moves the series' notches through the sound
    beta = 0.85 * min(b, 1.1)
    short = sum(fbam(freq * d, beta, start=rng.uniform(), lag=0.1 + 0.1 * p["lag"]) for d in spread(2, p["detune"]))
    long = sum(fbam(freq * d, beta, start=rng.uniform(), lag=0.5) for d in spread(2, p["detune"]))
    return ((1 - lfo) * short + lfo * fit(long, short)) * env


def vocal(p, f0, held, n, t, v, b, hard, rng):
    """A fundamental's FBAM fed into carriers at the harmonics nearest the vowel's formants, on
    jittered pitches, over the vowel's fixed resonances, with a shaken breath."""
    env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
    singers = {"solo": 1, "choir": 4, "ooh": 2}[v]
    vowel = "u" if v == "ooh" else p["vowel"]
    forms = [f * p["tune"] for f in VOWELS[vowel]]
    y = np.zeros(n)
    for d in spread(singers, 0.006):
        freq = vibrato(n, f0 * d, 0.012 + p["vibrato"], p["rate"], rng) * (1 + 0.002 * p["jitter"] * wander(n, 12, rng))
        start = rng.uniform()
        # one fundamental's FBAM feeds every formant's carrier; held to what the highest carrier allows
        top = float(np.max(freq)) * (max(1, round(max(forms[:3]) / (f0 * d))) + 1)
        base = fbam(freq, 0.4, n, start, top=top, rate=True)
        one = fbam(freq, 0.35, start=start)
        for f, g in zip(forms[:3], (1.0, 0.5, 0.25)):
            one = one + g * carrier(f0 * d, freq, f, 0.4, 0.8, n, start, base=base)
        y += one
    y = bodied(y / np.sqrt(singers), [(f, w, g) for f, w, g in zip(forms, (90, 110, 150, 180), (1.0, 0.5, 0.3, 0.2))],
               0.6)
    breath = highpass(fbam(shaken(np.full(n, f0), 0.5, rng), 0.6), 1500.0)
    return (y + 0.06 * fit(breath, y)) * env


def winds(p, f0, held, n, t, v, b, hard, rng):
    env = adsr(n, held, rng.uniform(0.03, 0.07), 0.2, 0.9, 0.08)
    level = level_of(env)
    freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
    if v == "clarinet":
        # the odd pair opening with the breath
        return odd(freq, np.clip((0.3 + 0.5 * level) * b, 0, 0.9)) * env
    if v == "flute":
        # a low β, a breath of FBAM on a shaken oscillator and a chiff
        y = fbam(freq, 0.15 + 0.1 * b)
        breath = highpass(fbam(shaken(2 * freq, 0.35, rng), 0.7), 1200.0)
        chiff = np.exp(-t / 0.03)
        return (y + (0.06 + 0.4 * chiff) * fit(breath, y)) * env
    if v == "oboe":
        # nasal: a period-fraction delay with coupled formants rising with the level
        y = fbam(freq, np.clip((0.5 + 0.3 * level) * b, 0, 0.9), lag=p["lag"])
        start = rng.uniform()
        y = y + carrier(f0, freq, 1100 * p["tune"], 0.5, 0.8 * level, n, start) \
            + 0.4 * carrier(f0, freq, 2800 * p["tune"], 0.5, 0.8 * level, n, start)
        return y * env
    # sax: a high β rising with the level on a rough oscillator
    y = fbam(shaken(freq, 0.01 * p["rough"], rng), np.clip((0.55 + 0.35 * level) * b, 0, 0.93))
    return bodied(y, [(500.0, 200.0, 1.0), (1500.0, 400.0, 0.5)], 0.4) * env


# ---- drums ---------------------------------------------------------------------------------------

def fbam_drum(piece, p, vel, rng):
    return edges(finish(hit(piece, p, vel, rng)), 0.0003, 0.005)


def hit(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    tune = p["tune"]
    acoustic = p["variant"] == "acoustic"
    hard = 0.85 + 0.15 * vel / 127
    if piece in ("kick", "tom"):
        # a β falling with a falling pitch: bright at the beater, a near-pure thump after
        kick = piece == "kick"
        base = (50.0 if acoustic else 46.0) * tune if kick else rng.uniform(95, 220)
        fall = (2.2 * hard if acoustic else 3.0) if kick else 0.4 * hard
        bend = 0.035 if acoustic else 0.06
        freq = base * (1 + fall * np.exp(-t / bend))
        beta = (0.1 + 0.8 * hard * np.exp(-t / (0.012 if acoustic else 0.02)))
        tau = (0.3 if acoustic else 0.45) * p["decay"] ** 0.5 if kick else 0.25 * (150 / base) ** 0.3
        y = fbam(freq, beta) * np.exp(-t / tau)
        if acoustic:
            y = y + 0.15 * hard * fit(click(n, t, rng, 0.004), y)
        return y
    if piece == "snare":
        # the head, a falling pitch, and the wires: a high β on a strongly shaken oscillator
        base = (190.0 if acoustic else 180.0) * tune
        freq = base * (1 + 0.1 * hard * np.exp(-t / 0.02))
        head = fbam(freq, 0.4 * hard) * np.exp(-t / (0.1 if acoustic else 0.06))
        wires = highpass(fbam(shaken(np.full(n, 1500.0 * tune), 0.9, rng, 8000.0), 0.6), 1500.0)
        wires *= np.exp(-t / (0.15 if acoustic else 0.09))
        return head + (0.8 + 0.3 * rng.uniform()) * fit(wires, head)
    kept = p.setdefault("metals", {}).setdefault(piece, [])
    if len(kept) < (3 if acoustic else 1):
        kept.append(metal(piece, p, n, t, tune, acoustic, rng))
        return kept[-1].copy()
    return kept[int(rng.integers(len(kept)))].copy()


# a drum machine's metal: pairs of oscillators at fixed, clashing frequencies (Hz)
METALS = ((540.0, 1.4826), (800.0, 1.3420), (1170.0, 1.7210), (1590.0, 1.2530))


def metal(piece, p, n, t, tune, acoustic, rng):
    """Hats and cymbals: coupled pairs at clashing ratios (an acoustic kit's drawn for each take, a
    drum machine's fixed), each on shaken oscillators, a crash's sinking as it rings."""
    decay = DRUM_DECAYS[piece]
    cymbal = piece in ("ride", "crash")
    pairs = [(rng.uniform(400, 1600), rng.uniform(1.2, 1.8)) for _ in range(4)] if acoustic else METALS
    sink = 1 - 0.05 * (1 - np.exp(-t / 0.5)) if piece == "crash" else 1.0
    y = np.zeros(n)
    for base, ratio in pairs:
        f1 = shaken(np.full(n, base * tune) * sink, 0.02 if cymbal else 0.05, rng, 2000.0)
        f2 = shaken(np.full(n, base * tune * ratio) * sink, 0.02 if cymbal else 0.05, rng, 2000.0)
        y += coupled(f1, f2, 0.5, 1.0, n, rng, 0.5)
    y = highpass(y, 2500.0 if cymbal else 6000.0, 4)
    if piece == "ride":
        bell = coupled(np.full(n, 720.0 * tune), np.full(n, 720.0 * tune * 2.7), 0.2, 0.5, n, rng, 0.1)
        y = y + 0.3 * fit(bell, y)
    return y * np.exp(-t / decay)


# ---- sound effects -------------------------------------------------------------------------------

def fbam_sfx(p, f0, held, vel, rng, release):
    return edges(finish(effect(p, f0, held, vel, rng, release)))


def effect(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v, kind = p["variant"], p["kind"]
    if v == "bell":
        # coupled pairs at a bell's partials, each dying in its own time, bright at the strike
        strike = 2 * f0
        y = np.zeros(n)
        onset = np.exp(-t / 0.02)
        for ratio, tau, g in ((0.5, 2.5, 0.6), (1.0, 1.5, 1.0), (1.2 * p["clash"], 1.0, 0.6), (1.5, 0.7, 0.4),
                              (2.76, 0.4, 0.25)):
            f = ratio * strike
            if f < 6000:
                y += g * coupled(np.full(n, f), np.full(n, f * 2.76 * p["clash"]), 0.1 + 0.4 * onset,
                                 0.3 + 0.5 * onset, n, rng, 0.1) * np.exp(-t / (tau * p["decay"]))
        return y
    if v == "bird":
        chirp, gate = bird_song(f0, t, rng)
        gate = np.clip(np.convolve(gate, np.hanning(130) / 65.5, "same"), 0, 1) * env
        if kind < 0.5:
            return fbam(chirp, 0.1) * gate  # a whistle: a nearly pure FBAM on the song
        # a buzzing call: a slow oscillator coupled into the song
        return coupled(chirp, chirp / 5, 0.2, 0.8, n, rng, 0.6) * gate
    if v == "phone":
        if kind < 0.5:
            # the ringer: a coupled pair at a bell's ratio under a twenty-hertz clapper
            fc = rng.uniform(800, 1400)
            cadence = (np.sin(TWO_PI * rng.uniform(0.3, 0.6) * t) > -0.2).astype(float)
            y = coupled(np.full(n, fc), np.full(n, 1.2 * fc), 0.3, 0.7, n, rng) * (0.6 + 0.4 * phone_ring(t))
            return y * np.convolve(cadence, np.hanning(200) / 100.5, "same") * env
        # a beep: a bright FBAM on the tone, gated in a pattern
        fc = rng.uniform(700, 1600)
        gate = np.convolve(phone_ring(t * 0.25), np.hanning(100) / 50.5, "same")
        return fbam(np.full(n, fc), 0.5) * gate * env
    if v == "shot":
        # a burst of a high β on a shaken oscillator swept down, and a falling thump
        rate = 1200 * (1 + 3 * np.exp(-t / 0.03))
        bang = fbam(shaken(rate, 1.0, rng, 10000.0), 0.8) * np.exp(-t / 0.06)
        low = 60.0 * (1 + 4 * np.exp(-t / 0.02))
        thump = fbam(low, 0.5 * np.exp(-t / 0.05)) * np.exp(-t / 0.12)
        return lowpass(bang, 9000.0) + 0.6 * fit(thump, bang)
    if v == "engine":
        if kind < 0.5:
            # the firings: a high β at a shaken slow rate, each period a sharp pulse, through a
            # fixed exhaust low-pass
            throttle = np.clip(1 + 0.08 * wander(n, 1.5, rng), 0.8, 1.2)
            rate = shaken(rng.uniform(20, 60) * throttle, 0.05, rng, 200.0)
            y = lowpass(fbam(rate, 0.93), 900.0 * float(np.mean(throttle)), 2)
            return y * np.clip(1 + 0.5 * wander(n, 20, rng), 0.2, 1.8) * env
        # a siren: a swept FBAM
        centre = rng.uniform(500, 900)
        freq = centre * (1 + 0.35 * np.sin(TWO_PI * rng.uniform(0.2, 1.5) * t + rng.uniform(0, TWO_PI)))
        return fbam(freq, 0.6) * env
    if v == "reverse":
        # β and pitch rising on a shaken oscillator as it swells, cut off at the release
        swell = np.clip(t / max(held / SR, 0.1), 0, 1)
        y = fbam(shaken(300 + 2000 * swell ** 2, 0.6, rng, 6000.0), 0.2 + 0.7 * swell)
        cut = 0.5 - 0.5 * np.cos(np.pi * np.clip((held / SR - t) / 0.02 + 1, 0, 1))
        return y * swell ** 3 * cut
    swell = 0.5 + 0.5 * np.sin(TWO_PI * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    if v == "wind":
        # a shaken oscillator wandering with the gusts, its β narrowing towards a whistle
        centre = (400 + 1400 * swell) * (1 + 0.1 * wander(n, 3, rng))
        y = fbam(shaken(centre, 0.5 - 0.3 * swell, rng, 1500.0), 0.3 + 0.3 * (1 - swell))
        return y * swell * env
    # sea: low shaken oscillators whose β opens as the surf surges
    surge = swell ** 2
    y = fbam(shaken(200 + 300 * surge, 0.9, rng, 4000.0), 0.4 + 0.5 * surge)
    return lowpass(y, 4000.0, 2) * (0.3 + swell ** 2) * env
