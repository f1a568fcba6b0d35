/*
 * Draws a timeline's clip cards and waveform lanes through the scene graph. Setters and model
 * signals only store state and ask for an update; updatePaintNode() then builds the frame, finds a
 * tile for each lane in the cache and rewrites the node tree. Tiles handed to a frame are noted in
 * a list shared with the frameSwapped handler, which gives them back to the cache on the main
 * thread. Apart from that, a coroutine requests further tiles once scrolling and zooming have
 * paused.
 */
#include "WaveformOverlayItem.h"

#include "WaveformMaterials.h"

#include <vEditorEngine/controls/EditorInk.h>
#include <vEditorEngine/waveform/WaveformOverlayFrameBuilder.h>

#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/Sleeper.h>

#include <QCoreApplication>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGRendererInterface>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

namespace ve {

namespace {

namespace Builder = WaveformOverlayFrameBuilder;
using Clock = std::chrono::steady_clock;

const sk::log::Logger& metalLog()
{
    static const sk::log::Logger logger("vEditorEngine", "metal");
    return logger;
}

const sk::log::Logger& perfLog()
{
    static const sk::log::Logger logger("vEditorEngine", "waveform-perf");
    return logger;
}

// Whether the GPU renderer can draw in windows like this one, told once per process.
bool gpuRendererAvailable(QQuickWindow* window)
{
    const bool rhi = window->rendererInterface() != nullptr
                     && QSGRendererInterface::isApiRhiBased(window->rendererInterface()->graphicsApi());
    // The first call settles the shader check and logs a failure once. A first window without an
    // RHI backend therefore answers no for the whole process, while a later window is still tested
    // for its own backend.
    static const bool once = [&] {
        if (!rhi) {
            metalLog().error("No Metal device available; keeping the CAShapeLayer fallback.");
            return false;
        }
        if (!waveformShadersAvailable()) {
            metalLog().error("Waveform shader library is missing an expected function; keeping the fallback.");
            return false;
        }
        return true;
    }();
    return once && rhi;
}

std::string fixed2(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

const QSGGeometry::AttributeSet& cardAttributes()
{
    // The renderer reads the attributes packed in this order, so they must follow the fields of
    // WaveformCardVertex: 2 + 2 + 2 + 1 + 4 floats, 44 bytes.
    static const QSGGeometry::Attribute attributes[] = {
        QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType, QSGGeometry::PositionAttribute),
        QSGGeometry::Attribute::createWithAttributeType(1, 2, QSGGeometry::FloatType, QSGGeometry::UnknownAttribute),
        QSGGeometry::Attribute::createWithAttributeType(2, 2, QSGGeometry::FloatType, QSGGeometry::UnknownAttribute),
        QSGGeometry::Attribute::createWithAttributeType(3, 1, QSGGeometry::FloatType, QSGGeometry::UnknownAttribute),
        QSGGeometry::Attribute::createWithAttributeType(4, 4, QSGGeometry::FloatType, QSGGeometry::ColorAttribute),
    };
    static const QSGGeometry::AttributeSet set{5, sizeof(WaveformCardVertex), attributes};
    return set;
}

const QSGGeometry::AttributeSet& waveAttributes()
{
    // Has to follow WaveformWaveVertex in the same way: 2 + 2 floats, 16 bytes.
    static const QSGGeometry::Attribute attributes[] = {
        QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType, QSGGeometry::PositionAttribute),
        QSGGeometry::Attribute::createWithAttributeType(1, 2, QSGGeometry::FloatType, QSGGeometry::UnknownAttribute),
    };
    static const QSGGeometry::AttributeSet set{2, sizeof(WaveformWaveVertex), attributes};
    return set;
}

// One wave node and what its texture was made from; of its two materials, the one whose shader
// the lane needs (with or without the RMS core).
class WaveNode final : public QSGGeometryNode {
public:
    WaveNode() : geometry_(waveAttributes(), 4), minMax_(false)
    {
        geometry_.setDrawingMode(QSGGeometry::DrawTriangleStrip);
        // Geometry and materials are members, so the node's ownership flags stay unset; with them
        // the scene graph would try to delete the members.
        setGeometry(&geometry_);
        setMaterial(&withRMS_);
    }
    void set(QQuickWindow* window, const Builder::WaveDraw& draw, const WaveformTileDescriptor& tile, double offsetX,
             double offsetY, float scale)
    {
        const auto columns = static_cast<std::int64_t>(draw.instance.columnCount);
        // Both low bits have to be set for the RMS shader; with one or none of them the lane takes
        // the min/max shader.
        WaveformWaveMaterial& material = (draw.instance.flags & 3U) == 3U ? withRMS_ : minMax_;
        if (&material != this->material()) {
            setMaterial(&material);
            markDirty(DirtyMaterial);
        }
        // A scroll over an unchanged tile keeps the texture and rewrites only vertices and
        // uniforms. The storage pointer alone would not tell a change, since a storage can be
        // reused for other columns, so the descriptor is compared as well.
        if (!texture_ || draw.tile.get() != madeFrom_ || !(tile == madeFor_)) {
            QSGTexture* made = window->createTextureFromImage(packWaveformTile(draw.tile->pointer(), columns));
            made->setFiltering(QSGTexture::Nearest);
            // This deletes the previous texture. Both materials get the new pointer, also the one
            // not in use, since a later call may switch to it and would otherwise find the deleted
            // texture.
            texture_.reset(made);
            withRMS_.texture = made;
            minMax_.texture = made;
            madeFrom_ = draw.tile.get();
            madeFor_ = tile;
            markDirty(DirtyMaterial);
        }
        material.uniforms.instance = draw.instance;
        material.uniforms.contentsScale = scale;
        material.uniforms.contentOffsetPoints = {static_cast<float>(offsetX), static_cast<float>(offsetY)};
        auto* vertices = static_cast<WaveformWaveVertex*>(geometry_.vertexData());
        const auto& origin = draw.instance.laneOriginPoints;
        const auto& size = draw.instance.laneSizePoints;
        // The bits of v give the corners in strip order: (0,0), (1,0), (0,1), (1,1). A lane at x
        // 10500, 200 wide, with the view scrolled to 10000, spans 500 to 700 in the item.
        for (int v = 0; v < 4; ++v) {
            const float cx = static_cast<float>(v & 1);
            const float cy = static_cast<float>((v >> 1) & 1);
            vertices[v] = {static_cast<float>(origin[0] + cx * size[0] - offsetX),
                           static_cast<float>(origin[1] + cy * size[1] - offsetY), cx, cy};
        }
        // Marked on every call, because the instance, the offset and the vertices were written
        // without comparing them to the old ones.
        markDirty(DirtyGeometry | DirtyMaterial);
    }

private:
    QSGGeometry geometry_;
    // Declared before the materials that point to it, so that it outlives them.
    std::unique_ptr<QSGTexture> texture_;
    WaveformWaveMaterial withRMS_;
    WaveformWaveMaterial minMax_;
    // Kept for comparison only and never read through, as the storage may be gone or refilled by
    // then.
    const WaveformTileStorage* madeFrom_ = nullptr;
    WaveformTileDescriptor madeFor_;
};

// One card piece as two triangles, each vertex with the whole card's frame, so that a rim's
// coverage is the card's outline.
void appendCardPiece(std::vector<WaveformCardVertex>& vertices, const WaveformCardInstance& card,
                     const Builder::Rect& piece, double offsetX, double offsetY)
{
    static constexpr int corners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& corner : corners) {
        const double x = piece.x + corner[0] * piece.width;
        const double y = piece.y + corner[1] * piece.height;
        // For a card at x 100, a piece starting at x 150 and a view scrolled to 40, the left
        // corners get x 110 and localX 50: the position follows the piece and the scroll, the
        // local point the whole card.
        vertices.push_back({static_cast<float>(x - offsetX),
                            static_cast<float>(y - offsetY),
                            static_cast<float>(x - card.originPoints[0]),
                            static_cast<float>(y - card.originPoints[1]),
                            card.sizePoints[0] / 2,
                            card.sizePoints[1] / 2,
                            card.cornerRadius,
                            card.fillColor[0],
                            card.fillColor[1],
                            card.fillColor[2],
                            card.fillColor[3]});
    }
}

