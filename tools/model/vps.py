"""The `vps` family: vector phaseshaping synthesis. Every voice is a cosine read through a phase
bent at one inflection point, a vector (d, v): the oscillator's phase φ, 0 … 1, is mapped
piecewise-linearly through (d, v), φ' = v·φ/d below d and (1 − v)(φ − d)/(1 − d) + v above it,
and the output is −cos(2πφ'). With v = d the map is the identity and the wave a plain cosine;
moving the point off that diagonal tilts the spectrum brighter and makes the pulse lopsided (a
small d with v = ½ rises at once and falls slowly, as a saw); v above one wraps the cosine v times
in the first d of the period (and v − 1 times back in the rest), so the wave's energy gathers in a
formant-like peak near v·f0/d whose centre follows v. The vector is an envelope or an LFO over
each note, so a note brightens, closes, wobbles or glides from one vowel to the next as (d, v)
moves.

A fractional v above one leaves a corner where the segments meet and aliases. Such an
oscillator is therefore the crossfade of the two whole-number v's around it (each wraps only
whole periods, so the wave and its slope are continuous and its harmonics fall as 1/k³), the
crossfade following v's fraction; it is computed at twice the rate, v held so the first segment's frequency stays in the
band, and brought down through a long low-pass that ends below 0.45 of the rate. Distortion is
applied at the doubled rate too. What is left below 20 Hz is taken off.

Voices sum two or three such oscillators where a class needs them: a source vector beside one to
three formant vectors (v = F·d/f0, so a formant stays at F as the pitch moves) for vowels, bores,
bodies and reeds; an oscillator minus itself half a period on for a clarinet's odd harmonics;
drawbar sums for an organ. Drums are VPS oscillators at falling pitches with fast-decaying v for
kicks and toms, oscillators on noise-driven, jittered phases with high v for snare wires, hats and
cymbals, and inharmonic oscillators at clashing ratios for metals. Effects sweep the vector,
random-walk it, chirp the pitch under it, and jitter the phase for wind and sea.

How it differs from each of the other families, in a line each:
additive: no partial is set on its own; the spectrum is a bent cosine's.
subtractive: no filter is swept over the note; the vector moves the spectrum, and the few fixed
    filters only trim a cabinet's, a hat's or a sea's band.
physical: no string, tube or loop; nothing is modelled.
fm: no phase is modulated by another oscillator; the phase is remapped by a fixed two-segment line.
wavetable: no stored cycle; the cycle is the (d, v) map, computed.
granular: no grains.
phasedist: not a knee or hold on one axis with resonance waves restarted per cycle; the bend is a
    two-dimensional point whose v above one wraps the cosine into a formant, crossfaded over
    whole numbers and band-limited.
chiptune: nothing stepped or bit-crushed.
vocoder: no channel bank.
spectral: no short-time Fourier frames.
westcoast: no folder and no low-pass gate.
fof: no grains fired every period; a formant is one continuous bent cosine.
terrain: no surface read along an orbit.
gendyn: no random-walk polygon; a random walk moves only the vector.
limitcycle: nothing integrated.
scanned: no masses and springs.
sync: no slave restarted; the cosine's extra cycles come from the phase map, whole ones crossfaded.
walsh: no Walsh staircases.
dsf: no closed-form series.
shifter: nothing moved by a number of hertz.
modal: no resonators; even a bell's decaying partials are VPS lines under envelopes.
shaper: no transfer function over a sinusoid's amplitude; the phase is bent, not the level.
ringmod: no products of oscillators (a bell's and a metal's partials are summed VPS lines).
dispersion: no allpass chains.
pulsar: no pulsarets and silence; the wave runs through the whole period.
subharmonic: no dividers.
lpc: no all-pole lattice.
paf: no carrier pairs times a bell-shaped function; a formant is the wrapped cosine itself.
fbam: nothing multiplies its own output.
fdn: no delay lines fed back.
mesh: no waveguide mesh.
convolve: no impulse responses and no convolution.
"""

