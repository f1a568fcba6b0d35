"""The `ringmod` family: amplitude and ring modulation, the balanced modulator's synthesis. Every
voice is a product of oscillators, not a sum of partials and not a filtered source: a carrier c(t)
times a modulator m(t) holds only the sum and the difference of their frequencies, f_c ± f_m, the
carrier itself gone (a balanced or ring modulator), and with a bias, (1 − δ)·c(t) + δ·c(t)·m(t),
the carrier is kept at 1 − δ beside the two sidebands at δ/2 each (amplitude modulation; δ = ½ is
full modulation, δ = 1 the balanced modulator). Cascades are the family's harmonic source: each
stage's output is the next stage's carrier, so the spectrum is the carrier's line convolved with
every stage's pair of lines. A carrier on the note, cos φ, through stages at one, two, four, eight
... times the note (`rungs`) fills every harmonic up to twice the last stage, the lines spread as a
triangle that grows from the fundamental as the stages deepen; stages at even multiples only give
odd harmonics only, whatever their depths; a stage whose modulator is itself a wave (the string's
octave for a driven guitar, a pulse for a formant) ring-modulates the whole spectrum by it. Since
every carrier and modulator of a pitched voice runs at a whole multiple of one running phase φ (of
the note's own frequency, vibrato, scoops and slides included), every sideband is a harmonic and
the note is in tune at any depth; a difference that falls below nothing comes back as a harmonic
(cos is even), and the one that lands on nothing, a resting level that moving depths would turn
into a thump, is taken off exactly: it is multilinear in the stages' δ and 1 − δ, its coefficients
the cycle means of the carrier times each set of stages' waves, found once a note on a grid of
phases fine enough to be exact. The envelopes move the depths: a struck or plucked note's upper
stages fall soonest (it darkens from the top as it dies), a blown or bowed note's upper stages need
more breath or bow before they come in (it brightens as it swells), and the loudness is a separate
amplitude envelope, each stage's product scaled by its own mean square.

Formants are the classic "formant is the carrier, pitch is the pulse": a sinusoidal carrier at a
formant frequency times a band-limited pulse train at the note's f0, Σ g_j cos jφ with g_j a
resonance curve in j·f0, so the pulse's spectrum is mirrored round the carrier into a formant. The
carrier sits on the harmonic nearest the formant at each moment's own f0, crossfaded between the
two harmonics either side by where the formant falls between them, so the peak stays put while
vibrato moves the pitch and every line stays on a harmonic. Inharmonic voices (tines, bars, skins,
hats, cymbals, bells, gongs) are products of free oscillators at clashing ratios (`clang`): each
balanced stage doubles the lines, each biased one triples them; a stage is kept only if every
combination tone it makes with the stages before it, over the whole note, stays above FLOOR_HZ
(no beat or drift round nothing) and below TOP_HZ. Noise is ring-modulated too (`rung`): noise
low-passed to a width, times a carrier, is a band of noise twice that width round the carrier,
with no band-pass filter anywhere, the band moving as the carrier glides (a wind's whistle, a
shot's falling blast); narrow noise times a harmonic cascade puts a band on every harmonic (a bow's
rasp, a flute's breath, the lips' buzz).

Band-limiting: a harmonic cascade's top line is the carrier's harmonic plus every kept stage's,
and a stage is left out if that would pass TOP_HZ at the note's highest frequency (so the top of
the keyboard keeps fewer stages); a formant's pulse is cut where its harmonics would; noise is
low-passed with eight poles before it is moved, and a band is narrowed so it neither passes TOP_HZ
nor folds round nothing. Nothing is clipped or bent, so nothing is oversampled. The engine's
firing rate, a few tens of hertz, has harmonics below twenty, which a high-pass takes off. A note's
first millisecond and last ten are faded.

How each class is voiced: finger and pick basses are the cascade on the note with five or six
stages whose depths fall from the pluck, the upper ones first (the pick's higher, sooner, with a
click of noise rung round 2.5 kHz); fretless basses three shallow stages, sliding into the pitch and
swaying, with a formant near 700 Hz swelling just after the onset (the wood's "mwah"); synth basses
the odd cascade (stages at two, four, eight and sixteen times the note) with a faint stage on the
note for the even harmonics, its depths falling as a filter envelope would close. Brass is the
cascade with each stage needing more breath than the one below (depth following the level to a
rising power), beside the bell's formant (higher for the trumpet, lower for the trombone and horn,
the horn's upper stages held back by the hand) climbing and growing with the level, a scoop, the
lips' buzz (narrow noise ring-modulated by the cascade, gone in forty milliseconds) and a section
of three players. Plucked guitars are the cascade with pluck-falling depths, nylon with fewer
stages and the soonest fall, steel more with a scrape of rung noise, clean with a stage on the
third harmonic for the pickup's quack; overdriven and distorted guitars the cascade held deep and
ring-modulated by the string's own octave (a wave of even harmonics at 1/j), the sums and
differences of the two giving a dense, rough spectrum, the distortion's octave deeper, through a
cabinet's roll-off. Pianos are the cascade struck by a hammer, its depths falling fast then slowly
(the prompt sound and the after-sound), on one to three strings a cent or so apart, with a knock of
rung noise; electric pianos the note ring-modulated by itself and its octave (the pickup's bark),
times a biased modulator at the tine's ratio, six and a half to nine and a half times the pitch,
whose depth dies within tens of milliseconds; mallets two balanced modulators, the first's
difference and sum the fundamental and the bar's second mode (3.9 or 4 times), the second's the
second and third modes (9.9 or 10.1), dying fast, a vibraphone's whole tone amplitude-modulated by
its motor; organs the fundamental through stages on itself, its octave and its second octave, the
stops their depths, speaking in a dozen milliseconds, with a key click; clavs a bright plucked
cascade with a stage on the third harmonic, choked at the release, and the key's thwack. Bowed
strings are the cascade with depths following the bow's swell and its wavering pressure, the
bridge's hill as a formant (a violin's higher than a cello's), vibrato, and the hair's rasp as
narrow noise ring-modulated by the cascade, an ensemble three players; pizzicato a short pluck.
Saw leads are the full cascade at full modulation with the LFO and the onset moving its depth and a
ring partner, a stage on the second or third harmonic, swung by the LFO; square leads the odd
cascade; pads three detuned shallow cascades swelling slowly; sweep pads a soft cascade under a
formant whose carrier the LFO carries up and down the harmonics, the resonant sweep of a filter
made by a carrier climbing. Voices are a shallow cascade for the glottis's falling spectrum and
four formants of the vowel (each a carrier on the harmonics round it times a pulse at the pitch
whose width is the formant's), with jitter, shimmer and breath (noise rung round the formants); a
choir four singers, an ooh two darker singers on u. Clarinets are the odd cascade, deeper with the
breath, with a faint stage on the note for the weak even harmonics; flutes a near-sine cascade of
two shallow stages thrown deep for the first thirty milliseconds (the chiff), with breath (narrow
noise ring-modulated onto the first harmonics) and hiss; oboes the cascade under nasal formants;
saxes a lower formant and more breath. Kicks are a falling sweep times a biased modulator at 2.3
times it, the beater's depth gone in milliseconds (sidebands at 1.3 and 3.3 times the sweep), with
a click; a drum machine's a swept sine through a stage on its octave for a few milliseconds; toms
the sweep times modulators at a membrane's 1.59 and 2.14 ratios; snares such a head and its wires,
a band of noise rung round 4.5 kHz and ring-modulated again by the head, so the rattle buzzes at
the head's pitch and dies with it; a drum machine's snare a balanced modulator whose carrier is 1.83
times its modulator, and a snap of rung noise. Hats and cymbals are a high carrier through four or
five balanced and biased stages at clashing frequencies, dozens of combination tones clustered
round it, the biased depths falling as the piece rings so the cluster narrows; an acoustic kit's
are drawn for each of three takes, their oscillators shimmering, washed with rung noise, the ride
with a bell's balanced pair; a drum machine's are one carrier through its five fixed tones, the
same at every hit. Effects: bells three
balanced modulators whose sums and differences are the hum and nominal, the prime and tierce, the
quint and the partial above, each pair dying at its own rate, two bells a fraction of a per cent
apart beating; birds the song's whistle amplitude-modulated by a trill; telephones a tone
ring-modulated by twenty hertz (two tones forty hertz apart), gated twenty times a second; shots
noise rung round a carrier that falls, with a thump; engines a formant at the exhaust pipe's
resonance on the firing rate's harmonics, the throttle wandering; risers a gong's clang struck and
played backwards; wind a narrow band rung round a centre that gusts, over a rush; sea a broad band
rung round 3 kHz and ring-modulated again by the surge, over a rumble.

Unlike every other family: every sound is a product. No partial is summed with an amplitude or
envelope of its own (additive: here a harmonic's level is whatever the convolution of the stages'
lines gives it, and one depth moves many harmonics at once, along paths set by how the stages'
sums and differences fall). No filter makes the timbre (subtractive, vocoder: formants and bodies
are carriers times pulses, bands of noise are noise moved by a carrier; filters only band-limit
noise, roll off a cabinet or a metal's low tones, and take an engine's sub-audio lines off). No
waveguide, delay line or modal resonator rings (physical, modal: bars, skins and bells are sums and
differences of free oscillators, their partials coupled in pairs that die together). No phase is
modulated (fm: its sidebands spread without bound as the index grows, Bessel-weighted, k·f_m from
the carrier; here a stage makes exactly one pair of lines, at δ/2 each, and a cascade's reach is
fixed by its stages whatever the depths). Phasedist ring-modulates two bent, aliasing waves for a
few of its metals and effects, its timbre the bends; here the multiplication is the whole method,
its inputs sinusoids, band-limited pulses and noise, every line accounted for. Shifter moves a
spectrum by a number of hertz with an analytic signal, one sideband only; a balanced modulator
always makes both, mirrored round the carrier, and the mirror is the timbre (a formant's two
flanks, a harmonic pair from one product). Dsf sums a geometric series in closed form, its
formant the series' two-sided decay round a carrier; here the formant is the pulse's resonance
curve mirrored by a product and the harmonic spectra are convolutions of stages, not geometric.
Shaper's two-input shapers hold products T_j(x)·T_k(y) of two inputs, every order a fixed
polynomial of the same two sinusoids fading as the index falls; here each stage is one more
oscillator, multiplied once, and its depth is a mix between passing the signal and a balanced
modulator, not an amplitude driven into a curve. Fof fires a decaying grain of the formant every
period, its carrier restarted; here the carrier never restarts, it runs on a harmonic and the
pulse multiplies it. No table is stored or scanned (wavetable), no grain is fired (granular),
nothing is stepped, sample-held or crushed (chiptune), no spectrum is drawn frame by frame and
overlap-added (spectral), there is no wave folder or low-pass gate (westcoast), no surface read
along an orbit (terrain), no random walk of breakpoints (gendyn), no dynamical system integrated
(limitcycle), no simulated object scanned (scanned), no slave restarted by a master (sync) and no
staircase of Walsh functions summed (walsh).
"""

