/*
 * Turns clip snapshots, drag previews and a viewport into the data one overlay frame is drawn
 * from, with no drawing and no state kept between calls. `build` culls the clips, emits a card for
 * each one left and adds lane requests naming the tile columns wanted. `resolveLanes` then takes
 * that frame with the same snapshots, previews and viewport, because a request refers to its
 * snapshot by index, and pairs each request with the tile the cache gives. `warmupItems` repeats
 * the horizontal geometry for rows outside the viewport, so both must derive column ranges alike.
 * `cardPieces` and `slotLayout` are pure arithmetic on the results.
 */
#include <vEditorEngine/waveform/WaveformOverlayFrameBuilder.h>

#include <vEditorEngine/controls/EditorInk.h>
#include <vEditorEngine/waveform/ColumnReduction.h>

#include <algorithm>
#include <optional>
#include <cmath>
#include <limits>

namespace ve::WaveformOverlayFrameBuilder {

namespace {

// Where a clip is drawn and which part of its source it shows, from its preview or its snapshot.
// Times are in seconds, offsets in points.
struct Timing {
    double startTime = 0;
    double duration = 0;
    double sourceStart = 0;
    double offsetX = 0;
    double offsetY = 0;
    // True when the values come from a preview; `laneGain` then measures the peak instead of
    // taking the snapshot's stored one.
    bool overridden = false;
};

// A preview replaces the stored timing as a whole; nothing is mixed from the two. The first
// override with the clip's id is taken.
Timing timingOf(const ClipRenderSnapshot& snapshot, const Previews& previews)
{
    const auto preview = std::find_if(previews.begin(), previews.end(), [&](const ClipRenderOverrideStore::Override& each) {
        return each.clipID == snapshot.clipID;
    });
    if (preview != previews.end()) {
        return {preview->previewStartTime, preview->previewDuration, preview->previewSourceStart, preview->offsetX,
                preview->offsetY, true};
    }
    return {snapshot.startTime, snapshot.duration, snapshot.sourceStart, 0, 0, false};
}

// At most 10 points and never more than half of either side, so opposite corners can't overlap: a
// card 12 points wide gets 6. A negative size gives 0.
double cornerRadiusOf(double width, double height)
{
    return std::max(0.0, std::min({10.0, width / 2, height / 2}));
}

// ceil(duration × rate / spp) as a column count; 0 when not a positive finite number.
std::int64_t totalColumnsOf(double duration, double sampleRate, double samplesPerPixel)
{
    // 2 s at 48000 Hz with 600 samples per pixel makes 160 columns. A zero `samplesPerPixel`
    // yields infinity or not a number, which the next test turns into 0.
    const double columns = std::ceil(duration * sampleRate / samplesPerPixel);
    if (!std::isfinite(columns) || columns <= 0) {
        return 0;
    }
    return waveform::saturatingInteger(columns).value_or(0);
}

// Half-open: `end` is one past the last column. Columns count from the clip's left edge.
struct ColumnRange {
    std::int64_t first = 0;
    std::int64_t end = 0;
};

// The columns under a visible span, widened by a margin and kept inside the clip. The requested
// zoom has one column per point, so distances in points serve as column numbers. A span of 100 to
// 900 in a clip starting at 50, with fraction 0.25 and 2000 columns, has a margin of 200: the
// start 50 − 200 is raised to 0 and the end is 850 + 200, giving 0 to 1050.
std::optional<ColumnRange> columnRange(double spanLeft, double spanRight, double clipLeft, double fraction,
                                       std::int64_t totalColumns)
{
    const double width = spanRight - spanLeft;
    // At least one column, so a fraction of 0 still covers the columns next to the span's edges.
    const double marginValue = std::max(1.0, std::trunc(width * fraction));
    const double first = std::max(0.0, std::floor(spanLeft - clipLeft) - marginValue);
    const double end = std::min(std::ceil(spanRight - clipLeft) + marginValue, static_cast<double>(totalColumns));
    // Has to precede the conversions below, which are dereferenced unchecked. An empty range
    // counts as none.
    if (!std::isfinite(first) || !std::isfinite(end) || first >= end) {
        return std::nullopt;
    }
    return ColumnRange{*waveform::saturatingInteger(first), *waveform::saturatingInteger(end)};
}

// Gain from the largest absolute sample of the part shown. A preview can change that part, so its
// peak is read from the pyramid over the previewed window. `channel` must be a valid index into
// `pyramids`, as it is in `build`'s loop.
float laneGain(const ClipRenderSnapshot& snapshot, const Timing& timing, std::size_t channel, float displayScale)
{
    float peak = 0;
    if (timing.overridden) {
        const PeakPyramid& pyramid = snapshot.pyramids[channel];
        const auto window = ClipRenderSnapshot::window(timing.sourceStart, timing.duration, snapshot.sampleRate);
        // A window holding less than one sample has no extremes to measure, so the whole file's
        // peak stands in.
        if (window && window->count < 1) {
            peak = waveform::filePeak(pyramid);
        } else if (window) {
            // The minimum is negated to compare magnitudes: extremes of −0.8 and 0.5 give a peak
            // of 0.8. No extremes count as silence.
            const auto range = waveform::extremes(pyramid, window->first, window->end);
            peak = range ? std::max(-range->first, range->second) : 0.0F;
        }
    } else if (channel < snapshot.channelPeaks.size()) {
        peak = snapshot.channelPeaks[channel];
    }
    return waveform::normalisingGain(peak, displayScale);
}

// Takes straight colour components from 0 to 1 and scales them by alpha, the form the instances
// carry.
Float4 premultiplied(double red, double green, double blue, float alpha)
{
    return {static_cast<float>(red) * alpha, static_cast<float>(green) * alpha, static_cast<float>(blue) * alpha,
            alpha};
}

// The card's fill with the category's ink laid over it at `opacity` (source over, premultiplied),
// so the tint sits under the waveform as the shape canvas's card draws it.
Float4 tintedFill(const Float4& fill, std::uint32_t colorRGB, bool isDarkAppearance, float opacity)
{
    // Written as a negation so that an opacity that is not a number also leaves the fill
    // untouched.
    if (!(opacity > 0)) {
        return fill;
    }
    const float tint = std::min(opacity, 1.0F);
    const std::uint32_t ink = EditorInk::color(colorRGB, isDarkAppearance, EditorInk::ContrastTarget::graphic);
    // `under` is premultiplied already, so it is scaled only by what the tint lets through. With
    // tint 0.25, a full ink component over 0.4 gives 0.25 + 0.4 × 0.75 = 0.55. Alpha follows the
    // same rule, so an opaque fill stays opaque and `cardPieces` can still find an interior.
    const auto over = [&](std::uint32_t shift, float under) {
        return static_cast<float>((ink >> shift) & 0xFF) / 255.0F * tint + under * (1 - tint);
    };
    return {over(16, fill[0]), over(8, fill[1]), over(0, fill[2]), tint + fill[3] * (1 - tint)};
}

double rowShiftOf(const Viewport& viewport, std::int64_t row)
{
    return row >= 0 && static_cast<std::size_t>(row) < viewport.rowShifts.size()
               ? viewport.rowShifts[static_cast<std::size_t>(row)]
               : 0;
}

// 0 … 1; a row without one, or one not a number, is opaque.
float rowOpacityOf(const Viewport& viewport, std::int64_t row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= viewport.rowOpacities.size()) {
        return 1;
    }
    // The test for not a number comes first because `std::clamp` would pass such a value through,
    // and `build` would then drop the row instead of drawing it opaque.
    const double opacity = viewport.rowOpacities[static_cast<std::size_t>(row)];
    return std::isnan(opacity) ? 1.0F : static_cast<float>(std::clamp(opacity, 0.0, 1.0));
}

// Scales colour and alpha together; fading alpha alone would break the premultiplied form and
// leave the colour too bright.
Float4 faded(const Float4& premultipliedColor, float opacity)
{
    return {premultipliedColor[0] * opacity, premultipliedColor[1] * opacity, premultipliedColor[2] * opacity,
            premultipliedColor[3] * opacity};
}

} // namespace

