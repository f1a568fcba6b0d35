"""The `pulsar` family: pulsar synthesis. Every voice is a train of pulsars, one every period of
its rate: a pulsar is a short pulsaret, a few cycles of a waveform under an envelope, lasting a
share d of the period (the duty cycle), and then silence for the rest of it. The pulsar rate is
the pitch; the pulsaret's own frequency, its cycles over its length, is a formant, and since the
pulsaret's length is d periods, a formant at fc holds fc·d / f0 cycles and is about f0 / d wide:
a short duty cycle gives a wide, bright band, a full one a narrow hump on a few harmonics, and
the formant moves freely of the pitch. Pulsarets are a sine (a formant), a band-limited pulse (a
formant and its overtones), a sinc (a flat band up to the formant) or a plain pulse (its duty the
pulse width); their envelopes Gaussian, Hann, an exponential decay from a sharp start, an expodec
(a quick rise and an exponential fall), its reverse, or rectangular. Several formants are
several trains at one rate summed, a voice's vowel or an instrument's body. Masking gives each
pulsar a level of its own: a sign pattern (+1, −1) over a train at twice the note keeps its odd
harmonics only, omitted pulsars at random roughen a tone, and trains whose pulsars come at random
instants (gamma-distributed intervals, from nearly regular to Poisson) make noise, coloured by
their formants. The duty cycle and the formant move under envelopes over each note: a brass
note's formant climbs and its pulsarets shorten as it swells, a pluck's formant falls and its
pulsarets widen as it dies, a pad's formant sweeps slowly. Each pulsar reads its rate, formant
and duty at its start and keeps them to its end, so a pulsaret is never bent part-way; each
pulsaret sits in the middle of its period, the silence split either side of it, so a moving duty
cycle does not pull the pulsars' spacing, and the pitch, off the rate. Trains are
written sample by sample from the running count of pulsars (its fraction is the place in the
period, so onsets fall between samples and the pitch is exact); those with rectangular pulsarets
or plain pulses at twice the sampling rate, brought down through a polyphase low-pass, so their
edges do not fold back; the smooth ones, whose formants stay below 13 kHz, at the rate itself.

How it differs from each of the other families, in a line each:
additive: no partial is summed; the harmonics are whatever a pulsaret's spectrum leaves at k·f0.
subtractive: no source is filtered; the formant is the pulsaret's own frequency, not a filter's.
physical: no waveguide, tube or resonator: every period is written afresh, with no memory.
fm: no modulation of phase or frequency; a spectrum's width comes from the duty cycle.
wavetable: no stored cycle is scanned; a period is a pulsaret and silence, whose balance moves.
granular: not clouds of grains read from per-class sources at a density; one pulsaret exactly
    a period, synthesised, the rate the pitch, and silence between.
phasedist: no cosine is read through a bent phase; the pulsaret's phase runs straight.
chiptune: pulsarets are band-limited and resampled, not a chip's stepped, held waves.
vocoder: no carrier and no channel bank; the outline is made, not imposed on a foreign source.
spectral: nothing is drawn in a short-time Fourier domain; all is written in time.
westcoast: no folder and no low-pass gate; the brightness is the duty cycle's share.
fof: fof fires a damped sinusoid every period that rings on past it and overlaps the next; a
    pulsaret is cut off within its period (d at most one), its envelope any shape, so the
    silence left is the duty cycle, and a formant's width follows f0 / d rather than a decay.
terrain: no surface is read along an orbit.
gendyn: no random-walk polygon; pulsars keep their shape, moved by envelopes and masks.
limitcycle: no differential equation is integrated.
scanned: no slowly moving object's shape is read out.
sync: not a slave oscillator restarted to its last sample; the pulsaret ends, and silence follows.
walsh: no Walsh functions' staircases; sines, sincs and pulses under smooth envelopes.
dsf: no closed-form series of partials; the formant's band is a window's transform.
shifter: nothing moved by a number of hertz; formant and pitch are set apart by the duty cycle.
modal: no bank of resonant modes rings after an excitation.
shaper: no transfer function over a sinusoid; the spectrum follows the duty, not the level.
ringmod: no products of oscillators (a train's pulsarets are gated, not multiplied by a tone).
dispersion: no allpass chains, delay loops or networks.

How each class is voiced: plucked basses and guitars, pianos and pizzicato a sinc pulsaret whose
formant falls from many harmonics up towards the second as the note dies while its duty widens
(a string darkening), over a sine train on the fundamental, guitars with a body's formants, the
overdriven and distorted ones that through a soft clipper and a cabinet's roll-off; a synth bass
two detuned sinc trains under a closing formant and a sub, a fretless bass sliding into its pitch
with a nasal formant near 700 Hz. Brass a sinc train whose formant climbs and whose pulsarets
shorten as the note swells, with a second formant and a scoop; a section three players. Electric
pianos a sine train and a tine's formant high above it that dies fast; organs three stops as
trains at 8', 4' and 2' with a key click of random pulsars; mallets a train for each of a bar's
modes, at their own rates; clavs narrow rectangular pulses, bright and choked. Bowed strings a
sinc train with the bow's wavering, a few random masks, body formants and vibrato; ensembles three.
Saw leads sinc trains under rectangular envelopes, their formant moved by the LFO; square leads
plain pulses whose duty the LFO moves (pulse-width modulation); pads detuned trains with slow
formant sweeps, sweep pads sweeping far. Voices four formant trains of a vowel gliding towards
another, with jitter, shimmer and breath of random pulsars; a choir four singers. Clarinets signed
trains at twice the note (odd harmonics), flutes a near-sine train and breath, oboes short bright
pulses with nasal formants, saxes a sinc train with a low formant, rough masks and breath. Kicks
and toms trains whose rate and formant fall together; snares a head train and wires of random
pulsars; hats and cymbals clashing trains at inharmonic rates over dense random pulsars high up.
Effects: wind and sea random pulsars with wandering formants; birds trains following a song;
phones a ringer's pulsars at twenty a second bursting at the tone, or a beeping pulse; shots a
burst of random pulsars and a falling thump; bells a train for each partial, each pair beating;
engines firings as pulsars at tens a second with misfires, or a siren; reverse a swell of random
pulsars rising in rate and formant, cut off.
"""

