/*
 * Takes an e-mail address and asks the account manager to send a reset link to it. Submitting
 * starts a cancellable task, and the request reports back through the setters for the busy mark,
 * the error and the sent mark, whose signals refresh the screen. The manager is reached through
 * the flow, and its recovery link notice appears in the same error line.
 */
#include <Quenda2/signin/ForgotPasswordModel.h>

#include <Quenda2/signin/AccountRequest.h>
#include <Quenda2/signin/SignInRules.h>

namespace quenda::signin {

ForgotPasswordModel::ForgotPasswordModel(QObject* parent) : QObject(parent) {}

void ForgotPasswordModel::setFlow(SignInFlowModel* flow)
{
    if (flow != flow_) {
        flow_ = flow;
        followRecoveryLinkNotice();
        emit flowChanged();
    }
}

void ForgotPasswordModel::followRecoveryLinkNotice()
{
    // The old connection goes first, also when the new flow has no manager; otherwise the former
    // manager could still write errors here.
    disconnect(noticeConnection_);
    AuthManaging* manager = flow_ ? flow_->authManager() : nullptr;
    if (manager == nullptr) {
        return;
    }
    const auto show = [this, manager = QPointer(manager)] {
        if (manager && !manager->recoveryLinkNotice().isEmpty()) {
            setError(manager->recoveryLinkNotice());
        }
    };
    noticeConnection_ = connect(manager, &AuthManaging::recoveryLinkNoticeChanged, this, show);
    // A notice set before the connection was made sends no signal now, so it is shown at once. An
    // empty one leaves the present error alone.
    show();
}

void ForgotPasswordModel::setEmail(const QString& value)
{
    if (value != email_) {
        email_ = value;
        emit emailChanged();
        // The send button's state and the confirmation text depend on the address but notify
        // through this signal.
        emit sendStateChanged();
    }
}

bool ForgotPasswordModel::isEmailValid() const
{
    return !email_.isEmpty() && matchesEmailPattern(email_);
}

QString ForgotPasswordModel::subtitle() const
{
    return didSend_ ? tr("Check your inbox for the reset link.")
                    : tr("Enter your email and we'll send you a reset link.");
}

QString ForgotPasswordModel::confirmation() const
{
    return tr("If an account exists for %1, a reset link is on its way.").arg(email_);
}

QVariantMap ForgotPasswordModel::texts() const
{
    return {
        {QStringLiteral("title"), tr("Reset password")},
        {QStringLiteral("emailPlaceholder"), tr("Email")},
        {QStringLiteral("send"), tr("Send reset link")},
        {QStringLiteral("remembered"), tr("Remembered it?")},
        {QStringLiteral("signIn"), tr("Sign In")},
        {QStringLiteral("confirmationSymbol"), QStringLiteral("envelope.badge")},
    };
}

void ForgotPasswordModel::setSending(bool value)
{
    if (value != isSending_) {
        isSending_ = value;
        emit sendStateChanged();
    }
}

void ForgotPasswordModel::setDidSend(bool value)
{
    if (value != didSend_) {
        didSend_ = value;
        emit sendStateChanged();
    }
}

void ForgotPasswordModel::setError(std::optional<QString> message)
{
    errorMessage_ = std::move(message);
    emit errorChanged();
}

void ForgotPasswordModel::sendResetLink()
{
    // Cancelled before the checks, so submitting an invalid address also stops a send in progress.
    sendTask_.cancel();
    if (!isEmailValid() || !flow_ || !flow_->authManager()) {
        return;
    }
    // The task holds the model and the manager weakly, so it keeps neither alive.
    sendTask_ =
        sk::TaskHandle<void>::start([self = QPointer(this), manager = QPointer(flow_->authManager())](
                                        std::stop_token stop) { return runSend(self, manager, std::move(stop)); });
}

QCoro::Task<void> ForgotPasswordModel::runSend(QPointer<ForgotPasswordModel> self, QPointer<AuthManaging> manager,
                                               std::stop_token stop)
{
    // A failure is stored even when a newer submission overtook this send.
    return runAccountRequest(
        accountRequestScreen(self, &ForgotPasswordModel::setSending, &ForgotPasswordModel::setError),
        std::move(manager), std::move(stop),
        [self](AuthManaging& account) { return account.requestPasswordReset(self->email_.toStdString()); },
        [self] {
            // The model may have gone during the await, so it is checked again here. The call step
            // above needs no check: it runs after the request has found the screen there, with no
            // suspension between.
            if (self) {
                self->setError(std::nullopt);
                self->setDidSend(true);
            }
        });
}

void ForgotPasswordModel::showSignIn()
{
    if (flow_) {
        flow_->showScreen(AuthScreen::signin);
    }
}

} // namespace quenda::signin
