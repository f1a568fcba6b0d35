"""The voices of the synthesis families: for each family and class, a patch drawn once per clip
(like a General MIDI programme) and the note it plays.

additive: sums of partials with per-class spectra and envelopes. subtractive: saw, pulse and
noise sources through filters with envelopes. physical: waveguide strings and tubes, a glottal
source through vocal-tract resonances, modal drums and bells. fm: two- and three-operator
frequency modulation. wavetable (`wavetable.py`): scanned single-cycle tables and waveshapers.
granular (`granular.py`): clouds of short grains read from per-class sources. phasedist
(`phasedist.py`): cosines read through bent phases, resonance waves and ring modulation.
chiptune (`chiptune.py`): a sound chip's pulses, stepped triangle and shift-register noise,
sample-held and bit-crushed. vocoder (`vocoder.py`): foreign carriers through a channel bank whose
levels follow each class's moving spectral outline. spectral (`spectral.py`): notes drawn frame by
frame in the short-time Fourier domain, morphed between outlines, resynthesised by overlap-add.
westcoast (`westcoast.py`): complex oscillators through wave folders and vactrol low-pass gates. fof
(`fof.py`): trains of formant grains, one a formant fired every period, as CHANT sings. terrain
(`terrain.py`): a fixed surface z = f(x, y) read along orbits traced over it, the pitch the
orbit's rate and the timbre the surface's curvature where it passes. gendyn (`gendyn.py`): dynamic
stochastic synthesis, every period a polygon whose breakpoints' heights and durations take
random-walk steps between barriers, pulled towards each class's mean outline. limitcycle
(`limitcycle.py`): nonlinear dynamical systems integrated step by step, their time scaled to the
note: Van der Pol and Rayleigh self-oscillators whose mu is the brightness, struck hardening
Duffing springs, weakly coupled ensembles, the Lorenz system's chaos for noise. scanned
(`scanned.py`): a ring or string of masses and springs moving at haptic rates, plucked, struck,
pushed or pulled towards a shape, its shape read out once a period at the note's pitch; noise from
rings shaken by random forces and read at wandering rates. sync (`sync.py`): a slave oscillator
restarted (hard sync) or turned round (soft sync) every period of a master at the note's pitch,
the slave's ratio to it setting a resonance-like peak that its envelope sweeps; metals of
square slaves synced to clashing masters, noise read as a synced slave's wave. walsh (`walsh.py`):
sequency synthesis, every period a staircase summed from Walsh functions whose weights envelopes
move, roll off and give random signs; metals and noise of random weights re-drawn every few periods.
dsf (`dsf.py`): discrete summation formulae, every voice a geometric series of sinusoids summed in
closed form, its timbre set by the ratio a from one partial to the next, the partials' count and
the carrier's and the spacing's ratios to the note, envelopes moving a over each note. shifter
(`shifter.py`): frequency shifting, every voice a harmonic or noisy source whose whole spectrum an
analytic signal moves by a number of hertz rather than a ratio (one sideband), its fundamental
placed so the lowest partial lands on the note, the shifts moving over each note. modal
(`modal.py`): banks of damped resonant modes, each a frequency, a decay and a gain, struck by a
contact pulse for plucks, strikes, drums and bells, driven by pulses at the pitch and noise
through narrow harmonic modes for bows, breath, voices, organs and pads. shaper (`shaper.py`):
waveshaping, every voice a sinusoid (or two at an inharmonic ratio) through a transfer function,
chiefly a sum of Chebyshev polynomials whose weights are the harmonics at full scale, the
sinusoid's amplitude (the index) moved by envelopes so the spectrum grows and shrinks with the
level; noise through such shapers for breath, bows, wires and effects. ringmod (`ringmod.py`):
amplitude and ring modulation, every voice a product of oscillators whose sums and differences are
its lines: cascades of balanced and biased modulators at whole multiples of the note for harmonic
voices, their depths moved by envelopes, formants as a carrier on the harmonics round them times a
band-limited pulse at the pitch, free oscillators at clashing ratios for bells, bars and metals,
and noise moved into bands by carriers. dispersion (`dispersion.py`): allpass filters, which
delay each frequency by a different time, and the delay loops and feedback delay networks that
hold them: a loop tuned by its phase whose allpass chain stretches its partials as a stiff
string's or spreads them as a bar's or a bell's, plucked, struck, or driven on by pulse trains
and noise for bows, lips, reeds, breath and pipes; drum heads as loops tuned to a membrane's
modes; clicks dispersed by long chains into falling sweeps for kicks and zaps; allpass-tuned
resonances for vowels and bodies, a moving allpass chain for a phaser; networks of short
dispersive lines for metals, long ones for washes. pulsar (`pulsar.py`): pulsar synthesis, every
voice trains of short pulsarets, one a period at the note's rate and silence for the rest of it, the
pulsaret's own frequency a formant and its share of the period (the duty cycle) the formant's width,
both moved by envelopes over the note; several trains summed for vowels and bodies, pulsars masked
in sign patterns for odd harmonics and at random for roughness, and pulsars at random instants for
noise, drums and effects. subharmonic (`subharmonic.py`): undertone synthesis by frequency division,
every voice frequency dividers counting a master's cycles, squares and stepped saws at master/n mixed
at per-class levels on the undertone grid, the master placed so the lowest sounding undertone is the
note, the levels moved by envelopes; falling masters divided for kicks and toms, dividers of
noise-timed clocks for snares, hats, breath and noise, masters at clashing ratios for metals. lpc
(`lpc.py`): linear-predictive synthesis as a speech coder decodes it, every voice an impulse train,
a multipulse, a random codebook's noise vectors or a mixture of them through an all-pole lattice
whose reflection coefficients, stepped down from per-class pole sets that envelopes move, are set a
frame at a time and interpolated a subframe at a time. paf (`paf.py`): phase-aligned formant
synthesis, every formant a pair of cosine carriers on the two harmonics that bracket its centre,
crossfaded by the centre's place between them and multiplied by a bell-shaped function of the
fundamental's cosine whose index sets the bandwidth, the carriers aligned to the fundamental's period
so the sum is periodic at the note; several formants summed for vowels and bodies, their centres,
widths and levels moved by envelopes; noise as formants on shaken or diffusing fundamentals. fbam
(`fbam.py`): feedback amplitude modulation, every voice a cosine at the note whose output multiplies,
through a feedback coefficient β, its own next sample, y[n] = c[n]·(1 + β·y[n−1]), β moving it from a
pure tone towards a bright, saw-like series; feedback through a period-fraction delay for nasal
outlines, a second oscillator fed into the first for formants, tines, bells and metals, a
second-order form for a tilted series, two opposite β's summed for odd harmonics, and β moved by
envelopes over each note; noise as FBAM on shaken oscillators, run at twice the rate and
brought down through a polyphase low-pass. fdn (`fdn.py`): feedback delay network synthesis, every
voice four to eight delay lines whose outputs an orthogonal matrix (Householder, Hadamard or one
turned by a rotation) mixes and feeds back through per-line one-pole damping and gain, the lines
tuned to the note's period and its fractions so the strongest modes are its harmonics, detuned for
bells, bars and a piano's stretch; excited by noise or pulse bursts for plucks and strikes and by
pulse trains and bowed or breathed noise for sustained voices, envelopes moving the damping and
the input; falling tunings for kicks and toms, noise into clashing short lines for snares and
metals, swept lines for effects; run in blocks of the shortest line. mesh (`mesh.py`): digital
waveguide mesh synthesis, every voice a small 2-D grid of junctions joined by one-sample waveguides
that scatter at every junction, with one-pole reflections at the edges: strips a few junctions wide
tuned so their modes along them land on the note's harmonics for strings, plucks, basses and keys,
discs and cracked plates for drums, cymbals, bells and effects, bores, vowel-shaped tracts, pipes
and plates as bodies driven by pulse trains at the note and breath; each mesh's response computed
once per clip and convolved, its rate set so its lowest mode is the note, the decay (a loss shared
by every junction) applied outside it, and a tension or size swept for effects by reading it
through a moving time. convolve (`convolve.py`): convolution synthesis, every voice an
excitation convolved by FFT with an impulse response synthesised per patch, built from noise
coloured at the class's resonances and decaying and from sparse band-limited impulses: trains of
impulses one period apart, summed in closed form, carry the pitch of plucks, strikes, tines and
bars struck by short bursts, while pulse trains, breath and bow noise carry it for sustained
voices through non-periodic body, bore, vowel and room responses, crossfaded between two or more
over each note; falling impulse patterns for kicks and toms, noisy and dense inharmonic responses
for snares and metals, chirps, reversed and whistling responses for effects. vps (`vps.py`): vector
phaseshaping synthesis, every voice a cosine read through a phase bent piecewise-linearly at an
inflection point (d, v), d tilting the spectrum and v above one wrapping the cosine into a formant
that follows it, v crossfaded between whole numbers and computed at twice the rate to stay
band-limited; source and formant vectors summed for vowels, bores, bodies and reeds, the vector moved
by envelopes and LFOs over each note; falling pitches with collapsing v for kicks and toms, shaken
phases with high v and clashing oscillators for snares and metals, swept and random-walk vectors
for effects. modfm (`modfm.py`): modified frequency modulation, every voice a carrier under an
exponential of a cosine,
exp(k·(cos 2π fm t − 1))·cos 2π fc t, whose spectrum is the positive, monotone Bessel I_n(k) about
the carrier, so raising the index k brightens it smoothly: plain kernels at fc = fm = f0 whose index
follows envelopes for brass, bows, pads and leads and decays for plucks, basses, pianos and
mallets, formant kernels on the harmonics nearest each centre for vowels, woodwinds and bodies,
fm = 2·f0 for odd spectra, inharmonic ratios for tines, bars, bells and metals; falling kernels for
kicks and toms, walking carriers for snares, hats and noise, swept indices and ratios for effects.
"""

