"""The `sync` family: oscillator synchronisation, the analogue synthesiser's sync lead and its
relatives. Every voice is a slave oscillator tied to a master that runs at the note's pitch f0
and is never heard itself: with hard sync the master restarts the slave's cycle each time it
completes one of its own, with soft sync it turns the slave round (forward for half the master's
cycle, back for the other half, as a triangle core flipped by a square master's edges). The slave
runs at its own, usually higher, frequency r·f0, so each master period holds r cycles of the
slave's wave, cut off (hard) or folded back (soft) where the master restarts it: the wave repeats
at f0, the pitch heard, and its harmonics pile up around the r-th, so the ratio r sets a peak
like a resonance's and the slave's wave (sine, triangle, saw, pulse) the colour around it. Moving
r over a note sweeps that peak through the harmonics; nothing else shapes the timbre but the
envelopes, a fixed gentle tone control on a few voices and a soft clip on distorted guitars.

How each class is voiced: basses are a saw (finger, pick), pulse (synth) or sine (fretless) slave
whose r falls fast from three to six down to just above one as the note decays, so the pluck's
brightness goes with its loudness; brass is a saw (the horn a triangle) slave whose r rises with
the note's level, so it brightens as it swells, with a slight scoop up into the pitch and a
section of three detuned players. Plucked guitars are a sine (nylon), triangle (steel) or pulse
(clean) slave with r decaying from high with a fast pluck envelope; overdriven and distorted ones a
pulse slave at a high, steady r, soft-clipped. Pianos are a triangle slave whose r falls from
high with the struck amplitude, two or three strings of the unison a few cents apart; electric
pianos and mallets a sine slave whose r is high at the strike and drops back to one within tens of
milliseconds (at one a synced sine is the plain sine), with a second slave at an inharmonic
ratio for the tine or the bar's upper partial; clavs a narrow pulse slave; organs two or three
slaves at steady ratios mixed like drawbars, the clip's own mix, with a key click in the top one.
Bowed strings are a saw slave at a moderate, gently wandering r with a slow attack and vibrato,
four detuned voices for an ensemble; pizzicato a plucked triangle slave. Leads are the classic
sync sweep, a saw or pulse slave whose r is moved by an LFO and an envelope; pads soft sync of a
triangle or cosine slave whose r moves slowly, three detuned voices. Voices are two or three
cosine slaves, soft-synced, at ratios r = F/f0 for a vowel's first formants F (recomputed every
sample, so the formants stay put while vibrato moves f0), so each slave's peak lands on the
harmonics nearest its formant, plus a fundamental; a little jitter, vibrato, four detuned
singers for a choir. Flutes are a triangle slave at r near one or two with a chiff at the onset
and breath noise gated by the master's own cycle; clarinets a square slave synced to every half
of the master's cycle and inverted in the second half, so the wave is half-wave antisymmetric and
only odd harmonics sound; oboes a narrow pulse slave at a higher ratio, brighter; saxes a saw
slave whose r follows the breath. Kicks and toms are a synced sine whose master's pitch falls over
the hit, its r high for the beater's first milliseconds; snares a synced triangle with bursts of
synced noise (a stretch of noise read as the slave's wave, a fresh stretch every master cycle);
hats and cymbals six square slaves at inharmonic ratios, each hard-synced to its own high master
at clashing ratios as drum machines' metal is made, decaying, the acoustic kit's ratios drifting
and washed with synced noise. Effects are wide sweeps of r and of f0 (risers, falling shots),
synced noise for wind, sea and blasts, bells of a few synced sines at a bell's ratios.

Unlike every other family: no partials are summed as the timbre (additive) and no filter makes
it (subtractive, vocoder): the peak the ear hears as a resonance is the slave's own frequency.
Nothing is a waveguide, delay line or modal resonator (physical); no operator modulates a phase
(fm) and no phase is bent within a cycle that still runs once a period (phasedist): the slave
runs freely at its own rate and is only restarted or turned round, and no falling window is put
over it. No table is stored or scanned (wavetable) and no grain is fired or overlapped (granular,
fof): a FOF's grains decay and overlap, a synced slave keeps its level until the master cuts it.
Nothing is stepped, sample-held or crushed (chiptune), no spectrum is drawn frame by frame
(spectral), there is no wave folder or low-pass gate (westcoast), no surface read along an orbit
(terrain), no random walk of breakpoints (gendyn), no dynamical system integrated (limitcycle) and
no simulated object read at the pitch (scanned): two oscillators, one resetting the other.

Band-limiting: every voice is made at OS times the sample rate, each step in the wave (the
master's restarts, a saw's or a pulse's own edges inside the master's cycle) is smoothed by a
polyBLEP residual placed at its exact fractional position (the corners a restart leaves in a sine
or a triangle are left to the oversampling), and the result is decimated through a low-pass flat
to about 13 kHz and closed by 16.5 kHz. The slave's frequency is held below TOP_HZ and r at one or
more, so high notes get duller rather than folding. A ratio held for long is kept off the whole
numbers from two up (`steady`), where the slave's cycles would fit the master's exactly and the
note would sound at r·f0; swept ratios only pass through them. A DC blocker takes off the offset a
cut-off wave leaves, which moves as r does. Synced noise is noise, and is not band-limited.
"""