import numpy as np
from scipy import signal

from voices import (DRUM_DECAYS, FORMANT_GAINS, SR, VOWELS, adsr, bird_song, damped, drum_samples, edges,
                    effect_frame, fit, highpass, lowpass, phone_ring, spread, synth_voice_frame, times,
                    vibrato, wander)

TWO_PI = 2 * np.pi
OVER = 2  # trains are written at this many times the sampling rate, then brought down
TOP_HZ = 13000.0  # no formant is set above this
EDGE = 1e-4  # seconds: a rectangular pulsaret's shortest edge, so it does not click across the band


# ---- pulsars --------------------------------------------------------------------------------------

def envelope(u, shape, f, d):
    """A pulsaret's envelope over its length (u from 0 to 1)."""
    if shape == "gauss":
        floor = np.exp(-0.5 * (0.5 / 0.18) ** 2)
        return (np.exp(-0.5 * ((u - 0.5) / 0.18) ** 2) - floor) / (1 - floor)
    if shape == "hann":
        return np.sin(np.pi * u) ** 2
    if shape == "decay":  # a sharp start, an exponential fall
        return np.exp(-4.5 * u) * np.minimum(1.0, u / 0.02)
    if shape in ("expodec", "rexpodec"):
        w = u if shape == "expodec" else 1 - u
        return np.where(w < 0.1, np.sin(0.5 * np.pi * w / 0.1) ** 2, np.exp(-5.0 * (w - 0.1) / 0.9))
    # rectangular, its edges a raised cosine of EDGE seconds (or 2 % of it, if longer)
    edge = np.maximum(0.02, EDGE * f / d)
    w = np.minimum(np.minimum(u, 1 - u) / edge, 1.0)
    return 0.5 - 0.5 * np.cos(np.pi * w)


def waveform(x, c, u, wave, harmonics, fc, limit):
    """A pulsaret's wave at x cycles of its formant fc (c cycles in the whole pulsaret), no
    overtone of a pulse at or above `limit` Hz."""
    if wave == "sine":
        return np.sin(TWO_PI * x)
    if wave == "sinc":  # a flat band up to the formant, centred in the pulsaret
        return np.sinc(c * (2 * u - 1))
    if wave == "pulse":  # the formant and its overtones, a band-limited pulse of `harmonics`
        return sum(np.cos(TWO_PI * h * x) * (h * fc < limit) for h in range(1, harmonics + 1)) / harmonics
    return np.ones_like(x)  # flat: a plain pulse, its width the duty cycle


class Clock:
    """The pulsars' timing, shared by every train that fires with them (the formants of one voice):
    the running count of pulsars at `over` times the sampling rate, each sample's pulsar and place
    in its period, and each pulsar's rate, read at its first sample and held to its end; `live`
    the samples (at the sampling rate) where the pulsars sound."""

    def __init__(self, cycle, rate, over=1, live=None):
        self.over = over
        whole = np.floor(cycle)
        self.k = (whole - whole[0]).astype(np.int64)
        self.count = int(self.k[-1]) + 1
        self.starts = np.searchsorted(self.k, np.arange(self.count))
        self.frac = cycle - whole
        self.rate = np.maximum(self.held(rate), 0.1)
        self.live = live
        self.n = cycle.size // over

    @classmethod
    def periodic(cls, freq, start=0.0, over=1):
        """Pulsars every period of `freq` (Hz, one a sample), the first `start` of a period in,
        written at `over` times the sampling rate."""
        f = np.repeat(np.maximum(np.asarray(freq, dtype=np.float64), 0.1), over)
        return cls(start + (np.cumsum(f) - f[0]) / (over * SR), f, over)

    def held(self, x):
        """x (a number, or one a sample at the sampling rate or at the clock's) as each
        pulsar read it at its start."""
        x = np.asarray(x, dtype=np.float64)
        if x.ndim == 0:
            return x
        at = self.starts if x.size == self.k.size else self.starts // self.over
        return x[np.minimum(at, x.size - 1)][self.k]

    def train(self, formant, duty, rng, wave="sine", shape="gauss", pattern=None, drop=0.0, shimmer=0.0,
              harmonics=4):
        """The pulsarets at `formant` Hz lasting `duty` of each period, at the clock's rate. Each
        pulsar's level is the pattern's (cycled), zero for a share `drop` of them at random, and a
        random spread of `shimmer` (in nepers)."""
        m = self.k.size
        d = np.clip(self.held(duty), 0.02, 1.0)
        fc = np.minimum(self.held(formant), TOP_HZ)
        # the pulsaret is centred in its period, silence either side: a duty cycle that moves over a
        # note would otherwise drag each pulsaret's centre later or sooner than the last, and the
        # pitch with it
        since = self.frac - 0.5 * (1 - d)
        u = since / d
        inside = np.flatnonzero((u >= 0.0) & (u < 1.0))
        f, d, fc = (np.broadcast_to(a, (m,))[inside] for a in (self.rate, d, fc))
        u = u[inside]
        x = fc * since[inside] / f  # the formant's cycles since the pulsaret began
        c = fc * d / f
        level = np.ones(self.count) if pattern is None else np.resize(np.asarray(pattern, dtype=np.float64),
                                                                     self.count)
        if drop > 0:
            level = level * (rng.random(self.count) >= drop)
        if shimmer > 0:
            level = level * np.exp(shimmer * rng.standard_normal(self.count))
        out = np.zeros(m)
        shaped = waveform(x, c, u, wave, harmonics, fc, 0.45 * self.over * SR) * envelope(u, shape, f, d)
        out[inside] = shaped * level[self.k[inside]]
        return out

    def down(self, x):
        """Trains summed at the clock's rate, brought down to the sampling rate."""
        y = signal.resample_poly(x, 1, self.over)[:self.n] if self.over > 1 else x
        return y if self.live is None else y * self.live