import numpy as np

from voices import (SR, VOWELS, adsr, bandpass, comb, decaying, fm, highpass, lowpass, midi_hz, modes, noise,
                    partials, phase_of, pulse, resonator, saw, swept, times, triangle, vibrato, vowel_envelope)

from fof import fof_drum, fof_note, fof_sfx
from terrain import terrain_drum, terrain_note, terrain_sfx
from gendyn import gendyn_drum, gendyn_note, gendyn_sfx
from limitcycle import limitcycle_drum, limitcycle_note, limitcycle_sfx
from scanned import scanned_drum, scanned_note, scanned_sfx
from sync import sync_drum, sync_note, sync_sfx
from walsh import walsh_drum, walsh_note, walsh_sfx
from dsf import dsf_drum, dsf_note, dsf_sfx
from shifter import shifter_drum, shifter_note, shifter_sfx
from modal import modal_drum, modal_note, modal_sfx
from shaper import shaper_drum, shaper_note, shaper_sfx
from ringmod import ringmod_drum, ringmod_note, ringmod_sfx
from dispersion import dispersion_drum, dispersion_note, dispersion_sfx
from pulsar import pulsar_drum, pulsar_note, pulsar_sfx
from subharmonic import subharmonic_drum, subharmonic_note, subharmonic_sfx
from lpc import lpc_drum, lpc_note, lpc_sfx
from paf import paf_drum, paf_note, paf_sfx
from fbam import fbam_drum, fbam_note, fbam_sfx
from fdn import fdn_drum, fdn_note, fdn_sfx
from mesh import mesh_drum, mesh_note, mesh_sfx
from convolve import convolve_drum, convolve_note, convolve_sfx
from vps import vps_drum, vps_note, vps_sfx
from modfm import modfm_drum, modfm_note, modfm_sfx
from chiptune import chiptune_drum, chiptune_note, chiptune_sfx
from granular import granular_drum, granular_note, granular_sfx
from phasedist import phasedist_drum, phasedist_note, phasedist_sfx
from spectral import spectral_drum, spectral_note, spectral_sfx
from vocoder import vocoder_drum, vocoder_note, vocoder_sfx
from wavetable import wavetable_drum, wavetable_note, wavetable_sfx
from westcoast import westcoast_drum, westcoast_note, westcoast_sfx

FAMILIES = ["additive", "subtractive", "physical", "fm", "wavetable", "granular", "phasedist", "chiptune", "vocoder",
            "spectral", "westcoast", "fof", "terrain", "gendyn", "limitcycle", "scanned", "sync", "walsh",
            "dsf", "shifter", "modal", "shaper", "ringmod", "dispersion", "pulsar", "subharmonic", "lpc",
            "paf", "fbam", "fdn", "mesh", "convolve", "vps", "modfm"]

MELODIC_RELEASE = {"bass": 0.15, "brass": 0.15, "guitar": 0.3, "keys": 0.35, "sfx": 0.4, "strings": 0.35,
                   "synth": 0.3, "vocal": 0.2, "woodwinds": 0.12}


def drum_piece(pitch):
    if pitch in (35, 36):
        return "kick"
    if pitch in (37, 38, 39, 40):
        return "snare"
    if pitch in (42, 44):
        return "hat"
    if pitch == 46:
        return "open_hat"
    if pitch in (51, 53):
        return "ride"
    if pitch in (49, 52, 55, 57):
        return "crash"
    return "tom"


