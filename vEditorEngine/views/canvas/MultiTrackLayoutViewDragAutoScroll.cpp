// While a clip or a track header is dragged, the body scrolls up or down by itself as long as the
// pointer stays near its top or bottom edge, so a drag can reach lanes out of view. The row the
// drag started on stays built while the body scrolls away from it: its card or header holds the
// pointer's grab, and the release must reach it.

#include "MultiTrackLayoutView.h"

#include <SystemKit/time/Sleeper.h>

#include <QCursor>
#include <QQuickWindow>

#include <algorithm>
#include <chrono>

namespace ve {

namespace {
constexpr std::chrono::nanoseconds dragScrollInterval{1'000'000'000 / 60};
} // namespace

void MultiTrackLayoutView::startDragAutoScroll()
{
    if (!dragScrollTimer_.isEmpty() && !dragScrollTimer_.isFinished() && !dragScrollTimer_.isCancelled()) {
        return;
    }
    isAutoScrolling_ = true;
    dragScrollTimer_ = sk::TaskHandle<void>::start(
        this, [this, sleeper = sleeper_, self = QPointer<QObject>(this)](std::stop_token stop) -> QCoro::Task<void> {
            for (;;) {
                const sk::SleepResult slept = co_await sleeper->sleep(dragScrollInterval, stop);
                if (slept != sk::SleepResult::elapsed || stop.stop_requested() || !self) {
                    co_return;
                }
                dragAutoScrollTick();
            }
        });
}

void MultiTrackLayoutView::stopDragAutoScroll()
{
    const bool running = !dragScrollTimer_.isEmpty() && !dragScrollTimer_.isCancelled();
    dragScrollTimer_.cancel();
    dragScrollTimer_ = {};
    if (running) {
        isAutoScrolling_ = false;
    }
}

void MultiTrackLayoutView::dragAutoScrollTick()
{
    if (window() == nullptr) {
        return;
    }
    const QPointF pointer = pointerPosition ? pointerPosition() : mapFromGlobal(QCursor::pos());
    const double step = TimelineNavigation::dragAutoScrollStep(pointer.y(), rulerHeight(), height());
    if (step == 0) {
        return;
    }
    const double limit = std::max(0.0, lanesHeight() - viewportHeight());
    const double y = std::min(limit, std::max(0.0, scrollY_ + step));
    if (y == scrollY_) {
        return;
    }
    setScrollY(y);
    emit scrollRequested(scrollX_, y, 0);
}

void MultiTrackLayoutView::holdDragRow(std::optional<int> row)
{
    if (row == dragRow_) {
        return;
    }
    dragRow_ = row;
    updateWindows();
}

VisibleRect MultiTrackLayoutView::windowedRect() const
{
    VisibleRect visible{scrollX_, scrollY_, viewportWidth(), viewportHeight()};
    if (dragRow_ && rowHeight() > 0) {
        const double top = *dragRow_ * rowHeight();
        const double bottom = std::max(visible.maxY(), top + rowHeight());
        visible.y = std::min(visible.y, top);
        visible.height = bottom - visible.y;
    }
    return visible;
}

void MultiTrackLayoutView::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange) {
        watchTouches(data.window);
    }
    if (change == ItemSceneChange && data.window == nullptr) {
        edgeScroller_.end();
    }
}

} // namespace ve