// Hashes the 16 bytes of the id, then maps the remainder 0 to 200 onto 0.25 to 0.45. The result
// has to depend on the id alone: `build` and `warmupItems` both size their tiles with it, and
// differing fractions would make them ask for different column ranges.
double marginFraction(const QUuid& clipID)
{
    const QByteArray bytes = clipID.toRfc4122();
    std::uint64_t hash = 0x14650fb0739d0383ULL;
    for (const char byte : bytes) {
        // The cast keeps a byte above 127 from being sign-extended where `char` is signed, which
        // would change the hash's upper bits. The multiplication wraps around, as unsigned
        // arithmetic may.
        hash = (hash ^ static_cast<std::uint8_t>(byte)) * 0x100000001b3ULL;
    }
    return 0.25 + static_cast<double>(hash % 201) / 1000.0;
}

// One ink at three opacities, adjusted for the same contrast target as the card's tint. The ink is
// unpacked as red, green, blue from the high byte down.
LaneColors laneColors(std::uint32_t colorRGB, bool isDarkAppearance)
{
    const std::uint32_t ink = EditorInk::color(colorRGB, isDarkAppearance, EditorInk::ContrastTarget::graphic);
    const double red = ((ink >> 16) & 0xFF) / 255.0;
    const double green = ((ink >> 8) & 0xFF) / 255.0;
    const double blue = (ink & 0xFF) / 255.0;
    return {premultiplied(red, green, blue, EditorInk::waveBodyOpacity),
            premultiplied(red, green, blue, EditorInk::waveCoreOpacity),
            premultiplied(red, green, blue, EditorInk::waveEdgeOpacity)};
}

