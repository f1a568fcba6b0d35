#include <SystemKit/defaults/UserDefaults.h>

#include <SystemKit/time/Sleeper.h>

#include <QPointer>

namespace sk {

void UserDefaults::startRetry(std::chrono::seconds delay)
{
    Sleeper* sleeper = options_.sleeper != nullptr ? options_.sleeper : &systemSleeper();
    retry_ = TaskHandle<void>::start(
        this, [self = QPointer<UserDefaults>(this), sleeper, delay](std::stop_token stop) -> QCoro::Task<void> {
            if (stop.stop_requested() || self == nullptr) {
                co_return;
            }
            const SleepResult slept = co_await sleeper->sleep(delay, stop);
            if (slept == SleepResult::elapsed && !stop.stop_requested() && self != nullptr && self->writeFailure_) {
                self->write(WriteCause::retry);
            }
        });
}

} // namespace sk