def train(freq, formant, duty, rng, wave="sine", shape="gauss", start=0.0, pattern=None, drop=0.0, shimmer=0.0,
          harmonics=4):
    """A pulsar train at `freq` (Hz, one a sample), its pulsarets at `formant` Hz lasting `duty` of
    each period (each a number or one a sample); the first pulsar begins `start` of a period in.
    Rectangular pulsarets, and plain pulses, are written at OVER times the rate: their edges would
    otherwise fold back into the band."""
    clock = Clock.periodic(freq, start, OVER if shape == "rect" or wave == "flat" else 1)
    return clock.down(clock.train(formant, duty, rng, wave, shape, pattern, drop, shimmer, harmonics))


def random_clock(n, rate, rng, regular=1.0):
    """Pulsars at random instants, `rate` a second on average (a number or one a sample), their
    intervals gamma-distributed: `regular` 1 a Poisson process, larger nearly periodic; each
    pulsar's rate is one over its own interval, so its duty is a share of that."""
    m = n
    rate = np.broadcast_to(np.asarray(rate, dtype=np.float64), (n,))
    expected = np.concatenate([[0.0], np.cumsum(np.maximum(rate, 1e-3)) / SR])
    total = expected[-1]
    count = int(total + 6 * np.sqrt(total + 1) + 4)
    steps = rng.gamma(regular, 1.0 / regular, count)
    marks = np.cumsum(steps) - steps[0] * rng.uniform()
    marks = marks[marks < total + 2]
    if marks.size < 2:
        marks = np.array([0.0, total + 1])
    # each pulsar's sample: the expected count mapped back to time
    at = np.interp(marks, expected, np.arange(m + 1))
    cycle = np.interp(np.arange(m), at, np.arange(at.size), left=-0.5, right=at.size)
    gaps = np.maximum(np.diff(at, append=at[-1] + SR / max(rate[-1], 1e-3)), 1.0)
    before = cycle < 0
    k = np.clip(np.floor(cycle).astype(np.int64), 0, at.size - 1)
    return Clock(np.maximum(cycle, 0.0), SR / gaps[k], 1, (~before).astype(np.float64))


def scatter(n, rate, formant, duty, rng, regular=1.0, wave="sine", shape="gauss", drop=0.0, shimmer=0.0,
            harmonics=4):
    """Random pulsars (`random_clock`) of one formant."""
    clock = random_clock(n, rate, rng, regular)
    return clock.down(clock.train(formant, duty, rng, wave, shape, None, drop, shimmer, harmonics))


def span(freq, seconds, most=1.0):
    """The duty cycle whose pulsarets last `seconds` at `freq`, at most `most`."""
    return np.clip(seconds * np.asarray(freq, dtype=np.float64), 0.03, most)


def fundamental(freq, rng, shape="hann"):
    """A train of single sine cycles a period long: the note's fundamental and a little above."""
    return train(freq, freq, 1.0, rng, "sine", shape)


def falling(f0, t, top, floor, tau):
    """A formant falling from `top` times the note to `floor` times it as a string's partials die."""
    return f0 * (floor + (top - floor) * np.exp(-t / tau))


def clipped(x, gain):
    """A soft clipper at twice the rate, so what it makes above the band does not fold back."""
    up2 = signal.resample_poly(x / (np.max(np.abs(x)) + 1e-12), 2, 1)
    return signal.resample_poly(np.tanh(gain * up2), 1, 2)[:x.size]


def band(y):
    """DC (unipolar pulsarets hold some) and the band's very top taken off."""
    return highpass(lowpass(y, TOP_HZ, 4), 20.0, 2)


# ---- notes ----------------------------------------------------------------------------------------

def pulsar_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    return edges(band(voice(cls, p, f0, held, n, vel, rng)))


def voice(cls, p, f0, held, n, vel, rng):
    v, b = p["variant"], p["bright"]
    t = times(n)
    hard = 0.85 + 0.3 * vel / 127  # a harder note is brighter: its formant starts higher
    make = {"bass": bass, "brass": brass, "guitar": guitar, "keys": keys, "strings": strings, "synth": synth,
            "vocal": vocal, "woodwinds": winds}.get(cls)
    return make(p, f0, held, n, t, v, b, hard, rng) if make else np.zeros(n)


