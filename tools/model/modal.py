"""The `modal` family: modal synthesis. Every voice is a bank of damped resonant modes, each a
frequency, a decay time and a gain, set ringing by an excitation; nothing else makes a sound.
A mode is a two-pole resonance run over the excitation by lfilter (`ring`), or, where its
frequency must move (a skin's pitch falling as its swing dies, a fretless finger's slide, a
whistle gliding), an exponentially decaying complex phasor whose recursion is solved in closed
form a block at a time (`glide`). The timbre lies in two places. The mode set: the frequency
ratios (harmonic, a stiff string's stretched k·√(1 + B·k²), a tuned bar's 1 : 4 : 10, a bell's
hum, prime, tierce, quint and nominal, the Bessel zeros of a membrane, a plate's clusters by
Chladni's law), the damping law (a string's rate growing with the square of the frequency, a
membrane's modes damped by the air their piston motion pushes, a bell's and a plate's decays
falling slowly up the series) and the gains (the nulls of where a string is plucked or bowed or
a head is struck, a pickup's place, a body's resonances, a bell's formant, a vowel's formants,
an organ's stops, all read at each mode). And the excitation: a contact pulse, sin^e over its
duration, for strikes and plucks, whose length is the hammer's, mallet's, pick's or finger's
hardness (a short contact reaches the high modes, a long one leaves them still); for bows,
lips, reeds, jets, the glottis and the organ's wind, a train of pulses at the note's pitch,
each placed at its exact fractional instant, whose width is the brightness (narrow, every mode
is driven; wide, only the low ones), with noise of breath or hair beside it; for wind, sea and
wires, noise.

Tuning: the struck voices' modes are placed so the lowest sits on f0 (a stiff string's series
is divided by √(1 + B), so the stretch is above it). The sustained voices are driven, not
struck: a pulse train at f0 (vibrato, scoops and jitter included) through modes at k·f0, each
a few hertz wider than k·f0 / Q, so every harmonic of the drive passes through its own mode at
the mode's gain and the note sounds at the drive's pitch even as vibrato moves it within the
modes' width; the modes' narrowness is what makes such a note take tens of milliseconds to
speak and its harmonics swell and waver a little as the pitch moves across them. Gains are
normalised so a struck mode rings at its gain whatever its damping and a driven one passes a
sinusoid at its gain however narrow it is. A mode is computed only until twelve decay times
after its excitation ends, so the high, quickly damped modes of a pluck cost little. A damper,
a lifted finger or a stopped reed adds the same damping rate to every mode, which is weighting
the bank's output by a falling exponential after the release. A note's first millisecond and
last ten are faded.

How each class is voiced: basses are stiff strings struck by a fingertip's long contact or a
pick's short one with its scrape, gains from a pluck near the bridge; fretless basses a string
whose gliding modes slide up into the pitch and sway with the finger, darkened by a steep
damping law; synth basses a train of pulses through harmonic modes of a saw's 1/k gains, the
pulses widening over the note from a tenth of a millisecond, so the drive's reach up the bank
falls as a filter envelope would, with no filter. Brass is the lips' pulses at the pitch, with
a scoop, narrowing as the level swells (so it brightens as it is blown harder), and a breath
of lip noise, through harmonic bore modes whose gains rise to the bell's formant (higher for
the trumpet, lower for the trombone and horn, the horn's highs damped by the hand in the
bell), a section three players spread about the pitch on one bank. Plucked guitars are stiff
strings with the pluck's nulls: nylon a fingertip's contact and a steep damping law, steel a
pick's short contact with a scrape and a little more stretch, both over a body's broad modes
(air, top and back); clean electrics a pickup's nulls as well, no body, ringing long;
overdriven and distorted guitars the electric's modes clipped at four times the rate and
through a cabinet cone's few broad modes. Pianos are a felt hammer, shorter and sharper-edged
the harder and the higher the note, on two or three unison strings a cent or so apart, each a
stiff string's modes with the hammer's nulls at an eighth of its length and the strings' law of
damping (the unison's beating gives the prompt sound and the after-sound), over a soundboard's
broad modes; electric pianos a tine: its fundamental, its second cantilever mode at the ratio
the patch's tip mass sets (seven to ten times the pitch), a tone bar's mode just off the
fundamental beating with it, and the pickup's square term for the bark of hard notes; mallets a
marimba's rosewood bar (1, 3.99, 9.9, the upper gone fast, a soft mallet) or a vibraphone's
aluminium one (1, 4, 10, long, a harder mallet), each with its tube's mode blooming on the
fundamental, the vibraphone's turned on and off by the motor; organs a steady train of narrow
pulses and wind through harmonic modes a few hertz wide (so each pipe speaks over tens of
milliseconds), their gains the 8', 4', 2 2/3' and 2' stops, each on its own harmonics with a
flue's falling spectrum, and a chiff of noise; clavs a string hit by a tangent's very short
contact, read by a pickup near the bridge, choked by its yarn at the release, with the key's
thwack on two low broad modes. Bowed strings are the bow's slips, a sharp pulse a period, and
its hair's noise through harmonic string modes with the Helmholtz motion's 1/k gains, the nulls
of the bow's place and the body's resonances read at each mode (the air mode, the wood's pair
and the bridge's hill for a violin, lower for a cello), an ensemble three players spread about
the pitch; pizzicato a fingertip's pluck with a body. Saw leads are bare pulses at the pitch
and two copies detuned by the patch through harmonic modes of 1/k gains, square leads through
the odd modes only, the LFO and the onset fading the high modes' outputs; pads noise with a
little of the pulse train through harmonic modes a hertz or two wide, each harmonic a slowly
wavering line, the sweep pad's gains a peak carried up and down the modes by the LFO. Voices
are glottal pulses (a flow derivative that opens gently and shuts sharply), with jitter,
shimmer and breath, through harmonic modes whose gains are the vowel's formants read at each
harmonic, a choir four singers spread about the pitch, an ooh two darker singers on u.
Clarinets are a reed's pulses through the bore's odd harmonic modes, the even ones coming in
weakly above the tone holes' cut-off; flutes a soft jet's pulses and breath through a few
harmonic modes (the breath, through modes so narrow, sounds at the pitch), a chiff that
lights the upper modes for thirty milliseconds and the embouchure's edge noise on broad high
modes; oboes narrow reed pulses through every harmonic mode with nasal formants' gains, saxes
wider ones with a lower formant and more breath. Kicks and toms are struck membranes: every
mode (m, n) at the Bessel zero j_mn's ratio to j_01, its gain J_m(j_mn·r) for a blow at radius
r (a kick's beater at the centre drives almost only the axisymmetric modes, 1, 2.30, 3.60 ...;
a tom's stick off centre drives them all), its decay falling with frequency, the axisymmetric
ones damped further by what they radiate, every frequency raised at the blow and falling back
as the swing dies; a kick's beater click on two broad high modes. Snares are such a head and its
wires: noise gated by the head's own swing through a fixed bank of broad high modes, so the
rattle follows the head. Hats and cymbals are plates by Chladni's law, f ∝ (m + 2n)^e, the
clusters of degenerate modes the law makes split at random by the plate's shape, the stick's
short contact lifting the high modes, the energy's bloom into the high modes after a crash's
or a ride's blow as noise into them, the ride's cup a few long low modes, hats two plates
(closed, damped hard; open, chattering), each hit one of a few takes of the kit's metal. A
drum machine's skins are its circuit's ringing resonators pinged by a millisecond's pulse, their
pitch swept down (one for a kick or a tom, two for a snare, whose snap is a noise burst through
a fixed bank of broad high modes); its metals noise through narrow modes at odd multiples of
six clashing tones, the same at every hit. Effects: bells a swinging bell's partials (hum, prime, minor tierce, quint, nominal and
those above) struck by an iron clapper, each a doublet a fraction of a per cent apart that
beats, the hum ringing longest; telephones a clapper striking two small bells in turn twenty
times a second; birds the syrinx, pulses at the song's pitch through a mode gliding with it;
shots a noise burst through a barrel's broad modes, a low thump and a room of a hundred and
forty modes ringing after; engines uneven firings at a wandering rate through an exhaust pipe's
harmonic modes and the block's broad ones; risers a gong's modes struck and played backwards;
wind gusts of noise through three whistling modes that glide with the gusts, and broad modes
for the rush; sea a surge's noise through a dense bank of broad modes up into the foam's hiss,
and low modes for the rumble.

Unlike every other family: every sound is the ringing of modes, set going by an excitation and
left to decay by its own damping law; no oscillator plays the note. No partial is summed with
an envelope of its own (additive: here each partial is a resonator's response, its rise and
fall the drive and the damping; only a few voices fade modes' outputs by a slow weight). The
resonators are not a filter on a rich oscillator (subtractive: there is no saw or pulse wave,
only bare pulses of a chosen width, whose spectrum is flat to their reach, and every mode is
one partial, its gain the timbre). No waveguide, delay line or Karplus-Strong loop runs
(physical: its strings and tubes are delay loops, its voices a glottal source through a few
broad formant filters and its drums and bells sums of decaying sines convolved with a noise
tap; here strings and tubes are mode banks, formants are gains on narrow harmonic modes, the
skins are Bessel modes struck at a radius with their pitch gliding, and the bells' and
cymbals' mode sets, damping laws and excitations are others). No operator modulates a phase
(fm), no table is stored or scanned (wavetable), no grain is fired (granular) and no phase is
bent within a cycle (phasedist). Nothing is stepped, sample-held or crushed (chiptune); no
carrier goes through a channel bank whose levels follow an analysed outline (vocoder: the
modes here sit on the instrument's own partials and the drive is the instrument's own
excitation). No spectrum is drawn frame by frame and overlap-added (spectral); there is no wave
folder or low-pass gate (westcoast), and no grain of a formant fired every period (fof: its
grains are broad formants, one a formant, dying within the period; these modes are narrow, one
a harmonic, ringing over many periods). No surface is read along an orbit (terrain), no
breakpoints take random walks (gendyn), no nonlinear system is integrated (limitcycle: the
modes are linear and the pitch is the drive's), no mass-spring object moving at haptic rates is
scanned (scanned: these modes vibrate at audio rate and are heard directly), no slave is
restarted by a master (sync), no staircase of Walsh functions is summed (walsh), no geometric
series is summed in closed form (dsf) and no spectrum is moved by a shift in hertz (shifter).
"""

