"""The `dsf` family: discrete summation formulae, as Moorer gave them. Every voice is a geometric
series of sinusoids, s = Σ a^k sin(θ + kβ) for k = 0 ... N − 1, θ the carrier's phase (2π·fc·t),
β the spacing's (2π·fm·t), and the sum is never taken partial by partial: it is computed in its
closed form, (sin θ − a sin(θ − β) − a^N (sin(θ + Nβ) − a sin(θ + (N − 1)β))) / (1 + a² −
2a cos β), a handful of sines a sample whatever N is, so an engine's buzz of a thousand partials
costs what a flute's five do. Partial k's amplitude is a^k: a (|a| < 1) is the brightness, the
ratio from each partial to the next, and a negative a alternates their signs; N, the count, is
worked out every sample from the carrier and the spacing so the top partial stays below TOP_HZ
(the next one faded in by the fraction of the spacing left, so a gliding pitch takes partials on
and off smoothly); the carrier's and the spacing's ratios to the note set the kind of spectrum.
With fc = fm = f0 it is harmonic, falling geometrically from the fundamental; with fm = 2·f0 from
a carrier at f0 only the odd harmonics sound; with fm/f0 not a whole number it is inharmonic,
for bars, tines, bells, skins and metals. The two-sided form adds the mirror series below the
carrier, Σ a^|k| sin(θ + kβ), so with the carrier on the n-th harmonic the spectrum peaks there
and falls away geometrically on both sides, down to the fundamental: a formant. The carrier is
the harmonic nearest the formant at each sample's own f0 and the series on the two harmonics
either side are crossfaded by where the formant falls between them, so the peak stays put while
vibrato and scoops move the pitch. Where a^N is below a millionth the infinite form, (sin θ − a
sin(θ − β)) / (1 + a² − 2a cos β), stands in for the finite one. Every series is scaled by its own
energy, Σ a^2k, so it is as loud as a sine whatever a and N are, and loudness comes only from the
amplitude envelope; envelopes move a over each note, and with it the brightness.

How each class is voiced: basses are harmonic series whose a falls fast from high with the pluck
(a pick's from higher and faster than a finger's), the fretless darker and sliding into its
pitch; synth basses a harmonic series whose a an envelope sweeps down, with a two-sided series
whose peak the same envelope sweeps down the harmonics, a filter sweep's resonance. Brass is a
harmonic series and a two-sided one centred on the bell's formant (higher for the trumpet, lower
for the trombone and horn), both a rising with the note's level and the formant climbing with
it, so it brightens as it swells, with a scoop up into the pitch and a section of three detuned
players. Plucked guitars are harmonic series whose a decays from high, nylon the dullest and
fastest, with the pluck's position made by taking from the series the same series a fraction of a
period later, which thins the harmonics that position cancels; overdriven and distorted ones a
high, held a, soft-clipped. Pianos are a series spaced a little above f0 from a carrier at f0, so
its partials run slightly sharp, more so up the keyboard, its a falling from the hammer's strike,
two or three unison strings a few cents apart; electric pianos a near-sine series with a tine's
inharmonic series (carrier and spacing at ratios of the note that are not whole numbers) gone in
tens of milliseconds; mallets one inharmonic series spaced about 2.93·f0, partials near the bar's
1, 3.9 and 6.9, whose a falls within a few tens of milliseconds to leave the fundamental; organs
sums of low-a harmonic series on f0, 2·f0, 3·f0 and 4·f0 at the clip's stop levels, held steady,
every stop bright for the key click's few milliseconds; clavs a bright series plus its
alternating-sign twin (the same series with a negated) on the same phase, which lifts the odd
harmonics over the even. Bowed strings are a harmonic series whose a is moderate and follows the
bow's swell, with a two-sided series on the bridge's hill, vibrato, a little bow noise and four
detuned players for an ensemble; pizzicato is plucked. Leads are harmonic series (saw leads) or
the odd-harmonic series (square leads) whose a an LFO and an envelope move; pads three detuned
harmonic series whose a moves slowly, sweep pads with a two-sided series whose peak the LFO
carries slowly up and down the harmonics. Voices are two or three two-sided series centred on a
vowel's formants at each sample's f0, each a set by its formant's width at that spacing, over a
low-a series for the fundamental, with jitter, shimmer, a breath of noise and four detuned singers
for a choir. Flutes are a low-a near-sine series brightened for a moment at the onset, with breath
noise in puffs at the pitch; clarinets the odd-harmonic series (spacing 2·f0 from a carrier at
f0) brighter with the breath; oboes and saxes a two-sided series centred on a nasal formant (the
sax's lower, its a following the breath) over a harmonic one. Kicks and toms are series whose f0
falls over the hit and whose a falls from the beater's brightness to a near-sine in
milliseconds, spaced 0.59·f0 for an acoustic skin (modes near 1, 1.59, 2.18) and harmonic for a
drum machine's kick; snares an inharmonic series for the head, a few clashing bright series for
the rattle and wire noise; hats and cymbals six or eight one-sided series with high a at clashing
carriers and spacing ratios, decaying, their a falling as they ring, an acoustic kit's spacings
drifting a little and washed with a little noise, the ride with a bell's darker series under it.
Effects are sweeps of f0, of a and of the spacing ratio: risers climbing from harmonic to
clanging, shots falling, an engine's harmonic series on its firing rate with a block's resonance,
a wind's whistle gliding with the gusts like a siren over hiss, bells of inharmonic series whose
a falls slowly, birds' and telephones' series.

Unlike every other family: no partial has an amplitude or an envelope of its own and none is
summed (additive): the whole spectrum is one geometric law set by a few numbers (a, the count,
the carrier's and the spacing's ratios) and computed in closed form. No phase is modulated by an
operator (fm): the carrier and the spacing run freely at their own frequencies and the spectrum
is geometric, a^|k|, not Bessel-weighted, nor does its bandwidth grow with an index. No filter
shapes the timbre (subtractive, vocoder: the formants and resonances here are two-sided series
centred on them; only noise, of breath, bows, wires, wind and sea, is filtered, and a fixed
one-pole tone control sits on a couple of voices), no waveguide, delay line or modal resonator rings (physical), no table is
stored or scanned (wavetable), no grain is fired (granular, fof) and no phase is bent within a
cycle (phasedist). Nothing is stepped, sample-held or crushed and no pulse of a chosen duty plays
(chiptune); no spectrum is drawn frame by frame and overlap-added (spectral); there is no wave
folder or low-pass gate (westcoast), no surface read along an orbit (terrain), no random walk of
breakpoints (gendyn), no dynamical system integrated (limitcycle), no simulated object scanned
(scanned), no slave restarted by a master (sync) and no staircase of Walsh functions (walsh): a
few sines a sample, divided by 1 + a² − 2a cos β.

Band-limiting and the denominator: every series' count keeps its partials below TOP_HZ, so it
cannot fold back however bright it is, and the lower side of a two-sided series stops at the
fundamental. |a| is held below A_MAX, so the denominator is never less than (1 − A_MAX)², where
the closed form still loses nothing in double precision. The one voice that is clipped (driven
guitars) is made at OS times the rate, from partials below 7 kHz, clipped there and decimated.
A series has no constant term, so nothing drifts; a note's first millisecond and last ten are
faded, since a bright series started at full level, or a release cut off while still sounding,
would click across the whole band.
"""

