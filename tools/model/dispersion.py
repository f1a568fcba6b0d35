"""The `dispersion` family: synthesis by dispersion and feedback delay networks. Every voice is made
by allpass filters, which pass every frequency at the same level but delay each by a different time,
and by delay loops that hold them. A first-order allpass, A(z) = (a + z⁻¹) / (1 + a·z⁻¹), has a
group delay of (1 − a) / (1 + a) samples at the bottom of the band and the inverse of that at the
top: with a below zero the high frequencies come through sooner than the low, with a above
nothing later. A cascade of m such stages is the family's dispersion, and it is used in two ways.
Alone, it spreads a click into a chirp, each frequency arriving at the chain's group delay for it: a
chain with a just above −1 holds its low frequencies back for tens of milliseconds while the highs
pass at once, so a click comes out as a sweep falling in pitch (a kick's, a tom's, a laser's zap);
with a above zero it rises (a drip). Inside a loop, a delay of N samples fed back through the
chain, a loss filter and a gain below one, it makes a resonator whose partials fall where the loop's
phase turns by whole circles: with no chain they are the harmonics of the loop's length, a plucked
or bowed string; with a chain of a below zero the upper partials, delayed less, are pushed sharp,
k·f0 stretched as a stiff string's are (a piano's, a steel string's zing), and where the chain holds
nearly all the loop's delay the partials spread as a bar's or a bell's do (one, two and a half, five
and a third, ten ...). The chain and the number of stages for a bar, a tine or a bell are searched
so its second partial lands on the ratio wanted (the loop's phase worked out along the band for each
coefficient on a grid). A loop whose feedback is negated resonates at the odd harmonics only, a tube
closed at one end (clarinets, square leads, an alarm's tone).

Tuning: a loop is tuned by its phase, not its length. At f0 the chain delays by m times its stage's
phase delay there, the loss filter (a symmetric three-tap average, whose delay is exactly one sample
at every frequency) by one a cascade, and the rest of the period, SR / f0 less those, is an integer
delay and a first-order allpass whose coefficient is solved exactly for the fraction at f0, so the
loop's lowest resonance is f0 to within a hundredth of a cent however stiff its chain; where the
chain would leave less than two and a half samples for the rest it is shortened. The gain at f0 is
set from the decay time asked for, e^(−1 / (f0·τ)) a period, divided by the loss filter's level
there, and the loss filter's weight is the brightness: the high partials lose more each trip and die
sooner. A long loop makes few trips a second, so its loss filter is cascaded once for every period
of 262 Hz the trip holds, and a low string's upper partials die about as soon as a high one's.
Loops, chains and networks are linear and fixed for a note, so each is computed exactly, in one
piece, from its transfer function: the excitation is weighted by a falling exponential, transformed,
multiplied by the network's response evaluated just outside the unit circle (which is that
weighting's effect on the network), transformed back and unweighted. The weighting makes what would
wrap round the transform's end negligible (e^−14), and a quarter's more length than the excitation
is enough, so a loop of any length or a chain of a thousand stages costs one transform, with no
sample-by-sample recursion and no high-order polynomial. What must move over a note is done outside
the loops: vibrato, scoops, slides and a skin's falling pitch are the loop's output read through a
moving delay (four-point interpolation), which moves every partial by the same ratio; a vowel's
formants and a phaser's notches, made by second-order and first-order allpasses whose coefficients
change every BLOCK samples, are run block by block with their state carried over.

Sources: plucks and strikes are short bursts (a finger's soft noise, a pick's bright one, a hammer's
raised-cosine pulse whose width is its hardness), notched where the string is plucked or struck (a
feed-forward comb at that fraction of the period); bows, lips, reeds, glottises and organs' wind
drive their loops continuously with a band-limited pulse train (the closed-form sum of the note's
harmonics below the band's top), integrated to a saw's slope where a bow or a reed needs it, blended
from a dark version to a bright one as the level rises (brass, reeds), with noise of breath or hair
shaped by the envelope. Formants are allpass-tuned: half the difference between a signal and a
second-order allpass's output is a resonance of unit peak at the allpass's centre, its width the
allpass's pole radius; vowels are four such resonances on a pulse train, gliding from one vowel
towards another over the note. Feedback delay networks, four to six delay lines each through a short
dispersive chain, mixed back by an orthogonal (Householder) matrix with gains for each line's decay,
give the dense, clashing modes of hats and cymbals and the diffuse wash of rain and sea; their
transfer is solved frequency by frequency.

How each class is voiced: finger basses are soft plucks into a slightly stiff loop, pick basses a
bright pluck near the bridge into a stiffer loop with its zing and click, fretless basses a dark
loop slid into its pitch with a resonance near 700 Hz, synth basses a pulse train through two
detuned loops, a bright one fading into a dark one as a filter envelope would close. Brass is the
lips' pulse train blended from dark to bright with the level through a short, slightly dispersive
bore loop, scooped into the pitch, with a burst of buzzing noise at the onset; the horn darker, the
section three players. Guitars are plucks into loops of rising stiffness and falling loss (nylon,
steel, a clean electric heard through a pickup's comb); overdriven and distorted guitars the clean
string through a soft clipper, oversampled, into a cabinet's roll-off. Pianos are a hammer into one
to three stiff loops a cent apart, stiffer in the bass, with a knock; electric pianos a tine, a loop
whose chain puts its second partial at the tine's ratio, through the pickup's lopsided curve; organs
three pipe loops at 8', 4' and 2' driven by their wind, speaking as the loops fill; mallets a bar's
loop with its second partial at about four times (marimba, with a tube's resonance) or a
vibraphone's long ring with its motor's tremolo; clavs a bright pluck at the string's end, choked.
Bowed strings are a saw-sloped pulse train with the bow's wavering pressure and hair noise through a
string loop and a body of allpass-tuned resonances, with vibrato; pizzicato a pluck through the same
body. Saw leads are two detuned loops, square leads negated loops of odd harmonics, with a dispersed
zap at the onset; pads three detuned loops swelling slowly, sweep pads a pulse train through loops
and a phaser whose allpass chain the LFO moves. Voices are a glottal pulse train through four
allpass-tuned formants of a vowel gliding towards another, with jitter and breath; a choir four
singers, an ooh two darker singers. Clarinets are a negated loop, flutes a dark loop driven mostly
by breath with a chiff, oboes a bright pulse through a loop and nasal resonances, saxes a clipped
reed's pulse with a low resonance and more breath. Kicks are a click dispersed into a sweep falling
from 400 to 70 Hz, whose low part drives a low, stretched loop read so its pitch falls, with the
beater's click; a drum machine's sweep slower and its loop longer. Toms are a mallet's pulse into
loops at a membrane's first three mode ratios (1, 1.59, 2.14), driven below the highest so each
rings as one partial, their pitch falling (a drum machine's tom a sweep into one loop); snares such
a head of four modes and a noise burst through a spring-like loop whose chain holds most of its
delay, the wires' buzz; hats and cymbals noise bursts into a network of six short dispersive lines,
drawn afresh for three takes on an acoustic kit, the ride with a bar-like cup. Effects: bells three
pairs of bar-like loops, the prime, the hum an octave below and a quint, each pair beating; birds a
whistle of noise through a narrow allpass-tuned resonance that follows the song, a dispersed click's
chirp at each call, or water drips, clicks dispersed into rising chirps; telephones two loops gated
by the ringer, or an alarm's beeping tube; shots a burst through a spring loop with a swept thump,
or a laser's zap; engines firings through an exhaust pipe's loop, or a siren; risers a spring's
boing played backwards; wind noise through a moving allpass resonance and a phaser; sea a swelling
wash through a diffuse network, or rain.
"""

