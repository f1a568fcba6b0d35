#pragma once

// Tempo and meter, and the bars-beats-ticks positions derived from them. Musical time counts 480
// ticks per quarter note; a beat is one `noteValue` note.

#include <array>
#include <cstddef>
#include <string>

namespace ve {

struct TimeSignature {
    int beats = 4;     // per bar, at least 1
    int noteValue = 4; // the note that counts one beat: 1, 2, 4, 8 or 16

    static constexpr std::array<int, 5> allowedNoteValues{1, 2, 4, 8, 16};
    static const TimeSignature fourFour;
    // What the control bar offers, in order: 4/4, 3/4, 2/4, 6/8, 12/8, 9/8, 5/4, 7/8.
    static const std::array<TimeSignature, 8> presets;

    TimeSignature() = default;
    // Beats below 1 become 1; a note value not allowed becomes 4.
    TimeSignature(int beats, int noteValue);
    // Unchecked, for callers that set the fields as given (the engine's setTimeSignature).
    static TimeSignature unnormalized(int beats, int noteValue);

    bool isCompound() const; // 6/8, 9/8, 12/8 …: noteValue 8, beats a multiple of 3 and at least 4
    double noteQuarterNotes() const;
    double barQuarterNotes() const;
    double pulseQuarterNotes() const; // 1.5 when compound
    int pulsesPerBar() const;
    int subdivisionsPerPulse() const;
    int ticksPerBeat() const; // 1920 / noteValue

    bool operator==(const TimeSignature&) const = default;
    std::size_t hash() const;
};

struct Tempo {
    struct Position {
        int bar = 1;  // from 1
        int beat = 1; // from 1
        int tick = 0; // 0 … ticksPerBeat − 1
        bool operator==(const Position&) const = default;
    };

    static constexpr int ticksPerQuarter = 480;

    double bpm = 120; // quarter notes per minute, at least 1
    TimeSignature signature;

    Tempo() = default; // 120 BPM in 4/4
    // bpm raised to at least 1 (NaN gives 1); the signature as given.
    Tempo(double bpm, TimeSignature signature);
    // The signature beats/4, beats raised to at least 1.
    Tempo(double bpm, int beatsPerBar);

    double secondsPerQuarter() const;
    double secondsPerBeat() const;
    double secondsPerBar() const;
    double secondsPerPulse() const;
    double beatsAtSeconds(double t) const; // negative and NaN times count as 0
    double secondsAtBeats(double beats) const;
    // Negative and NaN times count as 0; non-finite and huge times are held within the integers.
    Position position(double t) const;
    std::string positionString(double t) const; // "2|2|240"

    bool operator==(const Tempo&) const = default;
};

} // namespace ve

template <> struct std::hash<ve::TimeSignature> {
    std::size_t operator()(const ve::TimeSignature& s) const { return s.hash(); }
};