def patch(family, cls, rng):
    """What one clip's instrument is: a variant of the class and its settings."""
    variants = {
        "bass": ["finger", "pick", "synth", "fretless"],
        "brass": ["trumpet", "trombone", "horn", "section"],
        "guitar": ["nylon", "steel", "clean", "overdrive", "distortion"],
        "keys": ["piano", "epiano", "organ", "mallet", "clav"],
        "sfx": ["wind", "sea", "bird", "phone", "shot", "bell", "engine", "reverse"],
        "strings": ["violin", "cello", "ensemble", "pizzicato"],
        "synth": ["saw_lead", "square_lead", "pad", "sweep_pad"],
        "vocal": ["solo", "choir", "ooh"],
        "woodwinds": ["clarinet", "flute", "oboe", "sax"],
        "drums": ["acoustic", "electronic"],
    }[cls]
    settings = {"variant": variants[int(rng.integers(len(variants)))], "bright": float(rng.uniform(0.6, 1.4)),
                "vowel": "aeiou"[int(rng.integers(5))], "detune": float(rng.uniform(0.002, 0.01)),
                "vibrato": float(rng.uniform(0.0, 0.012)), "rate": float(rng.uniform(4.5, 6.5)),
                "decay": float(rng.uniform(0.6, 1.6)), "drive": float(rng.uniform(3, 12)),
                "tune": float(rng.uniform(0.85, 1.2))}
    if family == "sync":
        # drawn after the shared settings, so the other families' patches stay as they were: how far
        # the slave runs past the master, how far its ratio moves, a pulse slave's duty and an
        # organ's three stops
        settings.update({"ratio": float(rng.uniform(0.75, 1.3)), "sweep": float(rng.uniform(0.6, 1.4)),
                         "width": float(rng.uniform(0.2, 0.5)),
                         "levels": tuple(float(x) for x in rng.uniform([0.6, 0.2, 0.0], [1.0, 0.8, 0.5]))})
    if family == "walsh":
        # drawn after the shared settings, so the other families' patches stay as they were: how far
        # the roll-off order moves, the share of random-signed breath and bow weight, the periods a
        # hat's random weights are held, and an organ's four octave stops and its quint
        settings.update({"reach": float(rng.uniform(0.7, 1.3)), "flip": float(rng.uniform(0.4, 1.0)),
                         "grain": int(rng.integers(1, 4)),
                         "stops": tuple(float(x) for x in rng.uniform([0.8, 0.2, 0.0, 0.0, 0.0],
                                                                      [1.0, 0.8, 0.5, 0.3, 0.4]))})
    if family == "dsf":
        # drawn after the shared settings, so the other families' patches stay as they were: how far
        # the envelopes move a, a clash of spacing ratios for bars, tines, bells and metals, how far a
        # piano's spacing runs above f0, the share of a clav's alternating-sign series (and of bow
        # noise), and an organ's four stops at the octaves and the fifth
        settings.update({"sweep": float(rng.uniform(0.6, 1.4)), "spacing": float(rng.uniform(0.97, 1.03)),
                         "stretch": float(rng.uniform(0.0004, 0.0016)), "lean": float(rng.uniform(0.3, 0.7)),
                         "stops": tuple(float(x) for x in rng.uniform([0.8, 0.2, 0.0, 0.0], [1.0, 0.8, 0.5, 0.4]))})
    if family == "shifter":
        # drawn after the shared settings, so the other families' patches stay as they were: how far
        # the chorus and onset shifts reach, how far placed sources stretch their partials, a clash
        # of spacings for bars, tines, bells and metals, the rate of moving shifts (and an organ
        # rotor's speed), and an organ's stops at the first, second, third, fourth and eighth harmonics
        settings.update({"offset": float(rng.uniform(0.6, 1.4)), "stretch": float(rng.uniform(0.0005, 0.002)),
                         "clang": float(rng.uniform(0.97, 1.03)), "swirl": float(rng.uniform(0.5, 1.5)),
                         "stops": tuple(float(x) for x in rng.uniform([0.8, 0.2, 0.0, 0.0, 0.0],
                                                                      [1.0, 0.8, 0.5, 0.4, 0.3]))})
    if family == "modal":
        # drawn after the shared settings, so the other families' patches stay as they were: how
        # long a contact lasts, where a string is plucked and an electric's pickup sits, how fast
        # a string's high modes die, how narrow the sustained voices' modes are, a tine's second
        # mode, a bar's wood or metal, a clash of ratios for bars and bells, a piano's stretch,
        # and an organ's stops at 8', 4', 2 2/3' and 2'
        settings.update({"strike": float(rng.uniform(0.7, 1.4)), "spot": float(rng.uniform(0.1, 0.3)),
                         "pickup": float(rng.uniform(0.08, 0.25)), "loss": float(rng.uniform(0.6, 1.5)),
                         "q": float(rng.uniform(0.7, 1.4)), "beam": float(rng.uniform(7.0, 10.4)),
                         "bar": ("marimba", "vibraphone")[int(rng.integers(2))],
                         "spread": float(rng.uniform(0.98, 1.02)), "stretch": float(rng.uniform(0.6, 1.5)),
                         "stops": tuple(float(x) for x in rng.uniform([0.8, 0.2, 0.0, 0.0], [1.0, 0.8, 0.5, 0.4]))})
    if family == "shaper":
        # drawn after the shared settings, so the other families' patches stay as they were: how
        # far the index reaches at a full blow, how fast a struck note's index falls, where a
        # string is plucked and an electric's pickup sits, the lean of the lopsided shapers (their
        # even harmonics), a tine's ratio, a bar's wood or metal and a vibraphone motor's rate, a
        # clash of ratios for bars, bells and gongs, and an organ's stops at 8', 4', 2 2/3' and 2'
        settings.update({"reach": float(rng.uniform(0.8, 1.0)), "fall": float(rng.uniform(0.6, 1.5)),
                         "spot": float(rng.uniform(0.1, 0.3)), "pickup": float(rng.uniform(0.08, 0.25)),
                         "lean": float(rng.uniform(0.1, 0.4)), "tine": float(rng.uniform(6.5, 9.5)),
                         "bar": ("marimba", "vibraphone")[int(rng.integers(2))],
                         "motor": float(rng.uniform(4.0, 7.0)), "clash": float(rng.uniform(0.98, 1.02)),
                         "stops": tuple(float(x) for x in rng.uniform([0.8, 0.2, 0.0, 0.0], [1.0, 0.8, 0.5, 0.4]))})
    if family == "ringmod":
        # drawn after the shared settings, so the other families' patches stay as they were: how
        # deep the stages go at a full blow, how fast a struck note's depths fall, how wide a
        # formant's pulse is, a tine's ratio, a bar's wood or metal and a vibraphone motor's rate,
        # a clash of ratios for bars, bells and gongs, a saw lead's ring partner (the second or third
        # harmonic), and an organ's stops as the depths of its stages on the 8', 4' and 2' pitches
        settings.update({"depth": float(rng.uniform(0.8, 1.0)), "fall": float(rng.uniform(0.6, 1.5)),
                         "width": float(rng.uniform(0.7, 1.4)), "tine": float(rng.uniform(6.5, 9.5)),
                         "bar": ("marimba", "vibraphone")[int(rng.integers(2))],
                         "motor": float(rng.uniform(4.0, 7.0)), "clash": float(rng.uniform(0.98, 1.02)),
                         "partner": int(rng.integers(2, 4)),
                         "stops": tuple(float(x) for x in rng.uniform([0.8, 0.2, 0.0], [1.0, 0.8, 0.5]))})
    if family == "dispersion":
        # drawn after the shared settings, so the other families' patches stay as they were: how
        # many dispersive stages a string's loop holds, where a string is plucked and an electric's
        # pickup sits, a tine's ratio, a bar's wood or metal and a vibraphone motor's rate, a bell's
        # clash, the vowel a voice glides towards and how far, which of an effect's kinds plays,
        # and an organ's stops at 8', 4' and 2'
        settings.update({"stiff": float(rng.uniform(0.6, 1.5)), "spot": float(rng.uniform(0.1, 0.3)),
                         "pickup": float(rng.uniform(0.08, 0.25)), "tine": float(rng.uniform(6.5, 9.5)),
                         "bar": ("marimba", "vibraphone")[int(rng.integers(2))],
                         "motor": float(rng.uniform(4.0, 7.0)), "clash": float(rng.uniform(0.97, 1.03)),
                         "second": "aeiou"[int(rng.integers(5))], "glide": float(rng.uniform(0.0, 0.6)),
                         "kind": float(rng.uniform()),
                         "stops": tuple(float(x) for x in rng.uniform([0.8, 0.2, 0.0], [1.0, 0.8, 0.5]))})
    if family == "pulsar":
        # drawn after the shared settings, so the other families' patches stay as they were: how
        # far the duty cycles are scaled, how far the formant envelopes reach, the sustained
        # voices' pulsaret envelope, the share of pulsars a rough voice loses, a tine's ratio, a
        # bar's wood or metal and a vibraphone motor's rate, a bell's clash, the vowel a voice
        # glides towards and how far, which of an effect's kinds plays, and an organ's stops at
        # 8', 4' and 2'
        settings.update({"duty": float(rng.uniform(0.75, 1.25)), "reach": float(rng.uniform(0.6, 1.4)),
                         "shape": ("gauss", "hann", "expodec")[int(rng.integers(3))],
                         "rough": float(rng.uniform(0.0, 0.06)), "tine": float(rng.uniform(6.5, 9.5)),
                         "bar": ("marimba", "vibraphone")[int(rng.integers(2))],
                         "motor": float(rng.uniform(4.0, 7.0)), "clash": float(rng.uniform(0.97, 1.03)),
                         "second": "aeiou"[int(rng.integers(5))], "glide": float(rng.uniform(0.0, 0.6)),
                         "kind": float(rng.uniform()),
                         "stops": tuple(float(x) for x in rng.uniform([0.8, 0.2, 0.0], [1.0, 0.8, 0.5]))})
    if family == "subharmonic":
        # drawn after the shared settings, so the other families' patches stay as they were: how
        # much sooner a pluck's upper dividers die than its lower ones, the share of notes whose
        # dividers all start from zero, how far a pulse master's width moves, how far a swell or a
        # sweep reaches across the dividers, a sax clock's roughness, a tine's ratio, a bar's wood
        # or metal and a vibraphone motor's rate, a bell's clash, the vowel a voice glides towards
        # and how far, which of an effect's kinds plays, and an organ's stops at 8', 4' and 16'
        settings.update({"taper": float(rng.uniform(0.5, 1.2)), "reset": float(rng.uniform(0.3, 1.0)),
                         "pw": float(rng.uniform(0.5, 1.0)), "reach": float(rng.uniform(0.7, 1.3)),
                         "rough": float(rng.uniform(0.2, 1.0)), "tine": float(rng.uniform(6.5, 9.5)),
                         "bar": ("marimba", "vibraphone")[int(rng.integers(2))],
                         "motor": float(rng.uniform(4.0, 7.0)), "clash": float(rng.uniform(0.97, 1.03)),
                         "second": "aeiou"[int(rng.integers(5))], "glide": float(rng.uniform(0.0, 0.6)),
                         "kind": float(rng.uniform()),
                         "stops": tuple(float(x) for x in rng.uniform([0.8, 0.2, 0.0], [1.0, 0.8, 0.5]))})
    if family == "lpc":
        # drawn after the shared settings, so the other families' patches stay as they were: the
        # decoder's subframe (two to five milliseconds) and how many make a frame, the multipulse
        # (its few pulses' places in the period and amplitudes, the first at the period's start and
        # the strongest, so the pitch stays on the note), the codebook (vectors a subframe long, of
        # unit power), how far envelopes move the poles, the share of jitter in voiced trains, a
        # sax's roughness, a pad's two outlines (four poles each, frequency and bandwidth), a
        # tine's ratio, a bar's wood or metal and a vibraphone motor's (or an organ rotor's) rate,
        # a bell's clash, the vowel a voice glides towards and how far, which of an effect's kinds
        # plays, and an organ's stops at 8', 4' and 16'
        sub = int(rng.integers(64, 161))
        places = int(rng.integers(2, 6))
        others = rng.uniform(-0.6, 0.6, places - 1)  # together never more than 0.7 of the first
        book = rng.standard_normal((int(rng.integers(32, 257)), sub))
        low = np.array([[250, 60], [900, 80], [2000, 120], [3500, 200]], dtype=np.float64)
        high = np.array([[900, 300], [2000, 400], [3500, 500], [6000, 900]], dtype=np.float64)
        settings.update({"sub": sub, "frame": sub * int(rng.integers(3, 7)),
                         "pulses": (np.concatenate([[0.0], np.sort(rng.uniform(0.1, 0.9, places - 1))]),
                                    np.concatenate([[1.0], others / max(1.0, np.sum(np.abs(others)) / 0.7)])),
                         "codebook": book / np.sqrt(np.mean(book ** 2, axis=1, keepdims=True)),
                         "reach": float(rng.uniform(0.7, 1.3)), "jitter": float(rng.uniform(0.3, 1.5)),
                         "rough": float(rng.uniform(0.2, 1.0)),
                         "outlines": rng.uniform(low, high, (2, 4, 2)),
                         "tine": float(rng.uniform(6.5, 9.5)),
                         "bar": ("marimba", "vibraphone")[int(rng.integers(2))],
                         "motor": float(rng.uniform(4.0, 7.0)), "clash": float(rng.uniform(0.97, 1.03)),
                         "second": "aeiou"[int(rng.integers(5))], "glide": float(rng.uniform(0.0, 0.6)),
                         "kind": float(rng.uniform()),
                         "stops": tuple(float(x) for x in rng.uniform([0.8, 0.2, 0.0], [1.0, 0.8, 0.5]))})
    if family == "paf":
        # drawn after the shared settings, so the other families' patches stay as they were: how
        # far envelopes move the formants, the jitter of a voice's fundamental, a bow's and a sax's
        # roughness, a pad's two outlines (three formants each, centre and width), a tine's ratio,
        # a bar's wood or metal and a vibraphone motor's (or an organ rotor's) rate, a bell's
        # clash, the vowel a voice glides towards and how far, which of an effect's kinds plays,
        # and an organ's stops at 8', 4' and 2'
        low = np.array([[300, 150], [900, 250], [2000, 400]], dtype=np.float64)
        high = np.array([[900, 500], [2200, 800], [4500, 1500]], dtype=np.float64)
        settings.update({"reach": float(rng.uniform(0.7, 1.3)), "jitter": float(rng.uniform(0.3, 1.5)),
                         "rough": float(rng.uniform(0.2, 1.0)), "outlines": rng.uniform(low, high, (2, 3, 2)),
                         "tine": float(rng.uniform(6.5, 9.5)),
                         "bar": ("marimba", "vibraphone")[int(rng.integers(2))],
                         "motor": float(rng.uniform(4.0, 7.0)), "clash": float(rng.uniform(0.97, 1.03)),
                         "second": "aeiou"[int(rng.integers(5))], "glide": float(rng.uniform(0.0, 0.6)),
                         "kind": float(rng.uniform()),
                         "stops": tuple(float(x) for x in rng.uniform([0.8, 0.2, 0.0], [1.0, 0.8, 0.5]))})
    if family == "fbam":
        # drawn after the shared settings, so the other families' patches stay as they were: how
        # far envelopes move β, the second-order term's share of β (its tilt), the fraction of a
        # period fed back through for nasal voices, the jitter of a voice's pitch, a bow's and a
        # sax's roughness, a tine's ratio, a bar's wood or metal and a vibraphone motor's (or an
        # organ rotor's) rate, a bell's clash, which of an effect's kinds plays, and an organ's
        # stops at 8', 4' and 2'
        settings.update({"reach": float(rng.uniform(0.7, 1.3)), "tilt": float(rng.uniform(-0.3, 0.3)),
                         "lag": float(rng.uniform(0.15, 0.45)), "jitter": float(rng.uniform(0.3, 1.5)),
                         "rough": float(rng.uniform(0.2, 1.0)), "tine": float(rng.uniform(6.5, 9.5)),
                         "bar": ("marimba", "vibraphone")[int(rng.integers(2))],
                         "motor": float(rng.uniform(4.0, 7.0)), "clash": float(rng.uniform(0.97, 1.03)),
                         "kind": float(rng.uniform()),
                         "stops": tuple(float(x) for x in rng.uniform([0.8, 0.2, 0.0], [1.0, 0.8, 0.5]))})
    if family == "fdn":
        # drawn after the shared settings and the other families' blocks, so their patches stay as
        # they were: a vibraphone's motor rate, a bar's wood or metal, a bell's clash, which of an
        # effect's kinds plays, and an organ's stops at 8', 4' and 2'
        settings.update({"motor": float(rng.uniform(4.0, 7.0)),
                         "bar": ("marimba", "vibraphone")[int(rng.integers(2))],
                         "clash": float(rng.uniform(0.97, 1.03)), "kind": float(rng.uniform()),
                         "stops": tuple(float(x) for x in rng.uniform([0.8, 0.2, 0.0], [1.0, 0.8, 0.5]))})
    if family == "mesh":
        # drawn after the shared settings and the other families' blocks, so their patches stay as
        # they were: a vibraphone's motor rate, a bar's wood or metal, a bell's clash, which of an
        # effect's kinds plays, an organ's stops at 8', 4' and 2', and a kit's three toms' pitches
        settings.update({"motor": float(rng.uniform(4.0, 7.0)),
                         "bar": ("marimba", "vibraphone")[int(rng.integers(2))],
                         "clash": float(rng.uniform(0.97, 1.03)), "kind": float(rng.uniform()),
                         "stops": tuple(float(x) for x in rng.uniform([0.8, 0.2, 0.0], [1.0, 0.8, 0.5])),
                         "toms": tuple(float(x) for x in np.sort(rng.uniform(95, 220, 3)))})
    if family == "convolve":
        # drawn after the shared settings and the other families' blocks, so their patches stay as
        # they were: the vowel a voice glides towards and how far, a tine's harmonic, a bar's wood
        # or metal and a vibraphone motor's rate, an organ rotor's rate, a bell's clash, which of an
        # effect's kinds plays, and an organ's stops at 8', 4' and 2'
        settings.update({"second": "aeiou"[int(rng.integers(5))], "glide": float(rng.uniform(0.0, 0.6)),
                         "tine": float(rng.uniform(6.5, 9.5)), "bar": ("marimba", "vibraphone")[int(rng.integers(2))],
                         "motor": float(rng.uniform(4.0, 7.0)), "rotor": float(rng.uniform(0.7, 6.5)),
                         "clash": float(rng.uniform(0.97, 1.03)), "kind": float(rng.uniform()),
                         "stops": tuple(float(x) for x in rng.uniform([0.8, 0.2, 0.0], [1.0, 0.8, 0.5]))})
    if family == "vps":
        # drawn after the shared settings and the other families' blocks, so their patches stay as
        # they were: the vowel a voice glides towards and how far, a bell's clash, which of an
        # effect's kinds plays, and a kit's three toms' pitches
        settings.update({"second": "aeiou"[int(rng.integers(5))], "glide": float(rng.uniform(0.0, 0.6)),
                         "clash": float(rng.uniform(0.97, 1.03)), "kind": float(rng.uniform()),
                         "toms": tuple(float(x) for x in np.sort(rng.uniform(95, 220, 3)))})
    if family == "modfm":
        # drawn after the shared settings and the other families' blocks, so their patches stay as
        # they were: the vowel a voice glides towards and how far, a singer's jitter, a bow's or a
        # reed's roughness, a tine's ratio, a bar's wood or metal and a vibraphone motor's rate, a
        # pad formant's place, a bell's clash, which of an effect's kinds plays, and an organ's
        # stops at 8', 4' and 2'
        settings.update({"second": "aeiou"[int(rng.integers(5))], "glide": float(rng.uniform(0.0, 0.6)),
                         "jitter": float(rng.uniform(0.3, 1.5)), "rough": float(rng.uniform(0.2, 1.0)),
                         "tine": float(rng.uniform(6.5, 9.5)), "bar": ("marimba", "vibraphone")[int(rng.integers(2))],
                         "motor": float(rng.uniform(4.0, 7.0)), "hill": float(rng.uniform(0.7, 1.8)),
                         "clash": float(rng.uniform(0.97, 1.03)), "kind": float(rng.uniform()),
                         "stops": tuple(float(x) for x in rng.uniform([0.8, 0.2, 0.0], [1.0, 0.8, 0.5]))})
    return settings


