"""The `paf` family: phase-aligned formant synthesis, as Puckette described it. A formant is a pair
of cosine carriers at the two harmonics of the fundamental that bracket its centre frequency,
crossfaded by where the centre falls between them, both multiplied (ring-modulated) by a bell of
the fundamental's own cosine: m = exp(-a (1 - cos θ)), a Gaussian of sin(θ/2), whose index a sets
the formant's bandwidth (its spectrum is the modified Bessel functions I_n(a), a Gaussian over
the harmonics about the carrier, a half-amplitude width of about 2·sqrt(2a·ln 2) harmonics). The
carriers are whole multiples of the fundamental's phase, so every formant is aligned to its period
and the sum is periodic at the note whatever the centre; a centre moving across the harmonics
crossfades smoothly from one pair to the next, since at each harmonic the pair's weight lies all
on the carrier both pairs share. Each formant's level is taken back by the bell's power, so
widening it does not change its loudness. Several formants are summed for vowels and instrument
bodies, and envelopes move their centres, bandwidths and levels over each note: a brass swell
opens and raises them, a pluck's fall and narrow as it darkens, a voice's glide from one vowel to
another, a pad's drift between two outlines. Odd-harmonic voices (clarinets, square leads) take
the bell at twice the fundamental and carriers on the odd harmonics, so every line stays odd.
Band-limiting is by construction: a formant's bandwidth is held to what fits below the top of the
band and a formant whose upper carrier nears it is faded out, so nothing is made above Nyquist.
Noise is PAF on fundamentals whose phase is disturbed: shaken by low-passed noise (a rough
fundamental, for breath, bows and wires) or diffusing as a random walk (its lines widening into
bands round the formants' centres, for hats, cymbals, wind and sea). Shaping outside the formants
is fixed and slight: a soft clipper at twice the rate and a fixed cabinet low-pass for overdriven
guitars, what is left below 20 Hz taken off.

How it differs from each of the other families, in a line each:
additive: no partial is set on its own; lines come from carriers times a bell, a whole band at once.
subtractive: no source is filtered; a formant is made where it sounds, with no filter at all.
physical: no waveguide, tube or resonator; nothing remembers its past output.
fm: the bell is a function of the fundamental's cosine multiplying the carriers, not a
    modulation of their phase; its sidebands are one-sided Bessel I, symmetric round the centre.
wavetable: no stored cycle is scanned.
granular: no grains; every formant runs continuously through the note.
phasedist: no cosine read through a bent phase; the carriers' phases are whole multiples of one.
chiptune: nothing held, stepped or bit-crushed, and nothing aliases.
vocoder: no carrier through a channel bank; the outline is made of formants, not filtered into it.
spectral: nothing drawn in a short-time Fourier domain.
westcoast: no folder and no low-pass gate.
fof: no grains fired a period and overlapping; one continuous bell a period times two steady
    carriers, the centre between harmonics a crossfade, not a grain's own frequency.
terrain: no surface read along an orbit.
gendyn: no random-walk polygon; noise is a formant on a disturbed fundamental.
limitcycle: no differential equation is integrated.
scanned: no slowly moving object's shape is read out.
sync: no slave restarted by a master; the carriers never reset, they are aligned by being whole
    multiples of the fundamental.
walsh: no Walsh staircases.
dsf: no closed-form geometric series; the bell's spectrum is Gaussian over the harmonics.
shifter: nothing moved by a number of hertz; every line is a harmonic of the fundamental.
modal: no bank of resonant modes rung by an excitation.
shaper: a transfer function over a sinusoid is a bell here too, but it is a modulator, its
    spectrum moved up to the formant by the carriers, rather than the voice itself.
ringmod: ring modulation here is always of a bell at the pitch by a crossfaded harmonic pair, whose
    centre moves smoothly; no cascades of modulators and no free oscillators at clashing ratios.
dispersion: no allpass chains, delay loops or networks.
pulsar: no pulsarets and silence; the bell fills the whole period, its width the bandwidth.
subharmonic: no dividers and no undertone grid.
lpc: no excitation through an all-pole lattice; formants are made, not filtered, and they move
    smoothly a sample at a time rather than a subframe.

How each class is voiced: plucked basses, guitars, pianos, clavs and pizzicato a formant on the
fundamental and upper formants set in harmonics of the note that fall, narrow and fade as the note
darkens, the picked ones with a click of a rough formant; guitars' and pizzicato's fixed body
formants; overdriven guitars held longer through the soft clipper; a synth bass a formant swept
down from high like a closing filter over a sub formant; a fretless a slide with a formant rising
and falling (the mwah). Brass formants rising and widening with the swell, a scoop, a section
three players. Electric pianos a fundamental's formant and a tine's narrow formant high above it
that widens and dies fast; organs narrow formants on the stops' harmonics and a pipe formant that
a rotor sweeps, a key click; mallets a narrow formant on the fourth harmonic dying into the
fundamental's; clavs a bright nasal formant falling fast, choked. Bowed strings body formants and
a bridge hill on a vibrato fundamental, the attack widening them, a rough bow; ensembles three.
Saw leads a wide formant the LFO moves over a wide one on the fundamental; square leads odd formants
whose centre the LFO moves; pads the patch's two outlines crossfaded; sweep pads a narrow formant
sweeping across the band. Voices vowel formants gliding to another vowel, with jitter and a rough
breath; a choir four singers. Clarinets odd formants opening with the breath, flutes a narrow
formant on the fundamental with a breathy rough one and a chiff, oboes nasal formants, saxes formants
on a rough fundamental. Kicks and toms a narrow formant on a falling fundamental with a wide one
over it at the onset; snares a head on a falling fundamental and wires of formants on a shaken one;
hats and cymbals formants at clashing centres on diffusing fundamentals. Effects: wind and sea
formants on diffusing fundamentals wandering and surging; birds a formant on the song, or a buzzing
call of the song's formant on a slow fundamental; phones a clapper's twenty-hertz fundamental with
two narrow bell formants, or a beep; shots a diffusing burst and a falling thump; bells narrow
formants on fundamentals at a bell's partials; engines firings on a shaken slow fundamental through
exhaust formants, or a siren's swept fundamental through fixed ones; reverse an opening formant on
a diffusing fundamental, swelling, cut off.
"""