class CardNode final : public QSGGeometryNode {
public:
    explicit CardNode(bool opaque) : geometry_(cardAttributes(), 0), material_(opaque)
    {
        geometry_.setDrawingMode(QSGGeometry::DrawTriangles);
        setGeometry(&geometry_);
        setMaterial(&material_);
    }
    void set(const std::vector<WaveformCardVertex>& vertices)
    {
        // The geometry is resized to the exact count and every vertex is copied again, so nothing
        // of the last frame's cards remains. An empty list leaves a node that draws nothing.
        geometry_.allocate(static_cast<int>(vertices.size()));
        std::copy(vertices.begin(), vertices.end(), static_cast<WaveformCardVertex*>(geometry_.vertexData()));
        markDirty(DirtyGeometry);
    }

private:
    QSGGeometry geometry_;
    WaveformCardMaterial material_;
};

} // namespace

WaveformOverlayItem::WaveformOverlayItem(QQuickItem* parent) : QQuickItem(parent), swaps_(std::make_shared<Swaps>())
{
    // The swap handler holds this shared block instead of the item, so the block outlives the item
    // for as long as a handler or a posted call still needs it. The pointer inside is set, cleared
    // and read on the main thread.
    swaps_->item = this;
    setFlag(ItemHasContents, true);
    cache_ = std::make_unique<WaveformTileCache>(WaveformColdFallbackPolicy::Configuration::fromProcessEnvironment(),
                                                 [this] { update(); });
}

