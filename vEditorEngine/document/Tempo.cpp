/*
 * Turns a tempo and meter into durations and bar, beat and tick positions. Everything starts from
 * 60 / bpm, the seconds in a quarter note, which the signature scales to its beat, pulse or bar.
 * position() guards its own inputs because the public fields can bypass the constructors' limits,
 * and positionString() only formats its result.
 */
#include <vEditorEngine/document/Tempo.h>

#include <vEditorEngine/internal/Hashing.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace ve {

namespace {

// Below this many ticks the count is exact in both a double and a 64-bit integer.
constexpr double largestTickCount = 0x1p62;

// The NaN test has to come first: std::max(NaN, 1.0) compares false and would return the NaN.
double atLeastOne(double bpm)
{
    return std::isnan(bpm) ? 1 : std::max(bpm, 1.0);
}

// Negative times and NaN count as 0.
double nonNegative(double t)
{
    return t > 0 ? t : 0;
}

} // namespace

const TimeSignature TimeSignature::fourFour = TimeSignature::unnormalized(4, 4);

const std::array<TimeSignature, 8> TimeSignature::presets{
    TimeSignature::unnormalized(4, 4), TimeSignature::unnormalized(3, 4),  TimeSignature::unnormalized(2, 4),
    TimeSignature::unnormalized(6, 8), TimeSignature::unnormalized(12, 8), TimeSignature::unnormalized(9, 8),
    TimeSignature::unnormalized(5, 4), TimeSignature::unnormalized(7, 8),
};

// An out-of-range value is replaced on its own, without touching the other: 3/5 becomes 3/4 and
// 0/8 becomes 1/8.
TimeSignature::TimeSignature(int beats, int noteValue)
    : beats(std::max(beats, 1))
    , noteValue(std::find(allowedNoteValues.begin(), allowedNoteValues.end(), noteValue) != allowedNoteValues.end()
                    ? noteValue
                    : 4)
{
}

TimeSignature TimeSignature::unnormalized(int beats, int noteValue)
{
    TimeSignature signature;
    signature.beats = beats;
    signature.noteValue = noteValue;
    return signature;
}

bool TimeSignature::isCompound() const
{
    // The lower limit on beats keeps 3/8 simple: it has three pulses of an eighth, not one of a
    // dotted quarter.
    return noteValue == 8 && beats % 3 == 0 && beats >= 4;
}

double TimeSignature::noteQuarterNotes() const
{
    return 4.0 / noteValue;
}

double TimeSignature::barQuarterNotes() const
{
    return beats * 4.0 / noteValue;
}

double TimeSignature::pulseQuarterNotes() const
{
    // A compound pulse is three eighths, 3 × 0.5 quarter notes. In 6/8, two such pulses fill the 3
    // quarter notes of barQuarterNotes().
    return isCompound() ? 1.5 : 4.0 / noteValue;
}

int TimeSignature::pulsesPerBar() const
{
    return isCompound() ? beats / 3 : beats;
}

int TimeSignature::subdivisionsPerPulse() const
{
    return isCompound() ? 3 : 2;
}

int TimeSignature::ticksPerBeat() const
{
    return 1920 / noteValue;
}

std::size_t TimeSignature::hash() const
{
    std::size_t seed = 0;
    internal::combine(seed, std::hash<int>{}(beats));
    internal::combine(seed, std::hash<int>{}(noteValue));
    return seed;
}

Tempo::Tempo(double bpm, TimeSignature signature) : bpm(atLeastOne(bpm)), signature(signature) {}

Tempo::Tempo(double bpm, int beatsPerBar) : bpm(atLeastOne(bpm)), signature(std::max(beatsPerBar, 1), 4) {}

double Tempo::secondsPerQuarter() const
{
    return 60 / bpm;
}

double Tempo::secondsPerBeat() const
{
    // Quarter notes in a beat times seconds in a quarter: 6/8 at 120 BPM gives 0.5 × 0.5 = 0.25 s.
    return (4.0 / signature.noteValue) * (60 / bpm);
}

double Tempo::secondsPerBar() const
{
    return signature.beats * secondsPerBeat();
}

double Tempo::secondsPerPulse() const
{
    return (60 / bpm) * signature.pulseQuarterNotes();
}

double Tempo::beatsAtSeconds(double t) const
{
    return nonNegative(t) / secondsPerBeat();
}

double Tempo::secondsAtBeats(double beats) const
{
    // Unlike beatsAtSeconds(), this keeps the sign, so negative beats give negative seconds.
    return beats * secondsPerBeat();
}

Tempo::Position Tempo::position(double t) const
{
    // A signature set field by field may hold no beats or a note with no ticks: count one of each
    // rather than divide by zero.
    const int noteValue = std::max(signature.noteValue, 1);
    // Integer division gives 0 for note values above 1920, hence the floor of one tick.
    const int ticksPerBeat = std::max(1920 / noteValue, 1);
    const int beatsPerBar = std::max(signature.beats, 1);
    // The last tick of the last bar an int can number: where huge and infinite times end up.
    const Position last{std::numeric_limits<int>::max(), beatsPerBar, ticksPerBeat - 1};

    double beats = nonNegative(t) / ((4.0 / noteValue) * (60 / bpm));
    // Zero time over a zero beat length, or infinite over infinite, gives NaN, which no integer
    // can hold.
    if (std::isnan(beats)) {
        beats = 0;
    }
    // Rounding the total before splitting it lets a full beat carry: at 120 BPM in 4/4, 0.4999 s
    // is 479.9 ticks, so 480, shown as beat 2 tick 0.
    const double ticks = std::round(ticksPerBeat * beats); // halves away from zero
    if (!(ticks < largestTickCount)) {
        return last;
    }
    const auto totalTicks = static_cast<std::int64_t>(ticks);
    // At 120 BPM in 4/4, 2.75 s is 2640 ticks: beat index 5 with 240 left over, so bar index 1 and
    // the result 2|2|240.
    const std::int64_t beatIndex = totalTicks / ticksPerBeat;
    const std::int64_t barIndex = beatIndex / beatsPerBar;
    // Bars are numbered from 1, so the index must stay below the largest int for the + 1 to fit.
    if (barIndex >= std::numeric_limits<int>::max()) {
        return last;
    }
    return {static_cast<int>(barIndex + 1), static_cast<int>(beatIndex % beatsPerBar + 1),
            static_cast<int>(totalTicks % ticksPerBeat)};
}

std::string Tempo::positionString(double t) const
{
    const Position p = position(t);
    char text[48];
    std::snprintf(text, sizeof text, "%d|%d|%03d", p.bar, p.beat, p.tick);
    return text;
}

} // namespace ve
