#include <vEditorEngine/waveform/ColumnReduction.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ve::waveform {

namespace {

constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();

// A NaN fails the comparison and an infinity exceeds the largest float: 0 for both. Written as a
// comparison the compiler makes a mask of, where std::isfinite became a branch per bin.
float finite(float value)
{
    return std::fabs(value) <= std::numeric_limits<float>::max() ? value : 0.0F;
}

// A column boundary in bins; past the 64-bit range it is past every bin.
inline std::int64_t binBoundary(double bins)
{
    return saturatingInteger(bins).value_or(int64Max);
}

// A column of one or two bins, every column at its level's own zoom: bins `lo` and `last` read
// once each (the same bin when one), with no loop to mispredict. The same values, to the bit, as
// `binRun` over them: the min and max compare in the same order, and halving the sum of squares
// is the division by two. The mean square goes to `meanSquare`, its root taken later.
WaveformColumn oneOrTwoBins(const float* mins, const float* maxs, const float* squares, std::int64_t lo,
                            std::int64_t last, double& meanSquare)
{
    if (squares != nullptr) {
        const double first = finite(squares[lo]);
        const double second = finite(squares[last]);
        // Weights rather than branches: which columns hold one bin follows no pattern a branch
        // predictor learns. The second square times 0 adds nothing, and 1 · sum is the sum.
        const auto two = static_cast<std::size_t>(last != lo);
        static constexpr double weights[2] = {0.0, 1.0};
        static constexpr double means[2] = {1.0, 0.5};
        meanSquare = (first * first + second * second * weights[two]) * means[two];
    }
    return {std::min(finite(mins[lo]), finite(mins[last])), std::max(finite(maxs[lo]), finite(maxs[last])), 0};
}

// A column of the bins [lo, hi), at least one; its mean square to `meanSquare`.
WaveformColumn binRun(const float* mins, const float* maxs, const float* squares, std::int64_t lo, std::int64_t hi,
                      double& meanSquare)
{
    float min = finite(mins[lo]);
    float max = finite(maxs[lo]);
    for (std::int64_t b = lo + 1; b < hi; ++b) {
        min = std::min(min, finite(mins[b]));
        max = std::max(max, finite(maxs[b]));
    }
    if (squares != nullptr) {
        double sum = 0;
        for (std::int64_t b = lo; b < hi; ++b) {
            const double r = finite(squares[b]);
            sum += r * r;
        }
        meanSquare = sum / static_cast<double>(hi - lo);
    }
    return {min, max, 0};
}

// The RMS of `n` columns from their mean squares: roots rounded as std::sqrt's (IEEE's), two to
// an instruction where the processor has SSE2, a scalar root costing as much as a pair.
void rootsInto(WaveformColumn* out, const double* meanSquares, std::int64_t n)
{
    std::int64_t j = 0;
#if defined(__SSE2__)
    for (; j + 1 < n; j += 2) {
        const __m128d roots = _mm_sqrt_pd(_mm_loadu_pd(meanSquares + j));
        out[j].rms = static_cast<float>(_mm_cvtsd_f64(roots));
        out[j + 1].rms = static_cast<float>(_mm_cvtsd_f64(_mm_unpackhi_pd(roots, roots)));
    }
#endif
    for (; j < n; ++j) {
        out[j].rms = static_cast<float>(std::sqrt(meanSquares[j]));
    }
}

#if defined(__SSE2__)
// Columns of one or two bins, four at a time: the common tile, whose zoom lies between its level's
// bin and twice that. Each column reads the pair of bins at its first bin and keeps the second
// only where the column holds two; a one-bin column's mean square (a² + a²) · 0.5 is a² exactly,
// so one formula serves both, to the bit the same as `oneOrTwoBins`. Damaged bins are not masked
// here: a block that holds one is left to the scalar columns, which mask them.
namespace vectorised {

// For columns whose zoom is up to two bins and whose bounds stay below 2^31, converted to 32 bits
// as they are to 64 (bounds past the run's end, never read, may not be).
constexpr double boundLimit = 2147483647.0;
constexpr std::int64_t block = 256;

// x[lo] and x[lo + 1] of four columns starting at the bins `lo`.
inline void firstAndNext(const float* x, const std::int32_t* lo, __m128& first, __m128& next)
{
    // Through the loads of unaligned 64-bit pairs, which may read any type.
    const auto pairs = [x](std::int32_t one, std::int32_t other) {
        const __m128 low = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(x + one)));
        return _mm_loadh_pi(low, reinterpret_cast<const __m64*>(x + other));
    };
    const __m128 low = pairs(lo[0], lo[1]);
    const __m128 high = pairs(lo[2], lo[3]);
    first = _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
    next = _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
}

