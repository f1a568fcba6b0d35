"""The `subharmonic` family: undertone synthesis by frequency division, as a mixture-trautonium
or a subharmonic sequencer makes it. Every voice starts from one or more master oscillators and
a bank of frequency dividers that count the master's cycles: divider n sits high for the first
half of every n cycles (ceil(n/2) of them) and low for the rest, a square at master/n, or steps
down one level a cycle and starts again, a stepped saw of n steps at master/n. A voice is the
undertone series f/1, f/2, f/3 … mixed at its class's levels, so its spectrum is the divided
waves' odd (square) or all (stepped saw) harmonics laid on the undertone grid, each divider's
series on its own fundamental, rather than one harmonic series shaped from above. The pitch is
set by placing the master: at M times the note, M a common multiple of the harmonic numbers h a
voice wants, divider M/h gives the h-th harmonic and the lowest divider that carries the level,
M itself, lands on the note; dividers that do not go into M give undertones off the note's
series, the trautonium's bittersweet mixtures, and are kept quiet; an organ's or a synth bass's
master is an octave over the note, with a sub-octave divider below it. The timbre is which
dividers sound and how loud, moved by envelopes over each note (a pluck's levels dying from the
top divider down, a brass swell's opening from the bottom up, a pad's drifting between
dividers), the master's own wave when it is heard (a square, a pulse whose width moves, a
triangle), and the dividers' phase: all reset to zero at a note's start, their edges line up in
one hard step, left where they were they start in a spread. Shaping is mild and fixed: a gentle
tilt on a few voices, a soft clipper on overdriven guitars, the metals' high-pass. Drums are
divided falling masters (kicks and toms sweep down), and dividers clocked by noise-timed pulses,
whose irregular intervals make divided noise, for snares, hats and breath; cymbals several masters
at clashing ratios, each divided; effects irregular or swept clocks. Every count runs at twice
the sampling rate and each divider step is corrected by a two-sample polynomial band-limited step
(the dividers change together on the master's edges, so one correction per edge serves the whole
mixture), then brought down through a polyphase low-pass.

How it differs from each of the other families, in a line each:
additive: no partial is summed; every line comes from a divided square's or staircase's series.
subtractive: no bright source is filtered down; levels of divided waves set the spectrum, and at
    most one gentle fixed tilt follows.
physical: no waveguide, tube or resonator, nothing with memory of its past output.
fm: no modulation of phase or frequency; lines sit on the undertone grid of a master.
wavetable: no stored cycle is scanned; a period is made by counters' states.
granular: no grains; continuous divided waves, noise from irregular clocks.
phasedist: no cosine read through a bent phase; there are no cosines at all.
chiptune: a chip plays pulses at the note, held and bit-crushed, aliasing; here many dividers of
    one master sound at once at undertone ratios, band-limited.
vocoder: no carrier through a channel bank; a vowel is divider levels on its formants.
spectral: nothing drawn in a short-time Fourier domain.
westcoast: no folder and no low-pass gate.
fof: no formant grains fired a period; the formants are which undertones are loud.
terrain: no surface read along an orbit.
gendyn: no random-walk polygon; every wave is a counter's fixed state pattern.
limitcycle: no differential equation is integrated.
scanned: no slowly moving object's shape is read out.
sync: a synced slave runs above the master and is restarted by it, its peak above the note; a
    divider runs below the master, counting it, and the voice is a mixture of its undertones.
walsh: walsh staircases are sums of sign functions weighted within one period at the note; the
    dividers' squares each have their own periods, master/n, and mix at independent levels.
dsf: no closed-form series; each divider's series is its square's or staircase's own.
shifter: nothing moved by a number of hertz; every line is a ratio n/m of the master.
modal: no bank of resonant modes rings after an excitation.
shaper: no transfer function over a sinusoid; levels are set per divider, not by the drive.
ringmod: no products of oscillators; dividers are summed, never multiplied.
dispersion: no allpass chains, delay loops or networks.
pulsar: pulsar trains are pulsarets and silence at the note with a formant in each; dividers are
    full-period squares and staircases, the formant only which undertone sounds.

How each class is voiced: plucked basses, guitars, pianos and pizzicato divider mixtures of the
note's low harmonics whose levels die from the top down, the picked ones with more of the top,
overdriven and distorted guitars held longer through a soft clipper; a synth bass a pulse master
an octave up whose width moves, its halving divider the note and a sub-octave under it; a
fretless stepped saws sliding into the pitch with a swelling second divider. Brass stepped saws
opening from the lowest divider up as the note swells, a scoop, a section three players. Electric
pianos a triangle master on the note and a tine's square master high above it that dies fast; organs a master an
octave up, heard itself, its halving divider the note and its quartering one the sub-octave, the
clip's stops, a key click of a noise-clocked divider; mallets a triangle master four times the
note over its quartering divider; clavs narrow pulse masters over stepped saws, choked. Bowed
strings stepped saws with vibrato on the master and each divider's level swelling slowly on its
own; ensembles three. Saw leads a master eight times the note through an eight-step staircase;
square leads a pulse master whose width the LFO moves over its halving divider; pads detuned
masters whose dividers' levels drift; sweep pads a level moving across the dividers. Voices the
undertones near a vowel's formants loudest, gliding to another vowel, with jitter and breath; a
choir four singers. Clarinets symmetric squares on odd harmonics only, flutes a triangle master
with a little of a divider and breath, oboes stepped saws with nasal levels, saxes stepped saws
with a low peak and a rough clock. Kicks and toms dividers of falling masters; snares a divided
falling head and wires of dividers on a noise-timed clock; hats and cymbals masters at clashing
ratios divided, over noise-clocked dividers. Effects: wind and sea dividers of irregular clocks
whose rates wander; birds a master on the song; phones a ringer's divided tones gated by a
twenty-hertz divider, or a beeping divided tone; shots a burst of divided noise and a falling
divided thump; bells masters at a bell's partial ratios, each with a halving divider for the hum;
engines divided firing clocks with misfires, or a swept siren; reverse a rising divided noise,
cut off.
"""

