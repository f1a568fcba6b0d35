/*
 * Splits a time into minutes, seconds and a fraction, and into the digit columns of the readouts.
 * Text and clock columns both go through Timecode::layout(), so they round alike; musical columns
 * take their numbers from Tempo::position().
 */
#include <vEditorEngine/document/Timecode.h>

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>

namespace ve {

namespace {

// Every whole number up to 2^53 is exact in a double; larger or infinite counts are held here so
// that they convert to integers safely.
constexpr double largestExactCount = 9007199254740992.0;

// A count rounded half away from zero, with NaN and negatives as 0.
std::int64_t roundedCount(double value)
{
    // The negated test catches NaN too, which layout() passes on: std::max(NaN, 0.0) returns the
    // NaN.
    if (!(value > 0)) {
        return 0;
    }
    return static_cast<std::int64_t>(std::min(std::round(value), largestExactCount));
}

std::int64_t scaleOf(TimecodeFormat format)
{
    return format == TimecodeFormat::milliseconds ? 1000 : 100;
}

} // namespace

int TimecodeFormats::fractionDigits(TimecodeFormat format)
{
    return format == TimecodeFormat::milliseconds ? 3 : 2;
}

TimeCodeLayout Timecode::layout(TimecodeFormat format, double seconds)
{
    const std::int64_t scale = scaleOf(format);
    // Rounding whole units before the split lets the fraction carry: 59.996 s in centiseconds is
    // 5999.6, so 6000 units, giving 1:00.00 and never a fraction of 100.
    const std::int64_t units = roundedCount(static_cast<double>(scale) * std::max(seconds, 0.0));
    const std::int64_t whole = units / scale;
    TimeCodeLayout layout;
    layout.fraction = static_cast<int>(units % scale);
    layout.minutes = whole / 60;
    layout.seconds = static_cast<int>(whole % 60);
    return layout;
}

std::string Timecode::string(TimecodeFormat format, double seconds)
{
    const TimeCodeLayout split = layout(format, seconds);
    char text[64];
    // The fraction is zero-padded to the format's width, without which 5 hundredths would read as
    // ".5".
    std::snprintf(text, sizeof text, "%" PRId64 ":%02d.%0*d", split.minutes, split.seconds,
                  TimecodeFormats::fractionDigits(format), split.fraction);
    return text;
}

TimecodeReadoutModel::TimecodeReadoutModel(TimecodeFormat format, double seconds)
{
    const TimeCodeLayout split = Timecode::layout(format, seconds);
    minutes = digits(split.minutes, 1);
    this->seconds = digits(split.seconds, 2);
    fraction = digits(split.fraction, TimecodeFormats::fractionDigits(format));
}

std::vector<int> TimecodeReadoutModel::digits(std::int64_t value, int minimumCount)
{
    std::vector<int> result;
    std::int64_t rest = std::max<std::int64_t>(value, 0);
    // Digits come out least significant first and are reversed at the end. The push precedes the
    // test so that 0 still yields one digit.
    while (true) {
        result.push_back(static_cast<int>(rest % 10));
        if (rest <= 9) {
            break;
        }
        rest /= 10;
    }
    // Padding goes on before the reversal, so it ends up in front: 5 with a minimum of 2 becomes
    // 0, 5. Longer values are never cut.
    while (static_cast<int>(result.size()) < minimumCount) {
        result.push_back(0);
    }
    std::reverse(result.begin(), result.end());
    return result;
}

MusicalReadoutModel::MusicalReadoutModel(const Tempo::Position& position)
    : bars(TimecodeReadoutModel::digits(position.bar, 1))
    , beats(TimecodeReadoutModel::digits(position.beat, 1))
    , ticks(TimecodeReadoutModel::digits(position.tick, 3))
{
}

MusicalReadoutModel::MusicalReadoutModel(const Tempo& tempo, double seconds)
    : MusicalReadoutModel(tempo.position(seconds))
{
}

} // namespace ve
