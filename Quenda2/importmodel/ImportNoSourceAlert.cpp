/*
 * Keeps the alert in step with the model's import source. The source is judged when the page
 * appears and when it differs from the one judged last, so an alert the user has closed stays
 * closed through unrelated changes.
 */
#include <Quenda2/importmodel/ImportNoSourceAlert.h>

#include <Quenda2/automation/accessibility/MacDAWDetection.h>

#include <QPointer>

namespace quenda {

ImportNoSourceAlert::ImportNoSourceAlert(ProToolsImportSessionViewModel& model, DAWDetectionService& detection,
                                         std::function<void()> leaveWithoutSource, QObject* parent)
    : QObject(parent)
    , model_(model)
    , detection_(detection)
    , leaveWithoutSource_(std::move(leaveWithoutSource))
{
    // The model tells every change at once: only a change of the source is judged.
    connect(&model_, &ProToolsImportSessionViewModel::changed, this, [this] {
        if (model_.state().source != judged_) {
            judge();
        }
    });
}

void ImportNoSourceAlert::pageAppeared()
{
    judge();
}

void ImportNoSourceAlert::judge()
{
    judged_ = model_.state().source;
    // A source not determined yet leaves the alert as it is.
    if (!judged_) {
        return;
    }
    setShowing(judged_->kind == ImportSource::Kind::none);
}

void ImportNoSourceAlert::setShowing(bool showing)
{
    // Signals only a real change, so judging the same state twice is silent.
    if (isShowing_ != showing) {
        isShowing_ = showing;
        emit changed();
    }
}

void ImportNoSourceAlert::openProTools()
{
    QPointer<ImportNoSourceAlert> self(this);
    task_ = sk::TaskHandle<void>::start([self](std::stop_token) -> QCoro::Task<void> {
        if (self) {
            co_await self->launchAndActivate();
        }
    });
}

QCoro::Task<void> ImportNoSourceAlert::launchAndActivate()
{
    setShowing(false);
    QPointer<ImportNoSourceAlert> self(this);
    // Taken before the wait, as this object may be gone after it; the guard is then tested before
    // Pro Tools is brought forward.
    DAWDetectionService& detection = detection_;
    co_await detection.autoLaunch();
    if (!self) {
        co_return;
    }
    co_await detection.activate();
}

void ImportNoSourceAlert::cancel()
{
    setShowing(false);
    // Calling an empty std::function would throw.
    if (leaveWithoutSource_) {
        leaveWithoutSource_();
    }
}

} // namespace quenda