from math import lcm

import numpy as np
from scipy import signal

from voices import (DRUM_DECAYS, SR, adsr, bird_song, damped, drum_samples, edges, effect_frame, fit,
                    highpass, lowpass, phone_ring, spread, synth_voice_frame, times, vibrato, vowel_envelope,
                    wander)

TWO_PI = 2 * np.pi
OVER = 2  # counts run at this many times the sampling rate, then are brought down
RATE = OVER * SR
TOP_MASTER = 24000.0  # Hz: no master runs faster, so an edge never comes more than once a sample


# ---- counters and dividers ------------------------------------------------------------------------

def up(x, m):
    """A level or frequency (a number, or one a sample at the sampling rate) at the counting rate."""
    x = np.asarray(x, dtype=np.float64)
    return x if x.ndim == 0 else np.repeat(x, OVER)[:m]


def count(freq, start=0.0):
    """A master's running count of cycles at the counting rate, `freq` Hz (one a sample at SR)."""
    f = np.maximum(np.repeat(np.asarray(freq, dtype=np.float64), OVER), 0.0)
    return start + (np.cumsum(f) - f[0]) / RATE


def noise_count(n, rate, rng, regular=1.0):
    """A clock of noise-timed pulses, `rate` a second on average (a number or one a sample), its
    intervals gamma-distributed (`regular` 1 a Poisson process, larger nearly periodic)."""
    m = n * OVER
    expected = count(np.broadcast_to(np.asarray(rate, dtype=np.float64), (n,)))
    total = expected[-1]
    steps = rng.gamma(regular, 1.0 / regular, int(total + 6 * np.sqrt(total + 1) + 8))
    marks = np.concatenate([[0.0], np.cumsum(steps)]) - steps[0] * rng.uniform()
    return np.interp(expected, marks, np.arange(marks.size, dtype=np.float64))[:m]


def crossings(c):
    """Where a count passes a whole number: the samples just after, and how far past (0 to 1)."""
    k = np.floor(c)
    at = np.flatnonzero(k[1:] != k[:-1]) + 1
    past = (c[at] - k[at]) / np.maximum(c[at] - c[at - 1], 1e-12)
    return at, np.clip(past, 0.0, 1.0)


def blep(y, at, past, height):
    """Two-sample band-limited step corrections for steps of `height` that came `past` of a sample
    before the samples `at`: the sample after gives back what it took too soon, the one before
    takes what it left too late."""
    np.add.at(y, at, -0.5 * height * (1 - past) ** 2)
    np.add.at(y, np.maximum(at - 1, 0), 0.5 * height * past ** 2)
    return y