// float(sqrt((a² + b²) · 0.5)) lane by lane, the squares and roots in doubles.
inline __m128 roots(__m128 a, __m128 b)
{
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d a0 = _mm_cvtps_pd(a);
    const __m128d a1 = _mm_cvtps_pd(_mm_movehl_ps(a, a));
    const __m128d b0 = _mm_cvtps_pd(b);
    const __m128d b1 = _mm_cvtps_pd(_mm_movehl_ps(b, b));
    const __m128d low = _mm_mul_pd(_mm_add_pd(_mm_mul_pd(a0, a0), _mm_mul_pd(b0, b0)), half);
    const __m128d high = _mm_mul_pd(_mm_add_pd(_mm_mul_pd(a1, a1), _mm_mul_pd(b1, b1)), half);
    return _mm_movelh_ps(_mm_cvtpd_ps(_mm_sqrt_pd(low)), _mm_cvtpd_ps(_mm_sqrt_pd(high)));
}

// Four columns' minima, maxima and RMS, one array each, written as four 12-byte columns.
inline void store(WaveformColumn* out, __m128 min, __m128 max, __m128 rms)
{
    const __m128 minMaxLow = _mm_unpacklo_ps(min, max);                              // m0 M0 m1 M1
    const __m128 minMaxHigh = _mm_unpackhi_ps(min, max);                             // m2 M2 m3 M3
    const __m128 rmsLow = _mm_shuffle_ps(rms, minMaxLow, _MM_SHUFFLE(3, 2, 1, 0));   // r0 r1 m1 M1
    const __m128 rmsHigh = _mm_shuffle_ps(rms, minMaxHigh, _MM_SHUFFLE(3, 2, 3, 2)); // r2 r3 m3 M3
    auto* to = reinterpret_cast<float*>(out);
    static_assert(sizeof(WaveformColumn) == 3 * sizeof(float));
    _mm_storeu_ps(to, _mm_shuffle_ps(minMaxLow, rmsLow, _MM_SHUFFLE(2, 0, 1, 0)));      // m0 M0 r0 m1
    _mm_storeu_ps(to + 4, _mm_shuffle_ps(rmsLow, minMaxHigh, _MM_SHUFFLE(1, 0, 1, 3))); // M1 r1 m2 M2
    _mm_storeu_ps(to + 8, _mm_shuffle_ps(rmsHigh, rmsHigh, _MM_SHUFFLE(1, 3, 2, 0)));   // r2 m3 M3 r3
}

