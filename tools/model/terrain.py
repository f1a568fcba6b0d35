"""The `terrain` family: wave terrain synthesis. A clip's instrument is a fixed surface z = f(x, y)
and every note is an orbit traced over it; each output sample is the surface's height at the
orbit's point. A pitched orbit closes once a period of the note (an ellipse, or a Lissajous
figure whose second axis turns at a multiple of the note), so the pitch is the orbit's rate and
the timbre is how curved the surface is where the orbit runs: a small orbit over a gentle slope
gives a few harmonics, a wide one, or one passing close to a pit, a pole, a cliff or a steep
ridge, gives many. The surfaces are sums of plane waves (products of sines and cosines are sums
of them), logarithmic pits, angle cliffs and poles (harmonic functions, whose mean over any
circle around a centre is the height at that centre), harmonic polynomials and Gaussian bumps.
Timbre moves because the orbit's centre, radii and shape move over the note: brass swells as its
orbit grows towards a pole, plucks, pianos and mallets darken as theirs shrink after the attack,
organs shimmer as the centre circles. Breath and bow are a jitter of the orbit itself; snares,
cymbals, wind, sea and shots are orbits that jump at random every sample or fly fast across a
rough surface, and metal is an orbit drifting at two incommensurate rates over a high
corrugation, whose combination tones are dense and inharmonic.

No oscillator's waveform plays the note, no filter, delay line or resonator is run over a
source, nothing is read from a recording, no grain is fired and nothing is framed: the surface
is read sample by sample along the orbit, the orbit's resting height (its mean over one turn)
is subtracted so a still orbit is silent and nothing drifts, and only envelopes multiply what
is read. Each orbit's radius is held back where the surface it crosses would draw harmonics
above the band, so the reading does not alias.
"""

import numpy as np

from voices import (DRUM_DECAYS, SR, adsr, bird_song, decaying, drum_samples, effect_frame, phase_of, phone_ring,
                    swept_drum_pitch, synth_voice_frame, times, vibrato, vowel_envelope)

TOP = 0.42 * SR  # the highest frequency an orbit may draw out of its surface
REST_STEP = 64  # the orbit's resting height is worked out this many samples apart
REST_POINTS = 48  # points around a closed orbit averaged for its resting height
TORUS_POINTS = 12  # points along each angle of an orbit that never closes
METAL_TONES = 16  # combination tones a cymbal's corrugation is made of
FLOOR = 1e-2  # what is left of a pit's or a pole's harmonics at TOP: what folds back is lower still


class Surface:
    """A terrain f(x, y): plane waves (amp, kx, ky, phase) read as amp·sin(kx·x + ky·y + phase);
    pits, cliffs and poles (amp, point) read as amp·log|1 − z/p|, −amp·arg(1 − z/p) and
    amp·Re(z / (p − z)) with z = x + iy, all zero at the origin; a harmonic polynomial Re Σ a_h z^h;
    and Gaussian bumps (amp, bx, by, width)."""

    def __init__(self, waves=(), pits=(), cliffs=(), poles=(), poly=None, bumps=()):
        self.waves = [tuple(float(v) for v in w) for w in waves]
        self.pits = [(float(a), complex(q)) for a, q in pits]
        self.cliffs = [(float(a), complex(q)) for a, q in cliffs]
        self.poles = [(float(a), complex(q)) for a, q in poles]
        self.poly = None if poly is None else np.asarray(poly, dtype=np.complex128)
        self.bumps = [tuple(float(v) for v in b) for b in bumps]
        spans = [np.hypot(kx, ky) for _, kx, ky, _ in self.waves] + [5.3 / w for *_, w in self.bumps]
        self.reach = max(spans) if spans else 0.0
        self.points = [q for _, q in self.pits + self.cliffs + self.poles]

    def __call__(self, x, y):
        out = np.zeros(np.broadcast(x, y).shape)
        for a, kx, ky, ph in self.waves:
            arg = kx * x if ky == 0 else (ky * y if kx == 0 else kx * x + ky * y)
            out += a * np.sin(arg + ph if ph else arg)
        if self.pits or self.cliffs or self.poles or self.poly is not None:
            z = x + 1j * y
            for a, q in self.pits:
                out += a * np.log(np.abs(1 - z / q) + 1e-12)
            for a, q in self.cliffs:
                out -= a * np.angle(1 - z / q)
            for a, q in self.poles:
                out += a * (z / (q - z)).real
            if self.poly is not None:
                acc = np.zeros_like(z)
                for c in self.poly[::-1]:
                    acc = acc * z + c
                out += acc.real
        for a, bx, by, w in self.bumps:
            out += a * np.exp(-((x - bx) ** 2 + (y - by) ** 2) / (w * w))
        return out