def pluck(f0, freq, t, rng, top, floor, tau, duty, root=0.0, body=(), shape="hann"):
    """A plucked or struck string's pulsars: a sinc pulsaret whose band's top falls from `top`
    harmonics to `floor` over tau while its duty widens from `duty` towards one, the pulsaret
    longer and its edges softer as the string darkens; with `root` of a sine train on the
    fundamental, and a body's formants (Hz, pulsaret seconds, level) fired with the same pulsars."""
    fall = np.exp(-t / tau)
    clock = Clock.periodic(freq, rng.uniform())
    y = clock.train(falling(f0, t, top, floor, tau), 1 - (1 - duty) * fall, rng, "sinc", shape)
    if root:
        y += root * clock.train(freq, 1.0, rng, "sine", "hann")
    for fc, seconds, g in body:
        if fc > 0.8 * f0:
            y += g * clock.train(fc, span(freq, seconds), rng, "sine", "gauss")
    return clock.down(y)


def bass(p, f0, held, n, t, v, b, hard, rng):
    flat = np.full(n, f0)
    if v == "synth":
        # two detuned sinc trains under a closing formant, rectangular pulsarets (a buzz), a sub
        env = adsr(n, held, 0.004, 0.25, 0.7, 0.05)
        close = np.exp(-t / (0.15 * p["decay"]))
        formant = f0 * (1.5 + 10 * b * hard * close)
        duty = np.clip((0.45 + 0.35 * (1 - close)) * p["duty"], 0.2, 1.0)
        out = sum(train(flat * place, formant, duty, rng, "sinc", "rect", rng.uniform())
                  for place in spread(2, p["detune"]))
        return (out / 2 + 0.5 * fundamental(flat, rng)) * env
    if v == "fretless":
        # slid up into the pitch and swaying, a nasal formant near 700 Hz swelling after the onset
        freq = vibrato(n, f0, 0.004, 5.0, rng) * (1 - 0.03 * np.exp(-t / 0.06))
        y = pluck(f0, freq, t, rng, 5 * b, 1.5, 0.3 * p["decay"], 0.5 * p["duty"], 0.5)
        mwah = train(freq, 700 * p["tune"], span(freq, 0.004), rng, "sine", "gauss")
        y = y + 0.3 * (1 - np.exp(-t / 0.04)) * np.exp(-t / 0.4) * mwah
        return y * np.exp(-t / (1.6 * p["decay"])) * damped(n, held, 0.06)
    pick = v == "pick"
    y = pluck(f0, flat, t, rng, (14 if pick else 6) * b * hard, 1.3, (0.12 if pick else 0.25) * p["decay"],
              (0.35 if pick else 0.6) * p["duty"], 0.4 if pick else 0.7)
    if pick:
        click = scatter(n, 4000.0, 3000.0, 0.5, rng, 1.0, "sine", "decay") * np.exp(-t / 0.004)
        y = y + 0.15 * fit(click, y)
    return y * np.exp(-t / (1.5 * p["decay"])) * damped(n, held, 0.06)


def brass(p, f0, held, n, t, v, b, hard, rng):
    """A sinc train whose formant climbs and whose pulsarets shorten as the note swells (the
    brightening of a harder blow), a second formant above it, a scoop into the pitch."""
    env = adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.85, 0.1)
    level = env / (np.max(env) + 1e-12)
    centre = {"trumpet": 1300.0, "trombone": 650.0, "horn": 450.0, "section": 900.0}[v] * p["tune"]
    players = 3 if v == "section" else 1
    out = np.zeros(n)
    for place in spread(players, 0.004):
        freq = vibrato(n, f0 * place, p["vibrato"] * 0.5, p["rate"], rng) * (1 - 0.025 * np.exp(-t / 0.05))
        swell = level ** 1.5
        top = np.maximum(centre * (0.4 + 0.8 * b * swell * p["reach"]), 2 * freq)
        duty = np.clip((0.95 - 0.55 * swell) * p["duty"], 0.2, 1.0)
        clock = Clock.periodic(freq, rng.uniform())
        y = clock.down(clock.train(top, duty, rng, "sinc", p["shape"], shimmer=0.03) +
                       0.4 * clock.train(freq, 1.0, rng, "sine", "hann"))
        out += y + 0.35 * b * swell * clock.down(clock.train(2.3 * centre, span(freq, 0.0015), rng, "sine", "gauss"))
    return out / np.sqrt(players) * env


def guitar(p, f0, held, n, t, v, b, hard, rng):
    flat = np.full(n, f0)

    # a guitar body's hollow and its wood: fixed formants, their pulsarets a few milliseconds long
    body = ((110.0 * p["tune"], 0.009, 0.3), (220.0 * p["tune"], 0.006, 0.25), (2400.0 * p["tune"], 0.001, 0.15 * b))
    if v in ("overdrive", "distortion"):
        # a clean pick's pulsars held longer, through a soft clipper at twice the rate, a cabinet
        y = pluck(f0, flat, t, rng, 10 * b, 2.0, 0.5 * p["decay"], 0.4, 0.5, body)
        y = y * np.exp(-t / (3.0 * p["decay"])) * damped(n, held, 0.08)
        gain = (1.0 + 0.25 * p["drive"]) if v == "overdrive" else (2.0 + 0.6 * p["drive"])
        return lowpass(clipped(y, gain), 3500.0 * b, 4)
    top, tau, duty, life = {"nylon": (5.0, 0.2, 0.7, 1.4), "steel": (14.0, 0.3, 0.35, 2.0),
                            "clean": (9.0, 0.35, 0.5, 2.5)}[v]
    y = pluck(f0, flat, t, rng, top * b * hard, 1.5, tau * p["decay"], duty * p["duty"], 0.6 if v == "nylon" else 0.4,
              body)
    if v == "steel":
        scrape = scatter(n, 6000.0, 5000.0, 0.4, rng, 1.0, "sine", "decay") * np.exp(-t / 0.01)
        y = y + 0.08 * fit(scrape, y)
    return y * np.exp(-t / (life * p["decay"])) * damped(n, held, 0.1)