import numpy as np
from numpy.polynomial import chebyshev as cheb

from voices import (DRUM_DECAYS, FORMANT_GAINS, FORMANT_WIDTHS, SR, VOWELS, adsr, bird_song, damped, decaying,
                    drum_samples, edges, effect_frame, fit, highpass, lowpass, metal_decay, noise, phase, phone_ring,
                    soft, spread, synth_voice_frame, times, vibrato, wander)

TWO_PI = 2 * np.pi
TOP_HZ = 13500.0  # no line a product makes lies above this
FLOOR_HZ = 25.0  # nor, for free oscillators, nearer nothing than this: a beat or a drift
PULSE_FLOOR = 0.01  # a formant pulse's harmonics are cut where the resonance curve falls below this
CHECK = 256  # free oscillators' combination tones are checked every this many samples
MOST = 0.55  # a pitched stage's depth, at most: deeper, the carrier's own line (the fundamental) thins
GOLDEN = np.pi * (3 - np.sqrt(5))  # each sinusoid stage's phase is set off from the last by this


# ---- the products ---------------------------------------------------------------------------------

def rungs(depths, start=1):
    """Stages at start, 2·start, 4·start ... times the note, one a depth: from a carrier on the note
    they fill every harmonic (start 1) or, all even, the odd ones only (start 2)."""
    return [(start << i, d) for i, d in enumerate(depths)]