import numpy as np
from scipy import signal, special

from voices import (DRUM_DECAYS, SR, adsr, bird_song, drum_samples, edges, effect_frame, highpass, lowpass, noise,
                    synth_voice_frame, times, vibrato, vowel_envelope, wander)

TWO_PI = 2 * np.pi
TOP_HZ = 13000.0  # no mode is tuned above this
MAX_MODES = 64  # a pitched bank's harmonic modes, at most
SETTLED = 12.0  # a mode is computed for this many decay times past its drive's last sample (e^-12)
BLOCK_NEPERS = 30.0  # how far a gliding mode may decay within one block of its closed-form recursion
OS = 4  # oversampling of the one voice that is clipped (driven guitars)


# ---- the modes ------------------------------------------------------------------------------------

def ring(x, freqs, taus, gains, driven=False, weights=None):
    """The bank: Σ_k gain_k · y_k, y_k the two-pole resonance y[n] = b·x[n] + 2r cos θ · y[n − 1] −
    r² · y[n − 2] with r = exp(−1 / (τ_k · SR)) and θ = 2π f_k / SR, each mode run over the drive
    `x` by lfilter. Struck (driven False), b = sin θ, so a unit impulse leaves the mode ringing at
    amplitude one, whatever its damping; driven, b = 2(1 − r) sin θ, so a steady sinusoid at the
    mode's frequency comes out at the mode's gain, however narrow it is. A mode is only computed
    from the drive's first sample to SETTLED decay times past its last, after which it is silent.
    `weights` (one array a mode, or None) weight a mode's output over time."""
    n = x.size
    out = np.zeros(n)
    live = np.flatnonzero(x)
    if live.size == 0:
        return out
    first, last = int(live[0]), int(live[-1])
    for i, (f, tau, g) in enumerate(zip(freqs, taus, gains)):
        if g == 0 or f <= 0 or f >= TOP_HZ:
            continue
        r = np.exp(-1.0 / (tau * SR))
        theta = TWO_PI * f / SR
        b = np.sin(theta) * (2 * (1 - r) if driven else 1.0)
        end = min(n, last + int(SETTLED * tau * SR) + 1)
        y = signal.lfilter([b * g], [1.0, -2 * r * np.cos(theta), r * r], x[first:end])
        if weights is not None and weights[i] is not None:
            y = y * np.broadcast_to(weights[i], (n,))[first:end]
        out[first:end] += y
    return out


def glide(x, tracks, taus, gains, driven=False):
    """Modes whose frequencies move: each a complex one-pole y[n] = r·e^(iθ[n])·y[n − 1] + x[n],
    θ[n] = 2π·track[n] / SR, whose real part is heard (a unit impulse rings at amplitude one; a
    driven mode is scaled by 2(1 − r), as in `ring`). The recursion is solved in closed form a
    block at a time for every mode at once: with L[n] the running sum of log r + iθ over the
    block, y[n] = e^L[n] · (y_before + Σ_m≤n x[m] · e^−L[m]), each block short enough that no
    mode decays more than BLOCK_NEPERS within it, so neither e^L nor e^−L leaves the range of
    double precision."""
    tracks = np.atleast_2d(np.asarray(tracks, dtype=np.float64))
    count, n = tracks.shape
    taus = np.broadcast_to(np.asarray(taus, dtype=np.float64), (count,))
    logr = -1.0 / (taus * SR)
    r = np.exp(logr)
    scale = np.asarray(gains, dtype=np.float64) * (2 * (1 - r) if driven else 1.0)
    step = int(np.clip(BLOCK_NEPERS / np.max(-logr), 16, 4096))
    live = np.flatnonzero(x)
    out = np.zeros(n)
    if live.size == 0:
        return out
    end = min(n, int(live[-1]) + int(SETTLED * np.max(taus) * SR) + 1)
    state = np.zeros(count, dtype=np.complex128)
    for s in range(int(live[0]), end, step):
        e = min(end, s + step)
        run = np.cumsum(logr[:, None] + 1j * TWO_PI * tracks[:, s:e] / SR, axis=1)
        held = state[:, None] + np.cumsum(x[None, s:e] * np.exp(-run), axis=1)
        block = np.exp(run) * held
        state = block[:, -1]
        out[s:e] = scale @ block.real
    return out


