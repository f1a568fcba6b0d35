"""The `limitcycle` family: every note is the trajectory of a nonlinear dynamical system,
integrated with a fixed step, whose own time runs at the rate that puts its natural period on
the note's pitch. Sustained tones are self-oscillators, Van der Pol's and Rayleigh's, started
from rest by a small kick and growing into their limit cycle: the nonlinearity mu sets how far
the cycle is from a sine towards a relaxation wave, so mu is the brightness, and it follows the
breath or the bow where a note swells. Damping centred off the rest point (Van der Pol) or a
bow's speed in the friction (Rayleigh) breaks the wave's half-wave symmetry and brings in the
even harmonics: the symmetric Van der Pol for clarinets and square leads, off-centre ones for
reeds, brass and voices, the bowed Rayleigh for strings and saw leads, a Rayleigh whose jet sits
a little off the edge for flutes and pads. Plucks, pianos, mallets and basses are a damped
hardening Duffing spring (with a quadratic term too, so the wave is lopsided and has every
harmonic) struck by an impulse: it rings sharp and bright while the swing is wide and glides
down to the note, duller, as it decays. Ensembles, sections, choirs and pads are a few detuned
oscillators weakly coupled through their mean, pulling on one another without locking. Snares,
cymbals, hats, breath, bow noise, wind, sea and shots are the Lorenz system, chaotic, its time
scaled to put its energy where the sound's is; the electronic kit's metal runs it in a periodic
window, where its orbit settles onto a cycle rich in harmonics, so it rings (its stretches,
below, join the cycle each at its own phase, which roughens the ring). A kick or a tom is a
Duffing hit whose spring slackens as it rings, its pitch falling twice over: with the spring and
with the hardening's glide. Voices are a Van der Pol source driving four linear oscillators
tuned to the vowel's formants, all stepped together, the formants pushing back weakly on the
source: those four are plainly resonators, the one place a linear filter shapes a spectrum
here, but they are part of the system being integrated, not run over its output afterwards.

Tuning: Van der Pol and Rayleigh periods lengthen with mu (towards (3 − 2 ln 2)·mu for a
relaxation wave), so each kind's period is measured once against mu (`cycles`) and the time
scale divides it out, mu and the note's frequency both free to move over the note; the steps a
period are enough to keep the period within a few cents of the measured one. A Duffing
spring's rate at each energy is found by quadrature of the undamped spring (`spring_rate`); a
struck note's clock is slowed by part of it, so a hard strike starts a chosen few tens of cents
sharp rather than the semitones the bare spring would. Vibrato, scoops and glides are the
frequency parameter moving.

Unlike every other family: no waveform is summed from partials (additive), nothing here is a
source through filters (subtractive; the vowels' formant oscillators are part of the system
being integrated), there is no delay line or waveguide and no bank of modes (physical), no
phase is modulated by an operator (fm) or bent (phasedist) and no table is scanned (wavetable):
the wave is whatever shape the orbit takes. No grain is fired (granular, fof), nothing is read
from a recording, a surface or a stored cycle (granular, terrain), no spectrum is drawn frame
by frame (spectral) or printed on a foreign carrier (vocoder), no wave folder or low-pass gate
acts (westcoast), nothing is stepped, sample-held or crushed (chiptune), and no breakpoint
takes a random walk (gendyn): besides the settings drawn for a clip and a note, as every family
draws them, the only randomness is the kick that starts an orbit and where on its attractor a
chaotic one begins; from there the equations alone decide the sound, and the roughness of
breath, bows and cymbals is chaos, not drawn noise.

Speed: the pitched systems are stepped in plain Python floats by a fixed-step fourth-order
Runge–Kutta, at a number of steps a period that grows with mu as the cycle stiffens, and read
between steps through the integrator's own cubic (Hermite) interpolation from the states and
their derivatives; notes whose harmonics reach high are read at two or four times the rate and
decimated, and a voice's steps a second are capped, so its high notes are rounder. A chaotic
stretch is integrated as many shorter trajectories side by side in one numpy state array, each
started from its own point on the attractor and run for several Lyapunov times (semi-implicit
Euler), joined with equal-power crossfades: by the end of its stretch an orbit has forgotten
where it began, so the joins carry nothing that one long orbit would not. A gentle DC blocker
takes off the offset the lopsided waves carry.
"""

import functools
import math

import numpy as np
from scipy import linalg, signal

from voices import (DRUM_DECAYS, FORMANT_WIDTHS, SR, VOWELS, adsr, bird_song, decaying,
                    drum_samples, effect_frame, phone_ring, swept_drum_pitch, synth_voice_frame, times, vibrato)

# ---- self-oscillators --------------------------------------------------------------------------
#
# x'' = mu·(1 − p·(x − c)² − q·(x' − b)²)·(x' − b) − x: with p = 1, q = 0 Van der Pol's equation
# (its damping centred on c), with p = 0, q = 1/3 Rayleigh's (b the bow's speed).

KINDS = {
    "pipe": (1.0, 0.0, 0.0, 0.0),  # Van der Pol: half-wave symmetric, odd harmonics, square-ish as mu grows
    "reed": (1.0, 0.0, 0.5, 0.0),  # damping off centre: every harmonic, a reed's nasal edge
    "lip": (1.0, 0.0, 0.8, 0.0),  # further off: a narrow pulse, the lips' buzz
    "flue": (0.0, 1.0 / 3, 0.0, 0.35),  # Rayleigh, the jet a little off the edge: round, a soft octave in it
    "bow": (0.0, 1.0 / 3, 0.0, 0.9),  # Rayleigh with the bow's speed: stick and slip, a saw-like velocity
}
MU_GRID = np.linspace(0.0, 6.0, 49)
MU_GRID[0] = 0.02
TOP_HARMONIC = 90000.0  # Hz: how far a note's harmonics (above −60 dB) may reach at the fastest reading
STEP_BUDGET = 60000.0  # steps a second a voice (all its oscillators) may take: high notes are held rounder


def steps_per_period(mu):
    """Steps a period the fourth-order integrator takes: a relaxation cycle's jumps last about
    1/mu of its time, so more steps as mu grows; the period then comes out within a few cents of
    the measured one (the off-centre kinds' most at mu = 6)."""
    return 20.0 + 10.0 * mu + 3.5 * mu * mu


