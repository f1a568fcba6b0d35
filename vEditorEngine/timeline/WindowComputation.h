#pragma once

// Which rows and which horizontal stretch of the body pane are near the visible part, and their
// publishing into the three windows the lanes and the gutter materialise from. Rows follow the
// viewport with an overscan (and, with shape layers, not while the user scrolls fast); columns
// keep a viewport of margin each side and move only when the viewport nears an end. Publishes are
// coalesced: several recomputations within one turn of the event loop publish once, the latest.

#include <vEditorEngine/document/Waveform.h>
#include <vEditorEngine/timeline/DelayedPerform.h>
#include <vEditorEngine/timeline/VirtualizationWindows.h>

#include <QObject>

#include <functional>
#include <optional>

namespace ve {

// The visible part of the body pane in document points.
struct VisibleRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    bool operator==(const VisibleRect&) const = default;
};

class WindowComputation final : public QObject {
public:
    static constexpr double rowStampQuietDelay = 0.12; // s
    static constexpr int metalOverscanRows = 5;
    static constexpr int shapeOverscanRows = 3;

    WindowComputation(sk::Sleeper& sleeper, QObject* parent = nullptr);

    void setSleeper(sk::Sleeper& sleeper) { idleStamp_.setSleeper(sleeper); }

    RowVirtualizationWindow& rowWindow() { return rowWindow_; }
    RowVirtualizationWindow& gutterRowWindow() { return gutterRowWindow_; }
    ColumnVirtualizationWindow& columnWindow() { return columnWindow_; }

    // The deferred recomputation runs this (the owner recomputes with the current viewport).
    std::function<void()> rerunRows;

    // `now` is media time in seconds.
    void updateRowWindow(double rowHeight, const VisibleRect& visible, double now,
                         WaveformRenderingBackendResolved backend);
    void updateColumnWindow(const VisibleRect& visible);

    const std::optional<RowRange>& virtualizedRows() const { return virtualizedRows_; }
    const std::optional<PointRange>& publishedColumnWindow() const { return publishedColumnWindow_; }
    double scrollVelocityY() const { return scrollVelocityY_; }
    bool isIdleStampPending() const { return pendingIdleStamp_; }

private:
    void scheduleIdleRowStamp();
    void schedulePublish(bool& pending, std::function<void()> publish);

    RowVirtualizationWindow rowWindow_;
    RowVirtualizationWindow gutterRowWindow_;
    ColumnVirtualizationWindow columnWindow_;
    DelayedPerform idleStamp_;

    std::optional<RowRange> virtualizedRows_;
    std::optional<RowRange> virtualizedGutterRows_;
    std::optional<PointRange> publishedColumnWindow_;
    bool pendingRowPublish_ = false;
    bool pendingGutterRowPublish_ = false;
    bool pendingColumnPublish_ = false;
    double lastScrollSampleY_ = 0;
    double lastScrollSampleTime_ = 0;
    double scrollVelocityY_ = 0;
    bool pendingIdleStamp_ = false;
};

} // namespace ve