def widths_to_taus(widths):
    """Decay times of modes of the given bandwidths (Hz): τ = 1 / (π·bandwidth)."""
    return 1.0 / (np.pi * np.asarray(widths, dtype=np.float64))


def harmonic(f0, count=MAX_MODES, step=1):
    """The harmonic numbers of a pitched bank: 1, 1 + step ... up to TOP_HZ and `count` modes."""
    top = int(min(count * step, TOP_HZ // f0))
    return np.arange(1, max(top, 1) + 1, step, dtype=np.float64)


def sustained(drive, f0, k, gains, q, floor=3.0, weights=None):
    """A sustained voice's bank: modes at the harmonics k·f0, each floor + k·f0 / q Hz wide (a
    constant Q above a floor), driven, so each harmonic of the drive comes out at its mode's gain
    and a drive whose pitch wanders by less than a mode's width still sounds at its own pitch."""
    freqs = k * f0
    return ring(drive, freqs, widths_to_taus(floor + freqs / q), gains, driven=True, weights=weights)


def stiff(f0, k, inharmonicity):
    """A stiff string's modes, f_k = k·f0·√(1 + B·k²) / √(1 + B): stretched above the harmonics,
    the lowest kept on f0."""
    return k * f0 * np.sqrt((1 + inharmonicity * k * k) / (1 + inharmonicity))


def losses(freqs, life, loss):
    """A string's damping law: a rate 1/life for every mode (the bridge and the air) and one
    growing with the square of the frequency (the string's internal friction), loss per second
    at 1 kHz: τ_k = 1 / (1/life + loss·(f_k / 1000)²)."""
    return 1.0 / (1.0 / life + loss * (np.asarray(freqs) / 1000.0) ** 2)


# ---- the excitations ------------------------------------------------------------------------------

def contact(n, width, shape=1.0, at=0):
    """A hammer's, mallet's, pick's or finger's force on the body: a pulse sin^shape(πu) lasting
    `width` seconds, of unit area. Its spectrum is flat below about 1 / width and falls above it,
    so a short contact (a pick, a hard mallet) excites the high modes and a long one (a felt
    hammer, a fingertip) leaves them quiet."""
    m = max(2, int(round(width * SR)))
    u = (np.arange(m) + 0.5) / m
    pulse = np.sin(np.pi * u) ** shape
    x = np.zeros(n)
    stop = min(n, at + m)
    x[at:stop] = (pulse / pulse.sum())[:stop - at]
    return x


def pulses(freq, width, shape="hann", amp=None, open_share=0.6):
    """A train of pulses, one at the start of every period of `freq` (Hz, one value a sample),
    each placed at its exact fractional instant: the drive of a bow's slip, a reed's or the lips'
    opening, the glottis, a jet, a motor's firings. `width` (seconds, a number or one value a
    sample, read at each pulse) is how long the pulse lasts, so a narrow one drives the high modes
    and a wide one only the low: "hann" is a raised-cosine puff of unit area; "glottal" the
    derivative of a glottal flow that opens over `open_share` of the pulse and shuts faster, its
    sharp closing edge what gives a voice its brightness. `amp`, one value a sample, scales each."""
    freq = np.asarray(freq, dtype=np.float64)
    n = freq.size
    cycle = np.cumsum(freq) / SR + 1.0 - freq[0] / SR - 1e-9
    whole = np.floor(cycle)
    at = np.flatnonzero(np.diff(whole) > 0) + 1
    out = np.zeros(n)
    if at.size == 0:
        return out
    start = at - (cycle[at] - whole[at]) * SR / freq[at]
    w = np.maximum(np.broadcast_to(np.asarray(width, dtype=np.float64), (n,))[at] * SR, 2.0)
    taps = np.arange(int(np.ceil(w.max())) + 2)
    pos = np.floor(start)[:, None] + taps[None, :]
    u = (pos - start[:, None]) / w[:, None]
    inside = (u >= 0) & (u < 1)
    if shape == "glottal":
        a = open_share
        rise = 0.5 * np.pi / a * np.sin(np.pi * np.clip(u / a, 0, 1))
        fall = -0.5 * np.pi / (1 - a) * np.sin(0.5 * np.pi * np.clip((u - a) / (1 - a), 0, 1))
        kernel = np.where(u < a, rise, fall) / w[:, None]
    else:
        kernel = 2.0 * np.sin(np.pi * u) ** 2 / w[:, None]
    level = np.ones(at.size) if amp is None else np.broadcast_to(np.asarray(amp, dtype=np.float64), (n,))[at]
    vals = np.where(inside, kernel, 0.0) * level[:, None]
    idx = pos.astype(np.int64)
    keep = idx < n
    np.add.at(out, idx[keep], vals[keep])
    return out


def hiss(n, rng, low, high):
    """Noise kept between two corners: the raw stuff of breath, bow hair, wind and wires, which
    the modes it drives then make into sound."""
    return lowpass(highpass(noise(n, rng), low, 2), high, 4)


def damped(n, held, release):
    """The extra damping of a damper, a lifted finger or a stopped reed: the same added rate on
    every mode, which is the same as weighting the bank's output by exp(−(t − release) / τ)."""
    env = np.ones(n)
    t = times(n - held)
    env[held:] = np.exp(-t / release)
    return env


def spread(count, width):
    """The tunings of `count` players of one part, as ratios to the note: evenly spread over
    ±width and centred on it, so the section's pitch is the note's."""
    if count == 1:
        return np.ones(1)
    return 1.0 + width * np.linspace(-1.0, 1.0, count)


def bump(freqs, centre, width, gain=1.0):
    """A resonance curve read at the modes' frequencies: a formant or a body's hill, as gains."""
    return gain / (1.0 + ((np.asarray(freqs) - centre) / width) ** 2)


# ---- notes ----------------------------------------------------------------------------------------

def modal_note(cls, p, f0, held, vel, rng, release):
    n = held + int(release * SR)
    return edges(voice(cls, p, f0, held, n, vel, rng))


def plucked(p, f0, held, n, vel, rng, width, spot, alpha, inharmonicity, life, loss, release, pickup=None,
            body=None, scrape=0.0):
    """A plucked or struck string: its stiff modes struck by a contact pulse, gains from where it
    is plucked (|sin πk·spot|, its nulls) and rolled off as k^−alpha, an electric's pickup adding
    nulls of its own, a body's broad modes struck with it, the damping law `losses`."""
    k = harmonic(f0)
    freqs = stiff(f0, k, inharmonicity)
    gains = (0.05 + np.abs(np.sin(np.pi * k * spot))) / k ** alpha
    if pickup is not None:
        gains = gains * (0.1 + np.abs(np.sin(np.pi * k * pickup)))
    x = contact(n, width, 1.5)
    if scrape:
        x[:int(0.004 * SR)] += scrape * 0.002 * noise(int(0.004 * SR), rng) * np.exp(-np.arange(int(0.004 * SR)) / 30)
    out = ring(x, freqs, losses(freqs, life, loss), gains)
    if body is not None:
        freqs, taus, gains = body
        box = ring(x, freqs * p["tune"] ** 0.3, taus, gains)
        out = out + 0.25 * box * np.max(np.abs(out)) / (np.max(np.abs(box)) + 1e-12)
    return out * damped(n, held, release)


# the body modes of a nylon or steel guitar (the air's, the top's and the back's), a violin's, a cello's
GUITAR_BODY = (np.array([98.0, 196.0, 280.0, 410.0, 560.0]), np.array([0.05, 0.04, 0.03, 0.02, 0.015]),
               np.array([0.8, 1.0, 0.6, 0.4, 0.3]))
VIOLIN_BODY = ((275.0, 150.0, 0.8), (460.0, 120.0, 1.0), (550.0, 150.0, 0.9), (2500.0, 900.0, 0.8))
CELLO_BODY = ((100.0, 60.0, 0.8), (180.0, 70.0, 1.0), (220.0, 80.0, 0.8), (1500.0, 600.0, 0.6))


def voice(cls, p, f0, held, n, vel, rng):
    v, b = p["variant"], p["bright"]
    t = times(n)
    hard = 0.85 + 0.3 * vel / 127  # a harder note is a shorter contact, a brighter one
    strike = p["strike"] / hard
    if cls == "bass":
        if v == "synth":
            return synth_bass(p, f0, held, n, t, b, hard)
        if v == "fretless":
            return fretless(p, f0, held, n, t, b, rng)
        width, alpha, life, loss = {"finger": (0.0025, 1.2, 1.6, 2.0), "pick": (0.0006, 0.9, 1.3, 1.2)}[v]
        return plucked(p, f0, held, n, vel, rng, width * strike / b, p["spot"] * 0.7, alpha, 0.00015,
                       life * p["decay"], loss * p["loss"], 0.06, scrape=1.0 if v == "pick" else 0.0)
    if cls == "brass":
        return brass(p, f0, held, n, t, v, b, rng)
    if cls == "guitar":
        if v in ("overdrive", "distortion"):
            return driven_guitar(p, f0, held, n, vel, b, rng, v)
        width, alpha, bend, life, loss, body = {
            "nylon": (0.0016, 1.3, 0.00004, 1.4, 3.0, GUITAR_BODY),
            "steel": (0.0004, 0.9, 0.00012, 1.8, 1.0, GUITAR_BODY),
            "clean": (0.0005, 1.0, 0.00008, 2.4, 1.3, None)}[v]
        return plucked(p, f0, held, n, vel, rng, width * strike / b, p["spot"], alpha, bend, life * p["decay"],
                       loss * p["loss"], 0.1, pickup=p["pickup"] if v == "clean" else None, body=body,
                       scrape=0.6 if v == "steel" else 0.0)
    if cls == "keys":
        return keys(p, f0, held, n, t, v, b, vel, hard, strike, rng)
    if cls == "strings":
        if v == "pizzicato":
            return plucked(p, f0, held, n, vel, rng, 0.002 * strike / b, 0.3, 1.3, 0.00005, 0.45 * p["decay"],
                           4.0 * p["loss"], 0.1, body=GUITAR_BODY)
        return bowed(p, f0, held, n, t, v, b, rng)
    if cls == "synth":
        return synth(p, f0, held, n, t, v, b, rng)
    if cls == "vocal":
        return vocal(p, f0, held, n, t, v, b, rng)
    if cls == "woodwinds":
        return winds(p, f0, held, n, t, v, b, rng)
    return np.zeros(n)


def synth_bass(p, f0, held, n, t, b, hard):
    """Pulses at the pitch through harmonic modes of 1/k gains: a pulse that starts a tenth of a
    millisecond wide and widens over the note, so the drive's reach into the bank, and the
    brightness, falls as a filter envelope would, with no filter."""
    env = adsr(n, held, 0.004, 0.25, 0.7, 0.05)
    sweep = np.exp(-t / (0.12 * p["decay"]))
    width = (0.00012 + 0.0025 * (1 - sweep * hard)) / b
    k = harmonic(f0, 48)
    drive = pulses(np.full(n, f0), width, amp=env)
    return sustained(drive, f0, k, 1 / k, 25.0 * p["q"], 4.0)


def fretless(p, f0, held, n, t, b, rng):
    """A fretless bass: a string's modes gliding together into the pitch from a little below (the
    finger sliding onto the note) and swaying with it, struck by a fingertip's long contact, the
    upper modes damped fast."""
    k = harmonic(f0, 24)
    track = f0 * (1 - 0.03 * np.exp(-t / 0.06)) * (1 + 0.004 * np.sin(TWO_PI * 5.0 * t) * np.clip(t / 0.3, 0, 1))
    freqs = stiff(1.0, k, 0.0001)
    x = contact(n, 0.003 * p["strike"] / b, 1.5)
    gains = (0.05 + np.abs(np.sin(np.pi * k * 0.2))) / k ** 1.3
    out = glide(x, freqs[:, None] * track[None, :], losses(freqs * f0, 1.8 * p["decay"], 3.0 * p["loss"]), gains)
    return out * damped(n, held, 0.06)


def brass(p, f0, held, n, t, v, b, rng):
    """Lips buzzing into a bore: pulses at the pitch that narrow as the player blows harder (so
    the swell brightens), through harmonic bore modes whose gains are the bell's formant."""
    env = adsr(n, held, rng.uniform(0.04, 0.1), 0.3, 0.85, 0.1)
    bell, players, q = {"trumpet": (1300.0, 1, 45.0), "trombone": (600.0, 1, 40.0), "horn": (450.0, 1, 35.0),
                        "section": (1000.0, 3, 40.0)}[v]
    level = np.clip(env / 0.85, 0.0, 1.2)
    k = harmonic(f0)
    freqs = k * f0
    # the bell radiates the highs and the lips' pulse reaches them: gains rise to the formant, then fall
    gains = (0.25 + bump(freqs, bell * p["tune"], 0.8 * bell)) * np.minimum(1.0, freqs / (0.5 * bell)) ** 0.8
    if v == "horn":
        gains = gains * np.exp(-freqs / 2500.0)  # the hand in the bell
    drive = np.zeros(n)
    for place in spread(players, 0.004):
        freq = vibrato(n, f0 * place, p["vibrato"] * 0.5, p["rate"], rng)
        freq = freq * (1 - 0.025 * np.exp(-t / 0.05))  # the scoop up into the note
        share = 0.45 - 0.33 * level ** 1.5 * min(b, 1.3)  # of a period the lips are open
        drive += pulses(freq, share / freq, amp=env)
    lips = hiss(n, rng, 500, 6000) * env * 0.002 * np.exp(-t / 0.04)
    return sustained(drive + lips, f0, k, gains, q * p["q"], 3.0)


def driven_guitar(p, f0, held, n, vel, b, rng, v):
    """An electric guitar's struck modes, clipped at OS times the rate and brought back down, then
    through a cabinet's cone: a few broad modes struck by the clipped signal."""
    clean = plucked(p, f0, held, n, vel, rng, 0.0005 * p["strike"] / b, p["spot"], 1.0, 0.00008, 2.5 * p["decay"],
                    1.0 * p["loss"], 0.1, pickup=p["pickup"])
    up = signal.resample_poly(clean / (np.max(np.abs(clean)) + 1e-12), OS, 1)
    drive = p["drive"] * (1.0 if v == "overdrive" else 2.5)
    wet = signal.resample_poly(np.tanh(drive * up) / np.tanh(drive), 1, OS)[:n]
    cone = ring(wet, [110.0, 900.0, 2200.0, 3600.0], widths_to_taus([150.0, 800.0, 1200.0, 1500.0]),
                [0.6, 1.0, 0.8, 0.4], driven=True)
    return cone * damped(n, held, 0.1)


def keys(p, f0, held, n, t, v, b, vel, hard, strike, rng):
    if v == "piano":
        return piano(p, f0, held, n, b, vel, hard, strike, rng)
    if v == "epiano":
        # a tine struck by a neoprene tip: its fundamental, the cantilever's second mode at the
        # ratio the tine's tip mass sets, and the tone bar, a mode just off the fundamental, beating
        # with it; the pickup's curve, a square term, gives the bark of the harder notes
        x = contact(n, 0.0012 * strike / b, 2.0)
        freqs = [f0, f0 * 1.0012, f0 * p["beam"], f0 * p["beam"] * 2.7]
        taus = [2.0 * p["decay"] * (262 / f0) ** 0.3, 3.0 * p["decay"] * (262 / f0) ** 0.3, 0.06, 0.015]
        y = ring(x, freqs, taus, [1.0, 0.5, 0.25 * b * hard, 0.08 * b])
        y = y / (np.max(np.abs(y)) + 1e-12)
        bark = 0.35 * hard * b
        out = y + bark * (y * y - np.mean(y * y))
        return highpass(out, 25.0, 2) * damped(n, held, 0.12)
    if v == "organ":
        return organ(p, f0, held, n, t, rng)
    if v == "mallet":
        return mallet(p, f0, held, n, t, b, strike, hard)
    # clav: a string struck hard against an anvil by a tangent, read by pickups near the bridge,
    # a yarn damper choking it at the release
    out = plucked(p, f0, held, n, vel, rng, 0.00025 * strike / b, 0.12, 0.6, 0.00005, 0.9 * p["decay"],
                  0.8 * p["loss"], 0.02, pickup=0.07 + 0.04 * p["spot"])
    thwack = ring(contact(n, 0.003), [180.0, 420.0], [0.01, 0.006], [1.0, 0.6])
    return out + 0.1 * thwack * np.max(np.abs(out)) / (np.max(np.abs(thwack)) + 1e-12)


def piano(p, f0, held, n, b, vel, hard, strike, rng):
    """A felt hammer (shorter and sharper-edged the harder and the higher the note) on two or three
    unison strings a cent or so apart, each a stiff string's modes with gains from the hammer's
    place an eighth of the way along, decaying by the strings' law; the soundboard's broad modes
    struck with them. The detuned unison makes the prompt and the after sound."""
    high = np.clip(f0 / 262.0, 0.25, 6.0)
    width = 0.0022 * strike / b * high ** -0.45
    x = contact(n, width, 1.0 + 1.5 / hard)
    k = harmonic(f0, 48)
    bend = 0.0003 * p["stretch"] * high ** 1.2
    gains = (0.1 + np.abs(np.sin(np.pi * k / 8.0))) / k ** 0.8
    life = 3.0 * p["decay"] / np.sqrt(high)
    count = 2 if k.size > 24 else 3
    out = np.zeros(n)
    for s in range(count):
        cents = (s - (count - 1) / 2) * 1.2 * p["detune"] * 150
        freqs = stiff(f0 * 2 ** (cents / 1200), k, bend)
        out += ring(x, freqs, losses(freqs, life, 0.6 * p["loss"]), gains)
    board = ring(x, [90.0, 180.0, 310.0, 520.0, 830.0, 1300.0], [0.03, 0.025, 0.02, 0.015, 0.01, 0.008],
                 [1.0, 0.8, 0.7, 0.5, 0.4, 0.3])
    out = out + 0.15 * board * np.max(np.abs(out)) / (np.max(np.abs(board)) + 1e-12)
    return out * damped(n, held, 0.15)


def organ(p, f0, held, n, t, rng):
    """Pipes blown steadily: a steady train of narrow pulses and a breath of wind at the pitch
    through harmonic modes so narrow they take tens of milliseconds to speak, their gains the
    stops' (the 8' on every harmonic, the 4' on the even ones, the 2 2/3' on every third, the 2'
    on every fourth, each a flue's falling spectrum), a chiff of noise at the onset."""
    env = adsr(n, held, 0.004, 0.1, 1.0, 0.02)
    k = harmonic(f0)
    gains = np.zeros(k.size)
    for step, level in zip((1, 2, 3, 4), p["stops"]):
        on = (k % step == 0)
        gains += np.where(on, level * (k / step) ** -1.3, 0.0)
    drive = pulses(np.full(n, f0), 0.00015, amp=env)
    chiff = hiss(n, rng, 1000, 8000) * 0.004 * np.exp(-t / 0.02)
    wind = hiss(n, rng, 200, 6000) * 0.0005 * env
    return sustained(drive + chiff + wind, f0, k, gains, 300.0 * p["q"], 4.0)


def mallet(p, f0, held, n, t, b, strike, hard):
    """A tuned bar: a marimba's rosewood (partials at 1, 3.99 and 9.9 times the note, the upper
    dying fast, a soft yarn mallet) or a vibraphone's aluminium (1, 4.0, 10.0, ringing long, a
    harder mallet), each with its tube: a mode on the fundamental that blooms and, on the
    vibraphone, turns on and off with the motor's discs."""
    if p["bar"] == "marimba":
        ratios, taus, gains, width = [1.0, 3.99 * p["spread"], 9.9 * p["spread"]], [0.7, 0.08, 0.02], \
            [1.0, 0.5, 0.2], 0.003
        life = 0.6 * p["decay"] * (440 / f0) ** 0.5
    else:
        ratios, taus, gains, width = [1.0, 4.0 * p["spread"], 10.0 * p["spread"]], [2.5, 0.4, 0.1], \
            [1.0, 0.35, 0.15], 0.0012
        life = 2.0 * p["decay"] * (440 / f0) ** 0.3
    x = contact(n, width * strike / b, 1.2)
    freqs = np.array(ratios) * f0
    taus = np.array(taus) * life / taus[0]
    gains = np.array(gains) * np.array([1.0, hard * b, hard * b])
    bar = ring(x, freqs, taus, gains)
    tube_weight = None
    if p["bar"] == "vibraphone":
        tube_weight = [0.5 + 0.5 * np.sin(TWO_PI * p["rate"] * t)]
    tube = ring(x, [f0 * 1.0008], [0.5 * life], [0.6], weights=tube_weight)
    return (bar + tube) * damped(n, held, 0.3 if p["bar"] == "marimba" else 0.6)


def bowed(p, f0, held, n, t, v, b, rng):
    """Bowed strings: the bow's slip, a sharp pulse every period, and its hair's noise, through the
    string's harmonic modes with the Helmholtz motion's 1/k gains, the nulls of the bow's place
    and the body's resonances (an air mode, the wood's pair and the bridge's hill for a violin,
    lower for a cello) read at each mode; an ensemble is three players on one bank."""
    env = adsr(n, held, rng.uniform(0.1, 0.35), 0.5, 0.9, 0.3)
    body = CELLO_BODY if v == "cello" else VIOLIN_BODY
    k = harmonic(f0)
    freqs = k * f0
    hill = 0.3 + sum(bump(freqs, c * p["tune"] ** 0.3, w, g) for c, w, g in body)
    gains = hill * (0.1 + np.abs(np.sin(np.pi * k * 0.11))) / k ** (0.9 / b)
    players = 3 if v == "ensemble" else 1
    drive = np.zeros(n)
    for place in spread(players, 0.005):
        freq = vibrato(n, f0 * place, 0.006 + p["vibrato"] * 0.5, p["rate"], rng)
        pressure = env * (1 + 0.05 * wander(n, 6, rng))
        drive += pulses(freq, 0.00012, amp=pressure)
    rosin = hiss(n, rng, 300, 9000) * env * 0.02 * np.sqrt(f0 / 300)
    return sustained(drive + rosin, f0, k, gains, 50.0 * p["q"], 3.0)


def synth(p, f0, held, n, t, v, b, rng):
    env, lfo, freq = synth_voice_frame(p, f0, n, held, rng)
    k = harmonic(f0)
    if v in ("saw_lead", "square_lead"):
        # a bare pulse at the pitch and one detuned by the patch, through harmonic modes with a
        # saw's 1/k gains or a square's odd ones; the LFO and an onset fade the top modes' outputs
        if v == "square_lead":
            gains = np.where(k % 2 == 1, 1 / k, 0.02 / k)
        else:
            gains = 1 / k
        drive = pulses(freq, 0.00006) + 0.5 * (pulses(freq * (1 + p["detune"]), 0.00006)
                                               + pulses(freq * (1 - p["detune"]), 0.00006))
        reach = 6 + 18 * b * (0.5 * lfo + 0.5 * np.exp(-t / 0.3))
        weights = [np.exp(-(kk - 1) / reach) for kk in k]
        return sustained(drive * env, f0, k, gains, 70.0 * p["q"], 3.0, weights)
    # pads: noise through harmonic modes a hertz or two wide, each harmonic a slowly wavering
    # line; the sweep pad's peak carried up and down the modes by the LFO
    gains = k ** -0.8 * np.exp(-k / (10 * b))
    drive = 0.25 * np.sqrt(f0 / 200.0) * hiss(n, rng, 30, 12000) * env + pulses(freq, 0.0003, amp=env)
    weights = None
    if v == "sweep_pad":
        centre = f0 * (2 + 10 * lfo * b)
        weights = [0.3 + 2.0 * bump(kk * f0, centre, 1.5 * f0) for kk in k]
    return sustained(drive, f0, k, gains, 400.0 * p["q"], 1.0, weights)


def vocal(p, f0, held, n, t, v, b, rng):
    """Voices: glottal pulses with jitter and shimmer, and breath, through harmonic modes whose
    gains are the vowel's formants read at each harmonic (the formants are gains, not filters);
    a choir is four singers on one bank, an ooh two darker singers on the vowel u."""
    env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
    vowel = "u" if v == "ooh" else p["vowel"]
    k = harmonic(f0)
    gains = vowel_envelope(k * f0, vowel, p["tune"]) * k ** -0.3
    gains[0] = max(gains[0], 0.4 * gains.max())
    singers = {"solo": 1, "choir": 4, "ooh": 2}[v]
    drive = np.zeros(n)
    for place in spread(singers, 0.006):
        freq = vibrato(n, f0 * place, 0.012 + p["vibrato"], p["rate"], rng)
        freq = freq * (1 + 0.002 * wander(n, 25, rng))  # jitter
        shimmer = env * (1 + 0.05 * wander(n, 15, rng))
        share = (0.65 if v == "ooh" else 0.5) / min(b, 1.2)
        drive += pulses(freq, share / freq, "glottal", shimmer, 0.65)
    breath = hiss(n, rng, 300, 9000) * env * 0.01
    return sustained(drive + breath, f0, k, gains, 40.0 * p["q"], 4.0)


def winds(p, f0, held, n, t, v, b, rng):
    """Woodwinds: a reed's or a jet's pulses at the pitch, and breath, through the bore's
    harmonic modes: a clarinet's odd ones (a cylinder closed at the reed), an oboe's and a sax's
    every harmonic with a nasal formant's gains, a flute's few with breath through narrow modes
    and a chiff that lights its upper modes for a moment."""
    env = adsr(n, held, rng.uniform(0.02, 0.06), 0.2, 0.9, 0.08)
    freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.5), p["rate"], rng)
    k = harmonic(f0)
    freqs = k * f0
    if v == "clarinet":
        # odd modes below the tone holes' cut-off, every mode weaker above it
        cut = 1500.0 * p["tune"]
        gains = np.where(k % 2 == 1, 1.0, np.where(freqs > cut, 0.5, 0.04)) / k ** 0.7
        gains = gains * np.where(freqs > cut, 0.5, 1.0)
        drive = pulses(freq, 0.3 / freq / b, amp=env)
        return sustained(drive + hiss(n, rng, 800, 6000) * env * 0.002, f0, k, gains, 45.0 * p["q"], 3.0)
    if v == "flute":
        gains = np.array([1.0, 0.35 * b, 0.12 * b] + [0.04 * b / kk for kk in k[3:]])[:k.size]
        drive = pulses(freq, 0.4 / freq, amp=env)
        breath = hiss(n, rng, 200, 9000) * (0.015 * env + 0.05 * np.exp(-t / 0.03))
        chiff = [None] + [1 + 4 * np.exp(-t / 0.03) for _ in k[1:]]
        tone = sustained(drive + breath, f0, k, gains, 60.0 * p["q"], 3.0, chiff)
        # the air at the embouchure's edge: broad modes high up, driven by the same breath
        edge = ring(breath, [3000.0, 5200.0, 7800.0], widths_to_taus([1500.0, 2000.0, 3000.0]), [1.0, 0.8, 0.5],
                    driven=True)
        return tone + 0.5 * edge * np.max(np.abs(tone)) / (np.max(np.abs(edge)) + 1e-12) * 0.15
    formant, share, noise_level = (1300.0, 0.12, 0.001) if v == "oboe" else (750.0, 0.22, 0.006)
    gains = (0.3 + bump(freqs, formant * p["tune"], 0.5 * formant, 2.0)) / k ** (0.3 if v == "oboe" else 0.5)
    if v == "oboe":
        gains = gains + bump(freqs, 2800.0, 600.0, 0.6) / k ** 0.3
    drive = pulses(freq, share / freq / b, amp=env)
    return sustained(drive + hiss(n, rng, 800, 8000) * env * noise_level, f0, k, gains, 45.0 * p["q"], 3.0)