// Up to `count` (at most a block) columns from `firstColumn`, in whole fours, while the next
// column's first bin leaves a second bin to read; how many it wrote. None when a bin it read is not
// finite or a column held more than two bins: the scalar columns then take the block.
std::int64_t columns(const float* mins, const float* maxs, const float* squares, std::int64_t bins,
                     std::int64_t firstColumn, std::int64_t count, double perBin, WaveformColumn* out)
{
    alignas(16) std::int32_t bounds[block + 4];
    const std::int64_t groups = std::min(count, block) / 4;
    // Column c's first bin, trunc(c · perBin), for the columns and the one after the last.
    const __m128d scale = _mm_set1_pd(perBin);
    const __m128d two = _mm_set1_pd(2);
    __m128d column = _mm_add_pd(_mm_set1_pd(static_cast<double>(firstColumn)), _mm_set_pd(1, 0));
    for (std::int64_t k = 0; k <= groups * 4; k += 4) {
        const __m128i low = _mm_cvttpd_epi32(_mm_mul_pd(column, scale));
        column = _mm_add_pd(column, two);
        const __m128i high = _mm_cvttpd_epi32(_mm_mul_pd(column, scale));
        column = _mm_add_pd(column, two);
        _mm_store_si128(reinterpret_cast<__m128i*>(bounds + k), _mm_unpacklo_epi64(low, high));
    }
    const __m128i twoBins = _mm_set1_epi32(2);
    __m128 damaged = _mm_setzero_ps();
    __m128i wide = _mm_setzero_si128();
    std::int64_t g = 0;
    for (; g < groups && bounds[g * 4 + 4] <= bins - 2; ++g) {
        const std::int32_t* lo = bounds + g * 4;
        const __m128i first = _mm_load_si128(reinterpret_cast<const __m128i*>(lo));
        const __m128i span = _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lo + 1)), first);
        // All ones, a NaN, where the column holds one bin.
        const __m128 oneBin = _mm_castsi128_ps(_mm_cmplt_epi32(span, twoBins));
        wide = _mm_or_si128(wide, _mm_cmpgt_epi32(span, twoBins));
        __m128 minFirst;
        __m128 minNext;
        __m128 maxFirst;
        __m128 maxNext;
        firstAndNext(mins, lo, minFirst, minNext);
        firstAndNext(maxs, lo, maxFirst, maxNext);
        __m128 rms = _mm_setzero_ps();
        if (squares != nullptr) {
            __m128 squareFirst;
            __m128 squareNext;
            firstAndNext(squares, lo, squareFirst, squareNext);
            // Not finite where a square read is not: squared in doubles, finite values stay finite.
            const __m128 squareLast = _mm_or_ps(_mm_andnot_ps(oneBin, squareNext), _mm_and_ps(oneBin, squareFirst));
            rms = roots(squareFirst, squareLast);
        }
        // A sum of finite values stays finite but for an overflow, a false alarm the scalar columns
        // settle; a damaged value read makes it infinite or NaN. The next bins count even where a
        // column holds one: one damaged there sends the block to the scalar columns too.
        const __m128 values = _mm_add_ps(_mm_add_ps(_mm_add_ps(minFirst, minNext), _mm_add_ps(maxFirst, maxNext)), rms);
        // x − x is 0 for a finite x and NaN otherwise.
        damaged = _mm_or_ps(damaged, _mm_sub_ps(values, values));
        // As std::min and std::max over (first, last): last where it is below (above), else first;
        // a NaN in place of the next bin where the column holds one gives first.
        store(out + g * 4, _mm_min_ps(_mm_or_ps(minNext, oneBin), minFirst),
              _mm_max_ps(_mm_or_ps(maxNext, oneBin), maxFirst), rms);
    }
    const __m128i flags = _mm_or_si128(_mm_castps_si128(damaged), wide);
    return _mm_movemask_epi8(_mm_cmpeq_epi32(flags, _mm_setzero_si128())) == 0xFFFF ? g * 4 : 0;
}

} // namespace vectorised
#endif

float peakOf(std::optional<std::pair<float, float>> range)
{
    return range ? std::max(-range->first, range->second) : 0.0F;
}

} // namespace