import numpy as np
from scipy import signal

from voices import (DRUM_DECAYS, SR, VOWELS, adsr, bird_song, decaying, drum_samples, edges, effect_frame,
                    highpass, lowpass, phone_ring, spread, synth_voice_frame, times, vibrato, wander)

TWO_PI = 2 * np.pi
UP = 2  # oscillators run at twice the rate
TOP = 0.42 * SR  # the highest frequency a vector's first segment may reach
# the way down from twice the rate: a Kaiser-windowed low-pass whose stop band starts below 0.45·SR
DOWN = signal.firwin(255, 0.405 * SR, fs=UP * SR, window=("kaiser", 8.0))


def up(x):
    """A control (a number, or one value a sample) at the doubled rate."""
    return float(x) if np.ndim(x) == 0 else np.repeat(np.asarray(x, dtype=np.float64), UP)


def down(x):
    """A doubled-rate signal back at the rate, band-limited."""
    return signal.resample_poly(x, 1, UP, window=DOWN)


def bend(ph, d, v):
    """The phase read through the inflection point (d, v)."""
    return np.where(ph < d, v * ph / d, (1 - v) * (ph - d) / (1 - d) + v)


def vps(freq, d, v, n, offset=0.0, jitter=None):
    """A VPS oscillator at the doubled rate for n samples: the phase of `freq` (Hz, a number or one
    a sample), through (d, v) (each a number or one a sample), −cos of it. v is crossfaded between
    the whole numbers round it, and held so the first segment stays below TOP. `jitter`, one value
    a doubled-rate sample, scales the phase's steps: noise on it makes the phase wander. Below one,
    v is read as it is (a tilted cosine or a pulse, whose corners the doubled rate holds)."""
    f = np.broadcast_to(up(freq), (n * UP,))
    step = f / (UP * SR)
    if jitter is not None:
        step = step * np.maximum(0.0, 1 + jitter)
    ph = (np.cumsum(step) + offset) % 1.0
    d = np.clip(up(d), 0.03, 0.97)
    v = np.clip(up(v), 0.0, np.maximum(TOP * d / np.maximum(f, 1.0) - 1, 0.0))
    low = np.floor(v)
    whole = v >= 1
    frac = np.where(whole, v - low, 0.0)
    first = np.where(whole, low, v)
    return -((1 - frac) * np.cos(TWO_PI * bend(ph, d, first)) + frac * np.cos(TWO_PI * bend(ph, d, low + 1)))


def formant(freq, centre, d, n, offset=0.0):
    """A VPS oscillator whose v puts its first segment, and so its peak, at `centre` Hz."""
    return vps(freq, d, np.maximum(1.0, np.asarray(centre) * d / np.asarray(freq)), n, offset)


def lines(make, count, width):
    """`count` players of one line, detuned by `width` about the note."""
    return sum(make(r) for r in spread(count, width)) / np.sqrt(count)


def hiss(n, rng, low):
    """Noise above `low` Hz, band-limited as the oscillators are: drawn at the doubled rate and
    brought down."""
    return highpass(down(rng.standard_normal(n * UP)), low)


def unit(x):
    return x / (np.max(np.abs(x)) + 1e-12)


def finish(y):
    return edges(highpass(np.nan_to_num(y), 20.0, 4))


# ---- notes ---------------------------------------------------------------------------------------

def vps_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    make = {"bass": bass, "brass": brass, "guitar": guitar, "keys": keys, "strings": strings, "synth": synth,
            "vocal": vocal, "woodwinds": winds}.get(cls)
    if make is None:
        return np.zeros(n)
    hard = 0.85 + 0.15 * vel / 127  # a harder note starts with its vector further out
    return finish(make(p, f0, held, n, times(n), p["variant"], p["bright"], hard, rng))