def keys(p, f0, held, n, t, v, b, hard, rng):
    flat = np.full(n, f0)
    if v == "piano":
        # one to three strings a cent or so apart (their beating is the piano's two-stage decay),
        # each a falling sinc formant over its fundamental, high notes darkening sooner; a knock
        strings = 1 if f0 < 60 else (2 if f0 < 220 else 3)
        tau = float(np.clip(0.5 * p["decay"] * (262 / f0) ** 0.5, 0.08, 1.5))
        life = float(np.clip(3.0 * p["decay"] * (262 / f0) ** 0.4, 0.4, 8.0))
        y = sum(pluck(f0, flat * place, t, rng, 12 * b * hard, 1.5, tau, 0.4 * p["duty"], 0.5)
                for place in spread(strings, 0.0005))
        knock = scatter(n, 1500.0, 180.0 * p["tune"], 1.0, rng, 2.0, "sine", "hann") * np.exp(-t / 0.02)
        y = y * np.exp(-t / life) * damped(n, held, 0.12)
        return y + 0.05 * hard * fit(knock, y)
    if v == "epiano":
        # a sine train on the note and a tine's formant far above it that dies fast; the pickup's
        # lopsided curve gives the bark
        tine = train(flat, min(p["tine"] * f0, TOP_HZ), span(flat, 0.002, 0.6), rng, "sine", "gauss")
        y = fundamental(flat, rng, "gauss") + 0.4 * b * hard * tine * np.exp(-t / 0.06)
        y = y * np.exp(-t / (2.5 * p["decay"] * (262 / f0) ** 0.3))
        y = y / (np.max(np.abs(y)) + 1e-12)
        bark = 0.35 * min(1.0, hard * b)
        curve = y + bark * y * y - 0.4 * bark * y ** 3
        return (curve - np.mean(curve)) * damped(n, held, 0.12)
    if v == "organ":
        # three stops, trains at 8', 4' and 2', near-sine pulsarets; a key click of random pulsars
        out = np.zeros(n)
        for stop, k in zip(p["stops"], (1, 2, 4)):
            if k * f0 < TOP_HZ / 2:
                out += stop * train(flat * k, flat * k, 0.9, rng, "sine", "hann", rng.uniform())
        click = scatter(n, 3000.0, 2.7 * f0, 0.6, rng, 1.0, "sine", "decay") * np.exp(-t / 0.005)
        return (out + 0.08 * fit(click, out)) * adsr(n, held, 0.005, 0.1, 1.0, 0.05)
    if v == "mallet":
        # a bar: a train for each of its modes, at the mode's own rate; a marimba's high modes die
        # soon, a vibraphone rings on under its motor's tremolo
        marimba = p["bar"] == "marimba"
        ratios = (1.0, 3.93, 9.36) if marimba else (1.0, 4.0, 10.1)
        taus = (0.5, 0.08, 0.03) if marimba else (2.5, 0.4, 0.1)
        out = np.zeros(n)
        for r, tau, g in zip(ratios, taus, (1.0, 0.4 * b * hard, 0.15 * b)):
            if r * f0 < TOP_HZ:
                out += g * train(flat * r, flat * r, 1.0, rng, "sine", "hann", rng.uniform()) * \
                    np.exp(-t / (tau * p["decay"]))
        if not marimba:
            out = out * (0.65 + 0.35 * np.cos(TWO_PI * p["motor"] * t))
        return out * damped(n, held, 0.3 if marimba else 0.2)
    # clav: narrow rectangular pulses, a hollow, bright buzz falling quickly, choked at the release
    y = train(flat, falling(f0, t, 16 * b * hard, 4.0, 0.15), 0.25 * p["duty"], rng, "pulse", "rect", harmonics=3)
    y = y + 0.3 * fundamental(flat, rng)
    return y * np.exp(-t / (0.9 * p["decay"])) * damped(n, held, 0.02)


# a violin's and a cello's body: formants (Hz), their pulsarets' lengths (s) and levels
BODIES = {"violin": ((280.0, 0.008, 0.5), (460.0, 0.006, 0.4), (2500.0, 0.0012, 0.5)),
          "cello": ((110.0, 0.012, 0.5), (220.0, 0.009, 0.4), (1500.0, 0.0015, 0.5))}


def strings(p, f0, held, n, t, v, b, hard, rng):
    kind = "cello" if v == "cello" or f0 < 200 else "violin"
    if v == "pizzicato":
        flat = np.full(n, f0)
        body = [(fc * p["tune"], s, g) for fc, s, g in BODIES[kind]]
        y = pluck(f0, flat, t, rng, 6 * b * hard, 1.4, 0.12 * p["decay"], 0.6, 0.6, body)
        return y * np.exp(-t / (0.45 * p["decay"])) * damped(n, held, 0.1)
    # bowed: a sinc train, its band's top on the bridge's formant, the bow's pressure wavering, a
    # few pulsars lost at random (the bow's grit), the body's formants, vibrato
    env = adsr(n, held, rng.uniform(0.08, 0.3), 0.5, 0.85, 0.3)
    level = env / (np.max(env) + 1e-12)
    players = 3 if v == "ensemble" else 1
    out = np.zeros(n)
    for place in spread(players, 0.005):
        freq = vibrato(n, f0 * place, 0.006 + p["vibrato"] * 0.5, p["rate"], rng)
        top = np.maximum(BODIES[kind][2][0] * p["tune"] * b * (0.6 + 0.4 * level), 3 * freq)
        clock = Clock.periodic(freq, rng.uniform())
        y = clock.train(top, np.clip(0.6 * p["duty"], 0.2, 1.0), rng, "sinc", "hann", drop=0.5 * p["rough"],
                        shimmer=0.05)
        y += 0.4 * clock.train(freq, 1.0, rng, "sine", "hann")
        for fc, s, g in BODIES[kind][:2]:
            if fc > 0.8 * f0:
                y += g * clock.train(fc * p["tune"], span(freq, s), rng, "sine", "gauss")
        out += clock.down(y) * (1 + 0.06 * wander(n, 6, rng))
    return out / np.sqrt(players) * env