# ---- drums --------------------------------------------------------------------------------------

def membrane(count_m=4, count_n=3):
    """A circular membrane's modes (m, n): frequencies in proportion to the Bessel zeros j_mn,
    as ratios to the fundamental's j_01."""
    out = []
    for m in range(count_m):
        for i, z in enumerate(special.jn_zeros(m, count_n)):
            out.append((m, i + 1, z))
    base = special.jn_zeros(0, 1)[0]
    return [(m, nn, z / base, z) for m, nn, z in out]


def skin(n, base, spot, life, fall, width, count_m, count_n, monopole, rng):
    """A struck head: every mode (m, n) its gain J_m(j_mn·spot) (how much the stick at radius
    `spot` moves it), its decay life·(f_1 / f)^0.8, the axisymmetric (m = 0) modes, which push
    air as a piston does, damped `monopole` times faster by what they radiate; every mode's
    frequency raised at the strike and falling back as the swing dies (the head's tension
    rises with its stretch)."""
    t = times(n)
    table = membrane(count_m, count_n)
    ratios = np.array([r for _, _, r, _ in table])
    gains = np.array([abs(special.jv(m, z * spot)) for m, _, _, z in table])
    taus = life * ratios ** -0.8 * np.array([1.0 / monopole if m == 0 else 1.0 for m, _, _, _ in table])
    taus = taus * rng.uniform(0.9, 1.1, ratios.size)
    track = base * (1 + fall * np.exp(-t / 0.025))
    return glide(contact(n, width, 1.5), ratios[:, None] * track[None, :], taus, gains)


