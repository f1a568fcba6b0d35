#pragma once

// A run of waveform columns of one channel of one clip at one zoom, the unit the tile cache builds
// and the overlay asks for, and the cold fallback: a coarser run of at most 64 columns over a
// visible range, cheap enough to build at once when nothing usable is cached.

#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ve {

namespace waveform {
struct UuidHash {
    std::size_t operator()(const QUuid& id) const { return static_cast<std::size_t>(qHash(id)); }
};
} // namespace waveform

struct WaveformTileDescriptor {
    QUuid clipID;
    std::int64_t channel = 0;
    std::int64_t firstColumn = 0; // from the clip's first column
    std::int64_t columnCount = 0;
    double samplesPerPixel = 0; // source samples per column

    bool operator==(const WaveformTileDescriptor&) const = default;
    std::size_t hash() const;
};

namespace WaveformColdFallbackPolicy {

struct Configuration {
    bool isEnabled = false;
    bool operator==(const Configuration&) const = default;
    // Enabled exactly when the variable "VEDITOR_WAVEFORM_COLD_FALLBACK" holds "1" (none: unset).
    static Configuration fromValue(const std::optional<std::string>& value);
    static Configuration fromProcessEnvironment();
};

struct CoarseRange {
    double samplesPerPixel = 0;
    std::int64_t firstColumn = 0;
    std::int64_t columnCount = 0;
    std::int64_t binFactor = 1; // fine columns per coarse column, a power of two up to 2^30
    bool operator==(const CoarseRange&) const = default;
};

// The coarse run over the fine columns [first, end) at `samplesPerPixel`: the smallest power-of-two
// factor that needs under 64 coarse columns, widened to whole coarse columns. None for an empty,
// reversed or negative range, a zoom not above 0, more than 64 columns at the largest factor, or
// arithmetic past the 64-bit range.
std::optional<CoarseRange> coarseDescriptor(std::int64_t first, std::int64_t end, double samplesPerPixel);

} // namespace WaveformColdFallbackPolicy

} // namespace ve

template <> struct std::hash<ve::WaveformTileDescriptor> {
    std::size_t operator()(const ve::WaveformTileDescriptor& descriptor) const { return descriptor.hash(); }
};
