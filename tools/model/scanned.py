"""The `scanned` family: scanned synthesis. A clip's instrument is a slowly vibrating object, a
closed ring of masses (or, for the plucked and hammered voices, an open string of them with its
ends tied down), each mass joined to its neighbours by springs, tied to its rest position by a
centring spring and damped; the object moves at haptic rates, a few hertz to a few tens of hertz,
far below any pitch, and each note is its shape read out ("scanned") once a period at the note's
pitch, from mass to mass with band-limited interpolation between them. The pitch is the scan rate
and the timbre is the shape and how it moves. At the onset the object is plucked, struck, pushed
or held (the hammer: a displacement or velocity profile, or a force that stays on), and its own
slow dynamics take the timbre on from there. A pluck or a hammer starts the shape jagged and it
smooths as the high modes, damped faster, die first: guitars, basses, pizzicato, pianos and clavs
are strings plucked or struck at a point, mallets and electric pianos struck rings. A bow or a
breath keeps pushing: a steady force pulling two neighbouring masses apart leaves a ramp with a
jump in it (a saw's outline) for bowed strings, brass, reeds and leads, two such pulls half a
ring apart a square's, a broad push a round shape for flutes and pads; brass's push sharpens as
it swells, and bow, breath and lips add random forces on a few masses. Organs are held by a
few pushes fixed for the clip. A voice's ring is pulled towards a shape whose harmonics follow a
vowel's formants at the note's f0: that pulled-towards shape is the one place here where a
spectrum is chosen directly; the ring's own motion still decides how it is reached and how it
trembles. Snares, cymbals, hats, wind, sea, breath and shots are rings shaken by random forces,
read at a scan rate that itself wanders, or rings so slack that their shape is rough; the metals
are shaken in a zigzag, neighbours against each other, so their energy sits high. A kick or a
tom is a smooth struck ring read at a falling rate. Some voices (distorted guitars, clavs, oboes)
are read along a path that visits the masses out of order, each run of two or three taken
backwards, which folds the smooth shape's slope into high harmonics and brightens it while the
fundamental stays; the clarinet's ring is read once and then again inverted, so only odd
harmonics sound. Vibrato, scoops and glides move the scan rate.

Unlike every other family: no partials are summed (additive) and no source is filtered
(subtractive, vocoder). The simulated object never sounds at audio rate and no delay line,
waveguide or modal resonator is excited at the pitch (physical): it moves a few times a second
and is read, not listened to. No table is stored (wavetable): the shape read is simulated as it
goes, by springs and dampers, not drawn or morphed. No operator modulates a phase (fm) and no
phase is bent (phasedist); no grain is fired (granular, fof); nothing is stepped, held or crushed
(chiptune); no spectrum is built frame by frame (spectral) and there is no wave folder or
low-pass gate (westcoast). There is no fixed surface under an orbit (terrain): the object read is
itself moving. No breakpoint takes a random walk (gendyn): the shape evolves by physics, the
only randomness being the forces that shake it. And the pitch is not a system's own period
(limitcycle): it is the rate of the scan, and the object's dynamics never reach it.

How it runs: every mass, spring and damper of a ring is alike, so its modes are sines round
the ring (a real FFT's bins) or along the string (a type-I sine transform's); the damping grows
with each mode's stiffness, so the modes stay uncoupled and each is stepped exactly at the
control rate (1 kHz for pitched notes, 3 kHz for shaken rings): the free response from the
hammer's displacement and velocity in closed form, forces through each mode's impulse response
by one FFT convolution. Plucked and struck rings are damped past their swing, so they creep back
to rest and a note's fundamental never flips sign (which would split it into two sidebands). The
shape at each control step is read along the scan path, its mean removed (so every period is
zero mean and nothing drifts) and its harmonics above 0.45 of the sample rate at the note's
fastest scan cut off, then resampled finely around the path; every audio sample is interpolated
linearly between those points and between control steps, in whole vectorised blocks.
"""

import numpy as np
from scipy import fft, signal

from voices import (DRUM_DECAYS, SR, adsr, bird_song, decaying, drum_samples, effect_frame, phone_ring,
                    swept_drum_pitch, synth_voice_frame, times, vibrato, vowel_envelope, wander)

CONTROL = 1000  # ring steps a second for pitched notes: the ring moves at tens of hertz at most
SHAKEN = 3000  # steps a second for rings shaken by random forces, which move faster


# ---- the ring -----------------------------------------------------------------------------------

