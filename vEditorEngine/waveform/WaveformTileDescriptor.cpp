/*
 * Gives tile descriptors a hash for use as keys and works out the coarser run to build when
 * nothing usable is cached. The hash draws on the same five fields that equality compares, so
 * equal descriptors meet in one bucket. The range arithmetic checks for overflow and answers none
 * instead of wrapping.
 */
#include <vEditorEngine/waveform/WaveformTileDescriptor.h>

#include <vEditorEngine/document/Waveform.h>
#include <vEditorEngine/internal/Hashing.h>

namespace ve {

std::size_t WaveformTileDescriptor::hash() const
{
    std::size_t seed = internal::hashUuid(clipID);
    internal::combine(seed, std::hash<std::int64_t>{}(channel));
    internal::combine(seed, std::hash<std::int64_t>{}(firstColumn));
    internal::combine(seed, std::hash<std::int64_t>{}(columnCount));
    internal::combine(seed, internal::hashDouble(samplesPerPixel));
    return seed;
}

namespace WaveformColdFallbackPolicy {

Configuration Configuration::fromValue(const std::optional<std::string>& value)
{
    return {value && *value == "1"};
}

Configuration Configuration::fromProcessEnvironment()
{
    return fromValue(WaveformRenderingBackends::processEnvironment("VEDITOR_WAVEFORM_COLD_FALLBACK"));
}

std::optional<CoarseRange> coarseDescriptor(std::int64_t first, std::int64_t end, double samplesPerPixel)
{
    // Written as a negated comparison so that a NaN zoom is refused too.
    if (!(samplesPerPixel > 0) || first < 0 || first == end) {
        return std::nullopt;
    }
    std::int64_t span = 0;
    if (__builtin_sub_overflow(end, first, &span)) {
        return std::nullopt;
    }
    constexpr std::int64_t largestFactor = std::int64_t{1} << 30;
    std::int64_t factor = 1;
    int shift = 0;
    while (true) {
        std::int64_t padded = 0;
        if (__builtin_add_overflow(span, factor - 1, &padded)) {
            return std::nullopt;
        }
        // Rounds up. Stopping below 64 leaves room for one more column when the range straddles
        // coarse boundaries: [15, 1009) gives 63 at factor 16, but widens to coarse columns 0 to
        // 63, which is 64.
        if (factor >= largestFactor || padded / factor < 64) {
            break;
        }
        factor *= 2;
        ++shift;
    }
    std::int64_t paddedEnd = 0;
    if (__builtin_add_overflow(end, factor - 1, &paddedEnd)) {
        return std::nullopt;
    }
    const std::int64_t coarseFirst = first >> shift;
    const std::int64_t count = paddedEnd / factor - coarseFirst;
    // A reversed range leaves the loop at factor 1 and ends here with a negative count.
    if (count < 1 || count > 64) {
        return std::nullopt;
    }
    return CoarseRange{samplesPerPixel * static_cast<double>(factor), coarseFirst, count, factor};
}

} // namespace WaveformColdFallbackPolicy

} // namespace ve
