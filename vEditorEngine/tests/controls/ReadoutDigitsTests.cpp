// The digit groups of the rolling readouts: clock time and bars, beats and ticks, and the times
// and tempos outside what they can count.

#include <vEditorEngine/controls/ReadoutDigits.h>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace ve {
namespace {

// Each row turns a time into digit groups through ReadoutDigits::of and compares their joined
// text. Without a tempo the groups are minutes, seconds and a fraction; with one they are bar,
// beat and ticks, and the clock format no longer shows.
struct DigitsCase {
    const char* name;
    double time;
    TimecodeFormat format;
    int minMinutesDigits;
    std::optional<Tempo> tempo;
    const char* text;
};

Tempo digitsTempoOf(double bpm, int beats, int noteValue)
{
    Tempo tempo;
    tempo.bpm = bpm; // as given, unchecked, as the engine's setters may leave it
    // The unnormalized signature lets values such as 0 beats reach the digits, which must cope
    // with them.
    tempo.signature = TimeSignature::unnormalized(beats, noteValue);
    return tempo;
}

TEST(ReadoutDigitsTests, GroupsOfClockAndMusicalTime)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const auto cs = TimecodeFormat::centiseconds;
    const auto ms = TimecodeFormat::milliseconds;
    const Tempo fourFour = digitsTempoOf(120, 4, 4);
    // 0.125 s is 12.5 centiseconds, exact in binary, and rounds to 13. Infinity stops at 2^53
    // centiseconds: 90071992547409.92 s, or 1501199875790 minutes and 9.92 s. At 120 BPM a quarter
    // lasts 0.5 s and has 480 ticks, so 0.25 s reads 240; in 6/8 six eighths of 0.25 s fill a bar
    // at 1.5 s. A tempo or signature that cannot be counted reads as the first beat.
    const DigitsCase cases[] = {
        {"zero with two minute digits", 0, cs, 2, std::nullopt, "00:00.00"},
        {"halves round away from zero", 0.125, cs, 1, std::nullopt, "0:00.13"},
        {"milliseconds", 0.0625, ms, 1, std::nullopt, "0:00.063"},
        {"no hours", 3600, cs, 2, std::nullopt, "60:00.00"},
        {"negative reads zero", -4, cs, 1, std::nullopt, "0:00.00"},
        {"not a number reads zero", nan, cs, 1, std::nullopt, "0:00.00"},
        {"infinity saturates the minutes", inf, cs, 1, std::nullopt, "1501199875790:09.92"},
        {"bar one", 0, cs, 2, fourFour, "1|1|000"},
        {"half a beat", 0.25, cs, 2, fourFour, "1|1|240"},
        {"second beat", 0.5, cs, 2, fourFour, "1|2|000"},
        {"second bar", 2, cs, 2, fourFour, "2|1|000"},
        {"six-eight", 1.5, cs, 2, digitsTempoOf(120, 6, 8), "2|1|000"},
        {"note value zero", 3, cs, 2, digitsTempoOf(120, 4, 0), "1|1|000"},
        {"note value past 1920", 3, cs, 2, digitsTempoOf(120, 4, 3840), "1|1|000"},
        {"no beats", 3, cs, 2, digitsTempoOf(120, 0, 4), "1|1|000"},
        {"no tempo", 3, cs, 2, digitsTempoOf(0, 4, 4), "1|1|000"},
        {"tempo not a number", 3, cs, 2, digitsTempoOf(nan, 4, 4), "1|1|000"},
    };
    for (const DigitsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadoutDigits::of(c.time, c.format, c.minMinutesDigits, c.tempo).text().toStdString(), c.text);
    }
}

} // namespace
} // namespace ve
