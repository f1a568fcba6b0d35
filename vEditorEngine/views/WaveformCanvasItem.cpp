/*
 * Builds the outlines for a visible span, fills them into image tiles and shows the tiles as scene
 * graph nodes. Changes to the inputs, the span or the size lead to rebuildIfNeeded, which keeps
 * the build while it covers the span and otherwise replaces it and starts a filling for a worker.
 * updatePaintNode later takes that filling's tiles, or fills them itself, and uploads them as
 * textures. A filling repeats the build from the stored inputs, size and span, so those members
 * have to stay in step with the build.
 */
#include "WaveformCanvasItem.h"

#include "WaveformCanvasRaster.h"

#include <vEditorEngine/waveform/ColumnReduction.h>
#include <vEditorEngine/waveform/WaveformPath.h>

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>

namespace ve {

std::optional<WaveformCanvasBuild> buildWaveformCanvas(const WaveformCanvasInputs& inputs, QSizeF size,
                                                       double visibleMin, double visibleMax, double marginFactor)
{
    const double width = visibleMax - visibleMin;
    if (inputs.pyramids.empty() || !std::isfinite(width) || width < 1 || size.height() < 1
        || !std::isfinite(visibleMin) || !std::isfinite(marginFactor)) {
        return std::nullopt;
    }
    const std::int64_t first = std::max<std::int64_t>(0, waveform::saturatingInteger(visibleMin).value_or(0));
    const std::int64_t last = waveform::saturatingInteger(std::ceil(visibleMax)).value_or(0);
    // A span from 100 to 500 with a factor of 0.25 has a margin of 100, so the build runs from
    // column 0 to 600. The margin is at least one column, however narrow the span.
    const std::int64_t margin = std::max<std::int64_t>(1, waveform::saturatingInteger(width * marginFactor).value_or(1));
    std::int64_t end = 0;
    if (__builtin_add_overflow(last, margin, &end)) {
        return std::nullopt;
    }
    // Stops at 0, the canvas's left edge. The right end may pass the canvas here and is cut when
    // the images are made.
    const std::int64_t start = std::max<std::int64_t>(0, first - margin);
    const std::int64_t span = end - start;
    std::int64_t columnOffset = 0;
    if (inputs.samplesPerPixel > 0) {
        // Canvas columns count from the clip's start, pyramid columns from the file's: at 441
        // samples per pixel an offset of 44100 samples makes canvas column 0 read pyramid column
        // 100.
        const auto offset = waveform::saturatingInteger(static_cast<double>(inputs.sampleOffset) / inputs.samplesPerPixel);
        if (!offset) {
            return std::nullopt;
        }
        columnOffset = *offset;
    }
    std::int64_t firstColumn = 0;
    if (__builtin_add_overflow(start, columnOffset, &firstColumn)) {
        return std::nullopt;
    }
    const double height = size.height();
    const auto n = static_cast<double>(inputs.pyramids.size());
    // The gaps together take at most a fifth of the height. Two lanes in 20 points get a gap of 4
    // even when the spacing asks for 6, which leaves 8 points for each lane.
    const double gap = n > 1 && height > 0 ? std::clamp(height * 0.2 / (n - 1), 0.0, std::max(inputs.laneSpacing, 0.0)) : 0.0;
    const double laneHeight = std::max(0.0, (height - (n - 1) * gap) / n);
    WaveformCanvasBuild build;
    build.start = start;
    build.end = end;
    for (std::size_t t = 0; t < inputs.pyramids.size(); ++t) {
        const PeakPyramid& pyramid = inputs.pyramids[t];
        // The gain comes from the peak of the clip's samples, not of the columns being built, so
        // scrolling does not change the height of the waveform.
        const float peak = inputs.sampleCount < 1 ? WaveformPath::filePeakAmplitude(pyramid)
                                                  : WaveformPath::peakAmplitude(pyramid, inputs.sampleOffset, inputs.sampleCount);
        const double scale = waveform::normalisingGain(peak, static_cast<float>(inputs.displayScale));
        WaveformCanvasBuild::Lane lane;
        lane.frame = QRectF(static_cast<double>(start), static_cast<double>(t) * (laneHeight + gap),
                            static_cast<double>(span), laneHeight);
        // The path is in the lane's own coordinates; paintWaveformCanvas moves it to the frame's
        // corner. Body and core share one scale, which keeps their proportion.
        lane.body = WaveformPath::envelopePath(
            WaveformPath::minMaxColumns(pyramid, firstColumn, span, inputs.samplesPerPixel), 0, laneHeight, scale);
        if (inputs.renderMode == WaveformRenderMode::full) {
            lane.core = WaveformPath::envelopePath(
                WaveformPath::rmsColumns(pyramid, firstColumn, span, inputs.samplesPerPixel), 0, laneHeight, scale);
        }
        build.lanes.push_back(std::move(lane));
    }
    return build;
}

void paintWaveformCanvas(QPainter& painter, const WaveformCanvasBuild& build, const QColor& color)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Replaces the colour's own alpha instead of multiplying it, so a translucent ink still gives
    // an opaque core.
    const auto tinted = [&](double alpha) {
        QColor tint = color;
        tint.setAlphaF(static_cast<float>(alpha));
        return tint;
    };
    QPen edge(tinted(0.7), 0.75);
    edge.setJoinStyle(Qt::RoundJoin);
    for (const WaveformCanvasBuild::Lane& lane : build.lanes) {
        painter.save();
        painter.translate(lane.frame.topLeft());
        // The order matters: the opaque core goes over the translucent body, and the edge comes
        // last so that the core does not hide it.
        painter.fillPath(lane.body, tinted(0.62));
        if (!lane.core.isEmpty()) {
            painter.fillPath(lane.core, tinted(1.0));
        }
        painter.strokePath(lane.body, edge);
        painter.restore();
    }
}