import numpy as np
from scipy import signal

from voices import (DRUM_DECAYS, SR, VOWELS, adsr, bird_song, decaying, drum_samples, effect_frame, phone_ring,
                    swept_drum_pitch, synth_voice_frame, times, vibrato, wander)

OS = 2  # oversampling of the synced oscillators, on top of the polyBLEP corrections
TOP_HZ = 11000.0  # the slave's frequency is kept below this
EDGES = {"saw": ((0.0, -2.0),), "pulse": ((0.0, 2.0), (None, -2.0))}  # steps inside a slave cycle: (where, size)


# ---- the oscillators ----------------------------------------------------------------------------

def wave_at(wave, psi, width=0.5):
    """The slave's wave at phase psi (cycles). Triangle and cosine start at their peak, so that
    turned round at phase zero (soft sync) they stay smooth."""
    frac = psi - np.floor(psi)
    if wave == "saw":
        return 2 * frac - 1
    if wave == "pulse":
        return np.where(frac < width, 1.0, -1.0)
    if wave == "tri":
        return np.abs(4 * frac - 2) - 1
    if wave == "cos":
        return np.cos(2 * np.pi * psi)
    return np.sin(2 * np.pi * psi)


def up(value, n):
    return np.repeat(np.broadcast_to(np.asarray(value, dtype=np.float64), (n,)), OS)


# the decimator's low-pass ends its pass band short of the sample rate's Nyquist, so little of what
# lies just above it folds back just below
DECIMATOR = signal.firwin(40 * OS + 1, 0.46 * SR, fs=SR * OS, window=("kaiser", 7.0))


