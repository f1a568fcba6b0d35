"""The `shifter` family: frequency shifting, single-sideband modulation as a frequency shifter
does it. Every voice is a source, harmonic or noisy, whose whole spectrum is moved by a constant
number of hertz rather than scaled by a ratio: the source x is made analytic, x + i·H[x] (H the
Hilbert transform), which keeps only its positive frequencies, turned by exp(i·2π∫s dt), and its
real part taken. A component at f comes out at f + s and nowhere else; a harmonic series at
spacing g, shifted by s, gives partials at k·g + s, harmonic only when s is a multiple of g, so
the family's timbres come from how far the partials sit off the harmonics and from how the shift
moves over the note. To keep a note in tune its source is "placed": a series at spacing r·f0
whose fundamental, r·f0, is shifted by s = f0 − r·f0, so the lowest partial lands on f0 and the
others at f0 + (k − 1)·r·f0: harmonic for r = 1, a little stretched for r just above one (strings
and pianos), far off the harmonics for a bar's or a bell's r; r, and with it s, may move over
the note (an onset whose upper partials converge as a reed, lips or a bow lock to the pitch).
Other voices keep the spacing and move a copy by a few hertz, a small fraction of f0: every
partial of the copy then beats against the source's at the same rate, where a unison detuned by
a ratio beats faster the higher the partial; a copy moved by exactly f0 lands on the harmonics
between (odd harmonics onto the even); copies moved by a share of f0 that climbs for ever, each
faded in at the harmonics and out a harmonic higher, make a barber pole. The shift of noise
moves a band: a low band of noise shifted by a moving amount is a band of fixed width whose
centre climbs and falls, which no filter is swept to make.

The Hilbert transform is taken by FFT (the analytic signal of each note's whole buffer, as
scipy.signal.hilbert takes it, computed here with the band limits folded in), not by an allpass
pair: the notes are rendered whole, so the buffer is at hand, and the FFT's quadrature is exact,
so the unwanted sideband is gone (more than 100 dB down) rather than left 30 to 50 dB down at a
few degrees of phase error as an IIR quadrature network leaves it, a mirrored, inharmonic ghost
that would ring under every voice; the same transform also sets the band a source may hold. A
note's buffer is padded with zeros before the transform, so a sharp onset's Hilbert transform
does not wrap round onto its tail. One transform serves every shift of a source (a chorus's
copies are turns of one analytic signal).

Band-limiting and the mirror: a downward shift moves anything below |s| past zero, where it
would come back as a mirrored positive frequency, and an upward one can carry partials past the
band's top; so every analytic signal keeps only the band from FLOOR_HZ − min(s) to TOP_HZ −
max(s) over the note (edges tapered over RAMP_HZ), and every source is built with no partial
above that top (nor above SOURCE_TOP, where it would alias as it is made), so no shifted partial
lies below about 10 Hz or above TOP_HZ + RAMP_HZ. A placed source's fundamental, r·f0, sits at
f0 − s, inside the band for any note above 20 Hz. The sources are sums of harmonics from the
Chebyshev recurrence, shaped per class (a pluck's position, a bell's formant, a vowel), with a
roll-off per partial that envelopes move for the brightness. The one voice that is clipped
(driven guitars) is made at OS times the rate, and the analytic signal's band, ending at TOP_HZ,
is itself the decimation filter. A note's first millisecond and last ten are faded.

How each class is voiced: basses are placed plucked series, stretched a little, whose roll-off
falls fast from bright with the pluck, the pick's with a clank of its upper partials shifted off
the harmonics for a dozen milliseconds; fretless basses dark, sliding into the pitch, with a
copy beating a few tenths of a hertz off; synth basses a saw source beside a copy shifted up by
half the spacing and gliding back into unison, an inharmonic zap that settles into slow phasing.
Brass is a series with a bell's formant (higher for the trumpet, lower for the trombone and
horn), its roll-off rising with the note's level, placed with a spacing that starts off the pitch
and converges within tens of milliseconds (the lips locking), a scoop, lip noise shifted with
it, and a section's players as chorus copies a few hertz apart. Plucked guitars are placed
series with a pluck's nulls and a stretch (slight for nylon, most for steel), darkening as they
decay, steel with a course's second string as a copy a fraction of a hertz up, clean with the
shifter's chorus; overdriven and distorted guitars a clipped source at four times the rate,
doubled by a copy moved a few tenths of a percent. Pianos are a hammered series placed with a
spacing a little above f0 (partials stretched sharp, more up the keyboard) and a hammer knock,
the unison's strings copies a fraction of a hertz apart; electric pianos a near-sine with a tine:
the note's own near-sine shifted up by a little over six times the pitch, off the harmonics,
gone in tens of milliseconds; mallets a source spaced 2.93·f0 shifted down onto f0, partials at
1, 3.93, 6.86 and 9.79 times the note, near a tuned bar's, the upper dying fast; organs drawbar
stops at the first, second, third, fourth and eighth harmonics with a key click, beside a copy
whose shift swings a few hertz up and down, slow or fast (a rotor's chorale or tremolo, every
partial moved by the same hertz); clavs a bright, narrow-pluck series with a copy shifted up a
quarter of the pitch gliding back, the key's thwack. Bowed strings are a series with a body's
and a bridge's formants, the roll-off following the bow's swell, vibrato, bow noise shifted with
it, placed with a spacing that converges at the onset (the bow's scratch before the string
locks), an ensemble as three chorus copies; pizzicato is plucked. Saw leads are a saw source
with copies moved up and down by a little under a percent, the beat swung by the LFO; square
leads the odd harmonics with a copy shifted by exactly the pitch onto the even ones, faded in
and out by the LFO (a square filling towards a saw, always in tune); pads a soft saw with the
chorus; sweep pads a saw under the barber pole, partials gliding upward for ever over the note.
Voices are a series shaped by a vowel's formants at the note, with jitter, shimmer and breath
shifted with it, the spacing converging at the onset; a solo singer with one copy beating a
little off, a choir two singers with chorus copies each, an ooh one dark singer in a wider
chorus. Clarinets are the odd harmonics with the same spectrum shifted by the pitch, a little of
it, for the weak even harmonics; flutes a near-sine series with a chiff and breath: a low band
of noise shifted up to sit around the first harmonics; oboes and saxes series with a nasal
formant (the sax's lower, its roll-off following the breath, with breath noise); every wind's
spacing settles at the onset. Kicks and toms are a skin's series (spaced 0.59 of the pitch for
acoustic skins and toms, modes near 1, 1.59, 2.18 and 2.77; a harmonic near-sine for a drum
machine's kick) moved onto the pitch and down from above by a shift falling to nothing, so every
mode falls by the same hertz, with a beater's upper partials gone in milliseconds; snares such a
head, a rattle of a dense buzz shifted off its harmonics and wire noise; hats and cymbals two to
four combs of evenly spaced lines, dense harmonic sources shifted up by amounts that are no
multiple of their spacings, clashing, their tops dulling as they ring, an acoustic kit's shifts
wandering so the lines shimmer, washed with noise, the ride with a bell placed under it.
Effects: bells a source spaced 1.37 times the strike shifted onto it (partials at 1, 2.37, 3.74,
5.11 ...) settling as it rings, over a hum; birds a fixed whistle whose shift draws the song;
telephones two tones whose shift flips twenty times a second; shots a dense buzz shifted down
from high as the blast falls, a thump and a crack; engines a buzz on the firing rate beside a
copy shifted off its harmonics by a wandering share of the rate; risers a harmonic source
shifted up further and further, from harmonic to clanging; wind a low band of noise shifted up
and down by the gusts, a whistling band over hiss; sea a surge's noise shifted by its swell, over
a rumble.

Unlike every other family: the timbre is a spectrum moved, not made. No partial has an envelope
of its own summed into a tone (additive: the sources here are fixed harmonic series with a
per-class shape and one roll-off, and what sets each voice is the shift that moves all of them
by the same hertz). No filter is swept to shape the timbre (subtractive; only noise is band-
limited before it is shifted, and a fixed one-pole tone control sits on a few voices); no carrier
goes through a channel bank (vocoder); no waveguide, delay line or modal resonator rings
(physical: bars, bells and skins are shifted series, not modes). No operator modulates a phase
(fm: its sidebands are Bessel-weighted and spaced by the modulator; a shift adds one offset, no
sidebands), no table is stored or scanned (wavetable), no grain is fired (granular, fof) and no
phase is bent within a cycle (phasedist); phasedist's ring modulation is double-sideband, every
component split into a sum and a difference, where this shift is single-sideband, each component
moved one way only, which ring modulation cannot do. Nothing is stepped, sample-held or crushed
(chiptune); no spectrum is drawn frame by frame and overlap-added (spectral: here one transform
of the whole note makes it analytic and the shift runs in time, sample by sample); there is no
wave folder or low-pass gate (westcoast), no surface read along an orbit (terrain), no random
walk of breakpoints (gendyn), no dynamical system integrated (limitcycle), no simulated object
scanned (scanned), no slave restarted by a master (sync), no staircase of Walsh functions (walsh)
and no closed-form geometric series (dsf: its inharmonic spectra come from a carrier and a
spacing set apart as ratios of the note; here a spacing and an offset in hertz, the offset moving
every partial alike).
"""