WaveformOverlayItem::~WaveformOverlayItem()
{
    // A swap handled after this returns hands its buffers back to no one.
    swaps_->item = nullptr;
}

void WaveformOverlayItem::setColdFallback(bool enabled)
{
    if (enabled == cache_->coldFallbackEnabled()) {
        return;
    }
    // The setting is given to the cache when it is made, so a change replaces the cache. Tiles
    // held by the old one are not carried over and have to be built again.
    cache_ = std::make_unique<WaveformTileCache>(WaveformColdFallbackPolicy::Configuration{enabled}, [this] { update(); });
    emit viewportChanged();
    update();
}

void WaveformOverlayItem::setSynchronousPresentation(bool synchronous)
{
    if (synchronous == synchronous_) {
        return;
    }
    synchronous_ = synchronous;
    if (synchronous) {
        scheduleWarmup();
    } else {
        // The new generation makes a running pass stop at its next check, and builds already
        // requested are cancelled. A pass still waiting goes on waiting until presentation is
        // synchronous again.
        ++warmupGeneration_;
        cache_->cancelWarmupBuilds();
    }
    emit synchronousPresentationChanged();
    update();
}

void WaveformOverlayItem::setTimeline(WaveformTimelineModel* timeline)
{
    if (timeline == timeline_) {
        return;
    }
    // On the first call the connections are empty and disconnecting them does nothing.
    disconnect(snapshotsConnection_);
    disconnect(overrideConnection_);
    timeline_ = timeline;
    // The count belongs to the old timeline. Without the reset, the new clips could pass for
    // additions to the old ones and the cache would keep pictures of clips that are gone.
    retainedSnapshots_.reset();
    if (timeline != nullptr) {
        snapshotsConnection_ =
            connect(timeline, &WaveformTimelineModel::snapshotsChanged, this, &WaveformOverlayItem::snapshotsChanged);
        overrideConnection_ = connect(timeline, &WaveformTimelineModel::overrideChanged, this, [this] { update(); });
        probeRenderer();
    }
    snapshotsChanged();
    emit timelineChanged();
}