std::vector<WaveformCanvasTile> rasteriseWaveformCanvas(const WaveformCanvasBuild& build, const QColor& color,
                                                        QSize size, double devicePixelRatio)
{
    std::vector<WaveformCanvasTile> tiles;
    const int rows = static_cast<int>(std::lround(size.height() * devicePixelRatio));
    // The margin built past the canvas's right edge is not drawn: the canvas ends there.
    const std::int64_t end = std::min<std::int64_t>(build.end, size.width());
    if (end <= build.start || rows <= 0 || !(devicePixelRatio > 0) || !std::isfinite(devicePixelRatio)) {
        return tiles;
    }
    // Columns 0 to 10000 become tiles of 4096, 4096 and 1808 points.
    for (std::int64_t left = build.start; left < end; left += waveformCanvasTileWidth) {
        const std::int64_t width = std::min(waveformCanvasTileWidth, end - left);
        QImage image(static_cast<int>(std::lround(static_cast<double>(width) * devicePixelRatio)), rows,
                     QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            return {}; // out of memory: draw nothing rather than part of it
        }
        // A new QImage holds uninitialised pixels, which would show wherever the outlines do not
        // reach.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // Scaling comes before the shift, so the shift counts in points: at a ratio of 2, a tile
        // starting at 4096 is moved by 8192 pixels.
        painter.scale(devicePixelRatio, devicePixelRatio);
        // A whole number of points to the left: each image holds exactly the pixels the whole
        // canvas would have at those columns.
        painter.translate(-static_cast<double>(left), 0);
        paintWaveformCanvas(painter, build, color);
        // The painter has to let go of the image before it is moved into the tile.
        painter.end();
        // The height is taken back from the rounded pixel rows, so the image is not stretched: 33
        // points at a ratio of 1.25 make 41 rows, shown over 32.8 points.
        tiles.push_back({QRectF(static_cast<double>(left), 0, static_cast<double>(width), static_cast<double>(rows) / devicePixelRatio),
                         std::move(image)});
    }
    return tiles;
}

// The margin factor lies between 0.25 and 0.45 and depends on the object's address, so canvases
// scrolled together tend to leave their builds at different moments instead of all rebuilding at
// once.
WaveformCanvasItem::WaveformCanvasItem(QQuickItem* parent)
    : QQuickItem(parent),
      marginFactor_(0.25 + static_cast<double>(reinterpret_cast<std::uintptr_t>(this) % 201) / 1000.0)
{
    // Qt Quick calls updatePaintNode only for items with this flag.
    setFlag(ItemHasContents, true);
}

