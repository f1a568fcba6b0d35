"""The `shaper` family: waveshaping, or nonlinear distortion synthesis. Every pitched voice is a
sinusoid at the note's frequency, x = a·cos φ, fed through a fixed transfer function f and heard as
f(x); no other oscillator plays. The function is chiefly a sum of Chebyshev polynomials,
f(x) = Σ h_k T_k(x), and since T_k(cos φ) = cos kφ a full-scale input (a = 1) comes out as exactly
Σ h_k cos kφ: the weights are the harmonics, so a class's spectrum is written straight into its
shaper. The input's amplitude a, the index, is what the envelopes move. Below full scale
T_k(a cos φ) holds harmonics k, k − 2, k − 4 ..., its own harmonic k falling as a^k, so the upper
harmonics, which only the top orders make, go first as the index falls and come last as it rises:
the spectrum grows and shrinks with the level, as a brass player's does with the breath and a
string's with its swing after the pluck, and no filter is anywhere. The weights' signs are chosen
for that motion: they run +, −, −, +, + ... from h_1, so every odd term's slope at rest
(T_k'(0) = ±k) and every even term's curvature there add up rather than cancel. The shaper is then
a smooth S with a cap, and as the index falls a rich shaper's spectrum darkens steadily to a sine at
much the same loudness, where weights of one sign swing between cancelling and piling up near full
scale. So loudness is the amplitude envelope's and brightness the index's; a note's velocity moves
both, a harder note reaching a higher index. Indices are held within 0 ... 1, inside the range
where the polynomials are what they are designed to be.

Other shaping functions where a voice needs them. An odd shaper (odd orders only) is an odd
function, so whatever its index it sounds only odd harmonics (clarinets, square leads); a shaper's
even part is a lopsided, asymmetric function that brings in even harmonics (a pickup's or a reed's
lean, a tine's bark), weighted by the patch's lean where a voice has one. A driven guitar's shaper
is a clipping curve, tanh(g·(x + bias)) (the bias a valve's lopsidedness), expanded in Chebyshev
polynomials only as far as the note allows, so the clipping is band-limited by construction, its
weights tapered above a cabinet's corner; its input is the string's first three harmonics, so their
products intermodulate as a string's do in a real clipper. A voice's shaper is shaped on the fly:
every BLOCK samples its weights are the vowel's formants read at the harmonics of that moment's own
f0, joined by straight lines (Clenshaw's recurrence is linear in the weights, so each sample is
summed with its own), so the formants stay put while vibrato and jitter move the pitch. Bells, bars,
tines, skins and metals are two-input shapers, Σ h_jk T_j(x)·T_k(y) of two sinusoids x and y at an
inharmonic ratio, each with its own index: T_j(x)·T_k(y) = ½cos(jφ1 + kφ2) + ½cos(jφ1 − kφ2), so
each weight is a pair of combination tones, two inputs give a bell's or a cymbal's dozens of
clashing partials, and the highest of them, going as a1^j·a2^k, fade first as the indices fall.
Breath, bow hair, lips, wires, wind, sea and blasts are noise through shapers. Narrowband noise, a
sinusoid whose amplitude and phase wander at random within some tens of hertz, its wandering
amplitude the index, comes out of a shaper as bands of noise round every harmonic the shaper makes,
each as wide as its order times the first: a bow's rasp and a flute's breath sit on the note's own
harmonics, a wind's whistle has its overtones, and a sea's surge is thrown up into spray as its
index rises. Broadband noise through a shaper is spread and hardened the more the higher the index
(snare wires, a shot's blast, a cymbal's wash).

The resting level: a shaper with even orders lifts its output's mean by an amount that changes with
the index (T_2(a cos φ) = a²·cos 2φ + a² − 1), which would thump and drift as envelopes move it.
That level is an even polynomial in the index of the shaper's degree; its Chebyshev weights are
found exactly, from the shaper's mean over a cycle at degree + 1 nodes, read every COARSE samples of
the note's index and taken off. A moving shaper's level is taken off block by block from the T_k's
cycle means, and narrowband noise's with its own wandering amplitude as the index (its even orders'
band round nothing is that level moving). A two-input shaper's y has odd orders only, so every term
with y in it has no resting level and vanishes with y's index; and no weight is kept whose tones
could come near nothing (|j'·f1 − k'·f2| below FLOOR_HZ for any orders j' ≤ j and k' ≤ k it holds),
a beat or a drift. Broadband noise through a shaper, and the driven guitars with their
three-harmonic input, have a gentle high-pass at 20 to 30 Hz instead.

Tuning and band-limiting: every harmonic a one-input shaper makes is an exact multiple of its
input's frequency, so each note is in tune at f0 at any index, vibrato, scoops and slides being the
input's frequency moving; detuned unisons (sections, choirs, a piano's strings, pads, leads) are
separate inputs each through its own shaper, since one shaper fed their sum would intermodulate
them. A shaper of degree K fed a sinusoid makes nothing above K·f0 however its index moves, so each
shaper's degree is cut per note to the highest harmonic below TOP_HZ at the note's highest
frequency (at most MAX_ORDER, three at the top of the keyboard), the driven guitars' to a third of
that, a voice's to VOICE_TOP; a two-input shaper drops every weight whose j·f1 + k·f2 would pass
TOP_HZ, and noise's order is cut by its band's top. No tone can alias, so nothing is oversampled.
A note's first millisecond and last ten are faded.

How each class is voiced: finger and pick basses are a plucked string's weights (the nulls of a
pluck near the bridge, a finger's steep roll-off, a pick's flatter one), their index falling from
the blow to a floor while the amplitude decays, the pick's click narrowband noise through a small
shaper; fretless basses dark weights with the wood's nasal hill, sliding up into the pitch and
swaying; synth basses a saw's weights (a full index is a band-limited saw), the index falling as a
filter envelope would close. Brass is waveshaping's classic voice: weights rising to the bell's
formant (higher for the trumpet, lower for the trombone and horn, the horn's highs taken by the hand
in the bell) and falling away above it, the index following the level to the power 1.5, so a soft
note is near a sine and a loud one blares, with a scoop up into the pitch, the lips' buzz (noise at
the pitch through the same shaper, gone in forty milliseconds) and a section of three players.
Plucked guitars are pluck weights lifted where the body's air and top resonances fall (nylon,
steel) or cut by a pickup's own nulls (clean), the index falling from the pluck, nylon's soonest,
steel's with a scrape; overdriven and distorted guitars the clipping curve above, the distortion's
gain higher and its curve less lopsided. Pianos are a hammer's weights (its nulls at an eighth of
the string), the index set by the blow and falling fast, then slowly (the prompt sound and the
after-sound), on one to three unison strings a cent or so apart, with a knock of low noise;
electric pianos a two-input tine: the fundamental's shaper with an even term for the pickup's bark,
and the tine's upper mode, at six and a half to nine and a half times the pitch, as the second
input, gone within a few tens of milliseconds; mallets a two-input bar: x the fundamental with its own
fourth harmonic (a tuned bar is cut so its second mode sits two octaves up), which goes as a^4 when
the index falls, y the third mode near ten times the pitch, gone faster still, a marimba short, a
vibraphone long and pulsing with its motor; organs drawbar stops at 8', 4', 2 2/3' and 2' as
weights on the first four harmonics, each pipe with a little of its own octave and twelfth, the
index speaking in about a dozen milliseconds (so the upper stops arrive after the fundamental) and
then breathing just under full scale, a scanner's chorus and a key click of noise; clavs a narrow
pluck read near the bridge, lopsided by the pickup's lean, choked at the release, with the key's
thwack. Bowed strings are a Helmholtz string's 1/k weights lifted by the body's hills (the air
mode, the wood's pair and the bridge's hill for a violin, lower for a cello), the index following
the bow's swell and its pressure wavering, vibrato, and the hair's rasp as noise at the pitch
through the same shaper, an ensemble three players; pizzicato a pluck's weights through the body,
the index falling fast. Saw and square leads are a saw's and a square's weights (at full index a
band-limited saw and square), their index swung by the LFO and lifted at the attack, two detuned;
pads soft weights with a slow index, three detuned; sweep pads a resonant hill high in the series
that only a high index reaches, the LFO sweeping the index so the hill comes and goes as a resonant
filter's sweep would. Voices are the vowel's shaper built on the fly, the index following the
breath, with jitter, shimmer and breath (noise at the pitch through the vowel's formants); a choir
four singers, an ooh two darker singers on u. Clarinets are an odd shaper, with even weights only
above the tone holes' cut-off; flutes a near-sine shaper whose index is thrown high for the first
tens of milliseconds (the chiff, overblowing), with breath on the harmonics and a little hiss;
oboes nasal formants' weights, saxes a lower formant and more breath, the index following the
breath. Acoustic kicks are a two-input head, x at the head's pitch falling after the blow and y at
the membrane's 1.59 mode, the beater's index gone in milliseconds, with a click; a drum machine's a
swept sine through a gentle shaper; toms a two-input membrane, combination tones at 0.59, 1.59 and
2.59 of the pitch around it, falling a little; snares such a head and the wires: broadband noise
through a shaper whose index is the head's swing; a drum machine's snare two tones 1.83 apart and a
snap of shaped noise. Hats and cymbals are three two-input shapers of pairs of sinusoids at
clashing ratios, odd orders in both, dozens of combination tones a pair, each index falling as the
piece rings so the metal dulls from the top; an acoustic kit draws three takes a piece, its inputs
shimmering, with a wash of shaped noise; a drum machine's are its six fixed tones in three pairs,
the same at every hit; a high-pass takes off the difference tones below the metal's band.
Effects: bells a two-input shaper of the hum (its own series the prime, quint and nominal, which lie
near the hum's harmonics) and the minor tierce (its combination tones the bell's clashing rest,
dying before the hum), two bells a fraction of a per cent apart beating; birds a whistle through a
small shaper that brightens as each chirp swells; telephones a ringer's two small bells as the two
inputs, each index kicked at its own strikes, twenty a second in turn; shots broadband noise through
a many-order shaper whose index falls in tens of milliseconds, with a thump; engines a sinusoid at
the firing rate through up to ENGINE_ORDER weights near one (at full index a band-limited pulse
train), lifted at the exhaust pipe's resonances, the throttle moving the index; risers a gong's
two-input shaper struck and played backwards, its brightness swelling with its level; wind
narrowband noise round a centre that gusts, through a small shaper, over a rush of shaped noise;
sea a low band of noise through a many-order shaper whose index is the surge.

Unlike every other family: every sound is a sinusoid (or two) or noise bent by a memoryless
function, the spectrum the function's and moving only because the input's amplitude moves. No
partials are summed with amplitudes or envelopes of their own (additive, and the harmonic series
other families build): the weights fix the spectrum only at full scale, and below it every harmonic
is fed by every higher order through the polynomial, so one number, the index, carries the whole
spectrum along a path no per-partial envelope sets. No filter makes the timbre (subtractive,
vocoder): the formants and bodies are weights in a shaper, and the only filters band-limit noise
before it is shaped, block an offset or take off a metal's difference tones. No waveguide, delay
line or resonator rings (physical, modal): bars, bells, skins and cymbals are combination tones of
two sinusoids, not modes, and nothing has memory but the envelopes. No phase is modulated (fm: its
sidebands are Bessel-weighted round a carrier and keep spreading as its index, a modulator's
depth, grows; here the index is the input's amplitude and nothing lies beyond the shaper's degree
however hard it is driven) and no phase is bent within a cycle (phasedist reads a cosine through a
warped phase; here the cosine's phase runs straight and its value is bent). There is no wave folder
and no low-pass gate (westcoast: its folder reflects the wave each time it crosses a limit, so
driving it harder makes ever more harmonics without bound and folds past the band; a shaper here is
a polynomial of fixed degree whose input never leaves ±1, its harmonics stopping at the degree).
No table is stored or scanned (wavetable, which reads single cycles drawn from spectra and puts a
fixed polynomial after a rich table on a few voices; here the only input is a sinusoid, and the
shaper, designed per class and note, is the voice). No grain is fired (granular, fof), nothing is
stepped, held or crushed (chiptune), no spectrum is drawn frame by frame and overlap-added
(spectral), no surface is read along an orbit (terrain: its surfaces, fixed for a clip, are plane
waves, pits, poles and bumps read along closed orbits whose centre and shape carry the timbre; the
two-input shapers here are polynomials whose weights are chosen combination tones, fed two free
sinusoids at an inharmonic ratio whose amplitudes are the indices), no breakpoints take random
walks (gendyn), no dynamical system is integrated (limitcycle), no slowly moving object is scanned
(scanned), no slave is restarted by a master (sync), no Walsh functions are summed (walsh), no
geometric series is summed in closed form (dsf: its spectra are geometric, their brightness the
ratio a; here the full-scale spectrum is whatever the weights are and the motion below it is the
polynomial's) and no spectrum is moved by a shift in hertz (shifter).
"""

