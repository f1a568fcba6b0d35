/*
 * Replaces real waiting with a clock that a test moves by hand. The factory gives out timers owned
 * by the caller, while the clock keeps plain pointers to them; a timer enters the list when made
 * and leaves it when destroyed. The clock must therefore outlive its timers and stay at one
 * address.
 */
#pragma once

// Idle timers on a clock the test moves: `advance` runs every timer that falls due, in deadline
// order, with the clock at its deadline.

#include <Quenda2/export/PrintEditorSheetState.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace quenda::exportscreens::test {

class PrintEditorSheetFakeClock {
public:
    class Timer final : public PrintEditorSheetIdleTimer {
    public:
        explicit Timer(PrintEditorSheetFakeClock& clock) : clock_(clock) {}
        ~Timer() override { clock_.forget(this); }
        // Starting again replaces both deadline and action, so an earlier wait is dropped: a 300
        // ms start at 0 and another at 100 fire once, at 400.
        void start(std::chrono::milliseconds delay, std::function<void()> action) override
        {
            deadline_ = clock_.now_ + delay;
            action_ = std::move(action);
            active_ = true;
            ++clock_.starts;
        }
        void stop() override
        {
            active_ = false;
            action_ = {};
        }
        bool isActive() const override { return active_; }

    private:
        friend class PrintEditorSheetFakeClock;
        PrintEditorSheetFakeClock& clock_;
        std::chrono::milliseconds deadline_{0};
        std::function<void()> action_;
        bool active_ = false;
    };

    PrintEditorSheetIdleTimerFactory factory()
    {
        return [this] {
            auto timer = std::make_unique<Timer>(*this);
            timers_.push_back(timer.get());
            return std::unique_ptr<PrintEditorSheetIdleTimer>(std::move(timer));
        };
    }

    void advance(std::chrono::milliseconds by)
    {
        const auto end = now_ + by;
        for (;;) {
            Timer* next = nullptr;
            for (Timer* timer : timers_) {
                // The strict comparison lets the timer created first win when two deadlines are
                // equal.
                if (timer->active_ && timer->deadline_ <= end && (!next || timer->deadline_ < next->deadline_)) {
                    next = timer;
                }
            }
            if (!next) {
                break;
            }
            now_ = next->deadline_;
            // The timer is made idle and its action moved out before the call, so the action can
            // start the same timer again. If the new deadline is still within end, it fires in
            // this same advance.
            next->active_ = false;
            auto action = std::exchange(next->action_, {});
            ++fired;
            if (action) {
                action();
            }
        }
        now_ = end;
    }

    bool anyActive() const
    {
        return std::any_of(timers_.begin(), timers_.end(), [](const Timer* t) { return t->active_; });
    }

    std::chrono::milliseconds now() const { return now_; }
    int starts = 0;
    int fired = 0;

private:
    void forget(Timer* timer) { timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end()); }

    std::chrono::milliseconds now_{0};
    std::vector<Timer*> timers_;
};

} // namespace quenda::exportscreens::test