// Cards and lanes come out in snapshot order. A clip outside the viewport yields nothing; one that
// is visible but can't show a waveform yields only its card.
Frame build(const std::vector<ClipRenderSnapshot>& snapshots,
            const Previews& previews, WaveformRenderMode renderMode,
            bool isDarkAppearance, const Viewport& viewport, float displayScale, const Float4& cardFillColor,
            float cardTintOpacity)
{
    Frame frame;
    frame.cards.reserve(snapshots.size());
    frame.lanes.reserve(snapshots.size());
    const double visibleRight = viewport.contentOffsetX + viewport.width;
    const double visibleBottom = viewport.contentOffsetY + viewport.height;
    const double rowHeight = viewport.rowHeight;
    const double pointsPerSecond = viewport.pointsPerSecond;
    // The card keeps 5 points clear above and below, and the waveform band leaves 26 points at the
    // card's top and 4 at its bottom. A row of 96 gives a card of 86 and a band of 56.
    // `warmupItems` repeats these numbers, so change them together.
    const double cardHeight = rowHeight - 10;
    const double bandHeight = cardHeight - 26 - 4;
    // All gaps between the lanes together take at most a fifth of the band.
    const double gapBudget = 0.2 * bandHeight;
    for (std::size_t index = 0; index < snapshots.size(); ++index) {
        const ClipRenderSnapshot& snapshot = snapshots[index];
        const Timing timing = timingOf(snapshot, previews);
        const double rowTop = static_cast<double>(snapshot.row) * rowHeight + rowShiftOf(viewport, snapshot.row);
        const float opacity = rowOpacityOf(viewport, snapshot.row);
        // The comparisons are negated so that a value that is not a number fails them and the row
        // is skipped. A row that only touches the viewport's edge is out.
        if (!(viewport.contentOffsetY < rowTop + rowHeight) || !(rowTop < visibleBottom) || !(opacity > 0)) {
            continue; // also a lane not shown yet
        }
        // The drag offset is in points already, so it is added after the conversion: a start of 2
        // s at 80 points per second with an offset of 15 lies at 175.
        const double clipLeft = timing.offsetX + timing.startTime * pointsPerSecond;
        const double clipWidth = pointsPerSecond * timing.duration;
        const double clipRight = clipLeft + clipWidth;
        if (!(viewport.contentOffsetX < clipRight) || !(clipLeft < visibleRight)) {
            continue; // also culls a clip whose place is not a number
        }
        const double cardTop = timing.offsetY + rowTop + 5;
        const double radius = cornerRadiusOf(clipWidth, cardHeight);
        // Pushed before the waveform checks below, so a clip without pyramids, or in a row too low
        // for a band, still shows its card.
        frame.cards.push_back({{static_cast<float>(clipLeft), static_cast<float>(cardTop)},
                               {static_cast<float>(clipWidth), static_cast<float>(cardHeight)},
                               faded(tintedFill(cardFillColor, snapshot.colorRGB, isDarkAppearance, cardTintOpacity),
                                     opacity),
                               static_cast<float>(radius)});
        // Samples under one point: 48000 Hz at 80 points per second gives 600. The zoom is tested
        // first to avoid dividing by zero.
        const double samplesPerPixel = pointsPerSecond > 0 ? snapshot.sampleRate / pointsPerSecond : 0;
        if (!(bandHeight > 0) || snapshot.pyramids.empty() || !(pointsPerSecond > 0) || !(samplesPerPixel > 0)
            || !std::isfinite(samplesPerPixel)) {
            continue;
        }
        LaneColors colors = laneColors(snapshot.colorRGB, isDarkAppearance);
        // The same opacity as the card's, so card and waveform fade together.
        colors = {faded(colors.body, opacity), faded(colors.core, opacity), faded(colors.edge, opacity)};
        const double spanLeft = std::max(clipLeft, viewport.contentOffsetX);
        const double spanRight = std::min(visibleRight, clipRight);
        if (!(spanRight > spanLeft)) {
            continue;
        }
        const std::int64_t totalColumns = totalColumnsOf(timing.duration, snapshot.sampleRate, samplesPerPixel);
        if (totalColumns <= 0) {
            continue;
        }
        // Built wider than the visible span; `resolveLanes` later computes the narrower range the
        // viewport needs now.
        const auto range = columnRange(spanLeft, spanRight, clipLeft, marginFraction(snapshot.clipID), totalColumns);
        if (!range) {
            continue;
        }
        const auto channels = static_cast<double>(snapshot.pyramids.size());
        // A single channel has no gap, and the test keeps `channels - 1` from being a zero
        // divisor. In a band of 56 the budget is 11.2: two channels get a gap capped at 6 and
        // lanes of 25, four get gaps of about 3.73 and lanes of 11.2.
        const double gap = snapshot.pyramids.size() == 1 ? 0.0 : std::clamp(gapBudget / (channels - 1), 0.0, 6.0);
        const double laneHeight = std::max(0.0, (bandHeight - (channels - 1) * gap) / channels);
        if (!(laneHeight > 0)) {
            continue;
        }
        const Rect cardRect{clipLeft, cardTop, clipWidth, cardHeight};
        for (std::size_t channel = 0; channel < snapshot.pyramids.size(); ++channel) {
            const PeakPyramid& pyramid = snapshot.pyramids[channel];
            std::uint32_t flags = 0;
            if (renderMode == WaveformRenderMode::full) {
                flags = WaveFlags::fullMode;
                // RMS is announced only if the pyramid's first level holds it; outside full mode
                // no flag is set.
                if (!pyramid.levels().empty() && !pyramid.levels().front().rms.empty()) {
                    flags |= WaveFlags::hasRMS;
                }
            }
            const auto channelIndex = static_cast<std::int64_t>(channel);
            // `index` is the place in `snapshots`, not in `frame.cards`, which falls out of step
            // as soon as a clip is culled. With two lanes of 25 and a gap of 6, the tops lie 26
            // and 57 points below the card's.
            frame.lanes.push_back({static_cast<std::int64_t>(index),
                                   snapshot.clipID,
                                   channelIndex,
                                   {snapshot.clipID, channelIndex, range->first, range->end - range->first,
                                    samplesPerPixel},
                                   clipLeft,
                                   cardTop + 26 + static_cast<double>(channel) * (laneHeight + gap),
                                   laneHeight,
                                   cardRect,
                                   colors.body,
                                   colors.core,
                                   colors.edge,
                                   laneGain(snapshot, timing, channel, displayScale),
                                   flags});
        }
    }
    return frame;
}