def down(y):
    """Back from the oversampled rate to the sample rate."""
    return signal.resample_poly(y, 1, OS, window=DECIMATOR)[:y.size // OS]


def capped(ratio, freq):
    """r held at one or more and the slave's frequency r·f below TOP_HZ."""
    freq = np.asarray(freq, dtype=np.float64)
    return np.clip(ratio, 1.0, np.maximum(1.0, TOP_HZ / np.maximum(freq, 1.0)))


def steady(r, f0):
    """A ratio to be held: kept off the whole numbers from two up, where r slave cycles would fit
    the master's exactly and the note would sound at r·f0 instead, and under TOP_HZ."""
    top = TOP_HZ / (1.05 * f0)
    r = float(min(r, top))
    if r < 1.75:
        return max(1.0, r)
    k = np.floor(r)
    held = k + 0.3 + 0.4 * (r - k)
    return held if held <= top else k - 0.5


def glide(r):
    """A slowly moving ratio warped to hurry past the whole numbers and linger between them."""
    return r + 0.9 * np.sin(2 * np.pi * r) / (2 * np.pi)


def blep(out, at, u, jump, before):
    """A polyBLEP residual for a step of `jump` at fractional offset u (0 to 1 past it, or −1 to 0
    before it) added to the samples `at`."""
    if before:
        out[at] += 0.5 * jump * (1 + u) ** 2
    else:
        out[at] -= 0.5 * jump * (1 - u) ** 2


def synced(freq, ratio, wave="saw", width=0.5, soft=False, mirror=False, keep=False):
    """A slave of `wave` at `ratio` times the master `freq` (both a number or one a sample),
    hard-synced (restarted each master cycle) or `soft` (turned round at each half of it).
    `mirror` restarts it every half cycle and inverts every second half, a half-wave
    antisymmetric wave of odd harmonics. Returned at the sample rate, or oversampled (`keep`)."""
    n = np.size(freq)
    f = up(freq, n)
    rate = SR * OS
    dm = f / rate
    m = np.cumsum(dm) - dm[0]
    q = capped(up(ratio, n), f)
    if mirror:
        m, dm, q = 2 * m, 2 * dm, q / 2
    cycle = np.floor(m)
    x = m - cycle
    sign = 1.0 - 2.0 * (cycle % 2) if mirror else np.ones_like(x)
    if soft:
        # turned round mid-cycle and back at the restart: the wave is continuous, its corners soft
        y = sign * wave_at(wave, q * np.minimum(x, 1 - x), width)
        return y if keep else down(y)
    psi = q * x
    y = sign * wave_at(wave, psi, width)
    flip = -1.0 if mirror else 1.0
    start = float(wave_at(wave, np.zeros(1), width)[0])
    # the master's restarts: the wave jumps from where the slave had got to back to its start
    at = np.nonzero(x < dm)[0]
    jump = sign[at] * start - flip * sign[at] * wave_at(wave, q[at] - 1e-9, width)
    blep(y, at, x[at] / dm[at], jump, False)
    at = np.nonzero(x > 1 - dm)[0]
    jump = flip * sign[at] * start - sign[at] * wave_at(wave, q[at] - 1e-9, width)
    blep(y, at, (x[at] - 1) / dm[at], jump, True)
    # the slave's own steps inside the master's cycle, only those before the restart cuts it
    dpsi = q * dm
    for where, size in EDGES.get(wave, ()):
        off = width if where is None else where
        shifted = psi - off
        frac = shifted - np.floor(shifted)
        at = np.nonzero((frac < dpsi) & (psi - frac > 1e-9))[0]
        blep(y, at, frac[at] / dpsi[at], size * sign[at], False)
        at = np.nonzero((frac > 1 - dpsi) & (psi - frac + 1 < q - 1e-9))[0]
        blep(y, at, (frac[at] - 1) / dpsi[at], size * sign[at], True)
    return y if keep else down(y)


def synced_noise(freq, ratio, rng, fresh=True, cells=24):
    """Noise as the slave's wave: a stretch of `cells` random values a slave cycle, read from its
    start at each master restart (a buzz at the master's rate), a fresh stretch every cycle if
    `fresh` (a noise whose grain the master and the ratio set)."""
    n = np.size(freq)
    freq = np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,))
    m = np.cumsum(freq) / SR
    cycle = np.floor(m).astype(np.int64)
    x = m - cycle
    reach = np.broadcast_to(np.asarray(ratio, dtype=np.float64), (n,))
    length = int(np.ceil(float(np.max(reach)) * cells)) + 2
    table = rng.standard_normal(length * 8)
    starts = rng.integers(0, table.size - length, cycle[-1] + 1) if fresh else np.zeros(cycle[-1] + 1, np.int64)
    pos = starts[cycle] + reach * x * cells
    i = pos.astype(np.int64)
    frac = pos - i
    return table[i] + frac * (table[i + 1] - table[i])


def settle(y):
    """A DC blocker: the offset a cut-off wave leaves moves with r."""
    return signal.lfilter([1.0, -1.0], [1.0, -0.998], y)


def tone(y, cutoff):
    """A fixed one-pole tone control."""
    a = np.exp(-2 * np.pi * cutoff / SR)
    return signal.lfilter([1 - a], [1.0, -a], y)


def tilt(y):
    """A first difference: a fixed lift of the highs, for the metals."""
    return np.diff(y, prepend=0.0)