def spread(value, n):
    return np.broadcast_to(np.asarray(value, dtype=np.float64), (n,)).astype(np.float64)


def held_back(surface, freq, rx, ry, cx, cy, ratio):
    """How far the orbit's radii may go at each sample before the surface gives harmonics above
    TOP: a plane wave or a bump gives about reach · radius of them, a pit, cliff or pole a series
    falling as (radius / distance)^h."""
    harmonics = TOP / np.maximum(freq, 1.0)
    m = np.where(ry > 0, max(1.0, abs(ratio)), 1.0)
    scale = np.ones(freq.size)
    span = rx + m * ry
    if surface.reach > 0:
        room = np.maximum(harmonics - m, 0.0)
        scale = np.minimum(scale, room / (surface.reach * span + 1e-12))
    if surface.points:
        widest = np.maximum(rx, ry) * m
        q_top = FLOOR ** (1 / np.maximum(harmonics / m, 1.0))
        for q in surface.points:
            distance = np.abs(q - (cx + 1j * cy))
            scale = np.minimum(scale, q_top * distance / (widest + 1e-12))
    return np.clip(scale, 0.0, 1.0)


def resting(surface, n, cx, cy, rx, ry, ratio, twist):
    """The orbit's mean height over one turn (over both angles, when its two rates never meet),
    worked out every REST_STEP samples and joined by straight lines."""
    at = np.unique(np.append(np.arange(0, n, REST_STEP), n - 1))
    c_x, c_y, r_x, r_y = (v[at][:, None] for v in (cx, cy, rx, ry))
    if float(ratio).is_integer():
        g = 2 * np.pi * np.arange(REST_POINTS) / REST_POINTS
        heights = surface(c_x + r_x * np.cos(g), c_y + r_y * np.sin(ratio * g + twist))
    else:
        g = 2 * np.pi * np.arange(TORUS_POINTS) / TORUS_POINTS
        heights = surface((c_x + r_x * np.cos(g))[:, :, None], (c_y + r_y * np.sin(g))[:, None, :])
    return np.interp(np.arange(n), at, heights.reshape(at.size, -1).mean(axis=1))


def orbit(surface, freq, rx, ry, cx=0.0, cy=0.0, ratio=1.0, twist=0.0, jx=0.0, jy=0.0, start=0.0):
    """The surface read along an orbit turning at `freq` (Hz, one a sample): x = cx + rx·cos θ,
    y = cy + ry·sin(ratio·θ + twist), θ the orbit's angle; an integer ratio closes the orbit once
    a period, any other lets it wander over a torus. `jx`, `jy` jitter the point (not its resting
    height)."""
    freq = np.asarray(freq, dtype=np.float64)
    n = freq.size
    cx, cy, rx, ry = spread(cx, n), spread(cy, n), spread(rx, n), spread(ry, n)
    # a second axis turning faster than the band allows is left flat rather than folded back
    ry = np.where(abs(ratio) * freq < TOP, ry, 0.0)
    scale = held_back(surface, freq, rx, ry, cx, cy, ratio)
    rx, ry = rx * scale, ry * scale
    theta = phase_of(freq) + start
    x = cx + rx * np.cos(theta) + jx
    y = cy + ry * np.sin(ratio * theta + twist) + jy
    return surface(x, y) - resting(surface, n, cx, cy, rx, ry, ratio, twist)


