/*
 * Checks a new password typed twice and has the account manager store it. Edits, the busy mark and
 * errors share one change signal, so the screen rereads the save state and the message line
 * together. Saving runs as a cancellable task that clears the error and emits `finished` on
 * success.
 */
#include <Quenda2/signin/ResetPasswordModel.h>

#include <Quenda2/signin/AccountRequest.h>
#include <Quenda2/signin/SignInRules.h>

#include <SystemKit/text/Text.h>

namespace quenda::signin {

ResetPasswordModel::ResetPasswordModel(QObject* parent) : ResetPasswordModel(nullptr, parent) {}

ResetPasswordModel::ResetPasswordModel(AuthManaging* manager, QObject* parent) : QObject(parent), manager_(manager) {}

void ResetPasswordModel::setAuthManagerObject(QObject* manager)
{
    // An object of another type casts to null, which clears the manager, and save() then starts
    // nothing.
    auto* typed = qobject_cast<AuthManaging*>(manager);
    if (typed != manager_) {
        manager_ = typed;
        emit authManagerChanged();
    }
}

void ResetPasswordModel::setPassword(const QString& value)
{
    if (value != password_) {
        password_ = value;
        emit formChanged();
    }
}

void ResetPasswordModel::setConfirmPassword(const QString& value)
{
    if (value != confirmPassword_) {
        confirmPassword_ = value;
        emit formChanged();
    }
}

namespace {
bool resetEntriesAgree(const QString& a, const QString& b)
{
    // A precomposed "é" equals "e" followed by a combining accent, so entries typed on different
    // keyboards can still agree.
    return sk::text::equalCanonical(a.toStdString(), b.toStdString());
}
} // namespace

bool ResetPasswordModel::canSave() const
{
    // Two empty entries agree, but their length of 0 keeps them from being saved.
    return characterCount(password_) >= minimumPasswordLength && resetEntriesAgree(password_, confirmPassword_);
}

QString ResetPasswordModel::validationMessage() const
{
    // A mismatch comes before the length: "abc" against "abd" reports the mismatch, "abc" twice
    // the length. An empty confirmation reports no mismatch, though canSave() is still false.
    if (!confirmPassword_.isEmpty() && !resetEntriesAgree(password_, confirmPassword_)) {
        return tr("Passwords don't match.");
    }
    if (!password_.isEmpty() && characterCount(password_) < minimumPasswordLength) {
        return tr("Use at least %1 characters.").arg(static_cast<int>(minimumPasswordLength));
    }
    // A stored error shows only once neither rule above has a message; editing hides it at most
    // and does not clear it.
    return authError_.value_or(QString());
}

QVariantMap ResetPasswordModel::texts() const
{
    return {
        {QStringLiteral("title"), tr("Set a new password")},
        {QStringLiteral("subtitle"), tr("Choose a new password for your account.")},
        {QStringLiteral("passwordPlaceholder"), tr("New password")},
        {QStringLiteral("confirmPlaceholder"), tr("Confirm password")},
        {QStringLiteral("save"), tr("Save password")},
    };
}

void ResetPasswordModel::setSaving(bool value)
{
    if (value != isSaving_) {
        isSaving_ = value;
        emit formChanged();
    }
}

void ResetPasswordModel::setError(std::optional<QString> message)
{
    authError_ = std::move(message);
    emit formChanged();
}

void ResetPasswordModel::save()
{
    // Even a submission refused below cancels the save in progress.
    saveTask_.cancel();
    if (!canSave() || !manager_) {
        return;
    }
    saveTask_ = sk::TaskHandle<void>::start([self = QPointer(this), manager = manager_](std::stop_token stop) {
        return runSave(self, manager, std::move(stop));
    });
}

QCoro::Task<void> ResetPasswordModel::runSave(QPointer<ResetPasswordModel> self, QPointer<AuthManaging> manager,
                                              std::stop_token stop)
{
    // `finished` may take the sheet away; the request then leaves it alone.
    return runAccountRequest(
        accountRequestScreen(self, &ResetPasswordModel::setSaving, &ResetPasswordModel::setError), std::move(manager),
        std::move(stop),
        [self](AuthManaging& account) { return account.updatePassword(self->password_.toStdString()); },
        [self] {
            if (self) {
                // The error is cleared before the signal because a handler of `finished` may
                // delete the model, and `self` would then be null.
                self->setError(std::nullopt);
                emit self->finished();
            }
        });
}

} // namespace quenda::signin