import numpy as np
from scipy import signal
from scipy.special import i0e

from voices import (DRUM_DECAYS, SR, VOWELS, adsr, bird_song, damped, drum_samples, edges, effect_frame, fit,
                    highpass, lowpass, phone_ring, spread, synth_voice_frame, times, vibrato, wander)

TWO_PI = 2 * np.pi
TOP = 0.95 * SR / 2  # no line is made above this
LN2 = np.log(2.0)
REACH = 3.0  # the bell's harmonics past this many times its index are below -78 dB


# ---- the formant ---------------------------------------------------------------------------------

def cycles(freq, start=0.0):
    """The running cycle count of a fundamental of `freq` Hz (one a sample), from `start`."""
    return np.cumsum(freq) / SR - freq[0] / SR + start


def formant(ph, freq, centre, width, odd=False):
    """One phase-aligned formant on the fundamental whose cycle count is `ph` and frequency `freq`:
    the two carriers on the harmonics bracketing `centre` Hz, crossfaded by its place between them,
    times a bell of the fundamental's cosine whose index gives `width` Hz (half-amplitude, both
    sides). With `odd`, the bell runs at twice the fundamental and the carriers on odd harmonics."""
    n = ph.size
    freq = np.maximum(np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,)), 1.0)
    centre = np.broadcast_to(np.asarray(centre, dtype=np.float64), (n,))
    width = np.maximum(np.broadcast_to(np.asarray(width, dtype=np.float64), (n,)), 0.0)
    step = 2 if odd else 1
    c = np.maximum(centre / freq, 1.0)  # the centre in harmonics; below the first it stays on it
    lo = 1 + step * np.floor((c - 1) / step)
    frac = (c - lo) / step
    # the room left above the upper carrier, in spacings: the bell is held to what fits in it, and
    # the formant fades out as its upper carrier reaches the top, so no line passes Nyquist
    room = (TOP / freq - c - step) / step
    g = np.minimum(width / (2 * step * freq * np.sqrt(LN2)), np.maximum((room - 1) / REACH, 0.0))
    a = 0.5 * g * g
    fade = np.clip(room, 0.0, 1.0)
    wrap = ph - np.floor(ph)
    bell = np.exp(-a * (1 - np.cos(TWO_PI * ((step * wrap) % 1.0)))) / np.sqrt(i0e(2 * a))
    lower = np.cos(TWO_PI * ((lo * wrap) % 1.0))
    upper = np.cos(TWO_PI * (((lo + step) * wrap) % 1.0))
    return fade * bell * ((1 - frac) * lower + frac * upper)


