/*
 * Reduces a window of a peak pyramid to one set of values per point column and traces such columns
 * as a closed outline. The column functions share one helper, which sizes a buffer to the audio,
 * lets waveform::reduceColumns fill it and trims it to what was filled; they then pick min and
 * max, or RMS, out of it. envelopePath works on the finished pairs alone and never sees the
 * pyramid. No state is kept between calls.
 */
#include <vEditorEngine/waveform/WaveformPath.h>

#include <vEditorEngine/waveform/ColumnReduction.h>

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ve::WaveformPath {

namespace {

std::vector<WaveformColumn> columnsOf(const PeakPyramid& pyramid, std::int64_t firstColumn, std::int64_t count,
                                      double samplesPerPoint, bool rms)
{
    std::vector<WaveformColumn> columns;
    // Written as a negated comparison so that a NaN zoom is rejected along with zero and negative
    // ones.
    if (count <= 0 || pyramid.levels().empty() || !(samplesPerPoint > 0)) {
        return columns;
    }
    // Never more than the audio holds (plus the silent columns before frame 0).
    const Level& finest = pyramid.levels().front();
    // Caps the allocation by the audio's length however large `count` is. 1000 bins of 256 frames
    // at 512 samples per point give 500 + 2 = 502 columns; starting at column -10 adds the 10
    // silent ones, making 512.
    const double audio = std::ceil(static_cast<double>(finest.mins.size())
                                   * static_cast<double>(std::max<std::int64_t>(finest.binSize, 1)) / samplesPerPoint)
                         + 2 + std::max(0.0, -static_cast<double>(firstColumn));
    const auto bounded = static_cast<std::int64_t>(std::min(static_cast<double>(count), audio));
    columns.resize(static_cast<std::size_t>(std::max<std::int64_t>(bounded, 0)));
    const std::int64_t filled =
        waveform::reduceColumns(pyramid, firstColumn, bounded, samplesPerPoint, rms, columns.data());
    columns.resize(static_cast<std::size_t>(filled));
    return columns;
}

bool hasRMS(const PeakPyramid& pyramid)
{
    return !pyramid.levels().empty() && !pyramid.levels().front().rms.empty();
}

} // namespace

float peakAmplitude(const PeakPyramid& pyramid, std::int64_t firstFrame, std::int64_t frameCount)
{
    return waveform::windowPeak(pyramid, firstFrame, frameCount);
}

float filePeakAmplitude(const PeakPyramid& pyramid)
{
    return waveform::filePeak(pyramid);
}

std::vector<Pair> minMaxColumns(const PeakPyramid& pyramid, std::int64_t firstColumn, std::int64_t count,
                                double samplesPerPoint)
{
    const std::vector<WaveformColumn> columns = columnsOf(pyramid, firstColumn, count, samplesPerPoint, false);
    std::vector<Pair> pairs;
    pairs.reserve(columns.size());
    for (const WaveformColumn& column : columns) {
        pairs.emplace_back(column.min, column.max);
    }
    return pairs;
}

std::vector<float> rmsValues(const PeakPyramid& pyramid, std::int64_t firstColumn, std::int64_t count,
                             double samplesPerPoint)
{
    std::vector<float> values;
    // Tested before reducing, so that missing RMS shows as an empty result rather than as a row of
    // columns.
    if (!hasRMS(pyramid)) {
        return values;
    }
    const std::vector<WaveformColumn> columns = columnsOf(pyramid, firstColumn, count, samplesPerPoint, true);
    values.reserve(columns.size());
    for (const WaveformColumn& column : columns) {
        values.push_back(column.rms);
    }
    return values;
}

// Mirrors each RMS value about zero, 0.25 becoming (-0.25, 0.25), so that envelopePath draws a
// band centred in the lane.
std::vector<Pair> rmsColumns(const PeakPyramid& pyramid, std::int64_t firstColumn, std::int64_t count,
                             double samplesPerPoint)
{
    const std::vector<float> values = rmsValues(pyramid, firstColumn, count, samplesPerPoint);
    std::vector<Pair> pairs;
    pairs.reserve(values.size());
    for (const float r : values) {
        pairs.emplace_back(-r, r);
    }
    return pairs;
}

QPainterPath envelopePath(const std::vector<Pair>& columns, double originX, double laneHeight, double scale)
{
    QPainterPath path;
    if (columns.empty() || !std::isfinite(originX) || !std::isfinite(laneHeight) || !std::isfinite(scale)) {
        return path;
    }
    const double half = laneHeight / 2;
    // With a lane of 100 and scale 1, 0.5 lands at 50 - 25 = 25; at scale 2, 0.75 gives -25 and is
    // held at 0. A non-finite value sits on the centre line. The upper bound is kept at 0 or more
    // because std::clamp needs its bounds in order.
    const auto y = [&](float value) {
        const double v = std::isfinite(value) ? value : 0.0;
        return std::clamp(half - v * half * scale, 0.0, std::max(laneHeight, 0.0));
    };
    const auto count = static_cast<std::int64_t>(columns.size());
    // Coordinates QPainterPath refuses (past ±1e128) or paths so short that their flags differ
    // by how they are made go point by point.
    if (count < 3 || std::abs(originX) + static_cast<double>(count) > 1e127) {
        path.moveTo(originX, y(columns.front().second));
        for (std::int64_t i = 1; i < count; ++i) {
            path.lineTo(originX + static_cast<double>(i), y(columns[static_cast<std::size_t>(i)].second));
        }
        for (std::int64_t i = count - 1; i >= 0; --i) {
            path.lineTo(originX + static_cast<double>(i), y(columns[static_cast<std::size_t>(i)].first));
        }
        path.closeSubpath();
        return path;
    }
    // Both edges as one polygon, added at once: lineTo's checks and bookkeeping per point were most
    // of a rebuild. A point equal to the one before it is left out, as lineTo leaves it out.
    QPolygonF outline(static_cast<qsizetype>(2 * count));
    QPointF* points = outline.data();
    qsizetype n = 0;
    const auto add = [&](double x, float value) {
        const QPointF point(x, y(value));
        // Neighbouring columns are one point apart in x, so at ordinary coordinates a point drops
        // out only at the right-hand turn, when the last column's max and min fall at the same
        // height.
        if (n == 0 || !(point == points[n - 1])) {
            points[n++] = point;
        }
    };
    for (std::int64_t i = 0; i < count; ++i) {
        add(originX + static_cast<double>(i), columns[static_cast<std::size_t>(i)].second);
    }
    for (std::int64_t i = count - 1; i >= 0; --i) {
        add(originX + static_cast<double>(i), columns[static_cast<std::size_t>(i)].first);
    }
    // Cuts off the slots of the points left out; they would otherwise be drawn as extra corners at
    // (0, 0).
    outline.resize(n);
    // One element more than the points, for the line that closes the outline. reserve takes an
    // int, hence the limit.
    path.reserve(static_cast<int>(std::min<qsizetype>(outline.size() + 1, std::numeric_limits<int>::max())));
    path.addPolygon(outline);
    path.closeSubpath();
    return path;
}

} // namespace ve::WaveformPath
