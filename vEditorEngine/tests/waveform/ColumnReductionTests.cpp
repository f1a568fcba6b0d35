/*
 * Checks that reduceColumns gives the same bits as a slow, plain reduction that finds and reduces
 * each column's bins on their own. Synthetic pyramids, some with damaged values written into them,
 * go through both at many zooms and column ranges, with and without RMS. The number of columns
 * written is compared first, then each column by its bit patterns, so a difference in rounding or
 * in the sign of a zero fails too.
 */
#include <vEditorEngine/waveform/ColumnReduction.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace {

using ve::WaveformColumn;

// The column rule read literally: every column's bins found and reduced on their own.
std::vector<WaveformColumn> literalColumns(const ve::PeakPyramid& pyramid, std::int64_t firstColumn,
                                           std::int64_t count, double samplesPerPixel, bool rms)
{
    // A NaN or an infinity counts as 0 before it is compared or summed. Comparing with a NaN is
    // false either way, so left in place it would make the result depend on the order of the bins.
    const auto finite = [](float value) { return std::isfinite(value) ? value : 0.0F; };
    const ve::Level& level = pyramid.levels()[static_cast<std::size_t>(pyramid.levelIndex(samplesPerPixel))];
    const auto bins = static_cast<std::int64_t>(level.mins.size());
    // How many bins of the chosen level one column spans. It is below 1 when the zoom is finer
    // than the bins.
    const double perBin = samplesPerPixel / static_cast<double>(level.binSize);
    const auto at = [](const std::vector<float>& values, std::int64_t bin) {
        return values[static_cast<std::size_t>(bin)];
    };
    std::vector<WaveformColumn> columns;
    for (std::int64_t i = 0; i < count; ++i) {
        std::int64_t column = 0;
        // A column number past the largest 64-bit integer does not exist, so the row ends there
        // instead of wrapping round to negative columns.
        if (__builtin_add_overflow(firstColumn, i, &column)) {
            break;
        }
        // Columns before frame 0 are blank but still written, so they count: a request from -300
        // begins with 300 of them.
        if (column < 0) {
            columns.push_back({});
            continue;
        }
        const std::int64_t max64 = std::numeric_limits<std::int64_t>::max();
        const std::int64_t lo = ve::waveform::saturatingInteger(static_cast<double>(column) * perBin).value_or(max64);
        // Later columns start no earlier than this one, so the first that starts past the last bin
        // ends the row. This is why fewer than `count` columns may come back.
        if (lo >= bins) {
            break;
        }
        // The 1 is added after the conversion to double, and this order is part of the rule. For
        // column 2^53 + 1 the sum stays at 2^53, while converting column + 1 would give 2^53 + 2.
        const std::int64_t next =
            ve::waveform::saturatingInteger((static_cast<double>(column) + 1.0) * perBin).value_or(max64);
        // A column covers at least one bin, and none past the end. At 17.3 samples a pixel over
        // bins of 64, column 1 runs from 0.27 to 0.54; both give bin 0, so `lo + 1` makes it that
        // one bin.
        const std::int64_t hi = std::min(bins, std::max(next, lo + 1));
        // Starts from the first bin, and std::min and std::max keep their first argument when the
        // two are equal. The earlier of two zeros therefore gives the sign: minima of 0.0 then
        // -0.0 leave 0.0, and the other order leaves -0.0.
        WaveformColumn out{finite(at(level.mins, lo)), finite(at(level.maxs, lo)), 0};
        for (std::int64_t b = lo + 1; b < hi; ++b) {
            out.min = std::min(out.min, finite(at(level.mins, b)));
            out.max = std::max(out.max, finite(at(level.maxs, b)));
        }
        if (rms && !level.rms.empty()) {
            // Summed in double, where the square of the largest float still fits; in float it
            // would be infinite.
            double sum = 0;
            for (std::int64_t b = lo; b < hi; ++b) {
                const double r = finite(at(level.rms, b));
                sum += r * r;
            }
            // Divided by the number of bins covered, with damaged ones counted as 0 and not left
            // out. When RMS is not asked for, or the level has none, the field stays 0.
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
    // One damaged bin in each array, each at a different place, so that a bad value in one array
    // cannot hide behind another's.
    mins[101] = std::numeric_limits<float>::quiet_NaN();
    maxs[517] = std::numeric_limits<float>::infinity();
    rms[1203] = -std::numeric_limits<float>::infinity();
    return ve::PeakPyramid(std::move(mins), std::move(maxs), std::move(rms), 64);
}

// 3,000 finest bins of 64 frames, every one finite, with the values `marks` names written over them.
struct Mark {
    // The enumerators are also the indices of the three arrays in markedPyramid, so their order
    // and the array's size belong together.
    enum Array { min, max, rms } array;
    std::size_t bin;
    float value;
};
ve::PeakPyramid markedPyramid(std::initializer_list<Mark> marks)
{
    std::vector<float> arrays[3];
    for (int k = 0; k < 3000; ++k) {
        const float a = static_cast<float>(std::abs(std::sin(k * 0.23) * std::cos(k * 0.017))) + 1e-3F * (k % 5);
        arrays[Mark::min].push_back(-a * 0.77F);
        arrays[Mark::max].push_back(a);
        arrays[Mark::rms].push_back(a * 0.37F + 1e-4F * static_cast<float>(k % 11));
    }
    // Written before the pyramid is built, so the coarser levels are made from the marked values
    // too. The bin is not checked against the range: it must be below 3,000.
    for (const Mark& mark : marks) {
        arrays[mark.array][mark.bin] = mark.value;
    }
    return ve::PeakPyramid(std::move(arrays[Mark::min]), std::move(arrays[Mark::max]), std::move(arrays[Mark::rms]),
                           64);
}

// Compares bit patterns because == would take 0.0 and -0.0 as equal and a NaN as different from
// itself.
bool sameBits(const WaveformColumn& a, const WaveformColumn& b)
{
    return std::bit_cast<std::uint32_t>(a.min) == std::bit_cast<std::uint32_t>(b.min)
           && std::bit_cast<std::uint32_t>(a.max) == std::bit_cast<std::uint32_t>(b.max)
           && std::bit_cast<std::uint32_t>(a.rms) == std::bit_cast<std::uint32_t>(b.rms);
}

// The columns reduceColumns writes, bit for bit those of the rule read literally, and at least one.
void expectTheColumnRule(const ve::PeakPyramid& pyramid, std::int64_t firstColumn, std::int64_t count,
                         double samplesPerPixel, bool rms)
{
    const std::vector<WaveformColumn> expected = literalColumns(pyramid, firstColumn, count, samplesPerPixel, rms);
    // Has room for the full count, though fewer may be written; the comparison below stays within
    // the expected columns.
    std::vector<WaveformColumn> out(static_cast<std::size_t>(count));
    const std::int64_t written =
        ve::waveform::reduceColumns(pyramid, firstColumn, count, samplesPerPixel, rms, out.data());
    ASSERT_EQ(written, static_cast<std::int64_t>(expected.size()));
    // Without this a case whose range holds no columns would pass with nothing compared. A failed
    // ASSERT leaves this helper alone, so the caller goes on to its next case.
    ASSERT_GT(written, 0);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(sameBits(out[i], expected[i])) << "column " << i;
    }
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
    // At 17.3 samples a pixel, columns 0 to 3 all start in bin 0. The audio has 2,000 × 64 =
    // 128,000 frames, so at 75 samples a pixel the last column is 1706 and 207 of the 4,000 asked
    // for are written.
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

// Zooms of up to two bins a column, reduced several columns at a time: runs of any length, damaged
// bins, values whose sum overflows and signed zeros give the bits of the column rule all the same.
TEST(ColumnReduction, ColumnsOfUpToTwoBinsHoldTheBitsOfTheirOwnBinsWhateverTheRun)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Two of these added in float give infinity though each is finite, so a search for damaged
    // bins that looked at a sum would take sound ones for damaged.
    constexpr float largest = std::numeric_limits<float>::max();
    struct Case {
        const char* name;
        ve::PeakPyramid pyramid;
        std::int64_t firstColumn;
        std::int64_t count;
        // At 117.2 a column spans about 1.83 bins, so the 3,000 bins end in column 1638. That
        // column starts in bin 2999 and has no second bin to read; from column 1500 this makes 139
        // columns of the 800 asked for.
        double samplesPerPixel;
    };
    // At 117.2 samples a pixel columns 109, 110 and 111 hold bins 199–200, 201–202 and 203–204.
    const Case cases[] = {
        {"one column", markedPyramid({}), 0, 1, 117.2},
        {"three columns, fewer than a group", markedPyramid({}), 11, 3, 117.2},
        {"seven columns, a group and three", markedPyramid({}), 5, 7, 117.2},
        {"a block and three more, from an odd column", markedPyramid({}), 13, 259, 100.3},
        {"across many blocks", markedPyramid({}), 0, 1500, 125.9},
        {"to the last bin, where no second bin follows", markedPyramid({}), 1500, 800, 117.2},
        {"a whole bin: one bin each", markedPyramid({}), 1, 1001, 128},
        {"below the bin: columns share a bin", markedPyramid({}), 0, 900, 40.5},
        {"at the coarser level's own zoom", markedPyramid({}), 0, 700, 310.7},
        {"a NaN minimum inside a block", markedPyramid({{Mark::min, 301, nan}}), 0, 600, 117.2},
        {"infinite maxima and minima", markedPyramid({{Mark::max, 77, inf}, {Mark::min, 78, -inf}}), 0, 600, 117.2},
        {"a NaN and an infinite RMS", markedPyramid({{Mark::rms, 640, nan}, {Mark::rms, 1641, -inf}}), 0, 1500, 117.2},
        {"a damaged first and last bin", markedPyramid({{Mark::max, 0, nan}, {Mark::rms, 2999, inf}}), 0, 2000, 117.2},
        {"finite values whose sum overflows",
         markedPyramid({{Mark::max, 400, largest}, {Mark::max, 401, largest}, {Mark::rms, 402, largest}}), 0, 600,
         117.2},
        {"signed zeros in either order",
         markedPyramid({{Mark::min, 199, 0.0F}, {Mark::min, 200, -0.0F}, {Mark::max, 199, -0.0F},
                        {Mark::max, 200, 0.0F}, {Mark::min, 203, -0.0F}, {Mark::min, 204, 0.0F},
                        {Mark::max, 201, 0.0F}, {Mark::max, 202, -0.0F}, {Mark::rms, 199, -0.0F}}),
         0, 300, 117.2},
        {"below the bin, to the last bin", markedPyramid({}), 4500, 300, 40.5},
    };
    for (const Case& c : cases) {
        // Both ways run for each case: without RMS the expected field is 0, so a value left in it
        // fails the comparison.
        for (const bool rms : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (rms ? ", with RMS" : ", min/max"));
            expectTheColumnRule(c.pyramid, c.firstColumn, c.count, c.samplesPerPixel, rms);
        }
    }
}

} // namespace