def paf(ph, freq, forms, odd=False):
    """Formants (centre Hz, width Hz, gain; each a number or one a sample) summed on one fundamental."""
    out = np.zeros(ph.size)
    for centre, width, gain in forms:
        out += np.asarray(gain) * formant(ph, freq, centre, width, odd)
    return out


def voice(freq, forms, odd=False, start=0.0):
    return paf(cycles(freq, start), freq, forms, odd)


def players(freqs, forms, rng, odd=False):
    """Several players of one part, each its own fundamental, from random phases."""
    return sum(voice(f, forms, odd, rng.uniform()) for f in freqs) / np.sqrt(len(freqs))


def shaken(freq, depth, rng, rate=3000.0):
    """A rough fundamental: its frequency shaken by low-passed noise, so the formants blur into
    noise bands round their centres while keeping the note's rate on average."""
    shake = lowpass(rng.standard_normal(freq.size), rate)
    shake /= np.std(shake) + 1e-12
    return freq * np.clip(1 + depth * shake, 0.05, 3.0)


def diffused(n, base, centre, band, rng):
    """A fundamental whose phase walks at random: each carrier's line widens into a band, about
    `band` Hz wide at the harmonic nearest `centre`, the wider the higher the harmonic."""
    k = max(1.0, centre / base)
    s = np.sqrt(band / (TWO_PI * SR)) / k
    return np.cumsum(base / SR + s * rng.standard_normal(n)) + rng.uniform()


def noisy(n, base, forms, rng):
    """Formants each on its own diffusing fundamental at `base` Hz."""
    out = np.zeros(n)
    for centre, width, gain, band in forms:
        ph = diffused(n, base, float(np.mean(centre)), float(np.mean(band)), rng)
        out += np.asarray(gain) * formant(ph, np.full(n, base), centre, width)
    # a walking phase is white at the sample rate, and a line widened by it has long tails; the
    # top of the band is taken off so those tails do not pile up at Nyquist
    return lowpass(out, 12000.0, 4)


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

def paf_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    make = {"bass": bass, "brass": brass, "guitar": guitar, "keys": keys, "strings": strings, "synth": synth,
            "vocal": vocal, "woodwinds": winds}.get(cls)
    if make is None:
        return np.zeros(n)
    hard = 0.85 + 0.3 * vel / 127  # a harder note leaves the formants higher and wider
    return edges(finish(make(p, f0, held, n, times(n), p["variant"], p["bright"], hard, rng)))


def pluck(f0, t, tops, tau, b, hard):
    """A pluck's formants: one on the fundamental, and upper ones set in harmonics of the note,
    high, wide and loud when struck, falling, narrowing and fading as the note darkens."""
    fall = np.exp(-t / tau)
    forms = [(f0, 0.8 * f0, 1.0)]
    for h, gain in tops:
        centre = f0 * (1.5 + h * b * hard * (0.25 + 0.75 * fall))
        forms.append((centre, f0 * (0.5 + 0.25 * h * fall), gain * (0.25 + 0.75 * fall)))
    return forms


def click(n, t, centre, tau, rng):
    """A pick's or a hammer's tick: a wide formant on a rough fundamental, gone in a few ms."""
    freq = shaken(np.full(n, 300.0), 0.8, rng)
    return voice(freq, [(centre, 2500.0, 1.0)]) * np.exp(-t / tau)


def bass(p, f0, held, n, t, v, b, hard, rng):
    flat = np.full(n, f0)
    if v == "synth":
        # a formant swept down from high like a closing filter, over a sub formant on the note
        env = adsr(n, held, 0.004, 0.25, 0.7, 0.05)
        close = np.exp(-t / (0.15 * p["decay"]))
        forms = [(f0, 0.6 * f0, 1.0), (f0 * (1.5 + 14 * b * hard * close), f0 * (1 + 3 * close), 0.7)]
        return sum(voice(flat * d, forms, start=rng.uniform()) for d in spread(2, p["detune"])) * env
    if v == "fretless":
        # a slide into the pitch with a formant that rises and falls after the onset (the mwah)
        freq = vibrato(n, f0, 0.004, 5.0, rng) * (1 - 0.03 * np.exp(-t / 0.06))
        swell = (1 - np.exp(-t / 0.05)) * np.exp(-t / 0.5)
        forms = [(f0, 0.7 * f0, 1.0), (450 + 700 * b * swell, 150 + 200 * (1 - swell), 0.5 + 0.3 * swell),
                 (1800 + 600 * swell, 600.0, 0.15)]
        env = np.exp(-t / (1.6 * p["decay"])) * damped(n, held, 0.06)
        return voice(freq, forms) * env
    pick = v == "pick"
    tops = ((4, 0.6), (10, 0.3)) if pick else ((3, 0.6), (7, 0.2))
    y = voice(flat, pluck(f0, t, tops, (0.25 if pick else 0.45) * p["decay"], b, hard))
    if pick:
        y = y + 0.3 * hard * click(n, t, 2500.0, 0.006, rng)
    return y * np.exp(-t / (1.5 * p["decay"])) * damped(n, held, 0.06)