void WaveformOverlayItem::snapshotsChanged()
{
    // Clips added after those already seen drop no cached picture: a load's batch then costs its
    // own clips, not a pass over every clip.
    const bool onlyAdded = timeline_ && retainedSnapshots_
                           && timeline_->snapshotsKeptByLastChange() >= *retainedSnapshots_;
    // With 10 clips seen before, a change that kept 10 and added 4 skips the pass, while one that
    // kept only 7 runs it. The first call has no count and runs it too; without a timeline the set
    // is empty, so no clip is retained.
    if (!onlyAdded) {
        std::set<QUuid> ids;
        if (timeline_) {
            for (const ClipRenderSnapshot& snapshot : timeline_->snapshots()) {
                ids.insert(snapshot.clipID);
            }
        }
        cache_->retainClips(ids);
    }
    retainedSnapshots_ = timeline_ ? std::optional(timeline_->snapshots().size()) : std::nullopt;
    update();
    scheduleWarmup();
}

void WaveformOverlayItem::scheduleWarmup()
{
    // The generation is raised before the check for a running task, so a waiting one notices the
    // request. A burst of scroll steps thus shares one task instead of starting many.
    ++warmupGeneration_;
    if (!warmup_.isFinished()) {
        return; // the armed wait sees the new generation and waits again
    }
    warmup_ = sk::TaskHandle<void>::start(this, [this](std::stop_token stop) { return runWarmup(stop); });
}

QCoro::Task<void> WaveformOverlayItem::runWarmup(std::stop_token stop)
{
    // The pass starts on a later turn: the item's destruction has then asked it to stop.
    if (stop.stop_requested()) {
        co_return;
    }
    // The item can be destroyed during any co_await. After each one, self has to be tested before
    // a member is touched, which is why it stands ahead of the generation in the later check.
    QPointer<WaveformOverlayItem> self(this);
    std::int64_t generation = -1;
    // While presentation is asynchronous (an interactive zoom) the pass is put off.
    while (generation != warmupGeneration_ || !synchronous_) {
        // Read before the wait, so a request during the wait makes the two differ and the loop
        // goes round again. With a scroll 200 ms into the first wait, the pass starts at about 800
        // ms, 600 ms after the scroll.
        generation = warmupGeneration_;
        auto waiting = sk::systemSleeper().sleep(std::chrono::milliseconds(400), stop);
        if (co_await waiting == sk::SleepResult::cancelled || !self) {
            co_return;
        }
    }
    // Tested after the wait and not before, since the timeline, visibility or size may have
    // changed in the meantime.
    if (!timeline_ || !isVisible() || width() < 1 || height() < 1 || timeline_->snapshots().empty()) {
        co_return;
    }
    const std::vector<WaveformOverlayFrameBuilder::WarmupItem> items = WaveformOverlayFrameBuilder::warmupItems(
        timeline_->snapshots(), renderMode_,
        {contentOffsetX_, contentOffsetY_, width(), height(), pointsPerSecond_, rowHeight_});
    std::int64_t built = 0;
    std::chrono::nanoseconds elapsed{0};
    for (std::size_t next = 0; next < items.size();) {
        const auto start = Clock::now();
        // Requests go out four at a time: 10 items make batches of 4, 4 and 2, with a turn of the
        // event loop after the first two. The time is added up around the batches only, so the log
        // leaves out the turns between them.
        for (const std::size_t end = std::min(items.size(), next + 4); next < end; ++next) {
            const auto& item = items[next];
            // Items for which the cache returns false are not counted, so the log can show fewer
            // tiles than items, even 0.
            built += cache_->requestWarmup(item.descriptor, item.pyramid, item.sourceSampleOffset, item.includeRMS) ? 1 : 0;
        }
        elapsed += Clock::now() - start;
        if (next < items.size()) {
            // The main thread's other work goes first between batches.
            auto turn = sk::systemSleeper().sleep(std::chrono::nanoseconds(0), stop);
            if (co_await turn == sk::SleepResult::cancelled || !self || generation != warmupGeneration_) {
                co_return;
            }
        }
    }
    if (!items.empty()) {
        perfLog().info("warmup: ", sk::log::pub(built), " tiles in ",
                       sk::log::pub(fixed2(std::chrono::duration<double, std::milli>(elapsed).count())),
                       " ms (generation ", sk::log::pub(generation), ")");
    }
}