import numpy as np
from scipy import signal

from voices import (DRUM_DECAYS, SR, VOWELS, adsr, bird_song, decaying, drum_samples, edges, effect_frame, highpass,
                    lowpass, noise, phone_ring, soft, swept_drum_pitch, synth_voice_frame, times, vibrato, wander)

TWO_PI = 2 * np.pi
TOP_HZ = 14000.0  # no partial of a series lies above this
A_MAX = 0.97  # |a| is held below this, so the denominator never falls under (1 - A_MAX)^2
TAIL = 1e-6  # where a^N is below this everywhere, the infinite form stands in for the finite one
OS = 4  # oversampling of the one voice that is clipped (driven guitars)
DECIMATOR = signal.firwin(48 * OS + 1, 12500.0, fs=SR * OS, window=("kaiser", 8.0))


# ---- the series ---------------------------------------------------------------------------------

def phase(freq, lag=0.0, rate=SR):
    """The running phase of `freq` (Hz, one a sample), wrapped to 0 ... 2π; `lag` (periods) sets
    it back, for the same wave read a fraction of a period later."""
    return np.mod(TWO_PI * (np.cumsum(freq) / rate - lag), TWO_PI)


def side(theta, beta, a, reach, sin_theta, den):
    """Σ a^k sin(θ + kβ) for k = 0 ... floor(reach), and the next partial weighted by the fraction
    of `reach` past its floor, so a count of partials that moves with the pitch fades partials
    in and out instead of switching them. In closed form:
    (sin θ − a sin(θ − β) − a^N (sin(θ + Nβ) − a sin(θ + (N − 1)β))) / (1 + a² − 2a cos β).
    Returns the sum and its energy, Σ of the squared weights a^2k."""
    reach = np.maximum(reach, -1.0)
    whole = np.floor(reach)
    frac = reach - whole
    count = whole + 1.0
    head = sin_theta - a * np.sin(theta - beta)
    if np.max(np.abs(a)) ** np.min(count) < TAIL:
        # the band leaves out nothing that could be heard: the one-sided infinite form
        return head / den, 1.0 / (1.0 - a * a)
    an = np.power(a, count)  # count is a whole number, so a negative a keeps its signs
    nb = count * beta
    edge = np.sin(theta + nb)
    total = (head - an * (edge - a * np.sin(theta + nb - beta))) / den + frac * an * edge
    return total, (1.0 - an * an) / (1.0 - a * a) + (frac * an) ** 2