from functools import lru_cache

import numpy as np
from scipy import fft, signal

from voices import (DRUM_DECAYS, FORMANT_WIDTHS, SR, VOWELS, adsr, bird_song, damped, drum_samples,
                    edges, effect_frame, fit, highpass, lowpass, metal_decay, noise, phase, phone_ring, soft,
                    spread, swept, synth_voice_frame, times, vibrato, wander)

TWO_PI = 2 * np.pi
TOP_HZ = 12000.0  # a pulse train's harmonics, and a burst's noise, stay below this
WEIGHT = 14.0  # the exponential weighting's fall over a transform, in nepers
BLOCK = 256  # a moving allpass's coefficients are set every this many samples
LEAST = 2.5  # the samples a loop keeps for its integer and fractional delays, at least


# ---- the networks ---------------------------------------------------------------------------------

def allpass(a, q):
    """A first-order allpass at the points z⁻¹ = q."""
    return (a + q) / (1 + a * q)


def stage_phase(a, w):
    """A first-order allpass's phase at w radians a sample."""
    return -w + 2 * np.arctan2(a * np.sin(w), 1 + a * np.cos(w))


def stage_delay(a, w):
    return -stage_phase(a, w) / w


def fraction(d, w):
    """The coefficient of the first-order allpass whose phase delay at w is exactly d samples."""
    tangent = np.tan(w * (1 - d) / 2)
    return float(tangent / (np.sin(w) - tangent * np.cos(w)))