// Interior and rim together cover the card exactly once. A gap would show as a hole, and an
// overlap would blend the rim over pixels already filled.
CardPieces cardPieces(const WaveformCardInstance& card, double pointsPerPixel)
{
    const double x = card.originPoints[0];
    const double y = card.originPoints[1];
    const double width = card.sizePoints[0];
    const double height = card.sizePoints[1];
    const double radius = card.cornerRadius;
    const double side = pointsPerPixel;
    // Below two pixels of radius the corners' ramp reaches past them into the middle.
    const bool opaque = card.fillColor[3] >= 1.0F - 1e-6F;
    // The strict size tests guarantee a middle with positive width and height, so no rectangle
    // below comes out empty or negative.
    if (!opaque || !(side > 0) || !(radius >= 2 * side) || !(width > 2 * radius) || !(height > 2 * radius)) {
        return {{}, {{x, y, width, height}}};
    }
    const double right = x + width;
    const double bottom = y + height;
    const double middleWidth = width - 2 * radius;
    const double middleHeight = height - 2 * radius;
    CardPieces pieces;
    // A tall middle piece and one narrower piece on each side between the corners. For a 100 × 86
    // card at the origin with radius 10 and a pixel of 0.5, these are 80 × 85 at (10, 0.5), 9.5 ×
    // 66 at (0.5, 10) and 9.5 × 66 at (90, 10).
    pieces.interior = {{x + radius, y + side, middleWidth, height - 2 * side},
                       {x + side, y + radius, radius - side, middleHeight},
                       {right - radius, y + radius, radius - side, middleHeight}};
    // Four corner squares, then strips one pixel thick along the top, bottom, left and right
    // between them.
    pieces.rim = {{x, y, radius, radius},
                  {right - radius, y, radius, radius},
                  {x, bottom - radius, radius, radius},
                  {right - radius, bottom - radius, radius, radius},
                  {x + radius, y, middleWidth, side},
                  {x + radius, bottom - side, middleWidth, side},
                  {x, y + radius, side, middleHeight},
                  {right - side, y + radius, side, middleHeight}};
    return pieces;
}