std::optional<std::pair<float, float>> extremes(const PeakPyramid& pyramid, std::int64_t first, std::int64_t end)
{
    const std::vector<Level>& levels = pyramid.levels();
    if (first == end || levels.empty() || end < 1) {
        return std::nullopt;
    }
    const std::int64_t base = levels.front().binSize;
    const auto finestBins = static_cast<std::int64_t>(levels.front().mins.size());
    if (base <= 0 || finestBins == 0) {
        return std::nullopt;
    }
    first = std::max<std::int64_t>(first, 0);
    if (first >= end) {
        return std::nullopt;
    }
    const std::int64_t from = first / base;
    const std::int64_t to = std::min(end / base + (end % base != 0 ? 1 : 0), finestBins);
    if (from >= to) {
        return std::nullopt;
    }
    float lo = std::numeric_limits<float>::max();
    float hi = -std::numeric_limits<float>::max();
    const auto levelCount = static_cast<std::int64_t>(levels.size());
    for (std::int64_t position = from; position < to;) {
        std::int64_t k = 0;
        for (std::int64_t i = 1; i < levelCount && i < 62; ++i) {
            const std::int64_t span = std::int64_t{1} << i;
            if (position % span != 0 || span > to - position
                || position / span >= static_cast<std::int64_t>(levels[static_cast<std::size_t>(i)].mins.size())) {
                break;
            }
            k = i;
        }
        const Level& level = levels[static_cast<std::size_t>(k)];
        const auto index = static_cast<std::size_t>(position >> k);
        const std::int64_t span = std::int64_t{1} << k;
        if (k > 0 && !(std::isfinite(level.mins[index]) && std::isfinite(level.maxs[index]))) {
            // A coarse bin made from a damaged sample: read its finest bins one by one.
            const Level& finest = levels.front();
            for (std::int64_t bin = position; bin < position + span; ++bin) {
                lo = std::min(lo, finite(finest.mins[static_cast<std::size_t>(bin)]));
                hi = std::max(hi, finite(finest.maxs[static_cast<std::size_t>(bin)]));
            }
        } else {
            lo = std::min(lo, finite(level.mins[index]));
            hi = std::max(hi, finite(level.maxs[index]));
        }
        position += span;
    }
    return std::pair{lo, hi};
}

float windowPeak(const PeakPyramid& pyramid, std::int64_t first, std::int64_t count)
{
    if (count <= 0) {
        return 0;
    }
    std::int64_t end = 0;
    if (__builtin_add_overflow(first, count, &end)) {
        end = int64Max;
    }
    return peakOf(extremes(pyramid, first, end));
}

float filePeak(const PeakPyramid& pyramid)
{
    const std::vector<Level>& levels = pyramid.levels();
    if (levels.empty() || levels.back().mins.empty()) {
        return 0;
    }
    const auto scan = [](const Level& level, bool& damaged) {
        float lo = 0;
        float hi = 0;
        for (std::size_t i = 0; i < level.mins.size(); ++i) {
            damaged = damaged || !std::isfinite(level.mins[i]) || !std::isfinite(level.maxs[i]);
            lo = i == 0 ? finite(level.mins[i]) : std::min(lo, finite(level.mins[i]));
            hi = i == 0 ? finite(level.maxs[i]) : std::max(hi, finite(level.maxs[i]));
        }
        return std::max(-lo, hi);
    };
    bool damaged = false;
    const float coarse = scan(levels.back(), damaged);
    if (!damaged || levels.size() == 1) {
        return coarse;
    }
    // The coarsest bins carry a damaged sample: the finest level tells the rest.
    return scan(levels.front(), damaged);
}

float normalisingGain(float peak, float displayScale)
{
    const float scale = std::isfinite(displayScale) ? displayScale : 1.0F;
    if (!std::isfinite(peak) || peak <= 0) {
        return scale;
    }
    const float factor = 0.92F / peak;
    return scale * std::clamp(factor, 1.0F, 10.0F);
}