def bass(p, f0, held, n, t, v, b, hard, rng):
    if v == "synth":
        # a lopsided vector whose v closes from a high formant to a low one, as a filter envelope
        env = adsr(n, held, 0.004, 0.25, 0.7, 0.05)
        close = np.exp(-t / (0.15 * p["decay"]))
        y = lines(lambda r: vps(f0 * r, 0.2, 0.6 + (5 * b * hard) * close, n, rng.uniform()), 2, p["detune"])
        return down(y) * env
    # a pluck: v falls from a few wraps to near d and d returns towards the middle, so the note
    # starts bright and settles to a round tone; a fretless one slides a little into its note
    pick = v == "pick"
    decay = decaying(n, held, 1.3 * p["decay"], 0.06)
    fall = np.exp(-t / ((0.06 if pick else 0.12) * p["decay"]))
    vec_d = 0.5 - (0.35 if pick else 0.2) * fall - 0.1
    vec_v = vec_d + 0.1 + (2.5 if pick else 1.2) * b * hard * fall
    freq = f0 * (1 - 0.02 * np.exp(-t / 0.05)) if v == "fretless" else f0
    y = vps(freq, vec_d, vec_v, n) + 0.5 * vps(freq, 0.5, 0.5, n)
    return down(y) * decay


BORES = {"trumpet": (1300.0, 2600.0, 0.3), "trombone": (600.0, 1300.0, 0.25), "horn": (420.0, 900.0, 0.35),
         "section": (900.0, 2000.0, 0.3)}


def brass(p, f0, held, n, t, v, b, hard, rng):
    """A lopsided source vector whose v follows the swell, so the note brightens as it gets louder,
    beside a formant vector at the bore's resonance."""
    env = adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.85, 0.1)
    level = env / (np.max(env) + 1e-12)
    low, high, d = BORES[v]
    count = 3 if v == "section" else 1

    def line(r):
        freq = vibrato(n, f0 * r, p["vibrato"] * 0.5, p["rate"], rng) * (1 - 0.025 * np.exp(-t / 0.05))
        centre = low + (high - low) * level * hard * min(b, 1.2)
        source = vps(freq, d, d + 0.2 + 2.0 * b * hard * level, n, rng.uniform())
        return source + 0.6 * formant(freq, centre, 0.5, n, rng.uniform())
    return down(lines(line, count, 0.004)) * env


def guitar(p, f0, held, n, t, v, b, hard, rng):
    if v in ("overdrive", "distortion"):
        # a bright pluck clipped at the doubled rate, then a cabinet's low-pass
        fall = np.exp(-t / (0.4 * p["decay"]))
        y = vps(f0, 0.25, 2 + fall, n) + 0.5 * vps(f0 * 2.002, 0.4, 0.6, n)
        gain = (1.0 + 0.25 * p["drive"]) if v == "overdrive" else (2.0 + 0.6 * p["drive"])
        env = up(decaying(n, held, 2.5 * p["decay"], 0.08))
        y = down(np.tanh(gain * unit(y) * (0.3 + 0.7 * env)))
        return lowpass(y, 4500.0, 2)
    tau, spark, d = {"nylon": (1.2, 1.5, 0.35), "steel": (2.0, 3.5, 0.2), "clean": (2.2, 2.5, 0.28)}[v]
    fall = np.exp(-t / (0.08 * p["decay"] * (1.5 if v == "nylon" else 1.0)))
    vec_d = d + (0.5 - d) * (1 - fall) * 0.5
    y = vps(f0, vec_d, vec_d + 0.15 + spark * b * hard * fall, n) + 0.4 * vps(f0, 0.5, 0.5, n)
    # the body: a formant vector near a guitar top's resonance, fading as the string does
    y = y + 0.3 * formant(f0, 2400.0 if v != "nylon" else 1200.0, 0.5, n) * up(fall)
    return down(y) * decaying(n, held, tau * p["decay"], 0.08)


