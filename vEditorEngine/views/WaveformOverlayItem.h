#pragma once

// The GPU renderer of the clip cards and their waveforms, behind the transparent lanes: every
// frame it builds the visible cards and lanes, resolves each lane to a tile of its cache (never
// waiting) and hands the scene graph one card geometry and one wave node per lane. Where the
// window does not draw through the RHI (the software scene graph), it stays empty and the shape
// canvas draws instead; it logs a summary about once a second ("overlay: …").

#include "WaveformTimelineModel.h"

#include <vEditorEngine/waveform/WaveformGPUTypes.h>
#include <vEditorEngine/waveform/WaveformTileCache.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace ve {

class WaveformOverlayItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ve::WaveformTimelineModel* timeline READ timeline WRITE setTimeline NOTIFY timelineChanged)
    Q_PROPERTY(double contentOffsetX READ contentOffsetX WRITE setContentOffsetX NOTIFY viewportChanged)
    Q_PROPERTY(double contentOffsetY READ contentOffsetY WRITE setContentOffsetY NOTIFY viewportChanged)
    Q_PROPERTY(double pointsPerSecond READ pointsPerSecond WRITE setPointsPerSecond NOTIFY viewportChanged)
    Q_PROPERTY(double rowHeight READ rowHeight WRITE setRowHeight NOTIFY viewportChanged)
    Q_PROPERTY(double displayScale READ displayScale WRITE setDisplayScale NOTIFY viewportChanged)
    // The min/max envelope alone, without the RMS core.
    Q_PROPERTY(bool minMaxOnly READ minMaxOnly WRITE setMinMaxOnly NOTIFY viewportChanged)
    // The category's ink laid over each card's fill at this opacity, under its waveform (0: none).
    Q_PROPERTY(double cardTintOpacity READ cardTintOpacity WRITE setCardTintOpacity NOTIFY viewportChanged)
    Q_PROPERTY(bool gpuAvailable READ gpuAvailable NOTIFY gpuAvailableChanged)
    // From "VEDITOR_WAVEFORM_COLD_FALLBACK" when the item is made; set, it starts a new cache.
    Q_PROPERTY(bool coldFallback READ coldFallback WRITE setColdFallback NOTIFY viewportChanged)
    // In step with the rest of the window (on) or, during interactive zoom, without waiting for it:
    // then a frame queues fewer tile builds and no warm-up runs.
    Q_PROPERTY(bool synchronousPresentation READ synchronousPresentation WRITE setSynchronousPresentation NOTIFY
                   synchronousPresentationChanged)
    Q_PROPERTY(int laneCount READ laneCount NOTIFY frameDrawn)
    Q_PROPERTY(int cardCount READ cardCount NOTIFY frameDrawn)

public:
    explicit WaveformOverlayItem(QQuickItem* parent = nullptr);
    ~WaveformOverlayItem() override;

    WaveformTimelineModel* timeline() const { return timeline_; }
    void setTimeline(WaveformTimelineModel* timeline);
    double contentOffsetX() const { return contentOffsetX_; }
    void setContentOffsetX(double value);
    double contentOffsetY() const { return contentOffsetY_; }
    void setContentOffsetY(double value);
    double pointsPerSecond() const { return pointsPerSecond_; }
    void setPointsPerSecond(double value);
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double value);
    double displayScale() const { return displayScale_; }
    void setDisplayScale(double value);
    bool minMaxOnly() const { return renderMode_ == WaveformRenderMode::minMax; }
    void setMinMaxOnly(bool value);
    double cardTintOpacity() const { return cardTintOpacity_; }
    void setCardTintOpacity(double value);
    bool gpuAvailable() const { return gpuAvailable_; }
    bool coldFallback() const { return cache_->coldFallbackEnabled(); }
    void setColdFallback(bool enabled);
    bool synchronousPresentation() const { return synchronous_; }
    void setSynchronousPresentation(bool synchronous);
    int laneCount() const { return laneCount_; }
    int cardCount() const { return cardCount_; }

signals:
    void timelineChanged();
    void viewportChanged();
    void gpuAvailableChanged();
    void synchronousPresentationChanged();
    void frameDrawn();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void setValue(double& field, double value);
    // A pass over the rows just outside the viewport after 0.4 s without a change of zoom, scroll
    // or clips, 4 requests a turn, nearest rows first.
    void scheduleWarmup();
    QCoro::Task<void> runWarmup(std::stop_token stop);
    void probeRenderer();
    void snapshotsChanged();
    void recordFrame(std::chrono::nanoseconds buildTime, std::chrono::nanoseconds tilesTime, int waves,
                     std::int64_t exact, std::int64_t stale, std::int64_t coarse);

    QPointer<WaveformTimelineModel> timeline_;
    QMetaObject::Connection snapshotsConnection_;
    QMetaObject::Connection overrideConnection_;
    double contentOffsetX_ = 0;
    double contentOffsetY_ = 0;
    double pointsPerSecond_ = 80;
    double rowHeight_ = 96;
    double displayScale_ = 1;
    double cardTintOpacity_ = 0;
    WaveformRenderMode renderMode_ = WaveformRenderMode::full;
    bool synchronous_ = true;
    bool probed_ = false;
    bool gpuAvailable_ = false;
    int laneCount_ = 0;
    int cardCount_ = 0;
    std::unique_ptr<WaveformTileCache> cache_;
    std::int64_t warmupGeneration_ = 0;
    // How many of the timeline's snapshots the cache was last trimmed to.
    std::optional<std::size_t> retainedSnapshots_;
    sk::TaskHandle<void> warmup_;
    // What the swaps of the window's frames share with this item. The window reports a swap on
    // its render thread, even while this item is being destroyed here, so the swap's handler
    // holds this rather than the item, and hands the buffers back through the main thread.
    struct Swaps {
        // Tile buffers the frames since the last swap read; touched on the render thread only.
        std::vector<TileBuffer> submitted;
        // The item while it lives; read and cleared on the main thread only.
        WaveformOverlayItem* item = nullptr;
    };
    std::shared_ptr<Swaps> swaps_;
    QMetaObject::Connection swapConnection_;

    struct Performance {
        std::chrono::steady_clock::time_point windowStart{};
        std::int64_t frames = 0;
        double total = 0;
        double max = 0;
        double build = 0;
        double tiles = 0;
        std::int64_t exact = 0;
        std::int64_t stale = 0;
        std::int64_t coarse = 0;
        WaveformTileCache::Counters counters;
    } perf_;
};

} // namespace ve