def series(theta, beta, a, up, down=None):
    """A geometric series of sinusoids on the carrier phase θ, spaced by the phase β, partial k
    weighted a^|k|: `up` partials above the carrier (the reach: whole ones, then a fractional
    one), and with `down` as many below it (the two-sided form). Scaled by the series' own
    energy, so its loudness is that of a sine whatever a and the counts are."""
    a = np.clip(a, -A_MAX, A_MAX)
    sin_theta = np.sin(theta)
    den = 1.0 + a * a - 2.0 * a * np.cos(beta)
    total, energy = side(theta, beta, a, up, sin_theta, den)
    if down is not None:
        low, low_energy = side(theta, -beta, a, np.maximum(down, 0.0), sin_theta, den)
        total = total + low - sin_theta
        energy = energy + low_energy - 1.0
    # a carrier fading out at the top of the band is left to fade, not lifted back
    return total / np.sqrt(np.maximum(energy, 1.0))


def harmonic(freq, a, phi=None, lag=0.0, top=TOP_HZ, rate=SR):
    """The harmonic series, carrier and spacing both at f0: Σ a^k sin((k + 1)φ), falling
    geometrically from the fundamental (a negative a alternates the signs)."""
    phi = phase(freq, lag, rate) if phi is None else phi
    return series(phi, phi, a, top / freq - 2.0)


def odd(freq, a, phi=None, top=TOP_HZ):
    """Carrier at f0, spacing 2·f0: the odd harmonics only, falling as a^k."""
    phi = phase(freq) if phi is None else phi
    return series(phi, np.mod(2.0 * phi, TWO_PI), a, (top - freq) / (2.0 * freq) - 1.0)


def spaced(fc, fm, a, top=TOP_HZ):
    """One-sided series of carrier fc and spacing fm (both Hz, one a sample): inharmonic when
    fm/fc is not a whole number's reciprocal."""
    return series(phase(fc), phase(fm), a, (top - fc) / fm - 1.0)


def formant(phi, freq, centre, a, top=TOP_HZ):
    """The two-sided series on the harmonics of φ (at `freq`), peaked at `centre` Hz: its carrier
    the harmonic nearest the centre, every harmonic down to the fundamental below it and up to
    the band's top above it. The centre is read every sample and lies between two harmonics, so
    the series of both are crossfaded by where it falls: the peak stays put as the pitch moves."""
    n = np.maximum(centre / freq, 1.0)
    low = np.floor(n)
    w = n - low
    a = np.clip(a, -A_MAX, A_MAX)
    out = 0.0
    for m, gain in ((low, 1.0 - w), (low + 1.0, w)):
        if not np.any(gain > 0):
            continue
        theta = np.mod(m * phi, TWO_PI)
        out = out + gain * series(theta, phi, a, top / freq - m - 1.0, m - 1.0)
    # two neighbouring series overlap by about 2a/(1 + a²) of their energy: keep the sum's level
    overlap = 2.0 * a / (1.0 + a * a)
    return out / np.sqrt((1.0 - w) ** 2 + w ** 2 + 2.0 * w * (1.0 - w) * overlap)