@functools.lru_cache(maxsize=None)
def cycles():
    """Each kind's limit cycle measured once, all kinds and mu at once in one state array: the
    period in the oscillator's own time, the rms of x and x', and how many harmonics of each
    stand above −60 dB (to choose how fast to read a note and how far to hold mu down)."""
    names = list(KINDS)
    table = np.array([KINDS[k] for k in names])
    p, q, c, b = (np.repeat(table[:, i], MU_GRID.size) for i in range(4))
    mu = np.tile(MU_GRID, len(names))
    guess = np.maximum(2 * np.pi, 1.614 * mu + 7.014 * mu ** (-1 / 3))
    per_period, periods, kept = 320, 20, 10
    h = guess / per_period
    # start near the cycle: a sine of the amplitude that balances the damping over a turn
    van = p > 0
    amp = np.where(van, np.sqrt(2 * np.maximum(1 - c * c, 0.1)), 2 * np.sqrt(np.maximum(1 - b * b, 0.05)))
    x = np.where(van, amp, -mu * b * (1 - q * b * b))
    v = np.where(van, 0.0, amp)

    def field(x, v):
        u, d = v - b, x - c
        return mu * (1 - p * d * d - q * u * u) * u - x

    total, keep = per_period * periods, per_period * kept
    X, V = np.empty((keep, mu.size)), np.empty((keep, mu.size))
    for k in range(total):
        a1 = field(x, v)
        x2, v2 = x + 0.5 * h * v, v + 0.5 * h * a1
        a2 = field(x2, v2)
        x3, v3 = x + 0.5 * h * v2, v + 0.5 * h * a2
        a3 = field(x3, v3)
        x4, v4 = x + h * v3, v + h * a3
        a4 = field(x4, v4)
        x, v = x + h / 6 * (v + 2 * (v2 + v3) + v4), v + h / 6 * (a1 + 2 * (a2 + a3) + a4)
        if k >= total - keep:
            X[k - total + keep], V[k - total + keep] = x, v
    out = {}
    for i, name in enumerate(names):
        rows = {"T": [], "rms_x": [], "rms_v": [], "reach_x": [], "reach_v": []}
        for j in range(i * MU_GRID.size, (i + 1) * MU_GRID.size):
            s = V[:, j] - V[:, j].mean()
            up = np.nonzero((s[:-1] < 0) & (s[1:] >= 0))[0]
            cross = up + s[up] / (s[up] - s[up + 1])
            turns = cross.size - 1
            rows["T"].append((cross[-1] - cross[0]) / turns * h[j])
            a, z = int(np.ceil(cross[0])), int(np.ceil(cross[-1]))
            for key, sig in (("x", X[a:z, j]), ("v", V[a:z, j])):
                sig = sig - sig.mean()
                rows["rms_" + key].append(float(np.sqrt(np.mean(sig * sig))))
                level = np.abs(np.fft.rfft(sig))[turns::turns]
                rows["reach_" + key].append(int(np.nonzero(level > 1e-3 * level.max())[0].max()) + 1)
        out[name] = {key: np.array(val) for key, val in rows.items()}
    return out


def mu_ceiling(kind, top, look, count=1):
    """The largest mu a note of `count` oscillators whose fastest frequency is `top` Hz may have:
    its harmonics (of the parts of the state it reads) below TOP_HARMONIC, its steps within
    STEP_BUDGET."""
    cal = cycles()[kind]
    reach = np.maximum(cal["reach_x"] * (look[0] != 0), cal["reach_v"] * (look[1] != 0))
    ok = (reach * top < TOP_HARMONIC) & (steps_per_period(MU_GRID) * top * count < STEP_BUDGET)
    return float(MU_GRID[max(1, int(np.nonzero(ok)[0].max()) if ok.any() else 1)])


def reading_rate(reach_hz):
    """How many times the sample rate a trajectory is read at before decimation: fast enough
    that what folds back from above lands beyond the band."""
    return 1 if reach_hz < 15000 else (2 if reach_hz < 46000 else 4)


def _run_self(kind, hs, ms, fs, ratios, X0, V0, couple):
    """Fourth-order Runge–Kutta over N self-oscillators of one kind, in plain floats: step k
    advances oscillator i by hs[k]·ratios[i] of its own time with nonlinearity ms[k] and an
    external force fs[k] (held over the step), each pulled towards the oscillators' mean by
    `couple`. Returns the states before every step and after the last, (K + 1, N) each."""
    p, q, c, b = KINDS[kind]
    n = len(X0)
    if n == 1:
        x, v = X0[0], V0[0]
        out_x, out_v = [x], [v]
        add_x, add_v = out_x.append, out_v.append
        for h, mu, f in zip(hs, ms, fs):
            hh = 0.5 * h
            u, d = v - b, x - c
            a1 = mu * (1.0 - p * d * d - q * u * u) * u - x + f
            x2, v2 = x + hh * v, v + hh * a1
            u, d = v2 - b, x2 - c
            a2 = mu * (1.0 - p * d * d - q * u * u) * u - x2 + f
            x3, v3 = x + hh * v2, v + hh * a2
            u, d = v3 - b, x3 - c
            a3 = mu * (1.0 - p * d * d - q * u * u) * u - x3 + f
            x4, v4 = x + h * v3, v + h * a3
            u, d = v4 - b, x4 - c
            a4 = mu * (1.0 - p * d * d - q * u * u) * u - x4 + f
            h6 = h / 6.0
            x += h6 * (v + 2.0 * (v2 + v3) + v4)
            v += h6 * (a1 + 2.0 * (a2 + a3) + a4)
            add_x(x)
            add_v(v)
        return np.array(out_x)[:, None], np.array(out_v)[:, None]
    xs, vs = list(X0), list(V0)
    out_x, out_v = [tuple(xs)], [tuple(vs)]
    add_x, add_v = out_x.append, out_v.append
    span = list(zip(range(n), ratios))
    for hk, mu, f in zip(hs, ms, fs):
        mean = sum(xs) / n
        for i, r in span:
            x, v, h = xs[i], vs[i], hk * r
            g = f + couple * (mean - x)
            hh = 0.5 * h
            u, d = v - b, x - c
            a1 = mu * (1.0 - p * d * d - q * u * u) * u - x + g
            x2, v2 = x + hh * v, v + hh * a1
            u, d = v2 - b, x2 - c
            a2 = mu * (1.0 - p * d * d - q * u * u) * u - x2 + g
            x3, v3 = x + hh * v2, v + hh * a2
            u, d = v3 - b, x3 - c
            a3 = mu * (1.0 - p * d * d - q * u * u) * u - x3 + g
            x4, v4 = x + h * v3, v + h * a3
            u, d = v4 - b, x4 - c
            a4 = mu * (1.0 - p * d * d - q * u * u) * u - x4 + g
            h6 = h / 6.0
            xs[i] = x + h6 * (v + 2.0 * (v2 + v3) + v4)
            vs[i] = v + h6 * (a1 + 2.0 * (a2 + a3) + a4)
        add_x(tuple(xs))
        add_v(tuple(vs))
    return np.array(out_x), np.array(out_v)


