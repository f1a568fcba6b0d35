/*
 * Presents the signed-in account to the settings pane and runs sign-out as a coroutine. The
 * getters read the profile afresh on each call, so changed() is all a view needs to refresh;
 * loggedOut() follows only a sign-out that did not throw.
 */
#include <Quenda2/settingswindow/AccountSettingsPaneModel.h>

#include <Quenda2/account/AuthManaging.h>

#include <SystemKit/concurrency/TaskHandle.h>

namespace quenda::settingswindow {

AccountSettingsPaneModel::AccountSettingsPaneModel(AuthManaging& auth, QObject* parent)
    : QObject(parent)
    , auth_(&auth)
{
    // Forwards signal to signal, since no profile copy is kept here that would need updating.
    connect(&auth, &AuthManaging::profileChanged, this, &AccountSettingsPaneModel::changed);
}

bool AccountSettingsPaneModel::signedIn() const
{
    return auth_ != nullptr && auth_->profile().has_value();
}

QString AccountSettingsPaneModel::name() const
{
    return signedIn() ? QString::fromStdString(auth_->profile()->name.value_or("")) : QString();
}

QString AccountSettingsPaneModel::email() const
{
    return signedIn() ? QString::fromStdString(auth_->profile()->email) : QString();
}

void AccountSettingsPaneModel::logOut()
{
    if (!canLogOut()) {
        return;
    }
    signOutFailed_ = false;
    emit changed();
    sk::TaskHandle<void>::start(
        [self = QPointer<AccountSettingsPaneModel>(this), auth = auth_](std::stop_token) { return runLogOut(self, auth); });
}

// Takes guarded pointers by value, so they live in the coroutine frame and turn null if the
// objects are destroyed.
QCoro::Task<void> AccountSettingsPaneModel::runLogOut(QPointer<AccountSettingsPaneModel> self, QPointer<AuthManaging> auth)
{
    if (self == nullptr || auth == nullptr) {
        co_return;
    }
    self->isSigningOut_ = true;
    emit self->changed();
    bool failed = false;
    try {
        co_await auth->signOut();
    } catch (...) {
        failed = true;
    }
    // The pane may have been destroyed during the await, so self is checked again before use.
    if (self == nullptr) {
        co_return;
    }
    self->signOutFailed_ = failed;
    self->isSigningOut_ = false;
    emit self->changed();
    if (!failed) {
        emit self->loggedOut();
    }
}

} // namespace quenda::settingswindow