def brass(p, f0, held, n, t, v, b, hard, rng):
    """Formants rising and widening as the note swells, on a scooped fundamental."""
    env = adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.85, 0.1)
    level = level_of(env) * p["reach"] * b
    scale = {"trumpet": 1.0, "trombone": 0.75, "horn": 0.6, "section": 0.85}[v]
    forms = [(f0, 0.8 * f0, 1.0),
             (scale * (450 + 400 * level), 150 + 400 * level, 0.9 * level + 0.1),
             (scale * (1100 + 1000 * level), 200 + 600 * level, 0.7 * level),
             (scale * (2300 + 900 * level), 300 + 800 * level, 0.4 * level ** 1.5),
             (scale * (3600 + 1200 * level), 500 + 1000 * level, 0.2 * level ** 2)]
    count = 3 if v == "section" else 1
    freqs = [vibrato(n, f0 * d, p["vibrato"] * 0.5, p["rate"], rng) * (1 - 0.025 * np.exp(-t / 0.05))
             for d in spread(count, 0.004)]
    return players(freqs, forms, rng) * env


def guitar(p, f0, held, n, t, v, b, hard, rng):
    flat = np.full(n, f0)
    if v in ("overdrive", "distortion"):
        # a bright pluck held longer, through the soft clipper and a fixed cabinet low-pass
        y = voice(flat, pluck(f0, t, ((5, 0.6), (12, 0.3)), 1.0 * p["decay"], b, hard))
        y = y * np.exp(-t / (3.0 * p["decay"])) * damped(n, held, 0.08)
        gain = (1.0 + 0.25 * p["drive"]) if v == "overdrive" else (2.0 + 0.6 * p["drive"])
        return lowpass(clipped(y, gain), 4500.0, 4)
    body = {"nylon": [(105.0, 120.0, 0.4), (230.0, 160.0, 0.3)],
            "steel": [(100.0, 120.0, 0.3), (210.0, 150.0, 0.3), (420.0, 250.0, 0.2)],
            "clean": [(2600.0 * p["tune"], 500.0, 0.15)]}[v]
    tops, tau, life = {"nylon": (((3, 0.5), (7, 0.15)), 0.3, 1.4), "steel": (((5, 0.5), (12, 0.25)), 0.4, 2.0),
                       "clean": (((4, 0.5), (9, 0.2)), 0.5, 2.5)}[v]
    y = voice(flat, body + pluck(f0, t, tops, tau * p["decay"], b, hard))
    if v == "steel":
        y = y + 0.25 * hard * click(n, t, 4000.0, 0.004, rng)
    return y * np.exp(-t / (life * p["decay"])) * damped(n, held, 0.1)


