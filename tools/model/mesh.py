"""The `mesh` family: digital waveguide mesh synthesis. Every voice is a small rectilinear mesh
of junctions, each joined to its four neighbours by bidirectional waveguides one sample long. At
every step each junction scatters what arrives at its four ports: its pressure is half their sum
and each outgoing wave is that pressure less the wave that came in on the same port (times the
junction's own loss), and every outgoing wave reaches the neighbour's opposite port one sample
later. A port with no neighbour faces the mesh's edge, where its wave comes back through a one-pole
reflection, inverting for a fixed edge and not for a free one, its low-pass taking the top off
sooner than the low end; a mesh's shape is the set of junctions it keeps, so membranes are discs,
plates rectangles with junctions missing, bores and tracts columns of changing width along their
length. A voice pushes the mesh at one junction or across a column and reads another.

Strips a few junctions wide and eight to ninety long, fixed at their ends and free along their
sides, are the strings, plucks, basses and keys: their modes along the strip are close to a
harmonic series (running a little flat as they rise, since the mesh's short waves are slower), and
the modes across the width, pushed and read a little harder on one edge, sound some way below them.
Membranes and plates are drums, cymbals and effects; bores (closed or open at the mouthpiece, open
at a bell), tracts shaped as each vowel's area along the throat and mouth, pipes and plates are the
resonant bodies that a band-limited pulse train at the note, or breath, drives for brass, reeds,
flutes, voices, organs and synths; guitars and bowed strings have a plate for a body under their
strips.

The mesh is linear and time-invariant, so what a voice plays through it is its impulse response,
computed once per clip and kept in the patch: the step is one sparse product over all the ports,
one sample at a time, and a longer response carries on from the kept state. The mesh's rate is not
SR: it is set so the mesh's lowest mode (measured from its response, a strip's from those of its
first three modes it keeps) lands on the note, and the response is then read onto SR's grid
through its spectrum, which tunes it continuously with whole junctions. A rectilinear mesh's response mirrors
about a quarter of its rate, so only what lies below 0.22 of it (0.11 for a strip, where its modes
are still within about a quarter tone of the harmonics) and below 0.45·SR is kept. A loss shared by
every junction scales the response to a push at its start by exactly e^(−t/τ), so a pluck's or a
strike's decay and its damper at the release are applied outside the mesh, and a tension or a size
swept over an effect is the mesh's output read through a time that runs faster or slower. Plucks
and strikes are short low-passed noise bursts convolved with the response; sustained voices are
their drive convolved with it. The scattering is orthogonal, every loss at most one and every edge
a passive reflection, so the mesh is stable; excitations are band-limited, and what is left below
20 Hz is taken off.

How it differs from each of the other families, in a line each:
additive: no partial is set on its own; the modes are a mesh's.
subtractive: no bright oscillator filtered; the resonances are a mesh's modes.
physical: not a 1-D waveguide loop per string or tube and no modal drums; every voice is a 2-D grid
    of scattering junctions, with modes across its width as well as along it.
fm: no phase modulated.
wavetable: no stored cycle is scanned.
granular: no grains; every voice is one continuous response.
phasedist: no cosine read through a bent phase.
chiptune: nothing stepped or bit-crushed.
vocoder: no carrier through a channel bank.
spectral: nothing drawn in a short-time Fourier domain; the spectrum is used only to read a
    response onto SR's grid.
westcoast: no folder and no low-pass gate.
fof: no formant grains; formants are a tract-shaped mesh's modes.
terrain: no surface read along an orbit.
gendyn: no random-walk polygon.
limitcycle: nothing nonlinear integrated; the mesh is linear.
scanned: no slow mass-spring shape read out at the pitch; the mesh carries waves at audio rate and
    is heard directly at a junction.
sync: no slave restarted by a master.
walsh: no Walsh staircases.
dsf: no closed-form series.
shifter: nothing moved by a number of hertz.
modal: no bank of resonators set one mode at a time; the modes come from the grid's shape, size
    and edges, all at once.
shaper: no transfer function over a sinusoid.
ringmod: no products of oscillators.
dispersion: no allpass chains; the mesh's own dispersion is what bends a strip's upper modes.
pulsar: no pulsarets and silence.
subharmonic: no dividers and no undertone grid.
lpc: no all-pole lattice; the vowels are shapes of a 2-D mesh.
paf: no formant carriers times a bell.
fbam: nothing multiplies its own output.
fdn: no long delay lines mixed by a matrix; every waveguide is one sample long, and the coupling is
    each junction's scattering among its four neighbours.

How each class is voiced: basses, guitars, pianos, clavs, pizzicato and mallets a burst on a strip
at the note, wider for pianos and bars (a bar struck at its middle), its ends darker for fingers
and nylon, brighter for picks, its decay outside; a synth bass a pulse train through a strip,
closing; acoustic guitars and pizzicato a plate body under the strip, overdriven guitars clipped
and through a fixed cabinet low-pass, electric pianos a tine of the strip's top dying fast,
vibraphones a motor's tremolo. Bowed strings the stick-slip's pulse train through a strip at the
note, damped so its modes pass the drive's harmonics, with bow noise and a plate body; an ensemble
three. Brass lip pulses swelling and opening through flared bores; clarinets odd harmonics through
a cylinder closed at the reed, oboes and saxes pulse trains through cones, flutes a soft train
through an open bore with breath and a chiff beside it; organs the stops' trains through an open
pipe with a key click. Synths pulse trains (odd harmonics for square leads) through a large and a
small plate, the LFO crossfading them; pads long-ringing. Voices a glottal pulse train, jittered,
through the vowel's tract; a choir four. Kicks and toms a disc membrane read through a falling
tension with a beater's click; snares a membrane and a plate of wires rung by noise; hats and
cymbals cracked plates rung by a noise push, high-passed, a ride's bell a small disc. Effects: bells
and phones struck plates, a phone's clapper or a beep; shots a plate and a falling membrane; birds a
strip rung by noise (or a buzz) whose tension the song sweeps; engines a lossy box rung by firings,
or a swept strip for a siren; reverse a plate rung by noise, its tension rising, swelling, cut off;
wind a large plate whose size wanders with the gusts; sea a damped plate swept slowly, surging.
"""

