/*
 * Turns the viewport into a range of rows and a range of points, compares each with the one last
 * kept, and queues a publish when a new one is taken. Row updates also estimate the scroll speed,
 * which can put off a new range to a delayed rerun. The kept ranges change at once, while the
 * windows follow when the event loop runs the queued calls.
 */
#include <vEditorEngine/timeline/WindowComputation.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ve {

namespace {
// Rows as integers, held within what the windows can carry (a huge or broken offset builds nothing
// new rather than overflowing).
std::int64_t windowRow(double value)
{
    constexpr double limit = 1e15;
    // Clamping lets a NaN through, and casting one to an integer is undefined, so it becomes row 0
    // first.
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<std::int64_t>(std::clamp(value, -limit, limit));
}
} // namespace

WindowComputation::WindowComputation(sk::Sleeper& sleeper, QObject* parent)
    : QObject(parent), idleStamp_(sleeper)
{
}

void WindowComputation::updateRowWindow(double rowHeight, const VisibleRect& visible, double now,
                                        WaveformRenderingBackendResolved backend)
{
    // The negated comparison also turns away a NaN height, which a plain "<= 0" would let pass.
    if (!(rowHeight > 0) || !std::isfinite(rowHeight)) {
        return;
    }
    if (!(visible.height >= 1)) {
        return;
    }
    const double minY = visible.y;
    const double maxY = visible.maxY();

    const double dt = now - lastScrollSampleTime_;
    // Samples within 1 ms keep the old speed, as dividing by so short a time would blow it up. Up
    // to 0.1 s apart they are smoothed: 100 points in 0.05 s is 2000 a second, and after a speed
    // of 1000 that gives 0.4 × 2000 + 0.6 × 1000 = 1400. After a longer pause the old speed no
    // longer counts.
    if (dt > 0.001) {
        double v = std::abs(minY - lastScrollSampleY_) / dt;
        if (dt <= 0.1) {
            v = 0.4 * v + 0.6 * scrollVelocityY_;
        }
        scrollVelocityY_ = v;
    }
    lastScrollSampleY_ = minY;
    lastScrollSampleTime_ = now;

    const bool metal = backend == WaveformRenderingBackendResolved::metal;
    const std::int64_t overscan = metal ? metalOverscanRows : shapeOverscanRows;
    // With rows of 20 points, a viewport from 100 to 300 and 3 rows of overscan, this gives rows 2
    // to 18.
    const std::int64_t first = std::max<std::int64_t>(windowRow(std::floor(minY / rowHeight)) - overscan, 0);
    const std::int64_t last = std::max(windowRow(std::ceil(maxY / rowHeight)) + overscan, first);
    const RowRange rows{first, last};
    if (virtualizedRows_ == rows) {
        return;
    }
    // The kept range stays as it was, so the rerun still finds a difference and can publish it
    // once the speed has dropped.
    if (!metal && scrollVelocityY_ > std::max(1.2 * visible.height, 6 * rowHeight)) {
        scheduleIdleRowStamp();
        return;
    }
    virtualizedRows_ = rows;
    virtualizedGutterRows_ = rows;
    schedulePublish(pendingRowPublish_, [this] { rowWindow_.setVisibleRows(virtualizedRows_); });
    schedulePublish(pendingGutterRowPublish_, [this] { gutterRowWindow_.setVisibleRows(virtualizedGutterRows_); });
}

void WindowComputation::scheduleIdleRowStamp()
{
    // A stamp already waiting is not pushed back by later calls.
    if (pendingIdleStamp_) {
        return;
    }
    pendingIdleStamp_ = true;
    idleStamp_.schedule(this, secondsDuration(rowStampQuietDelay), [this] {
        // Cleared before the rerun, which may need to schedule another stamp if the scroll is
        // still fast.
        pendingIdleStamp_ = false;
        if (rerunRows) {
            rerunRows();
        }
    });
}

void WindowComputation::updateColumnWindow(const VisibleRect& visible)
{
    const double w = visible.width;
    if (!(w >= 1) || !std::isfinite(w) || !std::isfinite(visible.x)) {
        return;
    }
    const double minX = visible.x;
    const double maxX = visible.maxX();
    // For a viewport from 1000 to 1400 the window is 600 to 1800, and it stays until the viewport
    // starts before 700 or ends after 1700.
    if (publishedColumnWindow_ && minX >= publishedColumnWindow_->lower + 0.25 * w &&
        maxX <= publishedColumnWindow_->upper - 0.25 * w) {
        return;
    }
    publishedColumnWindow_ = PointRange{std::max(minX - w, 0.0), maxX + w};
    schedulePublish(pendingColumnPublish_, [this] { columnWindow_.setVisiblePoints(publishedColumnWindow_); });
}

// The queued call reads the kept range when it runs, so updates made meanwhile go out with it.
// Each flag passed in must be a member, since the reference outlives this call; Qt drops the
// queued call if this object is destroyed first.
void WindowComputation::schedulePublish(bool& pending, std::function<void()> publish)
{
    if (pending) {
        return;
    }
    pending = true;
    QMetaObject::invokeMethod(
        this,
        [&pending, publish = std::move(publish)] {
            // Cleared first, so that an observer causing a new range during the publish gets a
            // publish of its own.
            pending = false;
            publish();
        },
        Qt::QueuedConnection);
}

} // namespace ve
