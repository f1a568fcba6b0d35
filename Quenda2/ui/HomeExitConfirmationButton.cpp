/*
 * Links the home button to its confirmation, and the bottom bar's form of it to a HomeExit. A
 * press leaves directly or opens the confirmation, whose leaveConfirmed signal leads to the same
 * leave(), so both routes run onLeave_ and then emit leaveRequested. In the bar, onLeave_ forwards
 * to the HomeExit, and follow() copies that object's state into the button.
 */
#include "HomeExitConfirmationButton.h"

#include <utility>

namespace quenda::ui {

HomeExitConfirmationButtonModel::HomeExitConfirmationButtonModel(QObject* parent)
    : QObject(parent)
    , confirmation_(new HomeExitConfirmationModel(this))
{
    connect(confirmation_, &HomeExitConfirmationModel::isPresentedChanged, this,
            &HomeExitConfirmationButtonModel::isConfirmingExitChanged);
    connect(confirmation_, &HomeExitConfirmationModel::leaveConfirmed, this, &HomeExitConfirmationButtonModel::leave);
}

void HomeExitConfirmationButtonModel::setHasUnsavedWork(bool hasUnsavedWork)
{
    if (hasUnsavedWork_ == hasUnsavedWork) {
        return;
    }
    hasUnsavedWork_ = hasUnsavedWork;
    emit hasUnsavedWorkChanged();
}

void HomeExitConfirmationButtonModel::setItemCount(qint64 itemCount)
{
    // The confirmation is the single store for count, noun and title; this class keeps no copy and
    // only adds its own change signals.
    if (confirmation_->itemCount() == itemCount) {
        return;
    }
    confirmation_->setItemCount(itemCount);
    emit itemCountChanged();
}

void HomeExitConfirmationButtonModel::setItemNoun(const QString& itemNoun)
{
    if (confirmation_->itemNoun() == itemNoun) {
        return;
    }
    confirmation_->setItemNoun(itemNoun);
    emit itemNounChanged();
}

void HomeExitConfirmationButtonModel::setTitle(const QString& title)
{
    if (confirmation_->title() == title) {
        return;
    }
    confirmation_->setTitle(title);
    emit titleChanged();
}

void HomeExitConfirmationButtonModel::setOnLeave(std::function<void()> onLeave)
{
    onLeave_ = std::move(onLeave);
}

void HomeExitConfirmationButtonModel::press()
{
    if (hasUnsavedWork_) {
        confirmation_->setPresented(true);
        return;
    }
    leave();
}

void HomeExitConfirmationButtonModel::leave()
{
    if (onLeave_) {
        auto onLeave = onLeave_;
        onLeave();
    }
    emit leaveRequested();
}

BottomBarHomeButtonModel::BottomBarHomeButtonModel(QObject* parent)
    : QObject(parent)
    , button_(new HomeExitConfirmationButtonModel(this))
{
    button_->setItemNoun(itemNoun());
    button_->setTitle(title());
    // homeExit_ is read at the time of the call, so this one function serves whichever HomeExit is
    // set then.
    button_->setOnLeave([this] {
        if (homeExit_ != nullptr) {
            homeExit_->leave();
        }
    });
}

void BottomBarHomeButtonModel::setHomeExit(HomeExit* homeExit)
{
    if (homeExit_ == homeExit) {
        return;
    }
    if (homeExit_ != nullptr) {
        // Drops every connection from the old object to this one, which would otherwise still
        // trigger follow().
        disconnect(homeExit_, nullptr, this, nullptr);
    }
    homeExit_ = homeExit;
    if (homeExit_ != nullptr) {
        connect(homeExit_, &HomeExit::isOfferedChanged, this, &BottomBarHomeButtonModel::follow);
        connect(homeExit_, &HomeExit::needsConfirmationChanged, this, &BottomBarHomeButtonModel::follow);
        connect(homeExit_, &HomeExit::itemCountChanged, this, &BottomBarHomeButtonModel::follow);
        // The QPointer is already null when destroyed is emitted, so follow() hides the button and
        // resets the count to 0.
        connect(homeExit_, &QObject::destroyed, this, &BottomBarHomeButtonModel::follow);
    }
    emit homeExitChanged();
    follow();
}

void BottomBarHomeButtonModel::follow()
{
    const HomeExit* exit = homeExit_.data();
    button_->setHasUnsavedWork(exit != nullptr && exit->needsConfirmation());
    button_->setItemCount(exit != nullptr ? exit->itemCount() : 0);
    // isShown() is computed, so wasShown_ holds the last announced value; a change of count alone
    // emits no isShownChanged.
    const bool shown = isShown();
    if (shown != wasShown_) {
        wasShown_ = shown;
        if (!shown) {
            // A button that goes away takes its open confirmation with it.
            button_->confirmation()->cancel();
        }
        emit isShownChanged();
    }
}

} // namespace quenda::ui
