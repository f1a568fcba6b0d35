/*
 * Works out which ruler ticks fall in a visible stretch of timeline and labels them. Both tick
 * functions follow one path: reject views that can't be measured, pick the finest spacing that
 * keeps ticks far enough apart, turn the view's edges into a first and last tick index, then
 * compute each tick from its index. Seconds use a fixed step table, while musical ticks use
 * strides of one beat or whole bars.
 */
#include <vEditorEngine/document/TimeRuler.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace ve::TimeRuler {

namespace {

// Every whole number up to 2^53 is exact in a double: tick indexes and label times are held
// below it before they become integers.
constexpr double largestExactCount = 9007199254740992.0;

// A view that can be measured: finite edges, some width and a positive zoom.
bool isDrawable(double minX, double width, double pointsPerSecond)
{
    return std::isfinite(minX) && std::isfinite(width) && std::isfinite(pointsPerSecond) && width > 0
           && pointsPerSecond > 0;
}

} // namespace

double secondsStep(double pointsPerSecond, double minimumSpacing)
{
    constexpr double coarsest = stepTable.back();
    // Written as a negation so that a NaN zoom also takes this branch.
    if (!(pointsPerSecond > 0)) {
        return coarsest;
    }
    // The seconds that minimumSpacing covers: 60 points at 50 points per second is 1.2 s, so the 2
    // s step is chosen. The first match is the smallest only because stepTable ascends.
    const double target = minimumSpacing / pointsPerSecond;
    for (const double step : stepTable) {
        if (step >= target) {
            return step;
        }
    }
    return coarsest;
}

std::vector<Tick> secondsTicks(double visibleMinX, double visibleWidth, double pointsPerSecond, double endSeconds,
                               double minimumSpacing)
{
    if (!isDrawable(visibleMinX, visibleWidth, pointsPerSecond)) {
        return {};
    }
    const double step = secondsStep(pointsPerSecond, minimumSpacing);
    const double end = std::min(endSeconds, (visibleMinX + visibleWidth) / pointsPerSecond);
    // Also true when endSeconds is NaN, since std::min then returns its first argument.
    if (!(end >= 0)) {
        return {};
    }
    // Time starts at 0: a view reaching further left gets its first tick at 0 s.
    const double first = std::max(std::ceil(visibleMinX / pointsPerSecond / step), 0.0);
    const double last = std::min(std::floor(end / step), largestExactCount);
    // A view lying between two ticks has none: from 2.2 s to 2.8 s with a 1 s step, first is 3 and
    // last is 2.
    if (!(last >= first)) {
        return {};
    }
    std::vector<Tick> ticks;
    const auto lastIndex = static_cast<std::int64_t>(last);
    for (auto i = static_cast<std::int64_t>(first); i <= lastIndex; ++i) {
        // Multiplying the index, rather than adding steps up, keeps rounding errors from
        // accumulating and gives a tick the same time wherever the view starts.
        const double seconds = static_cast<double>(i) * step;
        ticks.push_back({pointsPerSecond * seconds, seconds, secondsLabel(seconds, step)});
    }
    return ticks;
}

std::string secondsLabel(double seconds, double step)
{
    const double t = seconds > 0 ? std::min(seconds, largestExactCount) : 0.0;
    const auto whole = static_cast<std::int64_t>(std::trunc(t));
    const std::int64_t minutes = whole / 60;
    char text[64];
    // Whole-second labels drop the fraction instead of rounding it: 65.9 s reads "1:05".
    if (step >= 1) {
        std::snprintf(text, sizeof text, "%" PRId64 ":%02d", minutes, static_cast<int>(whole % 60));
    } else {
        // Steps of 0.1, 0.2 and 0.5 need one decimal, finer ones two. The width counts the point
        // as well, so 4 pads to "05.5" and 5 to "05.25".
        const bool tenths = step >= 0.1;
        std::snprintf(text, sizeof text, "%" PRId64 ":%0*.*f", minutes, tenths ? 4 : 5, tenths ? 1 : 2,
                      t - 60.0 * static_cast<double>(minutes));
    }
    return text;
}

std::array<std::int64_t, 8> musicalStrides(int beats)
{
    const std::int64_t b = std::max(beats, 1);
    // Ascending, with one bar at index 1; musicalTicks() relies on both. In 4/4 these are 1, 4, 8,
    // 16 … 256 beats.
    return {1, b, 2 * b, 4 * b, 8 * b, 16 * b, 32 * b, 64 * b};
}

std::vector<MusicalTick> musicalTicks(double visibleMinX, double visibleWidth, double pointsPerSecond,
                                      const Tempo& tempo, double minimumSpacing)
{
    if (!isDrawable(visibleMinX, visibleWidth, pointsPerSecond)) {
        return {};
    }
    const double secondsPerBeat = (4.0 / tempo.signature.noteValue) * (60.0 / tempo.bpm);
    const double pointsPerBeat = pointsPerSecond * secondsPerBeat;
    // Tempo fields set directly, such as a bpm or note value of 0, can make the beat width zero,
    // negative, infinite or NaN.
    if (!(pointsPerBeat > 0) || !std::isfinite(pointsPerBeat)) {
        return {};
    }
    const std::array<std::int64_t, 8> strides = musicalStrides(tempo.signature.beats);
    // In 4/4 at 120 BPM and 20 points per second a beat is 10 points wide. For a spacing of 60,
    // strides of 1 and 4 beats give 10 and 40, so 8 beats (80 points) is taken.
    const auto wideEnough = std::find_if(strides.begin(), strides.end(), [&](std::int64_t stride) {
        return static_cast<double>(stride) * pointsPerBeat >= minimumSpacing;
    });
    const std::int64_t stride = wideEnough != strides.end() ? *wideEnough : strides.back();
    const double stridePoints = static_cast<double>(stride) * pointsPerBeat;

    const double first = std::max(std::ceil(visibleMinX / stridePoints), 0.0);
    // The second limit is divided by the stride because j is multiplied by it below: the beat
    // index itself must stay within 2^53.
    const double last = std::min(std::floor((visibleMinX + visibleWidth) / stridePoints),
                                 std::floor(largestExactCount / static_cast<double>(stride)));
    if (!(last >= first)) {
        return {};
    }
    const std::int64_t beatsPerBar = strides.at(1);
    std::vector<MusicalTick> ticks;
    const auto lastIndex = static_cast<std::int64_t>(last);
    for (auto j = static_cast<std::int64_t>(first); j <= lastIndex; ++j) {
        const std::int64_t beatIndex = j * stride;
        // In 4/4, beat index 9 is bar 9 / 4 + 1 = 3 and beat 9 % 4 + 1 = 2, labelled "3.2".
        const std::int64_t bar = beatIndex / beatsPerBar + 1;
        const std::int64_t beatInBar = beatIndex % beatsPerBar;
        char label[48];
        // True only for the one-beat stride in bars of several beats. Other strides are whole
        // bars, so the bar number is enough and isBar holds for each tick.
        if (stride < beatsPerBar) {
            std::snprintf(label, sizeof label, "%" PRId64 ".%" PRId64, bar, beatInBar + 1);
        } else {
            std::snprintf(label, sizeof label, "%" PRId64, bar);
        }
        const auto beat = static_cast<double>(beatIndex);
        ticks.push_back({beat * pointsPerBeat, beat * secondsPerBeat, label, beatInBar == 0});
    }
    return ticks;
}

} // namespace ve::TimeRuler