def modal_drum(piece, p, vel, rng):
    return edges(hit(piece, p, vel, rng), 0.0003, 0.005)


def hit(piece, p, vel, rng):
    n = drum_samples(piece)
    t = times(n)
    tune = p["tune"]
    acoustic = p["variant"] == "acoustic"
    hard = 0.85 + 0.3 * vel / 127
    if piece in ("kick", "tom", "snare") and not acoustic:
        return machine_skin(piece, n, t, tune, hard, p, rng)
    if piece == "kick":
        # a felt beater in the middle of the head: the axisymmetric modes, the others barely, and
        # the beater's click on a few broad high modes
        head = skin(n, 52 * tune, 0.12, 0.35, 0.5 * hard, 0.004 * p["strike"] / hard, 3, 4, 1.0, rng)
        click = ring(contact(n, 0.0003), [2500.0, 4100.0], [0.004, 0.003], [1.0, 0.7])
        return head + 0.15 * hard * click * np.max(np.abs(head)) / (np.max(np.abs(click)) + 1e-12)
    if piece == "tom":
        base = rng.uniform(95, 220)
        return skin(n, base, rng.uniform(0.3, 0.6), 0.3 * (150 / base) ** 0.3, 0.15 * hard, 0.0012 * p["strike"],
                    4, 3, 2.5, rng)
    if piece == "snare":
        head = skin(n, 185 * tune, rng.uniform(0.3, 0.5), 0.12, 0.1 * hard, 0.0006 * p["strike"], 4, 3, 2.0, rng)
        # the wires slap the lower head whenever it moves: noise gated by the head's swing, through
        # the wires' broad modes, fixed for the clip's drum
        freqs, taus = p.setdefault("wires", (np.sort(rng.uniform(1800, 9000, 28)), rng.uniform(0.0008, 0.0025, 28)))
        swing = lowpass(np.abs(head), 80.0, 2)
        buzz = ring(noise(n, rng) * swing, freqs, taus, np.ones(freqs.size), driven=True)
        buzz *= np.max(np.abs(head)) / (np.max(np.abs(buzz)) + 1e-12)
        return head + (0.7 + 0.3 * rng.uniform()) * buzz
    kept = p.setdefault("metals", {}).setdefault(piece, [])
    if len(kept) < (3 if acoustic else 1):
        kept.append(metal(piece, n, t, tune, acoustic, p, rng) if acoustic else circuit(piece, n, t, tune, rng))
        return kept[-1].copy()
    return kept[int(rng.integers(len(kept)))].copy()