def wander(n, rate, rng):
    """A random path: a fresh random point `rate` times a second, joined by straight lines (at
    the sample rate or above, a fresh point every sample)."""
    if rate >= SR:
        return rng.standard_normal(n)
    step = SR / rate
    count = int(n / step) + 2
    return np.interp(np.arange(n), np.arange(count) * step, rng.standard_normal(count))


def flight(n, speed, turn, rng):
    """A point flying at `speed` (surface units a second, one a sample) in a direction that
    wanders `turn` times a second: its x and y."""
    heading = rng.uniform(0, 2 * np.pi) + 2.5 * wander(n, turn, rng)
    return np.cumsum(speed * np.cos(heading)) / SR, np.cumsum(speed * np.sin(heading)) / SR


def rough(rng, count, low, high, tilt=1.0, odd=False):
    """A corrugated surface: plane waves of random directions and wavenumbers between `low` and
    `high`, quieter as they get finer; `odd` keeps every phase at zero, so f(−x, −y) = −f(x, y)."""
    k = rng.uniform(low, high, count)
    angle = rng.uniform(0, 2 * np.pi, count)
    phase = np.zeros(count) if odd else rng.uniform(0, 2 * np.pi, count)
    amp = rng.uniform(0.5, 1.0, count) * (low / k) ** tilt
    return [(a, kk * np.cos(w), kk * np.sin(w), ph) for a, kk, w, ph in zip(amp, k, angle, phase)]


def surface_rng(p):
    """The clip's own surface: the same for all its notes, as a preset is."""
    return np.random.default_rng(int(p["bright"] * 1e7) ^ int(p["tune"] * 1e5) ^ int(p["decay"] * 1e3))


def ensemble(make, freq, cents, count):
    offsets = np.linspace(-cents, cents, count) if count > 1 else [0.0]
    return sum(make(freq * 2 ** (c / 1200), i) for i, c in enumerate(offsets)) / np.sqrt(count)


def shrink(t, start, rest, tau):
    """A radius that falls from `start` to `rest` of it after the attack: the pluck darkening."""
    return start * (rest + (1 - rest) * np.exp(-t / tau))


def terrain_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    return voice(cls, p, f0, held, n, vel, rng)