def stack(phi, top_freq, k, stages, top=TOP_HZ):
    """A harmonic cascade: the carrier cos kφ through stages that each multiply it by
    (1 − δ) + δ·g(φ), g a sinusoid cos mφ (m given as a whole number) or a wave on the note's
    harmonics (given as its cosine weights, g = Σ c_j cos jφ). A stage is left out, in order, where
    the highest harmonic it would bring, k plus the degrees kept so far, would pass `top` at the
    note's highest frequency. The resting level (the lines that land on nothing) is taken off
    exactly: it is Σ over each set S of stages of mean(g_0 Π_S g_i) · Π_S δ_i · Π_not S (1 − δ_i),
    the means found on a grid of 2·degree + 2 phases, enough for every line the cascade can make.
    Each stage's product is scaled by the stage's mean square, so a depth moves the brightness
    rather than the level. Every sinusoid stage is set off from the one before by the golden angle:
    in phase, all of them peak together once a period and the wave is a spike (a crest factor near
    seven at full modulation), where set off it is some fifteen per cent lower (a third for shallow
    stages) and the fundamental still leads."""
    n = phi.size
    room = int(top // max(float(top_freq), 1.0))
    reach = k
    kept = []
    for g, depth in stages:
        deg = int(g) if np.isscalar(g) else len(g) - 1
        if reach + deg > room:
            continue
        reach += deg
        kept.append((g, np.broadcast_to(np.asarray(depth, dtype=np.float64), (n,))))
    m = 2 * reach + 2
    grid = TWO_PI * (np.arange(m) + 0.5) / m
    x = np.cos(phi)
    out = np.cos(k * phi)
    waves = [np.cos(k * grid)]
    power = np.ones(n)
    for i, (g, d) in enumerate(kept):
        if np.isscalar(g):
            offset = GOLDEN * (i + 1)
            wave, on_grid = np.cos(g * phi + offset), np.cos(g * grid + offset)
        else:
            wave, on_grid = cheb.chebval(x, g), cheb.chebval(np.cos(grid), g)
        out = out * ((1 - d) + d * wave)
        power = power * ((1 - d) ** 2 + 2 * d * (1 - d) * on_grid.mean() + d * d * np.mean(on_grid ** 2))
        waves.append(on_grid)
    rest = np.zeros(n)
    for mask in range(1 << len(kept)):
        prod = waves[0].copy()
        for i in range(len(kept)):
            if mask >> i & 1:
                prod = prod * waves[i + 1]
        mean = float(prod.mean())
        if abs(mean) < 1e-12:
            continue
        term = np.full(n, mean)
        for i, (_, d) in enumerate(kept):
            term = term * (d if mask >> i & 1 else 1 - d)
        rest += term
    return (out - rest) / np.sqrt(power)


def pulse_weights(f0, width, count):
    """A band-limited pulse at f0 whose harmonics fall along a resonance curve `width` Hz wide,
    as cosine weights: ½ for its constant (so the carrier's own line matches its neighbours) and
    1 / (1 + (j·f0 / width)²) for harmonic j, cut where that falls below PULSE_FLOOR or at `count`."""
    reach = int(min(count, np.sqrt(1 / PULSE_FLOOR - 1) * width / f0))
    j = np.arange(1, max(reach, 0) + 1)
    return np.concatenate([[0.5], 1 / (1 + (j * f0 / width) ** 2)])


def formant(phi, freq, f0, centre, width, top=TOP_HZ):
    """A formant: a carrier on the harmonic of each moment's frequency nearest `centre` (a number
    or one a sample), crossfaded with the next by where the centre falls between them, times a
    band-limited pulse at the pitch; the pulse's spectrum is mirrored round the carrier, so the
    formant's flanks are the pulse's resonance curve, `width` Hz wide. Every line is a harmonic of
    φ; each carrier's product has its line on nothing, g_h/2, taken off."""
    room = int(top // float(np.max(freq)))
    at = np.clip(centre / freq, 1.0, max(1.0, room - 1.0))
    low, high = int(np.floor(np.min(at))), int(np.ceil(np.max(at)))
    g = pulse_weights(f0, width, room - high)
    pulse = cheb.chebval(np.cos(phi), g)
    out = np.zeros(phi.size)
    for h in range(low, high + 1):
        w = np.maximum(0.0, 1 - np.abs(at - h))
        if not np.any(w > 0):
            continue
        out += w * (np.cos(h * phi) * pulse - (0.5 * g[h] if h < g.size else 0.0))
    return out / np.sqrt(0.125 + 0.25 * np.sum(g[1:] ** 2))


def combinations(tones, freq, balanced):
    """Every combination tone after one more stage at `freq`: each tone plus and minus it, and
    the tone itself where the stage is biased."""
    out = [c + freq for c in tones] + [c - freq for c in tones]
    return out + (tones if not balanced else [])


def clang(freqs, depths, rng, top=TOP_HZ, floor=FLOOR_HZ):
    """A product of free oscillators: the carrier at freqs[0] times (1 − δ_i) + δ_i·cos φ_i for
    each further frequency (numbers or one a sample), each from a random phase. A stage is kept
    only if every combination tone it makes with the carrier and the stages kept so far stays
    between `floor` and `top` over the whole note (checked every CHECK samples), so no line beats
    round nothing or passes the band's top."""
    n = max(np.size(f) for f in freqs)
    freqs = [np.broadcast_to(np.asarray(f, dtype=np.float64), (n,)) for f in freqs]
    at = np.arange(0, n, CHECK)
    tones = [freqs[0][at]]
    out = np.cos(phase(freqs[0], rng.uniform(0, TWO_PI)))
    power = 1.0
    for f, depth in zip(freqs[1:], depths):
        d = np.broadcast_to(np.asarray(depth, dtype=np.float64), (n,))
        balanced = bool(np.all(d == 1.0))
        trial = combinations(tones, f[at], balanced)
        span = np.abs(np.array(trial))
        if np.min(span) < floor or np.max(span) > top:
            continue
        tones = trial
        out = out * ((1 - d) + d * np.cos(phase(f, rng.uniform(0, TWO_PI))))
        power = power * ((1 - d) ** 2 + 0.5 * d * d)
    return out / np.sqrt(power)


def pair(lo, hi, n, rng):
    """A balanced modulator whose difference and sum tones are `lo` and `hi`: its carrier at their
    mean, its modulator at half their distance."""
    return clang([np.full(n, 0.5 * (hi + lo)), np.full(n, 0.5 * (hi - lo))], [1.0], rng)


def band(n, rng, width):
    """Noise kept below `width` Hz by eight poles, at unit deviation: what a carrier moves."""
    x = lowpass(noise(n, rng), width, 8)
    return x / (np.std(x) + 1e-12)


def rung(n, rng, width, carrier):
    """Ring-modulated noise: noise below `width` times a carrier at `carrier` Hz (a number or one a
    sample), a band of noise round the carrier twice as wide, its two halves the two sidebands.
    Eight poles are only some 11 dB down a sixth past their corner, so the band's edge is taken at
    twice the corner (48 dB down) and the band narrowed where that edge would fold round nothing or
    pass TOP_HZ; carriers are kept above 85 Hz, where the narrowest band, 30 Hz, still fits."""
    fc = np.broadcast_to(np.asarray(carrier, dtype=np.float64), (n,))
    width = float(max(30.0, min(width, 0.5 * (np.min(fc) - FLOOR_HZ), 0.5 * (TOP_HZ - np.max(fc)))))
    return band(n, rng, width) * np.cos(phase(fc, rng.uniform(0, TWO_PI)))


# ---- small helpers --------------------------------------------------------------------------------

def struck(t, top, floor, tau):
    """A struck or plucked note's depth: from `top` at the blow down towards `floor`."""
    return floor + (top - floor) * np.exp(-t / tau)


def plucked(t, count, top, floor, tau):
    """A struck or plucked note's stage depths: each from `top` down to its floor, the higher
    stages (which bring the upper harmonics) falling sooner and further, so the note darkens from
    the top as it dies."""
    return [struck(t, top, floor * (1 - i / count), tau / (1 + 0.7 * i)) for i in range(count)]


def lit(depths, b):
    """Stage depths tilted by the clip's brightness: the upper stages deeper for a bright patch."""
    return [np.minimum(MOST, d * b ** (0.3 * i)) for i, d in enumerate(depths)]


def start(rng):
    """A note's starting phase, drawn, so the notes of a chord do not all begin on one peak."""
    return rng.uniform(0, TWO_PI)


# ---- notes ----------------------------------------------------------------------------------------

def ringmod_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    return edges(voice(cls, p, f0, held, n, vel, rng))


def voice(cls, p, f0, held, n, vel, rng):
    v, b = p["variant"], p["bright"]
    t = times(n)
    hard = 0.85 + 0.3 * vel / 127  # a harder note drives its stages deeper, brighter
    top = min(MOST, 0.5 * p["depth"] * hard)  # a stage's depth at a full blow, breath or bow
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
            return pizzicato(p, f0, held, n, t, b, top, rng)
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
        # the odd cascade (every stage an even multiple, so every line is an odd harmonic), with a
        # faint stage on the note for a little of the even ones; the depths fall as a filter
        # envelope would close
        env = adsr(n, held, 0.004, 0.25, 0.7, 0.05)
        close = struck(t, 1.0, 0.45 * min(1.0, b), 0.15 * p["decay"] * p["fall"])
        stages = rungs([MOST * close ** (1 + 0.4 * i) for i in range(4)], start=2) + [(1, 0.12)]
        return stack(phase(flat, start(rng)), f0, 1, stages) * env
    if v == "fretless":
        freq = vibrato(n, f0, 0.004, 5.0, rng) * (1 - 0.03 * np.exp(-t / 0.06))
        phi = phase(freq, start(rng))
        core = stack(phi, np.max(freq), 1, rungs(lit(plucked(t, 3, 0.8 * top, 0.35, 0.5 * p["fall"]), b)))
        # the wood's nasal hill: a formant near 700 Hz swelling just after the onset
        hill = formant(phi, freq, f0, 700.0 * p["tune"], 250.0 * p["width"])
        mwah = 0.35 * (1 - np.exp(-t / 0.04)) * np.exp(-t / 0.4)
        return (core + mwah * fit(hill, core)) * decaying(n, held, 1.8 * p["decay"], 0.06)
    count, height, floor, tau, life = {"finger": (5, 0.9, 0.25, 0.3, 1.6), "pick": (6, 1.0, 0.3, 0.12, 1.3)}[v]
    depths = lit(plucked(t, count, height * top, floor, tau * p["fall"]), b)
    out = stack(phase(flat, start(rng)), f0, 1, rungs(depths)) * decaying(n, held, life * p["decay"], 0.06)
    if v == "pick":
        click = rung(n, rng, 600.0, 2500.0) * np.exp(-t / 0.004)
        out = out + 0.15 * fit(click, out)
    return out


def brass(p, f0, held, n, t, v, b, top, rng):
    """The cascade, each stage needing more breath than the one below it, so a soft note is near a
    sine and a loud one fills the series, beside the bell's formant, climbing and growing with the
    level."""
    env = adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.85, 0.1)
    bell, players = {"trumpet": (1300.0, 1), "trombone": (650.0, 1), "horn": (480.0, 1), "section": (1000.0, 3)}[v]
    level = env / (np.max(env) + 1e-12)
    depths = lit([top * (1 - 0.08 * i) * level ** (1.0 + 0.5 * i) for i in range(5)], b)
    if v == "horn":
        depths = [d * (0.6 if i >= 3 else 1.0) for i, d in enumerate(depths)]  # the hand in the bell
    out = np.zeros(n)
    for place in spread(players, 0.004):
        freq = vibrato(n, f0 * place, p["vibrato"] * 0.5, p["rate"], rng) * (1 - 0.025 * np.exp(-t / 0.05))
        phi = phase(freq, start(rng))
        core = stack(phi, np.max(freq), 1, rungs([d * (1 + 0.02 * wander(n, 4, rng)) for d in depths]))
        bloom = formant(phi, freq, f0, bell * p["tune"] * (0.8 + 0.3 * level), 0.7 * bell * p["width"])
        out += core + 0.7 * level ** 1.5 * bloom
    out /= np.sqrt(players)
    # the lips' buzz before they lock: narrow noise ring-modulated by a cascade on the note, a band
    # on every harmonic, fading
    lips = band(n, rng, 40.0) * stack(phase(np.full(n, f0)), f0, 1, rungs([0.5] * 4))
    return (out + 0.15 * np.exp(-t / 0.04) * fit(lips, out)) * env


def guitar(p, f0, held, n, t, v, b, top, rng):
    count, floor, tau, life = {"nylon": (4, 0.2, 0.15, 1.4), "steel": (6, 0.25, 0.3, 1.8),
                               "clean": (5, 0.3, 0.4, 2.4)}[v]
    stages = rungs(lit(plucked(t, count, top, floor, tau * p["fall"]), b))
    if v == "clean":
        stages.append((3, 0.25 * np.exp(-t / 0.5)))  # the pickup's quack, a stage on the third harmonic
    out = stack(phase(np.full(n, f0), start(rng)), f0, 1, stages) * decaying(n, held, life * p["decay"], 0.1)
    if v == "steel":
        scrape = rung(n, rng, 800.0, 3200.0) * np.exp(-t / 0.004)
        out = out + 0.12 * fit(scrape, out)
    return out


def driven_guitar(p, f0, held, n, t, v, b):
    """The cascade held deep and ring-modulated by the string's own octave (a wave of its even
    harmonics at 1/j), the sums and differences of the two a dense, rough spectrum, the
    distortion's octave deeper; a cabinet's roll-off. The octave's lines that land on nothing are
    the cascade's resting level, taken off with the rest, so nothing drifts."""
    room = int(TOP_HZ // f0)
    octave = np.zeros(2 * max(1, min(8, room // 4)) + 1)
    octave[2::2] = 1 / np.arange(1, (octave.size - 1) // 2 + 1)
    octave /= np.sqrt(0.5 * np.sum(octave ** 2))
    grit = 0.3 + 0.04 * p["drive"] if v == "overdrive" else 0.55 + 0.03 * p["drive"]
    depth = struck(t, MOST, 0.4, 1.2 * p["decay"])
    stages = [(octave, min(0.9, grit) * depth / MOST)] + rungs([depth] * 6)
    out = stack(phase(np.full(n, f0)), f0, 1, stages)
    out = lowpass(out, 3500.0 * b, 2)
    return out * decaying(n, held, 2.5 * p["decay"], 0.1)


def keys(p, f0, held, n, t, v, b, hard, top, rng):
    flat = np.full(n, f0)
    if v == "piano":
        # the hammer sets the depths, falling fast then slowly (the prompt sound and the after-sound),
        # the upper stages soonest, on one to three unison strings a cent or so apart
        strings = 1 if f0 < 60 else (2 if f0 < 220 else 3)
        blow = 0.6 * np.exp(-t / (0.15 * p["fall"])) + 0.4 * np.exp(-t / (1.2 * p["fall"]))
        depths = lit([top * (0.2 + 0.8 * blow ** (1 + 0.6 * i)) * (1 - 0.08 * i) for i in range(6)], b)
        out = sum(stack(phase(flat * place, start(rng)), f0 * place, 1, rungs(depths))
                  for place in spread(strings, 0.0007))
        life = float(np.clip(3.0 * p["decay"] * (262 / f0) ** 0.4, 0.4, 8.0))
        out = (out / np.sqrt(strings) * (0.7 * np.exp(-t / (0.25 * life)) + 0.3 * np.exp(-t / life))
               * damped(n, held, 0.12))
        knock = rung(n, rng, 60.0, 180.0 * p["tune"]) * np.exp(-t / 0.02)
        return out + 0.04 * hard * fit(knock, out)
    if v == "epiano":
        # the pickup's bark: the note ring-modulated by itself and its octave; then the tine, a
        # biased modulator at an inharmonic ratio whose depth dies within tens of milliseconds
        phi = phase(flat, start(rng))
        bark = struck(t, min(0.5, 0.2 + 0.25 * hard * b), 0.08, 0.4 * p["fall"])
        out = stack(phi, f0, 1, [(1, bark), (2, 0.5 * bark)])
        r = p["tine"]
        if (r + 4) * f0 < TOP_HZ:
            ting = 0.6 * min(1.0, hard * b) * np.exp(-t / (0.05 * p["fall"]))
            out = out * ((1 - ting) + ting * np.cos(r * phi + start(rng))) / np.sqrt((1 - ting) ** 2 + 0.5 * ting ** 2)
        return out * decaying(n, held, 2.5 * p["decay"] * (262 / f0) ** 0.3, 0.12)
    if v == "organ":
        return organ(p, f0, held, n, t, rng)
    if v == "mallet":
        return mallet(p, f0, held, n, t, b, hard, rng)
    # clav: a bright pluck with the pickup's quack, choked at the release, and the key's thwack
    stages = rungs(lit(plucked(t, 5, MOST, 0.3, 0.12 * p["fall"]), b)) + [(3, 0.3 + 0.2 * b * np.exp(-t / 0.1))]
    out = stack(phase(flat, start(rng)), f0, 1, stages) * decaying(n, held, 0.9 * p["decay"], 0.02)
    thwack = rung(n, rng, 80.0, 200.0) * np.exp(-t / 0.01)
    return out + 0.1 * fit(thwack, out)


def organ(p, f0, held, n, t, rng):
    """The fundamental through stages on itself, its octave and its second octave, the stops their
    depths; they open in about a dozen milliseconds, so the pipe speaks from its fundamental up,
    and breathe a little with the wind."""
    speak = (1 - np.exp(-t / 0.012)) * (1 + 0.01 * wander(n, 3, rng))
    s = p["stops"]
    stages = [(1, 0.5 * s[0] * speak), (2, 0.45 * s[1] * speak), (4, 0.4 * s[2] * speak)]
    freq = vibrato(n, f0, 0.0015, 6.8, rng)  # the scanner's chorus
    out = stack(phase(freq, start(rng)), np.max(freq), 1, stages)
    click = rung(n, rng, 1500.0, 3000.0) * np.exp(-t / 0.003)
    return (out + 0.1 * fit(click, out)) * adsr(n, held, 0.005, 0.1, 1.0, 0.05)


def mallet(p, f0, held, n, t, b, hard, rng):
    """A tuned bar as two balanced modulators: the first's difference and sum are the fundamental
    and the second mode (cut to about four times it), the second's the second and the third modes,
    the stroke's brightness, dying within tens of milliseconds; a vibraphone's motor
    amplitude-modulates the whole."""
    marimba = p["bar"] == "marimba"
    second = 3.9 if marimba else 4.0
    third = (9.9 if marimba else 10.1) * p["clash"]
    out = pair(f0, second * f0, n, rng)
    if third * f0 < TOP_HZ:
        out = out + (0.6 * min(1.0, hard * b) * np.exp(-t / (0.012 if marimba else 0.04))
                     * pair(second * f0, third * f0, n, rng))
    if marimba:
        return out * decaying(n, held, 0.6 * p["decay"] * (262 / f0) ** 0.3, 0.3)
    motor = 0.65 + 0.35 * np.cos(TWO_PI * p["motor"] * t)
    return out * decaying(n, held, 2.5 * p["decay"], 0.2) * motor


BRIDGES = {"violin": (2500.0, 900.0), "cello": (1500.0, 600.0)}  # the bridge's hill: centre, width


def bowed(p, f0, held, n, t, v, b, top, rng):
    """The cascade with depths following the bow's swell, the upper stages needing more bow, its
    pressure wavering; the bridge's hill as a formant; the hair's rasp as narrow noise
    ring-modulated by a cascade on the note, a band on every harmonic."""
    env = adsr(n, held, rng.uniform(0.08, 0.3), 0.5, 0.85, 0.3)
    players = 3 if v == "ensemble" else 1
    swell = env / (np.max(env) + 1e-12)
    depths = lit([top * (1 - 0.08 * i) * swell ** (0.7 + 0.25 * i) for i in range(5)], b)
    hill, width = BRIDGES["cello" if v == "cello" else "violin"]
    out = np.zeros(n)
    for place in spread(players, 0.005):
        freq = vibrato(n, f0 * place, 0.006 + p["vibrato"] * 0.5, p["rate"], rng)
        phi = phase(freq, start(rng))
        pressure = 1 + 0.03 * wander(n, 3, rng)
        core = stack(phi, np.max(freq), 1, rungs([d * pressure for d in depths]))
        bridge = formant(phi, freq, f0, hill * p["tune"] ** 0.3, width * p["width"])
        out += core + 0.25 * swell * fit(bridge, core)
    out /= np.sqrt(players)
    rasp = band(n, rng, 30.0) * stack(phase(np.full(n, f0)), f0, 1, rungs(depths[:4]))
    return (out + 0.08 * (0.6 * swell + 0.3 * np.exp(-t / 0.05)) * fit(rasp, out)) * env


def pizzicato(p, f0, held, n, t, b, top, rng):
    depths = lit(plucked(t, 4, top, 0.2, 0.08 * p["fall"]), b)
    out = stack(phase(np.full(n, f0), start(rng)), f0, 1, rungs(depths))
    return out * decaying(n, held, 0.45 * p["decay"], 0.1)


def synth(p, f0, held, n, t, v, b, top, rng):
    env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
    pad = v in ("pad", "sweep_pad")
    count = 3 if pad else 2
    swell = env / (np.max(env) + 1e-12)
    out = np.zeros(n)
    for place in spread(count, p["detune"]):
        f = freq * place
        phi = phase(f, start(rng))
        fmax = np.max(f)
        if v in ("saw_lead", "square_lead"):
            d = MOST * np.clip(0.55 + 0.3 * lfo + 0.3 * np.exp(-t / 0.15), 0, 1) * min(1.0, 0.8 + 0.2 * b)
            if v == "saw_lead":
                # the full cascade and a ring partner on the second or third harmonic, swung by the LFO
                stages = rungs([d] * 6) + [(p["partner"], 0.35 * lfo)]
            else:
                # the odd cascade, its partner on the sixth harmonic so the lines stay odd
                stages = rungs([d] * 5, start=2) + [(6, 0.3 * lfo)]
            out += stack(phi, fmax, 1, stages)
        elif v == "pad":
            d = (0.15 + 0.3 * swell * (0.75 + 0.25 * lfo)) * b ** 0.5
            out += stack(phi, fmax, 1, rungs([np.minimum(MOST, d)] * 4))
        else:
            # a formant whose carrier the LFO carries up and down the harmonics, over a soft cascade:
            # a resonant sweep made by a carrier climbing, not by a filter
            soft_core = stack(phi, fmax, 1, rungs([0.3] * 3))
            peak = f0 * (2 + 10 * lfo * b)
            out += soft_core + 0.5 * fit(formant(phi, f, f0, peak, 1.2 * f0 * p["width"]), soft_core)
    return out / np.sqrt(count) * env


def vocal(p, f0, held, n, t, v, b, rng):
    """A shallow cascade for the glottis's falling spectrum under the vowel's four formants, each a
    carrier on the harmonics round it times a pulse at the pitch as wide as the formant; jitter,
    shimmer and breath, noise rung round the formants."""
    env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
    singers = {"solo": 1, "choir": 4, "ooh": 2}[v]
    vowel = "u" if v == "ooh" else p["vowel"]
    swell = env / (np.max(env) + 1e-12)
    gains = FORMANT_GAINS if v != "ooh" else tuple(g * r for g, r in zip(FORMANT_GAINS, (1.0, 0.6, 0.3, 0.15)))
    centres = [f * p["tune"] for f in VOWELS[vowel]]
    out = np.zeros(n)
    for place in spread(singers, 0.006):
        freq = vibrato(n, f0 * place, 0.012 + p["vibrato"], p["rate"], rng) * (1 + 0.002 * wander(n, 12, rng))
        phi = phase(freq, start(rng))
        fmax = np.max(freq)
        glottis = stack(phi, fmax, 1, [(1, 0.3 + 0.1 * swell), (2, 0.2 + 0.1 * swell * b)])
        sung = 0.5 * glottis
        for centre, g, w in zip(centres, gains, FORMANT_WIDTHS):
            sung = sung + g * formant(phi, freq, f0, centre, 1.5 * w * p["width"])
        out += sung * (1 + 0.04 * wander(n, 8, rng))  # shimmer
    out /= np.sqrt(singers)
    air = sum(g * rung(n, rng, w, c) for c, g, w in zip(centres[:3], gains, FORMANT_WIDTHS))
    return (out + 0.05 * swell * fit(air, out)) * env


def winds(p, f0, held, n, t, v, b, top, rng):
    env = adsr(n, held, rng.uniform(0.03, 0.07), 0.2, 0.9, 0.08)
    freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
    phi = phase(freq, start(rng))
    fmax = np.max(freq)
    swell = env / (np.max(env) + 1e-12)
    if v == "clarinet":
        # the odd cascade, deeper with the breath, and a faint stage on the note for the weak even
        # harmonics
        depths = lit([top * (0.35 + 0.65 * swell ** (1 + 0.5 * i)) for i in range(4)], b)
        return stack(phi, fmax, 1, rungs(depths, start=2) + [(1, 0.05)]) * env
    if v == "flute":
        # a near-sine: two shallow stages thrown deep for the first thirty milliseconds (the chiff)
        d = np.minimum(MOST, 0.1 + 0.1 * b * swell + 0.35 * np.exp(-t / 0.03))
        tone = stack(phi, fmax, 1, [(1, d), (2, 0.5 * d)])
        air = band(n, rng, 40.0) * stack(phi, fmax, 1, [(1, 0.3)])  # breath on the first harmonics
        hiss = rung(n, rng, 2500.0, 5000.0)
        return (tone + (0.12 * fit(air, tone) + 0.02 * fit(hiss, tone)) * swell) * env
    depths = lit([top * (0.3 + 0.7 * swell ** (1 + 0.4 * i)) for i in range(4)], b)
    core = stack(phi, fmax, 1, rungs(depths))
    if v == "oboe":
        nasal = formant(phi, freq, f0, 1300.0 * p["tune"], 650.0 * p["width"])
        nasal = nasal + 0.6 * formant(phi, freq, f0, 2800.0, 600.0 * p["width"])
        breathy = 0.03
    else:
        nasal = formant(phi, freq, f0, 750.0 * p["tune"], 375.0 * p["width"])
        breathy = 0.08
    air = band(n, rng, 60.0) * core
    return (core + (0.5 + 0.4 * swell) * fit(nasal, core) + breathy * fit(air, core)) * env


# ---- drums ----------------------------------------------------------------------------------------

def ringmod_drum(piece, p, vel, rng):
    return edges(hit(piece, p, vel, rng), 0.0003, 0.005)


def hit(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    tune = p["tune"]
    acoustic = p["variant"] == "acoustic"
    hard = 0.85 + 0.3 * vel / 127
    if piece == "kick":
        if not acoustic:
            # a drum machine's swept sine through a stage on its octave for a few milliseconds
            track = 47 * tune * (1 + 1.2 * np.exp(-t / 0.02))
            boom = stack(phase(track), np.max(track), 1, [(2, 0.6 * np.exp(-t / 0.008))])
            return boom * np.exp(-t / (0.45 * p["decay"] ** 0.5))
        # the head's falling sweep times a biased modulator at 2.3 times it (sidebands at 1.3 and
        # 3.3 times the sweep), the beater's depth gone in milliseconds, and a click of rung noise
        track = 52 * tune * (1 + 0.5 * hard * np.exp(-t / 0.025))
        head = clang([track, 2.3 * track], [0.8 * min(1.0, hard) * np.exp(-t / 0.02)], rng)
        head = head * np.exp(-t / (0.3 * p["decay"] ** 0.5))
        click = rung(n, rng, 900.0, 3000.0) * np.exp(-t / 0.003)
        return head + 0.2 * hard * fit(click, head)
    if piece == "tom":
        base = rng.uniform(95, 220)
        if not acoustic:
            track = base * (1 + 0.35 * np.exp(-t / 0.02))
            return clang([track, 1.5 * track], [0.5 * np.exp(-t / 0.03)], rng) * np.exp(-t / 0.22)
        track = base * (1 + 0.15 * hard * np.exp(-t / 0.04))
        depths = [struck(t, 0.7 * min(1.0, hard), 0.25, 0.05), 0.5 * np.exp(-t / 0.03)]
        head = clang([track, 1.59 * track, 2.14 * track], depths, rng)
        return head * np.exp(-t / (0.3 * (150 / base) ** 0.3))
    if piece == "snare":
        if acoustic:
            track = 185 * tune * (1 + 0.1 * hard * np.exp(-t / 0.02))
            head = clang([track, 1.59 * track], [struck(t, 0.8, 0.3, 0.03)], rng) * np.exp(-t / 0.12)
            # the wires: a band of noise rung round 4.5 kHz and ring-modulated again by the head, so
            # the rattle buzzes at the head's pitch and dies with it
            wires = rung(n, rng, 2500.0, 4500.0 * tune)
            wires = wires * (0.4 + 0.6 * head / (np.max(np.abs(head)) + 1e-12)) * np.exp(-t / 0.15)
            return head + (0.7 + 0.3 * rng.uniform()) * fit(wires, head)
        tone = pair(0.83 * 180 * tune, 2.83 * 180 * tune, n, rng) * np.exp(-t / 0.06)
        snap = rung(n, rng, 2000.0, 4500.0) * np.exp(-t / 0.09)
        return tone + 0.8 * fit(snap, tone)
    kept = p.setdefault("metals", {}).setdefault(piece, [])
    if len(kept) < (3 if acoustic else 1):
        kept.append(metal(piece, n, tune, acoustic, rng))
        return kept[-1].copy()
    return kept[int(rng.integers(len(kept)))].copy()


# a drum machine's five clashing tones, every one a stage of one carrier's cascade
CIRCUIT = (205.3, 304.4, 369.6, 522.7, 540.0)
CARRIERS = {"hat": 7600.0, "open_hat": 7200.0, "ride": 4800.0, "crash": 5400.0}


def metal(piece, n, tune, acoustic, rng):
    """Hats and cymbals: a high carrier through balanced and biased stages at clashing frequencies,
    dozens of combination tones clustered round it; the biased stages' depths fall as the piece
    rings, so the cluster narrows. An acoustic kit's frequencies are drawn for each take, drifting a
    little, washed with rung noise; a drum machine's are its five fixed tones."""
    decay = DRUM_DECAYS[piece]
    m = min(n, int(min(8 * decay, 1.5) * SR))
    s = times(m)
    centre = CARRIERS[piece] * tune
    if acoustic:
        cymbal = piece in ("ride", "crash")
        mods = np.sort(rng.uniform(250, 1500 if cymbal else 1100, 5))
        freqs = [centre * (1 + 0.002 * wander(m, 3, rng))] + [f * (1 + 0.002 * wander(m, 3, rng)) for f in mods]
        depths = [1.0, 1.0, struck(s, 0.9, 0.4, 0.5 * decay), struck(s, 0.8, 0.2, 0.3 * decay),
                  struck(s, 0.7, 0.1, 0.2 * decay)]
        out = clang(freqs, depths, rng)
        out = out + 0.35 * fit(rung(m, rng, 2500.0, centre), out)
    else:
        scale = 1.8 if piece in ("ride", "crash") else 1.0
        out = clang([np.full(m, centre)] + [np.full(m, f * tune * scale) for f in CIRCUIT], [1.0] * 5, rng)
    out = metal_decay(out, piece, s)
    if piece == "ride":
        # the cup: a balanced pair low in the metal, ringing longer
        out = out + 0.3 * fit(pair(720.0 * tune, 1650.0 * tune, m, rng), out) * np.exp(-s / 0.8)
    ringing = np.zeros(n)
    ringing[:m] = out
    return ringing


# ---- sound effects --------------------------------------------------------------------------------

def ringmod_sfx(p, f0, held, vel, rng, release):
    return edges(effect(p, f0, held, vel, rng, release))


# a bell's partials as pairs of a balanced modulator's difference and sum, as ratios to the
# strike, with each pair's decay (seconds, scaled by the patch)
BELL_PAIRS = (((0.5, 2.0), 4.0), ((1.0, 1.19), 2.0), ((1.5, 2.66), 1.0))


def effect(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v = p["variant"]
    if v == "bell":
        # three balanced modulators: the hum and the nominal, the prime and the minor tierce, the
        # quint and the partial above, each pair dying at its own rate; two bells a fraction of a
        # per cent apart beat as a bell's doublets do
        strike = 2 * f0
        out = np.zeros(n)
        for apart in (1.0, 1.0 + rng.uniform(0.0008, 0.003)):
            for (lo, hi), tau in BELL_PAIRS:
                if hi * strike * apart * p["clash"] < TOP_HZ:
                    ring = pair(lo * strike * apart, hi * strike * apart * p["clash"], n, rng)
                    out += ring * np.exp(-t / (tau * p["decay"]))
        return out
    if v == "bird":
        # the song's whistle amplitude-modulated by a trill
        chirp, gate = bird_song(f0, t, rng)
        trill = rng.uniform(30, 90)
        tone = clang([chirp, np.full(n, trill)], [0.6], rng)
        gate = np.clip(soft(gate, 0.004), 0, 1)
        return tone * gate * env
    if v == "phone":
        # a tone ring-modulated by twenty hertz is two tones forty hertz apart, gated by the ringer
        fc = rng.uniform(440, 1000)
        tone = pair(fc - 20.0, fc + 20.0, n, rng)
        return tone * soft(phone_ring(t)) * env
    if v == "shot":
        # noise rung round a carrier that falls as the blast dies, with a thump: a sweep times a
        # biased modulator
        fall = 1000 + 1800 * np.exp(-t / 0.05)
        blast = rung(n, rng, 450.0, fall) * (np.exp(-t / 0.08) + 0.12 * np.exp(-t / 0.7))
        track = 55 * (1 + 0.5 * np.exp(-t / 0.02))
        thump = clang([track, 2.3 * track], [0.5 * np.exp(-t / 0.03)], rng) * np.exp(-t / 0.12)
        return blast + 0.6 * fit(thump, blast)
    if v == "engine":
        # the firings: a formant at the exhaust pipe's resonance on the harmonics of the firing
        # rate, the carrier on the rate's harmonic nearest the pipe and the pulse at the rate; the
        # throttle wanders, and a high-pass takes off the rate's own sub-audio lines
        rate = rng.uniform(8, 30) * (1 + 0.05 * wander(n, 2, rng))
        pipe = rng.uniform(60, 140)
        firings = formant(phase(rate), rate, float(np.mean(rate)), pipe, 0.6 * pipe, top=4000.0)
        throttle = np.clip(0.75 + 0.2 * wander(n, 1.5, rng), 0.3, 1.0)
        rumble = rung(n, rng, 30.0, 1.5 * pipe)
        out = firings * throttle + 0.1 * fit(rumble, firings)
        return highpass(out, 30.0, 4) * env
    if v == "reverse":
        # a gong's clang, a carrier through biased modulators at clashing ratios, struck and played
        # backwards: its level and its spread swelling together to the blow, cut off there
        ring_n = max(held, int(0.1 * SR))
        s = times(ring_n)
        span = ring_n / SR
        ratios = (1.47 * p["clash"], 2.09, 0.73)
        depths = [struck(s, 0.9, 0.2, span / 2), struck(s, 0.8, 0.1, span / 3), struck(s, 0.7, 0.1, span / 4)]
        strike = 2 * f0  # an octave up, so the clang's differences clear FLOOR_HZ even at the bottom
        gong = clang([np.full(ring_n, strike)] + [np.full(ring_n, strike * r) for r in ratios], depths, rng)
        gong = gong * np.exp(-s / (span / 3))
        out = np.zeros(n)
        out[:ring_n] = gong[::-1][:n]
        # cut off at the blow, over the twenty milliseconds before it (a raised cosine), so the
        # stop at its loudest does not splatter across the band
        return out * (0.5 - 0.5 * np.cos(np.pi * np.clip((span - t) / 0.02, 0.0, 1.0)))
    swell = 0.5 + 0.5 * np.sin(TWO_PI * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    if v == "wind":
        # a narrow band rung round a centre that rises and falls with the gusts, over a rush
        centre = 400 + 1200 * swell * (1 + 0.1 * wander(n, 3, rng))
        whistle = rung(n, rng, 60.0, centre)
        rush = rung(n, rng, 900.0, 2000.0)
        return (0.5 * fit(whistle, rush) + rush) * swell * env
    # sea: a broad band rung round 3 kHz and ring-modulated again by the surge, so the foam hisses
    # at the crest, over a rumble rung round a low carrier
    surge = swell ** 2
    foam = rung(n, rng, 2500.0, 3000.0) * surge * (1 + 0.3 * wander(n, 4, rng))
    rumble = rung(n, rng, 60.0, 110.0)
    return (foam + 0.5 * fit(rumble, foam) * swell) * env