WaveformCanvasItem::~WaveformCanvasItem()
{
    // Stops a filling that is still queued; one already running finishes on the worker's own
    // reference.
    if (filling_) {
        filling_->cancel();
    }
}

void WaveformCanvasItem::setTimeline(WaveformTimelineModel* timeline)
{
    if (timeline == timeline_) {
        return;
    }
    // Otherwise the previous timeline would go on triggering reads of this one.
    disconnect(snapshotsConnection_);
    timeline_ = timeline;
    if (timeline != nullptr) {
        snapshotsConnection_ = connect(timeline, &WaveformTimelineModel::snapshotsChanged, this, &WaveformCanvasItem::readClip);
    }
    readClip();
}

void WaveformCanvasItem::setClipIndex(int index)
{
    if (index == clipIndex_) {
        return;
    }
    clipIndex_ = index;
    readClip();
}

// Starts from a copy of the current inputs, so the scale, the spacing and the render mode survive
// a change of clip. An index outside the snapshots leaves the pyramids empty, for which no build
// is made. Without a sample window the count stays 0, and the whole file sets the gain.
void WaveformCanvasItem::readClip()
{
    WaveformCanvasInputs inputs = inputs_;
    inputs.pyramids.clear();
    inputs.sampleOffset = 0;
    inputs.sampleCount = 0;
    if (timeline_ && clipIndex_ >= 0 && clipIndex_ < static_cast<int>(timeline_->snapshots().size())) {
        const ClipRenderSnapshot& snapshot = timeline_->snapshots()[static_cast<std::size_t>(clipIndex_)];
        inputs.pyramids = snapshot.pyramids;
        if (const auto window = ClipRenderSnapshot::window(snapshot.sourceStart, snapshot.duration, snapshot.sampleRate)) {
            inputs.sampleOffset = window->first;
            inputs.sampleCount = window->count;
        }
    }
    setInputs(std::move(inputs));
}

// The clip, the scales and the render mode all change through here, so one comparison decides
// whether the outlines are rebuilt. The inputs are stored before the signal, so its handlers read
// the new values.
void WaveformCanvasItem::setInputs(WaveformCanvasInputs inputs)
{
    // Doubles compare by value: a NaN on either side counts as a change.
    if (inputs == inputs_) {
        return;
    }
    inputs_ = std::move(inputs);
    emit inputsChanged();
    invalidate();
}

void WaveformCanvasItem::setSamplesPerPixel(double value)
{
    WaveformCanvasInputs inputs = inputs_;
    inputs.samplesPerPixel = value;
    setInputs(std::move(inputs));
}

void WaveformCanvasItem::setDisplayScale(double value)
{
    WaveformCanvasInputs inputs = inputs_;
    inputs.displayScale = value;
    setInputs(std::move(inputs));
}

void WaveformCanvasItem::setMinMaxOnly(bool value)
{
    WaveformCanvasInputs inputs = inputs_;
    inputs.renderMode = value ? WaveformRenderMode::minMax : WaveformRenderMode::full;
    setInputs(std::move(inputs));
}

void WaveformCanvasItem::setWaveformColor(const QColor& color)
{
    if (color == color_) {
        return;
    }
    color_ = color;
    emit inputsChanged();
    imagesDirty_ = true; // colours only: the outlines stay
    // A filling carries its colour with it, so one started earlier has to be replaced.
    startFilling();
    update();
}

void WaveformCanvasItem::setVisibleLeft(double value)
{
    if (value == visibleLeft_) {
        return;
    }
    visibleLeft_ = value;
    emit inputsChanged();
    rebuildIfNeeded();
}

void WaveformCanvasItem::setVisibleRight(double value)
{
    if (value == visibleRight_) {
        return;
    }
    visibleRight_ = value;
    emit inputsChanged();
    rebuildIfNeeded();
}

void WaveformCanvasItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A move alone changes nothing, as the build is in the canvas's own coordinates.
    if (newGeometry.size() != oldGeometry.size()) {
        rebuildIfNeeded();
    }
}

void WaveformCanvasItem::invalidate()
{
    // rebuildIfNeeded compares size and span but not the inputs, so the old build has to go for a
    // change of input to take effect.
    build_.reset();
    rebuildIfNeeded();
}