import numpy as np
from scipy import fft, signal, sparse

try:  # the sparse product without the operator's overhead, which at one call a sample is most of it
    from scipy.sparse._sparsetools import csr_matvec
except ImportError:
    csr_matvec = None

from voices import (DRUM_DECAYS, SR, adsr, bird_song, drum_samples, edges, effect_frame, fit, highpass,
                    lowpass, phone_ring, spread, synth_voice_frame, times, vibrato, wander)

TWO_PI = 2 * np.pi
STEPS = ((-1, 0), (0, 1), (1, 0), (0, -1))  # a junction's four ports: north, east, south, west
TOP = 0.22  # of the mesh's rate: a rectilinear mesh's response mirrors about a quarter of it
RIGID = -0.995  # a fixed end's reflection: inverting, barely lossy
FREE = 0.9998  # a free edge's: met at every step along a strip's sides, so barely lossy
LENGTHS = (8, 11, 16, 23, 32, 45, 64, 90)  # the strips' lengths in junctions, about √2 apart
AXIAL = 1 / (2 * np.sqrt(2))
BEND = 0.11  # a strip's lowest mode, in cycles a step, times its length in junctions


# ---- the mesh ------------------------------------------------------------------------------------

def grid(mask, reflect, pole, loss=None):
    """The mesh as one sparse step: the incoming waves at every junction's four ports, scattered
    (each junction's pressure is half their sum, each outgoing wave the pressure less what came in,
    times the junction's loss) and carried one sample along their waveguides to the neighbour's
    opposite port. A port with no neighbour faces the edge: its wave comes back through a one-pole
    reflection, `reflect` (by direction) times a low-pass of pole `pole`, passive while |reflect| ≤ 1.
    One more state, the last row, holds a pickup's pressure; `ring` fills it in."""
    mask = np.asarray(mask, dtype=bool)
    rows, cols = mask.shape
    index = -np.ones(mask.shape, dtype=np.int64)
    index[mask] = np.arange(int(mask.sum()))
    where = np.argwhere(mask)
    count = where.shape[0]
    g = np.ones(count) if loss is None else np.broadcast_to(np.asarray(loss, dtype=np.float64), mask.shape)[mask]
    js = np.arange(count)
    src, dst, val = [], [], []
    for d, (dr, dc) in enumerate(STEPS):
        r, c = where[:, 0] + dr, where[:, 1] + dc
        inside = (r >= 0) & (r < rows) & (c >= 0) & (c < cols)
        k = np.full(count, -1)
        k[inside] = index[r[inside], c[inside]]
        linked = k >= 0
        target = np.where(linked, 4 * k + (d + 2) % 4, 4 * js + d)
        gain = np.where(linked, 1.0, (1 - pole[d]) * reflect[d])
        for e in range(4):
            src.append(4 * js + e)
            dst.append(target)
            val.append(g * gain * (0.5 - (e == d)))
        wall = ~linked
        src.append(4 * js[wall] + d)
        dst.append(4 * js[wall] + d)
        val.append(np.full(int(wall.sum()), float(pole[d])))
    size = 4 * count
    a = sparse.coo_matrix((np.concatenate(val), (np.concatenate(dst), np.concatenate(src))),
                          shape=(size + 1, size + 1)).tocsr()
    a.sum_duplicates()
    return {"a": a, "index": index, "size": size}


def weighted(points):
    """Junctions as (row, column) with weights: one junction alone, or a list of ((row, column),
    weight), or of ((row, column), weight, port) to read one port's incoming wave alone."""
    if isinstance(points, tuple):
        return [(points, 1.0)]
    return [(pt, 1.0) if isinstance(pt[0], (int, np.integer)) else pt for pt in points]


def ring(mesh, start, picks, steps):
    """The pressure at the pickups (their weighted mean) over `steps` steps after a unit push at
    `start` (one junction, or several with weights): the mesh's impulse response, one sparse
    product a step. The mesh is kept with its state, so a longer response later carries on from
    where this one stopped."""
    size = mesh["size"]
    index = mesh["index"]
    if "state" not in mesh:
        picks = weighted(picks)
        total = sum(pk[1] for pk in picks)
        a = mesh["a"].tolil()
        for pk in picks:
            if len(pk) == 3:
                a[size, 4 * index[pk[0]] + pk[2]] = pk[1] / total
            else:
                a[size, 4 * index[pk[0]] + np.arange(4)] = 0.5 * pk[1] / total
        mesh["a"] = a.tocsr()
        s = np.zeros(size + 1)
        for pt, w in weighted(start):
            s[4 * index[pt] + np.arange(4)] += 0.5 * w
        mesh["state"] = s
        mesh["h"] = np.zeros(0)
    have = mesh["h"].size
    if steps > have:
        a = mesh["a"]
        ip, ix, dv = a.indptr, a.indices, a.data
        s = mesh["state"]
        nxt = np.zeros(size + 1)
        out = np.zeros(steps - have)
        for k in range(out.size):
            if csr_matvec is None:
                s = a @ s
            else:
                nxt.fill(0.0)
                csr_matvec(size + 1, size + 1, ip, ix, dv, s, nxt)
                s, nxt = nxt, s
            out[k] = s[size]
        mesh["state"] = s
        mesh["h"] = np.concatenate([mesh["h"], out])
    return mesh["h"][:steps]