def keys(p, f0, held, n, t, v, b, hard, rng):
    if v == "organ":
        # drawbars of plain cosines at 8', 4' and 2', with a little lopsided 8' for bite, and the
        # vector's d swung by a rotor
        rotor = 0.5 + 0.05 * np.sin(TWO_PI * rng.uniform(0.8, 6.5) * t)
        stops = rng.uniform([0.8, 0.2, 0.0], [1.0, 0.8, 0.5])
        y = (stops[0] * vps(f0, rotor, 0.5, n) + stops[1] * vps(2 * f0, 0.5, 0.5, n)
             + stops[2] * vps(4 * f0, 0.5, 0.5, n) + 0.25 * vps(f0, 0.15, 0.5, n))
        click = np.exp(-t / 0.004) * 0.3
        return down(y) * adsr(n, held, 0.005, 0.1, 1.0, 0.04) * (1 + click)
    if v == "mallet":
        # a high whole-number v for the bar's ring over a round fundamental, the ring dying first
        ring = vps(f0, 0.5, 2.0, n) * up(np.exp(-t / 0.08)) + vps(f0, 0.5, 0.5, n)
        return down(ring) * decaying(n, held, 0.6 * p["decay"], 0.3)
    if v == "clav":
        fall = np.exp(-t / 0.15)
        return down(vps(f0, 0.08 + 0.1 * (1 - fall), 1.0 + 1.5 * fall, n)) * decaying(n, held, 0.8, 0.02)
    if v == "epiano":
        # a round vector and a tine: a formant vector high up that dies in a tenth of a second
        tine = formant(f0, min(14 * f0, 0.35 * SR), 0.5, n) * up(np.exp(-t / 0.1))
        body = vps(f0, 0.5 - 0.15 * np.exp(-t / 0.4), 0.5, n)
        return down(body + 0.35 * tine * hard) * decaying(n, held, 2.0 * p["decay"], 0.12)
    # piano: a lopsided vector whose v falls as the hammer's brightness dies, two strings a hair apart
    fall = np.exp(-t / (0.3 * p["decay"]))

    def string(r):
        return vps(f0 * r, 0.5 - 0.3 * b * hard * fall, 0.6 + 1.2 * hard * fall, n, rng.uniform())
    y = lines(string, 2, 0.0008)
    return down(y) * decaying(n, held, 2.5 * p["decay"], 0.12) * (1 + 0.5 * np.exp(-t / 0.03))


def strings(p, f0, held, n, t, v, b, hard, rng):
    if v == "pizzicato":
        fall = np.exp(-t / 0.05)
        return down(vps(f0, 0.4, 0.5 + 2 * fall, n) + 0.3 * vps(f0, 0.5, 0.5, n)) * decaying(n, held, 0.4, 0.1)
    env = adsr(n, held, rng.uniform(0.1, 0.4), 0.5, 0.9, 0.3)
    count = 4 if v == "ensemble" else 1
    low, high = (500.0, 2600.0) if v != "cello" else (300.0, 1500.0)

    def line(r):
        # a bowed string: a saw-like vector (a small d, v near ½), its d trembling with the bow, beside two
        # formant vectors at the body's resonances
        freq = vibrato(n, f0 * r, 0.006 + p["vibrato"] * 0.5, p["rate"], rng)
        bow = 0.12 + 0.03 * np.sin(TWO_PI * rng.uniform(0.3, 1.2) * t) + 0.01 * wander(n, 8, rng)
        source = vps(freq, bow, 0.5 + 0.2 * b, n, rng.uniform())
        return source + 0.4 * formant(freq, low, 0.5, n, rng.uniform()) + 0.25 * formant(freq, high, 0.5, n)
    return down(lines(line, count, 0.005)) * env


