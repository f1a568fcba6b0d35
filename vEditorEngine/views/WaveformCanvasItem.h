#pragma once

// The shape canvas: one clip's waveform as outlines, one lane per channel (body, RMS core and
// edge in the clip's ink), drawn by the software scene graph as well. Only the visible columns
// plus a margin are built, and the outlines are rebuilt only when the visible span leaves what was
// built or an input changes. The outlines are filled into images of the built span alone, never of
// the whole card: a ten-minute card is tens of thousands of points wide, and an image that wide
// was cleared, filled and uploaded for every card coming into view.

#include "WaveformTimelineModel.h"

#include <vEditorEngine/audio/PeakPyramid.h>
#include <vEditorEngine/document/Waveform.h>

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ve {

class WaveformCanvasRaster;

// What one build of the outlines made: lanes with their frame in the canvas and their paths.
struct WaveformCanvasBuild {
    struct Lane {
        QRectF frame; // x from the build's start column, y from the top
        QPainterPath body;
        QPainterPath core; // empty in the min/max mode or without RMS
    };
    std::int64_t start = 0; // columns of the canvas, whole points
    std::int64_t end = 0;
    std::vector<Lane> lanes;
};

struct WaveformCanvasInputs {
    std::vector<PeakPyramid> pyramids;
    double laneSpacing = 6;
    double samplesPerPixel = 441;
    WaveformRenderMode renderMode = WaveformRenderMode::full;
    double displayScale = 1;
    std::int64_t sampleOffset = 0;
    std::int64_t sampleCount = 0; // below 1: the whole file sets the gain
    bool operator==(const WaveformCanvasInputs&) const = default;
};

// One image of a build's outlines and where it stands in the canvas.
struct WaveformCanvasTile {
    QRectF rect; // in the canvas's points
    QImage image; // rect's size × the device pixel ratio, premultiplied, transparent outside the outlines
};

// Widest image made of one build: wider builds are cut into several, each within the scene graph's
// smallest texture limit.
inline constexpr std::int64_t waveformCanvasTileWidth = 4096;

// The outlines over the visible span [visibleMin, visibleMax] of a canvas of `size`, with a margin
// of `marginFactor` × the span on each side; none when nothing can be drawn (no pyramids, an
// empty or non-finite span, a column offset past the 64-bit range).
std::optional<WaveformCanvasBuild> buildWaveformCanvas(const WaveformCanvasInputs& inputs, QSizeF size,
                                                       double visibleMin, double visibleMax, double marginFactor);

// Paints a build's lanes (body, RMS core and edge) in `color` onto a painter whose origin is the
// canvas's.
void paintWaveformCanvas(QPainter& painter, const WaveformCanvasBuild& build, const QColor& color);
// The build filled into images of at most `waveformCanvasTileWidth` points each, held within a
// canvas of `size` (whole points), at `devicePixelRatio`. Pure; any thread.
std::vector<WaveformCanvasTile> rasteriseWaveformCanvas(const WaveformCanvasBuild& build, const QColor& color,
                                                        QSize size, double devicePixelRatio);

class WaveformCanvasItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(WaveformCanvas)
    Q_PROPERTY(ve::WaveformTimelineModel* timeline READ timeline WRITE setTimeline NOTIFY inputsChanged)
    Q_PROPERTY(int clipIndex READ clipIndex WRITE setClipIndex NOTIFY inputsChanged)
    Q_PROPERTY(double samplesPerPixel READ samplesPerPixel WRITE setSamplesPerPixel NOTIFY inputsChanged)
    Q_PROPERTY(double displayScale READ displayScale WRITE setDisplayScale NOTIFY inputsChanged)
    Q_PROPERTY(bool minMaxOnly READ minMaxOnly WRITE setMinMaxOnly NOTIFY inputsChanged)
    Q_PROPERTY(QColor waveformColor READ waveformColor WRITE setWaveformColor NOTIFY inputsChanged)
    // The visible span in the canvas's own x; the whole width while visibleRight < visibleLeft.
    Q_PROPERTY(double visibleLeft READ visibleLeft WRITE setVisibleLeft NOTIFY inputsChanged)
    Q_PROPERTY(double visibleRight READ visibleRight WRITE setVisibleRight NOTIFY inputsChanged)
    Q_PROPERTY(int buildCount READ buildCount NOTIFY built)
    Q_PROPERTY(int laneCount READ laneCount NOTIFY built)

public:
    explicit WaveformCanvasItem(QQuickItem* parent = nullptr);
    ~WaveformCanvasItem() override;

    WaveformTimelineModel* timeline() const { return timeline_; }
    void setTimeline(WaveformTimelineModel* timeline);
    int clipIndex() const { return clipIndex_; }
    void setClipIndex(int index);
    double samplesPerPixel() const { return inputs_.samplesPerPixel; }
    void setSamplesPerPixel(double value);
    double displayScale() const { return inputs_.displayScale; }
    void setDisplayScale(double value);
    bool minMaxOnly() const { return inputs_.renderMode == WaveformRenderMode::minMax; }
    void setMinMaxOnly(bool value);
    QColor waveformColor() const { return color_; }
    void setWaveformColor(const QColor& color);
    double visibleLeft() const { return visibleLeft_; }
    void setVisibleLeft(double value);
    double visibleRight() const { return visibleRight_; }
    void setVisibleRight(double value);
    int buildCount() const { return buildCount_; }
    int laneCount() const { return build_ ? static_cast<int>(build_->lanes.size()) : 0; }

signals:
    void inputsChanged();
    void built();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void readClip();
    void setInputs(WaveformCanvasInputs inputs);
    void invalidate();
    void rebuildIfNeeded();
    // Starts filling the images of the current build on a worker, when the canvas is in a window.
    void startFilling();

    QPointer<WaveformTimelineModel> timeline_;
    QMetaObject::Connection snapshotsConnection_;
    int clipIndex_ = -1;
    WaveformCanvasInputs inputs_;
    QColor color_ = QColor(0x33, 0x66, 0xCC);
    double visibleLeft_ = 0;
    double visibleRight_ = -1;
    double marginFactor_;
    std::optional<WaveformCanvasBuild> build_;
    QSizeF builtSize_;
    double builtLeft_ = 0; // the visible span the build was made for
    double builtRight_ = 0;
    bool imagesDirty_ = false; // the build or the colour changed since the images were made
    std::shared_ptr<WaveformCanvasRaster> filling_; // of the current build and colour, when started
    int buildCount_ = 0;
};

} // namespace ve