def at_steps(values, n, count, ratio):
    """A setting given one value a sample (or one number) read at `count` step instants, `ratio`
    samples apart."""
    if np.ndim(values) == 0:
        return np.full(count, float(values))
    pos = np.arange(count) * ratio
    return np.interp(pos, np.arange(n), np.asarray(values, dtype=np.float64))


def spread(cents, count):
    """The frequency ratios of `count` oscillators spread evenly over ±cents."""
    offsets = np.linspace(-cents, cents, count) if count > 1 else np.zeros(1)
    return 2.0 ** (offsets / 1200)


def sustain(kind, freq, mu, n, rng, look=(1.0, 0.0), force=None, couple=0.0, kick=0.05, cents=0.0, count=1):
    """`count` self-oscillators of `kind` spread over ±`cents` about the frequency `freq` (Hz, one
    a sample) with nonlinearity `mu` (a number or one a sample, held below `mu_ceiling`),
    started from rest by a kick of size `kick` and driven by `force` (one a sample); what is
    heard is look[0]·x + look[1]·x' of each, scaled by the cycle's rms, summed."""
    cal = cycles()[kind]
    freq = np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,))
    ratios = spread(cents, count)
    top = float(np.max(freq)) * float(ratios[-1])
    mu = np.minimum(mu, mu_ceiling(kind, top, look, count))
    big = float(np.max(mu))
    rate = max(steps_per_period(big) * top, 2000.0)  # steps a second
    ratio = SR / rate  # samples a step
    steps = int((n - 1) / ratio) + 2
    m = at_steps(mu, n, steps, ratio)
    h = np.interp(m, MU_GRID, cal["T"]) * at_steps(freq, n, steps, ratio) / rate
    F = at_steps(0.0 if force is None else force, n, steps, ratio)
    p, q, c, b = KINDS[kind]
    X0 = np.array(kick_start(kind, m[0], kick, count, rng))
    V0 = min(kick, 1.5) * rng.uniform(-1, 1, count)
    X, V = _run_self(kind, h.tolist(), m.tolist(), F.tolist(), ratios.tolist(), X0.tolist(), V0.tolist(), couple)
    X, V = X[:steps], V[:steps]
    H = h[:, None] * ratios
    u, d = V - b, X - c
    A = m[:, None] * (1 - p * d * d - q * u * u) * u - X + F[:, None] + couple * (X.mean(axis=1, keepdims=True) - X)
    rx = float(np.interp(big, MU_GRID, cal["rms_x"]))
    rv = float(np.interp(big, MU_GRID, cal["rms_v"]))
    y = (look[0] / rx * X + look[1] / rv * V).sum(axis=1)
    dy = (H * (look[0] / rx * V + look[1] / rv * A)).sum(axis=1)
    reach = max(float(np.interp(big, MU_GRID, cal["reach_x"])) * (look[0] != 0),
                float(np.interp(big, MU_GRID, cal["reach_v"])) * (look[1] != 0))
    return dense(y, dy, ratio, n, reading_rate(reach * top)) / np.sqrt(count)


def dense(y, dy, ratio, n, over):
    """The trajectory read at `over` times the sample rate between its steps (`ratio` samples
    apart) by the cubic through each step's value and derivative `dy` (per step), then
    decimated to the sample rate."""
    pos = np.arange(n * over) / (over * ratio)
    k = np.minimum(pos.astype(np.int64), y.size - 2)
    s = pos - k
    s2 = s * s
    s3 = s2 * s
    out = ((2 * s3 - 3 * s2 + 1) * y[k] + (s3 - 2 * s2 + s) * dy[k]
           + (3 * s2 - 2 * s3) * y[k + 1] + (s3 - s2) * dy[k + 1])
    if over > 1:
        out = signal.resample_poly(out, 1, over)[:n]
    return out


DC = signal.butter(2, 12.0, "high", fs=SR, output="sos")


def finish(x):
    """A gentle DC blocker: the lopsided cycles and springs carry an offset."""
    return signal.sosfilt(DC, x)


# ---- struck springs ----------------------------------------------------------------------------
#
# x'' + 2x'/tau + ω²·(x + α x² + β x³ + γ x⁵) = strike: α lopsides the spring (every harmonic, a
# softening pull), β and γ harden it (pitch and brightness rise with the swing). β above 10α²/9
# keeps the spring hardening from the smallest swing up (and keeps a single well).

SPRINGS = {
    "soft": (0.3, 0.2, 0.0),  # nylon, fretless, tines: round, hardly gliding
    "firm": (0.8, 0.9, 0.0),  # fingers, pianos, pizzicato, bars
    "hard": (1.0, 1.2, 0.3),  # picks, steel strings, clavinets: a steep, bright wall
    "skin": (0.15, 1.0, 0.0),  # drum heads: symmetric hardening, the pitch drops as the hit rings
}
ENERGIES = np.geomspace(1e-6, 1e2, 73)


def spring_force(spring, x):
    al, be, ga = SPRINGS[spring]
    return x * (1 + x * (al + x * (be + x * x * ga)))


def spring_energy(spring, x, v):
    al, be, ga = SPRINGS[spring]
    return 0.5 * v * v + x * x * (0.5 + x * (al / 3 + x * (be / 4 + x * x * ga / 6)))


def turning(spring, E):
    """Where the undamped spring with energy E turns back, either side of its rest point."""
    grid = np.linspace(-12.0, 12.0, 24001)
    U = spring_energy(spring, grid, 0.0)
    centre = grid.size // 2
    right = np.interp(E, U[centre:], grid[centre:])
    left = np.interp(E, U[centre::-1], grid[centre::-1])
    for _ in range(3):  # Newton's steps onto U = E exactly
        right -= (spring_energy(spring, right, 0.0) - E) / spring_force(spring, right)
        left -= (spring_energy(spring, left, 0.0) - E) / spring_force(spring, left)
    return left, right


@functools.lru_cache(maxsize=None)
def spring_rate(spring):
    """The undamped spring's angular frequency (1 when the swing is small) at each of ENERGIES,
    by quadrature of its period 2∫dx/√(2(E − U)) between the turning points, written x = m +
    r·sin θ so the integrand stays finite at the ends."""
    nodes, weights = np.polynomial.legendre.leggauss(96)
    theta = nodes * np.pi / 2
    rate = []
    for E in ENERGIES:
        left, right = turning(spring, E)
        m, r = (right + left) / 2, (right - left) / 2
        x = m + r * np.sin(theta)
        gap = np.maximum(E - spring_energy(spring, x, 0.0), 1e-300)
        period = 2 * np.sum(weights * np.pi / 2 * r * np.cos(theta) / np.sqrt(2 * gap))
        rate.append(2 * np.pi / period)
    return np.array(rate)


