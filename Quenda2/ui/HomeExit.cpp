/*
 * Keeps a host screen's exit state, with setters that signal only real changes, and carries out
 * the leave. The leaveRequested signal follows even when no leave function is set.
 */
#include "HomeExit.h"

#include <utility>

namespace quenda::ui {

HomeExit::HomeExit(QObject* parent) : QObject(parent) {}

void HomeExit::setOffered(bool offered)
{
    if (isOffered_ == offered) {
        return;
    }
    isOffered_ = offered;
    emit isOfferedChanged();
}

void HomeExit::setNeedsConfirmation(bool needsConfirmation)
{
    if (needsConfirmation_ == needsConfirmation) {
        return;
    }
    needsConfirmation_ = needsConfirmation;
    emit needsConfirmationChanged();
}

void HomeExit::setItemCount(qint64 itemCount)
{
    if (itemCount_ == itemCount) {
        return;
    }
    itemCount_ = itemCount;
    emit itemCountChanged();
}

void HomeExit::setLeave(std::function<void()> leave)
{
    // No signal here: the function is not a property and is looked up only when leave() runs.
    leave_ = std::move(leave);
}

void HomeExit::leave()
{
    if (leave_) {
        // A copy, so that a host replacing its leave function from inside it stays safe.
        auto leave = leave_;
        leave();
    }
    emit leaveRequested();
}

} // namespace quenda::ui
