/*
 * Checks the sign-up form, sends the request and moves the flow on according to the answer.
 * submit() trims names and address, asks validationMessage for the first broken rule and, if there
 * is none, starts runSignUp. That either reports a sign-in or gives the flow the address and
 * switches to the verification screen. While a request is marked as running, further submissions
 * are ignored. The text setters share setText, so an edit also removes a message left by a check
 * or a failed request.
 */
#include <Quenda2/signin/SignUpScreenModel.h>

#include <Quenda2/signin/AccountRequest.h>
#include <Quenda2/signin/LinkOpener.h>
#include <Quenda2/signin/SignInRules.h>

#include <SystemKit/text/Text.h>

namespace quenda::signin {

SignUpScreenModel::SignUpScreenModel(QObject* parent) : QObject(parent) {}

QString SignUpScreenModel::trimmed(const QString& text)
{
    return QString::fromStdString(sk::text::trimmingWhitespace(text.toStdString()));
}

// Returns the sentence of the first broken rule, or nullopt if the form is good. Passwords "abc"
// and "abd" give the mismatch sentence, not the length one, because the match is tested first.
// Names and address are expected trimmed, or a lone space would pass as filled in; passwords are
// compared as typed, so spaces in them count.
std::optional<QString> SignUpScreenModel::validationMessage(const QString& firstName, const QString& lastName,
                                                            const QString& email, const QString& password,
                                                            const QString& confirmPassword)
{
    if (email.isEmpty() || password.isEmpty() || firstName.isEmpty() || lastName.isEmpty()) {
        return tr("Please fill in all fields.");
    }
    if (!matchesEmailPattern(email)) {
        return tr("Enter a valid email.");
    }
    if (password != confirmPassword) {
        return tr("Passwords do not match.");
    }
    // Counted in characters as the user sees them: five are refused, six pass, and a letter with a
    // combining accent is one.
    if (characterCount(password) < minimumPasswordLength) {
        return tr("Password must be at least %1 characters.").arg(static_cast<int>(minimumPasswordLength));
    }
    return std::nullopt;
}

void SignUpScreenModel::setFlow(SignInFlowModel* flow)
{
    if (flow != flow_) {
        flow_ = flow;
        emit flowChanged();
    }
}

// Takes the member itself by reference. An equal value returns before any signal, so a two-way
// binding settles here and a shown message stays until a text really changes.
void SignUpScreenModel::setText(QString& field, const QString& value)
{
    if (value == field) {
        return;
    }
    field = value;
    emit formChanged();
    // Any edit of the five texts takes the message away.
    if (errorMessage_) {
        setError(std::nullopt);
    }
}

void SignUpScreenModel::setFirstName(const QString& value)
{
    setText(firstName_, value);
}
void SignUpScreenModel::setLastName(const QString& value)
{
    setText(lastName_, value);
}
void SignUpScreenModel::setEmail(const QString& value)
{
    setText(email_, value);
}
void SignUpScreenModel::setPassword(const QString& value)
{
    setText(password_, value);
}
void SignUpScreenModel::setConfirmPassword(const QString& value)
{
    setText(confirmPassword_, value);
}

void SignUpScreenModel::setHidesPassword(bool value)
{
    if (value != hidesPassword_) {
        hidesPassword_ = value;
        emit hidesPasswordChanged();
    }
}

QString SignUpScreenModel::eyeSymbolName() const
{
    // The symbol stands for what a press will do, as eyeHelp does: the open eye while the
    // passwords are hidden.
    return hidesPassword_ ? QStringLiteral("eye") : QStringLiteral("eye.slash");
}

QString SignUpScreenModel::eyeHelp() const
{
    return hidesPassword_ ? tr("Show passwords") : tr("Hide passwords");
}

void SignUpScreenModel::setWantsOffers(bool value)
{
    if (value != wantsOffers_) {
        wantsOffers_ = value;
        emit wantsOffersChanged();
    }
}

QVariantMap SignUpScreenModel::texts() const
{
    return {
        {QStringLiteral("title"), tr("Sign Up")},
        {QStringLiteral("subtitle"), tr("Create your Quenda account")},
        {QStringLiteral("firstNamePlaceholder"), tr("First Name")},
        {QStringLiteral("lastNamePlaceholder"), tr("Last Name")},
        {QStringLiteral("emailPlaceholder"), tr("Email")},
        {QStringLiteral("passwordPlaceholder"), tr("Password")},
        {QStringLiteral("confirmPasswordPlaceholder"), tr("Confirm Password")},
        {QStringLiteral("offers"), tr("I want to receive exclusive offers and news via email.")},
        {QStringLiteral("submit"), tr("Sign Up")},
        {QStringLiteral("or"), tr("Or")},
        {QStringLiteral("webSignIn"), tr("Sign in with Google")},
        {QStringLiteral("haveAccount"), tr("Already have an account?")},
        {QStringLiteral("signIn"), tr("Sign In")},
    };
}

void SignUpScreenModel::setSigningUp(bool value)
{
    if (value != isSigningUp_) {
        isSigningUp_ = value;
        emit isSigningUpChanged();
    }
}

void SignUpScreenModel::setError(std::optional<QString> message)
{
    // nullopt means no message. The signal is sent even if nothing changed, so callers that only
    // want to clear test errorMessage_ first.
    errorMessage_ = std::move(message);
    emit errorChanged();
}

void SignUpScreenModel::appear()
{
    // The task is not stored; loadWebLoginButton holds the screen weakly and can finish after it
    // is gone.
    loadWebLoginButton(this, flow_ ? flow_->authManager() : nullptr);
}

QCoro::Task<void> SignUpScreenModel::loadWebLoginButton(QPointer<SignUpScreenModel> self,
                                                        QPointer<AuthManaging> manager)
{
    if (!manager) {
        co_return;
    }
    const std::optional<QUrl> url = co_await manager->webLoginButton();
    if (self) {
        self->webLoginURL_ = url.value_or(QUrl());
        emit self->webLoginURLChanged();
    }
}

void SignUpScreenModel::submit()
{
    // A second press leaves the running request alone, whereas the sign-in screen cancels and
    // starts again. Cancelling here could abandon a sign-up the backend has already accepted.
    if (isSigningUp_) {
        return;
    }
    const QString first = trimmed(firstName_);
    const QString last = trimmed(lastName_);
    const QString address = trimmed(email_);
    if (auto message = validationMessage(first, last, address, password_, confirmPassword_)) {
        // The form is judged before the manager is looked for, so these sentences appear even
        // without a flow; a valid form without a manager then ends silently.
        setError(std::move(message));
        return;
    }
    if (!flow_ || !flow_->authManager()) {
        return;
    }
    signupTask_.cancel();
    // The trimmed texts are copied into the task, so editing the form meanwhile cannot change
    // which address is signed up and later shown as the code's destination.
    signupTask_ = sk::TaskHandle<void>::start(
        [self = QPointer(this), flow = flow_, manager = QPointer(flow_->authManager()), first, last, address](
            std::stop_token stop) { return runSignUp(self, flow, manager, first, last, address, std::move(stop)); });
}

QCoro::Task<void> SignUpScreenModel::runSignUp(QPointer<SignUpScreenModel> self, QPointer<SignInFlowModel> flow,
                                               QPointer<AuthManaging> manager, QString firstName, QString lastName,
                                               QString email, std::stop_token stop)
{
    return runAccountRequest(
        accountRequestScreen(self, &SignUpScreenModel::setSigningUp, &SignUpScreenModel::setError), std::move(manager),
        std::move(stop),
        [self, firstName, lastName, email](AuthManaging& account) {
            // The password is read from the model when the call is made, exactly as typed, unlike
            // the trimmed copies beside it.
            return account.signUp(firstName.toStdString(), lastName.toStdString(), email.toStdString(),
                                  self->password_.toStdString());
        },
        [self, flow, email](bool signedIn) {
            // The screen may be gone by now; the flow is still moved on below.
            if (self && self->errorMessage_) {
                self->setError(std::nullopt);
            }
            if (!flow) {
                return;
            }
            // True means the account is signed in already, false that a code was sent and has to
            // be entered.
            if (signedIn) {
                flow->signedIn();
            } else {
                // The address goes first: showsVerifyScreen needs it, and a verification screen
                // that appears without one sends the flow back to sign-up.
                flow->codeSent(email);
                flow->showScreen(AuthScreen::verifyEmail);
            }
        });
}

void SignUpScreenModel::showSignIn()
{
    if (flow_) {
        flow_->showScreen(AuthScreen::signin);
    }
}

void SignUpScreenModel::openWebLogin()
{
    if (flow_) {
        flow_->openWebLogin(webLoginURL_);
    }
}

} // namespace quenda::signin