// Places a tile built at any zoom where its samples belong at the requested one. Both
// samples-per-pixel values must be positive, since the stretch divides and is divided by.
WaveformWaveInstance makeWaveInstance(const LaneRequest& request, const WaveformTileDescriptor& tile,
                                      double requestedSamplesPerPixel)
{
    // Tile columns per point. A tile at 300 samples per column drawn at 600 has a stretch of 2: if
    // it starts at column 400 and holds 1000 columns, it begins 200 points right of the clip's
    // edge and is 500 wide.
    const double stretch = requestedSamplesPerPixel / tile.samplesPerPixel;
    // Clamped before the narrowing cast, which would otherwise wrap a negative or very large
    // count.
    const auto count = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(tile.columnCount, 0, std::numeric_limits<std::uint32_t>::max()));
    WaveformWaveInstance instance;
    instance.laneOriginPoints = {static_cast<float>(request.clipLeftX + static_cast<double>(tile.firstColumn) / stretch),
                                 static_cast<float>(request.laneTopY)};
    instance.laneSizePoints = {static_cast<float>(static_cast<double>(tile.columnCount) / stretch),
                               static_cast<float>(request.laneHeight)};
    instance.bodyColor = request.bodyColor;
    instance.coreColor = request.coreColor;
    instance.edgeColor = request.edgeColor;
    instance.tileFirstColumn = static_cast<float>(tile.firstColumn);
    instance.tileColumnsPerPoint = static_cast<float>(stretch);
    instance.gain = request.gain;
    instance.edgeWidthPoints = 0.75F;
    instance.columnCount = count;
    instance.flags = request.flags;
    const Rect& card = request.cardRect;
    instance.cardOriginPoints = {static_cast<float>(card.x), static_cast<float>(card.y)};
    instance.cardSizePoints = {static_cast<float>(card.width), static_cast<float>(card.height)};
    // The same rule on the same size as in `build`, so the outline given to the wave matches its
    // card's corners.
    instance.cardCornerRadius = static_cast<float>(cornerRadiusOf(card.width, card.height));
    return instance;
}