def synth(p, f0, held, n, t, v, b, hard, rng):
    env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
    if v == "saw_lead":
        # sinc trains under rectangular envelopes, their band's top moved by the LFO
        top = freq * (4 + 8 * b * lfo)
        y = np.zeros(n)
        for place in spread(2, p["detune"]):
            clock = Clock.periodic(freq * place, rng.uniform(), OVER)
            y += clock.down(clock.train(top, 0.7 * p["duty"], rng, "sinc", "rect") +
                            0.3 * clock.train(freq * place, 1.0, rng, "sine", "hann"))
        return y * env
    if v == "square_lead":
        # plain pulses whose width the LFO moves about a half (pulse-width modulation)
        width = 0.5 - 0.15 * lfo * p["reach"]
        y = sum(train(freq * place, freq, width, rng, "flat", "rect", rng.uniform())
                for place in spread(2, p["detune"]))
        return (y - np.mean(y)) * env
    # pads: detuned trains whose formant and duty sweep slowly; a sweep pad's much further
    far = v == "sweep_pad"
    formant = (500 + 2500 * lfo * b * p["reach"]) if far else (800 + 500 * lfo * p["reach"])
    duty = np.clip((0.35 + 0.5 * (1 - lfo)) if far else (0.8 - 0.2 * lfo), 0.1, 1.0)
    y = np.zeros(n)
    for place in spread(3, p["detune"]):
        fp = freq * place
        clock = Clock.periodic(fp, rng.uniform())
        y += clock.down(clock.train(np.maximum(formant, 2 * fp), duty, rng, "sine", p["shape"]) +
                        0.6 * clock.train(fp, 1.0, rng, "sine", "hann"))
    return y * env


def vocal(p, f0, held, n, t, v, b, hard, rng):
    """Four formant trains of a vowel gliding towards another over the note, the pulsarets a few
    milliseconds long (the lower formants narrower), with jitter, shimmer and breath."""
    env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
    singers = {"solo": 1, "choir": 4, "ooh": 2}[v]
    first, second = (("u", "o") if v == "ooh" else (p["vowel"], p["second"]))
    mix = np.clip(t / max(held / SR, 0.3), 0.0, 1.0) * p["glide"]
    scale = (1.0, 0.6, 0.3, 0.15) if v == "ooh" else (1.0, 1.0, 1.0, 1.0)
    lengths = (0.008, 0.006, 0.003, 0.0025)
    out = np.zeros(n)
    for place in spread(singers, 0.006):
        freq = vibrato(n, f0 * place, 0.012 + p["vibrato"], p["rate"], rng) * (1 + 0.002 * wander(n, 12, rng))
        clock = Clock.periodic(freq, rng.uniform())
        y = 0.5 * clock.train(freq, 1.0, rng, "sine", "hann")
        for f1, f2, g, s, seconds in zip(VOWELS[first], VOWELS[second], FORMANT_GAINS, scale, lengths):
            formant = p["tune"] * (f1 + (f2 - f1) * mix)
            y += g * s * clock.train(formant, span(freq, seconds * p["duty"]), rng, "sine", p["shape"], shimmer=0.06)
        out += clock.down(y) * (1 + 0.04 * wander(n, 8, rng))
    out /= np.sqrt(singers)
    breath = sum(g * scatter(n, 2500.0, f * p["tune"], 0.5, rng) for f, g in zip(VOWELS[first][:3], (1.0, 0.6, 0.4)))
    return (out + 0.04 * fit(breath, out)) * env


def winds(p, f0, held, n, t, v, b, hard, rng):
    env = adsr(n, held, rng.uniform(0.03, 0.07), 0.2, 0.9, 0.08)
    level = env / (np.max(env) + 1e-12)
    freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
    if v == "clarinet":
        # bumps of alternate sign at twice the note, a period that keeps only its odd harmonics;
        # shorter (brighter) with the breath, and a register formant signed the same way
        duty = np.clip((1.0 - 0.5 * b * level ** 1.5) * p["duty"], 0.3, 1.0)
        y = train(2 * freq, 2 * freq, duty, rng, "flat", "hann", pattern=(1.0, -1.0))
        y = y + 0.25 * b * train(2 * freq, np.maximum(1500.0 * p["tune"], 4 * freq), span(2 * freq, 0.0012), rng,
                                 "sine", "gauss", pattern=(1.0, -1.0))
        return y * env
    if v == "flute":
        # a near-sine train with a little of the octave, breath of random pulsars, a chiff
        y = fundamental(freq, rng, "hann") + 0.25 * b * train(freq, 2 * freq, 1.0, rng, "sine", "hann")
        air = scatter(n, 5000.0, np.clip(3 * f0, 1500.0, 7000.0), 0.5, rng, 1.0, "sine", "gauss")
        return (y + (0.08 + 0.5 * np.exp(-t / 0.03)) * fit(air, y) * 0.4) * env
    if v == "oboe":
        # short, bright pulses with the reed's nasal formants
        y = train(freq, np.maximum(1300.0 * p["tune"], 2 * freq), np.clip(0.35 * p["duty"], 0.15, 1.0), rng,
                  "pulse", "hann", harmonics=3)
        y = y + 0.5 * train(freq, 2800.0 * p["tune"], span(freq, 0.0012), rng, "sine", "gauss")
        return (y + 0.3 * fundamental(freq, rng)) * env
    # sax: a sinc train with a low formant, rough with lost pulsars and shimmer, and breath
    top = np.maximum(2500.0 * b * p["tune"] * (0.5 + 0.5 * level), 3 * freq)
    y = train(freq, top, np.clip(0.5 * p["duty"], 0.2, 1.0), rng, "sinc", "gauss", drop=p["rough"], shimmer=0.08)
    y = y + 0.6 * train(freq, np.maximum(750.0 * p["tune"], 1.2 * freq), span(freq, 0.004), rng, "sine", "gauss")
    air = scatter(n, 4000.0, 2000.0, 0.4, rng)
    return (y + 0.3 * fundamental(freq, rng) + 0.06 * fit(air, y)) * env


