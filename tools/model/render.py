#!/usr/bin/python3
"""Renders the labelled clips the instrument model learns from and is judged on.

Every clip is a phrase generated as MIDI and played by one General MIDI sound font (fluidsynth,
or timidity for freepats, which is a set of patches rather than a sound font), or for part of
the vocal class a sung-pitch phrase of espeak-ng. A quarter of the training clips first get a change of
timbre through sox (filtering, saturation, chorus, a pitch or formant shift). Each clip then goes
through sox for gain, an EQ tilt and sometimes reverb, and gets noise added at a random level. Three fonts make the training
set; two others are held out and only ever judged.

Output: <work>/clips/<font>/<class>.npz, one float32 array per clip (32 kHz mono), and
<work>/clips/manifest.json. The phrases and the mixes are seeded, so a rerun renders the same
music; the synthesisers' output may still differ in its last bits from run to run.
"""

import argparse
import json
import multiprocessing
import os
import subprocess
import sys
import tempfile
import wave

import mido
import numpy as np

from common import CLASSES, SAMPLE_RATE, worker_count

TRAIN_FONTS = {
    "fluidr3": ("fluidsynth", "/usr/share/sounds/sf2/FluidR3_GM.sf2"),
    "musescore": ("fluidsynth", "/usr/share/sounds/sf3/MuseScore_General_Full.sf3"),
    # small, old samples, far from the other two (csound-soundfont)
    "csound": ("fluidsynth", "/usr/share/sounds/sf2/sf_GMbank.sf2"),
}
HELD_OUT_FONTS = {
    "timgm6mb": ("fluidsynth", "/usr/share/sounds/sf2/TimGM6mb.sf2"),
    "freepats": ("timidity", "/etc/timidity/freepats.cfg"),
}
FREEPATS_TONES = "/usr/share/midi/freepats/Tone_000"
# Each font's block of render seeds, in the order the fonts came in. A font added later takes the
# next block, so it changes no other font's music and never replays the phrases of another font.
SEED_BLOCKS = ["fluidr3", "musescore", "freepats", "timgm6mb", "csound"]

# General MIDI programmes of each class (0-based programme numbers).
PROGRAMS = {
    "bass": list(range(32, 40)),
    "brass": list(range(56, 64)),
    "drums": [],
    "guitar": list(range(24, 32)),
    "keys": list(range(0, 24)),
    "sfx": list(range(120, 128)) + list(range(112, 120)),
    "strings": list(range(40, 52)),
    "synth": list(range(80, 96)),
    "vocal": [52, 53, 54],
    "woodwinds": list(range(64, 80)),
}
DRUM_KITS = [0, 8, 16, 24, 25, 32, 40, 48]

# The pitch range each class plays in, as MIDI notes.
REGISTERS = {
    "bass": (28, 55),
    "brass": (46, 82),
    "guitar": (40, 84),
    "keys": (33, 100),
    "sfx": (36, 84),
    "strings": (36, 96),
    "synth": (36, 96),
    "vocal": (45, 79),
    "woodwinds": (55, 96),
}
CHORDS = [[4, 7], [3, 7], [7], [4, 7, 11], [3, 7, 10], [5, 9]]
POLYPHONIC = {"keys": 0.6, "guitar": 0.5, "strings": 0.5, "synth": 0.5, "brass": 0.3, "vocal": 0.3}

TRAIN_VOICES = ["en-us", "en-gb", "de", "fr-fr", "sv", "pl"]
HELD_OUT_VOICES = ["es", "it", "pt", "nl"]
TRAIN_VARIANTS = ["m1", "m2", "m3", "f1", "f2", "f5"]
HELD_OUT_VARIANTS = ["m4", "m5", "m7", "f3", "f4"]
TIMBRE_CHANGES = ["filter", "saturate", "chorus", "pitch", "formant"]
TIMBRE_SHARE = 0.25  # of the training clips, given a change of timbre before the mix
TIMBRE_SEED = 7919
SYLLABLES = ["la", "laa", "oo", "ah", "na", "da", "mmm", "oh", "ee", "loo", "hey", "yeah", "no", "ma"]