def synth(p, f0, held, n, t, v, b, hard, rng):
    env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
    if v == "saw_lead":
        # a steep vector (almost a saw) whose v wobbles with the LFO: a resonance moving
        return down(lines(lambda r: vps(freq * r, 0.05, 0.5 + 2 * b * lfo, n, rng.uniform()), 2, p["detune"])) * env
    if v == "square_lead":
        # a vector minus itself half a period on: odd harmonics, the vector wobbling
        def sq(r):
            vec_d, vec_v = 0.3 + 0.15 * lfo, 0.5 + b * lfo
            return vps(freq * r, vec_d, vec_v, n) - vps(freq * r, vec_d, vec_v, n, 0.5)
        return down(lines(sq, 2, p["detune"])) * env
    sweep = v == "sweep_pad"
    # pads: three detuned vectors drifting with the slow LFO; a sweep's v climbs over the note
    rise = np.clip(t / max(held / SR, 0.3), 0, 1)
    vec_v = 0.5 + (5 * b * rise + 1.5 * lfo if sweep else 1.5 * b * lfo)
    vec_d = 0.25 + 0.2 * lfo if sweep else 0.35 + 0.1 * lfo
    return down(lines(lambda r: vps(freq * r, vec_d, vec_v, n, rng.uniform()), 3, p["detune"])) * env


def vocal(p, f0, held, n, t, v, b, hard, rng):
    """A glottal vector at the jittered pitch and three formant vectors gliding from one vowel to
    a second; a choir's singers each their own pitch."""
    env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
    singers = {"solo": 1, "choir": 4, "ooh": 2}[v]
    first = "u" if v == "ooh" else p["vowel"]
    second = "o" if v == "ooh" else p["second"]
    glide = p["glide"] * np.clip(t / max(held / SR, 0.1), 0, 1)
    y = np.zeros(n * UP)
    for r in spread(singers, 0.006):
        freq = vibrato(n, f0 * r, 0.012 + p["vibrato"], p["rate"], rng) * (1 + 0.002 * wander(n, 12, rng))
        voice = 0.5 * vps(freq, 0.3, 0.5, n, rng.uniform())
        for i, gain in enumerate((1.0, 0.45, 0.2)):
            centre = (VOWELS[first][i] * (1 - glide) + VOWELS[second][i] * glide) * p["tune"]
            voice += gain * formant(freq, np.maximum(centre, 1.2 * freq), 0.5, n, rng.uniform())
        y += voice
    return (down(y / np.sqrt(singers)) + 0.02 * hiss(n, rng, 2000.0)) * env


def winds(p, f0, held, n, t, v, b, hard, rng):
    env = adsr(n, held, rng.uniform(0.03, 0.07), 0.2, 0.9, 0.08)
    freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
    level = env / (np.max(env) + 1e-12)
    if v == "clarinet":
        # a vector minus itself half a period on: a closed tube's odd harmonics, brighter as it swells
        vec_d, vec_v = 0.35 - 0.15 * level * b, 0.5 + 0.8 * level * b
        return down(vps(freq, vec_d, vec_v, n) - vps(freq, vec_d, vec_v, n, 0.5)) * env
    if v == "flute":
        # a near-cosine vector with a weak octave, a chiff at the start and breath on the phase
        jitter = 0.02 * rng.standard_normal(n * UP)
        tone = vps(freq, 0.45, 0.5, n, jitter=jitter) + 0.15 * vps(2 * freq, 0.5, 0.5, n)
        chiff = np.exp(-t / 0.03)
        return (down(tone) + 0.03 * (1 + 3 * chiff) * hiss(n, rng, 1500.0)) * env
    # reeds: a lopsided source vector and a formant vector at the reed's resonance
    centre, d = (1400.0, 0.2) if v == "oboe" else (900.0, 0.3)
    rough = 1 + (0.002 * wander(n, 30, rng) if v == "sax" else 0.0)
    source = vps(freq * rough, d - 0.05 * level, 0.5 + 0.8 * level * b, n)
    return down(source + 0.8 * formant(freq * rough, centre * p["tune"], 0.5, n)) * env


# ---- drums ---------------------------------------------------------------------------------------