import numpy as np
from numpy.polynomial import chebyshev as cheb

from voices import (DRUM_DECAYS, SR, adsr, bird_song, damped, decaying, drum_samples, edges, effect_frame, fit,
                    highpass, lowpass, noise, phase, spread, synth_voice_frame, times, vibrato, vowel_envelope, wander)

TWO_PI = 2 * np.pi
TOP_HZ = 13000.0  # no harmonic or combination tone a shaper makes lies above this
FLOOR_HZ = 25.0  # nor does a two-input shaper make a difference tone below this
MAX_ORDER = 64  # a pitched shaper's degree, at most
ENGINE_ORDER = 160  # an engine's, whose input runs at a few tens of hertz
VOICE_TOP = 5500.0  # a sung shaper's harmonics stay below this
COARSE = 8  # a resting level is worked out every this many samples and joined by straight lines
BLOCK = 256  # a sung shaper is rebuilt from the vowel every this many samples
K = np.arange(1, MAX_ORDER + 1, dtype=np.float64)


# ---- the shapers ----------------------------------------------------------------------------------

def signs(count):
    """+, +, −, −, +, +, − ... for the orders 0 ... count − 1 (see `weights`)."""
    return (-1.0) ** (np.arange(count) // 2)


def order_for(top_freq, most, top=TOP_HZ):
    """The highest degree a shaper may have for an input whose frequency reaches `top_freq`: its
    harmonic of that order, the highest a polynomial of that degree makes from a sinusoid, stays
    below `top`."""
    return int(max(1, min(most, top // max(float(top_freq), 1.0))))


def weights(amps, order):
    """The Chebyshev weights h_0 ... h_order of a shaper that, fed a full-scale sinusoid cos φ,
    gives harmonic k at amplitude amps[k − 1], since T_k(cos φ) = cos kφ; amps past `order` are
    dropped. The weights' signs run +, −, −, +, + ... from h_1, so that every odd term's slope at
    rest, T_k'(0) = ±k, and every even term's curvature there add rather than cancel: below full
    scale the shaper is then a smooth S (with a cap from its even part) and, as the index falls,
    its spectrum darkens steadily towards a sine at much the same loudness, where weights of one
    sign would swing between cancelling and piling up at the ends of the range. Normalised to
    unit energy at full scale."""
    amps = np.asarray(amps, dtype=np.float64)[:order]
    h = np.zeros(amps.size + 1)
    h[1:] = amps * signs(amps.size + 1)[1:]
    return h / (np.sqrt(np.sum(amps * amps)) + 1e-12)


def resting(h):
    """The shaper's resting level as a function of the index a: the mean over a cycle of
    Σ h_k T_k(a cos φ), an even polynomial in a of the shaper's degree, returned as Chebyshev
    weights in a. It is found exactly, by sampling a at degree + 1 Chebyshev nodes and the cycle
    at 2·degree + 2 phases, enough to average every harmonic the degree can make. None for an odd
    shaper, which has none."""
    deg = h.size - 1
    if deg < 2 or not np.any(h[2::2]):
        return None
    m = 2 * deg + 2
    cycle = np.cos(TWO_PI * (np.arange(m) + 0.5) / m)
    return cheb.chebinterpolate(lambda a: cheb.chebval(np.multiply.outer(a, cycle), h).mean(axis=-1), deg)


def level(index, h):
    """The resting level of the shaper `h` at each sample's index (a number or one a sample)."""
    rest = resting(h)
    if rest is None:
        return 0.0
    index = np.asarray(index, dtype=np.float64)
    if index.ndim == 0:
        return float(cheb.chebval(index, rest))
    at = np.unique(np.append(np.arange(0, index.size, COARSE), index.size - 1))
    return np.interp(np.arange(index.size), at, cheb.chebval(index[at], rest))


def shaped(phi, index, h):
    """The shaper h fed the sinusoid index·cos φ (index 0 ... 1, a number or one a sample), by
    Clenshaw's recurrence, its resting level at that index taken off so nothing drifts."""
    a = np.clip(index, 0.0, 1.0)
    return cheb.chebval(a * np.cos(phi), h) - level(a, h)


def series(freq, index, amps, start=0.0, top=TOP_HZ):
    """The core of every pitched voice: a sinusoid at `freq` of amplitude `index` through the
    shaper giving harmonic amplitudes `amps` at full scale, its degree cut to the note's highest
    frequency."""
    freq = np.asarray(freq, dtype=np.float64)
    h = weights(amps, order_for(np.max(freq), len(amps), top))
    return shaped(phase(freq, start), index, h)


def cycle_means(a, order):
    """mean over a cycle of T_k(a cos φ) for k = 0 ... order at each index in `a`, by the
    recurrence T_k+1 = 2x·T_k − T_k−1 on a grid of phases fine enough to be exact."""
    m = 2 * order + 2
    x = np.multiply.outer(np.asarray(a, dtype=np.float64), np.cos(TWO_PI * (np.arange(m) + 0.5) / m))
    out = np.zeros((x.shape[0], order + 1))
    prev, cur = np.ones_like(x), x
    out[:, 0] = 1.0
    for k in range(1, order + 1):
        out[:, k] = cur.mean(axis=1)
        prev, cur = cur, 2 * x * cur - prev
    return out


def moving(phi, index, rows, block=BLOCK):
    """A shaper whose weights move: rows[b] (h_0 ... h_K) hold at the centre of block b of `block`
    samples and are joined by straight lines, summed by Clenshaw's recurrence with each sample's
    own weights (the recurrence is linear in them), each block's resting level taken off."""
    n = phi.size
    a = np.clip(np.broadcast_to(np.asarray(index, dtype=np.float64), (n,)), 0.0, 1.0)
    x = a * np.cos(phi)
    centres = (np.arange(rows.shape[0]) + 0.5) * block
    at = np.arange(n)
    # where each sample falls between two block centres, worked out once for every order
    pos = np.clip((at - 0.5 * block) / block, 0.0, rows.shape[0] - 1.0)
    low = np.minimum(pos.astype(np.int64), rows.shape[0] - 1)
    high = np.minimum(low + 1, rows.shape[0] - 1)
    frac = pos - low
    b1, b2 = np.zeros(n), np.zeros(n)
    for k in range(rows.shape[1] - 1, 0, -1):
        col = rows[:, k]
        b1, b2 = col[low] + frac * (col[high] - col[low]) + 2 * x * b1 - b2, b1
    out = x * b1 - b2
    rest = np.sum(cycle_means(np.interp(centres, at, a), rows.shape[1] - 1) * rows, axis=1)
    return out - np.interp(at, centres, rest)


def table(terms, f1, f2, top=TOP_HZ, floor=FLOOR_HZ):
    """A two-input shaper's weights h_jk from {(j, k): amplitude}: Σ h_jk T_j(x) T_k(y) with x and y
    full-scale sinusoids at f1 and f2 gives T_j(x)·T_k(y) = ½cos(jφ1 + kφ2) + ½cos(jφ1 − kφ2),
    a pair of combination tones a weight. y's orders are odd only (a column k = 0 is x's own
    series), so every term with y in it vanishes as y's index does and has no resting level. A
    weight is dropped where its highest tone, j·f1 + k·f2 (f1, f2 at their highest), would pass
    `top`, or where any tone it makes below full scale, |j'·f1 − k'·f2| for j' ≤ j of j's parity
    and odd k' ≤ k (at their lowest), would fall within `floor` of nothing, a beat or a drift.
    Signs as `weights` gives them, in each order; normalised to unit energy at full scale."""
    f1, f2 = np.atleast_1d(f1), np.atleast_1d(f2)
    hi1, hi2, lo1, lo2 = float(np.max(f1)), float(np.max(f2)), float(np.min(f1)), float(np.min(f2))
    size_j = 1 + max(j for j, _ in terms)
    size_k = 1 + max(k for _, k in terms)
    h = np.zeros((size_j, size_k))
    energy = 0.0
    for (j, k), amp in terms.items():
        if k > 0 and k % 2 == 0:
            raise ValueError("a two-input shaper's y orders are odd")
        if j * hi1 + k * hi2 >= top:
            continue
        if k > 0:
            js = np.arange(j % 2, j + 1, 2)
            ks = np.arange(1, k + 1, 2)
            if np.min(np.abs(js[:, None] * lo1 - ks[None, :] * lo2)) < floor:
                continue
        h[j, k] = amp * signs(size_j)[j] * signs(size_k)[k]
        energy += amp * amp * (0.5 if j and k else 1.0)
    return h / (np.sqrt(energy) + 1e-12)


def shaped2(phi1, a1, phi2, a2, h):
    """The two-input shaper Σ_jk h_jk T_j(x) T_k(y) of x = a1·cos φ1 and y = a2·cos φ2: each
    sample's coefficients c_j = Σ_k h_jk T_k(y), then Clenshaw's recurrence in x over them; the
    resting level is x's own series' (the column k = 0), the rest having none."""
    n = phi1.size
    a1 = np.clip(np.broadcast_to(np.asarray(a1, dtype=np.float64), (n,)), 0.0, 1.0)
    a2 = np.clip(np.broadcast_to(np.asarray(a2, dtype=np.float64), (n,)), 0.0, 1.0)
    x = a1 * np.cos(phi1)
    coef = cheb.chebvander(a2 * np.cos(phi2), h.shape[1] - 1) @ h.T
    b1, b2 = np.zeros(n), np.zeros(n)
    for j in range(h.shape[0] - 1, 0, -1):
        b1, b2 = coef[:, j] + 2 * x * b1 - b2, b1
    return coef[:, 0] + x * b1 - b2 - level(a1, h[:, 0].copy())


def narrow(n, rng, width):
    """A sinusoid's random amplitude and phase offset, wandering within about `width` Hz: complex
    noise low-passed, its modulus scaled to a peak of one, so that it may be a shaper's index."""
    z = lowpass(noise(n, rng), width, 2) + 1j * lowpass(noise(n, rng), width, 2)
    amp = np.abs(z)
    return amp / (np.max(amp) + 1e-12), np.angle(z)


def breath(n, rng, freq, width, amps, index):
    """Narrowband noise through a shaper: a sinusoid at `freq` whose amplitude and phase wander
    within `width` Hz, its amplitude times `index` the shaper's index, so every harmonic the
    shaper makes is a band of noise round the harmonic, as wide as its order times the first; the
    resting level follows the wandering amplitude, so the even orders leave no rumble."""
    freq = np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,))
    amp, offset = narrow(n, rng, width)
    h = weights(amps, order_for(np.max(freq) + 2 * width, len(amps)))
    return shaped(phase(freq) + offset, amp * index, h)


def grit(n, rng, low, high, amps, index):
    """Broadband noise through a shaper: noise kept between `low` and `high`, scaled to a peak of
    one and times `index`, through the shaper of `amps` (cut so its degree times `high` stays below
    TOP_HZ), which spreads and hardens it the more the higher the index; a high-pass takes off the
    offset its even orders leave."""
    x = lowpass(highpass(noise(n, rng), low, 2), high, 4)
    x = x / (np.max(np.abs(x)) + 1e-12)
    h = weights(amps, order_for(high, len(amps)))
    return highpass(cheb.chebval(np.clip(index, 0.0, 1.0) * x, h), 30.0, 2)


# ---- small helpers --------------------------------------------------------------------------------

def struck(t, top, floor, tau):
    """A struck or plucked note's index: from `top` at the blow down towards `floor`."""
    return floor + (top - floor) * np.exp(-t / tau)


def lit(amps, b):
    """Harmonic amplitudes tilted by the clip's brightness: up the series for a bright patch."""
    amps = np.asarray(amps, dtype=np.float64)
    return amps * np.arange(1, amps.size + 1) ** (1.2 * (b - 1.0))


def plucked(spot, alpha):
    """A plucked or struck string's harmonics: the nulls its place cancels, falling as k^−alpha."""
    return (0.05 + np.abs(np.sin(np.pi * K * spot))) / K ** alpha


def bump(freqs, centre, width, gain=1.0):
    """A resonance curve read at the harmonics' frequencies: a formant or a body's hill."""
    return gain / (1.0 + ((np.asarray(freqs) - centre) / width) ** 2)


def hiss(n, rng, low, high):
    """Plain noise kept between two corners, the air beside a flute's or a voice's tone."""
    return lowpass(highpass(noise(n, rng), low, 2), high, 4)


# ---- notes ----------------------------------------------------------------------------------------

def shaper_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    return edges(voice(cls, p, f0, held, n, vel, rng))


def voice(cls, p, f0, held, n, vel, rng):
    v, b = p["variant"], p["bright"]
    t = times(n)
    hard = 0.85 + 0.3 * vel / 127  # a harder note drives its shaper further, brighter
    top = min(1.0, p["reach"] * hard)  # the index at a full blow, breath or bow
    if cls == "bass":
        return bass(p, f0, held, n, t, v, b, top, rng)
    if cls == "brass":
        return brass(p, f0, held, n, t, v, b, top, rng)
    if cls == "guitar":
        if v in ("overdrive", "distortion"):
            return driven_guitar(p, f0, held, n, t, v, b)
        return guitar(p, f0, held, n, t, v, b, top, rng)
    if cls == "keys":
        return keys(p, f0, held, n, t, v, b, hard, top, rng)
    if cls == "strings":
        if v == "pizzicato":
            return pizzicato(p, f0, held, n, t, b, top)
        return bowed(p, f0, held, n, t, v, b, top, rng)
    if cls == "synth":
        return synth(p, f0, held, n, t, v, b, top, rng)
    if cls == "vocal":
        return vocal(p, f0, held, n, t, v, b, rng)
    if cls == "woodwinds":
        return winds(p, f0, held, n, t, v, b, top, rng)
    return np.zeros(n)


def bass(p, f0, held, n, t, v, b, top, rng):
    flat = np.full(n, f0)
    if v == "synth":
        # a saw's weights, so a full index is a band-limited saw; the filter envelope is the index
        # falling, the spectrum closing down towards a rounded low tone
        env = adsr(n, held, 0.004, 0.25, 0.7, 0.05)
        index = struck(t, top, 0.12 + 0.12 * b, 0.12 * p["decay"] * p["fall"])
        return series(flat, index, lit(1 / K, b)) * env
    if v == "fretless":
        # dark weights with the wood's nasal hill, sliding up into the pitch, swaying with the finger
        freq = vibrato(n, f0, 0.004, 5.0, rng) * (1 - 0.03 * np.exp(-t / 0.06))
        amps = lit((1 + bump(K * f0, 700 * p["tune"], 300, 1.5)) / K ** 1.7, b)
        index = struck(t, 0.9 * top, 0.3, 0.4 * p["fall"])
        return series(freq, index, amps) * decaying(n, held, 1.8 * p["decay"], 0.06)
    alpha, tau, life, floor = {"finger": (1.3, 0.25, 1.6, 0.12), "pick": (0.9, 0.1, 1.3, 0.2)}[v]
    index = struck(t, top, floor, tau * p["fall"])
    out = series(flat, index, lit(plucked(p["spot"] * 0.7, alpha), b)) * decaying(n, held, life * p["decay"], 0.06)
    if v == "pick":
        # the pick's click: noise round a few kilohertz through a low shaper, for a few milliseconds
        out += 0.15 * breath(n, rng, 2500.0, 600.0, [1.0, 0.5, 0.25], np.exp(-t / 0.004)) * np.exp(-t / 0.006)
    return out


def brass(p, f0, held, n, t, v, b, top, rng):
    """Waveshaping's classic voice: weights with a bell's formant, the index following the
    level, so the tone is near a sine when soft and reaches the formant only blown hard."""
    env = adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.85, 0.1)
    bell, players = {"trumpet": (1300.0, 1), "trombone": (650.0, 1), "horn": (480.0, 1), "section": (1000.0, 3)}[v]
    f = K * f0
    # rising to the bell's formant, then falling away above it (the bell radiates the highs less)
    amps = (0.3 + bump(f, bell * p["tune"], 0.8 * bell)) * np.minimum(1.0, f / (0.5 * bell)) ** 0.8
    amps = amps / (1 + (f / (2 * bell)) ** 2) ** 0.75
    if v == "horn":
        amps = amps * np.exp(-f / 2500.0)  # the hand in the bell
    amps = lit(amps, b)
    level_ = env / (np.max(env) + 1e-12)
    index = 0.06 + (top - 0.06) * level_ ** 1.5
    out = np.zeros(n)
    for place in spread(players, 0.004):
        freq = vibrato(n, f0 * place, p["vibrato"] * 0.5, p["rate"], rng) * (1 - 0.025 * np.exp(-t / 0.05))
        out += series(freq, index * (1 + 0.02 * wander(n, 4, rng)), amps, rng.uniform(0, TWO_PI))
    out /= np.sqrt(players)
    # the lips' buzz before they lock: noise at the pitch through the same shaper, fading
    lips = breath(n, rng, f0, 40.0, amps, 0.5 * np.exp(-t / 0.04))
    return (out + 0.15 * lips) * env


def guitar(p, f0, held, n, t, v, b, top, rng):
    alpha, tau, life, floor = {"nylon": (1.3, 0.15, 1.4, 0.22), "steel": (0.9, 0.3, 1.8, 0.3),
                               "clean": (1.0, 0.4, 2.4, 0.35)}[v]
    f = K * f0
    amps = plucked(p["spot"], alpha)
    if v == "clean":
        amps = amps * (0.1 + np.abs(np.sin(np.pi * K * p["pickup"])))  # the pickup's own nulls
    else:
        # the body's air and top resonances lift the harmonics that fall on them
        body = p["tune"] ** 0.3
        amps = amps * (1 + bump(f, 100 * body, 40, 1.0) + bump(f, 230 * body, 70, 0.6))
    index = struck(t, top, floor, tau * p["fall"])
    out = series(np.full(n, f0), index, lit(amps, b)) * decaying(n, held, life * p["decay"], 0.1)
    if v == "steel":
        out += 0.12 * breath(n, rng, 3200.0, 800.0, [1.0, 0.4], np.exp(-t / 0.003)) * np.exp(-t / 0.005)
    return out


def driven_guitar(p, f0, held, n, t, v, b):
    """The clipping curve as the shaper: the Chebyshev series of tanh(g·(x + bias)), cut to the
    order the input allows, so the clipping is band-limited by construction, and tapered above a
    cabinet's corner (for a sinusoid the weights are the harmonics, so the taper is the cabinet's
    roll-off). The input is the string's first three harmonics, the upper two fading, so their
    products give every harmonic and the chord-like roughness of intermodulation; the index falls
    slowly as the string dies, so the tone cleans up a little at its tail."""
    if v == "overdrive":
        g, bias = 2.0 + p["drive"], 0.25 * p["lean"]  # a valve's curve, lopsided
    else:
        g, bias = 6.0 + 2.0 * p["drive"], 0.05 * p["lean"]
    order = order_for(3 * f0, 48)
    h = cheb.chebinterpolate(lambda x: np.tanh(g * (x + bias)) - np.tanh(g * bias), order)
    h[0] = 0.0
    corner = 4000.0 * b
    h[1:] /= 1 + (np.arange(1, order + 1) * f0 / corner) ** 2
    index = struck(t, 0.98, 0.45, 1.2 * p["decay"])
    upper = np.exp(-t / 0.3)
    phi = phase(np.full(n, f0))
    x = index * ((0.65 + 0.35 * (1 - upper)) * np.cos(phi) + upper * (0.25 * np.cos(2 * phi + 0.6)
                                                                       + 0.1 * np.cos(3 * phi + 1.9)))
    out = highpass(cheb.chebval(x, h), 20.0, 2)
    return out * decaying(n, held, 2.5 * p["decay"], 0.1)


def keys(p, f0, held, n, t, v, b, hard, top, rng):
    flat = np.full(n, f0)
    if v == "piano":
        # a hammered string's weights, the index set by the blow and falling fast then slowly (the
        # prompt sound and the after-sound), on one to three unison strings a cent or so apart
        amps = lit((0.05 + np.abs(np.sin(np.pi * K / 8))) / K ** 1.1, b)
        strings = 1 if f0 < 60 else (2 if f0 < 220 else 3)
        index = 0.12 + (top - 0.12) * (0.6 * np.exp(-t / (0.15 * p["fall"])) + 0.4 * np.exp(-t / (1.2 * p["fall"])))
        out = sum(series(flat * place, index, amps, rng.uniform(0, TWO_PI)) for place in spread(strings, 0.0007))
        life = float(np.clip(3.0 * p["decay"] * (262 / f0) ** 0.4, 0.4, 8.0))
        env = (0.7 * np.exp(-t / (0.25 * life)) + 0.3 * np.exp(-t / life)) * damped(n, held, 0.12)
        knock = breath(n, rng, 180.0 * p["tune"], 60.0, [1.0, 0.4, 0.2], np.exp(-t / 0.02)) * np.exp(-t / 0.03)
        return out / np.sqrt(strings) * env + 0.04 * hard * knock
    if v == "epiano":
        # a tine: the fundamental's shaper with an even term for the pickup's bark, and the tine's
        # upper mode as a second input at an inharmonic ratio, gone within tens of milliseconds
        r = p["tine"]
        terms = {(1, 0): 1.0, (2, 0): 0.3 + p["lean"], (3, 0): 0.12, (0, 1): 0.5 * b, (1, 1): 0.2 * b}
        a1 = struck(t, min(1.0, 0.55 + 0.4 * hard * b), 0.3, 0.4 * p["fall"])
        a2 = hard * np.exp(-t / (0.05 * p["fall"]))
        out = shaped2(phase(flat), a1, phase(flat * r), a2, table(terms, f0, f0 * r))
        return out * decaying(n, held, 2.5 * p["decay"] * (262 / f0) ** 0.3, 0.12)
    if v == "organ":
        return organ(p, f0, held, n, t, rng)
    if v == "mallet":
        return mallet(p, f0, held, n, t, b, hard, top)
    # clav: a bright, narrow-plucked string read near the bridge, lopsided by the pickup, choked
    amps = (0.05 + np.abs(np.sin(np.pi * K * 0.12))) * (0.1 + np.abs(np.sin(np.pi * K * (0.07 + 0.04 * p["spot"]))))
    amps = lit(amps / K ** 0.6, b)
    amps[1::2] *= 0.6 + p["lean"]
    out = series(flat, struck(t, top, 0.25, 0.12 * p["fall"]), amps) * decaying(n, held, 0.9 * p["decay"], 0.02)
    thwack = breath(n, rng, 200.0, 80.0, [1.0, 0.3], np.exp(-t / 0.01)) * np.exp(-t / 0.015)
    return out + 0.1 * fit(thwack, out)


def organ(p, f0, held, n, t, rng):
    """Drawbar stops as weights at the 1st, 2nd, 3rd and 4th harmonics, each pipe with a little
    of its own octave and twelfth; the index speaks in about a dozen milliseconds, so the upper
    stops arrive after the fundamental, and then breathes just under full scale with the wind."""
    amps = np.zeros(12)
    for m, s in zip((1, 2, 3, 4), p["stops"]):
        amps[m - 1] += s
        amps[2 * m - 1] += 0.08 * s
        amps[3 * m - 1] += 0.03 * s
    index = (0.96 + 0.01 * wander(n, 3, rng)) * (1 - np.exp(-t / 0.012))
    freq = vibrato(n, f0, 0.0015, 6.8, rng)  # the scanner's chorus
    out = series(freq, index, amps)
    click = breath(n, rng, 3000.0, 1500.0, [1.0, 0.3], np.exp(-t / 0.003)) * np.exp(-t / 0.004)
    return (out + 0.1 * click) * adsr(n, held, 0.005, 0.1, 1.0, 0.05)


def mallet(p, f0, held, n, t, b, hard, top):
    """A tuned bar: x at the fundamental with its own fourth harmonic (a bar is cut so its second
    mode sits two octaves up), y at the third mode's ratio; the fourth harmonic goes as the index
    falls (as a^4) and the third mode faster still."""
    marimba = p["bar"] == "marimba"
    ratio = (9.9 if marimba else 10.1) * p["clash"]
    terms = {(1, 0): 1.0, (4, 0): 0.45 * b, (0, 1): 0.2 * b, (1, 1): 0.06}
    flat = np.full(n, f0)
    if marimba:
        a1, a2 = struck(t, top, 0.35, 0.05 * p["fall"]), hard * np.exp(-t / 0.012)
        env = decaying(n, held, 0.6 * p["decay"] * (262 / f0) ** 0.3, 0.3)
    else:
        a1, a2 = struck(t, top, 0.45, 0.3 * p["fall"]), hard * np.exp(-t / 0.04)
        env = decaying(n, held, 2.5 * p["decay"], 0.2) * (1 - 0.35 * (0.5 + 0.5 * np.sin(TWO_PI * p["motor"] * t)))
    return shaped2(phase(flat), a1, phase(flat * ratio), a2, table(terms, f0, f0 * ratio)) * env


BODIES = {  # (centre Hz, width Hz, gain) of a violin's and a cello's air, wood and bridge hills
    "violin": ((275.0, 150.0, 0.8), (460.0, 120.0, 1.0), (550.0, 150.0, 0.9), (2500.0, 900.0, 0.8)),
    "cello": ((100.0, 60.0, 0.8), (180.0, 70.0, 1.0), (220.0, 80.0, 0.8), (1500.0, 600.0, 0.6)),
}


def body_amps(f0, kind, tune, tilt=1.0):
    f = K * f0
    lift = sum(bump(f, c * tune ** 0.3, w, g) for c, w, g in BODIES[kind])
    return (0.3 + lift) / K ** tilt


def bowed(p, f0, held, n, t, v, b, top, rng):
    """A Helmholtz string's 1/k weights lifted by the body's hills, the index following the bow's
    swell (and the bow's pressure wavering), with the hair's rasp: noise at the pitch through the
    same shaper, so it sits in bands on every harmonic."""
    env = adsr(n, held, rng.uniform(0.08, 0.3), 0.5, 0.85, 0.3)
    players = 3 if v == "ensemble" else 1
    amps = lit(body_amps(f0, "cello" if v == "cello" else "violin", p["tune"]), b)
    swell = env / (np.max(env) + 1e-12)
    index = 0.15 + (top - 0.15) * swell ** 0.7
    out = np.zeros(n)
    for place in spread(players, 0.005):
        freq = vibrato(n, f0 * place, 0.006 + p["vibrato"] * 0.5, p["rate"], rng)
        out += series(freq, index * (1 + 0.03 * wander(n, 3, rng)), amps, rng.uniform(0, TWO_PI))
    rasp = breath(n, rng, f0, 30.0, amps, 0.6 * swell + 0.3 * np.exp(-t / 0.05))
    return (out / np.sqrt(players) + 0.08 * rasp) * env


def pizzicato(p, f0, held, n, t, b, top):
    amps = lit(plucked(0.3, 1.3) * (0.3 + body_amps(f0, "violin", p["tune"], 0.0)), b)
    out = series(np.full(n, f0), struck(t, top, 0.12, 0.08 * p["fall"]), amps)
    return out * decaying(n, held, 0.45 * p["decay"], 0.1)


def synth(p, f0, held, n, t, v, b, top, rng):
    env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
    pad = v in ("pad", "sweep_pad")
    if v == "saw_lead":
        amps, index = 1 / K, top * np.clip(0.5 + 0.3 * lfo + 0.3 * np.exp(-t / 0.15), 0, 1)
    elif v == "square_lead":
        amps, index = np.where(K % 2 == 1, 1 / K, 0.0), top * np.clip(0.5 + 0.3 * lfo + 0.3 * np.exp(-t / 0.15), 0, 1)
    elif v == "pad":
        amps = np.exp(-K / (6 * b)) / K
        index = 0.25 + 0.5 * env / (np.max(env) + 1e-12) * (0.75 + 0.25 * lfo)
    else:
        # a resonant hill up the series that only a high index reaches: the LFO opening and
        # closing the index sweeps it in and out, as a resonant filter's sweep would
        amps = (1 + 3 * bump(K, 8 + 4 * b, 3)) / K
        index = 0.15 + 0.8 * lfo
    amps = lit(amps, b) if not pad else amps
    count = 3 if pad else 2
    out = sum(series(freq * place, index, amps, rng.uniform(0, TWO_PI)) for place in spread(count, p["detune"]))
    return out / np.sqrt(count) * env


def sung(freq, index, vowel, shift):
    """A voice's shaper, built on the fly: every BLOCK samples its weights are the vowel's
    formants read at the harmonics of that block's own f0 (with the glottis's tilt), so the
    formants stay put while vibrato and jitter move the pitch."""
    n = freq.size
    order = order_for(np.max(freq), MAX_ORDER, VOICE_TOP)
    centres = (np.arange(-(-n // BLOCK)) + 0.5) * BLOCK
    fb = np.interp(centres, np.arange(n), freq)
    kk = np.arange(1, order + 1, dtype=np.float64)
    amps = vowel_envelope(fb[:, None] * kk[None, :], vowel, shift) / kk ** 0.3
    amps /= np.sqrt(np.sum(amps * amps, axis=1, keepdims=True))
    rows = np.zeros((centres.size, order + 1))
    rows[:, 1:] = amps * signs(order + 1)[1:]
    return moving(phase(freq), index, rows)


def vocal(p, f0, held, n, t, v, b, rng):
    env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
    singers = {"solo": 1, "choir": 4, "ooh": 2}[v]
    vowel = "u" if v == "ooh" else p["vowel"]
    swell = env / (np.max(env) + 1e-12)
    base = (0.25 + 0.45 * swell) if v == "ooh" else (0.35 + 0.55 * swell * min(1.0, 0.8 + 0.2 * b))
    out = np.zeros(n)
    for place in spread(singers, 0.006):
        freq = vibrato(n, f0 * place, 0.012 + p["vibrato"], p["rate"], rng) * (1 + 0.002 * wander(n, 12, rng))
        out += sung(freq, base * (1 + 0.04 * wander(n, 8, rng)), vowel, p["tune"])
    # breath: noise at the pitch through the vowel's shaper, so the air is voiced by the formants
    kk = np.arange(1, order_for(f0, MAX_ORDER, VOICE_TOP) + 1)
    air = breath(n, rng, f0, 50.0, vowel_envelope(kk * f0, vowel, p["tune"]) / kk ** 0.3, 0.6 * swell)
    return (out / np.sqrt(singers) + 0.06 * air) * env


def winds(p, f0, held, n, t, v, b, top, rng):
    env = adsr(n, held, rng.uniform(0.03, 0.07), 0.2, 0.9, 0.08)
    freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
    swell = env / (np.max(env) + 1e-12)
    f = K * f0
    if v == "clarinet":
        # an odd shaper keeps its odd symmetry at every index, so only odd harmonics sound, but for
        # the even weights that come in above the tone holes' cut-off
        cut = 1500.0 * p["tune"]
        amps = lit(np.where(K % 2 == 1, 1.0, np.where(f > cut, 0.3, 0.0)) / K ** 0.8, b)
        return series(freq, 0.2 + (top - 0.2) * swell, amps) * env
    if v == "flute":
        amps = np.array([1.0, 0.3 * b, 0.12 * b, 0.05 * b, 0.03 * b, 0.02 * b])
        # the chiff: the index thrown high for the first few tens of milliseconds, overblowing
        index = np.minimum(1.0, 0.45 + 0.45 * swell + 0.35 * np.exp(-t / 0.03))
        tone = series(freq, index, amps)
        air = breath(n, rng, f0, 40.0, amps, 0.8 * swell)
        return (tone + 0.12 * air + 0.02 * hiss(n, rng, 2000, 8000) * swell) * env
    if v == "oboe":
        amps = (0.3 + bump(f, 1300 * p["tune"], 650, 2.0)) / K ** 0.3 + bump(f, 2800, 600, 0.6) / K ** 0.3
        index, noisy = 0.3 + (top - 0.3) * swell, 0.03
    else:
        amps = (0.3 + bump(f, 750 * p["tune"], 375, 2.0)) / K ** 0.5
        index, noisy = 0.2 + (top - 0.2) * swell ** 1.3, 0.08
    amps = lit(amps, b)
    air = breath(n, rng, f0, 60.0, amps, 0.5 * swell)
    return (series(freq, index, amps) + noisy * air) * env


# ---- drums ----------------------------------------------------------------------------------------

def shaper_drum(piece, p, vel, rng):
    return edges(hit(piece, p, vel, rng), 0.0003, 0.005)


def skin(track, ratio, a1, a2, terms):
    """A struck head: x at the head's pitch and y at a membrane mode's ratio to it, through a
    two-input shaper, both gliding down together as the head's tension eases."""
    return shaped2(phase(track), a1, phase(track * ratio), a2, table(terms, track, track * ratio))


def hit(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    tune = p["tune"]
    acoustic = p["variant"] == "acoustic"
    hard = 0.85 + 0.3 * vel / 127
    if piece == "kick":
        if not acoustic:
            # a drum machine's kick: a swept sine through a low, gentle shaper whose index falls
            track = 47 * tune * (1 + 1.2 * np.exp(-t / 0.02))
            boom = series(track, struck(t, 0.9, 0.15, 0.03), [1.0, 0.3, 0.15, 0.08])
            return boom * np.exp(-t / (0.45 * p["decay"] ** 0.5))
        track = 52 * tune * (1 + 0.5 * hard * np.exp(-t / 0.025))
        terms = {(1, 0): 1.0, (2, 0): 0.35, (3, 0): 0.15, (0, 1): 0.3, (1, 1): 0.12}
        head = skin(track, 1.59, struck(t, min(1.0, 0.9 * hard), 0.2, 0.015), 0.8 * np.exp(-t / 0.02), terms)
        head = head * np.exp(-t / (0.3 * p["decay"] ** 0.5))
        click = breath(n, rng, 3000.0, 900.0, [1.0, 0.4], np.exp(-t / 0.002)) * np.exp(-t / 0.004)
        return head + 0.2 * hard * fit(click, head)
    if piece == "tom":
        base = rng.uniform(95, 220)
        if not acoustic:
            track = base * (1 + 0.35 * np.exp(-t / 0.02))
            return series(track, struck(t, 0.8, 0.2, 0.04), [1.0, 0.2, 0.1]) * np.exp(-t / 0.22)
        track = base * (1 + 0.15 * hard * np.exp(-t / 0.04))
        terms = {(1, 0): 1.0, (2, 0): 0.2, (0, 1): 0.6, (1, 1): 0.35, (0, 3): 0.1}
        head = skin(track, 1.59, struck(t, 0.85 * hard, 0.25, 0.03), struck(t, 0.9, 0.2, 0.05), terms)
        return head * np.exp(-t / (0.3 * (150 / base) ** 0.3))
    if piece == "snare":
        if acoustic:
            track = 185 * tune * (1 + 0.1 * hard * np.exp(-t / 0.02))
            terms = {(1, 0): 1.0, (2, 0): 0.2, (0, 1): 0.7, (1, 1): 0.4}
            head = skin(track, 1.59, struck(t, 0.85 * hard, 0.2, 0.02), struck(t, 0.9, 0.15, 0.03), terms)
            head = head * np.exp(-t / 0.12)
            # the wires: noise through a shaper whose index is the head's swing, so the rattle is
            # hardest at the blow and softens with the head
            swing = 0.3 + 0.65 * hard * np.exp(-t / 0.05)
            wires = grit(n, rng, 1800, 4200, [1.0, 0.6, 0.4], swing) * np.exp(-t / 0.15)
            return head + (0.7 + 0.3 * rng.uniform()) * fit(wires, head)
        terms = {(1, 0): 1.0, (0, 1): 0.7, (1, 1): 0.3}
        tone = skin(180 * tune * (1 + 0.15 * np.exp(-t / 0.01)), 1.83, 0.9, 0.8, terms) * np.exp(-t / 0.06)
        snap = grit(n, rng, 2500, 4000, [1.0, 0.5, 0.5], 0.9) * np.exp(-t / 0.09)
        return tone + 0.8 * fit(snap, tone)
    kept = p.setdefault("metals", {}).setdefault(piece, [])
    if len(kept) < (3 if acoustic else 1):
        kept.append(metal(piece, n, tune, acoustic, rng))
        return kept[-1].copy()
    return kept[int(rng.integers(len(kept)))].copy()


# a drum machine's six clashing tones, paired into three two-input shapers
CIRCUIT = ((205.3, 304.4), (369.6, 522.7), (540.0, 800.0))
# the orders a metal's inputs take: none, or odd ones up to the highest
ODD_OR_NONE = {top: [0] + list(range(1, top + 1, 2)) for top in (9, 15)}


def metal(piece, n, tune, acoustic, rng):
    """Hats and cymbals: two-input shapers of sinusoid pairs at clashing ratios, odd orders in
    both, every weight a pair of combination tones j·f1 ± k·f2, dozens a pair; each input's index
    falls as the piece rings, so the highest combination tones (a1^j·a2^k) go first and the metal
    dulls. An acoustic kit's pairs are drawn for each take, their inputs shimmering a little, with
    a wash of noise through a shaper; a drum machine's are its six fixed tones, the same each hit."""
    decay = DRUM_DECAYS[piece]
    m = min(n, int(min(8 * decay, 1.5) * SR))
    s = times(m)
    out = np.zeros(m)
    if acoustic:
        base = {"hat": 1350.0, "open_hat": 1250.0, "ride": 520.0, "crash": 430.0}[piece] * tune
        pairs = []
        for _ in range(3):
            f1 = base * rng.uniform(0.8, 1.25)
            pairs.append((f1, f1 * rng.uniform(1.3, 1.8)))
    else:
        pairs = [(f1 * tune * (1.8 if piece in ("ride", "crash") else 1.0),
                  f2 * tune * (1.8 if piece in ("ride", "crash") else 1.0)) for f1, f2 in CIRCUIT]
    for f1, f2 in pairs:
        top_j = 9 if acoustic else 15
        if acoustic:
            terms = {(j, k): rng.uniform(0.3, 1.0) / (j + k) ** 0.5 for j in ODD_OR_NONE[top_j]
                     for k in ODD_OR_NONE[top_j] if j + k > 0}
            drift = 1 + 0.002 * wander(m, 3, rng)
            a1 = struck(s, 0.95, 0.2, 0.5 * decay * rng.uniform(0.7, 1.3))
            a2 = struck(s, 0.95, 0.2, 0.5 * decay * rng.uniform(0.7, 1.3))
        else:
            terms = {(j, k): 1.0 / max(1, j * k) ** 0.3 for j in ODD_OR_NONE[top_j] for k in ODD_OR_NONE[top_j]
                     if j + k > 0}
            drift = np.ones(m)
            a1 = a2 = np.full(m, 0.95)
        one, two = f1 * drift, f2 * drift
        out += shaped2(phase(one), a1, phase(two), a2, table(terms, one, two))
    if acoustic:
        wash = grit(m, rng, 3000, 6000, [1.0, 0.5, 0.3], 0.9 * np.exp(-s / (0.5 * decay)))
        out += 0.3 * fit(wash, out)
    # the difference tones below the metal's band are taken off
    out = highpass(out, 6000 if piece in ("hat", "open_hat") else 2500, 4) * np.exp(-s / decay)
    ringing = np.zeros(n)
    ringing[:m] = out
    return ringing


# ---- sound effects --------------------------------------------------------------------------------

def shaper_sfx(p, f0, held, vel, rng, release):
    return edges(effect(p, f0, held, vel, rng, release))


def effect(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v = p["variant"]
    flat = np.full(n, f0)
    if v == "bell":
        # x at the hum, its own series the prime, quint and nominal (a bell's partials near the
        # hum's harmonics); y at the minor tierce, its combination tones with the hum the bell's
        # clashing rest; y's index falls faster, so the clash dies before the hum. Two such bells a
        # fraction of a per cent apart beat as a bell's doublets do.
        tierce = 2.38 * p["clash"]
        terms = {(1, 0): 0.6, (2, 0): 0.7, (3, 0): 0.35, (4, 0): 1.0, (5, 0): 0.3, (0, 1): 1.0, (1, 1): 0.4,
                 (2, 1): 0.25, (3, 1): 0.2, (0, 3): 0.15}
        a1 = struck(t, 0.95, 0.3, 2.0 * p["decay"])
        a2 = struck(t, 0.95, 0.2, 0.9 * p["decay"])
        out = np.zeros(n)
        for apart in (1.0, 1.0 + rng.uniform(0.0008, 0.003)):
            out += shaped2(phase(flat * apart), a1, phase(flat * apart * tierce), a2, table(terms, f0, f0 * tierce))
        return out * np.exp(-t / (4.0 * p["decay"]))
    if v == "bird":
        # a whistle at the song's pitch through a small shaper, each chirp brightening as it swells
        chirp, gate = bird_song(f0, t, rng)
        gate = lowpass(gate, 200.0, 2)
        return series(chirp, 0.2 + 0.75 * np.clip(gate, 0, 1), [1.0, 0.3, 0.1]) * gate * env
    if v == "phone":
        # a ringer's two small bells struck in turn twenty times a second: each is one input of a
        # two-input shaper, its index kicked at its own strikes and decaying between them
        first = rng.uniform(900, 1300)
        rate = rng.uniform(18, 24)
        beat = t * rate
        since = (beat - np.floor(beat)) / rate
        turn = np.floor(beat) % 2
        kick = (1 - np.exp(-since / 0.0008)) * np.exp(-since / 0.03) * (t < held / SR)
        a1 = 0.15 + 0.8 * kick * (turn == 0)
        a2 = 0.15 + 0.8 * kick * (turn == 1)
        terms = {(1, 0): 1.0, (3, 0): 0.3, (0, 1): 1.0, (0, 3): 0.3, (1, 1): 0.35}
        f = np.full(n, first)
        return shaped2(phase(f), a1, phase(f * 1.37), a2, table(terms, first, first * 1.37)) * env
    if v == "shot":
        # the blast: noise through a shaper of many orders whose index falls from full in tens of
        # milliseconds, hard and wide at first, softer as it dies, with a room's tail; a thump
        blast = grit(n, rng, 200, 1500, [1.0, 0.7, 0.5, 0.4, 0.3, 0.25, 0.2, 0.15], 0.05 + 0.9 * np.exp(-t / 0.03))
        blast = blast * (np.exp(-t / 0.08) + 0.12 * np.exp(-t / 0.7))
        thump = series(55 * (1 + 0.5 * np.exp(-t / 0.02)), struck(t, 0.9, 0.2, 0.02), [1.0, 0.5, 0.25])
        thump = thump * np.exp(-t / 0.12)
        return blast + 0.6 * fit(thump, blast)
    if v == "engine":
        # the firings: a sinusoid at the firing rate through a shaper of very many weights, all
        # near one, so a full index gives a band-limited train of pulses, its weights lifted at
        # the exhaust pipe's resonances; the throttle moves the index, and with it how hard each
        # firing barks
        rate = rng.uniform(8, 30) * (1 + 0.05 * wander(n, 2, rng))
        pipe = rng.uniform(60, 140)
        order = order_for(np.max(rate), ENGINE_ORDER, 4000.0)
        f = np.arange(1, order + 1) * float(np.mean(rate))
        amps = bump(f, pipe, 0.5 * pipe) + 0.5 * bump(f, 3 * pipe, pipe) + 0.15 / (1 + f / 800)
        throttle = np.clip(0.7 + 0.2 * wander(n, 1.5, rng), 0.3, 0.98)
        firings = series(rate, throttle, amps)
        rumble = breath(n, rng, pipe, 40.0, [1.0, 0.5, 0.3], 0.8)
        return (firings + 0.1 * fit(rumble, firings)) * env
    if v == "reverse":
        # a gong's two-input shaper struck and played backwards: level and brightness swelling
        # together to the blow, cut off there
        ring_n = max(held, int(0.1 * SR))
        s = times(ring_n)
        span = ring_n / SR
        ratio = 1.47 * p["clash"]
        terms = {(1, 0): 1.0, (2, 0): 0.4, (3, 0): 0.3, (0, 1): 0.8, (1, 1): 0.5, (2, 1): 0.3, (0, 3): 0.2,
                 (1, 3): 0.15}
        f = np.full(ring_n, f0)
        gong = shaped2(phase(f), struck(s, 0.95, 0.15, span / 2), phase(f * ratio), struck(s, 0.95, 0.1, span / 3),
                       table(terms, f0, f0 * ratio)) * np.exp(-s / (span / 3))
        out = np.zeros(n)
        out[:ring_n] = gong[::-1][:n]
        # cut off at the blow over the twenty milliseconds before it: a fade after the blow would
        # fall on silence, and the stop at its loudest would click across the band
        return out * np.clip((span - t) / 0.02, 0.0, 1.0)
    swell = 0.5 + 0.5 * np.sin(TWO_PI * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    if v == "wind":
        # a whistle: narrowband noise round a centre that rises and falls with the gusts, through a
        # small shaper, over a rush of broad noise hardened by a shaper as the gust grows
        centre = 400 + 1200 * swell * (1 + 0.1 * wander(n, 3, rng))
        whistle = breath(n, rng, centre, 60.0, [1.0, 0.35, 0.15], 0.3 + 0.6 * swell)
        rush = grit(n, rng, 250, 2500, [1.0, 0.4], 0.5 + 0.4 * swell)
        return (0.5 * fit(whistle, rush) + rush) * swell * env
    # sea: a low band of noise through a shaper of many orders whose index is the surge, so at the
    # crest it is thrown up into the hiss of the foam and at the trough falls back to a rumble
    surge = swell ** 2
    spray = breath(n, rng, 220.0, 160.0, 1 / K[:24] ** 0.6, 0.15 + 0.8 * surge)
    rumble = breath(n, rng, 55.0, 30.0, [1.0, 0.4], 0.7)
    return (spray * surge + 0.5 * fit(rumble, spray) * swell) * env
