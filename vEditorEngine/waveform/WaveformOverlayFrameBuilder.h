#pragma once

// One overlay frame as data: the card instances of the visible clips and one lane request per
// channel with its geometry, inks, gain, flags and the tile it wants, each clip where its preview
// (if any) puts it and at its row's opacity; the resolution of those
// requests into wave draws through the tile cache; and the byte layout of a frame's slot.

#include <vEditorEngine/document/Waveform.h>
#include <vEditorEngine/waveform/ClipRenderOverrideStore.h>
#include <vEditorEngine/waveform/ClipRenderSnapshot.h>
#include <vEditorEngine/waveform/WaveformGPUTypes.h>
#include <vEditorEngine/waveform/WaveformTileCache.h>
#include <vEditorEngine/waveform/WaveformTileDescriptor.h>

#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace ve {

namespace WaveformOverlayFrameBuilder {

// The clips drawn away from their snapshots' places, at most one per clip (the override store's).
using Previews = std::vector<ClipRenderOverrideStore::Override>;

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const Rect&) const = default;
};

struct LaneRequest {
    std::int64_t snapshotIndex = 0;
    QUuid clipID;
    std::int64_t channel = 0;
    WaveformTileDescriptor descriptor;
    double clipLeftX = 0; // drag offset included
    double laneTopY = 0;
    double laneHeight = 0;
    Rect cardRect;
    Float4 bodyColor{};
    Float4 coreColor{};
    Float4 edgeColor{};
    float gain = 1;
    std::uint32_t flags = 0;
    bool operator==(const LaneRequest&) const = default;
};

struct Frame {
    std::vector<WaveformCardInstance> cards;
    std::vector<LaneRequest> lanes;
};

struct Viewport {
    double contentOffsetX = 0;
    double contentOffsetY = 0;
    double width = 0;
    double height = 0;
    double pointsPerSecond = 80;
    double rowHeight = 96;
    // Points each row is drawn below its place (a row gliding after a reorder); missing rows: 0.
    std::vector<double> rowShifts = {};
    // Each row's opacity (a lane fading in as its track arrives); missing rows: 1.
    std::vector<double> rowOpacities = {};
};

struct LaneColors {
    Float4 body{};
    Float4 core{};
    Float4 edge{};
};

// Fraction of the visible span built on each side of a clip's tile: 0.25 … 0.45, from its id.
double marginFraction(const QUuid& clipID);
LaneColors laneColors(std::uint32_t colorRGB, bool isDarkAppearance);

Frame build(const std::vector<ClipRenderSnapshot>& snapshots,
            const Previews& previews, WaveformRenderMode renderMode,
            bool isDarkAppearance, const Viewport& viewport, float displayScale, const Float4& cardFillColor,
            float cardTintOpacity = 0);

// A card split by what its pixels need: where its fill covers a pixel wholly (a pixel or more
// inside each side, clear of the corners) it is drawn opaque and nothing under it is read; the rim
// (the four corners and a pixel along each side) is blended with the outline's coverage. A card
// not opaque, or whose corners leave no such interior, is all rim. In the card's coordinates.
struct CardPieces {
    std::vector<Rect> interior;
    std::vector<Rect> rim;
};
CardPieces cardPieces(const WaveformCardInstance& card, double pointsPerPixel);

WaveformWaveInstance makeWaveInstance(const LaneRequest& request, const WaveformTileDescriptor& tile,
                                      double requestedSamplesPerPixel);

// A lane ready to draw: its instance and the tile it reads.
struct WaveDraw {
    WaveformWaveInstance instance;
    TileBuffer tile;
    WaveformTileDescriptor tileDescriptor;
};
struct ResolvedLanes {
    std::vector<WaveDraw> draws;
    std::int64_t exact = 0;
    std::int64_t stale = 0;
    std::int64_t coarse = 0;
};
// Each request through the cache, in order, with one frame's build budget (8 synchronous, else 4).
ResolvedLanes resolveLanes(const Frame& frame, const std::vector<ClipRenderSnapshot>& snapshots,
                           const Previews& previews, const Viewport& viewport,
                           WaveformTileCache& cache, int budget);

// One tile to build ahead of need, for a row just outside the viewport.
struct WarmupItem {
    WaveformTileDescriptor descriptor;
    PeakPyramid pyramid;
    std::int64_t sourceSampleOffset = 0;
    bool includeRMS = false;
    std::int64_t row = 0;
    std::int64_t channel = 0;
    double verticalDistance = 0; // points between the row and the nearer edge of the viewport
};
// The tiles of the clips in rows wholly outside the viewport whose time span is visible, with the
// stored timing (no drag preview), nearest rows first, then by row and channel.
std::vector<WarmupItem> warmupItems(const std::vector<ClipRenderSnapshot>& snapshots, WaveformRenderMode renderMode,
                                    const Viewport& viewport);

// The layout of one frame slot: uniforms at 0, cards at 256, wave i at W + 256 × i.
struct SlotLayout {
    std::int64_t cardsOffset = 256;
    std::int64_t wavesOffset = 256;
    std::int64_t slotSize = 256;
    bool operator==(const SlotLayout&) const = default;
};
SlotLayout slotLayout(std::int64_t cards, std::int64_t waves);

} // namespace WaveformOverlayFrameBuilder

} // namespace ve