def lit(a, b):
    """A brightness moved by the clip's: towards one for a bright patch, towards zero for a dull."""
    a = np.asarray(a, dtype=np.float64)
    return np.clip(np.sign(a) * np.abs(a) ** (1.0 / b), -A_MAX, A_MAX)


# ---- small helpers ------------------------------------------------------------------------------

def unison(make, f0, cents, count):
    """`count` players spread over ±cents, each made by `make(f)`."""
    offsets = np.linspace(-cents, cents, count) if count > 1 else [0.0]
    return sum(make(f0 * 2 ** (c / 1200)) for c in offsets) / np.sqrt(count)


def hiss(n, rng, low, high):
    """Breath, bow and wire noise: white noise kept between two corners, none of it near the top."""
    return lowpass(highpass(noise(n, rng), low, 2), high, 8)


def tone(y, cutoff):
    """A fixed one-pole tone control."""
    c = np.exp(-2 * np.pi * cutoff / SR)
    return signal.lfilter([1 - c], [1.0, -c], y)


def unclick(y):
    """Takes off the offset a clipped, lopsided wave leaves."""
    return signal.lfilter([1.0, -1.0], [1.0, -0.995], y)


# ---- notes --------------------------------------------------------------------------------------

def dsf_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    return edges(voice(cls, p, f0, held, n, vel, rng))