def _run_struck(spring, hs, ds, ratios, V0, clock, couple):
    """Fourth-order Runge–Kutta over N struck springs in plain floats, from rest with velocities
    V0. Step k advances spring i by hs[k]·ratios[i] of its own time, times its clock: `clock` (a
    table over log ENERGIES, or None) slows the time of a spring swinging hard, by a power of its
    rate at its energy, so only part of the hardening's glide is heard. ds[k] is the damping over
    the step; the springs are tied to their mean by `couple`."""
    al, be, ga = SPRINGS[spring]
    a3, b4, g6 = al / 3, be / 4, ga / 6
    lo = math.log(ENERGIES[0])
    inv = (ENERGIES.size - 1) / (math.log(ENERGIES[-1]) - lo)
    last = ENERGIES.size - 2
    G = None if clock is None else [float(g) for g in clock]
    n = len(V0)
    xs, vs = [0.0] * n, list(V0)
    out_x, out_v = [tuple(xs)], [tuple(vs)]
    add_x, add_v = out_x.append, out_v.append
    span = list(zip(range(n), ratios))
    for hk, dk in zip(hs, ds):
        mean = sum(xs) / n
        for i, r in span:
            x, v = xs[i], vs[i]
            h = hk * r
            if G is not None:
                E = 0.5 * v * v + x * x * (0.5 + x * (a3 + x * (b4 + x * x * g6)))
                if E > 1e-6:
                    li = (math.log(E) - lo) * inv
                    j = int(li)
                    h *= G[last + 1] if j > last else G[j] + (G[j + 1] - G[j]) * (li - j)
            pull = couple * (mean - x)
            k1x = h * v
            k1v = h * (pull - x * (1 + x * (al + x * (be + x * x * ga)))) - dk * v
            x2, v2 = x + 0.5 * k1x, v + 0.5 * k1v
            k2x = h * v2
            k2v = h * (pull - x2 * (1 + x2 * (al + x2 * (be + x2 * x2 * ga)))) - dk * v2
            x3, v3 = x + 0.5 * k2x, v + 0.5 * k2v
            k3x = h * v3
            k3v = h * (pull - x3 * (1 + x3 * (al + x3 * (be + x3 * x3 * ga)))) - dk * v3
            x4, v4 = x + k3x, v + k3v
            k4x = h * v4
            k4v = h * (pull - x4 * (1 + x4 * (al + x4 * (be + x4 * x4 * ga)))) - dk * v4
            xs[i] = x + (k1x + 2.0 * (k2x + k3x) + k4x) / 6.0
            vs[i] = v + (k1v + 2.0 * (k2v + k3v) + k4v) / 6.0
        add_x(tuple(xs))
        add_v(tuple(vs))
    return np.array(out_x), np.array(out_v)


def struck(spring, freq, n, held, life, release, strike, rng, look=(1.0, 0.0, 0.0), glide=None, cents=0.0,
           count=1, couple=0.0, floor=3e-4):
    """`count` springs (spread over ±`cents`) whose small swings ring at `freq` (Hz, a number or
    one a sample), struck by an impulse of size `strike`: a velocity kick from rest. Their swing
    decays over `life` seconds while held and faster by `release` after; the strike starts
    `glide` cents sharp of where the decay ends (None: all the hardening's glide, as a drum
    head's). What is heard is look·(x, x', spring force), each scaled to its peak. The
    integration stops once the swing has fallen below `floor` of its start."""
    t_held = held / SR
    freq = np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,))
    ratios = spread(cents, count)
    top = float(np.max(freq)) * float(ratios[-1])
    E0 = 0.5 * strike * strike
    rates = spring_rate(spring)
    sharp = float(np.interp(np.log(max(E0, ENERGIES[0])), np.log(ENERGIES), rates))
    keep = 1.0 if glide is None else min(1.0, glide / (1200 * math.log2(max(sharp, 1.0001))))
    clock = None if keep >= 1 else rates ** (keep - 1.0)
    # the stiffest the spring gets, at the ends of its widest swing, in its clock's time: the
    # steps a period it needs and how high its harmonics reach
    al, be, ga = SPRINGS[spring]
    slow = 1.0 if clock is None else float(np.interp(np.log(max(E0, ENERGIES[0])), np.log(ENERGIES), clock))
    fast = slow * math.sqrt(max(1 + x_poly_slope(x, al, be, ga) for x in turning(spring, E0)))
    rate = max(16.0, 14.0 * fast) * top
    ratio = SR / rate
    steps = int((n - 1) / ratio) + 2
    when = np.arange(steps) * ratio / SR
    decay = np.where(when < t_held, 1 / life, 1 / life + 1 / release)
    spent = np.cumsum(decay) / rate
    steps = min(steps, int(np.searchsorted(spent, -np.log(floor))) + 2)
    decay = decay[:steps]
    h = 2 * np.pi * at_steps(freq, n, steps, ratio) / rate
    D = 2 * decay / rate
    V0 = strike * (1 + 0.05 * rng.standard_normal(count))
    X, V = _run_struck(spring, h.tolist(), D.tolist(), ratios.tolist(), V0.tolist(), clock, couple)
    X, V = X[:steps], V[:steps]
    H = h[:, None] * ratios
    if clock is not None:
        E = spring_energy(spring, X, V)
        H = H * np.interp(np.log(np.maximum(E, ENERGIES[0])), np.log(ENERGIES), clock)
    Fx = spring_force(spring, X)
    stiff = 1 + x_poly_slope(X, al, be, ga)
    dx = H * V
    dv = H * (couple * (X.mean(axis=1, keepdims=True) - X) - Fx) - D[:, None] * V
    parts = [(X, dx), (V, dv), (-Fx, -stiff * dx)]
    y = np.zeros(steps)
    dy = np.zeros(steps)
    for weight, (value, slope) in zip(look, parts):
        if weight:
            peak = float(np.max(np.abs(value))) + 1e-12
            y += weight / peak * value.sum(axis=1)
            dy += weight / peak * slope.sum(axis=1)
    # how high the harmonics reach at the strike: the spring's stiffness at its widest swing
    over = reading_rate(top * 4 * fast * (1 + 2 * look[1] + 4 * look[2]))
    out = np.zeros(n)
    length = min(n, int((steps - 1) * ratio))
    out[:length] = dense(y, dy, ratio, length, over)
    return out


def x_poly_slope(x, al, be, ga):
    """The spring force's slope less one: 2αx + 3βx² + 5γx⁴."""
    return x * (2 * al + x * (3 * be + x * x * 5 * ga))


# ---- chaos -------------------------------------------------------------------------------------