void WaveformCanvasItem::rebuildIfNeeded()
{
    const QSizeF size(std::max(0.0, width()), std::max(0.0, height()));
    const bool whole = visibleRight_ < visibleLeft_;
    const double left = whole ? 0.0 : std::max(0.0, visibleLeft_);
    const double right = whole ? size.width() : std::min(size.width(), visibleRight_);
    // Rounds the span outwards, so a column only partly visible counts too. A build of 0 to 600
    // still serves a span of 180 to 580, but not 210 to 610 on a wider canvas.
    if (build_ && builtSize_ == size && build_->start <= static_cast<std::int64_t>(left)
        && build_->end >= static_cast<std::int64_t>(std::ceil(right))) {
        return; // the visible span lies inside what was built
    }
    const bool hadBuild = build_.has_value();
    build_ = buildWaveformCanvas(inputs_, size, left, right, marginFactor_);
    // Kept for the fillings, which must repeat the build with the size and span it was made for,
    // not with those at the time of painting.
    builtSize_ = size;
    builtLeft_ = left;
    builtRight_ = right;
    if (build_) {
        ++buildCount_;
    }
    if (build_ || hadBuild) {
        imagesDirty_ = true;
        startFilling();
        emit built();
        update();
    }
}

void WaveformCanvasItem::startFilling()
{
    if (filling_) {
        filling_->cancel();
        filling_.reset();
    }
    // The pixel ratio comes from the window, so without one the start waits for itemChange.
    if (build_ && window() != nullptr) {
        filling_ = WaveformCanvasRaster::start(
            {inputs_, builtSize_, builtLeft_, builtRight_, marginFactor_, color_, window()->effectiveDevicePixelRatio()});
    }
}

void WaveformCanvasItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    // Outlines built before the canvas had a window get their filling now, which may be ready by
    // the first paint.
    if (change == ItemSceneChange && value.window != nullptr && imagesDirty_) {
        startFilling();
    }
}

// Qt calls this while the scene graph syncs, with the GUI thread blocked, so the members can be
// read without a lock. For the same reason, time spent here filling tiles or waiting for a worker
// holds up the interface.
QSGNode* WaveformCanvasItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData* /*data*/)
{
    QQuickWindow* view = window();
    if (!build_ || view == nullptr) {
        // Returning null after deleting the node leaves the item with nothing drawn.
        delete old;
        imagesDirty_ = false;
        return nullptr;
    }
    QSGNode* root = old != nullptr ? old : new QSGNode;
    if (!imagesDirty_ && old != nullptr) {
        return root;
    }
    imagesDirty_ = false;
    // The number of tiles can differ between builds, so the nodes are made anew. Deleting an image
    // node also frees its texture, which it owns.
    while (QSGNode* child = root->firstChild()) {
        root->removeChildNode(child);
        delete child;
    }
    // The filling started when the outlines changed, finished meanwhile on a worker or run here.
    const double ratio = view->effectiveDevicePixelRatio();
    // A filling made for another pixel ratio does not fit the window's pixels and is passed over.
    // take runs a filling that is still queued right here, and waits for one a worker has begun.
    std::vector<WaveformCanvasTile> tiles =
        filling_ && filling_->devicePixelRatio() == ratio
            ? filling_->take()
            : WaveformCanvasRaster({inputs_, builtSize_, builtLeft_, builtRight_, marginFactor_, color_, ratio}).take();
    // Its tiles have been moved out, so it has nothing left to give to a later paint.
    filling_.reset();
    for (WaveformCanvasTile& tile : tiles) {
        QSGTexture* texture = view->createTextureFromImage(tile.image, QQuickWindow::TextureHasAlphaChannel);
        if (texture == nullptr) {
            continue;
        }
        QSGImageNode* node = view->createImageNode();
        node->setOwnsTexture(true);
        node->setTexture(texture);
        node->setFiltering(QSGTexture::Linear);
        node->setRect(tile.rect);
        // The source is in texture pixels, while the node's rect is in points: at a ratio of 2, a
        // tile 4096 points wide reads 8192 pixels.
        node->setSourceRect(QRectF(QPointF(0, 0), texture->textureSize()));
        root->appendChildNode(node);
    }
    return root;
}

} // namespace ve