def voice(cls, p, f0, held, n, vel, rng):
    v, b, move = p["variant"], p["bright"], p["sweep"]
    t = times(n)
    flat = np.full(n, f0)
    hard = 0.85 + 0.3 * vel / 127  # a harder note starts brighter
    if cls == "bass":
        if v == "synth":
            env = adsr(n, held, 0.004, 0.25, 0.6, 0.05)
            sweep = np.exp(-t / (0.12 * p["decay"]))
            phi = phase(flat)
            body = harmonic(flat, lit(0.45 + 0.5 * hard * sweep, b), phi)
            # a second, two-sided series whose peak the same envelope sweeps down the harmonics:
            # the resonance of a synthesiser's filter sweep
            peak = formant(phi, flat, f0 * (1.5 + 10.0 * move * b * sweep), 0.5)
            return (body + 0.6 * peak) * env
        if v == "fretless":
            env = decaying(n, held, 1.6 * p["decay"], 0.06)
            freq = vibrato(n, f0, 0.004, 5.0, rng) * (1 + 0.03 * np.exp(-t / 0.06))  # slides into the pitch
            return harmonic(freq, lit(0.4 + 0.25 * np.exp(-t / 0.3), b)) * env
        start, tau, life = {"pick": (0.92, 0.04, 0.9), "finger": (0.82, 0.1, 1.2)}[v]
        env = decaying(n, held, life * p["decay"], 0.06)
        # the brightness falls with the pluck, fast
        return harmonic(flat, lit(0.35 + (start * hard - 0.35) * np.exp(-t / tau), b)) * env
    if cls == "brass":
        env = adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.85, 0.1)
        bell, dull, bright, count, share = {"trumpet": (1300.0, 0.35, 0.9, 1, 0.8),
                                            "trombone": (600.0, 0.3, 0.85, 1, 0.7),
                                            "horn": (450.0, 0.25, 0.7, 1, 0.5),
                                            "section": (1000.0, 0.3, 0.85, 3, 0.7)}[v]
        # a rises with the level: the louder the player blows, the brighter, and the formant climbs
        level = np.clip(env / 0.85, 0.0, 1.2) ** 1.5
        a = lit(dull + (bright - dull) * level, b)
        centre = bell * p["tune"] * (0.8 + 0.3 * level)

        def player(f):
            freq = vibrato(n, f, p["vibrato"] * 0.5, p["rate"], rng) * (1 - 0.03 * np.exp(-t / 0.05))  # the scoop
            phi = phase(freq)
            return harmonic(freq, a, phi) + share * formant(phi, freq, centre, 0.35 + 0.35 * level)
        return unison(player, f0, 8, count) * env
    if cls == "guitar":
        if v in ("overdrive", "distortion"):
            env = adsr(n, held, 0.004, 0.4, 0.75, 0.1) * decaying(n, held, 3.0 * p["decay"], 0.1)
            a = lit((0.9 if v == "overdrive" else 0.94) * (0.97 + 0.03 * np.exp(-t / 0.2)), b)
            drive = p["drive"] * (1.0 if v == "overdrive" else 2.5)
            # made and clipped at OS times the rate, so the clip's own harmonics come back down clean;
            # an amplifier's top is gone before the clip
            up = np.repeat(a, OS), np.repeat(env, OS)
            dry = harmonic(np.full(n * OS, f0), up[0], top=7000.0, rate=SR * OS) * up[1]
            wet = np.tanh(drive * dry) / np.tanh(drive)
            return tone(unclick(signal.resample_poly(wet, 1, OS, window=DECIMATOR)[:n]), 5000)
        start, end, tau, life = {"nylon": (0.8, 0.35, 0.12, 0.9), "steel": (0.94, 0.5, 0.25, 1.2),
                                 "clean": (0.88, 0.45, 0.35, 1.6)}[v]
        env = decaying(n, held, life * p["decay"], 0.1)
        a = lit(end + (start * hard - end) * np.exp(-t / tau), b)
        # the pluck's position: the same series a fraction of a period later taken from it, which
        # thins the harmonics that position cancels
        spot = rng.uniform(0.1, 0.3)
        return (harmonic(flat, a) - 0.6 * harmonic(flat, a, lag=spot)) * env
    if cls == "keys":
        if v == "organ":
            env = adsr(n, held, 0.008, 0.1, 1.0, 0.05)
            phi = phase(flat)
            click = 0.75 * np.exp(-t / 0.004)  # the key's contact: every stop bright for a moment
            out = np.zeros(n)
            for foot, level, a in zip((1, 2, 3, 4), p["stops"], (0.3, 0.2, 0.15, 0.15)):
                if foot * f0 < TOP_HZ:
                    out += level * harmonic(foot * flat, lit(a, b) + click, np.mod(foot * phi, TWO_PI))
            return out * env
        if v == "epiano":
            env = decaying(n, held, 1.5 * p["decay"], 0.15)
            body = harmonic(flat, lit(0.15 + 0.3 * hard * np.exp(-t / 0.4), b))
            # the tine: an inharmonic series high above the note, gone in tens of milliseconds
            tine = spaced(flat * 7.0 * p["spacing"], flat * 2.7 * p["spacing"], 0.5)
            return (body + 0.35 * b * hard * tine * np.exp(-t / 0.05)) * env
        if v == "mallet":
            env = decaying(n, held, 0.5 * p["decay"], 0.3)
            # the bar's modes, 1 and about 3.9 and 6.9, one series spaced 2.93·f0, its a gone fast
            return spaced(flat, flat * 2.93 * p["spacing"], lit(0.1 + 0.7 * hard * np.exp(-t / 0.025), b)) * env
        if v == "clav":
            env = decaying(n, held, 0.35 * p["decay"], 0.03)
            a = lit(0.72 + 0.22 * hard * np.exp(-t / 0.08), b)
            phi = phase(flat)
            # an alternating-sign series on the same phase lifts the odd harmonics over the even
            return (harmonic(flat, a, phi) + p["lean"] * harmonic(flat, -a, phi)) * env
        low = (220 / f0) ** 0.3  # low strings ring longer and stay bright longer
        env = decaying(n, held, 1.2 * p["decay"] * low, 0.15)
        a = lit(0.35 + 0.55 * hard * np.exp(-t / (0.3 * low)) + 0.05 * np.exp(-t / 0.01), b)
        # the spacing a little above f0 stretches the partials sharp, more so up the keyboard
        stretch = min(p["stretch"] * (f0 / 262.0) ** 0.5, 0.004)
        return unison(lambda f: spaced(np.full(n, f), np.full(n, f * (1 + stretch)), a), f0,
                      0.8 * p["tune"] + 0.6, 3 if f0 > 200 else 2) * env
    if cls == "strings":
        if v == "pizzicato":
            env = decaying(n, held, 0.3 * p["decay"], 0.1)
            return harmonic(flat, lit(0.3 + 0.55 * np.exp(-t / 0.04), b)) * env
        env = adsr(n, held, rng.uniform(0.1, 0.35), 0.5, 0.9, 0.3)
        base, hill = {"violin": (0.86, 2800.0), "cello": (0.8, 1500.0), "ensemble": (0.84, 2500.0)}[v]
        a = lit(base * (0.8 + 0.2 * env / 0.9), b)  # the bow's swell brightens it

        def player(f):
            freq = vibrato(n, f, 0.006 + p["vibrato"] * 0.5, p["rate"], rng)
            phi = phase(freq)
            return harmonic(freq, a, phi) + 0.35 * formant(phi, freq, hill * p["tune"], 0.6)
        out = unison(player, f0, 10, 4 if v == "ensemble" else 1)
        return (out + 0.03 * p["lean"] * hiss(n, rng, 2000, 9000)) * env
    if cls == "synth":
        env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
        cents = 1200 * p["detune"]
        if v == "saw_lead":
            a = lit(0.7 + 0.25 * move * (0.6 * lfo + 0.4 * np.exp(-t / 0.25)), b)
            return unison(lambda f: harmonic(freq * f / f0, a), f0, cents, 2) * env
        if v == "square_lead":
            a = lit(0.5 + 0.35 * move * np.exp(-t / (0.2 * p["decay"])) + 0.1 * lfo, b)
            return unison(lambda f: odd(freq * f / f0, a), f0, cents, 2) * env
        if v == "pad":
            a = lit(0.35 + 0.35 * move * lfo, b)
            return unison(lambda f: harmonic(freq * f / f0, a), f0, cents, 3) * env
        centre = f0 * (1.5 + 10.0 * move * b * lfo)  # a peak swept slowly up and down the harmonics

        def sweeper(f):
            g = freq * f / f0
            phi = phase(g)
            return harmonic(g, lit(0.5, b), phi) + formant(phi, g, centre * f / f0, 0.55)
        return unison(sweeper, f0, cents, 3) * env
    if cls == "vocal":
        env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
        vowel = "u" if v == "ooh" else p["vowel"]
        count = 2 if v == "ooh" else 3

        def singer(f):
            freq = vibrato(n, f, 0.012 + p["vibrato"], p["rate"], rng) * (1 + 0.002 * wander(n, 20, rng))
            phi = phase(freq)
            out = 0.5 * harmonic(freq, lit(0.3, b), phi)  # the voice's own fall from the fundamental
            for centre, gain, width in zip(VOWELS[vowel][:count], (1.0, 0.5, 0.3 * b), (130.0, 160.0, 220.0)):
                # a of a formant about `width` Hz wide at half power, at this sample's own spacing
                a = np.clip(np.exp(-np.log(2.0) * freq / width), 0.05, 0.9)
                out = out + gain * formant(phi, freq, centre * p["tune"], a)
            return out * (1 + 0.03 * wander(n, 12, rng))  # shimmer
        out = unison(singer, f0, 10, 4 if v == "choir" else 1)
        return (out + 0.01 * hiss(n, rng, 2500, 9000)) * env
    if cls == "woodwinds":
        env = adsr(n, held, rng.uniform(0.02, 0.06), 0.2, 0.9, 0.08)
        freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
        phi = phase(freq)
        if v == "flute":
            a = lit(0.22, b) + 0.5 * np.exp(-t / 0.03)  # the chiff: brighter for the first tens of milliseconds
            breath = hiss(n, rng, 1500, 8000) * (0.6 + 0.4 * np.cos(phi))  # puffs at the pitch
            return (harmonic(freq, a, phi) + (0.04 * b + 0.1 * np.exp(-t / 0.03)) * breath) * env
        if v == "clarinet":
            return odd(freq, lit(0.45 + 0.35 * env / 0.9, b), phi) * env
        if v == "oboe":
            return (0.5 * harmonic(freq, lit(0.5, b), phi) + formant(phi, freq, 1400.0 * p["tune"], 0.6)) * env
        a = lit(0.4 + 0.4 * env / 0.9, b)  # the sax's brightness follows the breath
        out = 0.6 * harmonic(freq, a, phi) + formant(phi, freq, 900.0 * p["tune"], a)
        return (out + 0.02 * hiss(n, rng, 1500, 7000)) * env
    return np.zeros(n)


