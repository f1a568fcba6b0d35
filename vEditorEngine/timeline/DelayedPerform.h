#pragma once

// A method performed once after a delay on the main thread, on the injected sleeper: scheduling it
// again cancels the pending one, as does cancel() or the owner's destruction.

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/time/Sleeper.h>

#include <QObject>

#include <chrono>
#include <functional>

namespace ve {

class DelayedPerform {
public:
    explicit DelayedPerform(sk::Sleeper& sleeper) : sleeper_(&sleeper) {}
    ~DelayedPerform() { cancel(); }
    DelayedPerform(const DelayedPerform&) = delete;
    DelayedPerform& operator=(const DelayedPerform&) = delete;

    void schedule(QObject* owner, std::chrono::nanoseconds delay, std::function<void()> action);
    void cancel();
    void setSleeper(sk::Sleeper& sleeper)
    {
        cancel();
        sleeper_ = &sleeper;
    }
    bool isPending() const { return !task_.isFinished() && !task_.isCancelled(); }

private:
    sk::Sleeper* sleeper_;
    sk::TaskHandle<void> task_;
};

std::chrono::nanoseconds secondsDuration(double seconds);

} // namespace ve