def unison(make, freq, cents, count):
    """`count` voices spread over ±cents, summed."""
    offsets = np.linspace(-cents, cents, count) if count > 1 else [0.0]
    return sum(make(freq * 2 ** (c / 1200)) for c in offsets) / np.sqrt(count)


def master_phase(freq):
    m = np.cumsum(freq) / SR
    return m - np.floor(m)


# ---- notes --------------------------------------------------------------------------------------

def sync_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    return settle(voice(cls, p, f0, held, n, vel, rng))


def voice(cls, p, f0, held, n, vel, rng):
    v, b, reach, move, width = p["variant"], p["bright"], p["ratio"], p["sweep"], p["width"]
    t = times(n)
    flat = np.full(n, f0)
    hard = 0.85 + 0.3 * vel / 127  # a harder note starts with the slave further past the master
    if cls == "bass":
        if v == "synth":
            env = adsr(n, held, 0.004, 0.25, 0.6, 0.05)
            r = 1.3 + (2.5 + 2 * move) * b * hard * np.exp(-t / (0.12 * p["decay"]))
            return synced(flat, r, "pulse", width) * env
        if v == "pick":
            env = decaying(n, held, 0.9 * p["decay"], 0.06)
            return synced(flat, 1.4 + 4.5 * reach * b * hard * np.exp(-t / 0.035), "saw") * env
        if v == "fretless":
            env = decaying(n, held, 1.6 * p["decay"], 0.06)
            freq = f0 * (1 + 0.03 * np.exp(-t / 0.08))
            return synced(freq, 1.05 + 1.8 * reach * b * np.exp(-t / 0.25), "sine") * env
        env = decaying(n, held, 1.2 * p["decay"], 0.06)
        return synced(flat, 1.1 + 2.8 * reach * b * hard * np.exp(-t / 0.07), "saw") * env
    if cls == "brass":
        env = adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.85, 0.1)
        freq = vibrato(n, f0, p["vibrato"] * 0.5, p["rate"], rng) * (1 - 0.025 * np.exp(-t / 0.05))
        top, wave, cut, count = {"trumpet": (3.2, "saw", 6000, 1), "trombone": (2.4, "saw", 3500, 1),
                                 "horn": (1.8, "tri", 2500, 1), "section": (2.8, "saw", 4500, 3)}[v]
        # the slave runs further past the master as the player blows harder: brighter as it swells
        held_r = steady(1.0 + top * reach * min(b, 1.3) * 0.85 ** 1.5, f0)
        r = 1.0 + (held_r - 1.0) * (env / 0.85) ** 1.5
        return tone(unison(lambda f: synced(f, r, wave), freq, 8, count), cut) * env
    if cls == "guitar":
        if v in ("overdrive", "distortion"):
            env = adsr(n, held, 0.004, 0.4, 0.75, 0.1) * decaying(n, held, 3.0 * p["decay"], 0.1)
            r = steady((2.5 if v == "overdrive" else 4.0) * reach * (0.8 + 0.2 * b), f0) * (1 + 0.4 * np.exp(-t / 0.1))
            drive = p["drive"] * (1.0 if v == "overdrive" else 2.5)
            # clipped at the oversampled rate, so the clip's own harmonics fold less
            wet = np.tanh(drive * synced(flat, r, "pulse", width, keep=True) * up(env, n)) / np.tanh(drive)
            return tone(down(wet), 5000)
        wave, top, tau, life = {"nylon": ("sine", 3.0, 0.08, 0.9), "steel": ("tri", 6.0, 0.15, 1.2),
                                "clean": ("pulse", 3.0, 0.2, 1.6)}[v]
        env = decaying(n, held, life * p["decay"], 0.1)
        out = synced(flat, 1.05 + top * reach * b * hard * np.exp(-t / tau), wave, width)
        return (tone(out, 3500) if v == "clean" else out) * env
    if cls == "keys":
        if v == "organ":
            env = adsr(n, held, 0.008, 0.1, 1.0, 0.05)
            low, mid, high = p["levels"]
            click = 3.0 * np.exp(-t / 0.004)
            out = (low * synced(flat, 1.0, "tri") + mid * synced(flat, 2.5, "sine")
                   + high * b * synced(flat, steady(4.5, f0) + click, "pulse", 0.5))
            return out * env
        if v == "epiano":
            env = decaying(n, held, 1.5 * p["decay"], 0.15)
            bark = synced(flat, 1.0 + 3.0 * b * hard * np.exp(-t / 0.05), "sine")
            tine = synced(flat, 6.8, "sine") * np.exp(-t / 0.06)
            return (bark + 0.3 * b * hard * tine) * env
        if v == "mallet":
            env = decaying(n, held, 0.5 * p["decay"], 0.3)
            bar = synced(flat, 1.0 + 8.0 * b * hard * np.exp(-t / 0.012), "sine")
            upper = synced(flat, 3.93, "sine") * np.exp(-t / 0.05)
            return (bar + 0.5 * b * upper) * env
        if v == "clav":
            env = decaying(n, held, 0.35 * p["decay"], 0.03)
            return synced(flat, steady(2.4, f0) + 2.0 * b * np.exp(-t / 0.08), "pulse", 0.5 * width) * env
        low = (220 / f0) ** 0.3
        env = decaying(n, held, 1.2 * p["decay"] * low, 0.15)
        r = 1.0 + 5.0 * reach * b * hard * np.exp(-t / (0.25 * low))
        return unison(lambda f: synced(f, r, "tri"), flat, 0.8 * p["tune"] + 0.6, 3 if f0 > 200 else 2) * env
    if cls == "strings":
        if v == "pizzicato":
            env = decaying(n, held, 0.3 * p["decay"], 0.1)
            return synced(flat, 1.0 + 3.0 * b * np.exp(-t / 0.03), "tri") * env
        env = adsr(n, held, rng.uniform(0.1, 0.35), 0.5, 0.9, 0.3)
        freq = vibrato(n, f0, 0.006 + p["vibrato"] * 0.5, p["rate"], rng)
        base, cut = {"violin": (1.6, 5000), "cello": (1.25, 2500), "ensemble": (1.5, 4000)}[v]
        # the bow's pressure wanders a little, and the slave's reach with it
        r = steady(base * reach * (0.85 + 0.15 * b) + 0.2, f0) + 0.3 * (env / 0.9 - 1) + 0.06 * wander(n, 3, rng)
        out = unison(lambda f: synced(f, r, "saw"), freq, 10, 4 if v == "ensemble" else 1)
        return tone(out, cut) * env
    if cls == "synth":
        env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
        cents = 1200 * p["detune"]
        if v == "saw_lead":
            # the classic sync sweep: the slave's ratio swung by the LFO and pushed up at the attack
            r = 1.5 + (2 + 2.5 * b) * move * (0.6 * lfo + 0.4 * np.exp(-t / 0.25))
            return unison(lambda f: synced(f, r, "saw"), freq, cents, 2) * env
        if v == "square_lead":
            r = 1.3 + 3.0 * b * move * np.exp(-t / (0.2 * p["decay"])) + 0.5 * lfo
            return unison(lambda f: synced(f, r, "pulse", 0.5), freq, cents, 2) * env
        # a pad's ratio moves slowly, so it is warped not to dwell on a whole number (where the
        # slave alone would sound), and a slave at one holds the fundamental under it
        wave, r = ("tri", glide(1.5 + 1.5 * move * lfo)) if v == "pad" else ("cos", glide(1.2 + 4.0 * move * b * lfo))
        return unison(lambda f: synced(f, r, wave, soft=True) + 0.3 * synced(f, 1.0, "cos", soft=True), freq,
                      cents, 3) * env
    if cls == "vocal":
        env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
        vowel = "u" if v == "ooh" else p["vowel"]
        freq = vibrato(n, f0, 0.012 + p["vibrato"], p["rate"], rng)
        gains = (1.0, 0.5, 0.25 * b)

        def singer(f):
            f = f * (1 + 0.002 * wander(n, 20, rng))
            # one slave a formant, its ratio F/f0 followed sample by sample so the formant holds still
            out = 0.4 * synced(f, 1.0, "cos", soft=True)
            for formant, gain in zip(VOWELS[vowel][:3], gains):
                out = out + gain * synced(f, formant * p["tune"] / f, "cos", soft=True)
            return out
        return unison(singer, freq, 14, 4 if v == "choir" else 1) * env
    if cls == "woodwinds":
        env = adsr(n, held, rng.uniform(0.02, 0.06), 0.2, 0.9, 0.08)
        freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
        if v == "flute":
            r = 1.15 + 0.35 * b * reach + 1.5 * np.exp(-t / 0.03)  # the chiff: the slave overshoots at the onset
            # breath gated by the master's cycle, as a jet's noise comes in puffs at the pitch
            puff = 0.6 + 0.4 * np.cos(2 * np.pi * master_phase(freq))
            breath = tone(tilt(rng.standard_normal(n)), 6000) * puff
            return (synced(freq, r, "tri") + 0.06 * b * breath) * env
        if v == "clarinet":
            r = 1.0 + 0.8 * b * reach * (0.6 + 0.4 * env)
            return tone(synced(freq, r, "pulse", 0.5, mirror=True), 3000) * env
        if v == "oboe":
            return tone(synced(freq, steady(2.2 + 0.8 * b * reach, f0), "pulse", 0.5 * width), 6000) * env
        r = 1.0 + (steady(1.4 + 1.1 * b * reach, f0) - 1.0) * env / 0.9
        breath = tone(rng.standard_normal(n), 3000) * (0.7 + 0.3 * np.cos(2 * np.pi * master_phase(freq)))
        return (tone(synced(freq, r, "saw"), 4500) + 0.04 * breath) * env
    return np.zeros(n)