// Draws keep the order of the requests. A request that fails a check or gets no tile is left out
// of both the draws and the counts, while its card stays in the frame.
ResolvedLanes resolveLanes(const Frame& frame, const std::vector<ClipRenderSnapshot>& snapshots,
                           const Previews& previews, const Viewport& viewport,
                           WaveformTileCache& cache, int budget)
{
    ResolvedLanes result;
    result.draws.reserve(frame.lanes.size());
    for (const LaneRequest& request : frame.lanes) {
        if (request.snapshotIndex < 0 || request.snapshotIndex >= static_cast<std::int64_t>(snapshots.size())) {
            continue;
        }
        const ClipRenderSnapshot& snapshot = snapshots[static_cast<std::size_t>(request.snapshotIndex)];
        if (request.channel < 0 || request.channel >= static_cast<std::int64_t>(snapshot.pyramids.size())) {
            continue;
        }
        const Timing timing = timingOf(snapshot, previews);
        const double requested = request.descriptor.samplesPerPixel;
        // The clip's start within its source, in samples: 1.5 s at 48000 Hz is 72000. Without a
        // representable offset the lane is skipped.
        const std::optional<std::int64_t> offset = waveform::saturatingInteger(timing.sourceStart * snapshot.sampleRate);
        if (!(requested > 0) || !offset) {
            continue;
        }
        // `clipLeftX` contains the preview's offset already, so only the duration is taken from
        // the timing here.
        const double spanLeft = std::max(request.clipLeftX, viewport.contentOffsetX);
        const double spanRight = std::min(viewport.contentOffsetX + viewport.width,
                                          request.clipLeftX + viewport.pointsPerSecond * timing.duration);
        if (!(spanRight > spanLeft)) {
            continue;
        }
        const std::int64_t totalColumns = totalColumnsOf(timing.duration, snapshot.sampleRate, requested);
        if (totalColumns <= 0) {
            continue;
        }
        // With fraction 0 this is the visible span plus one column on each side, within the clip.
        // For the viewport used in `build` it lies inside the descriptor's range, whose margin is
        // never smaller.
        const auto range = columnRange(spanLeft, spanRight, request.clipLeftX, 0, totalColumns);
        if (!range) {
            continue;
        }
        const auto tile = cache.resolve(request.descriptor, request.flags,
                                        snapshot.pyramids[static_cast<std::size_t>(request.channel)], range->first,
                                        range->end, *offset, budget, requested);
        if (!tile) {
            continue;
        }
        switch (tile->quality) {
        case WaveformTileCache::Resolved::Quality::exact: ++result.exact; break;
        case WaveformTileCache::Resolved::Quality::stale: ++result.stale; break;
        case WaveformTileCache::Resolved::Quality::coarse: ++result.coarse; break;
        }
        // The instance is made from the descriptor of the tile found, not the one requested,
        // because its columns and zoom may differ.
        result.draws.push_back({makeWaveInstance(request, tile->descriptor, requested), tile->buffer, tile->descriptor});
    }
    return result;
}