def respond(x, transfers):
    """x through a sum of fixed networks, each given as its transfer at points z = e^s (and
    z⁻¹ = q): x is weighted by e^(−βk), transformed, multiplied by the transfer at z = e^(β + jω),
    transformed back and unweighted, so what wraps round the transform's end is e^−WEIGHT down. A
    transform a quarter longer than x is enough: the unweighting raises rounding errors at x's end
    by e^(0.8·WEIGHT), some 10⁵, still far below hearing."""
    n = x.size
    size = fft.next_fast_len(max(int(1.25 * n), 64), real=True)
    beta = WEIGHT / size
    weight = np.exp(-beta * np.arange(n))
    s = beta + 1j * TWO_PI * np.arange(size // 2 + 1) / size
    q = np.exp(-s)
    h = sum(transfer(s, q) for transfer in transfers)
    return fft.irfft(fft.rfft(x * weight, size) * h, size)[:n] / weight


class Loop:
    """A delay loop tuned to f0 by its phase: an integer delay, a fractional allpass, m stages of
    a dispersive allpass a, a loss filter and a gain set for the decay time tau at f0; negated
    (`odd`), it resonates at the odd harmonics of f0 only. The loss filter is a three-tap average
    of weight c (delay one sample, level 1 − 2c + 2c·cos ω), cascaded once for every period of
    262 Hz the loop's trip holds: a long loop makes fewer trips a second, and without it a low
    string's upper partials would ring on for far longer than a high one's."""

    def __init__(self, f0, tau, c=0.1, a=0.0, m=0, odd=False):
        w = TWO_PI * f0 / SR
        period = SR / f0 / (2 if odd else 1)
        self.dull = max(1, int(round(period * 262.0 / SR)))
        m = int(m) if a != 0.0 else 0
        per = stage_delay(a, w) if m else 0.0
        while m and period - self.dull - m * per < LEAST:
            m -= 1
        rest = period - self.dull - m * per
        self.n = int(np.floor(rest - 0.5))
        self.eta = fraction(rest - self.n, w)
        self.a, self.m, self.c = a, m, float(np.clip(c, 0.0, 0.25))
        level = (1 - 2 * self.c + 2 * self.c * np.cos(w)) ** self.dull
        self.g = (-1 if odd else 1) * min(0.99995, np.exp(-period / SR / max(tau, 1e-3)) / level)

    def __call__(self, s, q):
        """The closed loop, 1 / (1 − one trip round it), over a common denominator."""
        c = self.c
        ahead = self.g * np.exp(-self.n * s) * (self.eta + q) * (c + (1 - 2 * c) * q + c * q * q) ** self.dull
        behind = 1 + self.eta * q
        if self.m:
            ahead = ahead * allpass(self.a, q) ** self.m
        return behind / (behind - ahead)


def ring(x, *loops):
    return respond(x, loops)


def chain(x, a, m):
    """x through m stages of the allpass a: dispersed, its energy unchanged."""
    return respond(x, [lambda s, q: allpass(a, q) ** m])


def sweep(hi, t_hi, lo, t_lo):
    """The allpass stage and the number of stages whose chain lets `hi` Hz through after t_hi
    seconds and `lo` Hz after t_lo (a falling sweep), the stage's group delay
    (1 − a²) / (1 + 2a·cos ω + a²) worked out for each a on a grid."""
    eps = np.geomspace(1e-4, 0.9, 400)
    a = eps - 1
    wh, wl = TWO_PI * hi / SR, TWO_PI * lo / SR
    gh = (1 - a * a) / (1 + 2 * a * np.cos(wh) + a * a)
    gl = (1 - a * a) / (1 + 2 * a * np.cos(wl) + a * a)
    best = int(np.argmin(np.abs(np.log(gl / gh) - np.log(t_lo / t_hi))))
    return float(a[best]), max(1, int(round(t_hi * SR / gh[best])))


def rising(lo, t_lo, hi, t_hi):
    """The stage and count of a chain whose sweep rises from `lo` Hz at t_lo to `hi` at t_hi: a
    stage of coefficient −a delays each frequency as one of a delays its mirror about half the
    sampling rate, so it is the falling sweep between the mirrored frequencies, negated."""
    a, m = sweep(SR / 2 - lo, t_lo, SR / 2 - hi, t_hi)
    return -a, m


@lru_cache(maxsize=4096)
def partial(f0, a, m, k):
    """The kth resonance of a loop tuned to f0 with m stages of a, as a ratio to f0: where the
    loop's phase (its integer delay, fractional allpass, loss filters and chain) has turned k whole
    circles."""
    loop = Loop(f0, 1.0, 0.0, a, m)
    w = np.linspace(1e-4, np.pi * 0.98, 3000)
    turns = -(-w * (loop.n + loop.dull) + stage_phase(loop.eta, w) + loop.m * stage_phase(a, w)) / TWO_PI
    if turns[-1] < k:
        return np.inf
    return float(np.interp(k, turns, w)) / (TWO_PI * f0 / SR)


@lru_cache(maxsize=1024)
def stiffened(f0, ratio):
    """The allpass stage and count whose loop at f0 puts its second partial nearest `ratio` (above
    two) times f0, each stage's count the most its loop can hold: a bar's, a tine's or a bell's
    spread. The nearer a is to −1, the more of the loop's delay its low frequencies take and the
    wider the spread."""
    w = TWO_PI * f0 / SR
    best, choice = np.inf, (0.0, 0)
    for a in -(1 - np.geomspace(0.005, 0.8, 120)):
        m = int((SR / f0 - max(1, round(262.0 / f0)) - LEAST) / stage_delay(a, w))
        if m < 1 or m > 400:
            continue
        miss = abs(np.log(partial(f0, float(a), m, 2) / ratio))
        if miss < best:
            best, choice = miss, (float(a), m)
    return choice


class Network:
    """A feedback delay network: lines of `delays` samples, each through m stages of its own
    allpass and a loss filter c, mixed back by a Householder matrix times each line's gain for the
    decay tau; fed equally, heard as the lines' sum with alternating signs."""

    def __init__(self, delays, coefficients, m, tau, c=0.1):
        self.delays = np.asarray(delays, dtype=np.float64)
        self.coefficients, self.m, self.c = coefficients, m, c
        count = len(delays)
        self.mix = np.eye(count) - 2.0 / count
        # each line's whole delay at low frequencies: its own, its stages' (1 − a) / (1 + a) each and the loss's one
        held = self.delays + m * (1 - np.asarray(coefficients)) / (1 + np.asarray(coefficients)) + 1
        self.gains = np.exp(-held / SR / tau)
        self.taps = np.where(np.arange(count) % 2 == 0, 1.0, -1.0) / np.sqrt(count)

    def __call__(self, s, q):
        loss = self.c + (1 - 2 * self.c) * q + self.c * q * q
        lines = np.stack([g * np.exp(-d * s) * allpass(a, q) ** self.m * loss
                          for d, a, g in zip(self.delays, self.coefficients, self.gains)], axis=-1)
        count = self.delays.size
        system = np.eye(count) - self.mix[None, :, :] * lines[:, None, :]
        fed = np.linalg.solve(system, np.ones((s.size, count, 1)))[..., 0]
        return (fed * lines) @ self.taps


# ---- moving allpasses -----------------------------------------------------------------------------

def blocks(x, coefficients, make):
    """x through a filter whose coefficients `make(value)` gives, re-made every BLOCK samples from
    `coefficients` (one a sample), the filter's state carried across."""
    out = np.empty_like(x)
    state = None
    for at in range(0, x.size, BLOCK):
        b, a = make(float(coefficients[min(at + BLOCK // 2, x.size - 1)]))
        if state is None:
            state = np.zeros(max(len(a), len(b)) - 1)
        out[at:at + BLOCK], state = signal.lfilter(b, a, x[at:at + BLOCK], zi=state)
    return out


def resonance(x, centre, width):
    """An allpass-tuned resonance: half of x less a second-order allpass's output, whose phase
    turns through π at `centre` Hz (a number or one a sample) over about `width` Hz, a peak of one
    there and nothing at DC and at the top of the band."""
    t = np.tan(np.pi * min(width, 0.2 * SR) / SR)
    beta = (1 - t) / (1 + t)

    def make(f):
        gamma = np.cos(TWO_PI * min(f, 0.45 * SR) / SR)
        return [beta, -gamma * (1 + beta), 1.0], [1.0, -gamma * (1 + beta), beta]

    centres = np.broadcast_to(np.asarray(centre, dtype=np.float64), x.shape)
    if np.all(centres == centres[0]):
        b, a = make(float(centres[0]))
        return 0.5 * (x - signal.lfilter(b, a, x))
    return 0.5 * (x - blocks(x, centres, make))


def phaser(x, coefficient, stages=8, depth=0.5):
    """x beside itself through a chain of first-order allpasses whose coefficient (one a sample)
    moves: where the chain's phase is π the two cancel, notches that sweep as the coefficient
    does."""
    def make(a):
        b, d = np.array([1.0]), np.array([1.0])
        for _ in range(stages):
            b, d = np.convolve(b, [a, 1.0]), np.convolve(d, [1.0, a])
        return b, d
    return x + depth * blocks(x, coefficient, make)


# ---- sources --------------------------------------------------------------------------------------

def train(phi, f_top, top=TOP_HZ):
    """A band-limited pulse train on the running phase phi: the closed-form sum of cos kφ for every
    harmonic k below `top` at the note's highest frequency, at unit peak."""
    count = max(1, int(top // max(f_top, 1.0)))
    half = np.sin(phi / 2)
    near = np.abs(half) < 1e-6
    out = np.where(near, count + 0.5, np.sin((count + 0.5) * phi) / (2 * np.where(near, 1.0, half))) - 0.5
    return out / count


def slope(x, corner=20.0):
    """A leaky integral: a pulse train's flat harmonics tilted to a saw's 1/k."""
    r = np.exp(-TWO_PI * corner / SR)
    return signal.lfilter([1 - r], [1, -r], x)


def steady(n, f0, rng):
    """A pulse train at f0 from a random phase, and its saw-sloped version."""
    pulses = train(phase(np.full(n, f0), rng.uniform(0, TWO_PI)), f0)
    return pulses, slope(pulses, 0.25 * f0)


def burst(n, rng, length, corner):
    """A pluck's or a strike's noise: a burst `length` seconds long, below `corner` Hz."""
    m = max(2, int(length * SR))
    x = np.zeros(n)
    x[:min(m, n)] = (noise(m, rng) * np.hanning(m + 2)[1:-1])[:n]
    return lowpass(x, min(corner, TOP_HZ), 4)


def hammer(n, width):
    """A hammer's or a mallet's contact: a raised-cosine pulse `width` seconds long."""
    m = max(2, int(width * SR))
    x = np.zeros(n)
    x[:min(m, n)] = np.hanning(m + 2)[1:-1][:n]
    return x


def notch(x, f0, spot):
    """Where a string is plucked or struck: x less itself a fraction `spot` of a period later,
    a comb that takes out the harmonics with a node there."""
    d = max(1, int(round(spot * SR / f0)))
    y = x.copy()
    y[d:] -= x[:-d]
    return y


def airy(n, rng, low, high):
    """Breath or hair: noise between `low` and `high` Hz."""
    return lowpass(highpass(noise(n, rng), low, 2), min(high, TOP_HZ), 4)


def read(y, ratio):
    """y read through a moving delay at `ratio` (one a sample) of its own rate: every partial moved
    by the ratio (vibrato, scoops, a skin's falling pitch); four-point interpolation."""
    at = np.concatenate([[0.0], np.cumsum(ratio[:-1])])
    i = np.floor(at).astype(int)
    f = at - i
    pad = np.concatenate([[0.0], y, np.zeros(4)])
    i = np.clip(i, 0, y.size + 1) + 1
    ym, y0, y1, y2 = pad[i - 1], pad[i], pad[i + 1], pad[i + 2]
    return y0 + 0.5 * f * (y1 - ym + f * (2 * ym - 5 * y0 + 4 * y1 - y2 + f * (3 * (y0 - y1) + y2 - ym)))


def glide(x, ratio, *loops):
    """x through loops, read at `ratio` of their rate: a ratio above one reads ahead of x, so the
    loops are run on x with as many samples of silence after it as the reading will pass."""
    extra = max(0, int(np.ceil(np.sum(ratio) - x.size)) + 4)
    return read(ring(np.concatenate([x, np.zeros(extra)]), *loops), ratio)


def clipped(x, gain):
    """A soft clipper run at twice the rate, so what it makes above the band does not fold back."""
    up = signal.resample_poly(x / (np.max(np.abs(x)) + 1e-12), 2, 1)
    return signal.resample_poly(np.tanh(gain * up), 1, 2)[:x.size]


# ---- notes ----------------------------------------------------------------------------------------

def dispersion_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    return edges(band(voice(cls, p, f0, held, n, vel, rng)))


def band(y):
    """The band's top kept clear: what a clipper, a pickup's curve or a burst's edge leaves above
    TOP_HZ taken off, and anything below 20 Hz (a loop's rest at DC, a sweep's last crawl)."""
    return highpass(lowpass(y, TOP_HZ, 8), 20.0, 2)


def voice(cls, p, f0, held, n, vel, rng):
    v, b = p["variant"], p["bright"]
    t = times(n)
    hard = 0.85 + 0.3 * vel / 127  # a harder note is brighter: a shorter contact, a lighter loss
    if cls == "bass":
        return bass(p, f0, held, n, t, v, b, hard, rng)
    if cls == "brass":
        return brass(p, f0, held, n, t, v, b, rng)
    if cls == "guitar":
        return guitar(p, f0, held, n, t, v, b, hard, rng)
    if cls == "keys":
        return keys(p, f0, held, n, t, v, b, hard, rng)
    if cls == "strings":
        if v == "pizzicato":
            return pizzicato(p, f0, held, n, t, b, hard, rng)
        return bowed(p, f0, held, n, t, v, b, rng)
    if cls == "synth":
        return synth(p, f0, held, n, t, v, b, rng)
    if cls == "vocal":
        return vocal(p, f0, held, n, t, v, b, rng)
    if cls == "woodwinds":
        return winds(p, f0, held, n, t, v, b, rng)
    return np.zeros(n)


def stiffness(p, f0, most):
    """A string's dispersive stages: a = −0.6 and, scaled by the patch, as many as `most` at the
    bottom of the keyboard, fewer up it (a short string's loop has little room for them)."""
    return -0.6, int(round(most * p["stiff"] * min(1.0, (110.0 / f0) ** 0.5)))


def loss(p, c, hard=1.0):
    """A loss filter's weight, lighter (brighter) for a bright patch and a hard note."""
    return float(np.clip(c / (p["bright"] * hard) ** 1.5, 0.0, 0.25))


def bass(p, f0, held, n, t, v, b, hard, rng):
    if v == "synth":
        # a pulse train through two detuned loops, a bright one fading into a dark one as a filter
        # envelope would close
        env = adsr(n, held, 0.004, 0.25, 0.7, 0.05)
        _, saw = steady(n, f0, rng)
        close = np.exp(-t / (0.15 * p["decay"]))
        out = np.zeros(n)
        for place in spread(2, p["detune"]):
            bright, dark = ring(saw, Loop(f0 * place, 0.08, 0.01)), ring(saw, Loop(f0 * place, 0.08, 0.25))
            out += swept(bright, fit(dark, bright), close)
        return out * env
    a, m = stiffness(p, f0, 10 if v == "pick" else 5)
    if v == "fretless":
        # a dark loop slid up into the pitch and swaying with the finger, the wood's nasal hill an
        # allpass-tuned resonance near 700 Hz swelling just after the onset
        x = notch(burst(n, rng, 0.004, 1500.0), f0, p["spot"])
        y = ring(x, Loop(f0, 1.8 * p["decay"], loss(p, 0.2), a, m))
        ratio = vibrato(n, 1.0, 0.004, 5.0, rng) * (1 - 0.03 * np.exp(-t / 0.06))
        y = read(y, ratio)
        mwah = resonance(y, 700.0 * p["tune"], 250.0)
        y = y + 0.6 * (1 - np.exp(-t / 0.04)) * np.exp(-t / 0.4) * fit(mwah, y)
        return y * damped(n, held, 0.06)
    corner, length, c = (1200.0, 0.005, 0.12) if v == "finger" else (5000.0, 0.0015, 0.04)
    x = notch(burst(n, rng, length, corner * hard), f0, p["spot"] * (1.0 if v == "finger" else 0.5))
    y = ring(x, Loop(f0, (1.6 if v == "finger" else 1.3) * p["decay"], loss(p, c, hard), a, m))
    if v == "pick":
        click = chain(burst(n, rng, 0.001, 6000.0), -0.5, 12)
        y = y + 0.15 * fit(click, y)
    return y * damped(n, held, 0.06)


def lips(n, f0, rng, level, dark, bright):
    """The lips' or a reed's pulse train at f0, blended from a version low-passed at `dark` times
    f0 to one at `bright` times f0 as the level (0 ... 1) rises: brighter the harder it is blown."""
    _, saw = steady(n, f0, rng)
    return swept(lowpass(saw, bright * f0, 2), lowpass(saw, dark * f0, 2), level ** 1.5)


def brass(p, f0, held, n, t, v, b, rng):
    """The lips' pulse train, blended from dark to bright with the level, through a short bore loop
    slightly dispersive (the bell's flare), scooped into the pitch, with a burst of buzz."""
    env = adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.85, 0.1)
    level = env / (np.max(env) + 1e-12)
    players = 3 if v == "section" else 1
    bright = {"trumpet": 14.0, "trombone": 10.0, "horn": 5.0, "section": 10.0}[v] * b
    buzz = ring(airy(n, rng, 200.0, 3000.0), Loop(f0, 0.03, 0.1)) * np.exp(-t / 0.04)
    out = np.zeros(n)
    for place in spread(players, 0.004):
        drive = lips(n, f0, rng, level, 1.5, bright)
        bore = ring(drive, Loop(f0, 0.04, 0.05, -0.3, 4))
        y = bore + 0.2 * fit(buzz, bore)
        ratio = vibrato(n, place, p["vibrato"] * 0.5, p["rate"], rng) * (1 - 0.025 * np.exp(-t / 0.05))
        out += read(y, ratio)
    return out / np.sqrt(players) * env


def guitar(p, f0, held, n, t, v, b, hard, rng):
    if v in ("overdrive", "distortion"):
        # the clean string, plucked with a pick, through a soft clipper at twice the rate, then a
        # cabinet's roll-off
        a, m = stiffness(p, f0, 6)
        x = notch(burst(n, rng, 0.002, 5000.0), f0, p["spot"])
        y = ring(x, Loop(f0, 3.0 * p["decay"], loss(p, 0.05), a, m)) * damped(n, held, 0.08)
        gain = (1.0 + 0.25 * p["drive"]) if v == "overdrive" else (2.0 + 0.6 * p["drive"])
        y = clipped(y, gain)
        return lowpass(resonance(y, 110.0, 400.0) + y, 3500.0 * b, 4)
    most, corner, length, c, life = {"nylon": (2, 1500.0, 0.004, 0.15, 1.4), "steel": (10, 5000.0, 0.002, 0.04, 2.0),
                                     "clean": (5, 4000.0, 0.002, 0.06, 2.5)}[v]
    a, m = stiffness(p, f0, most)
    x = notch(burst(n, rng, length, corner * hard), f0, p["spot"])
    y = ring(x, Loop(f0, life * p["decay"], loss(p, c, hard), a, m))
    if v == "clean":
        y = notch(y, f0, p["pickup"])  # the pickup hears the string where it sits
    if v == "steel":
        scrape = chain(burst(n, rng, 0.002, 8000.0), -0.4, 20)
        y = y + 0.1 * fit(scrape, y)
    return y * damped(n, held, 0.1)


def keys(p, f0, held, n, t, v, b, hard, rng):
    if v == "piano":
        # a hammer whose contact shortens with the blow, struck at an eighth of the string, into
        # one to three stiff loops a cent or so apart (their beating is the piano's two-stage
        # decay), stiffer in the bass; a soundboard's knock
        strings = 1 if f0 < 60 else (2 if f0 < 220 else 3)
        width = float(np.clip(0.003 * (262 / f0) ** 0.3 / hard ** 2, 0.0006, 0.004))
        x = notch(lowpass(hammer(n, width), 6000.0 * b, 2), f0, 0.125)
        life = float(np.clip(3.0 * p["decay"] * (262 / f0) ** 0.4, 0.4, 8.0))
        a, m = stiffness(p, f0, 16)
        loops = [Loop(f0 * place, life, loss(p, 0.08, hard), a, m) for place in spread(strings, 0.0005)]
        y = ring(x, *loops) * damped(n, held, 0.12)
        knock = ring(burst(n, rng, 0.002, 800.0), Loop(180.0 * p["tune"], 0.02, 0.2))
        return y + 0.05 * hard * fit(knock, y)
    if v == "epiano":
        # a tine: a loop whose chain puts its second partial at the tine's ratio, struck by a soft
        # hammer, the high partial dying first; the pickup's lopsided curve gives the bark
        a, m = stiffened(round(f0, 2), round(p["tine"], 2))
        x = lowpass(hammer(n, 0.0015 / hard), 5000.0, 2)
        y = ring(x, Loop(f0, 2.5 * p["decay"] * (262 / f0) ** 0.3, 0.02, a, m))
        y = y / (np.max(np.abs(y)) + 1e-12)
        bark = 0.35 * min(1.0, hard * b)
        curve = y + bark * y * y - 0.4 * bark * y ** 3
        return (curve - np.mean(curve)) * damped(n, held, 0.12)
    if v == "organ":
        return organ(p, f0, held, n, t, rng)
    if v == "mallet":
        return mallet(p, f0, held, n, t, b, hard, rng)
    # clav: a bright pluck at the string's very end, heard by a pickup near it, choked at the release
    x = notch(burst(n, rng, 0.001, 7000.0), f0, 0.05)
    y = notch(ring(x, Loop(f0, 0.9 * p["decay"], loss(p, 0.02, hard), -0.5, 3)), f0, 0.1)
    return y * damped(n, held, 0.02)


def organ(p, f0, held, n, t, rng):
    """Three pipe loops at 8', 4' and 2', each driven by its wind (a pulse train at its pitch and
    a little noise), the stops their levels; they speak as the loops fill, the higher sooner."""
    out = np.zeros(n)
    for stop, k in zip(p["stops"], (1, 2, 4)):
        if k * f0 > TOP_HZ / 2:
            continue
        pulses, _ = steady(n, k * f0, rng)
        wind = pulses + 0.03 * airy(n, rng, 100.0, 6000.0)
        out += stop * ring(wind, Loop(k * f0, 0.02 / k, 0.15))
    click = ring(burst(n, rng, 0.001, 5000.0), Loop(2.7 * f0, 0.005, 0.1))
    return (out + 0.1 * fit(click, out) * np.exp(-t / 0.005)) * adsr(n, held, 0.005, 0.1, 1.0, 0.05)


def mallet(p, f0, held, n, t, b, hard, rng):
    """A bar: a loop whose chain puts its second partial at about four times the fundamental,
    struck by a mallet's short contact; a marimba's dies soon over its tube's resonance, a
    vibraphone's rings on, its motor's tremolo over it."""
    marimba = p["bar"] == "marimba"
    a, m = stiffened(round(f0, 2), 3.9 if marimba else 4.0)
    x = lowpass(hammer(n, 0.002 / hard), 4000.0 * b, 2)
    if marimba:
        y = ring(x, Loop(f0, 0.5 * p["decay"] * (262 / f0) ** 0.3, 0.03, a, m))
        y = y + 0.5 * fit(resonance(y, f0, 0.05 * f0), y)
        return y * damped(n, held, 0.3)
    y = ring(x, Loop(f0, 2.5 * p["decay"], 0.005, a, m))
    return y * damped(n, held, 0.2) * (0.65 + 0.35 * np.cos(TWO_PI * p["motor"] * t))


# a violin's and a cello's body: the air's, the wood's and the bridge's resonances (Hz, width, level)
BODIES = {"violin": ((280.0, 60.0, 0.8), (460.0, 90.0, 0.6), (2500.0, 900.0, 1.0)),
          "cello": ((110.0, 30.0, 0.8), (220.0, 50.0, 0.6), (1500.0, 600.0, 1.0))}


def body(y, kind, tune):
    return y + sum(g * resonance(y, f * tune, w) for f, w, g in BODIES[kind])


def bowed(p, f0, held, n, t, v, b, rng):
    """A saw-sloped pulse train with the bow's wavering pressure and the hair's noise through a
    string loop, a body of allpass-tuned resonances, vibrato; an ensemble three players."""
    env = adsr(n, held, rng.uniform(0.08, 0.3), 0.5, 0.85, 0.3)
    players = 3 if v == "ensemble" else 1
    kind = "cello" if v == "cello" else "violin"
    hair = airy(n, rng, 1000.0, 8000.0) * (1 + 0.5 * np.exp(-t / 0.1))
    out = np.zeros(n)
    for place in spread(players, 0.005):
        _, saw = steady(n, f0, rng)
        pressure = 1 + 0.06 * wander(n, 6, rng)
        drive = saw * pressure + 0.08 * b * fit(hair, saw)
        y = ring(drive, Loop(f0, 0.06, loss(p, 0.05), -0.4, 3))
        out += read(y, vibrato(n, place, 0.006 + p["vibrato"] * 0.5, p["rate"], rng))
    # one body for the section: the players' vibrato moves its resonances by well under a per cent
    return body(out / np.sqrt(players), kind, p["tune"]) * env


def pizzicato(p, f0, held, n, t, b, hard, rng):
    x = notch(burst(n, rng, 0.004, 2500.0 * hard), f0, p["spot"])
    y = ring(x, Loop(f0, 0.45 * p["decay"], loss(p, 0.12), -0.4, 3))
    return body(y, "violin" if f0 > 200 else "cello", p["tune"]) * damped(n, held, 0.1)


def zap(n, rng, f_top):
    """A laser's zap: a click dispersed by a long allpass chain into a sweep falling from f_top."""
    a, m = sweep(f_top, 0.002, 0.15 * f_top, 0.06)
    x = highpass(burst(n, rng, 0.0005, min(f_top * 1.2, TOP_HZ)), 0.1 * f_top, 2)
    return chain(x, a, m)


def synth(p, f0, held, n, t, v, b, rng):
    env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
    ratio = freq / f0
    pulses, saw = steady(n, f0, rng)
    if v in ("saw_lead", "square_lead"):
        # two detuned loops (a square lead's negated, odd harmonics only) driven by the pulse
        # train, with a dispersed zap at the onset
        odd = v == "square_lead"
        y = sum(ring(saw, Loop(f0 * place, 0.15 + 0.15 * b, 0.02, odd=odd)) for place in spread(2, p["detune"]))
        y = y * (0.8 + 0.2 * lfo)
        y = y + 0.3 * fit(zap(n, rng, min(8000.0, 16 * f0)), y) * np.exp(-t / 0.05)
        return read(y, ratio) * env
    if v == "pad":
        # three detuned loops, driven by the pulse train and a little noise, swelling slowly
        drive = saw + 0.2 * fit(airy(n, rng, 200.0, 6000.0), saw)
        y = sum(ring(drive, Loop(f0 * place, 0.3, loss(p, 0.08))) for place in spread(3, p["detune"]))
        return read(y, ratio) * env
    # sweep pad: the pulse train through two detuned loops and a phaser whose chain the LFO moves
    y = sum(ring(saw, Loop(f0 * place, 0.2, 0.03)) for place in spread(2, p["detune"]))
    y = phaser(y, -0.2 - 0.75 * lfo, stages=8, depth=0.8)
    return read(y, ratio) * env


def sung(x, vowels, mix, tune, scale=(1.0, 1.0, 1.0, 1.0)):
    """x through a vowel's four allpass-tuned formants, gliding from the first vowel to the second
    as `mix` (one a sample) goes from nothing to one."""
    first, second = VOWELS[vowels[0]], VOWELS[vowels[1]]
    gains = (1.0, 0.5, 0.25, 0.12)
    out = np.zeros_like(x)
    for f1, f2, g, w, s in zip(first, second, gains, FORMANT_WIDTHS, scale):
        out += g * s * resonance(x, tune * (f1 + (f2 - f1) * mix), 1.5 * w)
    return out


def vocal(p, f0, held, n, t, v, b, rng):
    """A glottal pulse train, tilted, with jitter and shimmer, through the four formants of a vowel
    gliding towards another over the note; breath through the same formants."""
    env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
    singers = {"solo": 1, "choir": 4, "ooh": 2}[v]
    vowels = ("u", "o") if v == "ooh" else (p["vowel"], p["second"])
    source = np.zeros(n)
    for place in spread(singers, 0.006):
        freq = vibrato(n, f0 * place, 0.012 + p["vibrato"], p["rate"], rng) * (1 + 0.002 * wander(n, 12, rng))
        glottis = slope(slope(train(phase(freq, rng.uniform(0, TWO_PI)), np.max(freq), 6000.0), 0.5 * f0), 300.0)
        source += glottis * (1 + 0.04 * wander(n, 8, rng))
    source /= np.sqrt(singers)
    breath = airy(n, rng, 300.0, 7000.0)
    source = source + 0.05 * fit(breath, source)
    mix = np.clip(t / max(held / SR, 0.3), 0.0, 1.0) * p["glide"]
    scale = (1.0, 0.6, 0.3, 0.15) if v == "ooh" else (1.0, 1.0, 1.0, 1.0)
    return sung(source, vowels, mix, p["tune"], scale) * env


def winds(p, f0, held, n, t, v, b, rng):
    env = adsr(n, held, rng.uniform(0.03, 0.07), 0.2, 0.9, 0.08)
    level = env / (np.max(env) + 1e-12)
    ratio = vibrato(n, 1.0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
    if v == "clarinet":
        # a negated loop, a tube closed at the reed: odd harmonics, the reed brighter with the breath
        drive = lips(n, f0, rng, level, 2.0, 8.0 * b)
        y = ring(drive + 0.03 * fit(airy(n, rng, 500.0, 5000.0), drive), Loop(f0, 0.05, 0.05, odd=True))
        return read(y, ratio) * env
    if v == "flute":
        # a dark loop driven mostly by breath, a soft pulse under it, a chiff of noise at the onset
        pulses, _ = steady(n, f0, rng)
        breath = airy(n, rng, 200.0, 8000.0)
        drive = lowpass(pulses, 2.5 * f0, 2) + (0.6 + 2.5 * np.exp(-t / 0.03)) * fit(breath, pulses) * 0.3
        y = ring(drive, Loop(f0, 0.08, 0.22))
        hiss = highpass(breath, 4000.0, 2)
        return read(y + 0.03 * fit(hiss, y), ratio) * env
    if v == "oboe":
        # a narrow reed's bright pulse through a loop and nasal resonances
        drive = lips(n, f0, rng, level, 4.0, 16.0 * b)
        y = ring(drive, Loop(f0, 0.04, 0.04, -0.3, 3))
        y = y + 0.8 * resonance(y, 1300.0 * p["tune"], 500.0) + 0.5 * resonance(y, 2800.0, 600.0)
        return read(y, ratio) * env
    # sax: a clipped reed's pulse with more breath, a low resonance
    drive = clipped(lips(n, f0, rng, level, 3.0, 12.0 * b) * (0.3 + 0.7 * level), 3.0)
    drive = drive + 0.08 * fit(airy(n, rng, 300.0, 6000.0), drive)
    y = ring(drive, Loop(f0, 0.05, 0.06, -0.3, 4))
    y = y + 0.8 * resonance(y, 750.0 * p["tune"], 375.0)
    return read(y, ratio) * env


# ---- drums ----------------------------------------------------------------------------------------

def dispersion_drum(piece, p, vel, rng):
    return edges(band(hit(piece, p, vel, rng)), 0.0003, 0.005)


def skin(x, base, ratios, tau, t, fall):
    """A head: loops tuned to the membrane's first modes (`ratios` times `base`), their drive
    kept below the highest so each rings mostly as its lowest partial, the few upper ones
    stretched by a short chain; read through a moving delay so the pitch falls from `fall` times
    above as the swing dies."""
    drive = lowpass(x, 1.5 * base * ratios[-1], 4)
    weights = (1.0, 0.6, 0.4, 0.3)
    loops = [Loop(base * r, tau / r ** 0.5, 0.25, -0.6, 4) for r in ratios]
    return sum(w * glide(drive, 1 + fall * np.exp(-t / 0.03), loop) for w, loop in zip(weights, loops))


def hit(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    tune = p["tune"]
    acoustic = p["variant"] == "acoustic"
    hard = 0.85 + 0.3 * vel / 127
    if piece == "kick":
        # a click dispersed into a sweep falling from a few hundred hertz, into a low loop whose
        # pitch falls; the beater's click on top for an acoustic kick
        base = (52.0 if acoustic else 47.0) * tune
        a, m = sweep(400.0, 0.002, 70.0, 0.03 if acoustic else 0.05)
        thump = chain(highpass(hammer(n, 0.0008), 40.0, 2), a, m)
        body = Loop(base, (0.3 if acoustic else 0.45) * p["decay"] ** 0.5, 0.25, *stiffened(round(base, 1), 2.3))
        boom = glide(lowpass(thump, 2.5 * base, 4), 1 + (0.5 * hard if acoustic else 1.0) * np.exp(-t / 0.03), body)
        out = boom + 0.6 * fit(thump, boom)
        if acoustic:
            out = out + 0.15 * hard * fit(chain(burst(n, rng, 0.001, 6000.0), -0.5, 6), out)
        return out
    if piece == "tom":
        base = rng.uniform(95, 220)
        if not acoustic:
            a, m = sweep(5 * base, 0.002, 1.2 * base, 0.02)
            thump = chain(highpass(hammer(n, 0.0008), base * 0.5, 2), a, m)
            return glide(lowpass(thump, 2.5 * base, 4), 1 + 0.35 * np.exp(-t / 0.02), Loop(base, 0.22, 0.25))
        x = lowpass(hammer(n, 0.002 / hard), 3000.0, 2)
        return skin(x, base, (1.0, 1.59, 2.14), 0.3 * (150 / base) ** 0.3, t, 0.15 * hard)
    if piece == "snare":
        # a head loop and noise through a spring-like loop of long chains (the wires' buzz, its
        # chirps smeared through each other), dying with the head
        base = (185.0 if acoustic else 180.0) * tune
        x = lowpass(hammer(n, 0.0015 / hard), 4000.0, 2)
        head = skin(x, base, (1.0, 1.59, 2.14, 2.3) if acoustic else (1.0, 1.83), 0.12 if acoustic else 0.06, t,
                    0.1 * hard)
        wires = highpass(burst(n, rng, 0.004, TOP_HZ), 1500.0, 2)
        spring = Loop(260.0 * tune, 0.05, 0.08, -0.6, 40)
        wires = highpass(ring(wires, spring), 1800.0, 4) * np.exp(-t / (0.15 if acoustic else 0.09))
        return head + (0.8 + 0.3 * rng.uniform()) * fit(wires, head)
    kept = p.setdefault("metals", {}).setdefault(piece, [])
    if len(kept) < (3 if acoustic else 1):
        kept.append(metal(piece, n, tune, acoustic, rng))
        return kept[-1].copy()
    return kept[int(rng.integers(len(kept)))].copy()


# a drum machine's metal: six fixed lines (samples) and their allpasses, the same at every hit
CIRCUIT = ((53, 61, 71, 83, 97, 113), (0.41, -0.33, 0.57, -0.48, 0.23, -0.62))


def metal(piece, n, tune, acoustic, rng):
    """Hats and cymbals: a noise burst into a network of six short delay lines, each through a
    short chain of its own allpass, mixed back by a Householder matrix: hundreds of clashing modes,
    denser and lower for cymbals. An acoustic kit's lines are drawn for each take; a drum
    machine's are fixed."""
    decay = DRUM_DECAYS[piece]
    m = min(n, int(min(8 * decay, 1.5) * SR))
    s = times(m)
    cymbal = piece in ("ride", "crash")
    if acoustic:
        low, high = (60, 420) if cymbal else (25, 160)
        delays = np.sort(rng.integers(low, high, 6)) / tune
        coefficients = list(rng.uniform(-0.7, 0.7, 6))
    else:
        delays = np.array(CIRCUIT[0]) * (2.0 if cymbal else 1.0) / tune
        coefficients = list(CIRCUIT[1])
    net = Network(delays, coefficients, 3, 2.5 * decay, 0.05)
    x = burst(m, rng, 0.002 if piece in ("hat", "open_hat") else 0.004, TOP_HZ)
    out = metal_decay(respond(highpass(x, 2000.0, 2), [net]), piece, s)
    if piece == "ride":
        # the cup: a bar-like loop low in the metal, ringing longer
        bell = ring(hammer(m, 0.0005), Loop(720.0 * tune, 0.8, 0.05, *stiffened(round(720.0 * tune, 1), 2.3)))
        out = out + 0.3 * fit(bell, out)
    ringing = np.zeros(n)
    ringing[:m] = out
    return ringing


# ---- sound effects --------------------------------------------------------------------------------

def dispersion_sfx(p, f0, held, vel, rng, release):
    return edges(band(effect(p, f0, held, vel, rng, release)))


def spring(x, length, tau, rng):
    """A spring: a loop `length` seconds round whose chain of stages holds most of its delay, so
    every trip disperses a click further and it comes back as a train of chirps, the boing."""
    a = -float(rng.uniform(0.8, 0.9))
    m = int(rng.uniform(0.5, 0.7) * length * SR / stage_delay(a, TWO_PI / length / SR))
    return ring(x, Loop(1 / length, tau, 0.05, a, m))


def effect(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v, kind = p["variant"], p["kind"]
    if v == "bell":
        # two bar-like loops a fraction of a per cent apart, their partials spread as a bell's,
        # beating
        strike = 2 * f0
        x = lowpass(hammer(n, 0.0008), 8000.0, 2)
        loops = []
        # the prime and its spread above, the hum an octave below with its tierce-like second
        # partial, and a quint; each bell's loops beat with the other's
        for ratio, second, tau in ((1.0, 2.76 * p["clash"], 1.0), (0.5, 2.38, 2.0), (1.5, 2.9, 0.6)):
            a, m = stiffened(round(ratio * strike, 1), round(second, 3))
            for apart in (1.0, 1.0 + rng.uniform(0.001, 0.003)):
                loops.append(Loop(ratio * strike * apart, tau * 2.0 * p["decay"], 0.005, a, m))
        return ring(x, *loops)
    if v == "bird":
        chirp, gate = bird_song(f0, t, rng)
        gate = np.clip(soft(gate, 0.004), 0, 1)
        if kind < 0.5:
            # a whistle, breath through a narrow allpass-tuned resonance that follows the song's
            # warbling pitch, with a short falling chirp of a dispersed click at each call's start
            whistle = resonance(resonance(noise(n, rng), chirp, 40.0), chirp, 40.0)
            starts = np.flatnonzero(np.diff(gate > 0.5, prepend=0) > 0)
            clicks = np.zeros(n)
            clicks[starts] = 1.0
            a, m = sweep(6000.0, 0.001, 2500.0, 0.012)
            tick = chain(highpass(lowpass(clicks, 6500.0, 4), 2000.0, 2), a, m)
            return (whistle * gate + 0.1 * fit(tick, whistle)) * env
        # drips: clicks at random through a chain of a above zero, each a chirp rising
        drops = np.zeros(n)
        at = rng.integers(0, n, max(1, int(n / SR * rng.uniform(3, 8))))
        drops[at] = rng.uniform(0.3, 1.0, at.size)
        low = float(np.clip(2.5 * f0, 400.0, 1500.0))
        a, m = rising(low, 0.002, 4 * low, rng.uniform(0.015, 0.03))
        return chain(highpass(lowpass(drops, 5 * low, 4), 0.8 * low, 2), a, m)
    if v == "phone":
        if kind < 0.5:
            # two loops forty hertz apart driven by pulses, gated by the ringer
            fc = rng.uniform(440, 1000)
            drive = sum(steady(n, f, rng)[0] for f in (fc - 20, fc + 20))
            tone = ring(drive, Loop(fc - 20, 0.02, 0.2), Loop(fc + 20, 0.02, 0.2))
            return tone * soft(phone_ring(t)) * env
        # an alarm: a negated loop's odd harmonics, beeping between two pitches
        fc = rng.uniform(700, 1600)
        rate = rng.uniform(2, 6)
        step = soft(np.where(np.sin(TWO_PI * 0.5 * rate * t) > 0, 1.0, 1.25), 0.002)
        _, saw = steady(n, fc, rng)
        tone = glide(saw, step, Loop(fc, 0.03, 0.05, odd=True))
        return tone * soft((np.sin(TWO_PI * rate * t) > -0.3).astype(float)) * env
    if v == "shot":
        if kind < 0.5:
            # a burst through a spring's loop (the metal's ring) and a swept thump
            blast = highpass(burst(n, rng, 0.01, 6000.0), 200.0, 2) * 1.0
            tail = spring(blast, 0.012, 0.25, rng)
            a, m = sweep(300.0, 0.003, 50.0, 0.04)
            thump = chain(highpass(hammer(n, 0.001), 30.0, 2), a, m)
            return blast + 0.5 * fit(tail, blast) + 0.6 * fit(thump, blast)
        # a laser: zaps falling from a few kilohertz, one to three of them
        out = np.zeros(n)
        for k in range(int(rng.integers(1, 4))):
            at = int(k * rng.uniform(0.08, 0.15) * SR)
            if at < n:
                out[at:] += zap(n - at, rng, rng.uniform(3000, 7000))
        return out
    if v == "engine":
        if kind < 0.5:
            # the firings, a pulse train at a few tens of hertz, through the exhaust pipe's loop;
            # the throttle wanders
            rate = rng.uniform(8, 30)
            pipe = rng.uniform(60, 140)
            pulses = train(phase(np.full(n, rate)), rate, 4000.0)
            out = ring(pulses, Loop(pipe, 0.05, 0.15, -0.4, 6)) + 0.3 * ring(airy(n, rng, 40.0, 800.0),
                                                                             Loop(pipe * 1.5, 0.02, 0.2))
            out = read(out, np.clip(1 + 0.08 * wander(n, 1.5, rng), 0.8, 1.2))
            return highpass(out, 30.0, 4) * env
        # a siren: a pulse train whose pitch rises and falls, through a horn's allpass-tuned
        # resonance
        centre = rng.uniform(500, 900)
        rate = rng.uniform(0.2, 1.5)
        freq = centre * (1 + 0.35 * np.sin(TWO_PI * rate * t + rng.uniform(0, TWO_PI)))
        tone = lowpass(train(phase(freq), np.max(freq), 8000.0), 4000.0, 2)
        return (tone + 1.5 * resonance(tone, 1.8 * centre, 800.0)) * env
    if v == "reverse":
        # a spring's boing, struck and played backwards, cut off at the blow
        ring_n = max(held, int(0.1 * SR))
        span = ring_n / SR
        boing = spring(lowpass(hammer(ring_n, 0.0005), 6000.0, 2), rng.uniform(0.02, 0.05), span / 3, rng)
        boing = boing * np.exp(-times(ring_n) / (span / 3))
        out = np.zeros(n)
        out[:ring_n] = boing[::-1][:n]
        return out * (0.5 - 0.5 * np.cos(np.pi * np.clip((span - t) / 0.02, 0.0, 1.0)))
    swell = 0.5 + 0.5 * np.sin(TWO_PI * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    if v == "wind":
        # noise through an allpass-tuned resonance whose centre gusts, and a slowly moving phaser
        centre = 400 + 1200 * swell * (1 + 0.1 * wander(n, 3, rng))
        rush = phaser(airy(n, rng, 200.0, 5000.0), -0.3 - 0.6 * swell, stages=6, depth=0.9)
        whistle = resonance(noise(n, rng), centre, 60.0)
        return (0.5 * fit(whistle, rush) + rush) * swell * env
    net = Network(rng.integers(500, 2500, 4), list(rng.uniform(-0.5, 0.5, 4)), 4, 0.8, 0.15)
    if kind < 0.5:
        # sea: a swelling band of noise washed through a diffuse network, over a rumble
        surge = swell ** 2
        foam = respond(airy(n, rng, 300.0, 6000.0) * surge, [net])
        rumble = lowpass(noise(n, rng), 150.0, 4)
        return (foam + 0.4 * fit(rumble, foam) * swell) * env
    # rain: drops, each a click dispersed into a short chirp, washed through the network
    drops = np.zeros(n)
    at = rng.integers(0, n, max(1, int(n / SR * rng.uniform(80, 300))))
    drops[at] = rng.uniform(0.1, 1.0, at.size) * rng.choice([-1.0, 1.0], at.size)
    patter = chain(lowpass(drops, 9000.0, 2), float(rng.uniform(0.3, 0.6)), 30)
    return (patter + 0.5 * fit(respond(patter, [net]), patter)) * env