# ---- drums --------------------------------------------------------------------------------------

METAL = (1.0, 1.4826, 1.8003, 2.5461, 3.8968, 2.6301)  # a drum machine's six clashing oscillators


def sync_drum(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    tune = p["tune"]
    acoustic = p["variant"] == "acoustic"
    if piece in ("kick", "tom"):
        rate = swept_drum_pitch(piece, tune, t, rng)
        # the beater: the slave far past the master for a few milliseconds, then a plain falling sine
        r = 1.0 + (2.5 if acoustic else 1.2) * np.exp(-t / 0.008) + (0.3 if piece == "tom" else 0.0) * np.exp(-t / 0.1)
        out = synced(rate, r, "sine") * np.exp(-t / DRUM_DECAYS[piece])
        if acoustic:
            out = out + 0.25 * synced_noise(np.full(n, 900.0), 3.0, rng) * np.exp(-t / 0.004)
        return settle(out)
    if piece == "snare":
        head = synced(np.full(n, 190 * tune), 1.6 + 2.0 * np.exp(-t / 0.01), "tri") * np.exp(-t / 0.08)
        wires = tilt(synced_noise(np.full(n, 190 * tune * 4), 2.5, rng)) * np.exp(-t / (0.14 if acoustic else 0.09))
        return settle(head + 0.5 * wires)
    # a clip's kit keeps the metal it has made: a drum machine's circuit sounds the same at every
    # hit, an acoustic cymbal one of a few takes, chosen at random (and rendering a long ring
    # anew at every hit would be slow)
    kept = p.setdefault("metals", {}).setdefault(piece, [])
    if len(kept) < (4 if acoustic else 1):
        kept.append(metal(piece, n, tune, acoustic, rng))
        return kept[-1].copy()
    return kept[int(rng.integers(len(kept)))].copy()


def metal(piece, n, tune, acoustic, rng):
    """Six square slaves, each hard-synced to its own master at a drum machine's clashing ratios,
    summed and lifted; the acoustic kit's ratios drift and are washed with synced noise."""
    t = times(n)
    decay = DRUM_DECAYS[piece]
    m = min(n, int(min(8 * decay, 1.5) * SR))  # past eight decay times it is silent anyway
    s = t[:m]
    base = rng.uniform(380, 560) * tune * (1.4 if piece in ("hat", "open_hat") else 1.0)
    ratios = rng.uniform(2.5, 6.5, len(METAL))
    out = np.zeros(m)
    for master, r in zip(METAL, ratios):
        drift = r * (1 + 0.03 * wander(m, 6, rng)) if acoustic else r
        out += synced(np.full(m, base * master), drift, "pulse", 0.5)
    out = tilt(out) / np.sqrt(len(METAL))
    if acoustic or piece == "crash":
        wash = tilt(synced_noise(np.full(m, base * 2.3), 4.0, rng, cells=4))
        out = out + (0.8 if acoustic else 0.4) * wash
    if piece == "ride":
        out = out + 0.5 * synced(np.full(m, rng.uniform(500, 800) * tune), 2.7, "tri") * np.exp(-s / 0.4)
    ring = np.zeros(n)
    ring[:m] = settle(out) * np.exp(-s / decay)
    return ring


# ---- sound effects ------------------------------------------------------------------------------

def sync_sfx(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v = p["variant"]
    move = p["sweep"]
    if v == "bell":
        # a bell's partials each a sine slave synced to its own master, bright at the strike
        out = np.zeros(n)
        for ratio, gain, tau in ((1.0, 1.0, 1.5), (2.76, 0.6, 0.8), (5.40, 0.4, 0.4), (8.93, 0.25, 0.2)):
            r = 1.0 + 1.5 * np.exp(-t / 0.03)
            out += gain * synced(np.full(n, 2 * f0 * ratio), r, "sine") * np.exp(-t / tau)
        return settle(out)
    if v == "bird":
        chirp, gate = bird_song(f0, t, rng)
        r = 2.0 + 0.8 * np.sin(2 * np.pi * rng.uniform(3, 9) * t)
        return settle(synced(np.minimum(chirp, 8000) / r, r, "sine") * gate * env)
    if v == "phone":
        ring = synced(np.full(n, 250.0), 4.0, "pulse", 0.5) + synced(np.full(n, 250.0), 5.0, "tri")
        return settle(ring * phone_ring(t) * env)
    if v == "shot":
        fall = 60 + 1800 * np.exp(-t / 0.02)
        blast = synced_noise(fall, 1.0 + 8.0 * np.exp(-t / 0.03), rng, cells=12) * np.exp(-t / 0.06)
        thump = synced(55 + 60 * np.exp(-t / 0.03), 1.0 + 2.0 * np.exp(-t / 0.01), "sine") * np.exp(-t / 0.12)
        return settle(blast + 0.6 * thump)
    if v == "engine":
        rate = rng.uniform(8, 30) * (1 + 0.05 * wander(n, 2, rng))
        # each turn of the crank restarts a fast pulse slave: a rattle of firings at the engine's rate
        r = rng.uniform(12, 30) * (1 + 0.1 * wander(n, 1, rng))
        return settle((synced(rate, r, "pulse", 0.3) + 0.5 * synced_noise(rate, r, rng, cells=6)) * env)
    if v == "reverse":
        # a riser: the master and the slave's ratio both sweep up together
        swell = np.clip(t / max(held / SR, 0.1), 0, 1)
        freq = f0 * 2 ** (2 * swell)
        out = synced(freq, 1.0 + (6.0 + 4.0 * move) * swell ** 2, "saw") * swell ** 3
        return settle(out * (t < held / SR + 0.05))
    swell = 0.5 + 0.5 * np.sin(2 * np.pi * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    if v == "wind":
        # the gusts raise the master: a whistle in the noise rising as the wind blows harder
        whistle = 250 + 500 * swell * (1 + 0.1 * wander(n, 3, rng))
        out = synced_noise(whistle, 2.0 + 3.0 * swell, rng, fresh=True, cells=3)
        out = out + 0.3 * synced(whistle, 2.0 + 2.0 * swell, "cos", soft=True)
        return settle(tone(out, 3000) * swell * env)
    surge = synced_noise(40 * (1 + 0.3 * wander(n, 5, rng)), 6.0, rng, cells=30)
    foam = tilt(synced_noise(np.full(n, 300.0), 4.0, rng, cells=8)) * swell ** 2
    return settle(tone(0.6 * surge + foam, 2500) * swell * env)