def machine_skin(piece, n, t, tune, hard, p, rng):
    """A drum machine's skins: its circuit's ringing resonators (one for a kick or a tom, two for a
    snare) pinged by a millisecond's pulse, their pitch swept down as the ping decays, the snare's
    snap a noise burst through a fixed bank of broad high modes."""
    if piece == "kick":
        base, fall, tau = 47 * tune, 1.2, 0.45 * p["decay"] ** 0.5
    elif piece == "tom":
        base, fall, tau = rng.uniform(100, 230), 0.35, 0.22
    else:
        base, fall, tau = 180 * tune, 0.15, 0.06
    track = base * (1 + fall * np.exp(-t / 0.02))
    ratios = np.array([1.0]) if piece != "snare" else np.array([1.0, 1.83])
    out = glide(contact(n, 0.001), ratios[:, None] * track[None, :], [tau, 0.6 * tau][:ratios.size],
                [1.0, 0.7][:ratios.size])
    if piece == "snare":
        freqs = p.setdefault("snap", np.sort(rng.uniform(2500, 9000, 16)))
        snap = ring(noise(n, rng) * np.exp(-t / 0.09), freqs, np.full(freqs.size, 0.001), np.ones(freqs.size),
                    driven=True)
        out = out + 0.8 * snap * np.max(np.abs(out)) / (np.max(np.abs(snap)) + 1e-12)
    return out