// Common path of the numeric setters. The field has to be the member itself and not a copy,
// because its address decides below whether the warm-up starts over.
void WaveformOverlayItem::setValue(double& field, double value)
{
    if (field == value) {
        return;
    }
    field = value;
    emit viewportChanged();
    update();
    // Scrolling and zooming change which tiles are worth building ahead, so earlier requests are
    // dropped and the wait starts anew. Row height, display scale and tint leave the warm-up as it
    // is.
    if (&field == &contentOffsetX_ || &field == &contentOffsetY_ || &field == &pointsPerSecond_) {
        cache_->cancelWarmupBuilds();
        scheduleWarmup();
    }
}

void WaveformOverlayItem::setContentOffsetX(double value)
{
    setValue(contentOffsetX_, value);
}
void WaveformOverlayItem::setContentOffsetY(double value)
{
    setValue(contentOffsetY_, value);
}
void WaveformOverlayItem::setPointsPerSecond(double value)
{
    setValue(pointsPerSecond_, value);
}
void WaveformOverlayItem::setRowHeight(double value)
{
    setValue(rowHeight_, value);
}
void WaveformOverlayItem::setDisplayScale(double value)
{
    setValue(displayScale_, value);
}
void WaveformOverlayItem::setCardTintOpacity(double value)
{
    // Held to 0 … 1 before the comparison: 1.7 is stored as 1, and a NaN or an infinity as 0. A
    // stored NaN would differ from itself and make each later call look like a change.
    setValue(cardTintOpacity_, std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0);
}

void WaveformOverlayItem::setMinMaxOnly(bool value)
{
    const WaveformRenderMode mode = value ? WaveformRenderMode::minMax : WaveformRenderMode::full;
    if (mode != renderMode_) {
        renderMode_ = mode;
        emit viewportChanged();
        update();
    }
}

void WaveformOverlayItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange && value.window != nullptr) {
        probeRenderer();
        // An item moved to another window must not go on handling the swaps of the one it left.
        disconnect(swapConnection_);
        // With the threaded render loop this runs on the render thread, directly after the swap.
        // updatePaintNode() fills the same list on that thread, so the list needs no lock; a
        // queued connection would move this access to the main thread.
        swapConnection_ = connect(value.window, &QQuickWindow::frameSwapped, this, [swaps = swaps_] {
            // The frames that read these buffers are on screen: their storage may be reused.
            auto done = std::move(swaps->submitted);
            // A moved-from vector may hold anything, so it is emptied explicitly before the next
            // frame adds to it.
            swaps->submitted.clear();
            if (!done.empty()) {
                // Posted to the application, which outlives the item: posting to an item that
                // is being destroyed on the main thread is not safe from here.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [swaps, done = std::move(done)] {
                        // Runs on the main thread, where the destructor clears the pointer too, so
                        // the item cannot disappear between this test and its use.
                        if (WaveformOverlayItem* item = swaps->item) {
                            for (const TileBuffer& buffer : done) {
                                item->cache_->bufferCompleted(buffer);
                            }
                        }
                    },
                    Qt::QueuedConnection);
            }
        }, Qt::DirectConnection);
    }
}

void WaveformOverlayItem::probeRenderer()
{
    // Window and timeline can arrive in either order, so both itemChange() and setTimeline() call
    // this. The first call that finds both does the probe, and later ones return here.
    if (probed_ || window() == nullptr || !timeline_) {
        return;
    }
    probed_ = true;
    gpuAvailable_ = gpuRendererAvailable(window());
    timeline_->resolveBackend(gpuAvailable_);
    emit gpuAvailableChanged();
}