def state(k, n, shape):
    """Divider n's output after the master's k-th cycle: a square high for the first ceil(n/2)
    cycles of every n (a flip-flop chain's duty), or a stepped saw falling a step a cycle."""
    r = np.mod(k, n)
    if shape == "square":
        return np.where(r < (n + 1) // 2, 1.0, -1.0)
    return 1.0 - 2.0 * r / n - 1.0 / n


def divide(c, taps, shape="square"):
    """The dividers' mixture on a master's count c: taps {n: level} (a level a number or one a
    sample at SR), summed as one staircase, its steps on the master's edges band-limited."""
    m = c.size
    k = np.floor(c).astype(np.int64)
    at, past = crossings(c)
    y = np.zeros(m)
    jump = np.zeros(at.size)
    for n, level in taps.items():
        if n < 2:
            continue
        g = up(level, m)
        s = state(k, n, shape)
        y += g * s
        jump += (g if g.ndim == 0 else g[at]) * (s[at] - s[at - 1])
    return blep(y, at, past, jump)


def master_wave(c, wave="square", width=0.5):
    """The master's own wave: a square, a pulse whose width may move (one a sample at SR), or a
    triangle; the pulse's two edges each band-limited."""
    m = c.size
    if wave == "triangle":
        return 1 - 4 * np.abs(c - np.floor(c) - 0.5)
    w = np.clip(up(width, m), 0.03, 0.97)
    fall = c - w
    y = 2.0 * (np.floor(c) - np.floor(fall)) - 1.0
    y = blep(y, *crossings(c), 2.0)
    return blep(y, *crossings(fall), -2.0) - (2 * np.mean(w) - 1)


def down(x, n):
    return signal.resample_poly(x, 1, OVER)[:n]


def grid(f0, levels, limit=TOP_MASTER):
    """A master's multiple M of the note and the taps {n: level} giving harmonics {h: level} of
    it: M the least common multiple of the h, the highest h left out until the master (M times
    the note's highest frequency) fits under `limit`."""
    hs = sorted(levels)
    top = float(np.max(f0))
    while True:
        m = lcm(*hs)
        if m * top <= limit or len(hs) == 1:
            break
        hs = hs[:-1]
    return m, {m // h: levels[h] for h in hs}


def undertones(freq, levels, rng, shape="square", extra=None, master=0.0, wave="square", width=0.5, reset=True,
               limit=TOP_MASTER):
    """A voice on the note's harmonics {h: level} from one master placed at M times `freq` (one a
    sample); `extra` {n: level} further dividers of the same master whose undertones fall off the
    note's series; `master` the master's own wave's level. With `reset`, every divider starts its
    count at zero with the note; otherwise from a random cycle of it."""
    freq = np.asarray(freq, dtype=np.float64)
    m, taps = grid(freq, levels, limit)
    if extra:
        taps.update({k: v for k, v in extra.items() if k not in taps})
    start = 0.0 if reset else float(rng.integers(0, 4 * m) + rng.uniform())
    c = count(m * freq, start)
    y = divide(c, taps, shape)
    if np.any(np.asarray(master) != 0):
        y = y + up(master, c.size) * master_wave(c, wave, width)
    return down(y, freq.size)


def clipped(x, gain):
    """A soft clipper at twice the rate, so what it makes above the band does not fold back."""
    up2 = signal.resample_poly(x / (np.max(np.abs(x)) + 1e-12), 2, 1)
    return signal.resample_poly(np.tanh(gain * up2), 1, 2)[:x.size]


def band(y):
    """DC (odd dividers' squares hold some) and the band's very top taken off."""
    return highpass(lowpass(y, 13000.0, 4), 20.0, 2)


def falling(t, levels, tau, taper):
    """A pluck's divider levels {h: level}, each dying sooner the higher it is (the top first)."""
    return {h: g * np.exp(-t * h ** taper / tau) for h, g in levels.items()}


# ---- notes ----------------------------------------------------------------------------------------

def subharmonic_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    return edges(band(voice(cls, p, f0, held, n, vel, rng)))


def voice(cls, p, f0, held, n, vel, rng):
    v, b = p["variant"], p["bright"]
    t = times(n)
    hard = 0.85 + 0.3 * vel / 127  # a harder note leaves more of the top dividers sounding
    make = {"bass": bass, "brass": brass, "guitar": guitar, "keys": keys, "strings": strings, "synth": synth,
            "vocal": vocal, "woodwinds": winds}.get(cls)
    return make(p, f0, held, n, t, v, b, hard, rng) if make else np.zeros(n)


def reset(p, rng):
    return rng.uniform() < p["reset"]


def bass(p, f0, held, n, t, v, b, hard, rng):
    flat = np.full(n, f0)
    if v == "synth":
        # a pulse master an octave up whose width sweeps, its halving divider the note, its
        # quartering one a sub-octave under it; the master's level closing after the onset
        env = adsr(n, held, 0.004, 0.25, 0.7, 0.05)
        close = np.exp(-t / (0.15 * p["decay"]))
        width = 0.5 - 0.35 * p["pw"] * close
        level = 0.25 + 0.5 * b * hard * close
        y = sum(undertones(flat * place, {1: 1.0, 2: 0.0}, rng, "square", {4: 0.22}, master=level, wave="pulse",
                           width=width, reset=True) for place in spread(2, p["detune"]))
        return y * env
    if v == "fretless":
        # stepped saws sliding into the pitch, the second divider swelling after the onset (the mwah)
        freq = vibrato(n, f0, 0.004, 5.0, rng) * (1 - 0.03 * np.exp(-t / 0.06))
        swell = (1 - np.exp(-t / 0.05)) * np.exp(-t / 0.5)
        levels = {1: 1.0, 2: 0.25 + 0.35 * b * swell, 3: 0.12 * b}
        y = undertones(freq, levels, rng, "saw", reset=reset(p, rng))
        return y * np.exp(-t / (1.6 * p["decay"])) * damped(n, held, 0.06)
    pick = v == "pick"
    levels = {1: 1.0, 2: 0.5 * b * hard, 3: 0.3 * b * hard, 4: 0.2 * b * hard}
    if pick:
        levels.update({6: 0.15 * b * hard})
    y = undertones(flat, falling(t, levels, (0.25 if pick else 0.5) * p["decay"], p["taper"]), rng,
                   "saw" if pick else "square", reset=True)
    return y * np.exp(-t / (1.5 * p["decay"])) * damped(n, held, 0.06)


def brass(p, f0, held, n, t, v, b, hard, rng):
    """Stepped saws opening from the lowest divider up as the note swells, a scoop into the pitch."""
    env = adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.85, 0.1)
    level = env / (np.max(env) + 1e-12)
    reach = {"trumpet": 1.0, "trombone": 0.75, "horn": 0.5, "section": 0.85}[v] * b * p["reach"]
    players = 3 if v == "section" else 1
    out = np.zeros(n)
    for place in spread(players, 0.004):
        freq = vibrato(n, f0 * place, p["vibrato"] * 0.5, p["rate"], rng) * (1 - 0.025 * np.exp(-t / 0.05))
        levels = {h: np.clip(level * reach * 1.4 - 0.18 * (h - 1), 0.0, 1.0) ** 1.3 / h ** 0.3
                  for h in (2, 3, 4, 6)}
        levels[1] = 0.6 + 0.4 * level
        out += undertones(freq, levels, rng, "saw", reset=reset(p, rng))
    return out / np.sqrt(players) * env


def guitar(p, f0, held, n, t, v, b, hard, rng):
    flat = np.full(n, f0)
    if v in ("overdrive", "distortion"):
        # a picked mixture held longer, through a soft clipper at twice the rate and a gentle tilt
        levels = {1: 1.0, 2: 0.5 * b, 3: 0.35 * b, 4: 0.25 * b, 6: 0.15 * b}
        y = undertones(flat, falling(t, levels, 1.0 * p["decay"], 0.5 * p["taper"]), rng, "saw", reset=True)
        y = y * np.exp(-t / (3.0 * p["decay"])) * damped(n, held, 0.08)
        gain = (1.0 + 0.25 * p["drive"]) if v == "overdrive" else (2.0 + 0.6 * p["drive"])
        return lowpass(clipped(y, gain), 4000.0 * b, 2)
    top, tau, life = {"nylon": ((1, 2, 3), 0.3, 1.4), "steel": ((1, 2, 3, 4, 6, 8), 0.4, 2.0),
                      "clean": ((1, 2, 3, 4, 6), 0.5, 2.5)}[v]
    levels = {h: (1.0 if h == 1 else 0.7 * b * hard / h ** 0.5) for h in top}
    y = undertones(flat, falling(t, levels, tau * p["decay"], p["taper"]), rng,
                   "square" if v == "nylon" else "saw", reset=True)
    return y * np.exp(-t / (life * p["decay"])) * damped(n, held, 0.1)


def keys(p, f0, held, n, t, v, b, hard, rng):
    flat = np.full(n, f0)
    if v == "piano":
        # one to three masters a cent or so apart, each a stepped-saw mixture dying from the top
        count_ = 1 if f0 < 60 else (2 if f0 < 220 else 3)
        tau = float(np.clip(0.8 * p["decay"] * (262 / f0) ** 0.5, 0.1, 2.0))
        life = float(np.clip(3.0 * p["decay"] * (262 / f0) ** 0.4, 0.4, 8.0))
        levels = {1: 1.0, 2: 0.6 * b * hard, 3: 0.4 * b * hard, 4: 0.3 * b * hard, 6: 0.15 * b * hard,
                  8: 0.1 * b * hard}
        y = sum(undertones(flat * place, falling(t, levels, tau, p["taper"]), rng, "saw", reset=True)
                for place in spread(count_, 0.0005))
        return y * np.exp(-t / life) * damped(n, held, 0.12)
    if v == "epiano":
        # a triangle master on the note, and a tine's square master a whole multiple above it,
        # with its halving divider, both dying fast
        tine = 2 * int(p["tine"] / 2)
        y = undertones(flat, {1: 0.0, tine // 2: 0.2 * b * hard * np.exp(-t / 0.03), tine: 0.0}, rng, "square",
                       master=0.35 * b * hard * np.exp(-t / 0.05), reset=True)
        y = y + undertones(flat, {1: 0.0}, rng, master=1.0, wave="triangle")
        return y * np.exp(-t / (2.5 * p["decay"] * (262 / f0) ** 0.3)) * damped(n, held, 0.12)
    if v == "organ":
        # a master an octave over the note, heard itself (4'), its halving divider the note (8'),
        # its quartering one the sub-octave (16'), the clip's stops; a key click of a divided noise clock
        s8, s4, s16 = p["stops"]
        y = undertones(flat, {1: s8, 2: 0.0}, rng, "square", {4: 0.6 * s16}, master=0.7 * s4, wave="square")
        click = divide(noise_count(n, 6000.0, rng), {2: 1.0, 3: 0.7})
        click = down(click, n) * np.exp(-t / 0.005)
        return (y + 0.08 * fit(click, y)) * adsr(n, held, 0.005, 0.1, 1.0, 0.05)
    if v == "mallet":
        # a triangle master four times the note, dying soon, over its quartering divider (the bar's
        # fundamental) ringing on; a vibraphone's under its motor's tremolo
        marimba = p["bar"] == "marimba"
        ring = np.exp(-t / ((0.5 if marimba else 2.0) * p["decay"]))
        y = undertones(flat, {1: ring, 2: 0.2 * b * np.exp(-t / 0.05), 4: 0.0}, rng, "square",
                       master=0.5 * b * hard * np.exp(-t / (0.05 if marimba else 0.3)), wave="triangle", limit=9000.0)
        y = lowpass(y, 6 * f0, 1) if 6 * f0 < 12000 else y
        if not marimba:
            y = y * (0.65 + 0.35 * np.cos(TWO_PI * p["motor"] * t))
        return y * damped(n, held, 0.3 if marimba else 0.2)
    # clav: a narrow pulse master over stepped saws, bright, dying quickly from the top, choked
    levels = {1: 1.0, 2: 0.6 * b * hard, 3: 0.5 * b * hard, 4: 0.4 * b * hard, 6: 0.3 * b * hard}
    y = undertones(flat, falling(t, levels, 0.25, p["taper"]), rng, "saw",
                   master=0.3 * b * np.exp(-t / 0.1), wave="pulse", width=0.12, reset=True)
    return y * np.exp(-t / (0.9 * p["decay"])) * damped(n, held, 0.02)


def strings(p, f0, held, n, t, v, b, hard, rng):
    cello = v == "cello" or f0 < 200
    if v == "pizzicato":
        levels = {1: 1.0, 2: 0.5 * b, 3: 0.3 * b, 4: 0.2 * b}
        y = undertones(np.full(n, f0), falling(t, levels, 0.15 * p["decay"], p["taper"]), rng, "saw", reset=True)
        return y * np.exp(-t / (0.45 * p["decay"])) * damped(n, held, 0.1)
    # bowed: stepped saws, vibrato on the master, every divider's level swelling on its own
    env = adsr(n, held, rng.uniform(0.08, 0.3), 0.5, 0.85, 0.3)
    level = env / (np.max(env) + 1e-12)
    players = 3 if v == "ensemble" else 1
    tops = (1, 2, 3, 4, 6) if cello else (1, 2, 3, 4, 6, 8)
    out = np.zeros(n)
    for place in spread(players, 0.005):
        freq = vibrato(n, f0 * place, 0.006 + p["vibrato"] * 0.5, p["rate"], rng)
        levels = {h: (1.0 if h == 1 else 0.6 * b / h ** (0.3 if cello else 0.15)) *
                  (0.7 + 0.3 * level ** (0.5 * h)) * np.clip(1 + 0.2 * wander(n, 1.5, rng), 0.4, 1.6)
                  for h in tops}
        out += undertones(freq, levels, rng, "saw", reset=reset(p, rng))
    return out / np.sqrt(players) * env


def synth(p, f0, held, n, t, v, b, hard, rng):
    env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
    if v == "saw_lead":
        # a master eight times the note through an eight-step staircase (a divided saw), its
        # halving divider's level moved by the LFO
        y = sum(undertones(freq * place, {1: 1.0, 2: 0.2 + 0.3 * b * lfo, 8: 0.0}, rng, "saw", reset=reset(p, rng))
                for place in spread(2, p["detune"]))
        return y * env
    if v == "square_lead":
        # a pulse master an octave up whose width the LFO moves, over its halving divider
        width = 0.5 - 0.4 * lfo * p["pw"]
        y = sum(undertones(freq * place, {1: 1.0, 2: 0.0}, rng, "square", master=0.6 * b, wave="pulse", width=width,
                           reset=reset(p, rng)) for place in spread(2, p["detune"]))
        return y * env
    # pads: detuned masters whose dividers' levels drift; a sweep pad's level moving across them
    far = v == "sweep_pad"
    hs = (1, 2, 3, 4, 6)
    y = np.zeros(n)
    for place in spread(3, p["detune"]):
        if far:
            where = 1 + 4 * lfo * p["reach"]  # which divider the sweep is on, low to high
            levels = {h: np.exp(-0.5 * ((i + 1 - where) / 0.8) ** 2) + (0.5 if h == 1 else 0.0)
                      for i, h in enumerate(hs)}
        else:
            levels = {h: (1.0 if h == 1 else 0.35 / h ** 0.5) * np.clip(1 + 0.4 * wander(n, 0.7, rng), 0.2, 1.8)
                      for h in hs}
        y += undertones(freq * place, levels, rng, "saw", master=0.1, wave="triangle", reset=False)
    return y * env


def vocal(p, f0, held, n, t, v, b, hard, rng):
    """The undertones near a vowel's formants loudest, gliding to another vowel over the note."""
    env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
    singers = {"solo": 1, "choir": 4, "ooh": 2}[v]
    first, second = (("u", "o") if v == "ooh" else (p["vowel"], p["second"]))
    mix = np.clip(t / max(held / SR, 0.3), 0.0, 1.0) * p["glide"]
    hs = [h for h in (1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 20) if h * f0 < 4500] or [1]
    out = np.zeros(n)
    for place in spread(singers, 0.006):
        freq = vibrato(n, f0 * place, 0.012 + p["vibrato"], p["rate"], rng) * (1 + 0.002 * wander(n, 12, rng))
        # the levels from each vowel's outline at the harmonic (the divider's fundamental), blended
        levels = {}
        for h in hs:
            a = vowel_envelope(np.array([h * f0]), first, p["tune"])[0]
            z = vowel_envelope(np.array([h * f0]), second, p["tune"])[0]
            levels[h] = ((1 - mix) * a + mix * z) / h ** 0.3 + (0.3 if h == 1 else 0.0)
        out += undertones(freq, levels, rng, "saw", reset=False) * (1 + 0.04 * wander(n, 8, rng))
    out /= np.sqrt(singers)
    breath = down(divide(noise_count(n, 5000.0, rng), {2: 1.0, 3: 0.6, 5: 0.3}), n)
    breath = highpass(breath, 1500.0, 1)
    return (out + 0.04 * fit(breath, out)) * env


def winds(p, f0, held, n, t, v, b, hard, rng):
    env = adsr(n, held, rng.uniform(0.03, 0.07), 0.2, 0.9, 0.08)
    level = env / (np.max(env) + 1e-12)
    freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
    if v == "clarinet":
        # symmetric squares (even dividers) on the odd harmonics only, the upper ones opening with
        # the breath
        levels = {1: 1.0, 3: 0.4 * b * level ** 1.5, 5: 0.25 * b * level ** 2, 2: 0.0}
        return undertones(freq, levels, rng, "square", reset=reset(p, rng)) * env
    breath = down(divide(noise_count(n, 7000.0, rng), {2: 1.0, 3: 0.7, 4: 0.4}), n)
    if v == "flute":
        # a triangle master on the note, a little of a square (a master at twice the note, halved)
        # and breath of a divided noise clock with a chiff
        y = undertones(freq, {1: 0.12 * b, 2: 0.0}, rng, "square")
        y = y + undertones(freq, {1: 0.0}, rng, master=1.0, wave="triangle")
        air = highpass(breath, np.clip(3 * f0, 1500.0, 6000.0), 1)
        return (y + (0.06 + 0.4 * np.exp(-t / 0.03)) * fit(air, y) * 0.4) * env
    if v == "oboe":
        # stepped saws whose levels peak near the reed's nasal band
        levels = {h: vowel_envelope(np.array([h * f0]), "e", 1.3 * p["tune"])[0] / h ** 0.2 + (0.4 if h == 1 else 0)
                  for h in (1, 2, 3, 4, 5, 6, 8) if h * f0 < 6000}
        return undertones(freq, levels or {1: 1.0}, rng, "saw", reset=reset(p, rng)) * env
    # sax: stepped saws with a low peak, a rough clock (the master's period jittered) and breath
    rough = freq * (1 + 0.004 * p["rough"] * wander(n, 400, rng))
    levels = {h: (1.0 if h == 1 else 0.7 * b / h ** 0.5) * (0.5 + 0.5 * level ** (0.5 * h)) for h in (1, 2, 3, 4, 6)}
    y = undertones(rough, levels, rng, "saw", reset=reset(p, rng))
    return (y + 0.05 * fit(highpass(breath, 2000.0, 1), y)) * env


# ---- drums ----------------------------------------------------------------------------------------

def subharmonic_drum(piece, p, vel, rng):
    return edges(band(hit(piece, p, vel, rng)), 0.0003, 0.005)


def hit(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    tune = p["tune"]
    acoustic = p["variant"] == "acoustic"
    hard = 0.85 + 0.3 * vel / 127
    if piece in ("kick", "tom"):
        # a master sweeping down, divided: its quartering divider the skin, a triangle master
        # above it, the beater a burst of a divided noise clock
        kick = piece == "kick"
        base = (50.0 if acoustic else 46.0) * tune if kick else rng.uniform(95, 220)
        fall = (2.2 * hard if acoustic else 3.0) if kick else 0.4 * hard
        freq = base * (1 + fall * np.exp(-t / (0.035 if acoustic else 0.06)))
        tau = (0.3 if acoustic else 0.45) * p["decay"] ** 0.5 if kick else 0.25 * (150 / base) ** 0.3
        c = count(4 * freq)
        y = divide(c, {4: np.exp(-t / tau), 2: (0.15 if kick else 0.3) * np.exp(-t / (0.3 * tau))})
        y = down(y, n)
        y = lowpass(y, 5 * base, 1) + 0.3 * lowpass(y, 3000.0, 1) * np.exp(-t / 0.01)
        if acoustic:
            click = down(divide(noise_count(n, 9000.0, rng), {2: 1.0, 3: 0.5}), n) * np.exp(-t / 0.003)
            y = y + 0.2 * hard * fit(click, y)
        return y
    if piece == "snare":
        # a divided falling head, and the wires: dividers of a noise-timed clock
        base = (190.0 if acoustic else 180.0) * tune
        freq = base * (1 + 0.1 * hard * np.exp(-t / 0.02))
        head = down(divide(count(6 * freq), {6: 1.0, 3: 0.3, 4: 0.4}), n) * np.exp(-t / (0.1 if acoustic else 0.06))
        clock = noise_count(n, 14000.0 * tune, rng)
        wires = highpass(down(divide(clock, {2: 1.0, 3: 0.7, 5: 0.5}), n), 1500.0, 1)
        wires = wires * np.exp(-t / (0.15 if acoustic else 0.09))
        return lowpass(head, 8 * base, 1) + (0.8 + 0.3 * rng.uniform()) * fit(wires, head)
    kept = p.setdefault("metals", {}).setdefault(piece, [])
    if len(kept) < (3 if acoustic else 1):
        kept.append(metal(piece, n, tune, acoustic, rng))
        return kept[-1].copy()
    return kept[int(rng.integers(len(kept)))].copy()


# a drum machine's metal: six square masters at fixed, clashing rates (Hz)
SQUARES = (205.3, 304.4, 369.6, 522.7, 540.0, 800.0)


def metal(piece, n, tune, acoustic, rng):
    """Hats and cymbals: masters at clashing ratios, each divided by two and three (an acoustic
    kit's rates drawn for each take, a drum machine's fixed), over dividers of a noise clock."""
    t = times(n)
    decay = DRUM_DECAYS[piece]
    cymbal = piece in ("ride", "crash")
    rates = rng.uniform(250, 900, 6) * tune * (0.7 if cymbal else 1.3) if acoustic else \
        np.array(SQUARES) * tune * (1.0 if cymbal else 1.5)
    clang = np.zeros(n * OVER)
    for rate in rates:
        c = count(np.full(n, 6 * rate), rng.uniform(0, 60))
        clang += divide(c, {2: 1.0, 3: 0.7, 5: 0.4 if cymbal else 0.0})
        clang += 0.5 * master_wave(c)
    clang = down(clang, n)
    wash = down(divide(noise_count(n, 20000.0, rng), {2: 1.0, 3: 0.5}), n)
    out = highpass(clang, 6000.0 if not cymbal else 2500.0, 4) + 0.6 * fit(highpass(wash, 3000.0, 2), clang)
    out = out * np.exp(-t / decay)
    if piece == "ride":
        # the cup: a divided bell-like master low in the metal, ringing longer
        cup = down(divide(count(np.full(n, 4 * 720.0 * tune)), {4: 1.0, 2: 0.3}), n) * np.exp(-t / 0.8)
        out = out + 0.3 * fit(lowpass(cup, 3000.0, 1), out)
    return out


# ---- sound effects --------------------------------------------------------------------------------

def subharmonic_sfx(p, f0, held, vel, rng, release):
    return edges(band(effect(p, f0, held, vel, rng, release)))


def effect(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v, kind = p["variant"], p["kind"]
    if v == "bell":
        # masters at a bell's partial ratios (triangle, near-sine), each pair a little apart and
        # beating, the strike's halving divider the hum, each dying in its own time
        strike = 2 * f0
        out = np.zeros(n)
        for ratio, g, tau in ((1.0, 1.0, 1.5), (1.2 * p["clash"], 0.5, 1.0), (1.5, 0.4, 0.7), (2.0, 0.5, 0.6),
                              (2.76, 0.3, 0.4)):
            if ratio * strike < 10000:
                for apart in (1.0, 1.0 + rng.uniform(0.001, 0.003)):
                    c = count(np.full(n, ratio * strike * apart), rng.uniform())
                    y = down(master_wave(c, "triangle") + (0.5 * divide(c, {2: 1.0}) if ratio == 1.0 else 0.0), n)
                    out += g * y * np.exp(-t / (tau * p["decay"]))
        return lowpass(out, 8000.0, 1)
    if v == "bird":
        chirp, gate = bird_song(f0, t, rng)
        if kind < 0.5:
            # a triangle master on the song: a whistle
            tone = down(master_wave(count(chirp), "triangle"), n)
        else:
            # the song's master divided by four and five: a buzzing, chattering call
            tone = down(divide(count(chirp), {4: 1.0, 5: 0.6}) + 0.3 * master_wave(count(chirp), "triangle"), n)
        return tone * np.clip(np.convolve(gate, np.hanning(130) / 65.5, "same"), 0, 1) * env
    if v == "phone":
        if kind < 0.5:
            # the ringer: two divided tones gated by a twenty-hertz divider of a forty-hertz master
            fc = rng.uniform(800, 1400)
            y = down(divide(count(np.full(n, 2 * fc)), {2: 1.0}) +
                     0.7 * divide(count(np.full(n, 2.4 * fc)), {2: 1.0}), n)
            gate = 0.5 + 0.5 * down(divide(count(np.full(n, 40.0)), {2: 1.0}), n)
            cadence = (np.sin(TWO_PI * rng.uniform(0.3, 0.6) * t) > -0.2).astype(float)
            return lowpass(y, 4000.0, 1) * np.convolve(gate * cadence, np.hanning(200) / 100.5, "same") * env
        # a beeping tone: a divided square gated in a pattern of on and off
        fc = rng.uniform(700, 1600)
        y = down(divide(count(np.full(n, 2 * fc)), {2: 1.0}), n)
        return y * np.convolve(phone_ring(t * 0.25), np.hanning(100) / 50.5, "same") * env
    if v == "shot":
        # a burst of divided noise, dense, and a falling divided thump
        bang = down(divide(noise_count(n, 18000.0, rng), {2: 1.0, 3: 0.8, 4: 0.5}), n) * np.exp(-t / 0.06)
        rate = 60.0 * (1 + 4 * np.exp(-t / 0.02))
        thump = lowpass(down(divide(count(4 * rate), {4: 1.0}), n), 300.0, 1) * np.exp(-t / 0.12)
        return bang + 0.6 * fit(thump, bang)
    if v == "engine":
        if kind < 0.5:
            # the firings: a master at eight times the firing rate, its clock jittered and its
            # dividers at the rate and twice it, misfiring; the throttle wanders
            rate = rng.uniform(8, 30) * np.clip(1 + 0.08 * wander(n, 1.5, rng), 0.8, 1.2)
            c = noise_count(n, 8 * rate, rng, 40.0)
            y = down(divide(c, {8: 1.0, 4: 0.5, 3: 0.3}), n)
            y = lowpass(y, rng.uniform(300, 900), 2)
            return y * np.clip(1 + 0.5 * wander(n, 20, rng), 0.2, 1.8) * env
        # a siren: a swept master, divided
        centre = rng.uniform(500, 900)
        freq = centre * (1 + 0.35 * np.sin(TWO_PI * rng.uniform(0.2, 1.5) * t + rng.uniform(0, TWO_PI)))
        return down(divide(count(4 * freq), {4: 1.0, 2: 0.4}, "saw"), n) * env
    if v == "reverse":
        # a divided noise clock swelling, its rate rising, cut off at the release
        swell = np.clip(t / max(held / SR, 0.1), 0, 1)
        y = down(divide(noise_count(n, 500 + 15000 * swell ** 2, rng), {2: 1.0, 3: 0.6}), n)
        return y * swell ** 3 * (0.5 - 0.5 * np.cos(np.pi * np.clip((held / SR - t) / 0.02 + 1, 0, 1)))
    swell = 0.5 + 0.5 * np.sin(TWO_PI * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    if v == "wind":
        # dividers of an irregular clock whose rate gusts, nearly regular at times (a whistle)
        centre = (400 + 1400 * swell) * (1 + 0.1 * wander(n, 3, rng))
        rush = down(divide(noise_count(n, 4 * centre, rng, 2.0), {2: 1.0, 3: 0.7, 4: 0.5, 6: 0.3}), n)
        whistle = down(divide(noise_count(n, 4 * centre, rng, 60.0), {4: 1.0}), n)
        return lowpass(rush + 0.2 * fit(whistle, rush), 5000.0, 1) * swell * env
    # sea: dense divided noise surging, over a rumble of a slow irregular clock's dividers
    surge = swell ** 2
    foam = down(divide(noise_count(n, 3000 + 9000 * surge, rng), {2: 1.0, 3: 0.6, 5: 0.3}), n)
    rumble = lowpass(down(divide(noise_count(n, 600.0, rng), {2: 1.0, 3: 0.8, 4: 0.6}), n), 200.0, 1)
    return (lowpass(foam, 4000.0, 1) * surge + 0.4 * fit(rumble, foam) * swell) * env
