#pragma once

// Times as the readouts show them: minutes, seconds and a fraction ("1:05.25"), and the digit
// columns of the rolling readouts, for clock time and for bars, beats and ticks.

#include <vEditorEngine/document/Tempo.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ve {

// How many fraction digits a readout shows.
enum class TimecodeFormat { centiseconds, milliseconds };

namespace TimecodeFormats {
inline constexpr std::array<TimecodeFormat, 2> allCases{TimecodeFormat::centiseconds, TimecodeFormat::milliseconds};
int fractionDigits(TimecodeFormat format); // 2 or 3
} // namespace TimecodeFormats

// A time split for display. Minutes are not wrapped into hours.
struct TimeCodeLayout {
    std::int64_t minutes = 0;
    int seconds = 0;  // 0 … 59
    int fraction = 0; // hundredths or thousandths, by format

    bool operator==(const TimeCodeLayout&) const = default;
};

namespace Timecode {
// Rounded to the format's unit, halves away from zero. Negative and missing times count as 0;
// infinite and huge times are held at 2^53 units.
TimeCodeLayout layout(TimecodeFormat format, double seconds);
std::string string(TimecodeFormat format, double seconds); // "1:05.25", "1:05.254"
} // namespace Timecode

// The digits of a time for the rolling readout, most significant first.
struct TimecodeReadoutModel {
    std::vector<int> minutes;  // at least 1 digit
    std::vector<int> seconds;  // exactly 2
    std::vector<int> fraction; // the format's fraction digits

    TimecodeReadoutModel(TimecodeFormat format, double seconds);

    // The decimal digits of max(value, 0), zero-padded in front to minimumCount.
    static std::vector<int> digits(std::int64_t value, int minimumCount);

    bool operator==(const TimecodeReadoutModel&) const = default;
};

// The same for a bars-beats-ticks readout.
struct MusicalReadoutModel {
    std::vector<int> bars;  // at least 1 digit
    std::vector<int> beats; // at least 1
    std::vector<int> ticks; // at least 3

    explicit MusicalReadoutModel(const Tempo::Position& position);
    MusicalReadoutModel(const Tempo& tempo, double seconds); // the position of the time

    bool operator==(const MusicalReadoutModel&) const = default;
};

} // namespace ve