// Called during the scene graph's sync, while the main thread is blocked; that is what lets it
// read the item, the timeline and the cache without a lock.
QSGNode* WaveformOverlayItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    const bool draws = gpuAvailable_ && timeline_ && timeline_->resolvedBackend() == WaveformRenderingBackendResolved::metal
                       && isVisible() && width() >= 1 && height() >= 1;
    if (!draws) {
        // Deleting the root deletes its child nodes too, and with the wave nodes their textures,
        // here on the render thread where they were made.
        delete old;
        return nullptr;
    }
    QSGNode* root = old != nullptr ? old : new QSGNode;
    // The order of children is fixed: interiors, rims, then one wave node per lane. The casts
    // below rely on it, and it is also the order of painting.
    if (root->childCount() == 0) {
        // The cards' interiors, then their rims, then the waves over them.
        root->appendChildNode(new CardNode(true));
        root->appendChildNode(new CardNode(false));
    }
    ++cache_->accessCounter;
    const auto frameStart = Clock::now();
    const std::vector<ClipRenderSnapshot>& snapshots = timeline_->snapshots();
    const Builder::Viewport viewport{contentOffsetX_, contentOffsetY_, width(), height(), pointsPerSecond_, rowHeight_,
                                    timeline_->rowShifts(), timeline_->rowOpacities()};
    const Builder::Previews previews = timeline_->overrides().activeOverrides();
    const bool dark = EditorInk::isDarkAppearance();
    const QColor canvas = EditorInk::canvas(dark);
    const Float4 cardFill{static_cast<float>(canvas.redF()), static_cast<float>(canvas.greenF()),
                          static_cast<float>(canvas.blueF()), 1};
    // The build and the tile lookup are timed apart; the vertex and texture work after them is in
    // neither figure.
    const Builder::Frame frame = Builder::build(snapshots, previews, renderMode_, dark, viewport,
                                                static_cast<float>(displayScale_), cardFill,
                                                static_cast<float>(cardTintOpacity_));
    const auto built = Clock::now();
    const Builder::ResolvedLanes lanes = Builder::resolveLanes(frame, snapshots, previews, viewport, *cache_,
                                                                  synchronous_ ? 8 : 4);
    const auto resolved = Clock::now();

    const float scale = static_cast<float>(window()->effectiveDevicePixelRatio());
    std::vector<WaveformCardVertex> interiors;
    std::vector<WaveformCardVertex> rims;
    for (const WaveformCardInstance& card : frame.cards) {
        // 1 / scale is one device pixel in item points, 0.5 at a pixel ratio of 2.
        const Builder::CardPieces pieces = Builder::cardPieces(card, 1.0 / scale);
        for (const Builder::Rect& piece : pieces.interior) {
            appendCardPiece(interiors, card, piece, contentOffsetX_, contentOffsetY_);
        }
        for (const Builder::Rect& piece : pieces.rim) {
            appendCardPiece(rims, card, piece, contentOffsetX_, contentOffsetY_);
        }
    }
    static_cast<CardNode*>(root->firstChild())->set(interiors);
    static_cast<CardNode*>(root->firstChild()->nextSibling())->set(rims);
    // Wave nodes are reused by position. With 3 nodes and 5 draws two nodes are added; with 3
    // nodes and 1 draw the last two are deleted. A lane that lands on another node has its texture
    // made again there, because that node's texture came from another tile.
    QSGNode* node = root->firstChild()->nextSibling()->nextSibling();
    for (const Builder::WaveDraw& draw : lanes.draws) {
        if (node == nullptr) {
            node = new WaveNode;
            root->appendChildNode(node);
        }
        static_cast<WaveNode*>(node)->set(window(), draw, draw.tileDescriptor, contentOffsetX_, contentOffsetY_, scale);
        // Entered once per lane: a tile drawn in two lanes is submitted twice and later completed
        // twice, so the two calls stay in balance.
        cache_->bufferSubmitted(draw.tile);
        swaps_->submitted.push_back(draw.tile);
        node = node->nextSibling();
    }
    while (node != nullptr) {
        // The next sibling is read first, since removing and deleting the node loses the link.
        QSGNode* next = node->nextSibling();
        root->removeChildNode(node);
        delete node;
        node = next;
    }
    laneCount_ = static_cast<int>(lanes.draws.size());
    cardCount_ = static_cast<int>(frame.cards.size());
    // Queued, so that handlers run on the main thread after the sync and not in the middle of it.
    // The counts are stored first, so the handlers find them up to date.
    QMetaObject::invokeMethod(this, &WaveformOverlayItem::frameDrawn, Qt::QueuedConnection);
    if (!snapshots.empty()) {
        recordFrame(built - frameStart, resolved - built, laneCount_, lanes.exact, lanes.stale, lanes.coarse);
    }
    return root;
}