def keys(p, f0, held, n, t, v, b, hard, rng):
    flat = np.full(n, f0)
    if v == "piano":
        # one to three strings a cent or so apart through darkening formants, a hammer's tick
        count = 1 if f0 < 60 else (2 if f0 < 220 else 3)
        tau = float(np.clip(0.8 * p["decay"] * (262 / f0) ** 0.5, 0.1, 2.0))
        life = float(np.clip(3.0 * p["decay"] * (262 / f0) ** 0.4, 0.4, 8.0))
        forms = pluck(f0, t, ((4, 0.5), (9, 0.25), (16, 0.1)), tau, b, hard)
        y = players([flat * d for d in spread(count, 0.0005)], forms, rng)
        y = y + 0.15 * hard * click(n, t, 3000.0, 0.005, rng)
        return y * np.exp(-t / life) * damped(n, held, 0.12)
    if v == "epiano":
        # the fundamental's formant and a tine's narrow one high above it, widening and dying fast
        tine = min(p["tine"] * f0, 12000.0)
        die = np.exp(-t / (0.06 * hard))
        forms = [(f0, 0.4 * f0, 1.0), (2 * f0, 0.5 * f0, 0.2), (tine, 30 + 0.8 * f0 * (1 - die), 0.5 * hard * die)]
        env = np.exp(-t / (2.5 * p["decay"] * (262 / f0) ** 0.3)) * damped(n, held, 0.12)
        return voice(flat, forms) * env
    if v == "organ":
        # narrow formants on the stops' harmonics (8', 4', 2') and a pipe formant a rotor sweeps;
        # a key click
        s8, s4, s2 = p["stops"]
        rotor = np.sin(TWO_PI * p["motor"] * 0.25 * t)
        forms = [(f0, 0.2 * f0, s8), (2 * f0, 0.2 * f0, s4), (4 * f0, 0.2 * f0, s2),
                 (max(700.0, 1.5 * f0) * (1 + 0.15 * rotor), 600.0, 0.25)]
        y = voice(flat, forms) + 0.1 * click(n, t, 3500.0, 0.004, rng)
        return y * adsr(n, held, 0.005, 0.1, 1.0, 0.05)
    if v == "mallet":
        # a narrow formant on the fourth harmonic dying into the fundamental's, a tick; a
        # vibraphone's under its motor's tremolo
        marimba = p["bar"] == "marimba"
        die = np.exp(-t / (0.05 if marimba else 0.3))
        forms = [(f0, 0.1 * f0, 1.0), (4 * f0, 0.1 * f0 + 200 * (1 - die), 0.6 * die),
                 (10 * f0, 0.3 * f0, 0.3 * die ** 2)]
        y = voice(flat, forms) + 0.1 * click(n, t, 2500.0, 0.003, rng)
        env = np.exp(-t / ((0.5 if marimba else 2.0) * p["decay"])) * damped(n, held, 0.3 if marimba else 0.2)
        if not marimba:
            env = env * (0.65 + 0.35 * np.cos(TWO_PI * p["motor"] * t))
        return y * env
    # clav: a bright, nasal formant falling fast, choked
    forms = pluck(f0, t, ((6, 0.7), (14, 0.4)), 0.25, b, hard) + [(1800.0, 300.0, 0.3)]
    return voice(flat, forms) * np.exp(-t / (0.9 * p["decay"])) * damped(n, held, 0.02)


def strings(p, f0, held, n, t, v, b, hard, rng):
    cello = v == "cello" or f0 < 200
    body = [(110.0, 60.0, 0.4), (220.0, 80.0, 0.4), (600.0, 200.0, 0.35), (1500.0, 500.0, 0.25)] if cello else \
        [(280.0, 80.0, 0.4), (460.0, 100.0, 0.4), (1100.0, 250.0, 0.35), (2800.0, 700.0, 0.25)]
    if v == "pizzicato":
        y = voice(np.full(n, f0), body + pluck(f0, t, ((3, 0.5),), 0.15 * p["decay"], b, hard))
        return y * np.exp(-t / (0.45 * p["decay"])) * damped(n, held, 0.1)
    # bowed: the body's formants and a bridge hill rising with the level on a vibrato fundamental,
    # the bow's attack widening them, a little roughness for the bow hair
    env = adsr(n, held, rng.uniform(0.08, 0.3), 0.5, 0.85, 0.3)
    level = level_of(env)
    attack = np.exp(-t / 0.08)
    forms = [(f0, 0.8 * f0, 1.0)] + [(f, w * (1 + 2 * attack), g) for f, w, g in body]
    forms.append(((3800.0 if not cello else 2600.0) * b, 1200.0, 0.3 * level))
    count = 3 if v == "ensemble" else 1
    freqs = [shaken(vibrato(n, f0 * d, 0.006 + p["vibrato"] * 0.5, p["rate"], rng), 0.004 * p["rough"], rng)
             for d in spread(count, 0.005)]
    return players(freqs, forms, rng) * env


def synth(p, f0, held, n, t, v, b, hard, rng):
    env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
    if v == "saw_lead":
        # a wide formant the LFO moves over a wide one on the fundamental, two detuned players
        forms = [(f0, 2.5 * f0, 1.0), (f0 * (3 + 6 * b * lfo), f0 * (2 + 2 * b), 0.7)]
        return players([freq * d for d in spread(2, p["detune"])], forms, rng) * env
    if v == "square_lead":
        # odd formants, the LFO moving the upper one's centre
        forms = [(f0, 2 * f0, 1.0), (f0 * (3 + 6 * b * lfo * p["reach"]), 3 * f0, 0.5)]
        return players([freq * d for d in spread(2, p["detune"])], forms, rng, odd=True) * env
    if v == "pad":
        # three players between the patch's two outlines, crossfaded slowly by the LFO
        one, two = p["outlines"]
        forms = [(f0, f0, 1.0)] + [((1 - lfo) * fa + lfo * fb, (1 - lfo) * wa + lfo * wb, 0.5)
                                   for (fa, wa), (fb, wb) in zip(one, two)]
        return players([freq * d for d in spread(3, p["detune"])], forms, rng) * env
    # sweep pad: a narrow formant sweeping across the band over a wide one on the fundamental
    sweep = np.minimum(max(300.0, 1.2 * f0) * (20 ** (lfo * p["reach"])), 12000.0)
    forms = [(f0, f0, 1.0), (sweep, 150 + 0.15 * sweep, 0.8)]
    return players([freq * d for d in spread(3, p["detune"])], forms, rng) * env