def overdrive(x, drive):
    return np.tanh(drive * x / (np.max(np.abs(x)) + 1e-9))


def ensemble(make, count, detune, rng):
    return sum(make(1 + detune * rng.uniform(-1, 1)) for _ in range(count)) / np.sqrt(count)


# ---- additive -------------------------------------------------------------------------------

def additive_note(cls, p, f0, held, vel, rng):
    n = held + int(MELODIC_RELEASE[cls] * SR)
    v, b = p["variant"], p["bright"]
    k = np.arange(1, 41, dtype=np.float64)
    if cls == "bass":
        freq = vibrato(n, f0, 0.003 if v == "fretless" else 0.0, 5, rng)
        amps = k ** -(1.2 if v == "pick" else 1.8) / b
        out = partials(freq, k[:16], amps[:16], decays=p["decay"] * 1.5 / (1 + 0.4 * k[:16]))
        env = adsr(n, held, 0.005, 1.0, 0.5, 0.08) if v == "synth" else decaying(n, held, 1.5 * p["decay"], 0.08)
        return out * env
    if cls == "brass":
        env = adsr(n, held, rng.uniform(0.03, 0.09), 0.3, 0.8, 0.12)
        freq = vibrato(n, f0, p["vibrato"] * 0.5, p["rate"], rng)
        phase = phase_of(freq)
        out = np.zeros(n)
        for kk in range(1, 25):
            if kk * f0 > 12000:
                break
            width = 1.5 + 9 * env * b * (0.6 if v in ("horn", "trombone") else 1.0)
            out += np.exp(-kk / width) * np.sin(kk * phase)
        return out * env
    if cls == "guitar":
        pos = rng.uniform(0.1, 0.3)
        amps = np.abs(np.sin(np.pi * k * pos)) / k ** (1.3 if v == "nylon" else 0.9)
        decays = p["decay"] * 2.5 / (1 + (0.5 if v == "nylon" else 0.25) * k)
        out = partials(np.full(n, f0), k * (1 + 0.0003 * k ** 2), amps, decays) * decaying(n, held, 4, 0.1)
        if v in ("overdrive", "distortion"):
            out = lowpass(overdrive(out, p["drive"] * (2 if v == "distortion" else 1)), 5000)
        return out
    if cls == "keys":
        if v == "piano":
            B = 0.0004 * p["tune"]
            ratios = k * np.sqrt(1 + B * k ** 2)
            return partials(np.full(n, f0), ratios, k ** -1.1 * b, 2.5 * p["decay"] / (1 + 0.3 * k),
                            ) * decaying(n, held, 3.0, 0.12)
        if v == "organ":
            draw = [1, 2, 3, 4, 6, 8, 10]
            return partials(np.full(n, f0), draw, rng.uniform(0.2, 1.0, len(draw))) * adsr(n, held, 0.01, 0.1, 1.0, 0.05)
        if v == "mallet":
            return partials(np.full(n, f0), [1, 3.93, 9.36], [1, 0.4 * b, 0.15], [0.8 * p["decay"], 0.2, 0.06])
        if v == "epiano":
            return partials(np.full(n, f0), [1, 2, 3, 7.1], [1, 0.3, 0.1, 0.3 * b],
                            [1.5 * p["decay"], 0.8, 0.4, 0.08]) * decaying(n, held, 3, 0.15)
        return partials(np.full(n, f0), k[:20], np.abs(np.sin(np.pi * k[:20] * 0.2)) / k[:20] ** 0.7,
                        0.4 / (1 + 0.1 * k[:20])) * decaying(n, held, 1, 0.03)
    if cls == "strings":
        env = adsr(n, held, 0.02 if v == "pizzicato" else rng.uniform(0.08, 0.4), 0.5, 0.85, 0.3)
        if v == "pizzicato":
            env = decaying(n, held, 0.4, 0.1)
        count = 4 if v == "ensemble" else 1

        def voice(detune):
            freq = vibrato(n, f0 * detune, 0.006 + p["vibrato"] * 0.5, p["rate"], rng)
            amps = k ** -(1.0 if v != "cello" else 0.8) * (1 + 0.5 * np.sin(k * 0.7 + rng.uniform(0, 3)))
            return partials(freq, k[:30], amps[:30] * (k[:30] < 25 * b))
        return ensemble(voice, count, 0.006, rng) * env
    if cls == "synth":
        pad = v in ("pad", "sweep_pad")
        env = adsr(n, held, rng.uniform(0.2, 0.8) if pad else 0.005, 0.5, 0.8, 0.3)
        odd = v == "square_lead"

        def voice(detune):
            freq = vibrato(n, f0 * detune, p["vibrato"], p["rate"], rng)
            amps = np.where((k % 2 == 0) & odd, 0, 1 / k)
            if pad:
                amps = amps * np.exp(-k / (6 * b))
            return partials(freq, k, amps)
        return ensemble(voice, 3 if pad else 2, p["detune"], rng) * env
    if cls == "vocal":
        env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
        count = 5 if v == "choir" else 1
        vowel = "u" if v == "ooh" else p["vowel"]

        def voice(detune):
            freq = vibrato(n, f0 * detune, 0.01 + p["vibrato"], p["rate"], rng)
            top = int(min(40, 4500 // f0))
            kk = np.arange(1, top + 1, dtype=np.float64)
            amps = vowel_envelope(kk * f0, vowel, p["tune"]) / kk ** 0.5
            return partials(freq, kk, amps)
        return ensemble(voice, count, 0.008, rng) * env
    # woodwinds
    env = adsr(n, held, rng.uniform(0.02, 0.06), 0.2, 0.9, 0.08)
    freq = vibrato(n, f0, p["vibrato"] * (1.5 if v in ("flute", "sax") else 0.4), p["rate"], rng)
    if v == "clarinet":
        amps = np.where(k % 2 == 1, 1 / k, 0.05 / k)
    elif v == "flute":
        amps = np.exp(-1.2 * (k - 1)) / b
    elif v == "oboe":
        amps = vowel_envelope(k * f0, "e", 1.3) / k ** 0.3
    else:
        amps = vowel_envelope(k * f0, "a", 1.6) / k ** 0.5
    out = partials(freq, k[:24], amps[:24])
    if v == "flute":
        out += 0.05 * bandpass(noise(n, rng), f0, f0 * 4)
    return out * env


def additive_drum(piece, p, vel, rng):
    n = int((1.5 if piece in ("crash", "ride", "open_hat") else 0.5) * SR)
    t = times(n)
    tune = p["tune"]
    if piece == "kick":
        freq = 45 * tune + 110 * np.exp(-t / 0.03)
        return np.sin(phase_of(freq)) * np.exp(-t / 0.25)
    if piece == "tom":
        freq = rng.uniform(90, 220) * (1 + 0.3 * np.exp(-t / 0.05))
        return partials(freq, [1, 1.59, 2.14], [1, 0.4, 0.2]) * np.exp(-t / 0.3)
    if piece == "snare":
        body = partials(np.full(n, 190 * tune), [1, 1.7, 2.4], [1, 0.5, 0.3], [0.08, 0.05, 0.04])
        fizz = modes(n, rng.uniform(2000, 9000, 40), np.ones(40) / 6, np.full(40, 0.12), rng)
        return body + fizz
    count = 40
    decay = {"hat": 0.05, "open_hat": 0.4, "ride": 1.2, "crash": 1.4}[piece]
    low = 4000 if piece != "ride" else 2500
    n = int(min(1.5, 8 * decay) * SR)
    return modes(n, rng.uniform(low, 15000, count), rng.uniform(0.3, 1, count) / 8,
                 decay * rng.uniform(0.7, 1.3, count), rng)


# ---- subtractive ----------------------------------------------------------------------------

def subtractive_note(cls, p, f0, held, vel, rng):
    n = held + int(MELODIC_RELEASE[cls] * SR)
    v, b = p["variant"], p["bright"]
    if cls == "bass":
        src = pulse(np.full(n, f0), 0.3) if v in ("pick", "synth") else saw(np.full(n, f0))
        fenv = np.exp(-times(n) / (0.08 * p["decay"]))
        out = swept(lowpass(src, 2500 * b, 2), lowpass(src, 300 * b, 2), fenv)
        return out * (adsr(n, held, 0.004, 0.8, 0.6, 0.05) if v == "synth" else decaying(n, held, 1.2 * p["decay"], 0.06))
    if cls == "brass":
        env = adsr(n, held, rng.uniform(0.03, 0.1), 0.3, 0.8, 0.1)
        src = saw(vibrato(n, f0, p["vibrato"] * 0.4, p["rate"], rng))
        return swept(lowpass(src, 5000 * b, 2), lowpass(src, 600, 2), env) * env
    if cls == "guitar":
        src = pulse(np.full(n, f0), rng.uniform(0.15, 0.4)) + 0.3 * noise(n, rng) * np.exp(-times(n) / 0.01)
        fenv = np.exp(-times(n) / (0.2 * p["decay"]))
        out = swept(lowpass(src, 6000 * b, 2), lowpass(src, 900, 2), fenv) * decaying(n, held, 1.8 * p["decay"], 0.08)
        if v in ("overdrive", "distortion"):
            out = lowpass(overdrive(out, p["drive"] * (2.5 if v == "distortion" else 1)), 4500)
        return out
    if cls == "keys":
        if v == "organ":
            f = np.full(n, f0)
            src = pulse(f) + 0.5 * pulse(2 * f) + 0.3 * pulse(4 * f)
            return lowpass(src, 4000 * b) * adsr(n, held, 0.005, 0.1, 1, 0.04)
        if v == "clav":
            src = pulse(np.full(n, f0), 0.1)
            return bandpass(src, 400, 5000 * b) * decaying(n, held, 0.6, 0.02)
        src = triangle(np.full(n, f0)) + 0.4 * saw(np.full(n, f0 * 2.0))
        fenv = np.exp(-times(n) / (0.3 * p["decay"]))
        tau = {"piano": 2.0, "epiano": 2.5, "mallet": 0.6}[v]
        return swept(lowpass(src, 5000 * b), lowpass(src, 700), fenv) * decaying(n, held, tau * p["decay"], 0.12)
    if cls == "strings":
        env = decaying(n, held, 0.4, 0.1) if v == "pizzicato" else adsr(n, held, rng.uniform(0.1, 0.4), 0.5, 0.9, 0.3)

        def voice(detune):
            return saw(vibrato(n, f0 * detune, 0.006 + p["vibrato"] * 0.5, p["rate"], rng))
        src = ensemble(voice, 4 if v == "ensemble" else 1, 0.005, rng)
        out = lowpass(src, 3500 * b, 2)
        out = out + 0.5 * resonator(out, 450 * p["tune"], 200) + 0.4 * resonator(out, 2800, 600)
        return out * env
    if cls == "synth":
        pad = v in ("pad", "sweep_pad")
        env = adsr(n, held, rng.uniform(0.2, 0.8) if pad else 0.005, 0.5, 0.8, 0.3)

        def voice(detune):
            f = vibrato(n, f0 * detune, p["vibrato"], p["rate"], rng)
            return pulse(f, 0.5) if v == "square_lead" else saw(f)
        src = ensemble(voice, 3 if pad else 2, p["detune"], rng)
        if v == "sweep_pad":
            lfo = 0.5 + 0.5 * np.sin(2 * np.pi * rng.uniform(0.1, 0.5) * times(n))
            return swept(lowpass(src, 6000), lowpass(src, 400), lfo) * env
        return lowpass(src, (2500 if pad else 7000) * b, 2) * env
    if cls == "vocal":
        env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
        vowel = "u" if v == "ooh" else p["vowel"]

        def voice(detune):
            return pulse(vibrato(n, f0 * detune, 0.01 + p["vibrato"], p["rate"], rng), 0.15)
        src = ensemble(voice, 5 if v == "choir" else 1, 0.008, rng) + 0.05 * noise(n, rng)
        src = lowpass(src, 3000)
        out = sum(g * bandpass(src, f * 0.9 * p["tune"], f * 1.1 * p["tune"])
                  for f, g in zip(VOWELS[vowel], (1, 0.6, 0.3, 0.15)))
        return out * env
    env = adsr(n, held, rng.uniform(0.02, 0.06), 0.2, 0.9, 0.08)
    freq = vibrato(n, f0, p["vibrato"] * 0.8, p["rate"], rng)
    if v == "clarinet":
        return lowpass(pulse(freq, 0.5), 2500 * b) * env
    if v == "flute":
        return (lowpass(triangle(freq), 1500) + 0.08 * bandpass(noise(n, rng), 1000, 6000)) * env
    src = pulse(freq, 0.2 if v == "oboe" else 0.35)
    return (bandpass(src, 600, 4000 * b) + 0.3 * resonator(src, 1400 if v == "oboe" else 900, 300)) * env


def subtractive_drum(piece, p, vel, rng):
    n = int((1.5 if piece in ("crash", "ride", "open_hat") else 0.5) * SR)
    t = times(n)
    tune = p["tune"]
    if piece == "kick":
        freq = 50 * tune + 90 * np.exp(-t / 0.04)
        return np.sin(phase_of(freq)) * np.exp(-t / 0.35) + 0.3 * lowpass(noise(n, rng), 1500) * np.exp(-t / 0.005)
    if piece == "tom":
        freq = rng.uniform(100, 240) * (1 + 0.4 * np.exp(-t / 0.08))
        return triangle(freq) * np.exp(-t / 0.25)
    if piece == "snare":
        return (0.6 * triangle(np.full(n, 180 * tune)) * np.exp(-t / 0.05)
                + bandpass(noise(n, rng), 1500, 9000) * np.exp(-t / 0.12))
    decay = {"hat": 0.04, "open_hat": 0.35, "ride": 1.0, "crash": 1.3}[piece]
    cutoff = 7000 if piece in ("hat", "open_hat") else 3500
    return highpass(noise(n, rng), cutoff, 4) * np.exp(-t / decay)


# ---- physical models ------------------------------------------------------------------------

def pluck(n, held, f0, rng, brightness, sustain=0.996, position=0.2):
    burst = int(SR / f0)
    excitation = np.zeros(n)
    excitation[:burst] = lowpass(noise(burst, rng), 1500 + 8000 * brightness)
    # the pluck position is a comb on the excitation
    shift = max(1, int(position * burst))
    excitation[shift:] -= excitation[:-shift] * 0.9
    out = comb(excitation, SR / f0, sustain, damping=0.5)
    return out * decaying(n, held, 30, 0.08)


def bowed(n, held, f0, rng, env, gain=0.995, invert=False, damping=0.5, breath=0.0):
    """A string or tube kept sounding: a noisy, pulsing excitation as long as the note is held."""
    t = times(n)
    rate = f0 / (2 if invert else 1)
    drive = np.maximum(0, np.sin(2 * np.pi * rate * t)) ** 8 + 0.3 * noise(n, rng) * (0.3 + breath)
    out = comb(lowpass(drive, 4000) * env, SR / f0 / (2 if invert else 1), gain, invert=invert, damping=damping)
    return out


def physical_note(cls, p, f0, held, vel, rng):
    n = held + int(MELODIC_RELEASE[cls] * SR)
    v, b = p["variant"], p["bright"]
    if cls == "bass":
        return pluck(n, held, f0, rng, 0.2 * b, 0.997 if v != "pick" else 0.995, 0.15)
    if cls == "guitar":
        out = pluck(n, held, f0, rng, 0.3 * b if v == "nylon" else 0.7 * b, 0.996, rng.uniform(0.1, 0.3))
        if v in ("overdrive", "distortion"):
            out = lowpass(overdrive(out, p["drive"] * (2.5 if v == "distortion" else 1)), 5000)
        return out
    if cls == "keys":
        if v in ("piano", "clav"):
            a = pluck(n, held, f0, rng, 0.5 * b, 0.997 if v == "piano" else 0.99, 0.12)
            c = pluck(n, held, f0 * 1.002, rng, 0.5 * b, 0.997 if v == "piano" else 0.99, 0.12)
            return lowpass(a + c, 6000 * b)
        if v == "mallet":
            return modes(n, [f0, f0 * 3.93, f0 * 9.36], [1, 0.3, 0.1], [0.6 * p["decay"], 0.15, 0.05], rng)
        if v == "epiano":
            return modes(n, [f0, f0 * 6.27, f0 * 17.55], [1, 0.3 * b, 0.1], [1.6 * p["decay"], 0.2, 0.04], rng) \
                * decaying(n, held, 10, 0.15)
        env = adsr(n, held, 0.01, 0.1, 1, 0.05)  # organ: a blown pipe
        return bowed(n, held, f0, rng, env, 0.98, damping=0.3, breath=0.4)
    if cls == "strings":
        if v == "pizzicato":
            return pluck(n, held, f0, rng, 0.3, 0.993, 0.25)
        env = adsr(n, held, rng.uniform(0.08, 0.3), 0.5, 0.9, 0.25)

        def voice(detune):
            return bowed(n, held, f0 * detune, rng, env, 0.996, damping=0.45)
        out = ensemble(voice, 3 if v == "ensemble" else 1, 0.006, rng)
        return out + 0.4 * resonator(out, 500 * p["tune"], 250)
    if cls == "brass":
        env = adsr(n, held, rng.uniform(0.03, 0.09), 0.3, 0.85, 0.1)
        out = bowed(n, held, f0, rng, env, 0.99, damping=0.35)
        return lowpass(overdrive(out, 2 + 3 * b) * env, 6000 if v == "trumpet" else 3000)
    if cls == "woodwinds":
        env = adsr(n, held, rng.uniform(0.02, 0.06), 0.2, 0.9, 0.08)
        if v == "clarinet":
            return bowed(n, held, f0, rng, env, 0.99, invert=True, damping=0.4)
        if v == "flute":
            out = bowed(n, held, f0, rng, env, 0.98, damping=0.6, breath=1.0)
            return out + 0.1 * bandpass(noise(n, rng), 1000, 7000) * env
        out = bowed(n, held, f0, rng, env, 0.985, damping=0.3, breath=0.2)
        return out + 0.5 * resonator(out, 1200 if v == "oboe" else 800, 400)
    if cls == "vocal":
        env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
        vowel = "u" if v == "ooh" else p["vowel"]

        def voice(detune):
            # a glottal source: a smooth pulse per period with jitter, and breath
            freq = vibrato(n, f0 * detune, 0.012 + p["vibrato"], p["rate"], rng)
            freq *= 1 + 0.003 * lowpass(noise(n, rng), 30) * 10
            cycle = np.cumsum(freq) / SR
            open_phase = np.clip((cycle - np.floor(cycle)) / 0.6, 0, 1)
            glottis = np.diff(np.concatenate([[0], np.sin(np.pi * open_phase) ** 2]))
            return glottis + 0.002 * noise(n, rng)
        src = ensemble(voice, 4 if v == "choir" else 1, 0.008, rng)
        out = np.zeros(n)
        for f, g, w in zip(VOWELS[vowel], (1.0, 0.7, 0.4, 0.25), (70, 90, 140, 180)):
            out += g * resonator(src, f * p["tune"], w)
        return out * env
    if cls == "synth":  # an electric waveguide voice: a bright string kept sounding, with drive
        pad = v in ("pad", "sweep_pad")
        env = adsr(n, held, rng.uniform(0.2, 0.8) if pad else 0.01, 0.5, 0.8, 0.3)
        out = ensemble(lambda d: bowed(n, held, f0 * d, rng, env, 0.997, damping=0.2), 2, p["detune"], rng)
        return lowpass(overdrive(out, p["drive"] * (0.3 if pad else 1)), 3000 if pad else 8000) * env
    return np.zeros(n)


def physical_drum(piece, p, vel, rng):
    n = int((1.5 if piece in ("crash", "ride", "open_hat") else 0.5) * SR)
    tune = p["tune"]
    membrane = np.array([1, 1.59, 2.14, 2.30, 2.65, 2.92, 3.16, 3.50])
    hit = lowpass(noise(64, rng), 3000) * np.hanning(64)
    if piece == "kick":
        return modes(n, 55 * tune * membrane, 1 / membrane ** 2, 0.3 / membrane, rng, hit)
    if piece == "tom":
        return modes(n, rng.uniform(90, 220) * membrane, 1 / membrane, 0.35 / membrane, rng, hit)
    if piece == "snare":
        head = modes(n, 200 * tune * membrane, 1 / membrane, 0.12 / membrane, rng, hit)
        wires = bandpass(noise(n, rng), 2000, 10000) * np.exp(-times(n) / 0.15)
        return head + 0.5 * wires * np.max(np.abs(head))
    count = 80
    decay = {"hat": 0.05, "open_hat": 0.45, "ride": 1.3, "crash": 1.5}[piece]
    n = int(min(1.5, 8 * decay) * SR)
    freqs = rng.uniform(300, 1000) * (np.arange(1, count + 1) ** 1.4)
    return modes(n, freqs, rng.uniform(0.2, 1, count) / 10, decay * rng.uniform(0.5, 1.2, count), rng, hit)


# ---- frequency modulation -------------------------------------------------------------------

def fm_note(cls, p, f0, held, vel, rng):
    n = held + int(MELODIC_RELEASE[cls] * SR)
    v, b = p["variant"], p["bright"]
    t = times(n)
    if cls == "bass":
        env = decaying(n, held, 1.2 * p["decay"], 0.06)
        return fm(np.full(n, f0), 0.5 if v == "synth" else 1.0, (1.5 + 2 * b) * np.exp(-t / 0.15)) * env
    if cls == "brass":
        env = adsr(n, held, rng.uniform(0.03, 0.09), 0.3, 0.8, 0.1)
        return fm(vibrato(n, f0, p["vibrato"] * 0.5, p["rate"], rng), 1.0, (2.5 * b) * env) * env
    if cls == "guitar":
        env = decaying(n, held, 1.5 * p["decay"], 0.08)
        out = fm(np.full(n, f0), 3.0 if v != "nylon" else 1.0, (1 + 2 * b) * np.exp(-t / 0.3)) * env
        if v in ("overdrive", "distortion"):
            out = lowpass(overdrive(out, p["drive"] * (2.5 if v == "distortion" else 1)), 5000)
        return out
    if cls == "keys":
        f = np.full(n, f0)
        if v == "epiano":
            return (fm(f, 1.0, 1.2 * np.exp(-t / 0.5)) + 0.3 * b * fm(f * 14, 1.0, 1.0) * np.exp(-t / 0.05)) \
                * decaying(n, held, 2.5 * p["decay"], 0.15)
        if v == "organ":
            return (fm(f, 2.0, 0.8 * b) + 0.5 * fm(f * 2, 1.0, 0.3)) * adsr(n, held, 0.005, 0.1, 1, 0.04)
        if v == "mallet":
            return fm(f, 3.5, 2 * b * np.exp(-t / 0.1)) * decaying(n, held, 0.6 * p["decay"], 0.3)
        if v == "clav":
            return fm(f, 3.0, 4 * b * np.exp(-t / 0.2)) * decaying(n, held, 0.7, 0.02)
        return (fm(f, 1.0, 2 * b * np.exp(-t / 0.6)) + 0.2 * fm(f, 4.0, 1.0) * np.exp(-t / 0.2)) \
            * decaying(n, held, 2.5 * p["decay"], 0.12)
    if cls == "strings":
        if v == "pizzicato":
            return fm(np.full(n, f0), 1.0, 2 * np.exp(-t / 0.1)) * decaying(n, held, 0.4, 0.1)
        env = adsr(n, held, rng.uniform(0.1, 0.4), 0.5, 0.9, 0.3)

        def voice(detune):
            return fm(vibrato(n, f0 * detune, 0.006 + p["vibrato"] * 0.5, p["rate"], rng), 1.0, 1.8 * b * (0.5 + 0.5 * env))
        return ensemble(voice, 3 if v == "ensemble" else 1, 0.006, rng) * env
    if cls == "synth":
        pad = v in ("pad", "sweep_pad")
        env = adsr(n, held, rng.uniform(0.2, 0.8) if pad else 0.005, 0.5, 0.8, 0.3)
        ratio = 2.0 if v == "square_lead" else 1.0
        index = 3 * b if not pad else 1.5 * b * (1 + np.sin(2 * np.pi * 0.3 * t))

        def voice(detune):
            return fm(vibrato(n, f0 * detune, p["vibrato"], p["rate"], rng), ratio, index)
        return ensemble(voice, 3 if pad else 2, p["detune"], rng) * env
    if cls == "vocal":
        env = adsr(n, held, 0.06, 0.3, 0.9, 0.15)
        vowel = "u" if v == "ooh" else p["vowel"]

        def voice(detune):
            # carriers at the harmonics nearest the formants, all modulated at the voice's pitch
            freq = vibrato(n, f0 * detune, 0.012 + p["vibrato"], p["rate"], rng)
            out = np.zeros(n)
            for f, g in zip(VOWELS[vowel][:3], (1, 0.5, 0.25)):
                h = max(1, round(f * p["tune"] / f0))
                out += g * np.sin(h * phase_of(freq) + (0.3 + 0.4 * (h == 1)) * np.sin(phase_of(freq)))
            return out
        return ensemble(voice, 4 if v == "choir" else 1, 0.008, rng) * env
    env = adsr(n, held, rng.uniform(0.02, 0.06), 0.2, 0.9, 0.08)
    freq = vibrato(n, f0, p["vibrato"] * 0.8, p["rate"], rng)
    if v == "clarinet":
        return fm(freq, 2.0, 1.5 * b * env) * env
    if v == "flute":
        return (fm(freq, 1.0, 0.4 * env) + 0.06 * bandpass(noise(n, rng), 1500, 6000)) * env
    return fm(freq, 1.0, (2.5 if v == "oboe" else 2.0) * b * env) * env


def fm_drum(piece, p, vel, rng):
    n = int((1.5 if piece in ("crash", "ride", "open_hat") else 0.5) * SR)
    t = times(n)
    tune = p["tune"]
    if piece == "kick":
        return fm(50 * tune + 100 * np.exp(-t / 0.03), 1.0, 2 * np.exp(-t / 0.02)) * np.exp(-t / 0.3)
    if piece == "tom":
        return fm(rng.uniform(100, 220) * (1 + 0.3 * np.exp(-t / 0.06)), 1.5, 1.0 * np.exp(-t / 0.05)) * np.exp(-t / 0.25)
    if piece == "snare":
        return fm(np.full(n, 200 * tune), 3.7, 30 * np.exp(-t / 0.08)) * np.exp(-t / 0.12)
    decay = {"hat": 0.05, "open_hat": 0.4, "ride": 1.2, "crash": 1.4}[piece]
    base = 3000 if piece in ("ride", "crash") else 6000
    return fm(np.full(n, base * tune), 1.4142, 25 * np.exp(-t / (decay * 2))) * np.exp(-t / decay)


# ---- sound effects, by family ---------------------------------------------------------------

def sfx_note(family, p, f0, held, vel, rng):
    n = held + int(MELODIC_RELEASE["sfx"] * SR)
    t = times(n)
    v = p["variant"]
    env = adsr(n, held, 0.05, 0.5, 0.8, 0.3)
    if v == "bell":
        if family == "fm":
            return fm(np.full(n, f0 * 2), 1.4, 3 * np.exp(-t / 0.8)) * np.exp(-t / 1.5)
        if family == "subtractive":
            return bandpass(pulse(np.full(n, f0 * 2), 0.1), f0 * 2, f0 * 8) * np.exp(-t / 1.2)
        return modes(n, f0 * 2 * np.array([1, 2.76, 5.40, 8.93]), [1, 0.6, 0.4, 0.25], [1.5, 0.8, 0.4, 0.2], rng)
    if v == "bird":
        chirp = f0 * 20 * (1 + 0.3 * np.sin(2 * np.pi * rng.uniform(8, 25) * t))
        chirp = np.clip(chirp, 500, 9000)
        gate = (np.sin(2 * np.pi * rng.uniform(2, 6) * t) > 0.3).astype(float)
        tone = fm(chirp, 2.0, 0.5) if family == "fm" else np.sin(phase_of(chirp))
        return lowpass(tone * gate, 10000) * env
    if v == "phone":
        ring = (np.sin(2 * np.pi * 20 * t) > 0).astype(float)
        f = np.full(n, 1000.0)
        tone = fm(f, 0.5, 2) if family == "fm" else (pulse(f) if family == "subtractive" else partials(f, [1, 1.2], [1, 1]))
        return lowpass(tone, 4000) * ring * env
    if v == "shot":
        bang = np.exp(-t / 0.08)
        src = fm(np.full(n, 300.0), 7.3, 60) if family == "fm" else noise(n, rng)
        return lowpass(src, 3000) * bang
    if v == "engine":
        rate = rng.uniform(8, 30)
        pulses = np.maximum(0, np.sin(2 * np.pi * rate * t)) ** 4
        src = fm(np.full(n, f0), 0.5, 5) if family == "fm" else noise(n, rng)
        return lowpass(src * pulses, 1500) * env
    if v == "reverse":
        swell = np.clip(t / max(held / SR, 0.1), 0, 1) ** 3
        src = fm(np.full(n, 5000.0), 1.4142, 20) if family == "fm" else highpass(noise(n, rng), 4000)
        return src * swell * (t < held / SR + 0.05)
    # wind and sea: noise in slow swells
    swell = 0.5 + 0.5 * np.sin(2 * np.pi * rng.uniform(0.1, 0.4) * t + rng.uniform(0, 6))
    src = fm(np.full(n, f0 * 4), 1.37, 40 + 20 * swell) if family == "fm" else noise(n, rng)
    if v == "wind":
        centre = 400 + 1500 * swell
        return bandpass(src, 300, 2500) * swell * env + 0.3 * resonator(src, float(np.mean(centre)), 200) * env
    return lowpass(src, 800 + 3000 * rng.uniform()) * swell * env


def wavetable_melodic(cls, p, f0, held, vel, rng):
    return wavetable_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def granular_melodic(cls, p, f0, held, vel, rng):
    return granular_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def phasedist_melodic(cls, p, f0, held, vel, rng):
    return phasedist_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def chiptune_melodic(cls, p, f0, held, vel, rng):
    return chiptune_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def vocoder_melodic(cls, p, f0, held, vel, rng):
    return vocoder_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def spectral_melodic(cls, p, f0, held, vel, rng):
    return spectral_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def westcoast_melodic(cls, p, f0, held, vel, rng):
    return westcoast_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def fof_melodic(cls, p, f0, held, vel, rng):
    return fof_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def terrain_melodic(cls, p, f0, held, vel, rng):
    return terrain_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def gendyn_melodic(cls, p, f0, held, vel, rng):
    return gendyn_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def limitcycle_melodic(cls, p, f0, held, vel, rng):
    return limitcycle_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def scanned_melodic(cls, p, f0, held, vel, rng):
    return scanned_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def sync_melodic(cls, p, f0, held, vel, rng):
    return sync_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def walsh_melodic(cls, p, f0, held, vel, rng):
    return walsh_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def dsf_melodic(cls, p, f0, held, vel, rng):
    return dsf_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def shifter_melodic(cls, p, f0, held, vel, rng):
    return shifter_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def modal_melodic(cls, p, f0, held, vel, rng):
    return modal_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def shaper_melodic(cls, p, f0, held, vel, rng):
    return shaper_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def ringmod_melodic(cls, p, f0, held, vel, rng):
    return ringmod_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def dispersion_melodic(cls, p, f0, held, vel, rng):
    return dispersion_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def pulsar_melodic(cls, p, f0, held, vel, rng):
    return pulsar_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def subharmonic_melodic(cls, p, f0, held, vel, rng):
    return subharmonic_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def lpc_melodic(cls, p, f0, held, vel, rng):
    return lpc_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def paf_melodic(cls, p, f0, held, vel, rng):
    return paf_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def fbam_melodic(cls, p, f0, held, vel, rng):
    return fbam_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def fdn_melodic(cls, p, f0, held, vel, rng):
    return fdn_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def mesh_melodic(cls, p, f0, held, vel, rng):
    return mesh_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def convolve_melodic(cls, p, f0, held, vel, rng):
    return convolve_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def vps_melodic(cls, p, f0, held, vel, rng):
    return vps_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


def modfm_melodic(cls, p, f0, held, vel, rng):
    return modfm_note(cls, p, f0, held, vel, rng, MELODIC_RELEASE[cls])


NOTES = {"additive": additive_note, "subtractive": subtractive_note, "physical": physical_note, "fm": fm_note,
         "wavetable": wavetable_melodic, "granular": granular_melodic, "phasedist": phasedist_melodic,
         "chiptune": chiptune_melodic, "vocoder": vocoder_melodic, "spectral": spectral_melodic,
         "westcoast": westcoast_melodic, "fof": fof_melodic, "terrain": terrain_melodic,
         "gendyn": gendyn_melodic, "limitcycle": limitcycle_melodic, "scanned": scanned_melodic,
         "sync": sync_melodic, "walsh": walsh_melodic, "dsf": dsf_melodic, "shifter": shifter_melodic,
         "modal": modal_melodic, "shaper": shaper_melodic, "ringmod": ringmod_melodic,
         "dispersion": dispersion_melodic, "pulsar": pulsar_melodic,
         "subharmonic": subharmonic_melodic, "lpc": lpc_melodic, "paf": paf_melodic,
         "fbam": fbam_melodic, "fdn": fdn_melodic, "mesh": mesh_melodic, "convolve": convolve_melodic,
         "vps": vps_melodic, "modfm": modfm_melodic}
DRUMS = {"additive": additive_drum, "subtractive": subtractive_drum, "physical": physical_drum, "fm": fm_drum,
         "wavetable": wavetable_drum, "granular": granular_drum, "phasedist": phasedist_drum,
         "chiptune": chiptune_drum, "vocoder": vocoder_drum, "spectral": spectral_drum,
         "westcoast": westcoast_drum, "fof": fof_drum, "terrain": terrain_drum,
         "gendyn": gendyn_drum, "limitcycle": limitcycle_drum, "scanned": scanned_drum,
         "sync": sync_drum, "walsh": walsh_drum, "dsf": dsf_drum, "shifter": shifter_drum,
         "modal": modal_drum, "shaper": shaper_drum, "ringmod": ringmod_drum, "dispersion": dispersion_drum,
         "pulsar": pulsar_drum, "subharmonic": subharmonic_drum, "lpc": lpc_drum, "paf": paf_drum,
         "fbam": fbam_drum, "fdn": fdn_drum, "mesh": mesh_drum, "convolve": convolve_drum,
         "vps": vps_drum, "modfm": modfm_drum}
# the families whose sound effects are their own synthesis; the rest play the shared effect
# voices (`sfx_note`), granular's through its grains
EFFECTS = {"wavetable": wavetable_sfx, "phasedist": phasedist_sfx, "chiptune": chiptune_sfx, "vocoder": vocoder_sfx,
           "spectral": spectral_sfx, "westcoast": westcoast_sfx, "fof": fof_sfx, "terrain": terrain_sfx,
           "gendyn": gendyn_sfx, "limitcycle": limitcycle_sfx, "scanned": scanned_sfx,
           "sync": sync_sfx, "walsh": walsh_sfx, "dsf": dsf_sfx, "shifter": shifter_sfx,
           "modal": modal_sfx, "shaper": shaper_sfx, "ringmod": ringmod_sfx, "dispersion": dispersion_sfx,
           "pulsar": pulsar_sfx, "subharmonic": subharmonic_sfx, "lpc": lpc_sfx, "paf": paf_sfx,
           "fbam": fbam_sfx, "fdn": fdn_sfx, "mesh": mesh_sfx, "convolve": convolve_sfx,
           "vps": vps_sfx, "modfm": modfm_sfx}


def note(family, cls, p, pitch, held, velocity, rng):
    """One note's samples, from its start to the end of its release."""
    gain = (velocity / 127.0) ** 1.5
    if cls == "drums":
        out = DRUMS[family](drum_piece(pitch), p, velocity, rng)
    elif cls == "sfx" and family in EFFECTS:
        out = EFFECTS[family](p, midi_hz(pitch), held, velocity, rng, MELODIC_RELEASE["sfx"])
    elif cls == "sfx" and family == "granular":
        out = granular_sfx(sfx_note(family, p, midi_hz(pitch), held, velocity, rng), p, rng)
    elif cls == "sfx":
        out = sfx_note(family, p, midi_hz(pitch), held, velocity, rng)
    else:
        out = NOTES[family](cls, p, midi_hz(pitch), held, velocity, rng)
    peak = np.max(np.abs(out)) if out.size else 0
    return out * (gain / peak if peak > 0 else 0)
