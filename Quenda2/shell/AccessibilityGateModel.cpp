/*
 * Runs a permission gate as a small state machine around one coroutine. `appeared()` asks for
 * access and starts `poll()`, which alternates a trust check with a cancellable sleep and ends by
 * emitting `granted`. `disappeared()` and the destructor stop that task. The three flags are never
 * reset, so hiding and showing the screen again resumes the waiting but repeats neither the prompt
 * nor the report.
 */
#include <Quenda2/shell/AccessibilityGateModel.h>

#include <Quenda2/platform/PermissionsService.h>
#include <Quenda2/ui/ButtonStyles.h>

#include <SystemKit/time/Sleeper.h>

#include <QPointer>

namespace quenda::shell {

AccessibilityGateModel::AccessibilityGateModel(PermissionsService& permissions, sk::Sleeper& sleeper, QString subject,
                                               QObject* parent)
    : QObject(parent)
    , permissions_(permissions)
    , sleeper_(sleeper)
    , subject_(std::move(subject))
{
}

AccessibilityGateModel::~AccessibilityGateModel()
{
    polling_.cancel();
}

QString AccessibilityGateModel::symbolName() const
{
    return QStringLiteral("accessibility");
}

QString AccessibilityGateModel::title() const
{
    return tr("Allow Accessibility");
}

QString AccessibilityGateModel::explanation() const
{
    return tr("Quenda drives Pro Tools' menus and dialogs for you through this desktop's accessibility "
              "interface. It goes on by itself once Pro Tools runs on this desktop.");
}

QStringList AccessibilityGateModel::steps() const
{
    // Plain text, not looked up for translation.
    return {QStringLiteral("Start Pro Tools on this desktop"),
            QStringLiteral("Leave ") + subject_ + QStringLiteral(" open: it joins Pro Tools' windows by itself"),
            QStringLiteral("Nothing to turn on: this screen goes once it has")};
}

QString AccessibilityGateModel::buttonTitle() const
{
    return tr("Open System Settings");
}

QString AccessibilityGateModel::waitingText() const
{
    return tr("Waiting for Pro Tools…");
}

bool AccessibilityGateModel::showsButton() const
{
    return permissions_.hasSystemSettings();
}

int AccessibilityGateModel::buttonStyle(bool usesPanelChrome) const
{
    return usesPanelChrome ? ui::ButtonStyleModel::CTA : ui::ButtonStyleModel::SystemProminent;
}

void AccessibilityGateModel::appeared()
{
    // Each flag is set before its signal goes out, so a slot that calls back in here finds the
    // step already done.
    if (!hasAppeared_) {
        hasAppeared_ = true;
        emit hasAppearedChanged();
    }
    if (!didPrompt_) {
        didPrompt_ = true;
        emit didPromptChanged();
        permissions_.requestAccess();
    }
    // A second call while a poll is running starts nothing. The first start relies on an empty
    // handle counting as finished.
    if (polling_.isFinished() && !didReportGranted_) {
        polling_ =
            sk::TaskHandle<void>::start(this, [self = QPointer(this)](std::stop_token stop) -> QCoro::Task<void> {
                // `self` is null if the model was destroyed before this body ran.
                if (self) {
                    co_await self->poll(stop);
                }
            });
    }
}

void AccessibilityGateModel::disappeared()
{
    polling_.cancel();
    // Dropping the handle lets the next `appeared()` start a new poll without waiting for the
    // cancelled one to finish.
    polling_ = {};
}

void AccessibilityGateModel::openSystemSettings()
{
    // The result is dropped: polling alone decides when the gate is passed.
    static_cast<void>(permissions_.openSystemSettings());
}

QCoro::Task<void> AccessibilityGateModel::poll(std::stop_token stop)
{
    // The frame is owned by the task, which the model cancels before it goes: `this` is checked
    // through the stop token after every wait.
    sk::Sleeper& sleeper = sleeper_;
    while (!stop.stop_requested()) {
        // Checking before sleeping reports access that already exists without delay. With checks
        // at about 0, 0.5 and 1.0 s, trust gained at 0.7 s is reported at 1.0 s.
        if (permissions_.isTrusted()) {
            if (!stop.stop_requested() && !didReportGranted_) {
                // Set before the emit, so a handler that calls `appeared()` cannot start another
                // poll.
                didReportGranted_ = true;
                emit granted();
            }
            co_return;
        }
        // A sleep cut short by the stop simply ends the loop at its next check.
        co_await sleeper.sleep(pollInterval, stop);
    }
}

} // namespace quenda::shell