def ring(count, low, high, closed=True):
    """A ring (closed: the last mass tied to the first) or a string (open: the end masses tied to
    fixed points) of `count` unit masses, with centring springs that alone would swing a mass at
    `low` Hz and coupling springs between neighbours stiff enough to put the fastest mode near
    `high` Hz. Its modes are sines round the ring (a real FFT's bins) or along the string (a type-I
    sine transform's), each swinging at ω² = centring + 4·coupling·sin²(π·k/length)."""
    centring = (2 * np.pi * low) ** 2
    coupling = max((2 * np.pi * high) ** 2 - centring, 1.0) / 4
    if closed:
        k, length = np.arange(count // 2 + 1), count
    else:
        k, length = np.arange(1, count + 1), 2 * (count + 1)
    return centring + 4 * coupling * np.sin(np.pi * k / length) ** 2, coupling, closed, count


def to_modes(r, x):
    """Shapes over the masses (last axis) to the ring's modal coordinates."""
    return np.fft.rfft(x, axis=-1) if r[2] else fft.dst(x, type=1, axis=-1, norm="ortho")


def to_shapes(r, q):
    return np.fft.irfft(q, n=r[3], axis=-1) if r[2] else fft.dst(q, type=1, axis=-1, norm="ortho")


def holding(r, shape):
    """The force profile that holds ring `r` still in `shape` (in the coupling spring's units)."""
    return to_shapes(r, r[0] * to_modes(r, shape)) / r[1]


def creeping(slow, quick):
    """A ring's settings (low Hz, high Hz, hold s) for a struck or plucked shape that creeps back
    to rest without swinging: heavily damped throughout, so each mode relaxes at ω²/damping, the
    slowest over about `slow` seconds and the fastest over `quick`."""
    damping = 8.0 / quick
    return np.sqrt(damping / slow) / (2 * np.pi), np.sqrt(damping / quick) / (2 * np.pi), 2.0 / damping


def clip_seed(p):
    """A seed fixed for a clip's patch, for what every note of it shares."""
    return (int(p["tune"] * 1e7) * 7 + int(p["bright"] * 1e5)) % (2 ** 31)


def frames_for(n, rate):
    return int(n * rate / SR) + 2


def control(x, frames, rate):
    """An audio-rate signal (or a number) at the ring's control steps."""
    if np.ndim(x) == 0:
        return np.full(frames, float(x))
    return np.interp(np.arange(frames) * (SR / rate), np.arange(x.size), x)


def motion(r, frames, rate, hold, fade, x0=None, v0=None, pushes=(), shake=None):
    """The shape of ring `r` at `frames` control steps 1/rate apart, (frames, masses).

    Each mode's damping is 2/hold for the slowest and 2/fade for the fastest, in between in
    proportion to its stiffness (so the high modes of a pluck die first). The ring starts at
    displacement `x0` with velocity `v0` (profiles over the masses) and is driven by `pushes`,
    pairs of a force profile (in the coupling spring's units) and its level at each control step,
    and by `shake`, random forces (frames, masses) of unit intensity a second, in the same units.
    Every mode is stepped exactly: its free response in closed form, its forcing through its
    impulse response."""
    w2, coupling = r[0], r[1]
    count = w2.size
    span = max(w2[-1] - w2[0], 1e-9)
    half = 1 / hold + (1 / fade - 1 / hold) * (w2 - w2[0]) / span  # half of each mode's damping
    t = (np.arange(frames) / rate)[:, None]
    # each mode's response to a unit displacement (C) and to a unit velocity (S): a decaying swing
    # where the mode is underdamped, two decaying exponentials where it creeps
    C = np.empty((frames, count))
    S = np.empty((frames, count))
    gap2 = half * half - w2
    swing = gap2 < -1e-9
    if np.any(swing):
        w = np.sqrt(-gap2[swing])
        e = np.exp(-half[swing] * t)
        C[:, swing] = e * np.cos(w * t)
        S[:, swing] = e * np.sin(w * t) / w
    if not np.all(swing):
        g = np.sqrt(np.maximum(gap2[~swing], 1e-9))
        a = np.exp((g - half[~swing]) * t)
        b = np.exp((-g - half[~swing]) * t)
        C[:, ~swing] = 0.5 * (a + b)
        S[:, ~swing] = 0.5 * (a - b) / g
    q = 0.0
    if x0 is not None:
        q = q + to_modes(r, x0) * (C + half * S)
    if v0 is not None:
        q = q + to_modes(r, v0) * S
    force = 0.0
    for profile, level in pushes:
        force = force + np.outer(level, coupling * to_modes(r, profile))
    if shake is not None:
        force = force + (coupling * np.sqrt(rate)) * to_modes(r, shake)
    if np.ndim(force):
        kernel = S / rate
        if np.iscomplexobj(force):
            q = q + (signal.fftconvolve(force.real, kernel, axes=0)[:frames]
                     + 1j * signal.fftconvolve(force.imag, kernel, axes=0)[:frames])
        else:
            q = q + signal.fftconvolve(force, kernel, axes=0)[:frames]
    if np.ndim(q) == 0:
        return np.zeros((frames, r[3]))
    return to_shapes(r, q)


# ---- scan paths ---------------------------------------------------------------------------------

def around(shapes):
    """A closed ring read from each mass to the next."""
    return shapes


def crossed(shapes, block):
    """A ring read in runs of `block` masses, each run taken backwards: the path still goes round
    once a period, so the fundamental stays, but each step back folds some of the smooth shape's
    slope into high harmonics, brightening it."""
    count = shapes.shape[1]
    path = np.arange(count)
    whole = count - count % block
    path[:whole] = path[:whole].reshape(-1, block)[:, ::-1].ravel()
    return shapes[:, path]


def along(shapes):
    """An open string read from end to end and back again inverted, through its fixed ends: the
    wave stays continuous and its harmonics are the string's modes."""
    zero = np.zeros((shapes.shape[0], 1))
    return np.concatenate([zero, shapes, zero, -shapes[:, ::-1]], axis=1)


def twice(shapes):
    """A ring read once and then once more inverted: the period is half-wave antisymmetric, so
    only odd harmonics sound."""
    return np.concatenate([shapes, -shapes], axis=1)


def scan(seq, freq, rate, phase=0.0):
    """Reads the shapes `seq` (control steps × points along the path) once a period of `freq`
    (Hz, one a sample): each step's mean is taken off and its harmonics above 0.45 of the sample
    rate at the highest scan rate cut, the rest resampled finely around the path, and every sample
    interpolated between those points and between steps."""
    steps, length = seq.shape
    top = int(max(1, min((length - 1) // 2, 0.45 * SR / max(float(np.max(freq)), 1.0))))
    spectrum = np.fft.rfft(seq, axis=1)[:, :top + 1]
    spectrum[:, 0] = 0
    size = max(32, 1 << int(np.ceil(np.log2(8 * top))))
    table = (np.fft.irfft(spectrum, n=size, axis=1) * (size / length)).ravel()
    n = freq.size
    pos = ((phase + np.cumsum(freq) / SR) % 1.0) * size
    i0 = pos.astype(np.int64)
    fs = pos - i0
    i0 %= size
    i1 = (i0 + 1) % size
    kf = np.arange(n) * (rate / SR)
    k0 = np.minimum(kf.astype(np.int64), steps - 1)
    ft = np.clip(kf - k0, 0.0, 1.0)
    k1 = np.minimum(k0 + 1, steps - 1)
    a0, a1 = table[k0 * size + i0], table[k0 * size + i1]
    b0, b1 = table[k1 * size + i0], table[k1 * size + i1]
    a = a0 + fs * (a1 - a0)
    b = b0 + fs * (b1 - b0)
    return a + ft * (b - a)


# ---- hammer and force profiles, over mass positions u (0 to 1) --------------------------------

def positions(count):
    return np.arange(count) / count


def gap(u, at):
    """The distance round a ring from `at`."""
    d = np.abs(u - at) % 1.0
    return np.minimum(d, 1 - d)


def bump(u, at, width, closed=True):
    d = gap(u, at) if closed else u - at
    return np.exp(-0.5 * (d / width) ** 2)


def dipole(u, at, width):
    """Two neighbouring stretches of the ring pulled opposite ways: held so, a ring with weak
    centring settles into a ramp with a jump at `at`, a saw's outline, its corners as round as
    `width` is wide."""
    d = (u - at + 0.5) % 1.0 - 0.5
    out = -d / width * np.exp(-0.5 * (d / width) ** 2)
    return out / (np.max(np.abs(out)) + 1e-12)


def pluck(u, spot):
    """A string pulled aside at `spot` and let go: a triangle, its harmonics falling as 1/k²."""
    return np.where(u < spot, u / spot, (1 - u) / (1 - spot))


def ends(count):
    """An open string's mass positions, the fixed ends just beyond the first and the last."""
    return (np.arange(count) + 1) / (count + 1)


def shaking(rng, frames, count, where=None, zigzag=False, scrape=False):
    """Random forces on the masses at each control step; `where` weights the masses shaken,
    `zigzag` pushes neighbours against each other; `scrape` makes each force a difference
    between neighbours', as a bow's or a breath's turbulence drags one mass against the next,
    so it roughens the shape's fine detail and hardly sways its whole outline (or the pitch's
    fundamental)."""
    out = rng.standard_normal((frames, count))
    if scrape:
        out = out - np.roll(out, 1, axis=1)
    if zigzag:
        # smooth over neighbours first, then alternate: the forces' pattern sits near the ring's
        # finest, zigzag mode
        out = (2 * out + np.roll(out, 1, axis=1) + np.roll(out, -1, axis=1)) * np.where(np.arange(count) % 2, -1.0, 1.0)
    if where is not None:
        out *= where
    return out


# ---- helpers shared by the voices ---------------------------------------------------------------

def ensemble(make, freq, cents, count):
    offsets = np.linspace(-cents, cents, count) if count > 1 else [0.0]
    return sum(make(freq * 2 ** (c / 1200), i) for i, c in enumerate(offsets)) / np.sqrt(count)


def unit(x):
    return x / (np.max(np.abs(x)) + 1e-12)


def plucked(freq, count, spot, slow, quick, rng, hard, strike=0.0, width=0.03, rate=CONTROL, read=along):
    """A string pulled aside at `spot` and let go (and, with `strike`, hit there too by a narrow
    velocity kick, narrower as the note is played harder), creeping back to rest: the fundamental
    over about `slow` seconds, the highest modes over `quick`, so the jagged start smooths."""
    low, high, hold = creeping(slow, quick)
    r = ring(count, low, high, False)
    u = ends(count)
    v0 = strike * (2 / hold) * bump(u, spot, width / hard, False) if strike else None
    shapes = motion(r, frames_for(freq.size, rate), rate, hold, hold, pluck(u, spot), v0)
    return scan(read(shapes), freq, rate, rng.uniform())


def struck(freq, count, at, width, slow, quick, rng, lift=0.0, rate=CONTROL, read=around):
    """A closed ring hit at `at` by a velocity kick `width` wide (narrower: brighter), with `lift`
    of a round displacement besides so the fundamental leads from the start; it creeps back to
    rest as `plucked`'s string does."""
    low, high, hold = creeping(slow, quick)
    r = ring(count, low, high, True)
    u = positions(count)
    v0 = (2 / hold) * bump(u, at, width)
    x0 = lift * np.cos(2 * np.pi * (u - at)) if lift else None
    shapes = motion(r, frames_for(freq.size, rate), rate, hold, hold, x0, v0)
    return scan(read(shapes), freq, rate, rng.uniform())


def sustained(freq, count, pushes, hold, fade, rng, low=0.4, high=50.0, breath=0.0, where=None, rate=CONTROL,
              read=around, x0=None):
    """A closed ring held by steady forces (`pushes`: pairs of a profile over the masses and its
    level, audio-rate or a number), with `breath` random forces on the masses `where` marks; the
    slowest mode's swing dies over `hold` seconds, the fastest's over `fade`."""
    r = ring(count, low, high, True)
    frames = frames_for(freq.size, rate)
    forces = [(f, control(level, frames, rate)) for f, level in pushes]
    shake = None
    if np.any(breath):
        shake = shaking(rng, frames, count, where, scrape=True) * control(breath, frames, rate)[:, None]
    shapes = motion(r, frames, rate, hold, fade, x0, None, forces, shake)
    return scan(read(shapes), freq, rate, rng.uniform())


def saw_push(count, at=0.0, width=0.02):
    return dipole(positions(count), at, width)


def square_push(count, at=0.0, width=0.02):
    u = positions(count)
    return dipole(u, at, width) - dipole(u, at + 0.5, width)


# ---- notes ----------------------------------------------------------------------------------------

def scanned_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    return voice(cls, p, f0, held, n, vel, rng)


def voice(cls, p, f0, held, n, vel, rng):
    v, b, tune = p["variant"], p["bright"], p["tune"]
    t = times(n)
    flat = np.full(n, f0)
    hard = 0.85 + 0.3 * vel / 127  # a harder note starts rougher and brighter
    if cls == "bass":
        if v == "synth":
            env = adsr(n, held, 0.004, 0.25, 0.6, 0.05)
            # pushed into a square at the onset, the ring relaxes towards the round shape it is held in:
            # a filter sweep closing, made by the high modes dying first
            count = 64
            u = positions(count)
            return sustained(flat, count, [(bump(u, 0.25, 0.12) - bump(u, 0.75, 0.12), 1.0)], 0.3, 0.03 * b, rng,
                        x0=0.25 * np.sign(np.sin(2 * np.pi * u)) * b) * env
        if v == "pick":
            env = decaying(n, held, 0.9 * p["decay"], 0.06)
            return plucked(flat, 48, 0.12, 1.5 * p["decay"], 0.03 * b, rng, hard, strike=0.4) * env
        if v == "fretless":
            env = decaying(n, held, 1.6 * p["decay"], 0.06)
            freq = f0 * (1 + 0.03 * np.exp(-t / 0.08))
            return plucked(freq, 48, 0.3, 2.0, 0.12, rng, hard) * env
        env = decaying(n, held, 1.2 * p["decay"], 0.06)
        return plucked(flat, 48, 0.25, 1.5, 0.06 * b, rng, hard) * env
    if cls == "brass":
        env = adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.85, 0.1)
        freq = vibrato(n, f0, p["vibrato"] * 0.5, p["rate"], rng) * (1 - 0.02 * np.exp(-t / 0.05))
        sharp, soft, count = {"trumpet": (0.012, 0.08, 1), "trombone": (0.018, 0.1, 1), "horn": (0.03, 0.14, 1),
                              "section": (0.015, 0.09, 3)}[v]
        size = 96
        # the lips' pull sharpens as the note swells: a round pull gives way to a sharp one
        swell = np.clip(env * min(b, 1.3), 0, None) ** 1.5
        pushes = [(saw_push(size, 0.0, soft), env), (saw_push(size, 0.0, sharp / min(b, 1.3)), swell)]
        lips = 0.05 + 0.3 * np.exp(-t / 0.03)
        return ensemble(lambda f, i: sustained(f, size, pushes, 0.15, 0.02, rng, breath=lips), freq, 8,
                        count) * env
    if cls == "guitar":
        if v in ("overdrive", "distortion"):
            env = adsr(n, held, 0.004, 0.4, 0.75, 0.1) * decaying(n, held, 3.0 * p["decay"], 0.1)
            size = 64
            width = (0.03 if v == "overdrive" else 0.012) / min(b, 1.3)
            grit = 0.15 if v == "overdrive" else 0.4
            read = around if v == "overdrive" else (lambda s: crossed(s, 2))
            return sustained(flat, size, [(square_push(size, 0.0, width), 1.0), (saw_push(size, 0.3, width), 0.4)],
                        0.2, 0.03, rng, breath=grit, read=read) * env
        spot, fade, life, strike = {"nylon": (0.2, 0.04, 0.9, 0.0), "steel": (0.12, 0.12, 1.2, 0.5),
                                    "clean": (0.25, 0.2, 1.6, 0.3)}[v]
        env = decaying(n, held, life * p["decay"], 0.1)
        return plucked(flat, 64, spot, 2.0, fade * b, rng, hard, strike=strike) * env
    if cls == "keys":
        if v == "organ":
            env = adsr(n, held, 0.008, 0.1, 1.0, 0.05)
            size = 64
            u = positions(size)
            # a few pulls fixed for the clip: their places on the ring set the registration
            g = np.random.default_rng(clip_seed(p))
            pushes = [(bump(u, 0.0, 0.12) - bump(u, 0.5, 0.12), 1.0)]
            for k in range(3):
                pushes.append((g.uniform(0.2, 0.6) * min(b, 1.3) * dipole(u, g.uniform(), 0.015), 1.0))
            click = 0.02 + 2.0 * np.exp(-t / 0.004)
            return sustained(flat, size, pushes, 0.05, 0.01, rng, breath=click, high=80.0) * env
        if v == "epiano":
            env = decaying(n, held, 1.5 * p["decay"], 0.15)
            # a broad hit for the round body, a narrow one for the tine's bite, which dies at once
            body = struck(flat, 48, 0.0, 0.12, 1.5, 0.8, rng, lift=0.5)
            tine = struck(flat, 48, 0.3, 0.01 / hard, 0.4, 0.03, rng)
            return (unit(body) + 0.5 * b * hard * unit(tine)) * env
        if v == "mallet":
            env = decaying(n, held, 0.5 * p["decay"], 0.3)
            return struck(flat, 48, 0.1, 0.02 / hard, 0.6, 0.02 * b, rng, lift=0.3) * env
        if v == "clav":
            env = decaying(n, held, 0.35 * p["decay"], 0.03)
            return plucked(flat, 48, 0.07, 1.0, 0.1 * b, rng, hard, strike=0.3,
                           read=lambda s: crossed(along(s), 2)) * env
        env = decaying(n, held, 1.2 * p["decay"] * (220 / f0) ** 0.3, 0.15)
        fade = 0.06 * (220 / f0) ** 0.3 * b

        # two strings of the unison a hair apart, plucked and hit alike, beat as a piano's do
        def string(f, i):
            return plucked(f, 64, 0.12, 2.5, fade, rng, hard, strike=1.5, width=0.02)
        return ensemble(string, flat, 0.8 * tune, 2) * env
    if cls == "strings":
        if v == "pizzicato":
            env = decaying(n, held, 0.3 * p["decay"], 0.1)
            return plucked(flat, 48, 0.3, 0.8, 0.03 * b, rng, hard) * env
        env = adsr(n, held, rng.uniform(0.1, 0.35), 0.5, 0.9, 0.3)
        freq = vibrato(n, f0, 0.006 + p["vibrato"] * 0.5, p["rate"], rng)
        size = 128 if v == "cello" else 96
        width = (0.03 if v == "cello" else 0.015) / min(b, 1.3)
        u = positions(size)
        # the bow drags its stretch of the ring, catching and slipping: random forces where it sits
        bow = bump(u, 0.0, 0.03)

        def one(f, i):
            return sustained(f, size, [(saw_push(size, 0.0, width), env)], 0.2, 0.03, rng, breath=0.08 + 0.2 * env,
                        where=bow)
        return ensemble(one, freq, 10, 4 if v == "ensemble" else 1) * env
    if cls == "synth":
        env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
        cents = 1200 * p["detune"]
        size = 96
        if v == "saw_lead":
            lead = [(saw_push(size, 0.0, 0.006), 1.0)]
            return ensemble(lambda f, i: sustained(f, size, lead, 0.1, 0.02, rng), freq, cents, 2) * env
        if v == "square_lead":
            lead = [(square_push(size, 0.0, 0.006), 1.0)]
            return ensemble(lambda f, i: sustained(f, size, lead, 0.1, 0.02, rng), freq, cents, 2) * env
        u = positions(size)
        if v == "pad":
            # a round pull and a slack, lightly damped ring that keeps swaying under gentle random
            # forces: the pad's shimmer
            return ensemble(lambda f, i: sustained(f, 32, [(bump(positions(32), 0.0, 0.1), 1.0)], 2.0, 0.5, rng,
                                              low=0.5, high=6.0, breath=0.02), freq, cents, 3) * env
        sweep = lfo * min(b, 1.3) / 1.3
        pushes = [(bump(u, 0.0, 0.06) - bump(u, 0.5, 0.06), 1 - sweep), (saw_push(size, 0.25, 0.01), sweep)]
        return ensemble(lambda f, i: sustained(f, size, pushes, 0.5, 0.05, rng, breath=0.01), freq, cents,
                        3) * env
    if cls == "vocal":
        env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
        vowel = "u" if v == "ooh" else p["vowel"]
        freq = vibrato(n, f0, 0.012 + p["vibrato"], p["rate"], rng)
        size = 96
        top = int(max(1, min(size // 2 - 1, 5000 // f0)))
        h = np.arange(1, top + 1, dtype=np.float64)
        weights = vowel_envelope(h * f0, vowel, tune) * h ** -0.3 * b ** (h / top)
        if v == "ooh":
            weights = weights * np.exp(-h / 4)
        u = positions(size)
        # the shape the ring is pulled towards: harmonics in phase, a glottal pulse's peak once a period
        target = unit(weights @ np.cos(2 * np.pi * h[:, None] * u[None, :]))
        pull = holding(ring(size, 0.6, 25.0), target)  # the force that holds the ring in the target's shape

        def one(f, i):
            f = f * (1 + 0.002 * wander(n, 20, rng))
            return sustained(f, size, [(pull, env)], 0.08, 0.04, rng, low=0.6, high=25.0, breath=0.05)
        return ensemble(one, freq, 14, 4 if v == "choir" else 1) * env
    if cls == "woodwinds":
        env = adsr(n, held, rng.uniform(0.02, 0.06), 0.2, 0.9, 0.08)
        freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
        if v == "clarinet":
            size = 48
            return sustained(freq, size, [(saw_push(size, 0.0, 0.03 / min(b, 1.3)), env)], 0.1, 0.02, rng,
                        breath=0.05, read=twice) * env
        if v == "flute":
            size = 24
            u = positions(size)
            chiff = 0.05 + 0.6 * np.exp(-t / 0.03)
            every = (np.arange(size) % 3 == 0).astype(float)
            pushes = [(bump(u, 0.0, 0.14) - bump(u, 0.5, 0.14), env), (0.1 * b * dipole(u, 0.25, 0.05), env)]
            return sustained(freq, size, pushes, 0.1, 0.05, rng, breath=chiff, where=every) * env
        if v == "oboe":
            size = 64
            return sustained(freq, size, [(saw_push(size, 0.0, 0.02), env)], 0.1, 0.02, rng, breath=0.05,
                        read=lambda s: crossed(s, 3)) * env
        size = 64
        u = positions(size)
        reed = (u > 0.6).astype(float)
        return sustained(freq, size, [(saw_push(size, 0.0, 0.015 / min(b, 1.3)), env)], 0.1, 0.02, rng,
                    breath=0.15, where=reed) * env
    return np.zeros(n)


# ---- drums ----------------------------------------------------------------------------------------

def noisy(n, rng, count, rate, rough, zigzag=False, low=30.0, high=300.0, hold=0.05, fade=0.01, wobble=0.1,
          level=1.0):
    """A ring shaken by random forces and read at `rate` (Hz, a number or one a sample), which
    wanders by `wobble` of itself, so no period repeats: a noise whose band is the scan rate
    times the shape's harmonics. `rough` slackens the coupling springs, so neighbours move
    apart and the shape is jagged. The ring has at most `count` masses, fewer where its finest
    detail read at the fastest scan would pass 0.45 of the sample rate: a zigzag ring's energy,
    near its finest mode, then sits at the top of the band."""
    freq = np.broadcast_to(np.asarray(rate, dtype=np.float64), (n,)) * np.exp(wobble * wander(n, 40, rng))
    count = int(max(8, min(count, 2 * (0.45 * SR // float(np.max(freq))))))
    count -= count % 2
    r = ring(count, low, max(low * 1.01, high * (1 - rough)))
    frames = frames_for(n, SHAKEN)
    shake = shaking(rng, frames, count, None, zigzag) * control(level, frames, SHAKEN)[:, None]
    shapes = motion(r, frames, SHAKEN, hold, fade, shake=shake)
    return unit(scan(around(shapes), freq, SHAKEN, rng.uniform()))


def scanned_drum(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    tune = p["tune"]
    acoustic = p["variant"] == "acoustic"
    if piece in ("kick", "tom"):
        rate = swept_drum_pitch(piece, tune, t, rng)
        env = np.exp(-t / DRUM_DECAYS[piece])
        # a broad hit for the skin's round shape; the beater's slap a narrow one whose jag dies at once
        beat = 0.5 if acoustic else 0.15
        skin = struck(rate, 24, 0.0, 0.2 if piece == "kick" else 0.1, 0.5, 0.3, rng, lift=1.0)
        slap = struck(rate, 24, 0.3, 0.03, 0.2, 0.008, rng)
        return (unit(skin) + beat * unit(slap)) * env
    if piece == "snare":
        head = struck(np.full(n, 190 * tune), 16, 0.0, 0.08, 0.3, 0.05, rng, lift=0.5) * np.exp(-t / 0.08)
        # the wires: a slack ring shaken hard, read at a wandering rate
        wires = noisy(n, rng, 64, 320 * tune, 0.9, wobble=0.2)
        return unit(head) + 0.8 * wires * np.exp(-t / (0.14 if acoustic else 0.09))
    rate, spread = {"hat": (420.0, 0.25), "open_hat": (400.0, 0.3), "ride": (330.0, 0.3),
                    "crash": (300.0, 0.45)}[piece]
    env = np.exp(-t / DRUM_DECAYS[piece])
    if acoustic:
        out = noisy(n, rng, 64, rate * tune, 0.0, zigzag=True, wobble=spread, low=300.0, high=600.0, hold=0.02,
                    fade=0.004)
    else:
        # a drum machine's metal: small rings held in a square's shape, read at a few clashing high
        # rates, so the cluster rings rather than hisses
        base = rng.uniform(3200, 5000) * tune
        ratios = (1.0, 1.342, 1.2, 1.53, 1.07, 1.48)
        metal = sum(sustained(np.full(n, min(base * r, 5300)), 8, [(square_push(8, 0.0, 0.05), 1.0)], 0.05, 0.01,
                              rng, high=20.0, breath=0.05) for r in ratios)
        out = unit(metal) + 0.4 * noisy(n, rng, 64, rate * tune, 0.0, zigzag=True, wobble=spread, low=300.0,
                                        high=600.0, hold=0.02, fade=0.004)
    if piece == "ride":
        bell = struck(np.full(n, rng.uniform(500, 800) * tune), 16, 0.0, 0.05, 1.0, 0.3, rng, lift=0.5)
        out = unit(out) + 0.6 * unit(bell) * np.exp(-t / 0.4)
    return out * env


# ---- sound effects ----------------------------------------------------------------------------

def scanned_sfx(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v = p["variant"]
    if v == "bell":
        # one struck ring read by two scans at a bell's clashing ratio, the upper fading first
        r = ring(32, 1.5, 30.0)
        frames = frames_for(n, CONTROL)
        u = positions(32)
        shapes = motion(r, frames, CONTROL, 3.0, 0.2, np.cos(2 * np.pi * u), 2 * np.pi * 30 * bump(u, 0.0, 0.04))
        low = scan(around(shapes), np.full(n, 2 * f0), CONTROL, rng.uniform())
        high = scan(around(shapes), np.full(n, 2 * f0 * 2.76), CONTROL, rng.uniform())
        return unit(low) * np.exp(-t / 1.5) + 0.6 * unit(high) * np.exp(-t / 0.6)
    if v == "bird":
        chirp, gate = bird_song(f0, t, rng)
        u = positions(16)
        return sustained(np.minimum(chirp, 9000), 16, [(bump(u, 0.0, 0.15) - bump(u, 0.5, 0.15), 1.0)], 0.05, 0.02,
                    rng, breath=0.02) * gate * env
    if v == "phone":
        ring_ = sum(sustained(np.full(n, f), 32, [(square_push(32, 0.0, 0.05), 1.0)], 0.05, 0.02, rng)
                    for k, f in enumerate((1000.0, 1250.0)))
        return ring_ * phone_ring(t) * env
    if v == "shot":
        blast = noisy(n, rng, 64, 250.0, 0.95, wobble=0.4, level=np.exp(-t / 0.03)) * np.exp(-t / 0.06)
        thump = struck(55 + 60 * np.exp(-t / 0.03), 16, 0.0, 0.15, 0.3, 0.05, rng, lift=1.0) * np.exp(-t / 0.12)
        return blast + 0.5 * unit(thump)
    if v == "engine":
        rate = rng.uniform(8, 30) * (1 + 0.05 * wander(n, 2, rng))
        size = 96
        u = positions(size)
        # each turn two firings pushed into the ring, and the whole ring shaken: no turn repeats
        pushes = [(bump(u, 0.2, 0.04), 1.0), (0.7 * bump(u, 0.7, 0.05), 1.0)]
        return sustained(rate, size, pushes, 0.05, 0.01, rng, low=3.0, high=60.0, breath=0.6) * env
    if v == "reverse":
        swell = np.clip(t / max(held / SR, 0.1), 0, 1) ** 3
        hiss = noisy(n, rng, 64, 200 + 150 * swell, 0.8, zigzag=True, wobble=0.3)
        return hiss * swell * (t < held / SR + 0.05)
    swell = 0.5 + 0.5 * np.sin(2 * np.pi * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    if v == "wind":
        # the gusts speed the scan: the whistle rises as the wind blows harder
        air = noisy(n, rng, 32, 60 * (0.5 + 0.7 * swell), 0.5, wobble=0.15, low=5.0, high=80.0, hold=0.1,
                    fade=0.02)
        return air * swell * env
    surge = noisy(n, rng, 64, 25.0, 0.7, wobble=0.3, low=3.0, high=40.0, hold=0.2, fade=0.05)
    foam = noisy(n, rng, 64, 180.0, 0.95, wobble=0.3) * swell ** 2
    return (0.6 * surge + foam) * swell * env
