#include <vEditorEngine/timeline/DelayedPerform.h>

#include <QPointer>

#include <cmath>

namespace ve {

void DelayedPerform::schedule(QObject* owner, std::chrono::nanoseconds delay, std::function<void()> action)
{
    cancel();
    task_ = sk::TaskHandle<void>::start(
        owner, [sleeper = sleeper_, delay, self = QPointer<QObject>(owner),
                action = std::move(action)](std::stop_token stop) -> QCoro::Task<void> {
            // The body starts on the next turn of the loop: by then the owner (and its sleeper) may
            // be gone.
            if (stop.stop_requested() || !self) {
                co_return;
            }
            const sk::SleepResult slept = co_await sleeper->sleep(delay, stop);
            if (slept != sk::SleepResult::elapsed || stop.stop_requested() || !self) {
                co_return;
            }
            action();
        });
}

void DelayedPerform::cancel()
{
    task_.cancel();
    task_ = {};
}

std::chrono::nanoseconds secondsDuration(double seconds)
{
    if (!(seconds > 0)) {
        return std::chrono::nanoseconds(0);
    }
    return std::chrono::nanoseconds(static_cast<std::int64_t>(std::llround(std::min(seconds, 1.0e6) * 1e9)));
}

} // namespace ve