LORENZ_SIGMA, LORENZ_BETA = 10.0, 8.0 / 3.0
CHAOS_STEP = 0.045  # the longest semi-implicit Euler step given the Lorenz system at rho = 28, in its own time
STRETCH = 6.0  # each side-by-side trajectory's length, in its own time (over five Lyapunov times)
SEAM = 0.75  # the crossfade either side of a join, in the system's own time
ELECTRONIC_RHO = 100.5  # the drum machine's metal: the Lorenz system in a periodic window


@functools.lru_cache(maxsize=None)
def attractor(rho):
    """Points on the Lorenz attractor for this rho: many orbits run from scattered starts until
    they have settled onto it."""
    rng = np.random.default_rng(int(rho * 1000))
    lanes = 2048
    x, y = rng.normal(0, 5, lanes), rng.normal(0, 5, lanes)
    z = rho - 1 + rng.normal(0, 5, lanes)
    for _ in range(3000):
        x, y, z, _ = lorenz_step(x, y, z, 0.01, rho)
    return np.stack([x, y, z])


def lorenz_step(x, y, z, h, rho):
    """One semi-implicit Euler step, each coordinate moved with the others' newest values; also
    returns y's derivative on the way."""
    x = x + h * LORENZ_SIGMA * (y - x)
    dy = x * (rho - z) - y
    y = y + h * dy
    z = z + h * (x * y - LORENZ_BETA * z)
    return x, y, z, dy


def lorenz(n, rate, rng, read="dy", rho=28.0):
    """n samples of the Lorenz system with its time running `rate` units a second (a number or
    one a sample), read as "dy" (y's derivative: broad, bright), "x" (the lobe it circles: slow,
    rumbling) or "z" (the turn's height: a band around the rotation rate). The stretch is
    integrated as trajectories side by side, each from its own point on the attractor,
    crossfaded; a slow system takes its steps several samples apart and is read between them, a
    fast one several a sample and is decimated. Scaled to unit rms."""
    rate = np.broadcast_to(np.asarray(rate, dtype=np.float64), (n,))
    fastest = float(rate.max())
    turn = math.sqrt(28.0 / rho)  # a larger rho turns faster: shorter steps, and stretches as many turns long
    longest = CHAOS_STEP * turn
    over, apart = 1, max(1, int(longest * SR / fastest))  # steps a sample, samples a step
    while fastest / (over * SR) > longest and over < 8:
        over *= 2
    steps = (n * over) if apart == 1 else (n - 1) // apart + 1
    place = np.arange(steps) * (apart / over)
    h = np.interp(place, np.arange(n), rate) * apart / (over * SR)
    chunk = max(32, int(STRETCH * turn / float(h.mean())))
    seam = max(4, int(SEAM * turn / float(h.mean())))
    count = int(np.ceil(steps / chunk))
    idx = (np.arange(count) * chunk - seam)[:, None] + np.arange(chunk + 2 * seam)
    H = h[np.clip(idx, 0, steps - 1)]
    cloud = attractor(rho)
    x, y, z = cloud[:, rng.integers(cloud.shape[1], size=count)] + rng.normal(0, 0.3, (3, count))
    rec = np.empty(idx.shape[::-1])
    for s in range(idx.shape[1]):
        x, y, z, dy = lorenz_step(x, y, z, H[:, s], rho)
        rec[s] = dy if read == "dy" else (x if read == "x" else z)
    ramp = np.ones(idx.shape[1])
    fade = np.sin(0.5 * np.pi * (np.arange(2 * seam) + 0.5) / (2 * seam))
    ramp[:2 * seam], ramp[-2 * seam:] = fade, fade[::-1]
    part = (rec.T - (float(cloud[2].mean()) if read == "z" else 0.0)) * ramp
    ok = (idx >= 0) & (idx < steps)
    total = np.bincount(idx[ok], weights=part[ok], minlength=steps)
    if over > 1:
        total = signal.resample_poly(total, 1, over)[:n]
    elif apart > 1:
        total = np.interp(np.arange(n), place, total)
    total = total - total.mean()
    return total / (np.sqrt(np.mean(total * total)) + 1e-12)


# ---- voices: a Van der Pol source sounding into four formant oscillators ----------------------

def hold_update(freq, width, dt):
    """The exact step of a formant oscillator y'' + 2π·width·y' + ω²·y = ω²·u over dt with its
    input u taken as straight between steps: (y, y') ← P·(y, y') + Q0·u_k + Q1·u_k+1."""
    om = 2 * np.pi * freq
    A = np.array([[0.0, 1.0], [-om * om, -2 * np.pi * width]])
    B = np.array([0.0, om * om])
    M = np.zeros((4, 4))
    M[:2, :2], M[:2, 2], M[2, 3] = A * dt, B * dt, 1.0
    E = linalg.expm(M)
    P, Ga, Gb = E[:2, :2], E[:2, 2], E[:2, 3]
    return P, Ga - Gb, Gb


def _run_voiced(kind, hs, ms, fs, ratios, X0, couple, tract, back):
    """The source oscillators (fourth-order Runge–Kutta, as `_run_self`) and the four formant
    oscillators stepped together: each step the sources move first, with the tract's sound at
    the step's start pushing back on them by `back`, then each formant takes its exact step on
    the sources' summed velocity at either end of the step. Returns the sources' summed
    velocity and the formants' states (y, y'), one row a step."""
    p, q, c, b = KINDS[kind]
    n = len(X0)
    xs, vs = list(X0), [0.0] * n
    (P1, A1, B1, g1), (P2, A2, B2, g2), (P3, A3, B3, g3), (P4, A4, B4, g4) = tract
    y1 = w1 = y2 = w2 = y3 = w3 = y4 = w4 = 0.0
    drive = [0.0]
    forms = [(0.0,) * 8]
    add_d, add_f = drive.append, forms.append
    span = list(zip(range(n), ratios))
    before = 0.0
    for hk, mu, f in zip(hs, ms, fs):
        mean = sum(xs) / n
        g = f - back * (g1 * w1 + g2 * w2 + g3 * w3 + g4 * w4)
        # `_run_self`'s step written out again: a call per step would cost about what the step does
        for i, r in span:
            x, v, h = xs[i], vs[i], hk * r
            e = g + couple * (mean - x)
            hh = 0.5 * h
            u, d = v - b, x - c
            a1 = mu * (1.0 - p * d * d - q * u * u) * u - x + e
            x2, v2 = x + hh * v, v + hh * a1
            u, d = v2 - b, x2 - c
            a2 = mu * (1.0 - p * d * d - q * u * u) * u - x2 + e
            x3, v3 = x + hh * v2, v + hh * a2
            u, d = v3 - b, x3 - c
            a3 = mu * (1.0 - p * d * d - q * u * u) * u - x3 + e
            x4, v4 = x + h * v3, v + h * a3
            u, d = v4 - b, x4 - c
            a4 = mu * (1.0 - p * d * d - q * u * u) * u - x4 + e
            h6 = h / 6.0
            xs[i] = x + h6 * (v + 2.0 * (v2 + v3) + v4)
            vs[i] = v + h6 * (a1 + 2.0 * (a2 + a3) + a4)
        after = sum(vs)
        y1, w1 = (P1[0] * y1 + P1[1] * w1 + A1[0] * before + B1[0] * after,
                  P1[2] * y1 + P1[3] * w1 + A1[1] * before + B1[1] * after)
        y2, w2 = (P2[0] * y2 + P2[1] * w2 + A2[0] * before + B2[0] * after,
                  P2[2] * y2 + P2[3] * w2 + A2[1] * before + B2[1] * after)
        y3, w3 = (P3[0] * y3 + P3[1] * w3 + A3[0] * before + B3[0] * after,
                  P3[2] * y3 + P3[3] * w3 + A3[1] * before + B3[1] * after)
        y4, w4 = (P4[0] * y4 + P4[1] * w4 + A4[0] * before + B4[0] * after,
                  P4[2] * y4 + P4[3] * w4 + A4[1] * before + B4[1] * after)
        before = after
        add_d(after)
        add_f((y1, w1, y2, w2, y3, w3, y4, w4))
    return np.array(drive), np.array(forms)