def metal(piece, n, t, tune, acoustic, p, rng):
    """An acoustic cymbal or a pair of hats: a plate's modes by Chladni's law, f ∝ (m + 2n)^e (e
    a little under two for a shallow dome), every cluster of modes that law makes degenerate split
    apart at random by the plate's shape and hammering; decays falling slowly with frequency; a
    stick's short contact, and for crashes and rides the noise of the energy passing from the
    struck low modes up to the high ones, blooming after the hit. Hats are two plates (closed,
    heavily damped; open, chattering against each other)."""
    decay = DRUM_DECAYS[piece]
    m = min(n, int(min(8 * decay, 1.5) * SR))
    s = times(m)
    base, exponent, bloom, width, corner = {
        "hat": (700.0, 1.9, 0.3, 0.00012, 5000.0), "open_hat": (650.0, 1.9, 0.5, 0.00015, 4500.0),
        "ride": (330.0, 1.75, 0.3, 0.0002, 2500.0), "crash": (260.0, 1.7, 1.0, 0.0004, 2000.0)}[piece]
    plates = 2 if piece in ("hat", "open_hat") else 1
    x = contact(m, width * p["strike"], 1.0)
    if piece == "open_hat":
        for at in rng.uniform(0.005, 0.12, 4):  # the plates chattering against each other
            x += rng.uniform(0.1, 0.4) * contact(m, 0.0001, 1.0, int(at * SR))
    x = x + bloom * 0.004 * highpass(noise(m, rng), 3000, 2) * (1 - np.exp(-s / 0.02)) * np.exp(-s / (0.3 * decay))
    out = np.zeros(m)
    for _ in range(plates):
        freqs = []
        for order in range(2, 80):
            centre = base * tune * rng.uniform(0.97, 1.03) * (order / 2.0) ** exponent
            if centre > TOP_HZ:
                break
            for _ in range(order // 2 + 1):
                freqs.append(centre * (1 + 0.05 * rng.standard_normal()))
        freqs = np.array(freqs)
        taus = decay * np.clip((3000.0 / freqs) ** 0.3, 0.5, 2.0) * rng.uniform(0.6, 1.3, freqs.size)
        # a stick's blow on a thin plate moves its many high modes more than its few low ones
        lift = (freqs / corner) ** 2 / (1 + (freqs / corner) ** 2)
        gains = rng.uniform(0.3, 1.0, freqs.size) * (0.05 + lift)
        out += ring(x, freqs, taus, gains)
    if piece == "ride":
        # the cup: a few low, long modes under the ping
        cup = rng.uniform(600, 800) * tune * np.array([1.0, 1.52, 2.34, 2.95])
        out += 0.5 * ring(x, cup, [0.6, 0.5, 0.3, 0.25], [1.0, 0.6, 0.4, 0.3])
    ringing = np.zeros(n)
    ringing[:m] = out
    return ringing


def circuit(piece, n, t, tune, rng):
    """A drum machine's metals: noise with the piece's decay through a fixed bank of narrow modes
    clustered at odd multiples of six clashing tones, high up."""
    decay = DRUM_DECAYS[piece] * (0.8 if piece in ("hat", "open_hat") else 0.6)
    m = min(n, int(min(8 * decay, 1.5) * SR))
    tones = np.array([205.3, 304.4, 369.6, 522.7, 540.0, 800.0]) * tune * (1.8 if piece in ("ride", "crash") else 1.0)
    freqs = np.array([f * h for f in tones for h in (7, 9, 11, 13, 15, 17, 19) if 4000 < f * h < TOP_HZ])
    drive = noise(m, rng) * np.exp(-times(m) / decay)
    out = np.zeros(n)
    out[:m] = ring(drive, freqs, np.full(freqs.size, 0.004), np.ones(freqs.size), driven=True)
    return out


# ---- sound effects ------------------------------------------------------------------------------

# a swinging bell's partials as ratios to its strike note: hum, prime, minor tierce, quint,
# nominal, then the upper partials, each split into a doublet
BELL = np.array([0.5, 1.0, 1.19, 1.5, 2.0, 2.5, 2.67, 3.0, 4.0, 5.33])
BELL_GAINS = np.array([0.6, 0.7, 1.0, 0.35, 1.0, 0.5, 0.4, 0.45, 0.3, 0.2])


def modal_sfx(p, f0, held, vel, rng, release):
    return edges(effect(p, f0, held, vel, rng, release))


def effect(p, f0, held, vel, rng, release):
    n, t, env = effect_frame(held, release)
    v = p["variant"]
    if v == "bell":
        # a swinging bell struck by its iron clapper, its partials pairs a fraction of a per cent
        # apart that beat as it hums, the hum longest and every partial above shorter
        strike = 2 * f0
        ratios = np.where(BELL > 2.0, 2.0 * (BELL / 2.0) ** p["spread"], BELL)  # the upper partials' tuning
        freqs = np.concatenate([ratios * strike, ratios * strike * (1 + rng.uniform(0.0008, 0.003, BELL.size))])
        taus = np.tile(4.0 * p["decay"] * (BELL[0] / BELL) ** 0.8, 2)
        return ring(contact(n, 0.0004), freqs, taus, np.tile(BELL_GAINS, 2) * np.repeat([1.0, 0.6], BELL.size))
    if v == "bird":
        # the syrinx: pulses at the song's pitch through a mode gliding with it, and its octave
        chirp, gate = bird_song(f0, t, rng)
        gate = lowpass(gate, 200.0, 2)
        drive = pulses(chirp, 0.25 / chirp, amp=gate) + 0.05 * noise(n, rng) * gate
        return glide(drive, np.stack([chirp, 2 * chirp]), [0.004, 0.003], [1.0, 0.15], driven=True) * env
    if v == "phone":
        # a telephone's bells: a clapper striking two small bells in turn twenty times a second
        first = rng.uniform(900, 1300)
        rate = rng.uniform(18, 24)
        x = np.zeros(n)
        bell2 = np.zeros(n)
        ends = min(n, held)
        for i, at in enumerate(np.arange(0, ends, SR / rate).astype(int)):
            (x if i % 2 == 0 else bell2)[at] = 1.0
        ratios = np.array([1.0, 1.71, 2.93, 4.46])
        taus = np.array([0.35, 0.2, 0.1, 0.05])
        gains = np.array([1.0, 0.5, 0.35, 0.2])
        return ring(x, first * ratios, taus, gains) + ring(bell2, 1.37 * first * ratios, taus, gains)
    if v == "shot":
        # the blast: a burst of noise through the barrel's broad modes and a thump, and the room's
        # hundred and more modes ringing after it
        burst = noise(n, rng) * np.exp(-t / 0.002) * (t < 0.02)
        blast = ring(burst, [300.0, 900.0, 1800.0, 3200.0], [0.004, 0.003, 0.002, 0.0015], [1.0, 0.9, 0.7, 0.5])
        thump = ring(contact(n, 0.004), [55.0, 80.0], [0.1, 0.06], [1.0, 0.5])
        freqs = np.exp(rng.uniform(np.log(80), np.log(8000), 140))
        room = ring(burst, freqs, rng.uniform(0.15, 0.5, 140) * (freqs / 500) ** -0.25, rng.uniform(0.2, 1.0, 140))
        scale = np.max(np.abs(blast)) + 1e-12
        return blast + 0.5 * thump * scale / (np.max(np.abs(thump)) + 1e-12) + 0.3 * room * scale / (
            np.max(np.abs(room)) + 1e-12)
    if v == "engine":
        # the firings, uneven, at a wandering rate, through the exhaust pipe's harmonic modes and
        # the block's broad ones
        rate = rng.uniform(8, 30) * (1 + 0.05 * wander(n, 2, rng))
        kicks = pulses(rate, 0.002, amp=env * (1 + 0.25 * rng.standard_normal(n)))
        pipe = rng.uniform(60, 140)
        hk = np.arange(1, 13)
        exhaust = ring(kicks, pipe * hk, widths_to_taus(pipe * hk / 8), 1 / hk ** 0.7, driven=True)
        block = ring(kicks, [420.0, 780.0, 1300.0, 2100.0], widths_to_taus([200.0, 300.0, 500.0, 800.0]),
                     [0.5, 0.4, 0.3, 0.2], driven=True)
        return exhaust + block
    if v == "reverse":
        # a gong's modes struck and played backwards: swelling to the strike, cut off there
        ring_n = max(held, int(0.1 * SR))
        freqs = f0 * np.array([1.0, 1.47, 1.87, 2.38, 2.98, 3.52, 4.27, 5.1, 6.2, 7.4])
        freqs = freqs * rng.uniform(0.98, 1.02, freqs.size)
        taus = np.full(freqs.size, ring_n / SR / 3) * (freqs / f0) ** -0.4
        gong = ring(contact(ring_n, 0.0008), freqs, taus, rng.uniform(0.4, 1.0, freqs.size))
        out = np.zeros(n)
        out[:ring_n] = gong[::-1][:n]
        return out * np.clip((ring_n / SR + 0.02 - t) / 0.02, 0.0, 1.0)
    swell = 0.5 + 0.5 * np.sin(TWO_PI * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    if v == "wind":
        # gusts of noise through three whistling modes that glide with the gusts, and the rush of
        # broad modes spread up to a few kilohertz
        air = noise(n, rng) * swell * env
        centre = 400 + 1200 * swell * (1 + 0.1 * wander(n, 3, rng))
        whistle = glide(air, np.stack([centre, 1.6 * centre, 2.3 * centre]), [0.012, 0.01, 0.008], [1.0, 0.4, 0.2],
                        driven=True)
        freqs = np.exp(np.linspace(np.log(250), np.log(3500), 16))
        rush = ring(air, freqs, widths_to_taus(freqs / 3), np.ones(16) / 4, driven=True)
        return whistle + 0.6 * rush
    # sea: the surge's noise through a dense bank of broad modes up into the hiss of the foam,
    # and a rumble of low modes
    surge = noise(n, rng) * swell ** 2 * env
    freqs = np.exp(np.linspace(np.log(150), np.log(7000), 30))
    foam = ring(surge, freqs, widths_to_taus(freqs / 2), (freqs / 1000) ** -0.3 / 5, driven=True)
    rumble = ring(noise(n, rng) * swell * env, [38.0, 55.0, 72.0], [0.08, 0.06, 0.05], [1.0, 0.7, 0.5],
                  driven=True)
    return foam + 0.6 * rumble