// Adds one frame to the running sums and logs them once at least a second has passed. No timer is
// involved: if drawing pauses for 10 s after a report, the next frame logs one frame over 10 s.
void WaveformOverlayItem::recordFrame(std::chrono::nanoseconds buildTime, std::chrono::nanoseconds tilesTime,
                                      int waves, std::int64_t exact, std::int64_t stale, std::int64_t coarse)
{
    const auto now = Clock::now();
    // True for the very first frame only; after a report the window start is already set.
    if (perf_.frames == 0 && perf_.windowStart == Clock::time_point{}) {
        perf_.windowStart = now;
    }
    const double frameTime = std::chrono::duration<double>(buildTime + tilesTime).count();
    ++perf_.frames;
    perf_.total += frameTime;
    perf_.max = std::max(perf_.max, frameTime);
    perf_.build += std::chrono::duration<double>(buildTime).count();
    perf_.tiles += std::chrono::duration<double>(tilesTime).count();
    perf_.exact += exact;
    perf_.stale += stale;
    perf_.coarse += coarse;
    perf_.counters += cache_->counters;
    // Cleared after being added, so that the next frame brings only its own counts and none is
    // added twice.
    cache_->counters = {};
    const double window = std::chrono::duration<double>(now - perf_.windowStart).count();
    if (window < 1.0) {
        return;
    }
    const auto frames = static_cast<double>(perf_.frames);
    // Turns a sum of seconds into average milliseconds per frame: 0.12 s over 60 frames reads
    // 2.00. The maximum is the worst single frame, and the wave count and sync flag are those of
    // the latest one.
    const auto ms = [&](double sum) { return fixed2(sum * 1000 / frames); };
    using sk::log::pub;
    // The scene graph's render loop waits and presents by itself: those timings have no
    // counterpart here and read 0.
    perfLog().info("overlay: ", pub(perf_.frames), " frames/", pub(fixed2(window)), "s avg ", pub(ms(perf_.total)),
                   "ms max ", pub(fixed2(perf_.max * 1000)), "ms | build ", pub(ms(perf_.build)), " tiles ",
                   pub(ms(perf_.tiles)), " semWait 0.00 drawable 0.00 encode 0.00 schedWait 0.00 | dropped 0 waves ",
                   pub(waves), " sync ", pub(synchronous_), " | ", pub(cache_->coldFallbackEnabled() ? "coldfb=1" : "coldfb=0"),
                   " exact ", pub(perf_.exact), " stale ", pub(perf_.stale), " coarse ", pub(perf_.coarse),
                   " coldMiss ", pub(perf_.counters.coldMisses), " toExact ", pub(perf_.counters.exactReplacements),
                   " fbFail ", pub(perf_.counters.fallbackFailures), " wuBehind ",
                   pub(perf_.counters.visibleBehindWarmup));
    // The sums are cleared first, as this also wipes the window start, which is then set to now so
    // that the next window follows without a gap.
    perf_ = {};
    perf_.windowStart = now;
}

} // namespace ve
