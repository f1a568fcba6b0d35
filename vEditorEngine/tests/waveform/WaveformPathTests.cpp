// The shape canvas's reductions and outlines.

#include "WaveformTestSupport.h"

#include <vEditorEngine/waveform/WaveformPath.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

namespace Path = ve::WaveformPath;
using namespace ve::wavetest;

// Bins of 2 frames: bin k spans ±k / 10, RMS k / 20.
ve::PeakPyramid steps()
{
    std::vector<float> mins;
    std::vector<float> maxs;
    std::vector<float> rms;
    // Eight bins make 16 frames. Since each bin has its own value, a result tells which bin it was
    // read from.
    for (int k = 0; k < 8; ++k) {
        mins.push_back(-static_cast<float>(k) / 10);
        maxs.push_back(static_cast<float>(k) / 10);
        rms.push_back(static_cast<float>(k) / 20);
    }
    return pyramidOf(mins, maxs, rms, 2);
}

TEST(WaveformPathColumns, OnePairPerColumnUntilTheAudioEnds)
{
    const ve::PeakPyramid pyramid = steps();
    // 2 frames per point: one bin per column; columns 6 … 9 run out after two.
    const auto columns = Path::minMaxColumns(pyramid, 6, 4, 2);
    // Columns 6 and 7 read bins 6 and 7. Column 8 would start at frame 16, where the audio ends,
    // so the result is cut short and not padded with silence.
    ASSERT_EQ(columns.size(), 2U);
    EXPECT_FLOAT_EQ(columns[0].second, 0.6F);
    EXPECT_FLOAT_EQ(columns[1].first, -0.7F);
    // 1 frame per point: neighbouring columns share a bin.
    const auto fine = Path::minMaxColumns(pyramid, 0, 4, 1);
    ASSERT_EQ(fine.size(), 4U);
    // Frames 2 and 3 both lie in bin 1.
    EXPECT_EQ(fine[2], fine[3]);
    const auto rms = Path::rmsColumns(pyramid, 2, 1, 2);
    ASSERT_EQ(rms.size(), 1U);
    // Bin 2 has an RMS of 2 / 20 = 0.1. rmsColumns() mirrors it about zero to form a pair, while
    // rmsValues() below gives the plain value.
    EXPECT_FLOAT_EQ(rms[0].second, 0.1F);
    EXPECT_FLOAT_EQ(rms[0].first, -0.1F);
    EXPECT_EQ(Path::rmsValues(pyramid, 2, 1, 2), (std::vector<float>{0.1F}));
    // Columns before frame 0 are silent rather than read before the bins.
    const auto early = Path::minMaxColumns(pyramid, -2, 3, 2);
    ASSERT_EQ(early.size(), 3U);
    // The two columns before the audio keep their places in the result, so column 0 is still found
    // at index 2.
    EXPECT_EQ(early[0], (Path::Pair{0, 0}));
    // Requests that cannot be answered give an empty list: no columns, a scale that is not a
    // number, no bins, and a pyramid without RMS data.
    EXPECT_TRUE(Path::minMaxColumns(pyramid, 0, 0, 2).empty());
    EXPECT_TRUE(Path::minMaxColumns(pyramid, 0, 4, std::numeric_limits<double>::quiet_NaN()).empty());
    EXPECT_TRUE(Path::minMaxColumns(ve::PeakPyramid(), 0, 4, 2).empty());
    EXPECT_TRUE(Path::rmsColumns(flatPyramid(8, 0.5F, 1, false), 0, 4, 1).empty());
}

TEST(WaveformPathPeaks, WindowAndFile)
{
    const ve::PeakPyramid pyramid = steps();
    // Six frames from 0 touch bins 0 to 2, so the peak is 0.2.
    EXPECT_FLOAT_EQ(Path::peakAmplitude(pyramid, 0, 6), 0.2F);
    // Start plus length would overflow here, so the length has to be held to the audio's end
    // before the two are added.
    EXPECT_FLOAT_EQ(Path::peakAmplitude(pyramid, 5, std::numeric_limits<std::int64_t>::max()), 0.7F);
    EXPECT_EQ(Path::peakAmplitude(pyramid, 0, 0), 0);
    // The audio has 16 frames, so a window starting at 100 holds none and its peak is 0.
    EXPECT_EQ(Path::peakAmplitude(pyramid, 100, 4), 0);
    EXPECT_FLOAT_EQ(Path::filePeakAmplitude(pyramid), 0.7F);
    EXPECT_EQ(Path::filePeakAmplitude(ve::PeakPyramid()), 0);
}