def lowest(h, guess=None, within=1.5):
    """The frequency (cycles a step) of the strongest mode within a ratio `within` of `guess`, or
    without a guess the lowest mode within 20 dB of the strongest: a Hann-windowed spectrum,
    zero-padded, its peak placed between bins by a parabola through the log magnitudes."""
    m = min(h.size, 32768)
    size = 8 * fft.next_fast_len(m)
    mag = np.log(np.abs(fft.rfft(h[:m] * np.hanning(m), size)) + 1e-30)
    f = np.arange(mag.size) / size
    if guess is None:
        below = np.flatnonzero((f > 1e-3) & (f < TOP))
        top = np.max(mag[below])
        rising = (mag[below] >= mag[below - 1]) & (mag[below] >= mag[below + 1])
        peak = below[(mag[below] > top - np.log(10.0)) & rising]
        k = int(peak[0])
    else:
        inside = np.flatnonzero((f > guess / within) & (f < guess * within))
        k = inside[np.argmax(mag[inside])]
    a, b, c = mag[k - 1], mag[k], mag[k + 1]
    return (k + 0.5 * (a - c) / (a - 2 * b + c)) / size


def at_rate(h, rate, n=None, cut=None):
    """A response of a mesh run at `rate` steps a second, as samples at SR: its spectrum kept below
    TOP of the rate (the mirror above is thrown away) and below 0.45·SR, tapered, and read on SR's
    grid, so a mesh's rate sets its tuning continuously and what leaves it is band-limited."""
    fade = max(1, h.size // 10)
    h = h.copy()
    h[h.size - fade:] *= 0.5 + 0.5 * np.cos(np.pi * np.arange(fade) / fade)
    m = fft.next_fast_len(max(16, int(np.ceil(h.size * SR / rate)) + 64))
    size = int(round(m * rate / SR))
    spec = fft.rfft(h, max(size, h.size))
    f = np.arange(spec.size) * rate / max(size, h.size)
    top = min(TOP * rate, 0.45 * SR, cut or np.inf)
    spec *= np.clip((top - f) / (0.15 * top), 0.0, 1.0) ** 2
    keep = min(spec.size, m // 2 + 1)
    out = fft.irfft(spec[:keep], m) * m / max(size, h.size)
    return out if n is None else np.pad(out, (0, max(0, n - out.size)))[:n]


def cached(p, key, build):
    """A clip's meshes, built once and kept in its patch: every note of the clip plays on them."""
    store = p.setdefault("meshes", {})
    if key not in store:
        store[key] = build()
    return store[key]


def excite(mesh, start, picks):
    mesh["start"], mesh["picks"] = start, picks
    return mesh


def response(mesh, steps):
    return ring(mesh, mesh["start"], mesh["picks"], steps)


# ---- shapes --------------------------------------------------------------------------------------

def disc(size):
    """A round membrane's junctions, `size` across."""
    r = (np.arange(size) - (size - 1) / 2) / (size / 2)
    return r[:, None] ** 2 + r[None, :] ** 2 <= 1.0


def tube(widths, height=None):
    """A bore or a tract: column c holds widths[c] junctions, centred; its area along its length."""
    height = height or max(widths)
    mask = np.zeros((height, len(widths)), dtype=bool)
    for c, w in enumerate(widths):
        top = (height - w) // 2
        mask[top:top + w, c] = True
    return mask


# ---- strips tuned to the note --------------------------------------------------------------------

def band(f0, top):
    """The strip's length: enough junctions that its modes reach `top` below the mirror, from a
    few lengths so the notes of a clip share their strips."""
    want = 1.6 * top / f0
    return min(LENGTHS, key=lambda size: abs(np.log(size / want)))


def strung(p, f0, seconds, top, width=3, spot=0.2, pickup=0.25, pole=0.2, ends=RIGID, tag="strip"):
    """A strip `width` junctions wide and `band` long, fixed at its ends and free along its sides,
    pushed at `spot` of its length on one edge and read at `pickup` from the other end on the other:
    its response at SR, the mesh run at the rate that puts its lowest mode on f0."""
    size = band(f0, top)
    key = (tag, size, width, spot, pickup, pole, ends)

    def build():
        # the ends' pole as it would be for middle C on a strip of 32: a pole a takes about a·ω² of
        # the waves sitting at an end each step, and about one part in twice the length sits there,
        # so a ∝ f0·length² loses the same share a second at the same frequency in hertz, whatever
        # the note and the strip; above middle C it loses no more than middle C's, or the highest
        # notes' own fundamentals would die in a few milliseconds
        end = float(np.clip(pole * min(f0 / 262.0, 1.0) * (size / 32) ** 2, 0.0, 0.9))
        # an edge's loss is met by whatever share of the waves sits at its ports, each step: about
        # one part in twice the length at the ends, so they are eased for a strip run fast or short
        # (a high note's) to lose about as much a second as one of 32 run at 20 000 steps a second
        ease = min(1.0, 20000.0 / (f0 * size / AXIAL))
        side = 1 - (1 - FREE) * ease
        fixed = np.sign(ends) * (1 - (1 - abs(ends)) * ease * min(1.0, size / 32))
        mesh = grid(np.ones((width, size), dtype=bool), (side, fixed, side, fixed), (0.0, end, 0.0, end))
        # pushed and read across the whole width, a little harder on one edge than the other: the
        # modes across the strip sound, some way below the modes along it, which carry the note
        # (less so on a short strip, whose modes across come down among the note's harmonics)
        lean = np.linspace(1.0, -1.0, width) * 0.3 * np.clip((size - 12) / 40, 0.0, 1.0)
        at, out = max(1, int(spot * size)), size - 1 - max(1, int(pickup * size))
        excite(mesh, [((r, at), 1 + lean[r]) for r in range(width)], [((r, out), 1 + lean[r]) for r in range(width)])
        h = response(mesh, int(40 * size / AXIAL))
        # the mesh's waves travel slower the shorter they are, so the modes along the strip run flat
        # of a harmonic series as they rise; the strip is tuned by its first three together, so the
        # harmonics a listener weighs most sit evenly about the note (of those three, the ones kept
        # below BEND: a short strip keeps only one or two)
        first = lowest(h, AXIAL / size)
        kept = [m for m in (1, 2, 3) if m == 1 or m * first < BEND]
        mesh["nu"] = np.mean([lowest(h, m * first, 1.1) / m for m in kept])
        return mesh

    mesh = cached(p, key, build)
    rate = f0 / mesh["nu"]
    # kept below 0.11 cycles a step, where the modes along the strip are within about a quarter
    # tone of the harmonics
    return at_rate(response(mesh, int(seconds * rate) + 16), rate, cut=BEND * rate)


def body(p, key, mask, reflect, pole, rate, seconds, loss=None):
    """A bore or a tract, its response at SR, kept for the clip: pushed across its whole first
    column, and read as the waves its last column sends back in from the open end, which follow
    what leaves it; both are whole columns, so its modes across (which sum to nothing over a
    column) are hardly heard and its modes along it are."""
    def build():
        last = mask.shape[1] - 1
        start = [(int(r), 0) for r in np.flatnonzero(mask[:, 0])]
        picks = [((int(r), last), 1.0, 1) for r in np.flatnonzero(mask[:, last])]
        mesh = excite(grid(mask, reflect, pole, loss), start, picks)
        # tilted down above 500 Hz: the waves leaving an open end rise with frequency, as a mouth's
        # or a bell's radiation does, and the sources' pulses fall faster than a train's
        mesh["ir"] = lowpass(at_rate(response(mesh, int(seconds * rate)), rate), 500.0, 1)
        return mesh
    return cached(p, key, build)["ir"]


def plate(p, key, rows, cols, rate, seconds, reflect=-0.99, pole=0.1, holes=0, rng=None):
    """A rectangular plate, rigid at its edges, with `holes` junctions missing at random (a cut or
    cracked plate's irregular modes); struck near a corner and read off its centre."""
    def build():
        mask = np.ones((rows, cols), dtype=bool)
        if holes and rng is not None:
            mask[rng.integers(1, rows - 1, holes), rng.integers(1, cols - 1, holes)] = False
        mask[1, 1] = mask[rows // 2 + 1, cols // 2 + 1] = True
        mesh = excite(grid(mask, (reflect,) * 4, (pole,) * 4), (1, 1), [(rows // 2 + 1, cols // 2 + 1)])
        mesh["ir"] = at_rate(response(mesh, int(seconds * rate)), rate)
        return mesh
    return cached(p, key, build)["ir"]


# ---- excitations and envelopes -------------------------------------------------------------------

def burst(ms, cutoff, rng):
    """A short low-passed noise burst under a raised cosine: a pick, a hammer, a stick."""
    m = max(8, int(ms * 1e-3 * SR))
    return lowpass(rng.standard_normal(m + 64), min(cutoff, 0.45 * SR), 2)[32:32 + m] * np.hanning(m)


def train(freq, n, odd=False, cutoff=None):
    """A band-limited pulse train at `freq` (one a sample): a sum of equal cosines at the harmonics
    below 0.45·SR in closed form (odd harmonics only for a closed bore), tilted by a low-pass."""
    freq = np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,))
    x = TWO_PI * np.cumsum(freq) / SR
    count = np.maximum(np.floor(0.45 * SR / np.maximum(freq, 1.0)), 1.0)
    if odd:
        half = np.floor((count + 1) / 2)
        s = np.sin(x)
        small = np.abs(s) < 1e-6
        y = np.where(small, half, np.sin(2 * half * x) / (2 * np.where(small, 1.0, s))) / half
    else:
        s = np.sin(x / 2)
        small = np.abs(s) < 1e-6
        y = np.where(small, count, (np.sin((count + 0.5) * x) / (2 * np.where(small, 1.0, s)) - 0.5)) / count
    return y if cutoff is None else lowpass(y, min(cutoff, 0.45 * SR), 2)


def breath(n, rng, cutoff, order=2):
    return lowpass(rng.standard_normal(n), min(cutoff, 0.45 * SR), order)


def fading(n, held, tau, after):
    """The junctions' common loss as a gain over the note: e^(−t/τ) while held, faster after. A loss
    shared by every junction scales the response of a push at its start by exactly this, so it is
    applied outside the mesh."""
    rate = np.full(n, 1.0 / tau)
    rate[held:] += 1.0 / after
    return np.exp(-np.cumsum(rate) / SR)


def struck(x, h, n):
    """A push's time course through a mesh's response, n samples of it."""
    if h.size > n:
        h = h[:n]
    y = signal.oaconvolve(x, h)[:n]
    return np.pad(y, (0, n - y.size))


def driven(x, h):
    return signal.oaconvolve(x, h)[:x.size]


def finish(y):
    return highpass(y, 20.0, 4)


# ---- notes ---------------------------------------------------------------------------------------

def mesh_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    make = {"bass": bass, "brass": brass, "guitar": guitar, "keys": keys, "strings": strings, "synth": synth,
            "vocal": vocal, "woodwinds": winds}.get(cls)
    if make is None:
        return np.zeros(n)
    hard = 0.85 + 0.15 * vel / 127  # a harder note is struck brighter
    return edges(finish(make(p, f0, held, n, times(n), p["variant"], p["bright"], hard, rng)))


def plucked(p, f0, held, n, rng, tau, after, top, ms, cutoff, width=3, spot=0.2, pickup=0.22, pole=0.2,
            tag="strip"):
    """A strip tuned to the note, pushed by a short burst, its common loss giving the decay."""
    seconds = min(n / SR, 5.0 * tau)
    h = strung(p, f0, seconds, top, width, spot, pickup, pole, tag=tag)
    return struck(burst(ms, cutoff, rng), h, n) * fading(n, held, tau, after)


def bowed(p, f0, track, n, top, tau, width=2, spot=0.15, pickup=0.1, pole=0.3, tag="bowed"):
    """A strip tuned to the note, driven for as long as the note by `track` (a drive at its pitch):
    its common loss, heavier than a pluck's, widens every mode so the drive's harmonics pass."""
    h = strung(p, f0, 6.0 * tau, top, width, spot, pickup, pole, tag=tag)
    h = h[:int(6.0 * tau * SR)] * np.exp(-times(min(h.size, int(6.0 * tau * SR))) / tau)
    return driven(track, h)


def bass(p, f0, held, n, t, v, b, hard, rng):
    if v == "synth":
        # a pulse train through a strip at the note, its loss closing as a filter would
        env = adsr(n, held, 0.004, 0.25, 0.7, 0.05)
        x = sum(train(f0 * d, n, cutoff=2500.0 * b) for d in spread(2, p["detune"])) * env
        y = bowed(p, f0, x, n, 2500.0, 0.03, 2, 0.2, 0.1, 0.3, tag="bass-synth")
        close = np.exp(-t / (0.15 * p["decay"]))
        return close * y + (1 - close) * lowpass(y, 300.0 * b + 2 * f0, 2)
    if v == "fretless":
        # a soft finger into a darker, wider strip, the note's end damped slowly
        return plucked(p, f0, held, n, rng, 1.2 * p["decay"], 0.08, 2000.0, 5.0, 1200.0 * b, 3, 0.3, 0.2, 0.45,
                       "fretless")
    pick = v == "pick"
    return plucked(p, f0, held, n, rng, (0.9 if pick else 1.2) * p["decay"], 0.06, 2500.0,
                   1.2 if pick else 4.0, (4000.0 if pick else 1500.0) * b * hard, 3, 0.18 if pick else 0.25,
                   0.22, 0.15 if pick else 0.35, "bass-" + v)


def guitar(p, f0, held, n, t, v, b, hard, rng):
    guitar_body = plate(p, "guitar-body", 12, 16, 9000.0, 0.08, -0.9, 0.45)
    if v in ("overdrive", "distortion"):
        y = plucked(p, f0, held, n, rng, 2.5 * p["decay"], 0.08, 4000.0, 1.5, 6000.0 * b, 2, 0.15, 0.2, 0.1,
                    "electric")
        gain = (1.0 + 0.25 * p["drive"]) if v == "overdrive" else (2.0 + 0.6 * p["drive"])
        y = np.tanh(gain * lowpass(y, 6000.0, 2) / (np.max(np.abs(y)) + 1e-12))
        return lowpass(y, 4500.0, 4)
    tau, ms, pole, share = {"nylon": (0.8, 4.0, 0.35, 0.5), "steel": (1.2, 1.5, 0.12, 0.4),
                            "clean": (1.5, 2.0, 0.2, 0.0)}[v]
    y = plucked(p, f0, held, n, rng, tau * p["decay"], 0.1, 4500.0, ms, 5000.0 * b * hard, 3, 0.2, 0.22, pole,
                "guitar-" + v)
    return y + share * fit(driven(y, guitar_body), y) if share else y


def keys(p, f0, held, n, t, v, b, hard, rng):
    if v == "piano":
        # a hammer's burst on a wide strip, decaying sooner high up, a damper at the release
        tau = float(np.clip(1.2 * p["decay"] * (262 / f0) ** 0.5, 0.2, 4.0))
        return plucked(p, f0, held, n, rng, tau, 0.12, 5000.0, 2.0, 3000.0 + 4000.0 * b * hard, 4, 0.12, 0.2,
                       0.25, "piano")
    if v == "epiano":
        # a soft strike on a strip, and the tine: the strip's response high-passed, dying fast
        y = plucked(p, f0, held, n, rng, 1.5 * p["decay"], 0.12, 3000.0, 4.0, 2000.0 * b, 2, 0.3, 0.3, 0.5,
                    "epiano")
        if 6 * f0 > 10000.0:
            return y
        tine = highpass(y, 6 * f0, 2) * np.exp(-t / 0.08)
        return y + 0.4 * hard * fit(tine, y)
    if v == "organ":
        # pulse trains at the stops through a pipe of open ends, a key click
        s8, s4, s2 = p["stops"]
        x = s8 * train(f0, n, cutoff=1200.0) + s4 * train(2 * f0, n, cutoff=1800.0) + \
            s2 * train(4 * f0, n, cutoff=2500.0)
        pipe = body(p, "organ", np.ones((3, 20), dtype=bool), (0.9995, -0.97, 0.9995, -0.97), (0.1, 0.5, 0.1, 0.5),
                    700.0 * 2 * 20 * np.sqrt(2) * p["tune"], 0.06)
        env = adsr(n, held, 0.005, 0.1, 1.0, 0.05)
        y = driven(x * env, pipe)
        y = y + 0.7 * fit(x * env, y)
        click = np.zeros(n)
        click[:160] = burst(5.0, 6000.0, rng)
        return y + 0.05 * fit(click, y)
    if v == "mallet":
        # a bar: a strip five junctions wide struck at its middle, which leaves out its even modes;
        # a marimba's upper modes die soon, a vibraphone's ring, under the motor's tremolo
        marimba = p["bar"] == "marimba"
        tau = (0.4 if marimba else 1.5) * p["decay"]
        y = plucked(p, f0, held, n, rng, tau, 0.3, 4000.0, 1.0, 6000.0 * b, 5, 0.5, 0.22,
                    0.5 if marimba else 0.1, "bar")
        if not marimba:
            y = y * (0.65 + 0.35 * np.cos(TWO_PI * p["motor"] * t))
        return y
    # clav: a bright pick on a narrow strip, short-lived and choked
    return plucked(p, f0, held, n, rng, 0.5 * p["decay"], 0.02, 5000.0, 1.0, 8000.0 * b, 2, 0.1, 0.18, 0.05,
                   "clav")


def strings(p, f0, held, n, t, v, b, hard, rng):
    cello = v == "cello" or f0 < 200
    wood = plate(p, ("string-body", cello), 10, 14, (5000.0 if cello else 9000.0), 0.06, -0.92, 0.4)
    if v == "pizzicato":
        y = plucked(p, f0, held, n, rng, 0.5 * p["decay"], 0.1, 3000.0, 4.0, 2500.0 * b, 2, 0.4, 0.25, 0.4,
                    "pizzicato")
        return y + 0.6 * fit(driven(y, wood), y)
    # bowed: the stick-slip's pulse train at the vibrato's pitch through a strip at the note, the
    # hair's noise beside it, the body's plate under both
    env = adsr(n, held, rng.uniform(0.08, 0.3), 0.5, 0.85, 0.3)
    count = 3 if v == "ensemble" else 1
    y = np.zeros(n)
    for d in spread(count, 0.005):
        track = vibrato(n, f0 * d, 0.006 + p["vibrato"] * 0.5, p["rate"], rng)
        x = train(track, n, cutoff=2500.0 * b) * env
        y += bowed(p, f0, x, n, 4000.0, 0.04)
        y += 0.01 * highpass(breath(n, rng, 6000.0 * b), 1500.0) * env
    y = y / np.sqrt(count)
    return y + 0.7 * fit(driven(y, wood), y)


def plates_for(p, v):
    """A synth's two plates: a large, lightly damped one and a small, damper one; crossfading their
    outputs moves the damping and the size a voice is heard through."""
    ring_long = 1.2 if v in ("pad", "sweep_pad") else 0.25
    big = plate(p, ("synth-big", v), 11, 15, 26000.0 * p["tune"], ring_long, -0.97, 0.3)
    small = plate(p, ("synth-small", v), 7, 9, 30000.0 * p["tune"], 0.08, -0.85, 0.45)
    return big, small


def synth(p, f0, held, n, t, v, b, hard, rng):
    env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
    big, small = plates_for(p, v)
    if v == "square_lead":
        x = sum(train(freq * d, n, odd=True, cutoff=5000.0 * b) for d in spread(2, p["detune"])) * env
    elif v == "saw_lead":
        x = sum(train(freq * d, n, cutoff=2500.0 * b) for d in spread(2, p["detune"])) * env
    else:
        x = sum(train(freq * d, n, cutoff=1500.0 * b) for d in spread(3, p["detune"])) * env
        if v == "sweep_pad":
            x = x + 0.2 * breath(n, rng, 4000.0) * env
    wet = lfo if v != "pad" else 0.6 + 0.3 * lfo
    y = wet * fit(driven(x, big), x) + (1 - wet) * fit(driven(x, small), x)
    return 0.6 * y + x


TRACTS = {  # the tract's width (junctions) from glottis to lips, for each vowel
    "a": (2, 2, 2, 2, 2, 2, 3, 4, 5, 6, 7, 7, 7, 6, 6, 5),
    "e": (3, 4, 5, 6, 6, 5, 4, 3, 2, 2, 2, 3, 3, 3, 4, 4),
    "i": (4, 5, 6, 7, 7, 7, 6, 5, 3, 2, 1, 1, 1, 2, 3, 3),
    "o": (3, 3, 3, 3, 3, 3, 3, 4, 5, 6, 6, 5, 4, 3, 2, 2),
    "u": (4, 5, 5, 5, 4, 3, 2, 2, 3, 5, 6, 6, 5, 3, 1, 1),
}
TRACT_RATE = 16 * np.sqrt(2) / 0.0005  # sixteen junctions a tract crossed in half a millisecond


def tract(p, vowel):
    mask = tube(TRACTS[vowel])
    # the walls' reflection a low-pass: the waves along the tract glance off them at every step and
    # keep almost all their low end, while the modes across its wide parts, high, die soon
    return body(p, ("tract", vowel), mask, (0.9995, -0.97, 0.9995, 0.995), (0.1, 0.4, 0.1, 0.0),
                TRACT_RATE * p["tune"], 0.08)


def vocal(p, f0, held, n, t, v, b, hard, rng):
    """A glottal pulse train at the jittered pitch through a tract-shaped mesh of the vowel."""
    env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
    singers = {"solo": 1, "choir": 4, "ooh": 2}[v]
    h = tract(p, "u" if v == "ooh" else p["vowel"])
    y = np.zeros(n)
    for d in spread(singers, 0.006):
        track = vibrato(n, f0 * d, 0.012 + p["vibrato"], p["rate"], rng) * (1 + 0.002 * wander(n, 12, rng))
        y += train(track, n, cutoff=1500.0) * env + 0.03 * breath(n, rng, 5000.0) * env
    return driven(y / np.sqrt(singers), h)


BORES = {  # a bore's widths, its ends' reflections and poles, and its lowest resonance (Hz)
    "trumpet": ((1,) * 8 + (1, 2, 2, 3, 4, 5, 6, 7), 0.995, -0.9, 0.5, 500.0),
    "trombone": ((1,) * 10 + (2, 2, 3, 4, 5, 7), 0.995, -0.9, 0.5, 300.0),
    "horn": ((1,) * 8 + (2, 2, 3, 3, 4, 5, 6, 7), 0.995, -0.85, 0.7, 250.0),
    "section": ((1,) * 8 + (1, 2, 2, 3, 4, 5, 6, 7), 0.995, -0.9, 0.5, 400.0),
    "clarinet": ((2,) * 16, 0.995, -0.93, 0.3, 700.0),
    "flute": ((3,) * 12, -0.95, -0.93, 0.3, 1000.0),
    "oboe": (tuple(int(w) for w in np.linspace(1, 5, 14).round()), 0.995, -0.93, 0.2, 1100.0),
    "sax": (tuple(int(w) for w in np.linspace(1, 7, 16).round()), 0.995, -0.9, 0.35, 500.0),
}


def bore(p, v):
    """A bore's mesh: closed (or, for a flute, open) at the mouthpiece, open at the bell, its rate
    putting a quarter-wave (a half-wave, open at both) resonance at the given frequency."""
    widths, closed, bell, pole, first = BORES[v]
    mask = tube(widths)
    waves = 4 if closed > 0 else 2
    rate = first * waves * len(widths) * np.sqrt(2) * p["tune"]
    return body(p, ("bore", v), mask, (0.9995, bell, 0.9995, closed), (0.1, pole, 0.1, 0.0), rate, 0.08)


def brass(p, f0, held, n, t, v, b, hard, rng):
    """Lip pulses at the note, swelling and opening, through a flared bore."""
    env = adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.85, 0.1)
    level = env / (np.max(env) + 1e-12)
    count = 3 if v == "section" else 1
    h = bore(p, v)
    y = np.zeros(n)
    for d in spread(count, 0.004):
        track = vibrato(n, f0 * d, p["vibrato"] * 0.5, p["rate"], rng) * (1 - 0.025 * np.exp(-t / 0.05))
        raw = train(track, n)
        y += ((1 - level) * lowpass(raw, 800.0 * b) + level * lowpass(raw, 4000.0 * b * hard)) * env
    y = y / np.sqrt(count)
    y = driven(y, h)
    return y


def winds(p, f0, held, n, t, v, b, hard, rng):
    env = adsr(n, held, rng.uniform(0.03, 0.07), 0.2, 0.9, 0.08)
    track = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
    h = bore(p, v)
    if v == "clarinet":
        x = train(track, n, odd=True, cutoff=2500.0 * b)
    elif v == "flute":
        # a soft train through the open bore, its breath and chiff beside it: through the bore the
        # noise would whistle at the bore's own pitch, not the note's
        chiff = np.exp(-t / 0.03)
        y = driven(train(track, n, cutoff=700.0) * env, h)
        return y + 0.04 * fit(highpass(breath(n, rng, 7000.0), 1000.0) * (0.5 + 2 * chiff) * env, y)
    elif v == "oboe":
        x = train(track, n, cutoff=4000.0 * b)
    else:
        x = train(track * (1 + 0.002 * wander(n, 30, rng)), n, cutoff=3000.0 * b) + 0.05 * breath(n, rng, 4000.0)
    return driven(x * env, h)


# ---- drums ---------------------------------------------------------------------------------------

def mesh_drum(piece, p, vel, rng):
    return edges(finish(hit(piece, p, vel, rng)), 0.0003, 0.005)


def membrane(p, key, size, base, seconds, reflect=-0.97, pole=0.25, fall=0.0, bend=0.04, rng=None):
    """A round membrane of `size` junctions across, rigid at its rim and a little lossier near it,
    struck off its centre and read nearer the rim, its rate putting its lowest mode on `base`. A
    head whose tension falls after the strike is the response read through a time that runs fast at
    first, 1 + fall·e^(−t/bend) times the rest's rate: the same mesh at a falling wave speed."""
    def build():
        mask = disc(size)
        r = np.hypot(*np.meshgrid(np.arange(size) - (size - 1) / 2, np.arange(size) - (size - 1) / 2))
        loss = 1.0 - 0.002 * (r / (size / 2)) ** 4
        c = size // 2
        mesh = excite(grid(mask, (reflect,) * 4, (pole,) * 4, loss), (c - 1, c), [(c + size // 4, c - 1)])
        mesh["nu"] = lowest(response(mesh, 6000), np.arccos(np.cos(np.pi / (0.9 * size))) / TWO_PI)
        return mesh
    mesh = cached(p, key, build)
    rate = base / mesh["nu"]
    speed_top = 1.0 + fall
    h = at_rate(response(mesh, int(seconds * speed_top * rate) + 16), rate, cut=0.45 * SR / speed_top)
    n = int(seconds * SR)
    t = times(n)
    clock = t + fall * bend * (1 - np.exp(-t / bend)) if fall else t
    return np.interp(clock * SR, np.arange(h.size), h, right=0.0)


def hit(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    tune = p["tune"]
    acoustic = p["variant"] == "acoustic"
    hard = 0.85 + 0.15 * vel / 127
    if piece in ("kick", "tom"):
        kick = piece == "kick"
        if kick:
            base = (52.0 if acoustic else 46.0) * tune
            fall, bend = (1.5 * hard, 0.03) if acoustic else (3.0, 0.05)
            tau = (0.25 if acoustic else 0.4) * p["decay"] ** 0.5
            key = ("kick", acoustic)
        else:
            pick = int(rng.integers(len(p["toms"])))
            base, fall, bend = p["toms"][pick] * (1 if acoustic else 0.9), 0.3 * hard, 0.06
            tau = 0.3 * (150 / base) ** 0.3
            key = ("tom", pick)
        h = membrane(p, key, 13, base, n / SR, -0.97, 0.3 if acoustic else 0.5, fall, bend)
        beater = burst(2.0 if acoustic else 4.0, 3000.0 * hard, rng)
        y = struck(beater, h, n) * np.exp(-t / tau)
        click = np.zeros(n)
        tick = highpass(burst(1.0, 8000.0, rng), 1000.0)
        click[:tick.size] = tick
        return y + (0.15 if acoustic else 0.05) * hard * fit(click, y)
    if piece == "snare":
        # the head a membrane, the wires a small plate rung by a noise band, both decaying fast
        base = (185.0 if acoustic else 175.0) * tune
        head = struck(burst(1.5, 5000.0, rng), membrane(p, "snare", 11, base, n / SR, -0.96, 0.2, 0.1, 0.02), n)
        head = head * np.exp(-t / (0.12 if acoustic else 0.08))
        wires_ir = plate(p, "wires", 6, 9, 62000.0, 0.15, -0.9, 0.05, 6, rng)
        noise = highpass(rng.standard_normal(n), 1200.0) * np.exp(-t / (0.07 if acoustic else 0.045))
        wires = highpass(driven(noise, wires_ir), 1800.0)
        return head + (0.8 + 0.3 * rng.uniform()) * hard * fit(wires, head)
    # hats and cymbals: a cracked plate rung by a short noise push, high-passed, its common loss the
    # piece's decay
    decay = DRUM_DECAYS[piece]
    cymbal = piece in ("ride", "crash")
    rows, cols = (14, 17) if cymbal else (9, 11)
    ir = plate(p, ("metal", piece), rows, cols, 62000.0 / (tune if acoustic else 1.0), min(n / SR, 6 * decay),
               -0.9995, 0.01, 10 if cymbal else 6, rng)
    x = highpass(rng.standard_normal(256), 3000.0, 2) * np.exp(-np.arange(256) / (0.0015 * SR))
    y = struck(x, ir, n)
    y = highpass(y, 3000.0 if cymbal else 6500.0, 4) * np.exp(-t / decay)
    if piece == "ride":
        bell = membrane(p, "ride-bell", 7, 720.0 * tune, n / SR, -0.995, 0.02)
        y = y + 0.25 * fit(struck(burst(0.5, 8000.0, rng), bell, n) * np.exp(-t / 0.6), y)
    return y


# ---- sound effects -------------------------------------------------------------------------------

def mesh_sfx(p, f0, held, vel, rng, release):
    return edges(finish(effect(p, f0, held, vel, rng, release)))


def swept(h, speed):
    """A mesh's response (or its output) at SR read through a time whose rate is `speed` (one a
    sample): the mesh's size or tension swept, every mode moving together."""
    clock = np.cumsum(speed) - speed[0]
    return np.interp(clock, np.arange(h.size), h, right=0.0)


def effect(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v, kind = p["variant"], p["kind"]
    if v == "bell":
        # a thick plate, lightly damped, struck at a corner, tuned so its lowest mode is the strike
        ir = plate(p, "bell", 7, 9, 2 * f0 / 0.047 * p["clash"], min(n / SR, 3.0 * p["decay"]) + 0.01, -0.997, 0.05)
        return struck(burst(0.7, 8000.0, rng), ir, n) * np.exp(-t / (1.5 * p["decay"]))
    if v == "phone":
        # a small plate struck by a twenty-hertz clapper in its cadence, or a beep through it
        ir = plate(p, "phone", 5, 7, 1100.0 / 0.07, 0.3, -0.995, 0.05)
        if kind < 0.5:
            cadence = (np.sin(TWO_PI * rng.uniform(0.3, 0.6) * t) > -0.2).astype(float)
            clapper = train(np.full(n, 20.0), n) * np.convolve(cadence, np.hanning(200) / 100.5, "same")
            return driven(clapper * env, ir)
        gate = np.convolve(phone_ring(t * 0.25), np.hanning(100) / 50.5, "same")
        return driven(train(np.full(n, rng.uniform(800, 1400)), n) * gate * env, ir[:1600])
    if v == "shot":
        # a noise burst into a plate and a falling thump of a membrane
        bang = struck(burst(5.0, 9000.0, rng), plate(p, "shot", 8, 10, 40000.0, 0.3, -0.97, 0.2), n)
        thump = struck(burst(3.0, 800.0, rng), membrane(p, "thump", 11, 55.0, n / SR, -0.95, 0.4, 3.0, 0.03), n)
        return (bang + 0.8 * fit(thump, bang)) * np.exp(-t / 0.25)
    if v == "bird":
        # a narrow strip whose tension the song sweeps, rung by the chirps' noise
        chirp, gate = bird_song(f0, t, rng)
        gate = np.clip(np.convolve(gate, np.hanning(130) / 65.5, "same"), 0, 1) * env
        centre = float(np.median(chirp))
        h = strung(p, centre, 0.3, 0.4 * SR, 2, 0.3, 0.2, 0.05, tag="bird")[:int(0.3 * SR)]
        h = h * np.exp(-times(h.size) / 0.05)
        # rung by noise, or for a buzz by a pulse train at a tenth of the song as well
        x = breath(2 * n, rng, 12000.0) if kind < 0.5 else 0.3 * breath(2 * n, rng, 12000.0) + train(
            np.full(2 * n, centre / 10), 2 * n)
        source = lowpass(driven(x, h), 0.3 * SR, 4)
        return swept(source, chirp / centre)[:n] * gate
    if v == "engine":
        if kind < 0.5:
            # firings at a wandering rate into a small, lossy box
            throttle = np.clip(1 + 0.08 * wander(n, 1.5, rng), 0.8, 1.2)
            x = train(rng.uniform(20, 60) * throttle, n) + 0.2 * breath(n, rng, 800.0)
            y = driven(x, plate(p, "engine", 8, 11, 6000.0, 0.2, -0.9, 0.4))
            return lowpass(y, 1200.0, 2) * np.clip(1 + 0.5 * wander(n, 20, rng), 0.2, 1.8) * env
        # a siren: a strip rung by a pulse train, its tension swept
        centre = rng.uniform(500, 900)
        h = strung(p, centre, 0.3, 6000.0, 2, 0.2, 0.1, 0.1, tag="siren")[:int(0.3 * SR)]
        speed = 1 + 0.35 * np.sin(TWO_PI * rng.uniform(0.2, 1.5) * t + rng.uniform(0, TWO_PI))
        y = driven(train(np.full(2 * n, centre), 2 * n), h * np.exp(-times(h.size) / 0.05))
        return swept(y, speed)[:n] * env
    if v == "reverse":
        # noise through a plate whose tension rises, swelling, cut off
        swell = np.clip(t / max(held / SR, 0.1), 0, 1)
        ir = plate(p, "reverse", 9, 12, 12000.0, 0.5, -0.995, 0.05)
        y = driven(breath(3 * n, rng, 12000.0), ir)
        y = swept(y, 0.5 + 2.5 * swell ** 2)[:n]
        cut = 0.5 - 0.5 * np.cos(np.pi * np.clip((held / SR - t) / 0.02 + 1, 0, 1))
        return y * swell ** 3 * cut
    swell = 0.5 + 0.5 * np.sin(TWO_PI * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    if v == "wind":
        # noise through a large, barely damped plate whose size wanders with the gusts: it whistles
        ir = plate(p, "wind", 12, 15, 9000.0, 0.6, -0.998, 0.02)
        y = driven(breath(3 * n, rng, 8000.0), ir)
        speed = (1 + 0.4 * swell) * (1 + 0.1 * wander(n, 3, rng))
        return bandlimited(swept(y, speed)[:n]) * swell * env
    # sea: noise through a large, damped plate swept slowly, surging
    surge = swell ** 2
    ir = plate(p, "sea", 13, 17, 7000.0, 0.4, -0.97, 0.3)
    y = driven(breath(2 * n, rng, 4000.0), ir)
    y = swept(y, 1 + 0.2 * surge)[:n]
    return lowpass(y, 3500.0, 2) * (0.3 + surge) * env


def bandlimited(y):
    return lowpass(y, 0.4 * SR, 4)