# ---- drums ----------------------------------------------------------------------------------------

def pulsar_drum(piece, p, vel, rng):
    return edges(band(hit(piece, p, vel, rng)), 0.0003, 0.005)


def hit(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    tune = p["tune"]
    acoustic = p["variant"] == "acoustic"
    hard = 0.85 + 0.3 * vel / 127
    if piece in ("kick", "tom"):
        # a burst of pulsars whose rate and formant fall together; the skin's first overtone a train
        # of its own rate; the beater's click a few random pulsars high up
        kick = piece == "kick"
        base = (50.0 if acoustic else 46.0) * tune if kick else rng.uniform(95, 220)
        fall = (2.2 * hard if acoustic else 3.0) if kick else 0.4 * hard
        rate = base * (1 + fall * np.exp(-t / (0.035 if acoustic else 0.06)))
        tau = (0.3 if acoustic else 0.45) * p["decay"] ** 0.5 if kick else 0.25 * (150 / base) ** 0.3
        out = train(rate, rate, 1.0, rng, "sine", "hann") * np.exp(-t / tau)
        out = out + (0.15 if kick else 0.35) * train(1.59 * rate, 1.59 * rate, 1.0, rng, "sine", "hann") * \
            np.exp(-t / (0.4 * tau))
        if acoustic:
            click = scatter(n, 8000.0, 4000.0, 0.5, rng, 1.0, "sine", "decay") * np.exp(-t / 0.003)
            out = out + 0.2 * hard * fit(click, out)
        return out
    if piece == "snare":
        # a head train and its overtone, and the wires: random pulsars, wide high formants, lost at random
        base = (190.0 if acoustic else 180.0) * tune
        rate = base * (1 + 0.1 * hard * np.exp(-t / 0.02))
        head = (train(rate, rate, 1.0, rng, "sine", "hann") + 0.5 * train(1.75 * rate, 1.75 * rate, 1.0, rng)) * \
            np.exp(-t / (0.1 if acoustic else 0.06))
        wires = scatter(n, 9000.0, 5500.0 * tune, 0.6, rng, 1.0, "sinc", "gauss", drop=0.3, shimmer=0.5)
        wires = wires * np.exp(-t / (0.15 if acoustic else 0.09))
        return head + (0.8 + 0.3 * rng.uniform()) * fit(wires, head)
    kept = p.setdefault("metals", {}).setdefault(piece, [])
    if len(kept) < (3 if acoustic else 1):
        kept.append(metal(piece, n, tune, acoustic, rng))
        return kept[-1].copy()
    return kept[int(rng.integers(len(kept)))].copy()


# a drum machine's metal: six square oscillators at fixed, clashing rates (Hz)
SQUARES = (205.3, 304.4, 369.6, 522.7, 540.0, 800.0)


def metal(piece, n, tune, acoustic, rng):
    """Hats and cymbals: trains at clashing inharmonic rates, their pulsarets short and bright,
    over dense random pulsars high up; an acoustic kit's rates drawn for each take, a drum
    machine's fixed plain pulses."""
    t = times(n)
    decay = DRUM_DECAYS[piece]
    cymbal = piece in ("ride", "crash")
    high = 3500.0 if cymbal else 7000.0
    clang = np.zeros(n)
    if acoustic:
        for rate in rng.uniform(250, 900, 8) * tune * (0.7 if cymbal else 1.3):
            clang += train(np.full(n, rate), high * rng.uniform(0.8, 1.6), rng.uniform(0.2, 0.5), rng,
                           "sine", "decay", rng.uniform(), drop=0.2)
    else:
        for rate in SQUARES:
            clang += train(np.full(n, rate * tune * (1.0 if cymbal else 1.5)), rate, 0.5, rng, "flat", "rect",
                           rng.uniform())
    wash = scatter(n, 12000.0, high * 1.3, 0.5, rng, 1.0, "sinc", "gauss", drop=0.2, shimmer=0.4)
    out = highpass(clang, 6000.0 if not cymbal else 2500.0, 4) + 0.6 * fit(wash, clang)
    out = out * np.exp(-t / decay)
    if piece == "ride":
        # the cup: a bell-like train low in the metal, ringing longer
        cup = train(np.full(n, 720.0 * tune), 720.0 * tune, 1.0, rng, "sine", "hann") * np.exp(-t / 0.8)
        out = out + 0.3 * fit(cup, out)
    return out


# ---- sound effects --------------------------------------------------------------------------------

def pulsar_sfx(p, f0, held, vel, rng, release):
    return edges(band(effect(p, f0, held, vel, rng, release)))


def effect(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v, kind = p["variant"], p["kind"]
    if v == "bell":
        # a train for each partial (hum, prime, tierce, quint, nominal) at its own rate, near-sine
        # pulsarets, each a pair a fraction of a per cent apart, beating
        strike = 2 * f0
        out = np.zeros(n)
        for ratio, g, tau in ((0.5, 0.6, 2.0), (1.0, 1.0, 1.5), (1.2 * p["clash"], 0.5, 1.0), (1.5, 0.4, 0.7),
                              (2.0, 0.5, 0.6), (2.76, 0.3, 0.4), (5.4, 0.15, 0.2)):
            if ratio * strike < TOP_HZ:
                for apart in (1.0, 1.0 + rng.uniform(0.001, 0.003)):
                    out += g * train(np.full(n, ratio * strike * apart), ratio * strike * apart, 1.0, rng, "sine",
                                     "hann", rng.uniform()) * np.exp(-t / (tau * p["decay"]))
        return out
    if v == "bird":
        chirp, gate = bird_song(f0, t, rng)
        if kind < 0.5:
            # a train on the song, near-sine pulsarets: a whistle
            tone = train(chirp, chirp, 1.0, rng, "sine", "hann")
        else:
            # pulsars at a quarter of the song, their formant on it: a buzzing, chattering call
            tone = train(chirp / 4, chirp, 0.6, rng, "sine", "gauss", drop=0.1)
        return tone * np.clip(np.convolve(gate, np.hanning(130) / 65.5, "same"), 0, 1) * env
    if v == "phone":
        if kind < 0.5:
            # the ringer: pulsars at twenty a second, each a burst of the bell's two tones
            fc = rng.uniform(800, 1400)
            y = train(np.full(n, 20.0), fc, 0.5, rng, "sine", "rect") + \
                0.7 * train(np.full(n, 20.0), 1.2 * fc, 0.5, rng, "sine", "rect")
            cadence = (np.sin(TWO_PI * rng.uniform(0.3, 0.6) * t) > -0.2).astype(float)
            return y * np.convolve(cadence, np.hanning(200) / 100.5, "same") * env
        # a beeping tone: plain pulses gated in a pattern of on and off
        fc = rng.uniform(700, 1600)
        y = train(np.full(n, fc), fc, 0.5, rng, "flat", "rect")
        return (y - np.mean(y)) * np.convolve(phone_ring(t * 0.25), np.hanning(100) / 50.5, "same") * env
    if v == "shot":
        # a burst of random pulsars, dense and wide, a falling thump of a train whose rate drops
        bang = scatter(n, 15000.0, 1500.0, 0.5, rng, 1.0, "sinc", "decay", shimmer=0.6) * np.exp(-t / 0.06)
        rate = 60.0 * (1 + 4 * np.exp(-t / 0.02))
        thump = train(rate, rate, 1.0, rng, "sine", "hann") * np.exp(-t / 0.12)
        return bang + 0.6 * fit(thump, bang)
    if v == "engine":
        if kind < 0.5:
            # the firings: pulsars at tens a second, misfiring at random, through the exhaust's
            # formants; the throttle wanders
            rate = rng.uniform(8, 30) * np.clip(1 + 0.08 * wander(n, 1.5, rng), 0.8, 1.2)
            y = train(rate, rng.uniform(80, 200), 0.5, rng, "sine", "expodec", drop=0.05, shimmer=0.2)
            y = y + 0.4 * train(rate, rng.uniform(400, 900), 0.2, rng, "sine", "expodec", drop=0.05)
            return y * env
        # a siren: a pulse train rising and falling, its formant following
        centre = rng.uniform(500, 900)
        freq = centre * (1 + 0.35 * np.sin(TWO_PI * rng.uniform(0.2, 1.5) * t + rng.uniform(0, TWO_PI)))
        return train(freq, 2.2 * freq, 0.5, rng, "pulse", "hann", harmonics=3) * env
    if v == "reverse":
        # random pulsars swelling, their rate and formant rising, cut off at the release
        swell = np.clip(t / max(held / SR, 0.1), 0, 1)
        y = scatter(n, 200 + 6000 * swell ** 2, 1500 + 6000 * swell, 0.5, rng, 1.0, "sine", "rexpodec")
        return y * swell ** 3 * (0.5 - 0.5 * np.cos(np.pi * np.clip((held / SR - t) / 0.02 + 1, 0, 1)))
    swell = 0.5 + 0.5 * np.sin(TWO_PI * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    if v == "wind":
        # random pulsars whose formant gusts, nearly regular at times (a whistle) and loose at others
        centre = (400 + 1400 * swell) * (1 + 0.1 * wander(n, 3, rng))
        rush = scatter(n, 3000.0, centre, 0.7, rng, 1.0, "sine", "gauss", shimmer=0.3)
        whistle = scatter(n, centre, centre, 1.0, rng, 30.0, "sine", "hann")
        return (rush + 0.3 * fit(whistle, rush)) * swell * env
    # sea: dense random pulsars with wide, low formants, surging, over a rumble
    surge = swell ** 2
    foam = scatter(n, 8000.0, 600 + 2500 * surge, 0.3, rng, 1.0, "sinc", "gauss", shimmer=0.5)
    rumble = scatter(n, 400.0, 90.0, 1.0, rng, 1.0, "sine", "hann")
    return (foam * surge + 0.4 * fit(rumble, foam) * swell) * env