TRACT_GAINS = (1.0, 0.8, 0.6, 0.4)  # the formants' peaks: the upper ones held up against the source's fall


def sing(kind, freq, mu, n, rng, vowel, shift, force=None, count=1, cents=0.0, couple=0.0, back=0.015):
    """`count` Van der Pol sources (as `sustain`) sounding into four formant oscillators at the
    vowel's formants (moved by `shift`); what is heard is the formants' velocities, each scaled
    to a peak of its formant's gain, with alternating signs so neighbouring formants add."""
    cal = cycles()[kind]
    freq = np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,))
    ratios = spread(cents, count)
    top = float(np.max(freq)) * float(ratios[-1])
    mu = np.minimum(mu, mu_ceiling(kind, top, (0.0, 1.0), count))
    big = float(np.max(mu))
    highest = VOWELS[vowel][-1] * shift
    rate = max(steps_per_period(big) * top, 4.0 * highest)  # the top formant is read from its steps too
    ratio = SR / rate
    steps = int((n - 1) / ratio) + 2
    m = at_steps(mu, n, steps, ratio)
    h = np.interp(m, MU_GRID, cal["T"]) * at_steps(freq, n, steps, ratio) / rate
    F = at_steps(0.0 if force is None else force, n, steps, ratio)
    tract, sizes = [], []
    for j, (f, gain, width) in enumerate(zip(VOWELS[vowel], TRACT_GAINS, FORMANT_WIDTHS)):
        P, Q0, Q1 = hold_update(f * shift, width, 1.0 / rate)
        om = 2 * np.pi * f * shift
        scale = (-1) ** j * gain * 2 * np.pi * width / (om * om)  # the velocity's peak gain is ω²/(2π·width)
        tract.append((P.ravel().tolist(), Q0.tolist(), Q1.tolist(), float(scale)))
        sizes.append((om, width, scale))
    X0 = kick_start(kind, m[0], 0.05, count, rng)
    # the sources share one tract, so each feels its share of the sound pushing back
    drive, forms = _run_voiced(kind, h.tolist(), m.tolist(), F.tolist(), ratios.tolist(), X0, couple, tract,
                               back / count)
    drive, forms = drive[:steps], forms[:steps]
    y = np.zeros(steps)
    dy = np.zeros(steps)
    for j, (om, width, scale) in enumerate(sizes):
        Y, W = forms[:, 2 * j], forms[:, 2 * j + 1]
        y += scale * W
        dy += scale * (om * om * (drive - Y) - 2 * np.pi * width * W) / rate
    return dense(y, dy, ratio, n, reading_rate(highest * 2.5)) / np.sqrt(count)


def kick_start(kind, mu, kick, count, rng):
    """Where `count` oscillators start: a kick of at most `kick` from where the oscillator rests
    (off zero when a bow's friction holds it aside), never outside its cycle, where the stiff
    damping would need far smaller steps."""
    p, q, c, b = KINDS[kind]
    return (-mu * b * (1 - q * b * b) + min(kick, 1.5) * rng.uniform(-1, 1, count)).tolist()


# ---- notes ------------------------------------------------------------------------------------

def shake(f0):
    """How hard a chaotic force may push an oscillator at f0: the force is steady in the
    listener's time, so in the oscillator's own (faster on high notes) more of it falls near the
    note, and it is eased off there."""
    return math.sqrt(220.0 / f0)


def limitcycle_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    return voice(cls, p, f0, held, n, vel, rng)


