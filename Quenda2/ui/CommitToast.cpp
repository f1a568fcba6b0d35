/*
 * Runs a toast's display timer as a cancellable coroutine and turns its end, or a click, into
 * dismissRequested. The model never hides itself: shown_ changes only through setShown, so the
 * host has to answer the signal.
 */
#include "CommitToast.h"

#include "Theme.h"

namespace quenda::ui {

namespace {
// Not owned; whoever sets it must keep it alive while toasts use it.
sk::Sleeper* newToastSleeper = nullptr;
} // namespace

// The sleeper is picked once, at construction, so a later setSleeperForNewToasts leaves existing
// toasts alone.
CommitToastModel::CommitToastModel(QObject* parent)
    : CommitToastModel(newToastSleeper ? *newToastSleeper : sk::systemSleeper(), parent)
{
}

CommitToastModel::CommitToastModel(sk::Sleeper& sleeper, QObject* parent)
    : QObject(parent)
    , sleeper_(sleeper)
{
}

CommitToastModel::~CommitToastModel()
{
    timer_.cancel();
}

sk::Sleeper* CommitToastModel::setSleeperForNewToasts(sk::Sleeper* sleeper)
{
    sk::Sleeper* previous = newToastSleeper;
    newToastSleeper = sleeper;
    return previous;
}

QColor CommitToastModel::iconColor()
{
    return Theme::ember();
}

void CommitToastModel::setMessage(const QString& message)
{
    if (message == message_) {
        return;
    }
    message_ = message;
    emit messageChanged();
    // A message set while hidden starts no timer; setShown(true) will.
    if (shown_) {
        restartTimer();
    }
}

void CommitToastModel::setShown(bool shown)
{
    if (shown == shown_) {
        return;
    }
    shown_ = shown;
    emit shownChanged();
    if (shown_) {
        restartTimer();
    } else {
        timer_.cancel();
        timer_ = {};
    }
}

void CommitToastModel::setReduceMotion(bool reduceMotion)
{
    if (reduceMotion == reduceMotion_) {
        return;
    }
    reduceMotion_ = reduceMotion;
    emit reduceMotionChanged();
}

void CommitToastModel::click()
{
    if (!shown_) {
        return;
    }
    // Stops the timer first, so it does not ask for a second dismissal after the click.
    timer_.cancel();
    timer_ = {};
    emit dismissRequested();
}

void CommitToastModel::restartTimer()
{
    timer_.cancel();
    // The coroutine gets a QPointer rather than this, so that it can notice after the sleep that
    // the model has gone.
    timer_ = sk::TaskHandle<void>::start(this, [self = QPointer<CommitToastModel>(this), &sleeper = sleeper_](
                                                   std::stop_token stop) { return runTimer(self, sleeper, stop); });
}

QCoro::Task<void> CommitToastModel::runTimer(QPointer<CommitToastModel> self, sk::Sleeper& sleeper,
                                             std::stop_token stop)
{
    const sk::SleepResult slept = co_await sleeper.sleep(displayDuration, stop);
    // Cancelled early (a new message, the toast gone): not an error, and no dismissal.
    if (slept != sk::SleepResult::elapsed || stop.stop_requested() || !self) {
        co_return;
    }
    emit self->dismissRequested();
}

} // namespace quenda::ui