def vowel_forms(first, second, mix, tune, f0, wide=1.0):
    """Vowel formants gliding from one vowel to another, over a formant on the fundamental."""
    forms = [(f0, 0.8 * f0, 0.6)]
    for fa, fb, w, g in zip(VOWELS[first], VOWELS[second], (90, 110, 150, 180), (1.0, 0.5, 0.3, 0.18)):
        forms.append((tune * ((1 - mix) * fa + mix * fb), w * wide, g))
    return forms


def vocal(p, f0, held, n, t, v, b, hard, rng):
    """Vowel formants gliding to another vowel, on jittered fundamentals, with a rough breath."""
    env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
    singers = {"solo": 1, "choir": 4, "ooh": 2}[v]
    first, second = (("u", "o") if v == "ooh" else (p["vowel"], p["second"]))
    mix = np.clip(times(n) / max(held / SR, 0.3), 0.0, 1.0) * p["glide"]
    forms = vowel_forms(first, second, mix, p["tune"], f0, 1.0 + 0.3 * (singers > 1))
    freqs = [vibrato(n, f0 * d, 0.012 + p["vibrato"], p["rate"], rng) * (1 + 0.002 * p["jitter"] * wander(n, 12, rng))
             for d in spread(singers, 0.006)]
    y = players(freqs, forms, rng)
    breath = voice(shaken(np.full(n, f0), 0.5, rng), [(f, 600.0, g) for f, _, g in forms[1:3]])
    return (y + 0.08 * fit(breath, y)) * env


def winds(p, f0, held, n, t, v, b, hard, rng):
    env = adsr(n, held, rng.uniform(0.03, 0.07), 0.2, 0.9, 0.08)
    level = level_of(env)
    freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
    if v == "clarinet":
        # odd formants opening with the breath
        forms = [(f0, 1.5 * f0, 1.0), (1400 * (0.8 + 0.4 * level * b), 300 + 600 * level, 0.5 * level),
                 (2600.0, 900.0, 0.2 * level)]
        return voice(freq, forms, odd=True) * env
    if v == "flute":
        # a narrow formant on the fundamental with a little octave, a breathy rough one and a chiff
        y = voice(freq, [(f0, 0.3 * f0, 1.0), (2 * f0, 0.3 * f0, 0.25 * b)])
        breath = voice(shaken(freq, 0.35, rng), [(2 * f0, 1500.0, 1.0), (5000.0, 3000.0, 0.4)])
        chiff = np.exp(-t / 0.03)
        return (y + (0.06 + 0.4 * chiff) * fit(breath, y)) * env
    if v == "oboe":
        # nasal formants rising with the level
        forms = [(f0, 0.6 * f0, 0.6), (1100 * p["tune"] * (0.9 + 0.2 * level), 250.0, 1.0),
                 (2800 * p["tune"], 400.0, 0.4), (3800 * p["tune"], 500.0, 0.2)]
        return voice(freq, forms) * env
    # sax: formants opening with the level on a rough fundamental
    forms = [(f0, 0.8 * f0, 0.8), (500.0, 200 + 150 * level, 1.0), (1500 * (0.9 + 0.2 * level * b), 400.0, 0.5 * level),
             (2600.0, 600.0, 0.25 * level)]
    return voice(shaken(freq, 0.01 * p["rough"], rng), forms) * env


# ---- drums ---------------------------------------------------------------------------------------

def paf_drum(piece, p, vel, rng):
    return edges(finish(hit(piece, p, vel, rng)), 0.0003, 0.005)


