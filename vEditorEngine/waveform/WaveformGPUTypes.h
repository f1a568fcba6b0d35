#pragma once

// The byte layouts that the CPU writes and the waveform shaders read: a tile's columns, the frame's
// constants and the card and wave instances. The shaders' uniform blocks declare the same fields in
// the same order; every size and offset here is part of that contract.

#include <array>
#include <cstddef>
#include <cstdint>

namespace ve {

using Float2 = std::array<float, 2>;
using Float4 = std::array<float, 4>;

struct WaveformColumn {
    float min = 0;
    float max = 0;
    float rms = 0; // 0 or more
    bool operator==(const WaveformColumn&) const = default;
};

struct FrameUniforms {
    Float2 viewportSizePoints{};
    Float2 contentOffsetPoints{}; // document point at the view's top-left corner
    float contentsScale = 1;      // physical pixels per point
    float _pad0 = 0;
    float _pad1 = 0;
    float _pad2 = 0;
    bool operator==(const FrameUniforms&) const = default;
};

struct alignas(16) WaveformCardInstance {
    Float2 originPoints{};
    Float2 sizePoints{};
    Float4 fillColor{}; // premultiplied sRGB
    float cornerRadius = 0;
    float _pad0 = 0;
    float _pad1 = 0;
    float _pad2 = 0;
    bool operator==(const WaveformCardInstance&) const = default;
};

// Bits of `flags`.
namespace WaveFlags {
inline constexpr std::uint32_t hasRMS = 1;
inline constexpr std::uint32_t fullMode = 2;
} // namespace WaveFlags

struct alignas(16) WaveformWaveInstance {
    Float2 laneOriginPoints{}; // x where the tile's first column starts, y the lane top
    Float2 laneSizePoints{};   // width of the tile's columns at the current zoom, lane height
    Float4 bodyColor{};
    Float4 coreColor{};
    Float4 edgeColor{};
    float tileFirstColumn = 0;     // CPU information only
    float tileColumnsPerPoint = 1; // requested samples per point / the tile's samples per column
    float gain = 1;
    float edgeWidthPoints = 0;
    std::uint32_t columnCount = 0;
    std::uint32_t flags = 0;
    Float2 cardOriginPoints{};
    Float2 cardSizePoints{};
    float cardCornerRadius = 0;
    float _pad0 = 0;
    bool operator==(const WaveformWaveInstance&) const = default;
};

static_assert(sizeof(WaveformColumn) == 12 && alignof(WaveformColumn) == 4);
static_assert(sizeof(FrameUniforms) == 32);
static_assert(offsetof(FrameUniforms, contentOffsetPoints) == 8 && offsetof(FrameUniforms, contentsScale) == 16);
static_assert(sizeof(WaveformCardInstance) == 48);
static_assert(offsetof(WaveformCardInstance, sizePoints) == 8 && offsetof(WaveformCardInstance, fillColor) == 16
              && offsetof(WaveformCardInstance, cornerRadius) == 32);
static_assert(sizeof(WaveformWaveInstance) == 112);
static_assert(offsetof(WaveformWaveInstance, laneSizePoints) == 8 && offsetof(WaveformWaveInstance, bodyColor) == 16
              && offsetof(WaveformWaveInstance, coreColor) == 32 && offsetof(WaveformWaveInstance, edgeColor) == 48
              && offsetof(WaveformWaveInstance, tileFirstColumn) == 64
              && offsetof(WaveformWaveInstance, tileColumnsPerPoint) == 68
              && offsetof(WaveformWaveInstance, gain) == 72 && offsetof(WaveformWaveInstance, edgeWidthPoints) == 76
              && offsetof(WaveformWaveInstance, columnCount) == 80 && offsetof(WaveformWaveInstance, flags) == 84
              && offsetof(WaveformWaveInstance, cardOriginPoints) == 88
              && offsetof(WaveformWaveInstance, cardSizePoints) == 96
              && offsetof(WaveformWaveInstance, cardCornerRadius) == 104);

} // namespace ve