TEST(WaveformPathOutline, TopEdgeOutBottomEdgeBackHeldInTheLane)
{
    EXPECT_TRUE(Path::envelopePath({}, 0, 40, 1).isEmpty());
    const QPainterPath path = Path::envelopePath({{-0.5F, 0.5F}, {-1, 2}, {0, 0}}, 10, 40, 1);
    // Move, 2 lines along the top, 2 back along the bottom (the turn at the last column is one
    // point), and the closing line.
    ASSERT_EQ(path.elementCount(), 6);
    EXPECT_TRUE(path.toSubpathPolygons().front().isClosed());
    const auto at = [&](int i) { return QPointF(path.elementAt(i).x, path.elementAt(i).y); };
    // The lane's middle is at 20 and a full amplitude is 20 points, so 0.5 lands at 20 − 10 = 10
    // and −0.5 at 30. Neighbouring columns are one point apart, starting from x = 10.
    EXPECT_EQ(at(0), QPointF(10, 10));
    EXPECT_EQ(at(1), QPointF(11, 0)); // 2 is held at the top edge
    EXPECT_EQ(at(2), QPointF(12, 20));
    EXPECT_EQ(at(3), QPointF(11, 40));
    EXPECT_EQ(at(4), QPointF(10, 30));
    EXPECT_EQ(at(5), QPointF(10, 10));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const QPainterPath odd = Path::envelopePath({{nan, nan}}, 0, 40, 1);
    EXPECT_EQ(odd.elementAt(0).y, 20); // a NaN is drawn as silence
}

// The outline read literally: a move, a line to each point along the top and back along the
// bottom, and the closing line.
QPainterPath pointByPoint(const std::vector<Path::Pair>& columns, double originX, double laneHeight, double scale)
{
    QPainterPath path;
    const double half = laneHeight / 2;
    const auto y = [&](float value) {
        const double v = std::isfinite(value) ? value : 0.0;
        // The upper bound is held at 0 or more because std::clamp needs its bounds in order; a
        // negative lane height would break that.
        return std::clamp(half - v * half * scale, 0.0, std::max(laneHeight, 0.0));
    };
    const auto count = static_cast<int>(columns.size());
    // Reads the first column, so the list must not be empty.
    path.moveTo(originX, y(columns.front().second));
    for (int i = 1; i < count; ++i) {
        path.lineTo(originX + i, y(columns[static_cast<std::size_t>(i)].second));
    }
    // Starts at the last column again, now at its bottom. Where top and bottom coincide,
    // QPainterPath drops the line to the point it is already at, so the turn is one element.
    for (int i = count - 1; i >= 0; --i) {
        path.lineTo(originX + i, y(columns[static_cast<std::size_t>(i)].first));
    }
    path.closeSubpath();
    return path;
}

QImage filled(const QPainterPath& path)
{
    // Wide enough for 300 columns from an origin of 7.5, and taller than the 40-point lane, so
    // nothing the outline fills is cut off.
    QImage image(320, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Antialiasing makes parts of a pixel count, so small shifts of the outline can show up in the
    // comparison.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, QColor(0x30, 0xD1, 0x58, 158));
    return image;
}

TEST(WaveformPathOutline, HoldsTheElementsAndPixelsOfTheOutlineDrawnPointByPoint)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Path::Pair> wave;
    for (int i = 0; i < 300; ++i) {
        const auto a = static_cast<float>(std::sin(i * 0.13) * 0.8);
        // Every 50th column is raised by 2 to go past the lane's top and be held there. The lower
        // side is scaled by 0.7, so a mix-up of top and bottom would show.
        wave.emplace_back(-std::abs(a) * 0.7F, std::abs(a) + (i % 50 == 0 ? 2.0F : 0.0F));
    }
    // The last pair differs by about 1e-7, roughly 2e-6 of a point in a 40-point lane. It tests
    // whether both outlines judge "the same point" alike at the turn.
    std::vector<Path::Pair> turnWithin{{-0.5F, 0.5F}, {-0.2F, 0.3F}, {0.25F, 0.25F + 1e-7F}};
    struct Case {
        const char* name;
        std::vector<Path::Pair> columns;
        double originX;
        double scale;
    };
    const std::vector<Case> cases = {
        {"a waveform, some columns past the lane", wave, 0, 1.84},
        {"from a fractional origin", wave, 7.5, 1},
        {"silence: the turn is one point", std::vector<Path::Pair>(40, {0.0F, 0.0F}), 0, 1},
        {"a turn a float apart", turnWithin, 3, 1},
        {"damaged values", {{nan, 0.4F}, {-0.3F, nan}, {nan, nan}, {-0.1F, 0.1F}}, 0, 10},
        {"three columns", {{-0.5F, 0.5F}, {-1, 2}, {0, 0}}, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPainterPath expected = pointByPoint(c.columns, c.originX, 40, c.scale);
        const QPainterPath path = Path::envelopePath(c.columns, c.originX, 40, c.scale);
        // Stops this test on a mismatch, because the loop reads both paths by the same index.
        ASSERT_EQ(path.elementCount(), expected.elementCount());
        for (int i = 0; i < path.elementCount(); ++i) {
            EXPECT_EQ(path.elementAt(i).type, expected.elementAt(i).type) << "element " << i;
            // Compared exactly, without a tolerance: both outlines have to arrive at the same
            // coordinates, not merely close ones.
            EXPECT_EQ(path.elementAt(i).x, expected.elementAt(i).x) << "element " << i;
            EXPECT_EQ(path.elementAt(i).y, expected.elementAt(i).y) << "element " << i;
        }
        EXPECT_EQ(path.boundingRect(), expected.boundingRect());
        EXPECT_EQ(filled(path), filled(expected));
    }
}

} // namespace