def hit(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    tune = p["tune"]
    acoustic = p["variant"] == "acoustic"
    hard = 0.85 + 0.3 * vel / 127
    if piece in ("kick", "tom"):
        # a narrow formant on a falling fundamental, a wide one over it at the onset (the beater)
        kick = piece == "kick"
        base = (50.0 if acoustic else 46.0) * tune if kick else rng.uniform(95, 220)
        fall = (2.2 * hard if acoustic else 3.0) if kick else 0.4 * hard
        bend = 0.035 if acoustic else 0.06
        freq = base * (1 + fall * np.exp(-t / bend))
        onset = np.exp(-t / 0.01)
        tau = (0.3 if acoustic else 0.45) * p["decay"] ** 0.5 if kick else 0.25 * (150 / base) ** 0.3
        forms = [(freq, 0.3 * freq, 1.0), (3 * freq, (4 if acoustic else 2) * freq * onset, 0.5 * onset)]
        y = voice(freq, forms) * np.exp(-t / tau)
        if acoustic:
            y = y + 0.2 * hard * fit(click(n, t, 3000.0, 0.004, rng), y)
        return y
    if piece == "snare":
        # the head on a slightly falling fundamental, and the wires: formants on a shaken one
        base = (190.0 if acoustic else 180.0) * tune
        freq = base * (1 + 0.1 * hard * np.exp(-t / 0.02))
        head = voice(freq, [(freq, 0.3 * base, 1.0), (2.3 * freq, 0.5 * base, 0.4)])
        head *= np.exp(-t / (0.1 if acoustic else 0.06))
        wires = voice(shaken(np.full(n, 400.0), 0.9, rng, 8000.0),
                      [(4200 * tune, 3000.0, 1.0), (7500 * tune, 4000.0, 0.7)])
        wires *= np.exp(-t / (0.15 if acoustic else 0.09))
        return head + (0.8 + 0.3 * rng.uniform()) * fit(wires, head)
    kept = p.setdefault("metals", {}).setdefault(piece, [])
    if len(kept) < (3 if acoustic else 1):
        kept.append(metal(piece, p, n, t, tune, acoustic, rng))
        return kept[-1].copy()
    return kept[int(rng.integers(len(kept)))].copy()


# a drum machine's metal: formant centres at fixed, clashing frequencies (Hz)
METALS = (3150.0, 4730.0, 5870.0, 7410.0, 8830.0, 10650.0)


def metal(piece, p, n, t, tune, acoustic, rng):
    """Hats and cymbals: formants at clashing centres (an acoustic kit's drawn for each take, a
    drum machine's fixed), each on its own diffusing fundamental, a crash's sinking as it rings,
    a ride's cup a narrow formant on a steady one."""
    decay = DRUM_DECAYS[piece]
    cymbal = piece in ("ride", "crash")
    centres = np.sort(rng.uniform(2500, 11000, 6)) * tune if acoustic else np.array(METALS) * tune
    if not cymbal:
        centres = np.minimum(centres * 1.3, 13500.0)
    sink = 1 - 0.08 * (1 - np.exp(-t / 0.5)) if piece == "crash" else 1.0
    base = 400.0 if cymbal else 700.0
    forms = [(c * sink, 800.0 + 0.1 * c, 1.0, (300.0 if cymbal else 800.0) + 0.1 * c) for c in centres]
    forms.append((9000.0 * tune * sink, 3000.0, 0.8, 3000.0))
    y = noisy(n, base, forms, rng)
    if piece == "ride":
        bell = voice(np.full(n, 720.0 * tune), [(720.0 * tune, 20.0, 1.0), (2.7 * 720.0 * tune, 20.0, 0.5)])
        y = y + 0.3 * fit(bell, y)
    return y * np.exp(-t / decay)


# ---- sound effects -------------------------------------------------------------------------------

def paf_sfx(p, f0, held, vel, rng, release):
    return edges(finish(effect(p, f0, held, vel, rng, release)))


def effect(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v, kind = p["variant"], p["kind"]
    if v == "bell":
        # narrow formants on fundamentals at a bell's partials, each dying in its own time, the
        # strike a wide formant at the onset
        strike = 2 * f0
        y = np.zeros(n)
        for ratio, tau, g in ((0.5, 2.5, 0.6), (1.0, 1.5, 1.0), (1.2 * p["clash"], 1.0, 0.6), (1.5, 0.7, 0.4),
                              (2.0, 0.6, 0.35), (2.76, 0.4, 0.25)):
            f = ratio * strike
            if f < 12000:
                onset = np.exp(-t / 0.01)
                y += g * voice(np.full(n, f), [(f, 0.1 * f + 3 * f * onset, 1.0)], start=rng.uniform()) \
                    * np.exp(-t / (tau * p["decay"]))
        return y
    if v == "bird":
        chirp, gate = bird_song(f0, t, rng)
        gate = np.clip(np.convolve(gate, np.hanning(130) / 65.5, "same"), 0, 1) * env
        if kind < 0.5:
            # a narrow formant on the song itself: a whistle
            return voice(chirp, [(chirp, 0.1 * chirp, 1.0)]) * gate
        # a buzzing call: the song's formant and its octave on a fundamental a fifth of it
        slow = chirp / 5
        return voice(slow, [(chirp, 400.0, 1.0), (np.minimum(2 * chirp, 14000.0), 800.0, 0.3)]) * gate
    if v == "phone":
        if kind < 0.5:
            # the ringer: a clapper's twenty-hertz fundamental with two narrow bell formants
            fc = rng.uniform(800, 1400)
            cadence = (np.sin(TWO_PI * rng.uniform(0.3, 0.6) * t) > -0.2).astype(float)
            y = voice(np.full(n, 20.0), [(fc, 250.0, 1.0), (1.2 * fc, 300.0, 0.7)])
            return y * np.convolve(cadence, np.hanning(200) / 100.5, "same") * env
        # a beep: a formant on the tone, gated in a pattern
        fc = rng.uniform(700, 1600)
        gate = np.convolve(phone_ring(t * 0.25), np.hanning(100) / 50.5, "same")
        return voice(np.full(n, fc), [(fc, 0.5 * fc, 1.0)]) * gate * env
    if v == "shot":
        # a diffusing burst with a falling centre, and a falling thump
        centre = 500 + 3000 * np.exp(-t / 0.05)
        bang = noisy(n, 300.0, [(centre, 2500.0, 1.0, 2000.0), (6000.0, 4000.0, 0.5, 3000.0)], rng)
        bang *= np.exp(-t / 0.06)
        rate = 60.0 * (1 + 4 * np.exp(-t / 0.02))
        thump = voice(rate, [(rate, 0.5 * rate, 1.0)]) * np.exp(-t / 0.12)
        return bang + 0.6 * fit(thump, bang)
    if v == "engine":
        if kind < 0.5:
            # the firings: a shaken slow fundamental through exhaust formants that wander with the
            # throttle
            throttle = np.clip(1 + 0.08 * wander(n, 1.5, rng), 0.8, 1.2)
            rate = shaken(rng.uniform(8, 30) * throttle, 0.05, rng, 200.0)
            forms = [(120 * throttle, 100.0, 1.0), (350 * throttle, 250.0, 0.6), (900 * throttle, 700.0, 0.3)]
            return voice(rate, forms) * np.clip(1 + 0.5 * wander(n, 20, rng), 0.2, 1.8) * env
        # a siren: a swept fundamental through fixed formants
        centre = rng.uniform(500, 900)
        freq = centre * (1 + 0.35 * np.sin(TWO_PI * rng.uniform(0.2, 1.5) * t + rng.uniform(0, TWO_PI)))
        return voice(freq, [(freq, 0.5 * freq, 0.6), (1200.0, 500.0, 1.0), (2600.0, 900.0, 0.5)]) * env
    if v == "reverse":
        # a formant opening as it swells on a diffusing fundamental, cut off at the release
        swell = np.clip(t / max(held / SR, 0.1), 0, 1)
        y = noisy(n, 250.0, [(300 + 6000 * swell ** 2, 300 + 3000 * swell, 1.0, 1500.0),
                             (8000.0, 3000.0, 0.3 * swell, 3000.0)], rng)
        cut = 0.5 - 0.5 * np.cos(np.pi * np.clip((held / SR - t) / 0.02 + 1, 0, 1))
        return y * swell ** 3 * cut
    swell = 0.5 + 0.5 * np.sin(TWO_PI * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    if v == "wind":
        # a formant wandering with the gusts on a diffusing fundamental, narrowing to a whistle
        centre = (400 + 1400 * swell) * (1 + 0.1 * wander(n, 3, rng))
        y = noisy(n, 150.0, [(centre, 600 - 400 * swell, 1.0, 500 - 350 * swell), (300.0, 800.0, 0.4, 600.0)], rng)
        return y * swell * env
    # sea: low formants on diffusing fundamentals that open as the surf surges
    surge = swell ** 2
    y = noisy(n, 100.0, [(500 + 1500 * surge, 1200 + 800 * surge, 1.0, 1500.0), (150.0, 300.0, 0.6, 400.0)], rng)
    return y * (0.3 + swell ** 2) * env