def voice(cls, p, f0, held, n, vel, rng):
    v, b, tune = p["variant"], p["bright"], p["tune"]
    t = times(n)
    flat = np.full(n, f0)
    hard = 0.85 + 0.3 * vel / 127  # a harder note is struck harder: brighter, and it glides further
    lift = min(b, 1.3)
    if cls == "bass":
        if v == "synth":
            env = adsr(n, held, 0.004, 0.25, 0.6, 0.05)
            # a filter sweep's work done by mu: a relaxation wave at the attack relaxing to a rounder one
            mu = lift * (1.0 + 2.2 * np.exp(-t / (0.12 * p["decay"])))
            return finish(sustain("reed", flat, mu, n, rng, (1.0, 0.3), kick=1.0)) * env
        if v == "pick":
            return finish(struck("hard", flat, n, held, 0.9 * p["decay"], 0.06, 2.2 * hard, rng, (0.3, 0.5, 0.6 * lift),
                                 glide=40 * hard))
        if v == "fretless":
            freq = f0 * (1 + 0.03 * np.exp(-t / 0.08))
            return finish(struck("soft", freq, n, held, 1.6 * p["decay"], 0.06, 1.0 * hard, rng, (1.0, 0.3, 0.0),
                                 glide=10 * hard))
        return finish(struck("firm", flat, n, held, 1.2 * p["decay"], 0.06, 1.6 * hard, rng, (0.6, 0.5, 0.3 * lift),
                             glide=25 * hard))
    if cls == "brass":
        env = adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.85, 0.1)
        freq = vibrato(n, f0, p["vibrato"] * 0.5, p["rate"], rng) * (1 - 0.02 * np.exp(-t / 0.05))
        reach, count = {"trumpet": (3.4, 1), "trombone": (2.6, 1), "horn": (1.2, 1), "section": (2.8, 3)}[v]
        # the lips brighten as the note swells: mu follows the breath
        mu = 0.25 + reach * lift * env ** 1.5
        # the lips' buzz: chaos pushing the lips as the note speaks
        onset = min(n, int(0.2 * SR))
        buzz = np.zeros(n)
        buzz[:onset] = lorenz(onset, 1400.0, rng) * 0.2 * np.exp(-t[:onset] / 0.03) * shake(f0)
        out = sustain("lip", freq, mu, n, rng, (1.0, 0.25 if v == "horn" else 0.6), force=buzz, couple=0.006,
                      cents=8.0, count=count)
        return finish(out) * env
    if cls == "guitar":
        if v in ("overdrive", "distortion"):
            # an amplifier's feedback keeps the string sounding: a relaxation wave's flat tops and steep flanks
            env = adsr(n, held, 0.004, 0.4, 0.75, 0.1) * decaying(n, held, 3.0 * p["decay"], 0.1)
            top, look = (2.2, (1.0, 0.25)) if v == "overdrive" else (4.5, (1.0, 0.5))
            mu = top * lift * (0.7 + 0.3 * np.exp(-t / 0.5))
            return finish(sustain("reed", flat, mu, n, rng, look, kick=1.5)) * env
        spring, life, strike, look, glide = {"nylon": ("soft", 0.9, 1.2, (0.8, 0.4, 0.1), 12),
                                             "steel": ("hard", 1.2, 2.2, (0.3, 0.4, 0.8), 30),
                                             "clean": ("firm", 1.6, 1.8, (0.5, 0.5, 0.4), 20)}[v]
        look = (look[0], look[1], look[2] * lift)
        return finish(struck(spring, flat, n, held, life * p["decay"], 0.1, strike * hard, rng, look,
                             glide=glide * hard))
    if cls == "keys":
        if v == "organ":
            env = adsr(n, held, 0.008, 0.1, 1.0, 0.05)
            # ranks of pipes, each its own oscillator: a principal with a little colour in its cycle, and
            # one rank above it, near a sine; the key's click a chaotic puff
            ranks = [(1, 1.0, "reed", 0.3 + 0.3 * b), (int(rng.choice([2, 3, 4])), rng.uniform(0.3, 0.8), "pipe", 0.15)]
            out = np.zeros(n)
            for ratio, level, kind, mu in ranks:
                if ratio * f0 < 7000:
                    out += level * sustain(kind, flat * ratio, mu, n, rng, (1.0, 0.0), kick=0.3)
            click = lorenz(n, 900.0, rng) * np.exp(-t / 0.004)
            return finish(out + 0.15 * click) * env
        if v == "epiano":
            body = struck("soft", flat, n, held, 1.5 * p["decay"], 0.15, 1.0 * hard, rng, (1.0, 0.3, 0.1), glide=8)
            if 7 * f0 < 9000:
                # the tine's bright partial, struck with the note and gone in a moment
                tine = struck("firm", flat * 7, n, held, 0.06, 0.05, 0.8, rng, (1.0, 0.0, 0.0), glide=5, floor=1e-2)
                body += 0.5 * b * hard * tine
            return finish(body)
        if v == "mallet":
            # a bar tuned 1 : 4 : 10, its upper modes dying first
            out = struck("firm", flat, n, held, 0.5 * p["decay"], 0.3, 1.5 * hard, rng, (0.8, 0.4, 0.2), glide=20)
            for ratio, level, life in ((4, 0.5 * b, 0.05), (10, 0.2, 0.015)):
                if ratio * f0 < 9000:
                    out += level * struck("firm", flat * ratio, n, held, life, 0.05, 0.8, rng, (1.0, 0.0, 0.0), glide=5,
                                          floor=1e-2)
            return finish(out)
        if v == "clav":
            return finish(struck("hard", flat, n, held, 0.35 * p["decay"], 0.03, 2.4 * hard, rng,
                                 (0.2, 0.4, 0.9 * lift), glide=30 * hard))
        life = 1.2 * p["decay"] * (220 / f0) ** 0.3
        # two strings of the unison a hair apart, tied at the bridge: they beat and share their energy
        return finish(struck("firm", flat, n, held, life, 0.15, (1.2 + 0.9 * hard) * min(b, 1.2), rng,
                             (0.4, 0.5, 0.6 * lift), glide=10 * hard, cents=0.8 * tune, count=2, couple=0.002))
    if cls == "strings":
        if v == "pizzicato":
            return finish(struck("firm", flat, n, held, 0.3 * p["decay"], 0.1, 1.4 * hard, rng, (0.7, 0.4, 0.2),
                                 glide=25 * hard))
        env = adsr(n, held, rng.uniform(0.1, 0.35), 0.5, 0.9, 0.3)
        freq = vibrato(n, f0, 0.006 + p["vibrato"] * 0.5, p["rate"], rng)
        cello = v == "cello"
        # the bow's pressure follows the swell; its roughness a chaotic force on the string
        mu = 0.8 + (1.8 if cello else 2.6) * lift * env
        rosin = lorenz(n, 1400.0, rng) * (0.01 + 0.02 * env) * shake(f0)
        out = sustain("bow", freq, mu, n, rng, (0.6, 0.7) if cello else (0.3, 1.0), force=rosin, couple=0.005,
                      cents=10.0, count=3 if v == "ensemble" else 1)
        return finish(out) * env
    if cls == "synth":
        env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
        cents = 1200 * p["detune"]
        if v == "saw_lead":
            return finish(sustain("bow", freq, 2.6 * lift, n, rng, (0.2, 1.0), couple=0.003, kick=1.0, cents=cents,
                                  count=2)) * env
        if v == "square_lead":
            return finish(sustain("pipe", freq, 2.8 * lift, n, rng, (1.0, 0.2), couple=0.003, kick=1.0, cents=cents,
                                  count=2)) * env
        if v == "pad":
            return finish(sustain("flue", freq, 0.8 * b, n, rng, (1.0, 0.4), couple=0.004, cents=cents,
                                  count=3)) * env
        # the sweep is mu's: the cycle hardens towards a relaxation wave and softens back
        mu = 0.3 + 2.7 * lfo * lift / 1.3
        return finish(sustain("reed", freq, mu, n, rng, (1.0, 0.3), couple=0.004, cents=cents, count=3)) * env
    if cls == "vocal":
        env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
        vowel = "u" if v == "ooh" else p["vowel"]
        # the voice's unsteadiness: the Lorenz system's slow wandering on its pitch
        freq = vibrato(n, f0, 0.012 + p["vibrato"], p["rate"], rng) * (1 + 0.002 * lorenz(n, 12.0, rng, "x"))
        mu = ((1.2 if v == "ooh" else 2.4) * lift) * (0.5 + 0.5 * env)
        breath = lorenz(n, 1400.0, rng) * 0.012 * shake(f0)
        out = sing("lip", freq, mu, n, rng, vowel, tune, force=breath, count=3 if v == "choir" else 1, cents=14.0,
                   couple=0.002)
        return finish(out) * env
    if cls == "woodwinds":
        env = adsr(n, held, rng.uniform(0.02, 0.06), 0.2, 0.9, 0.08)
        freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
        if v == "clarinet":
            # the symmetric Van der Pol: odd harmonics, as a cylinder closed at one end gives
            return finish(sustain("pipe", freq, 0.3 + 2.2 * lift * env, n, rng, (1.0, 0.3))) * env
        if v == "flute":
            breath = lorenz(n, 1400.0, rng)
            # the jet's turbulence drives the pipe and is heard beside it; the chiff a louder puff at the start
            puff = 0.05 + 0.4 * np.exp(-t / 0.03)
            out = sustain("flue", freq, 0.2 + 0.3 * b, n, rng, (1.0, 0.3), force=breath * puff * shake(f0))
            return finish(out + 0.08 * breath * puff) * env
        if v == "oboe":
            return finish(sustain("reed", freq, 0.5 + 2.2 * lift * env, n, rng, (0.4, 1.0))) * env
        breath = lorenz(n, 1400.0, rng)
        return finish(sustain("lip", freq, 0.4 + 2.2 * lift * env, n, rng, (1.0, 0.6), force=0.03 * breath * shake(f0))
                      + 0.02 * breath * env) * env
    return np.zeros(n)