// Works from `startTime` and the viewport's offset without row shifts or opacities, and returns
// nothing when the rows are too low for a waveform or the zoom is not positive.
std::vector<WarmupItem> warmupItems(const std::vector<ClipRenderSnapshot>& snapshots, WaveformRenderMode renderMode,
                                    const Viewport& viewport)
{
    std::vector<WarmupItem> items;
    const double visibleRight = viewport.contentOffsetX + viewport.width;
    const double visibleBottom = viewport.contentOffsetY + viewport.height;
    const double bandHeight = viewport.rowHeight - 10 - 26 - 4;
    const double pointsPerSecond = viewport.pointsPerSecond;
    if (!(bandHeight > 0) || !(pointsPerSecond > 0)) {
        return items;
    }
    for (const ClipRenderSnapshot& snapshot : snapshots) {
        const double rowTop = static_cast<double>(snapshot.row) * viewport.rowHeight;
        // Together the two tests are the opposite of `build`'s row test for an unshifted row. A
        // row whose place is not a number is neither above nor below and is skipped.
        const bool above = viewport.contentOffsetY >= rowTop + viewport.rowHeight;
        const bool below = rowTop >= visibleBottom;
        if (!above && !below) {
            continue;
        }
        const double clipLeft = snapshot.startTime * pointsPerSecond;
        const double clipRight = clipLeft + pointsPerSecond * snapshot.duration;
        if (!(viewport.contentOffsetX < clipRight) || !(clipLeft < visibleRight) || snapshot.pyramids.empty()) {
            continue;
        }
        const double samplesPerPixel = snapshot.sampleRate / pointsPerSecond;
        if (!(samplesPerPixel > 0) || !std::isfinite(samplesPerPixel)) {
            continue;
        }
        const double spanLeft = std::max(clipLeft, viewport.contentOffsetX);
        const double spanRight = std::min(visibleRight, clipRight);
        if (!(spanRight > spanLeft)) {
            continue;
        }
        const std::int64_t total = totalColumnsOf(snapshot.duration, snapshot.sampleRate, samplesPerPixel);
        if (total <= 0) {
            continue;
        }
        // The same inputs as in `build` for a clip without a preview, so the descriptor equals the
        // one requested once the row scrolls in at the same horizontal position and zoom.
        const auto range = columnRange(spanLeft, spanRight, clipLeft, marginFraction(snapshot.clipID), total);
        const auto offset = waveform::saturatingInteger(snapshot.sourceStart * snapshot.sampleRate);
        if (!range || !offset) {
            continue;
        }
        const auto channels = static_cast<double>(snapshot.pyramids.size());
        const double gap = snapshot.pyramids.size() == 1 ? 0.0 : std::clamp(0.2 * bandHeight / (channels - 1), 0.0, 6.0);
        // Skips clips whose lanes would have no height, as `build` does.
        if (!((bandHeight - gap * (channels - 1)) / channels > 0)) {
            continue;
        }
        // With the viewport's top at 500 and rows of 96, row 2 ends at 288 and is 212 points away.
        const double distance = above ? viewport.contentOffsetY - (rowTop + viewport.rowHeight) : rowTop - visibleBottom;
        for (std::size_t channel = 0; channel < snapshot.pyramids.size(); ++channel) {
            const auto c = static_cast<std::int64_t>(channel);
            items.push_back({{snapshot.clipID, c, range->first, range->end - range->first, samplesPerPixel},
                             snapshot.pyramids[channel],
                             *offset,
                             renderMode == WaveformRenderMode::full,
                             snapshot.row,
                             c,
                             distance});
        }
    }
    // Stable, so clips sharing a row keep their snapshot order within each channel.
    std::stable_sort(items.begin(), items.end(), [](const WarmupItem& a, const WarmupItem& b) {
        if (a.verticalDistance != b.verticalDistance) {
            return a.verticalDistance < b.verticalDistance;
        }
        if (a.row != b.row) {
            return a.row < b.row;
        }
        return a.channel < b.channel;
    });
    return items;
}

// Card bytes are rounded up to a multiple of 256, so the waves start on such a boundary. 6 cards
// take 288 bytes, rounded to 512, which puts the waves at 768; 3 waves then end the slot at 1536.
// Negative counts are treated as 0. The 48 must stay equal to the size of `WaveformCardInstance`,
// and a wave's 112 bytes must fit its 256-byte step.
SlotLayout slotLayout(std::int64_t cards, std::int64_t waves)
{
    const std::int64_t cardsBytes = 48 * std::max<std::int64_t>(cards, 0);
    const std::int64_t wavesOffset = 256 + (cardsBytes + 255) / 256 * 256;
    return {256, wavesOffset, std::max<std::int64_t>(wavesOffset + 256 * std::max<std::int64_t>(waves, 0), 256)};
}

} // namespace ve::WaveformOverlayFrameBuilder