std::int64_t reduceColumns(const PeakPyramid& pyramid, std::int64_t firstColumn, std::int64_t count,
                           double samplesPerPixel, bool rms, WaveformColumn* out)
{
    const std::vector<Level>& levels = pyramid.levels();
    if (count <= 0 || levels.empty() || !(samplesPerPixel > 0) || !std::isfinite(samplesPerPixel)) {
        return 0;
    }
    const Level& level = levels[static_cast<std::size_t>(pyramid.levelIndex(samplesPerPixel))];
    const auto bins = static_cast<std::int64_t>(level.mins.size());
    if (bins == 0 || level.binSize <= 0) {
        return 0;
    }
    const bool withRMS = rms && !levels.front().rms.empty() && level.rms.size() == level.mins.size();
    const double perBin = samplesPerPixel / static_cast<double>(level.binSize);
    const float* mins = level.mins.data();
    const float* maxs = level.maxs.data();
    const float* squares = withRMS ? level.rms.data() : nullptr;
    std::int64_t i = 0;
    // Before the file's first frame: silence.
    for (; i < count && firstColumn < 0 && firstColumn + i < 0; ++i) {
        out[i] = {};
    }
    // Column c spans the bins from trunc(c · perBin) to trunc((c + 1) · perBin): one column's end
    // is the next one's start, the same double, while c + 1 is exact in a double.
    constexpr std::int64_t exactColumns = std::int64_t{1} << 53;
    // When every column lies below 2^53 and every boundary below 2^62, the boundaries need neither
    // overflow checks nor saturation: each is a plain conversion, to the same value.
    std::int64_t runEnd = 0;
    const bool plain = !__builtin_add_overflow(firstColumn, count, &runEnd) && runEnd < exactColumns
                       && static_cast<double>(runEnd + 1) * perBin < 4.6e18;
    // Columns go in blocks, their roots taken at the end of each.
    constexpr std::int64_t block = 256;
    double meanSquares[block];
    bool carried = false;
    bool ended = false;
    std::int64_t next = 0;
#if defined(__SSE2__)
    static_assert(block == vectorised::block);
    const bool fourAtATime = plain && perBin <= 2 && static_cast<double>(runEnd + 1) * perBin < vectorised::boundLimit;
#endif
    while (i < count && !ended) {
        const std::int64_t blockEnd = std::min(count, i + block);
#if defined(__SSE2__)
        if (fourAtATime) {
            i += vectorised::columns(mins, maxs, squares, bins, firstColumn + i, blockEnd - i, perBin, out + i);
            carried = false;
        }
#endif
        // The rest of the block one column at a time: its last few, the audio's end, a damaged bin.
        const std::int64_t blockStart = i;
        for (; i < blockEnd; ++i) {
            std::int64_t lo = next;
            if (plain) {
                if (!carried) {
                    lo = static_cast<std::int64_t>(static_cast<double>(firstColumn + i) * perBin);
                    carried = true;
                }
                if (lo >= bins) {
                    ended = true;
                    break;
                }
                next = static_cast<std::int64_t>(static_cast<double>(firstColumn + i + 1) * perBin);
            } else {
                std::int64_t column = 0;
                if (__builtin_add_overflow(firstColumn, i, &column)) {
                    ended = true;
                    break;
                }
                if (!carried) {
                    lo = binBoundary(static_cast<double>(column) * perBin);
                }
                if (lo >= bins) {
                    ended = true;
                    break;
                }
                next = binBoundary((static_cast<double>(column) + 1.0) * perBin);
                carried = column < exactColumns;
            }
            const std::int64_t hi = std::min(bins, std::max(next, lo + 1));
            double& meanSquare = meanSquares[i - blockStart];
            out[i] = hi - lo <= 2 ? oneOrTwoBins(mins, maxs, squares, lo, hi - 1, meanSquare)
                                  : binRun(mins, maxs, squares, lo, hi, meanSquare);
        }
        if (squares != nullptr) {
            rootsInto(out + blockStart, meanSquares, i - blockStart);
        }
    }
    return i;
}

} // namespace ve::waveform