# ---- drums --------------------------------------------------------------------------------------

# carrier ratios and spacings (as shares of each carrier) that clash with one another
CLASH = ((1.0, 0.4173), (1.342, 0.5811), (1.566, 0.7324), (1.783, 0.3389), (2.117, 0.6547), (2.427, 0.8841),
         (2.731, 0.2913), (3.139, 0.5237))


def dsf_drum(piece, p, vel, rng):
    return edges(hit(piece, p, vel, rng), 0.0005, 0.005)


def hit(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    tune = p["tune"]
    acoustic = p["variant"] == "acoustic"
    hard = 0.85 + 0.3 * vel / 127
    if piece in ("kick", "tom"):
        freq = swept_drum_pitch(piece, tune, t, rng)
        # the beater bright for a few milliseconds, then a near-sine; an acoustic skin's series is
        # spaced 0.59·f0 (its modes near 1, 1.59, 2.18), a drum machine's is harmonic
        a = 0.06 + (0.7 if acoustic else 0.45) * hard * np.exp(-t / 0.005)
        if piece == "tom":
            a = a + 0.3 * np.exp(-t / 0.06)
        ratio = 0.59 if acoustic or piece == "tom" else 1.0
        return spaced(freq, freq * ratio, a) * np.exp(-t / (DRUM_DECAYS[piece] * (1.0 if acoustic else 1.3)))
    if piece == "snare":
        f = 190 * tune * (1 + 0.2 * np.exp(-t / 0.015))
        head = spaced(f, f * 0.59, 0.2 + 0.5 * np.exp(-t / 0.02)) * np.exp(-t / 0.08)
        rattle = clash(n, rng.uniform(1500, 2000) * tune, 3, 0.9, 0.15, p["spacing"], acoustic, rng)
        wires = hiss(n, rng, 1800, 10000) * np.exp(-t / (0.14 if acoustic else 0.09))
        return 0.8 * head + 0.4 * rattle * np.exp(-t / 0.1) + 0.35 * wires
    # a clip's kit keeps the metal it has made: a drum machine's circuit sounds the same at every
    # hit, an acoustic cymbal one of a few takes, chosen at random
    kept = p.setdefault("metals", {}).setdefault(piece, [])
    if len(kept) < (4 if acoustic else 1):
        kept.append(metal(piece, n, tune, acoustic, p["spacing"], rng))
        return kept[-1].copy()
    return kept[int(rng.integers(len(kept)))].copy()


def clash(n, base, count, a0, decay, spacing, acoustic, rng):
    """Several one-sided series at clashing carriers and spacings, high a falling as they ring;
    an acoustic metal's spacings drift a little, which spreads its lines."""
    s = times(n)
    a = a0 * (0.85 + 0.15 * np.exp(-s / decay))
    out = np.zeros(n)
    for carrier, share in CLASH[:count]:
        fc = base * carrier * (1 + 0.03 * rng.uniform(-1, 1))
        fm = np.full(n, fc * share * spacing)
        if acoustic:
            fm = fm * (1 + 0.02 * wander(n, 40, rng))
        out += spaced(np.full(n, fc), fm, a)
    return out / np.sqrt(count)


def metal(piece, n, tune, acoustic, spacing, rng):
    decay = DRUM_DECAYS[piece]
    m = min(n, int(min(8 * decay, 1.5) * SR))  # past eight decay times it is silent anyway
    s = times(m)
    base, count, a0 = {"hat": (rng.uniform(4000, 5000), 6, 0.9), "open_hat": (rng.uniform(3800, 4800), 6, 0.9),
                       "ride": (rng.uniform(900, 1300), 8, 0.92), "crash": (rng.uniform(500, 800), 8, 0.95)}[piece]
    out = clash(m, base * tune, count, a0, 0.3 * decay, spacing, acoustic, rng)
    if piece == "ride":
        # the bell: a lower, darker inharmonic series ringing under the ping
        bell = rng.uniform(600, 800) * tune
        out = out + 0.6 * spaced(np.full(m, bell), np.full(m, bell * 1.7 * spacing), 0.5) * np.exp(-s / 0.4)
    if acoustic or piece == "crash":
        out = out + 0.3 * hiss(m, rng, 4000, 12000)
    ring = np.zeros(n)
    ring[:m] = out * np.exp(-s / decay)
    return ring


# ---- sound effects ------------------------------------------------------------------------------

def dsf_sfx(p, f0, held, vel, rng, release):
    return edges(effect(p, f0, held, vel, rng, release))


def effect(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v, move, spacing = p["variant"], p["sweep"], p["spacing"]
    if v == "bell":
        # the strike: an inharmonic series whose a falls slowly, over a hum an octave below
        f = np.full(n, 2 * f0)
        strike = spaced(f, f * 1.76 * spacing, 0.35 + 0.45 * np.exp(-t / 0.5))
        hum = harmonic(np.full(n, f0), 0.1) * np.exp(-t / 2.5)
        clang = spaced(f * 2.0, f * 2.03 * spacing, 0.9 * np.exp(-t / 0.02))
        return strike * np.exp(-t / 1.5) + 0.5 * hum + 0.3 * clang * np.exp(-t / 0.05)
    if v == "bird":
        chirp, gate = bird_song(f0, t, rng)
        return harmonic(chirp, 0.15) * soft(gate) * env
    if v == "phone":
        return spaced(np.full(n, 1000.0), np.full(n, 1370.0), 0.5) * soft(phone_ring(t)) * env
    if v == "shot":
        # the carrier, its a and its spacing ratio all fall together
        fc = 60 + 1800 * np.exp(-t / 0.02)
        blast = spaced(fc, fc * (0.71 + 0.4 * np.exp(-t / 0.03)), 0.3 + 0.65 * np.exp(-t / 0.05))
        thump = harmonic(55 + 60 * np.exp(-t / 0.03), 0.2)
        crack = hiss(n, rng, 200, 6000) * np.exp(-t / 0.04)
        return blast * np.exp(-t / 0.06) + 0.6 * thump * np.exp(-t / 0.12) + 0.3 * crack
    if v == "engine":
        rate = rng.uniform(8, 30) * (1 + 0.05 * wander(n, 2, rng))
        # the firings: a harmonic series on the engine's rate with a high a, a buzz of a thousand
        # partials in closed form, and a block's resonance as a two-sided series spaced by the rate
        phi = phase(rate)
        firing = harmonic(rate, 0.9 + 0.05 * np.tanh(wander(n, 3, rng)), phi)
        block = formant(phi, rate, rng.uniform(90, 160) * (1 + 0.1 * wander(n, 1, rng)), 0.85)
        return tone(firing + block, 4000) * env
    if v == "reverse":
        # a riser: the pitch, a and the spacing ratio climb together, from harmonic to clanging
        swell = np.clip(t / max(held / SR, 0.1), 0, 1)
        freq = f0 * 2 ** (2 * swell)
        out = spaced(freq, freq * (1 + 0.5 * move * swell ** 2), 0.3 + 0.65 * swell) * swell ** 3
        return out * np.clip((held / SR + 0.05 - t) / 0.02, 0.0, 1.0)  # cut off at its peak, as a reversed ring is
    swell = 0.5 + 0.5 * np.sin(2 * np.pi * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    if v == "wind":
        # a whistle gliding up and down with the gusts, siren-like, its spacing wandering, in hiss
        whistle = 500 + 1000 * swell * (1 + 0.1 * wander(n, 3, rng))
        spread = 60 * (1 + 0.5 * np.abs(wander(n, 4, rng)))
        phi = phase(spread)
        out = 0.3 * formant(phi, spread, whistle, 0.6) + lowpass(highpass(noise(n, rng), 300, 2), 2500, 4)
        return out * swell * env
    surge = lowpass(noise(n, rng), 700 + 1500 * rng.uniform(), 4)
    rumble = spaced(np.full(n, 70.0), 37.0 * (1 + 0.3 * wander(n, 2, rng)), 0.8)
    return (surge + 0.2 * rumble) * swell * env