def vps_drum(piece, p, vel, rng):
    return edges(highpass(np.nan_to_num(hit(piece, p, vel, rng)), 20.0, 4), 0.0003, 0.005)


def shaken(n, amount, rng):
    """Noise on a phase's steps, one value a doubled-rate sample."""
    return amount * rng.standard_normal(n * UP)


def hit(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    tune = p["tune"]
    acoustic = p["variant"] == "acoustic"
    hard = 0.85 + 0.15 * vel / 127
    if piece in ("kick", "tom"):
        # a falling pitch under a vector whose v collapses in a few milliseconds: a beater's click
        # then a round thump
        if piece == "kick":
            base, fall, bend_t, tau = 48.0 * tune, (2.2 if acoustic else 3.0), (0.035 if acoustic else 0.06), \
                (0.18 if acoustic else 0.28) * p["decay"] ** 0.5
        else:
            toms = p["toms"]
            base, fall, bend_t, tau = toms[int(rng.integers(3))], 0.4, 0.05, 0.22 * p["decay"] ** 0.5
        freq = base * (1 + fall * np.exp(-t / bend_t))
        snap = np.exp(-t / (0.006 if acoustic else 0.01))
        y = down(vps(freq, 0.5 - 0.3 * snap, 0.5 + 4 * hard * snap, n))
        return y * np.exp(-t / tau)
    if piece == "snare":
        # a head: a short vector at its pitch; wires: a high-v vector on a shaken phase
        base = (190.0 if acoustic else 180.0) * tune
        snap = np.exp(-t / 0.02)
        head = vps(base * (1 + 0.1 * snap), 0.4, 0.5 + 2 * snap, n) * up(np.exp(-t / 0.06))
        wires = vps(rng.uniform(350, 500), rng.uniform(0.2, 0.4), 14.0, n, jitter=shaken(n, 3.0, rng))
        wires = highpass(down(wires), 1500.0) * np.exp(-t / (0.13 if acoustic else 0.09))
        return 0.7 * unit(down(head)) + (0.8 + 0.4 * rng.uniform()) * unit(wires)
    # hats and cymbals: VPS oscillators at clashing ratios, each a few wraps, over a shaken,
    # high-v one for the wash
    count = 6 if acoustic else 4
    root = rng.uniform(300, 500) * tune
    ratios = np.concatenate([[1.0], rng.uniform(1.3, 4.7, count - 1)])
    metal = sum(vps(root * r, rng.uniform(0.2, 0.5), rng.uniform(3, 7), n, rng.uniform()) for r in ratios)
    wash = vps(rng.uniform(600, 900), 0.3, 8.0, n, jitter=shaken(n, 2.0, rng))
    y = down(metal / np.sqrt(count) + 0.6 * wash)
    if piece == "ride":
        y = y + 0.3 * down(vps(720.0 * tune, 0.5, 2.0, n) + vps(720.0 * tune * 2.7, 0.5, 0.5, n))
    y = highpass(y, 6000.0 if piece in ("hat", "open_hat") else 2500.0, 4)
    return y * np.exp(-t / DRUM_DECAYS[piece]) * (1 + 1.5 * np.exp(-t / 0.01))


# ---- sound effects -------------------------------------------------------------------------------

def vps_sfx(p, f0, held, vel, rng, release):
    return finish(effect(p, f0, held, vel, rng, release))


def effect(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v, kind = p["variant"], p["kind"]
    if v == "bell":
        # a bell's partials (hum, prime, tierce, quint, nominal and above) as VPS lines whose v
        # rings down from a wrap or so to the diagonal, a plain cosine
        strike = 2 * f0
        ratios = [0.5, 1.0, 1.2 * p["clash"], 1.5, 2.0, 2.76, 3.4]
        fall = np.exp(-t / 0.3)
        y = sum(vps(strike * r, 0.5, 0.5 + fall, n, rng.uniform()) * up(np.exp(-t / (2.5 * p["decay"] / (1 + 0.4 * i))))
                / (1 + 0.3 * i) for i, r in enumerate(ratios) if strike * r < TOP)
        return down(y)
    if v == "bird":
        # a chirping pitch under a vector that flicks out and back with every call
        song, gate = bird_song(f0, t, rng)
        gate = np.clip(np.convolve(gate, np.hanning(130) / 65.5, "same"), 0, 1)
        return down(vps(song, 0.5 - 0.2 * gate, 0.5 + 0.5 * gate, n)) * gate * env
    if v == "phone":
        fc = rng.uniform(800, 1400)
        if kind < 0.5:
            return down(vps(fc, 0.3, 2.0, n) + vps(fc * 1.2, 0.3, 2.0, n)) * phone_ring(t) * env
        gate = np.convolve(phone_ring(t * 0.25), np.hanning(100) / 50.5, "same")
        return down(vps(fc, 0.4, 1.5, n)) * gate * env
    if v == "shot":
        # a shaken high-v crack and a falling thump, both dying fast
        crack = down(vps(1500.0, 0.3, 9.0, n, jitter=shaken(n, 4.0, rng))) * np.exp(-t / 0.03)
        thump = down(vps(60 * (1 + 4 * np.exp(-t / 0.02)), 0.4, 0.5 + 3 * np.exp(-t / 0.01), n)) * np.exp(-t / 0.12)
        return unit(crack) + 0.8 * unit(thump) + 0.3 * unit(lowpass(crack, 3000.0)) * np.exp(-t / 0.3)
    if v == "engine":
        if kind < 0.5:
            # firings: a steep low vector at a wandering rate, its v wobbling with the throttle
            throttle = np.clip(1 + 0.08 * wander(n, 1.5, rng), 0.8, 1.2)
            rate = rng.uniform(25, 60) * throttle
            y = down(vps(rate, 0.08, 2 + 1.5 * (throttle - 0.8) / 0.4, n, jitter=shaken(n, 0.3, rng)))
            return lowpass(y, 1500.0) * np.clip(1 + 0.5 * wander(n, 20, rng), 0.2, 1.8) * env
        # a siren: a vector swept up and down
        centre = rng.uniform(500, 900)
        sweep = np.sin(TWO_PI * rng.uniform(0.2, 1.5) * t + rng.uniform(0, TWO_PI))
        return down(vps(centre * (1 + 0.35 * sweep), 0.35, 1.5 + 0.5 * sweep, n)) * env
    if v == "reverse":
        # a swept vector: v climbing from a cosine to many wraps as the level swells, cut off at its peak
        swell = np.clip(t / max(held / SR, 0.1), 0, 1) ** 3
        y = down(vps(rng.uniform(150, 300), 0.5 - 0.3 * swell, 0.5 + 20 * swell, n)) * swell
        cut = 0.5 - 0.5 * np.cos(np.pi * np.clip((held / SR - t) / 0.02 + 1, 0, 1))
        return y * cut
    swell = 0.5 + 0.5 * np.sin(TWO_PI * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    if v == "wind":
        # random-walk vectors on shaken phases: whistling formants that wander with the gusts
        y = np.zeros(n * UP)
        for _ in range(2):
            vec_v = np.clip(3 + 2 * wander(n, 1.5, rng), 1, 8)
            vec_d = np.clip(0.4 + 0.1 * wander(n, 1.0, rng), 0.15, 0.7)
            y += vps(rng.uniform(150, 300), vec_d, vec_v, n, jitter=shaken(n, 1.5, rng))
        return down(y) * (0.2 + swell) * env
    # sea: a dark, shaken vector surging
    y = down(vps(rng.uniform(80, 160), 0.4, 0.5 + 2 * swell, n, jitter=shaken(n, 4.0, rng)))
    return lowpass(y, 800 + 1500 * kind, 2) * (0.2 + swell ** 2) * env
