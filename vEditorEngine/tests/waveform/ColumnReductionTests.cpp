#include <vEditorEngine/waveform/ColumnReduction.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using ve::WaveformColumn;

// The column rule read literally: every column's bins found and reduced on their own.
std::vector<WaveformColumn> literalColumns(const ve::PeakPyramid& pyramid, std::int64_t firstColumn,
                                           std::int64_t count, double samplesPerPixel, bool rms)
{
    const auto finite = [](float value) { return std::isfinite(value) ? value : 0.0F; };
    const ve::Level& level = pyramid.levels()[static_cast<std::size_t>(pyramid.levelIndex(samplesPerPixel))];
    const auto bins = static_cast<std::int64_t>(level.mins.size());
    const double perBin = samplesPerPixel / static_cast<double>(level.binSize);
    const auto at = [](const std::vector<float>& values, std::int64_t bin) {
        return values[static_cast<std::size_t>(bin)];
    };
    std::vector<WaveformColumn> columns;
    for (std::int64_t i = 0; i < count; ++i) {
        std::int64_t column = 0;
        if (__builtin_add_overflow(firstColumn, i, &column)) {
            break;
        }
        if (column < 0) {
            columns.push_back({});
            continue;
        }
        const std::int64_t max64 = std::numeric_limits<std::int64_t>::max();
        const std::int64_t lo = ve::waveform::saturatingInteger(static_cast<double>(column) * perBin).value_or(max64);
        if (lo >= bins) {
            break;
        }
        const std::int64_t next =
            ve::waveform::saturatingInteger((static_cast<double>(column) + 1.0) * perBin).value_or(max64);
        const std::int64_t hi = std::min(bins, std::max(next, lo + 1));
        WaveformColumn out{finite(at(level.mins, lo)), finite(at(level.maxs, lo)), 0};
        for (std::int64_t b = lo + 1; b < hi; ++b) {
            out.min = std::min(out.min, finite(at(level.mins, b)));
            out.max = std::max(out.max, finite(at(level.maxs, b)));
        }
        if (rms && !level.rms.empty()) {
            double sum = 0;
            for (std::int64_t b = lo; b < hi; ++b) {
                const double r = finite(at(level.rms, b));
                sum += r * r;
            }
            out.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(hi - lo)));
        }
        columns.push_back(out);
    }
    return columns;
}

// 2,000 finest bins of 64 frames with uneven values, a few of them damaged.
ve::PeakPyramid unevenPyramid()
{
    std::vector<float> mins;
    std::vector<float> maxs;
    std::vector<float> rms;
    for (int k = 0; k < 2000; ++k) {
        const float a = static_cast<float>(std::abs(std::sin(k * 0.37) * std::cos(k * 0.011))) + 1e-3F * (k % 7);
        mins.push_back(-a * 0.83F);
        maxs.push_back(a);
        rms.push_back(a * 0.41F + 1e-4F * static_cast<float>(k % 13));
    }
    mins[101] = std::numeric_limits<float>::quiet_NaN();
    maxs[517] = std::numeric_limits<float>::infinity();
    rms[1203] = -std::numeric_limits<float>::infinity();
    return ve::PeakPyramid(std::move(mins), std::move(maxs), std::move(rms), 64);
}

bool sameBits(const WaveformColumn& a, const WaveformColumn& b)
{
    return std::bit_cast<std::uint32_t>(a.min) == std::bit_cast<std::uint32_t>(b.min)
           && std::bit_cast<std::uint32_t>(a.max) == std::bit_cast<std::uint32_t>(b.max)
           && std::bit_cast<std::uint32_t>(a.rms) == std::bit_cast<std::uint32_t>(b.rms);
}

TEST(ColumnReduction, EveryColumnHoldsTheBitsOfItsOwnBins)
{
    const ve::PeakPyramid pyramid = unevenPyramid();
    struct Case {
        const char* name;
        std::int64_t firstColumn;
        std::int64_t count;
        double samplesPerPixel;
    };
    const Case cases[] = {
        {"below the finest bins: columns share a bin", 0, 900, 17.3},
        {"at a level's own zoom: one or two bins a column", 0, 1200, 200.7},
        {"a whole power of two: two bins each", 3, 700, 256},
        {"past the coarsest level: many bins a column", 0, 40, 60000},
        {"from before frame 0, across blocks of columns", -300, 1000, 90.1},
        {"ending where the audio does", 1500, 4000, 75},
        {"columns past 2^53, where c + 1 rounds", (std::int64_t{1} << 53) - 700, 1500, 1e-14},
    };
    for (const Case& c : cases) {
        for (const bool rms : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (rms ? ", with RMS" : ", min/max"));
            const std::vector<WaveformColumn> expected =
                literalColumns(pyramid, c.firstColumn, c.count, c.samplesPerPixel, rms);
            std::vector<WaveformColumn> out(static_cast<std::size_t>(c.count));
            const std::int64_t written =
                ve::waveform::reduceColumns(pyramid, c.firstColumn, c.count, c.samplesPerPixel, rms, out.data());
            ASSERT_EQ(written, static_cast<std::int64_t>(expected.size()));
            ASSERT_GT(written, 0);
            for (std::size_t i = 0; i < expected.size(); ++i) {
                ASSERT_TRUE(sameBits(out[i], expected[i])) << "column " << i;
            }
        }
    }
}

} // namespace