TICKS_PER_SECOND = 960  # 480 ticks per beat at the file's fixed 120 beats per minute
GAP_SECONDS = 3.0  # silence between clips in a rendering, long enough for releases to die away
TAIL_SECONDS = 0.4


def freepats_programs():
    present = set()
    for name in os.listdir(FREEPATS_TONES):
        if name.endswith(".pat"):
            present.add(int(name[:3]))
    return present


def clip_duration(rng):
    if rng.random() < 0.3:
        return float(rng.uniform(0.8, 2.8))
    return float(rng.uniform(3.2, 11.0))


def melodic_notes(rng, cls, duration):
    """(start, end, pitch, velocity) of one phrase, in seconds."""
    low, high = REGISTERS[cls]
    centre = rng.uniform(low + 6, high - 6)
    span = rng.uniform(5, 14)
    beat = 60.0 / rng.uniform(60, 180)
    sustained = cls in ("sfx",) or rng.random() < (0.5 if cls in ("strings", "synth", "vocal") else 0.2)
    step = beat * (rng.choice([1, 2, 4]) if sustained else rng.choice([0.25, 0.5, 1, 1]))
    articulation = rng.uniform(0.85, 1.0) if sustained else rng.choice([rng.uniform(0.2, 0.5), rng.uniform(0.6, 1.0)])
    velocity = rng.uniform(45, 120)
    chord_chance = POLYPHONIC.get(cls, 0.0)
    notes = []
    pitch = centre
    t = 0.0
    while t < duration - 0.05:
        if rng.random() < 0.12 and t > 0:
            t += step
            continue
        pitch = float(np.clip(pitch + rng.normal(0, 3), centre - span, centre + span))
        root = int(np.clip(round(pitch), low, high))
        chord = [root]
        if rng.random() < chord_chance:
            for interval in CHORDS[rng.integers(len(CHORDS))]:
                if root + interval <= high + 7:
                    chord.append(root + interval)
        end = min(duration, t + max(0.06, step * articulation))
        v = int(np.clip(velocity + rng.normal(0, 12), 20, 127))
        for p in chord:
            notes.append((t, end, p, v))
        t += step
    return notes


def drum_notes(rng, duration):
    beat = 60.0 / rng.uniform(70, 180)
    kick = int(rng.choice([35, 36]))
    snare = int(rng.choice([38, 40, 37, 39]))
    hat = int(rng.choice([42, 42, 44, 46, 51, 53]))
    toms = [41, 43, 45, 47, 48, 50]
    density = rng.choice([2, 4])
    notes = []
    t = 0.0
    step = beat / density
    i = 0
    velocity = rng.uniform(60, 125)
    while t < duration - 0.05:
        position = i % (4 * density)
        v = lambda: int(np.clip(velocity + rng.normal(0, 14), 20, 127))  # noqa: E731
        if position % (2 * density) == 0 or (rng.random() < 0.12):
            notes.append((t, t + 0.1, kick, v()))
        if position % (2 * density) == density and rng.random() < 0.95:
            notes.append((t, t + 0.1, snare, v()))
        if rng.random() < 0.85:
            notes.append((t, t + 0.05, hat, v()))
        if rng.random() < 0.06:
            notes.append((t, t + 0.1, int(rng.choice(toms)), v()))
        if position == 0 and rng.random() < 0.25:
            notes.append((t, t + 0.3, int(rng.choice([49, 57, 55, 52])), v()))
        t += step
        i += 1
    return notes


