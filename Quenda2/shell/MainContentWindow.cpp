/*
 * Passes the content's frame requests and queries on to an adopted window, adding the height of
 * the self-drawn menu bar. Without a window, queries give empty results and requests do nothing.
 */
#include "MainContentWindow.h"

#include <algorithm>

namespace quenda::shell {

MainContentWindow::MainContentWindow(QObject* parent) : QObject(parent) {}

MainContentWindow::MainContentWindow(std::shared_ptr<ResizableWindow> window, QObject* parent)
    : QObject(parent)
    , window_(std::move(window))
{
}

void MainContentWindow::adoptWindow(QWindow* window)
{
    // The resizable window is shared and may outlive this object; the guarded pointer then yields
    // 0. The height is read at each call, so later changes count.
    QPointer<MainContentWindow> self(this);
    window_ = makeResizableWindow(window, [self] { return self != nullptr ? self->chromeHeight_ : 0.0; });
}

content::ContentWindow* MainContentWindow::ifShown()
{
    return window_ != nullptr && window_->exists() ? this : nullptr;
}

void MainContentWindow::setChromeHeight(double height)
{
    // Negative heights become 0 before the comparison, so -5 on a fresh object emits nothing.
    height = std::max(0.0, height);
    if (height == chromeHeight_) {
        return;
    }
    chromeHeight_ = height;
    emit chromeHeightChanged();
}

void MainContentWindow::setFramesHeld(bool held)
{
    if (held != framesHeld_) {
        framesHeld_ = held;
        emit framesHeldChanged();
    }
}

QRectF MainContentWindow::frame() const
{
    return window_ != nullptr ? window_->frame() : QRectF();
}

// A chrome height of 30 and a content size of 1200 × 700 give a rectangle at (0, 30) of that size.
QRectF MainContentWindow::contentLayoutRect() const
{
    if (window_ == nullptr) {
        return {};
    }
    // Below the menu bar the window draws itself, as wide as the window.
    return {QPointF(0, chromeHeight_), window_->contentSize()};
}

// Frames that arrive while held are dropped, not kept for later.
void MainContentWindow::setFrame(const QRectF& frame, bool)
{
    if (window_ != nullptr && window_->exists() && !framesHeld_) {
        window_->setFrame(frame);
    }
}

std::optional<QRectF> MainContentWindow::visibleScreenArea() const
{
    return window_ != nullptr ? window_->availableScreenArea() : std::nullopt;
}

} // namespace quenda::shell
