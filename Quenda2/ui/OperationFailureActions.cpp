/*
 * Holds the state of a failure message and turns button presses into signals; it performs no retry
 * itself. Setters share one change signal, and the recoverable flag decides both whether a retry
 * may be emitted and which signal the default press sends.
 */
#include "OperationFailureActions.h"

namespace quenda::ui {

OperationFailureActionsModel::OperationFailureActionsModel(QObject* parent) : QObject(parent) {}

void OperationFailureActionsModel::setMessage(const QString& message)
{
    if (message != message_) {
        message_ = message;
        Q_EMIT changed();
    }
}

void OperationFailureActionsModel::setReassurance(const QString& reassurance)
{
    if (reassurance != reassurance_) {
        reassurance_ = reassurance;
        Q_EMIT changed();
    }
}

void OperationFailureActionsModel::setRecoverable(bool recoverable)
{
    if (recoverable != isRecoverable_) {
        isRecoverable_ = recoverable;
        Q_EMIT changed();
    }
}

void OperationFailureActionsModel::setBackTitle(const QString& title)
{
    if (title != backTitle_) {
        backTitle_ = title;
        Q_EMIT changed();
    }
}

void OperationFailureActionsModel::pressRetry()
{
    // Checked here as well, so a press arriving after recovery was withdrawn emits nothing.
    if (isRecoverable_) {
        Q_EMIT retry();
    }
}

void OperationFailureActionsModel::pressBack()
{
    Q_EMIT back();
}

void OperationFailureActionsModel::pressDefault()
{
    if (isRecoverable_) {
        Q_EMIT retry();
    } else {
        Q_EMIT back();
    }
}

} // namespace quenda::ui