def phrase_track(clips):
    """One MIDI track holding every clip in turn; returns the file and each clip's start time."""
    events = []  # (time in seconds, order, message)
    starts = []
    t = 1.0
    for clip in clips:
        starts.append(t)
        channel = 9 if clip["class"] == "drums" else 0
        events.append((t - 0.5, 0, mido.Message("control_change", channel=channel, control=121, value=0)))
        events.append((t - 0.5, 1, mido.Message("control_change", channel=channel, control=7, value=100)))
        events.append((t - 0.5, 2, mido.Message("program_change", channel=channel, program=clip["program"])))
        for at, control, value in clip["controls"]:
            events.append((t + at, 3, mido.Message("control_change", channel=channel, control=control, value=value)))
        for start, end, pitch, velocity in clip["notes"]:
            events.append((t + start, 4, mido.Message("note_on", channel=channel, note=pitch, velocity=velocity)))
            events.append((t + end, 3, mido.Message("note_off", channel=channel, note=pitch, velocity=0)))
        events.append((t + clip["duration"], 5, mido.Message("control_change", channel=channel, control=123, value=0)))
        t += clip["duration"] + GAP_SECONDS
    events.sort(key=lambda e: (e[0], e[1]))
    midi = mido.MidiFile(ticks_per_beat=480)
    track = mido.MidiTrack()
    midi.tracks.append(track)
    track.append(mido.MetaMessage("set_tempo", tempo=500000, time=0))
    now = 0
    for seconds, _, message in events:
        tick = int(round(seconds * TICKS_PER_SECOND))
        track.append(message.copy(time=tick - now))
        now = tick
    track.append(mido.MetaMessage("end_of_track", time=TICKS_PER_SECOND * 2))
    return midi, starts


def read_wav_mono(path):
    with wave.open(path, "rb") as w:
        channels = w.getnchannels()
        assert w.getsampwidth() == 2, path
        assert w.getframerate() == SAMPLE_RATE, path
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float32) / 32768.0
    return data.reshape(-1, channels).mean(axis=1)