def voice(cls, p, f0, held, n, vel, rng):
    v, b, tune = p["variant"], p["bright"], p["tune"]
    t = times(n)
    flat = np.full(n, f0)
    hard = 0.85 + 0.3 * vel / 127  # a harder note throws its orbit wider
    home = surface_rng(p)
    if cls == "bass":
        if v == "synth":
            env = adsr(n, held, 0.004, 0.25, 0.6, 0.05)
            land = Surface(cliffs=[(1.0, 1.0)], waves=[(0.5, 1.0, 0.0, 0.0)])
            # a filter envelope's sweep, as an orbit closing in on the cliff and backing away
            radius = shrink(t, 0.55 + 0.35 * min(b, 1.2) / 1.2, 0.5, 0.12 * p["decay"])
            return orbit(land, flat, radius, radius, ratio=2) * env
        land = Surface(waves=[(1.0, 1.0, 0.0, 0.0)] + rough(home, 2, 1.6, 3.0, 1.5))
        if v == "pick":
            env = decaying(n, held, 0.9 * p["decay"], 0.06)
            click = 0.25 * np.exp(-t / 0.003) * rng.standard_normal(n)
            return orbit(land, flat, shrink(t, 2.8 * b * hard, 0.5, 0.05), 0.6, cx=0.35, jx=click) * env
        if v == "fretless":
            env = decaying(n, held, 1.6 * p["decay"], 0.06)
            freq = f0 * (1 + 0.03 * np.exp(-t / 0.08))
            # the centre sliding up the surface gives the fretless "mwah" as the note settles
            return orbit(land, freq, shrink(t, 2.0 * b * hard, 0.7, 0.4), 0.6, cx=0.3,
                         cy=0.6 * (1 - np.exp(-t / 0.3))) * env
        env = decaying(n, held, 1.2 * p["decay"], 0.06)
        return orbit(land, flat, shrink(t, 2.2 * b * hard, 0.6, 0.12), 0.5, cx=0.35) * env
    if cls == "brass":
        env = adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.85, 0.1)
        freq = vibrato(n, f0, p["vibrato"] * 0.5, p["rate"], rng) * (1 - 0.02 * np.exp(-t / 0.05))
        top = {"trumpet": 0.92, "trombone": 0.88, "horn": 0.76, "section": 0.88}[v]
        second = {"trumpet": 1.2, "trombone": 1.3, "horn": 1.45, "section": 1.25}[v]
        # two poles of opposite sign: the near one brightens the orbit as it grows, the far one takes
        # the fundamental back, so the loud note's energy sits a few harmonics up, as a bell's does
        land = Surface(poles=[(1.0, 1.0), (-0.8, second)], waves=[(0.1, 2.2, 1.3, 0.0)])
        reach = 0.3 + (top - 0.3) * env ** 1.5 * (0.75 + 0.25 * min(b, 1.4) / 1.4)

        def one(f, i):
            lips = 0.008 * env * wander(n, 2500, rng)
            return orbit(land, f, reach, reach, jx=lips, start=i * 1.7)
        return ensemble(one, freq, 9, 3 if v == "section" else 1) * env
    if cls == "guitar":
        if v in ("overdrive", "distortion"):
            steps = 7 if v == "overdrive" else 15
            k = 1.5
            # a terraced hillside: the steeper its steps and the wider the orbit, the harsher
            land = Surface(waves=[(1 / j, j * k, 0.0, 0.0) for j in range(1, steps + 1, 2)] +
                           [(0.4 / j, j * k * 0.7, j * k * 0.7, 0.3) for j in range(1, steps + 1, 2)])
            env = adsr(n, held, 0.004, 0.4, 0.75, 0.1) * decaying(n, held, 3.0 * p["decay"], 0.1)
            radius = shrink(t, (1.4 if v == "overdrive" else 2.2) * b * hard, 0.8, 0.5)
            return orbit(land, flat, radius, 0.8 * radius, cx=0.25) * env
        count, high, r0, rest, tau, life = {
            "nylon": (2, 2.0, 1.5, 0.5, 0.1, 0.9), "steel": (5, 3.5, 2.3, 0.35, 0.2, 1.2),
            "clean": (4, 3.0, 1.8, 0.6, 0.3, 1.6)}[v]
        land = Surface(waves=[(1.0, 1.0, 0.0, 0.0)] + rough(home, count, 1.4, high, 1.2))
        env = decaying(n, held, life * p["decay"], 0.1)
        radius = shrink(t, r0 * b * hard, rest, tau)
        return orbit(land, flat, radius, (0.6 if v == "steel" else 0.9) * radius, cx=0.4,
                     jx=0.1 * np.exp(-t / 0.002) * rng.standard_normal(n)) * env
    if cls == "keys":
        if v == "organ":
            env = adsr(n, held, 0.008, 0.1, 1.0, 0.05)
            draw = {1: 1.0, 2: home.uniform(0.3, 0.8), 3: home.uniform(0.1, 0.6), 4: home.uniform(0.1, 0.5),
                    6: home.uniform(0.0, 0.3) * b, 8: home.uniform(0.0, 0.3) * b}
            poly = np.zeros(9)
            for h, a in draw.items():
                if h * f0 < TOP * 0.9:
                    poly[h] = a
            rotor = 0.8 if home.random() < 0.5 else 6.5
            # the centre circling slowly trades energy between the drawbars, a rotary speaker's shimmer
            swirl = 2 * np.pi * rotor * t + home.uniform(0, 6.3)
            click = 0.05 * np.exp(-t / 0.002) * rng.standard_normal(n)
            return orbit(Surface(poly=poly), flat, 1.0, 1.0, cx=0.03 * np.cos(swirl), cy=0.03 * np.sin(swirl),
                         jx=click) * env
        if v == "epiano":
            env = decaying(n, held, 1.5 * p["decay"], 0.15)
            land = Surface(waves=[(1.0, 1.0, 0.0, 0.0), (0.6, 0.0, 1.0, 0.0), (0.35, 1.0, 1.0, 0.5)])
            # the tine: the second axis turning seven times a period, its reach gone in a moment
            return orbit(land, flat, shrink(t, 1.1 * hard, 0.7, 0.8), 0.9 * b * hard * np.exp(-t / 0.06),
                         ratio=7, cx=0.2) * env
        if v == "mallet":
            env = decaying(n, held, 0.5 * p["decay"], 0.3)
            land = Surface(waves=[(1.0, 1.0, 0.0, 0.0), (0.5 * b, 0.0, 1.0, 0.0), (0.3, 1.0, 1.0, 0.0)])
            click = 0.1 * np.exp(-t / 0.001) * rng.standard_normal(n)
            return orbit(land, flat, 0.9 * hard, 1.0 * b * np.exp(-t / 0.05), ratio=3.93, jx=click) * env
        if v == "clav":
            env = decaying(n, held, 0.35 * p["decay"], 0.03)
            # the orbit brushing a narrow bump once a period: a thin, buzzing pulse
            land = Surface(bumps=[(1.0, 1.0, 0.0, 0.3)], waves=[(0.3, 1.0, 0.0, 0.0)])
            radius = shrink(t, min(0.92, 0.8 * b * hard), 0.75, 0.15)
            return orbit(land, flat, radius, radius) * env
        env = decaying(n, held, 1.2 * p["decay"] * (220 / f0) ** 0.3, 0.15)
        land = Surface(waves=[(1.0, 1.0, 0.0, 0.0)] + rough(home, 3, 1.3, 3.0, 1.0))
        hammer = 0.2 * np.exp(-t / 0.002) * rng.standard_normal(n)
        # the second axis a hair off the first: the orbit precesses, as a unison's strings beat
        return orbit(land, flat, shrink(t, 2.6 * b * hard, 0.3, 0.2), shrink(t, 1.9 * b * hard, 0.3, 0.2),
                     ratio=1 + 0.0008 * tune, cx=0.3, jx=hammer) * env
    if cls == "strings":
        if v == "pizzicato":
            env = decaying(n, held, 0.3 * p["decay"], 0.1)
            land = Surface(waves=[(1.0, 1.0, 0.0, 0.0)] + rough(home, 3, 1.3, 2.5, 1.3))
            return orbit(land, flat, shrink(t, 1.6 * b * hard, 0.5, 0.06), 1.0, cx=0.3) * env
        env = adsr(n, held, rng.uniform(0.1, 0.35), 0.5, 0.9, 0.3)
        freq = vibrato(n, f0, 0.006 + p["vibrato"] * 0.5, p["rate"], rng)
        # a cliff gives the bowed string's falling ladder of harmonics; a second, turned cliff
        # ripples it the way a wooden body's resonances do
        land = Surface(cliffs=[(1.0, 1.0), (0.6, 1.15 * np.exp(1j * home.uniform(0.5, 2.5)))])
        top = (0.95 if v == "cello" else 0.93) * (0.85 + 0.15 * min(b, 1.4) / 1.4)

        def one(f, i):
            pressure = 1 + 0.03 * wander(n, 6, rng)
            reach = top * (0.6 + 0.4 * env) * pressure
            bow = 0.015 * env * wander(n, 4000, rng)
            return orbit(land, f, reach, (0.8 if v == "cello" else 1.0) * reach, jx=bow, jy=bow, start=i * 2.1)
        return ensemble(one, freq, 10, 4 if v == "ensemble" else 1) * env
    if cls == "synth":
        env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
        cents = 1200 * p["detune"]
        if v == "saw_lead":
            land = Surface(cliffs=[(1.0, 1.0)])
            reach = 0.9 * (0.9 + 0.1 * min(b, 1.4) / 1.4) + 0.04 * (lfo - 0.5)
            return ensemble(lambda f, i: orbit(land, f, reach, reach, start=i), freq, cents, 2) * env
        if v == "square_lead":
            # cliffs facing each other across the centre: the surface is odd, so are the harmonics
            land = Surface(cliffs=[(1.0, 1.0), (-1.0, -1.0)])
            reach = 0.88 * (0.9 + 0.1 * min(b, 1.4) / 1.4) + 0.04 * (lfo - 0.5)
            return ensemble(lambda f, i: orbit(land, f, reach, reach, start=i), freq, cents, 2) * env
        if v == "pad":
            land = Surface(pits=[(-1.0, 1.0)], waves=[(0.3, 1.3, 2.1, 0.5)])
            return ensemble(lambda f, i: orbit(land, f, 0.6, 0.6, cy=0.3 * (lfo - 0.5), start=i),
                            freq, cents, 3) * env
        land = Surface(cliffs=[(1.0, 1.0)], pits=[(-0.5, -1.3)])
        reach = 0.3 + 0.62 * lfo * min(b, 1.4) / 1.4
        return ensemble(lambda f, i: orbit(land, f, reach, reach, start=i), freq, cents, 3) * env
    if cls == "vocal":
        env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
        vowel = "u" if v == "ooh" else p["vowel"]
        freq = vibrato(n, f0, 0.012 + p["vibrato"], p["rate"], rng)
        top = int(max(1, min(48, 5000 // f0, TOP * 0.9 // (f0 * 1.05))))
        h = np.arange(1, top + 1, dtype=np.float64)
        # a harmonic polynomial whose h-th term is weighted by the vowel at h·f0: on a circle of
        # radius r it stands r^h high, so the voice's ridges sit at its formants and swelling
        # (a wider orbit) lifts the upper ones
        weights = vowel_envelope(h * f0, vowel, tune) * h ** -0.3 * b ** (h / top)
        land = Surface(poly=np.concatenate([[0.0], weights]))
        full = 0.96 if v == "ooh" else 1.0

        def one(f, i):
            f = f * (1 + 0.002 * wander(n, 20, rng))
            reach = full * (0.9 + 0.1 * env)
            air = 0.004 * wander(n, 6000, rng)
            return orbit(land, f, reach, reach, jx=air, jy=air, start=i * 1.3)
        return ensemble(one, freq, 14, 4 if v == "choir" else 1) * env
    if cls == "woodwinds":
        env = adsr(n, held, rng.uniform(0.02, 0.06), 0.2, 0.9, 0.08)
        freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
        if v == "clarinet":
            # sines with no phase around a centred orbit: the surface is odd, the bore's odd harmonics
            land = Surface(waves=[(1.0, 1.0, 0.0, 0.0), (0.5 * b, 1.7, 1.1, 0.0), (0.25 * b, 2.6, -1.9, 0.0)])
            reach = (1.1 + 1.1 * env) * min(b, 1.2)
            reed = 0.01 * env * wander(n, 3000, rng)
            return orbit(land, freq, reach, 0.7 * reach, jx=reed, jy=reed) * env
        if v == "flute":
            land = Surface(waves=[(1.0, 1.0, 0.0, 0.0), (0.15 * b, 0.0, 1.0, 0.0)])
            breath = (0.06 * env + 0.2 * np.exp(-t / 0.02)) * wander(n, 9000, rng)
            return orbit(land, freq, 0.8, 0.8, cx=0.25, jx=breath, jy=0.5 * breath) * env
        if v == "oboe":
            # ridges as fine as the reed's formants: their harmonics run out near 1.1 and 2.7 kHz
            k1, k2 = max(1.0, 1100 * tune / f0), max(1.5, 2700 * tune / f0)
            land = Surface(waves=[(1.0, 1.0, 0.0, 0.0), (0.6, k1, 0.0, 0.3), (0.3 * b, k2 * 0.7, k2 * 0.7, 1.1)])
            reach = 0.8 + 0.5 * env
            reed = 0.004 * env * wander(n, 3000, rng)
            return orbit(land, freq, reach, 0.6 * reach, cx=0.2, jx=reed) * env
        land = Surface(poles=[(1.0, 1.0), (-0.7, 1.25)], waves=[(0.3, 1.5, 0.8, 0.4)])
        reach = (0.6 + 0.3 * env) * min(b, 1.2) / 1.2
        breath = 0.02 * env * wander(n, 5000, rng)
        return orbit(land, freq, reach, reach, jx=breath, jy=breath) * env
    return np.zeros(n)


def metal(n, t, piece, tune, rng, loose):
    """A cymbal or a hat: an orbit drifting at two incommensurate rates u and w over a fine
    corrugation of plane waves sin(a·x + c·y + φ) (the halves of products sin(a·x)·sin(c·y)),
    whose combination tones a·u + c·w fill the band inharmonically, the drift jittered so each
    tone smears into its neighbours."""
    low, high = {"hat": (5500, 13000), "open_hat": (5000, 13000), "ride": (2500, 12000),
                 "crash": (2000, 13000)}[piece]
    u = rng.uniform(900, 1400) * tune
    w = u * (1.41421356 + rng.uniform(-0.05, 0.05))
    smear = loose * (1.0 if piece in ("crash", "open_hat") else 0.6)
    x = 2 * np.pi * u * t + smear * wander(n, 3000, rng) + 0.04 * rng.standard_normal(n)
    y = 2 * np.pi * w * t + smear * wander(n, 3000, rng) + 0.04 * rng.standard_normal(n)
    # the same plane waves a Surface would sum, read as Im(e^{iφ}·X^a·Y^c) from powers of X = e^{ix}
    # and Y = e^{iy}: one product a tone instead of a sine, which is what keeps a cymbal cheap
    ex, ey = np.cos(x) + 1j * np.sin(x), np.cos(y) + 1j * np.sin(y)
    powers_x, powers_y = [np.ones(n, dtype=np.complex128)], [np.ones(n, dtype=np.complex128)]
    for _ in range(9):
        powers_x.append(powers_x[-1] * ex)
        powers_y.append(powers_y[-1] * ey)

    def tones(low, high, count):
        pairs = [(a, c) for a in range(1, 10) for c in (-9, -8, -7, -6, -5, -4, -3, -2, -1, 1, 2, 3, 4, 5, 6, 7, 8, 9)
                 if low < abs(a * u + c * w) < min(high, TOP)]
        out = np.zeros(n)
        for i in rng.permutation(len(pairs))[:count]:
            a, c = pairs[i]
            y_c = powers_y[c] if c > 0 else np.conj(powers_y[-c])
            out += rng.uniform(0.3, 1.0) * (np.exp(1j * rng.uniform(0, 2 * np.pi)) * powers_x[a] * y_c).imag
        return out

    # sixteen tones, smeared, are dense enough to the ear and keep a hit cheap
    out = tones(low, high, METAL_TONES)
    if piece == "ride":
        # the bell of the ride: a few low combination tones of the same drift, ringing on their own
        out += 1.5 * tones(500, 2500, 3) * np.exp(-t / 0.4)
    return out


def terrain_drum(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    tune = p["tune"]
    acoustic = p["variant"] == "acoustic"
    if piece in ("kick", "tom"):
        rate = swept_drum_pitch(piece, tune, t, rng)
        env = np.exp(-t / DRUM_DECAYS[piece])
        land = Surface(waves=[(1.0, 1.0, 0.0, 0.0), (0.3, 1.5, 1.5, 0.8)])
        # the beater throws the orbit wide over the surface, then it settles to a small circle
        radius = 0.8 + 2.2 * np.exp(-t / 0.01)
        click = (0.15 if acoustic else 0.03) * np.exp(-t / 0.002) * rng.standard_normal(n)
        if piece == "kick":
            return orbit(land, rate, radius, 0.5 * radius, cx=0.2, jx=click) * env
        return orbit(land, rate, radius, radius * np.exp(-t / 0.08), ratio=1.59, cx=0.2, jx=click) * env
    if piece == "snare":
        land = Surface(waves=[(1.0, 1.0, 0.0, 0.0), (0.5, 0.8, 1.2, 0.4)])
        head = orbit(land, np.full(n, 190 * tune), 1.2 * np.exp(-t / 0.1), 1.0, ratio=1.7) * np.exp(-t / 0.08)
        # the wires: a point thrown anywhere over an odd, rough surface every sample, so it rattles
        # with no offset however far it is thrown
        wires = Surface(waves=rough(rng, 6, 1.5, 5.0, 0.5, odd=True))
        reach = 3.0 * np.exp(-t / (0.14 if acoustic else 0.09))
        rattle = wires(reach * rng.standard_normal(n), reach * rng.standard_normal(n))
        return head + 0.6 * rattle
    out = metal(n, t, piece, tune, rng, 0.6 if acoustic else 0.3)
    return out * np.exp(-t / DRUM_DECAYS[piece])


def terrain_sfx(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v = p["variant"]
    if v == "bell":
        land = Surface(waves=[(1.0, 1.0, 0.0, 0.0), (0.6, 0.0, 1.0, 0.0), (0.4, 1.0, 1.0, 0.3), (0.3, 2.0, -1.0, 0.7)])
        return orbit(land, np.full(n, 2 * f0), 1.2 * np.exp(-t / 2.0), 1.2 * np.exp(-t / 0.6),
                     ratio=2.76) * np.exp(-t / 1.5)
    if v == "bird":
        chirp, gate = bird_song(f0, t, rng)
        land = Surface(waves=[(1.0, 1.0, 0.0, 0.0), (0.2, 1.0, 1.0, 0.0)])
        return orbit(land, chirp, 0.7, 0.5) * gate * env
    if v == "phone":
        land = Surface(waves=[(1.0, 1.0, 0.0, 0.0), (1.0, 0.0, 1.0, 0.0), (0.5, 1.0, 1.0, 0.0)])
        return orbit(land, np.full(n, 1000.0), 1.0, 1.0, ratio=1.25) * phone_ring(t) * env
    if v == "shot":
        land = Surface(waves=rough(rng, 5, 0.8, 2.5, 0.5, odd=True))
        reach = 2.5 * np.exp(-t / 0.06)
        blast = land(reach * wander(n, 6000, rng), reach * wander(n, 6000, rng))
        thump = orbit(Surface(waves=[(1.0, 1.0, 0.0, 0.0)]), 55 + 60 * np.exp(-t / 0.03), 1.5, 1.0) * np.exp(-t / 0.12)
        return blast + 0.5 * thump
    if v == "engine":
        rate = np.full(n, rng.uniform(8, 30))
        # each turn crosses two bumps, the cylinders' firings, with the orbit shaking as it goes
        land = Surface(bumps=[(1.0, 1.0, 0.0, 0.25), (0.7, -1.0, 0.0, 0.3)], waves=[(0.2, 6.0, 3.0, 0.0)])
        shake = 0.05 * wander(n, 400, rng)
        return orbit(land, rate, 1.0, 1.0, jx=shake, jy=shake) * env
    if v == "reverse":
        swell = np.clip(t / max(held / SR, 0.1), 0, 1) ** 3
        land = Surface(waves=rough(rng, 6, 3.0, 8.0, 0.3, odd=True))
        reach = 1.5 * swell
        hiss = land(reach * rng.standard_normal(n), reach * rng.standard_normal(n))
        return hiss * (t < held / SR + 0.05)
    # wind and sea: a point flying over a rough surface, faster in the gusts and the surges; how
    # fast it goes is how high the whistle, and the sea's surf is the point thrown about at random
    swell = 0.5 + 0.5 * np.sin(2 * np.pi * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    land = Surface(waves=rough(rng, 8, 4.0, 10.0, 0.7))
    if v == "wind":
        speed = 2 * np.pi * 1100 / 7.0 * (0.4 + 0.6 * swell) * (1 + 0.2 * wander(n, 8, rng))
        x, y = flight(n, speed, 3, rng)
        gust = 0.03 * swell * wander(n, 4000, rng)
        return land(x + gust, y) * swell * env
    speed = 2 * np.pi * 250 / 7.0 * (0.3 + 0.7 * swell)
    x, y = flight(n, speed, 20, rng)
    surf = Surface(waves=rough(rng, 6, 0.8, 2.0, 0.5, odd=True))
    reach = 1.5 * swell ** 2
    foam = surf(reach * wander(n, 2500, rng), reach * wander(n, 2500, rng))
    return (0.5 * land(x, y) + foam) * swell * env
