#pragma once

// A window and a frame ticker the tests drive by hand: the window records what the animator does
// to it, the ticker fires when the test says so.

#include <Quenda2/shell/WindowResizeAnimator.h>

#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quenda::shell::test {

class FakeResizableWindow final : public ResizableWindow {
public:
    // The decorations the fake adds around its content: a 28-point title bar.
    static constexpr double titleBarHeight = 28;

    bool present = true;
    QRectF currentFrame{100, 100, 340, 495 + titleBarHeight};
    std::optional<QRectF> screenArea = QRectF(0, 25, 1440, 875);
    std::vector<QRectF> frames; // every frame set, in order
    std::optional<QSizeF> minimum;
    std::optional<QSizeF> maximum;
    bool fullScreen = false;
    bool minimized = false;
    // False: the desktop has not yet reported the frames set (a test sets it back to report them).
    bool reportsFrames = true;

    bool exists() const override { return present; }
    QRectF frame() const override { return currentFrame; }
    void setFrame(const QRectF& frame) override
    {
        currentFrame = frame;
        frames.push_back(frame);
    }
    QSizeF frameSizeForContentSize(const QSizeF& size) const override
    {
        return {size.width(), size.height() + titleBarHeight};
    }
    std::optional<QRectF> availableScreenArea() const override { return screenArea; }
    void setContentMinimumSize(const QSizeF& size) override { minimum = size; }
    void setContentMaximumSize(const QSizeF& size) override { maximum = size; }
    QSizeF contentSize() const override { return {currentFrame.width(), currentFrame.height() - titleBarHeight}; }
    bool isFullScreen() const override { return fullScreen; }
    bool isMinimized() const override { return minimized; }
    QWindow* qwindow() const override { return nullptr; }
    bool hasReportedLastFrame() const override { return reportsFrames; }
};

class ManualFrameTicker final : public FrameTicker {
public:
    struct State {
        std::function<void()> tick;
        std::chrono::nanoseconds interval{};
        int starts = 0;
    };
    explicit ManualFrameTicker(std::shared_ptr<State> state) : state_(std::move(state)) {}
    void start(std::chrono::nanoseconds interval, std::function<void()> tick) override
    {
        state_->tick = std::move(tick);
        state_->interval = interval;
        ++state_->starts;
    }
    void stop() override { state_->tick = {}; }
    bool isRunning() const override { return static_cast<bool>(state_->tick); }

private:
    std::shared_ptr<State> state_;
};

} // namespace quenda::shell::test
