#pragma once

// What the tour asks of the floating presenter panel and of the application's event stream. The
// panel plays a step's clip and says when it ended; the monitors see the key-downs and left-button
// presses delivered to this application. Main thread.

#include <Quenda2/onboarding/OnboardingStep.h>

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class QWindow;

namespace quenda::onboarding {

class OnboardingPresenting {
public:
    virtual ~OnboardingPresenting() = default;
    // Shows the named clip with its label; `clipEnded` runs once when the clip has played through.
    virtual void present(const std::string& videoName, const std::string& label, PresenterStyle style,
                         std::function<void()> clipEnded)
        = 0;
    // No longer presented; a pending end of an earlier presentation is dropped.
    virtual void hide(double fadeSeconds) = 0;
};

// The panel while it has no clips to play: each presentation's clip is missing, so its end is
// reported on the next turn of the event loop and a step waiting for it can go on.
class ClipLessPresenterPanel final : public OnboardingPresenting {
public:
    void present(const std::string& videoName, const std::string& label, PresenterStyle style,
                 std::function<void()> clipEnded) override;
    void hide(double fadeSeconds) override;

private:
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

class OnboardingEventMonitors {
public:
    virtual ~OnboardingEventMonitors() = default;
    // While the returned handle lives, each Escape key-down is offered to `escape`, which consumes
    // the event by returning true; every other key passes.
    virtual std::shared_ptr<void> addEscapeMonitor(std::function<bool()> escape) = 0;
    // While the handle lives, `pressed` sees each left-button press; the press passes on.
    virtual std::shared_ptr<void> addClickMonitor(std::function<void()> pressed) = 0;
};

// The monitors as an event filter on the application object. `mainWindow` names the window the
// tour plays over (null: there is none yet). An Escape is offered to the tour only on its way into
// that window with nothing over it: no modal window open and no pop-up of the window (a menu, a
// dialog) holding the keyboard. An Escape meant for a dialog, a pop-up or another window of the
// program goes there.
class ApplicationEventMonitors final : public OnboardingEventMonitors {
public:
    explicit ApplicationEventMonitors(std::function<QWindow*()> mainWindow);

    std::shared_ptr<void> addEscapeMonitor(std::function<bool()> escape) override;
    std::shared_ptr<void> addClickMonitor(std::function<void()> pressed) override;

private:
    std::function<QWindow*()> mainWindow_;
};

} // namespace quenda::onboarding