def render_midi(engine, source, midi_path, wav_path):
    if engine == "fluidsynth":
        command = ["fluidsynth", "-ni", "-q", "-g", "0.5", "-R", "0", "-C", "0", "-r", str(SAMPLE_RATE),
                   "-O", "s16", "-T", "wav", "-F", wav_path, source, midi_path]
    else:
        command = ["timidity", "-c", source, "-s", str(SAMPLE_RATE), "--output-mono", "-Ow", "-EFreverb=0",
                   "-EFchorus=0", "-A100", "-o", wav_path, midi_path]
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def sung_phrase(rng, voices, variants, tmp):
    """A sung-pitch phrase from espeak-ng: slow syllables at a set pitch, shifted to a register."""
    count = int(rng.integers(2, 9))
    text = " ".join(rng.choice(SYLLABLES) for _ in range(count))
    voice = f"{rng.choice(voices)}+{rng.choice(variants)}"
    raw = os.path.join(tmp, "speech.wav")
    subprocess.run(["espeak-ng", "-v", voice, "-p", str(int(rng.integers(20, 90))), "-s", str(int(rng.integers(80, 150))),
                    "-w", raw, text], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    out = os.path.join(tmp, "speech32k.wav")
    subprocess.run(["sox", raw, "-r", str(SAMPLE_RATE), "-c", "1", "-b", "16", out, "pitch", str(int(rng.integers(-500, 500)))],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return read_wav_mono(out)


def timbre(rng, samples, tmp):
    """A change of the instrument's timbre for training, through sox: one or two of a resonant
    or band-limiting filter, saturation, chorus or flanging, a pitch shift, or a formant shift
    (the spectrum's envelope moved with the pitch kept)."""
    source = os.path.join(tmp, "timbre-in.f32")
    target = os.path.join(tmp, "timbre-out.f32")
    samples.astype("<f4").tofile(source)
    raw = ["-t", "raw", "-e", "floating-point", "-b", "32", "-r", str(SAMPLE_RATE), "-c", "1"]
    effects = []
    chosen = rng.choice(len(TIMBRE_CHANGES), size=int(rng.integers(1, 3)), replace=False)
    # the shifts last: sox runs what follows a pitch shift at a changed rate until it resamples
    for kind in [TIMBRE_CHANGES[i] for i in sorted(chosen)]:
        if kind == "filter":
            if rng.random() < 0.5:
                for _ in range(int(rng.integers(1, 4))):
                    effects += ["equalizer", f"{np.exp(rng.uniform(np.log(150), np.log(8000))):.0f}",
                                f"{rng.uniform(0.7, 4):.2f}q", f"{rng.uniform(-12, 12):.1f}"]
            else:
                effects += ["sinc", f"{rng.uniform(40, 400):.0f}-{np.exp(rng.uniform(np.log(2500), np.log(14000))):.0f}"]
        elif kind == "saturate":
            effects += ["gain", "-n", "-3", "overdrive", f"{rng.uniform(5, 30):.0f}", f"{rng.uniform(0, 40):.0f}"]
        elif kind == "chorus":
            if rng.random() < 0.6:
                effects += ["chorus", "0.6", "0.9", f"{rng.uniform(35, 60):.0f}", f"{rng.uniform(0.3, 0.5):.2f}",
                            f"{rng.uniform(0.2, 0.6):.2f}", f"{rng.uniform(1.5, 3):.1f}", "-s"]
            else:
                effects += ["flanger", f"{rng.uniform(0, 5):.1f}", f"{rng.uniform(0, 6):.1f}"]
        elif kind == "pitch":
            effects += ["pitch", f"{rng.uniform(-400, 400):.0f}", "rate", str(SAMPLE_RATE)]
        else:  # formant: up or down by pitch, then the pitch brought back by resampling
            cents = float(rng.uniform(-350, 350))
            effects += ["pitch", f"{cents:.0f}", "speed", f"{-cents:.0f}c", "rate", str(SAMPLE_RATE)]
    subprocess.run(["sox", *raw, source, *raw, target, *effects], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    changed = np.fromfile(target, dtype="<f4")
    peak = float(np.max(np.abs(changed))) if changed.size else 0.0
    if not peak > 0 or not np.isfinite(peak):
        return samples
    return (changed / peak * max(float(np.max(np.abs(samples))), 0.003)).astype(np.float32)


def mix(rng, samples, tmp):
    """Gain, EQ tilt and sometimes reverb through sox, then noise at a random level."""
    source = os.path.join(tmp, "in.f32")
    target = os.path.join(tmp, "out.f32")
    samples.astype("<f4").tofile(source)
    raw = ["-t", "raw", "-e", "floating-point", "-b", "32", "-r", str(SAMPLE_RATE), "-c", "1"]
    tilt = float(rng.uniform(-6, 6))
    effects = ["bass", f"{tilt:.2f}", "treble", f"{-tilt:.2f}"]
    if rng.random() < 0.5:
        effects += ["reverb", f"{rng.uniform(10, 80):.0f}", "50", f"{rng.uniform(20, 100):.0f}"]
    effects += ["gain", "-n", f"{-rng.uniform(1, 24):.2f}"]
    subprocess.run(["sox", *raw, source, *raw, target, *effects], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    mixed = np.fromfile(target, dtype="<f4")
    if rng.random() < 0.4:
        noise = rng.standard_normal(mixed.size).astype(np.float32)
        if rng.random() < 0.5:  # a darker, pinker noise
            noise = np.cumsum(noise) * 0.02
            noise -= np.convolve(noise, np.ones(256) / 256, mode="same")
        level = np.sqrt(np.mean(mixed ** 2)) / (np.sqrt(np.mean(noise ** 2)) + 1e-12)
        mixed = mixed + noise * level * 10 ** (-rng.uniform(20, 50) / 20)
    return np.clip(mixed, -1, 1).astype(np.float32)


def expression(rng, duration):
    """Vibrato depth (controller 1) and expression swells (controller 11) over a phrase."""
    controls = [(0.0, 1, int(rng.choice([0, 0, 20, 50, 90]))), (0.0, 11, 127)]
    if rng.random() < 0.4:
        low = int(rng.integers(40, 110))
        for step in range(int(duration / 0.1)):
            phase = np.sin(np.pi * step * 0.1 / max(0.5, duration / rng.integers(1, 4)))
            controls.append((step * 0.1, 11, int(low + (127 - low) * abs(phase))))
    return controls


def plan_clips(rng, cls, durations, available):
    clips = []
    for duration in durations:
        if cls == "drums":
            clips.append({"class": cls, "program": int(rng.choice(available)), "duration": duration,
                          "notes": drum_notes(rng, duration), "controls": [(0.0, 11, 127)]})
        else:
            clips.append({"class": cls, "program": int(rng.choice(available)), "duration": duration,
                          "notes": melodic_notes(rng, cls, duration), "controls": expression(rng, duration)})
    return clips


def render_clips(font, cls, durations, seed, held_out):
    """The mixed clips of one class played by one font, one per duration; a clip that the font
    leaves silent (a programme or kit it lacks) is dropped. Half of the vocal clips are sung by
    espeak-ng and take the length of their phrase."""
    engine, source = {**TRAIN_FONTS, **HELD_OUT_FONTS}[font]
    rng = np.random.default_rng(seed)
    if cls == "drums":
        available = [0] if font == "freepats" else DRUM_KITS
    else:
        available = PROGRAMS[cls]
        if font == "freepats":
            present = freepats_programs()
            available = [p for p in available if p in present]
    sung = len(durations) // 2 if cls == "vocal" else 0
    clips = plan_clips(rng, cls, durations[sung:], available)
    results = []
    with tempfile.TemporaryDirectory(prefix="quenda-render-") as tmp:
        midi, starts = phrase_track(clips)
        midi_path = os.path.join(tmp, "phrases.mid")
        wav_path = os.path.join(tmp, "phrases.wav")
        midi.save(midi_path)
        render_midi(engine, source, midi_path, wav_path)
        rendering = read_wav_mono(wav_path)
        for clip, start in zip(clips, starts):
            begin = int(round(start * SAMPLE_RATE))
            end = begin + int(round((clip["duration"] + TAIL_SECONDS) * SAMPLE_RATE))
            results.append(rendering[begin:end])
        voices = HELD_OUT_VOICES if held_out else TRAIN_VOICES
        variants = HELD_OUT_VARIANTS if held_out else TRAIN_VARIANTS
        for _ in range(sung):
            results.append(sung_phrase(rng, voices, variants, tmp))
        mixed = []
        # a generator of its own, so that the music and the mixes are the ones rendered before
        changes = np.random.default_rng(seed + TIMBRE_SEED)
        for samples in results:
            if samples.size == 0 or np.max(np.abs(samples)) < 0.003:
                continue
            if not held_out and changes.random() < TIMBRE_SHARE:
                samples = timbre(changes, samples, tmp)
            mixed.append(mix(rng, samples, tmp))
    return mixed


def render_class(task):
    font, cls, count, seed, held_out, out_dir = task
    lengths = np.random.default_rng(seed + 500)
    durations = [clip_duration(lengths) for _ in range(count)]
    mixed = render_clips(font, cls, durations, seed, held_out)
    path = os.path.join(out_dir, font, f"{cls}.npz")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    np.savez(path, *mixed)
    return font, cls, len(mixed), count


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--work", required=True)
    parser.add_argument("--train-per-class", type=int, default=320)
    parser.add_argument("--held-out-per-class", type=int, default=40)
    parser.add_argument("--seed", type=int, default=20261218)
    parser.add_argument("--held-out-only", action="store_true",
                        help="render the held-out fonts alone (to measure a model file on them)")
    args = parser.parse_args()
    out_dir = os.path.join(args.work, "clips")
    tasks = []
    sets = [(True, HELD_OUT_FONTS, args.held_out_per_class)]
    if not args.held_out_only:
        sets.insert(0, (False, TRAIN_FONTS, args.train_per_class))
    for held_out, fonts, count in sets:
        for font in sorted(fonts):
            for c_index, cls in enumerate(CLASSES):
                seed = args.seed + 1000 * SEED_BLOCKS.index(font) + c_index
                tasks.append((font, cls, count, seed, held_out, out_dir))
    manifest = {"train": [] if args.held_out_only else sorted(TRAIN_FONTS), "held_out": sorted(HELD_OUT_FONTS),
                "counts": {}}
    with multiprocessing.Pool(worker_count()) as pool:
        for font, cls, kept, asked in pool.imap_unordered(render_class, tasks):
            manifest["counts"].setdefault(font, {})[cls] = kept
            if kept < asked:
                print(f"render: {font}/{cls}: {asked - kept} silent clips dropped", file=sys.stderr)
    with open(os.path.join(out_dir, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)
    print("render: clips per font:", {font: sum(c.values()) for font, c in sorted(manifest["counts"].items())})


if __name__ == "__main__":
    main()