import numpy as np
from scipy import fft as sfft
from scipy import signal

from voices import (DRUM_DECAYS, SR, adsr, bird_song, decaying, drum_samples, edges, effect_frame, highpass, lowpass,
                    noise, phone_ring, soft, synth_voice_frame, times, vibrato, vowel_envelope, wander)

TWO_PI = 2 * np.pi
TOP_HZ = 12000.0  # no partial lies above this once shifted
FLOOR_HZ = 20.0  # nor below this: what a downward shift would carry lower is taken out before it
RAMP_HZ = 10.0  # the width of the band edges' raised-cosine tapers
SOURCE_TOP = 0.47 * SR  # a source's own partials stay below this, shifted or not
MAX_PARTIALS = 64
PAD = 4096  # zeros after a note before its transform, so the onset's transient does not wrap round
OS = 4  # oversampling of the one voice that is clipped (driven guitars)
K = np.arange(1, MAX_PARTIALS + 1, dtype=np.float64)


# ---- the shifter ----------------------------------------------------------------------------------

def running(freq, rate=SR):
    """The running phase of `freq` (Hz: a number, or one value a sample)."""
    return TWO_PI * np.cumsum(freq) / rate


def analytic(x, lo=FLOOR_HZ, hi=TOP_HZ, rate=SR):
    """x + i·H[x], the note's analytic signal, from one transform of the whole note: the positive
    frequencies doubled, the negative ones dropped. Only the band lo ... hi is kept, its edges
    tapered over RAMP_HZ, so what a shift would carry below FLOOR_HZ (and past zero, where it
    would come back mirrored) or above TOP_HZ is gone before the shift."""
    n = x.size
    m = sfft.next_fast_len(n + PAD)
    spec = sfft.rfft(x, m)
    f = np.arange(spec.size) * rate / m
    hi = min(hi, SOURCE_TOP)
    rise = np.clip((f - (lo - RAMP_HZ)) / RAMP_HZ, 0.0, 1.0)
    fall = np.clip((hi + RAMP_HZ - f) / RAMP_HZ, 0.0, 1.0)
    gain = (0.5 - 0.5 * np.cos(np.pi * rise)) * (0.5 - 0.5 * np.cos(np.pi * fall))
    gain[0] = 0.0
    full = np.zeros(m, dtype=np.complex128)
    full[:spec.size] = 2.0 * spec * gain
    if m % 2 == 0:
        full[m // 2] = 0.0
    return sfft.ifft(full)[:n]


def turn(z, shift, rate=SR):
    """The analytic signal turned by the running phase of `shift` (Hz, a number or one value a
    sample) and its real part taken: every component moved up by the shift (down, if negative),
    one sideband only."""
    s = np.broadcast_to(np.asarray(shift, dtype=np.float64), z.shape)
    return np.real(z * np.exp(1j * running(s, rate)))


def bounds(shifts):
    """The band a source may hold so that every shift in `shifts` keeps it inside FLOOR_HZ ... TOP_HZ."""
    low = min(float(np.min(s)) for s in shifts)
    high = max(float(np.max(s)) for s in shifts)
    return FLOOR_HZ - low, TOP_HZ - high


def shifted(x, shift, rate=SR):
    """x with its whole spectrum moved by `shift` Hz."""
    lo, hi = bounds([shift])
    return turn(analytic(x, lo, hi, rate), shift, rate)


def spread(x, shifts, gains):
    """One source moved by several shifts at once, from one transform, weighted and summed."""
    lo, hi = bounds(shifts)
    z = analytic(x, lo, hi)
    return sum(g * turn(z, s) for s, g in zip(shifts, gains))


def harmonics(freq, shape, roll=None, top=TOP_HZ, rate=SR):
    """The source: Σ shape_k · roll^(k−1) · sin(k·φ), φ the running phase of the spacing `freq`,
    for as many partials as stay below `top` (and below SOURCE_TOP) at the spacing's highest.
    shape_k and roll may be numbers or one value a sample; sin(k·φ) comes from the Chebyshev
    recurrence sin((k+1)φ) = 2 cos φ · sin kφ − sin((k−1)φ), a few multiplications a partial."""
    freq = np.broadcast_to(np.asarray(freq, dtype=np.float64), (np.size(freq),))
    phi = running(freq, rate)
    out = np.zeros(phi.size)
    peak = float(np.max(freq))
    count = int(min(len(shape), MAX_PARTIALS, min(top, SOURCE_TOP) // max(peak, 1e-3)))
    if count < 1:
        return out
    cur, prev = np.sin(phi), np.zeros(phi.size)
    twice = 2.0 * np.cos(phi)
    w = 1.0
    for k in range(count):
        out += shape[k] * w * cur
        if roll is not None:
            w = w * roll
        cur, prev = twice * cur - prev, cur
    return out


def placed(freq, ratio, shape, roll=None, breath=None):
    """A harmonic source at spacing ratio·f0 whose fundamental is moved to f0: partials at
    f0 + (k − 1)·ratio·f0, in tune on the lowest, stretched (ratio above one), squeezed (below)
    or harmonic (one); ratio may move over the note. `breath` (noise) is moved with it."""
    spacing = freq * ratio
    s = freq - spacing
    lo, hi = bounds([s])
    src = harmonics(spacing, shape, roll, top=hi)
    if breath is not None:
        src = src + breath
    return turn(analytic(src, lo, hi), s)


def chorus(x, depth, count, rng, dry=1.0):
    """The shifter's chorus: the note beside `count` copies of itself moved by a few hertz each
    (alternately up and down, unequal, each wandering), so every partial beats at the same rate,
    where a detuned unison's beat faster the higher they lie. Unequal shifts keep the copies
    from summing to a plain tremolo, as a pair moved equally up and down would; the downward
    copies' gains are set so the copies' weighted shifts cancel, and the note stays centred on
    its pitch."""
    n = x.size
    signs = np.where(np.arange(count) % 2 == 0, 1.0, -1.0)
    reach = depth * (0.55 + 0.45 * np.arange(1, count + 1) / count)
    gains = 0.8 - 0.15 * np.arange(count)
    down = signs < 0
    if down.any():
        gains[down] *= np.sum((gains * reach)[~down]) / np.sum((gains * reach)[down])
    shifts = [0.0] + [sign * amount * (1.0 + 0.25 * wander(n, 0.7, rng)) for sign, amount in zip(signs, reach)]
    gains = [dry] + list(gains)
    return spread(x, shifts, gains) / np.sqrt(sum(g * g for g in gains))


# ---- small helpers ------------------------------------------------------------------------------

def lit(r, b):
    """A source's roll-off moved by the clip's brightness: towards one for a bright patch."""
    return np.clip(np.asarray(r, dtype=np.float64) ** (1.0 / b), 0.0, 0.98)


def plucked(spot, alpha):
    """A plucked string's harmonics: the nulls its position cancels, falling as k^−alpha."""
    return (0.06 + np.abs(np.sin(np.pi * K * spot))) / K ** alpha


def bump(freqs, centre, width, gain):
    """A resonance's lift on the partials at `freqs`: a formant shaped into a source's spectrum."""
    return 1.0 + gain / (1.0 + ((freqs - centre) / width) ** 2)


def hiss(n, rng, low, high):
    """Breath, bow and wire noise: white noise kept between two corners."""
    return lowpass(highpass(noise(n, rng), low, 2), high, 6)


def tone(y, cutoff):
    """A fixed one-pole tone control."""
    c = np.exp(-2 * np.pi * cutoff / SR)
    return signal.lfilter([1 - c], [1.0, -c], y)


# ---- notes --------------------------------------------------------------------------------------

def shifter_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    return edges(voice(cls, p, f0, held, n, vel, rng))


def voice(cls, p, f0, held, n, vel, rng):
    v, b, off = p["variant"], p["bright"], p["offset"]
    t = times(n)
    flat = np.full(n, f0)
    hard = 0.85 + 0.3 * vel / 127  # a harder note starts brighter
    stretch = p["stretch"] * (f0 / 220.0) ** 0.5
    if cls == "bass":
        if v == "synth":
            env = adsr(n, held, 0.004, 0.25, 0.6, 0.05)
            sweep = np.exp(-t / (0.12 * p["decay"]))
            src = harmonics(flat, 1 / K, lit(0.72 + 0.24 * hard * sweep, b))
            # a copy moved up by half the spacing and gliding back into unison: the attack's zap
            # is inharmonic, then the copy settles a fraction of a hertz off and slowly phases
            zap = f0 * (0.5 * off * sweep + 0.003)
            return spread(src, [0.0, zap], [1.0, 0.7]) * env
        if v == "fretless":
            env = decaying(n, held, 1.6 * p["decay"], 0.06)
            freq = vibrato(n, f0, 0.004, 5.0, rng) * (1 + 0.03 * np.exp(-t / 0.06))  # slides into the pitch
            out = placed(freq, 1.0 + 0.5 * stretch, 1 / K ** 1.6, lit(0.55 + 0.25 * np.exp(-t / 0.3), b))
            return chorus(out, 0.004 * f0 * off, 2, rng) * env
        start, tau, life = {"pick": (0.93, 0.04, 0.9), "finger": (0.85, 0.1, 1.2)}[v]
        env = decaying(n, held, life * p["decay"], 0.06)
        roll = lit(0.5 + (start * hard - 0.5) * np.exp(-t / tau), b)
        out = placed(flat, 1.0 + 2.0 * stretch, plucked(rng.uniform(0.12, 0.25), 1.0), roll)
        if v == "pick":
            # the pick's clank: the string's upper partials moved off the harmonics for a moment
            clank = shifted(harmonics(flat, np.where(K >= 4, K ** -0.5, 0.0)), 0.45 * f0 * p["clang"])
            out = out + 0.25 * hard * clank * np.exp(-t / 0.012)
        return out * env
    if cls == "brass":
        env = adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.85, 0.1)
        bell, dull, bright, players = {"trumpet": (1300.0, 0.55, 0.92, 1), "trombone": (600.0, 0.5, 0.88, 1),
                                       "horn": (450.0, 0.45, 0.8, 1), "section": (1000.0, 0.5, 0.9, 3)}[v]
        level = np.clip(env / 0.85, 0.0, 1.2) ** 1.5
        shape = K ** -0.3 * bump(K * f0, bell * p["tune"], 0.6 * bell, 2.0)
        roll = lit(dull + (bright - dull) * level, b)  # brighter as the player blows harder
        freq = vibrato(n, f0, p["vibrato"] * 0.5, p["rate"], rng) * (1 - 0.025 * np.exp(-t / 0.05))  # the scoop
        # the lips not yet locked: the spacing starts off the pitch and converges, so the onset's
        # upper partials are spread and pull into line
        lock = 1.0 + 0.04 * off * np.exp(-t / 0.04)
        lips = hiss(n, rng, 800, 5000) * 0.1 * np.exp(-t / 0.03)
        out = placed(freq, lock, shape, roll, lips)
        if players > 1:
            out = chorus(out, 0.005 * f0 * off, players - 1, rng)
        return tone(out, 7000 if v == "trumpet" else 4500) * env
    if cls == "guitar":
        if v in ("overdrive", "distortion"):
            return driven(p, f0, held, n, v, b, off, rng)
        alpha, start, end, tau, life, amount = {"nylon": (1.5, 0.8, 0.35, 0.12, 0.9, 0.5),
                                                "steel": (1.0, 0.94, 0.5, 0.25, 1.2, 1.5),
                                                "clean": (1.2, 0.88, 0.45, 0.35, 1.6, 1.0)}[v]
        env = decaying(n, held, life * p["decay"], 0.1)
        roll = lit(end + (start * hard - end) * np.exp(-t / tau), b)
        out = placed(flat, 1.0 + amount * stretch, plucked(rng.uniform(0.1, 0.3), alpha), roll)
        if v == "steel":
            # a course of two strings: a copy moved up a fraction of a hertz, beating the same at every partial
            out = spread(out, [0.0, 0.3 * off + 0.001 * f0], [1.0, 0.5])
        elif v == "clean":
            out = chorus(out, 0.003 * f0 * off + 0.3, 2, rng, dry=1.4)
        return out * env
    if cls == "keys":
        return keys(v, p, f0, held, n, t, flat, b, off, hard, stretch, rng)
    if cls == "strings":
        if v == "pizzicato":
            env = decaying(n, held, 0.3 * p["decay"], 0.1)
            roll = lit(0.45 + 0.45 * np.exp(-t / 0.04), b)
            return placed(flat, 1.0 + stretch, plucked(0.25, 1.3), roll) * env
        env = adsr(n, held, rng.uniform(0.1, 0.35), 0.5, 0.9, 0.3)
        base, body, air = {"violin": (0.86, 500.0, 2800.0), "cello": (0.8, 250.0, 1500.0),
                           "ensemble": (0.84, 450.0, 2500.0)}[v]
        shape = bump(K * f0, body, 0.5 * body, 0.8) * bump(K * f0, air, 0.4 * air, 0.6) / K
        roll = lit(base * (0.85 + 0.15 * env / 0.9), b)  # the bow's swell brightens it
        freq = vibrato(n, f0, 0.006 + p["vibrato"] * 0.5, p["rate"], rng)
        # the bow's first instants, before the string locks to it: the spacing off and converging
        scratch = 1.0 + 0.02 * off * np.exp(-t / 0.06)
        bow = hiss(n, rng, 2000, 9000) * 0.03
        out = placed(freq, scratch, shape, roll, bow)
        if v == "ensemble":
            out = chorus(out, 0.004 * f0 * off + 0.3, 3, rng)
        return out * env
    if cls == "synth":
        env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
        if v == "saw_lead":
            src = harmonics(freq, 1 / K, lit(0.82 + 0.14 * (0.6 * lfo + 0.4 * np.exp(-t / 0.25)), b))
            # copies moved up and down by a little under a percent, unequally, the beat swung by
            # the LFO; the lower copy's gain balances the upper's, so the note stays centred
            d = f0 * p["detune"] * (0.4 + 0.6 * lfo)
            return spread(src, [0.0, d, -0.8 * d], [1.0, 0.6, 0.75]) / 1.4 * env
        if v == "square_lead":
            odd = np.where(K % 2 == 1, 1 / K, 0.0)
            src = harmonics(freq, odd, lit(0.8 + 0.12 * np.exp(-t / (0.2 * p["decay"])), b))
            # the odd harmonics moved up by exactly the pitch land on the even ones: the LFO fades
            # that copy in and out, the square filling towards a saw and back, always in tune
            return spread(src, [0.0, freq], [1.0, 0.6 * lfo]) * env
        src = harmonics(freq, K ** -1.2 if v == "pad" else 1 / K, lit(0.6 + 0.25 * lfo, b))
        if v == "pad":
            return chorus(src, 0.003 * f0 * off + 0.2, 3, rng) * env
        # the barber pole: two copies moved up by a share of the pitch that climbs and starts again,
        # each faded in at the harmonics and out a harmonic higher, half a turn apart, so the
        # partials glide upwards for ever over the steady note
        turn_ = np.mod(0.12 * p["swirl"] * t, 1.0)
        other = np.mod(turn_ + 0.5, 1.0)
        return spread(src, [0.0, freq * turn_, freq * other],
                      [1.0, 0.7 * np.sin(np.pi * turn_) ** 2, 0.7 * np.sin(np.pi * other) ** 2]) * env
    if cls == "vocal":
        env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
        vowel = "u" if v == "ooh" else p["vowel"]
        shape = vowel_envelope(K * f0, vowel, p["tune"]) * K ** -0.5
        shape[0] = max(shape[0], 0.3 * shape.max())
        roll = lit(0.9 if v != "ooh" else 0.75, b)

        def singer():
            freq = vibrato(n, f0, 0.012 + p["vibrato"], p["rate"], rng) * (1 + 0.002 * wander(n, 20, rng))
            onset = 1.0 + 0.012 * off * np.exp(-t / 0.08)
            out = placed(freq, onset, shape, roll, hiss(n, rng, 2500, 9000) * 0.01)
            return out * (1 + 0.03 * wander(n, 12, rng))  # shimmer
        if v == "solo":
            return chorus(singer(), 0.002 * f0 * off, 1, rng, dry=2.0) * env
        if v == "ooh":
            return chorus(singer(), 0.005 * f0 * off + 0.3, 2, rng) * env
        return (chorus(singer(), 0.006 * f0 * off + 0.4, 2, rng)
                + chorus(singer(), 0.005 * f0 * off + 0.5, 2, rng)) * env
    if cls == "woodwinds":
        env = adsr(n, held, rng.uniform(0.02, 0.06), 0.2, 0.9, 0.08)
        freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
        lock = 1.0 + 0.015 * off * np.exp(-t / 0.03)  # the reed or the jet settling
        if v == "clarinet":
            odd = np.where(K % 2 == 1, 1 / K, 0.03 / K)
            src = placed(freq, lock, odd, lit(0.55 + 0.3 * env / 0.9, b))
            # the same odd spectrum moved up by the pitch, a little of it: the weak even harmonics
            return spread(src, [0.0, freq], [1.0, 0.08 * b]) * env
        if v == "flute":
            roll = lit(0.25, b) + 0.5 * np.exp(-t / 0.03)  # the chiff
            body = placed(freq, lock, np.ones(MAX_PARTIALS), np.minimum(roll, 0.9))
            # the breath: a low band of noise moved up to sit around the note's first harmonics
            breath = shifted(lowpass(noise(n, rng), 350.0, 4), 1.5 * freq)
            return (body + (0.15 * b + 0.4 * np.exp(-t / 0.03)) * breath / 3.0) * env
        if v == "oboe":
            shape = K ** -0.3 * bump(K * f0, 1400.0 * p["tune"], 500.0, 3.0)
            return tone(placed(freq, lock, shape, lit(0.8, b)), 5000 + 2000 * b) * env
        shape = K ** -0.6 * bump(K * f0, 900.0 * p["tune"], 500.0, 2.0)
        out = placed(freq, lock, shape, lit(0.6 + 0.3 * env / 0.9, b), hiss(n, rng, 1500, 7000) * 0.02)
        return out * env
    return np.zeros(n)


def driven(p, f0, held, n, v, b, off, rng):
    """Overdriven and distorted guitars: the string's source made and clipped at OS times the rate,
    moved at that rate, and brought down by taking every OS-th sample: the analytic signal's band
    already ends at TOP_HZ, so nothing folds back. A copy moved by a few tenths of a percent
    doubles it, as a second take of the part would."""
    env = adsr(n, held, 0.004, 0.4, 0.75, 0.1) * decaying(n, held, 3.0 * p["decay"], 0.1)
    drive = p["drive"] * (1.0 if v == "overdrive" else 2.5)
    rate = SR * OS
    up = np.repeat(env, OS)
    src = harmonics(np.full(n * OS, f0), plucked(0.2, 1.0), lit(0.85, b), top=2500.0, rate=rate)
    src = src / (np.max(np.abs(src)) + 1e-12)
    wet = np.tanh(drive * src * up) / np.tanh(drive)
    z = analytic(wet, FLOOR_HZ, TOP_HZ - 0.01 * f0, rate)
    double = 0.004 * f0 * off * (1 + 0.3 * wander(n * OS, 2.0 / OS, rng))
    out = (turn(z, 0.0, rate) + 0.6 * turn(z, double, rate))[::OS]
    return tone(out, 5000)


def keys(v, p, f0, held, n, t, flat, b, off, hard, stretch, rng):
    if v == "organ":
        env = adsr(n, held, 0.008, 0.1, 1.0, 0.05)
        shape = np.zeros(MAX_PARTIALS)
        for harmonic, level in zip((1, 2, 3, 4, 8), p["stops"]):
            shape[harmonic - 1] = level
        click = hiss(n, rng, 1500, 8000) * 0.3 * np.exp(-t / 0.004)
        src = harmonics(flat, shape, None) + click
        # the rotor: a copy whose shift swings a few hertz up and down, every partial by the same
        # hertz, slow (chorale) or fast (tremolo) as the clip's patch has it
        fast = p["swirl"] > 1.0
        swing = (1.5 + 2.0 * off) * np.sin(TWO_PI * (6.5 if fast else 0.8) * t + rng.uniform(0, 6.3))
        return spread(src, [0.0, swing], [1.0, 0.7]) * env
    if v == "epiano":
        env = decaying(n, held, 1.5 * p["decay"], 0.15)
        body = placed(flat, 1.0 + 0.3 * stretch, [1.0, 0.15 * b, 0.04])
        # the tine: the note's own near-sine moved up by a little over six times the pitch, its
        # partials off the harmonics, gone in tens of milliseconds
        tine = shifted(harmonics(flat, [1.0, 0.4]), (6.0 + 0.3 * p["clang"]) * f0)
        return (body + 0.35 * b * hard * tine * np.exp(-t / 0.05)) * env
    if v == "mallet":
        env = decaying(n, held, 0.5 * p["decay"], 0.3)
        # the bar: a source spaced 2.93·f0 moved down onto f0, its partials at 1, 3.93, 6.86 and
        # 9.79 times the note, near a tuned bar's modes, the upper ones dying fast
        shape = [1.0, 0.5 * hard * b * np.exp(-t / 0.15), 0.25 * np.exp(-t / 0.05), 0.1 * np.exp(-t / 0.03)]
        return placed(flat, 2.93 * p["clang"], shape) * env
    if v == "clav":
        env = decaying(n, held, 0.35 * p["decay"], 0.03)
        roll = lit(0.8 + 0.15 * hard * np.exp(-t / 0.08), b)
        out = placed(flat, 1.0 + stretch, plucked(0.1, 0.8), roll)
        # a copy moved up a quarter of the pitch and gliding back, for the key's thwack
        return spread(out, [0.0, 0.25 * f0 * np.exp(-t / 0.02)], [1.0, 0.5 * np.exp(-t / 0.03)]) * env
    low = (220 / f0) ** 0.3  # low strings ring longer and stay bright longer
    env = decaying(n, held, 1.2 * p["decay"] * low, 0.15)
    roll = lit(0.55 + 0.4 * hard * np.exp(-t / (0.3 * low)), b)
    shape = (0.3 + np.abs(np.sin(np.pi * K * 0.12))) / K
    knock = hiss(n, rng, 300, 3000) * 0.1 * hard * np.exp(-t / 0.005)
    # the spacing above f0 stretches the partials sharp, more so up the keyboard, and the
    # unison's strings are copies moved a fraction of a hertz apart
    out = placed(flat, 1.0 + min(stretch, 0.003), shape, roll, knock)
    beat = 0.0015 * f0 * off + 0.15
    return spread(out, [0.0, beat, -0.7 * beat], [1.0, 0.7, 0.5]) * env / 1.4


# ---- drums --------------------------------------------------------------------------------------

def shifter_drum(piece, p, vel, rng):
    return edges(hit(piece, p, vel, rng), 0.0005, 0.005)


def hit(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    tune = p["tune"]
    acoustic = p["variant"] == "acoustic"
    hard = 0.85 + 0.3 * vel / 127
    if piece in ("kick", "tom"):
        base = 48 * tune if piece == "kick" else rng.uniform(100, 230)
        # the whole skin's spectrum moved down over the hit by a shift falling to nothing: every
        # mode falls by the same hertz, not the same ratio
        fall = base * (2.0 if piece == "kick" else 0.4) * np.exp(-t / 0.04)
        beater = (0.8 if acoustic else 0.4) * hard * np.exp(-t / 0.005)
        if acoustic or piece == "tom":
            # a source spaced 0.59 of the skin's pitch moved onto it: modes near 1, 1.59, 2.18, 2.77
            spacing = 0.59 * base
            shape = [1.0, 0.3 + beater, 0.15 + beater, 0.5 * beater, 0.3 * beater]
            out = shifted(harmonics(np.full(n, spacing), shape), base - spacing + fall)
        else:
            out = shifted(harmonics(np.full(n, base), [1.0, beater, 0.6 * beater]), fall)
        return out * np.exp(-t / (DRUM_DECAYS[piece] * (1.0 if acoustic else 1.3)))
    if piece == "snare":
        f = 190 * tune
        head = shifted(harmonics(np.full(n, 0.59 * f), [1.0, 0.5, 0.25]), 0.41 * f + 0.2 * f * np.exp(-t / 0.015))
        # the rattle: a dense buzz moved off its harmonics, its lines a comb of clashing partials
        spacing = rng.uniform(110, 150) * tune
        rattle = shifted(harmonics(np.full(n, spacing), np.where(K > 8, 1.0, 0.0)), 0.43 * spacing * p["clang"])
        wires = hiss(n, rng, 1800, 10000) * np.exp(-t / (0.14 if acoustic else 0.09))
        return 0.8 * head * np.exp(-t / 0.08) + 0.12 * rattle * np.exp(-t / 0.1) + 0.35 * wires
    # a clip's kit keeps the metal it has made: a drum machine's circuit sounds the same at every
    # hit, an acoustic cymbal one of a few takes, chosen at random
    kept = p.setdefault("metals", {}).setdefault(piece, [])
    if len(kept) < (4 if acoustic else 1):
        kept.append(metal(piece, n, tune, acoustic, p["clang"], rng))
        return kept[-1].copy()
    return kept[int(rng.integers(len(kept)))].copy()


# spacings of the metals' combs, as shares of the piece's base, and where each comb starts
COMBS = ((0.0813, 1.0), (0.1147, 1.17), (0.0691, 1.31), (0.1372, 1.09))


def metal(piece, n, tune, acoustic, clang, rng):
    """Combs of evenly spaced lines, each a dense harmonic source moved up by a shift that is no
    multiple of its spacing, so its lines fall between any harmonics; two to four combs of
    clashing spacings. An acoustic metal's shifts wander, which makes its lines shimmer."""
    decay = DRUM_DECAYS[piece]
    m = min(n, int(min(8 * decay, 1.5) * SR))
    s = times(m)
    base, count = {"hat": (rng.uniform(5000, 6500), 3), "open_hat": (rng.uniform(4800, 6200), 3),
                   "ride": (rng.uniform(2500, 3500), 3), "crash": (rng.uniform(1800, 2600), 4)}[piece]
    base *= tune
    out = np.zeros(m)
    for share, start in COMBS[:count]:
        spacing = base * share * clang * (1 + 0.03 * rng.uniform(-1, 1))
        lift = base * start - spacing  # the comb's first line at base·start
        if acoustic:
            lift = lift + 0.01 * base * wander(m, 30, rng)
        roll = 0.97 - 0.06 * (1 - np.exp(-s / (0.4 * decay)))  # its top dulling as it rings
        out += shifted(harmonics(np.full(m, spacing), np.ones(MAX_PARTIALS), roll, top=TOP_HZ - np.max(lift)), lift)
    out /= np.sqrt(count)
    if piece == "ride":
        # the bell: a darker comb moved onto a lower note, ringing under the ping
        bell = rng.uniform(600, 800) * tune
        out = out + 0.8 * placed(np.full(m, bell), 1.7 * clang, [1.0, 0.6, 0.3]) * np.exp(-s / 0.4)
    if acoustic or piece == "crash":
        out = out + 0.25 * hiss(m, rng, 4000, 12000)
    ring = np.zeros(n)
    ring[:m] = out * np.exp(-s / decay)
    return ring


# ---- sound effects ------------------------------------------------------------------------------

def shifter_sfx(p, f0, held, vel, rng, release):
    return edges(effect(p, f0, held, vel, rng, release))


def effect(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v, off, clang = p["variant"], p["offset"], p["clang"]
    if v == "bell":
        # a source spaced 1.37 times the strike moved down onto it: partials at 1, 2.37, 3.74,
        # 5.11 ..., sinking a little as the clang settles, over a hum an octave below
        f = 2 * f0
        ratio = 1.37 * clang * (1 + 0.01 * np.exp(-t / 0.05))
        strike = placed(np.full(n, f), ratio, [1.0, 0.7, 0.45 * np.exp(-t / 0.6), 0.3 * np.exp(-t / 0.3),
                                                0.2 * np.exp(-t / 0.15)])
        hum = placed(np.full(n, f0), 1.0, [1.0, 0.1])
        return strike * np.exp(-t / 1.5) + 0.5 * hum * np.exp(-t / 2.5)
    if v == "bird":
        # a fixed whistle whose shift draws the song: the chirp is the shift
        chirp, gate = bird_song(f0, t, rng)
        whistle = 400.0
        return shifted(harmonics(np.full(n, whistle), [1.0, 0.08]), chirp - whistle) * soft(gate) * env
    if v == "phone":
        # two tones warbling: their shift flips between nothing and 170 Hz twenty times a second
        pair = np.sin(TWO_PI * 1000 * t) + np.sin(TWO_PI * 1370 * t)
        return shifted(pair, 170.0 * soft(phone_ring(t))) * env
    if v == "shot":
        # a dense buzz moved down from high as the blast falls, with a thump and a crack
        fall = 1500.0 * np.exp(-t / 0.02)
        blast = shifted(harmonics(np.full(n, 90.0), np.ones(MAX_PARTIALS), 0.97), fall)
        thump = shifted(harmonics(np.full(n, 55.0), [1.0, 0.3]), 60.0 * np.exp(-t / 0.03))
        crack = hiss(n, rng, 200, 6000) * np.exp(-t / 0.04)
        return blast * np.exp(-t / 0.06) + 0.6 * thump * np.exp(-t / 0.12) + 0.3 * crack
    if v == "engine":
        # the firings: a buzz on the engine's rate moved off its harmonics by a wandering share of
        # the rate, which roughens it as the revs move
        rate = rng.uniform(8, 30) * (1 + 0.05 * wander(n, 2, rng))
        buzz = harmonics(rate, 1 / K ** 0.7, 0.99)
        rough = rate * (0.3 + 0.1 * np.tanh(wander(n, 3, rng)))
        return tone(spread(buzz, [0.0, rough], [1.0, 0.8]), 3000) * env
    if v == "reverse":
        # a riser: a harmonic source moved up further and further, from harmonic to clanging
        swell = np.clip(t / max(held / SR, 0.1), 0, 1)
        src = harmonics(np.full(n, f0), 1 / K, 0.85)
        out = shifted(src, 3.0 * off * f0 * swell ** 2) * swell ** 3
        return out * np.clip((held / SR + 0.05 - t) / 0.02, 0.0, 1.0)  # cut off at its peak, as a reversed ring is
    swell = 0.5 + 0.5 * np.sin(2 * np.pi * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    if v == "wind":
        # a low band of noise moved up by the gusts: a whistling band whose width stays put while
        # its centre climbs and falls, over a bed of hiss
        band = lowpass(noise(n, rng), 150.0, 4)
        whistle = shifted(band, 400 + 1200 * swell * (1 + 0.1 * wander(n, 3, rng)))
        bed = lowpass(highpass(noise(n, rng), 300, 2), 2500, 4)
        return (whistle * 3.0 + 0.5 * bed) * swell * env
    # sea: the surge's noise moved up and down by its own swell, over a rumble
    surge = shifted(lowpass(noise(n, rng), 600.0, 4), 100 + 900 * swell)
    rumble = shifted(harmonics(np.full(n, 37.0), np.ones(20), 0.8), 33.0 * (1 + 0.3 * wander(n, 2, rng)))
    return (surge + 0.2 * rumble) * swell * env