# ---- drums ------------------------------------------------------------------------------------

def ringing(n, decay, floor=1e-4):
    """How many of n samples an exponential decay takes to fall below `floor`."""
    return min(n, int(-np.log(floor) * decay * SR) + 1)


def limitcycle_drum(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    tune = p["tune"]
    acoustic = p["variant"] == "acoustic"
    if piece in ("kick", "tom"):
        # the head's spring slackens as it rings, and its hardening glides the pitch down further
        rate = swept_drum_pitch(piece, tune, t, rng)
        strike = (1.8 if acoustic else 1.2) * (0.8 + 0.4 * vel / 127)
        return finish(struck("skin", rate, n, n, DRUM_DECAYS[piece], 1.0, strike, rng,
                             (1.0, 0.2, 0.4 if acoustic else 0.1)))
    if piece == "snare":
        head = struck("skin", 190 * tune, n, n, 0.08, 1.0, 1.5, rng, (1.0, 0.3, 0.3))
        size = ringing(n, 0.14 if acoustic else 0.09)
        wires = np.zeros(n)
        # the wires: chaos with its time scaled to put its energy between 1 and 9 kHz
        wires[:size] = lorenz(size, 1250.0, rng) * np.exp(-t[:size] / (0.14 if acoustic else 0.09))
        return finish(head / (np.max(np.abs(head)) + 1e-9) + 0.8 * wires)
    decay = DRUM_DECAYS[piece]
    size = ringing(n, decay)
    # the system's time scaled to put its energy where the piece's is: hats highest, a crash lowest
    rate = {"hat": 2400.0, "open_hat": 2300.0, "ride": 1350.0, "crash": 1200.0}[piece] * tune
    out = np.zeros(n)
    if acoustic:
        metal = lorenz(size, rate, rng)
    else:
        # in a periodic window the orbit settles onto a cycle, so the metal rings (a larger rho
        # turns faster, so its time is slowed to keep the band)
        metal = lorenz(size, rate * math.sqrt(28.0 / ELECTRONIC_RHO), rng, "dy", rho=ELECTRONIC_RHO)
    out[:size] = metal * np.exp(-t[:size] / decay)
    return finish(out)


# ---- sound effects ----------------------------------------------------------------------------

def limitcycle_sfx(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v = p["variant"]
    if v == "bell":
        # two struck springs at a bell's clashing ratio, the upper dying first, both shimmering as they glide
        low = struck("firm", np.full(n, 2 * f0), n, n, 1.5, 1.0, 1.2, rng, (1.0, 0.2, 0.1), glide=30, floor=1e-3)
        if 2 * f0 * 2.76 > 9000:
            return finish(low)
        high = struck("soft", np.full(n, 2 * f0 * 2.76), n, n, 0.6, 1.0, 1.0, rng, (1.0, 0.0, 0.0), glide=20,
                      floor=1e-2)
        return finish(low + 0.6 * high)
    if v == "bird":
        chirp, gate = bird_song(f0, t, rng)
        # a whistle: a pipe at small mu, its frequency parameter warbling
        return finish(sustain("pipe", np.minimum(chirp, 4500.0), 0.15, n, rng, (1.0, 0.0), kick=0.5)) * gate * env
    if v == "phone":
        # two buzzing oscillators a major third apart, as a telephone's two tones are
        ring = sustain("reed", np.full(n, 1000.0), 1.2, n, rng, (1.0, 0.3), kick=1.0) + \
            sustain("reed", np.full(n, 1250.0), 1.2, n, rng, (1.0, 0.3), kick=1.0)
        return finish(ring) * phone_ring(t) * env
    if v == "shot":
        size = ringing(n, 0.06)
        blast = np.zeros(n)
        blast[:size] = lorenz(size, 1200.0, rng) * np.exp(-t[:size] / 0.06)
        thump = struck("skin", 55 + 60 * np.exp(-t / 0.03), n, n, 0.12, 1.0, 2.0, rng, (1.0, 0.0, 0.3))
        return finish(blast + 0.5 * thump / (np.max(np.abs(thump)) + 1e-9))
    if v == "engine":
        rate = rng.uniform(8, 30) * (1 + 0.05 * lorenz(n, 3.0, rng, "x"))
        # a relaxation oscillator firing twice a turn, jolted by chaos: no two firings alike
        jolt = lorenz(n, 40.0, rng, "x")
        return finish(sustain("lip", 2 * rate, 5.0, n, rng, (0.3, 1.0), force=0.6 * jolt, kick=1.0)) * env
    if v == "reverse":
        swell = np.clip(t / max(held / SR, 0.1), 0, 1) ** 3
        # the hiss rises: the system's time quickens as it swells
        hiss = lorenz(n, 500.0 + 1800.0 * swell, rng)
        return finish(hiss * swell * (t < held / SR + 0.05))
    swell = 0.5 + 0.5 * np.sin(2 * np.pi * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    if v == "wind":
        # the gusts quicken the system's time: the whistle, the band round its turn, rises as it blows
        gust = lorenz(n, 300.0 * (0.5 + 0.7 * swell), rng, "z")
        rush = lorenz(n, 600.0 * (0.5 + 0.7 * swell), rng)
        return finish(0.7 * gust + 0.5 * rush) * swell * env
    surge = lorenz(n, 60.0, rng, "x")
    foam = lorenz(n, 900.0, rng) * swell ** 2
    return finish(0.6 * surge + foam) * swell * env
