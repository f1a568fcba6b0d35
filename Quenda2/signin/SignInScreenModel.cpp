/*
 * Sends the typed e-mail and password as a cancellable request and reports success to the flow.
 * submit() starts a task holding weak pointers to screen, flow and manager; runAccountRequest is
 * given the busy and error setters, the call to make and the step that follows success. appear()
 * fetches the web sign-in address on its own path. Switches to other screens and the web page go
 * through the flow and do nothing without one.
 */
#include <Quenda2/signin/SignInScreenModel.h>

#include <Quenda2/signin/AccountRequest.h>
#include <Quenda2/signin/LinkOpener.h>
#include <Quenda2/signin/SignInRules.h>

namespace quenda::signin {

SignInScreenModel::SignInScreenModel(QObject* parent) : QObject(parent) {}

void SignInScreenModel::setFlow(SignInFlowModel* flow)
{
    if (flow != flow_) {
        flow_ = flow;
        emit flowChanged();
    }
}

void SignInScreenModel::setEmail(const QString& value)
{
    if (value != email_) {
        email_ = value;
        emit formChanged();
    }
}

void SignInScreenModel::setPassword(const QString& value)
{
    if (value != password_) {
        password_ = value;
        emit formChanged();
    }
}

bool SignInScreenModel::isSubmitDisabled() const
{
    // Governs the button alone: submit() itself checks for empty texts and a missing manager, not
    // for the pattern or a running request.
    return email_.isEmpty() || !matchesEmailPattern(email_) || password_.isEmpty() || isSigningIn_;
}

void SignInScreenModel::setReduceMotion(bool value)
{
    if (value != reduceMotion_) {
        reduceMotion_ = value;
        // showsGlow depends on this value too and is announced by this signal.
        emit isSigningInChanged();
    }
}

QVariantMap SignInScreenModel::texts() const
{
    return {
        {QStringLiteral("title"), tr("Sign In")},
        {QStringLiteral("subtitle"), tr("Sign in to continue to Quenda")},
        {QStringLiteral("emailPlaceholder"), tr("Email")},
        {QStringLiteral("passwordPlaceholder"), tr("Password")},
        {QStringLiteral("forgotPassword"), tr("Forgot password")},
        {QStringLiteral("submit"), tr("Sign In")},
        {QStringLiteral("or"), tr("Or")},
        {QStringLiteral("webSignIn"), tr("Sign in with Google")},
        {QStringLiteral("noAccount"), tr("Don't have an account yet?")},
        {QStringLiteral("signUp"), tr("Sign Up")},
    };
}

QVariantMap SignInScreenModel::glow()
{
    // Around the card's outline: two strokes, rearranged every 0.4 s, each layer easing into the
    // new arrangement over its own time; in and out with the busy animation (0.3 s).
    return {
        {QStringLiteral("cornerRadius"), 20},
        {QStringLiteral("lineWidths"), QVariantList{2, 4}},
        {QStringLiteral("blurs"), QVariantList{2, 8}},
        {QStringLiteral("updateInterval"), 0.4},
        {QStringLiteral("animationDurations"), QVariantList{0.5, 0.6, 0.8, 1.0}},
        {QStringLiteral("fadeDuration"), 300},
    };
}

void SignInScreenModel::setSigningIn(bool value)
{
    if (value != isSigningIn_) {
        isSigningIn_ = value;
        emit isSigningInChanged();
        // isSubmitDisabled includes the busy state but is announced by formChanged, so both
        // signals are needed.
        emit formChanged();
    }
}

void SignInScreenModel::setErrorMessage(const QString& message)
{
    errorMessage_ = message;
    emit errorChanged();
}

void SignInScreenModel::appear()
{
    // Run at once: an answer that is ready (the simulated manager's) leaves nothing pending.
    loadWebLoginButton(this, flow_ ? flow_->authManager() : nullptr);
}

QCoro::Task<void> SignInScreenModel::loadWebLoginButton(QPointer<SignInScreenModel> self,
                                                        QPointer<AuthManaging> manager)
{
    if (!manager) {
        co_return;
    }
    // The screen may be destroyed during the wait, hence the weak pointer tested afterwards. No
    // address becomes an empty one, which hides the web sign-in button.
    const std::optional<QUrl> url = co_await manager->webLoginButton();
    if (self) {
        self->webLoginURL_ = url.value_or(QUrl());
        emit self->webLoginURLChanged();
    }
}

void SignInScreenModel::submit()
{
    // Cancelled before the checks, so a submission turned down for an empty text still ends the
    // request before it.
    signinTask_.cancel();
    if (email_.isEmpty() || password_.isEmpty() || !flow_ || !flow_->authManager()) {
        return;
    }
    // The last attempt's sentence does not stand for this one.
    if (hasError()) {
        setErrorMessage({});
    }
    // The manager is taken from the flow now: replacing the flow's manager later does not redirect
    // this request.
    signinTask_ = sk::TaskHandle<void>::start(
        [self = QPointer(this), flow = flow_, manager = QPointer(flow_->authManager())](std::stop_token stop) {
            return runSignIn(self, flow, manager, std::move(stop));
        });
}

QCoro::Task<void> SignInScreenModel::runSignIn(QPointer<SignInScreenModel> self, QPointer<SignInFlowModel> flow,
                                               QPointer<AuthManaging> manager, std::stop_token stop)
{
    // Not a coroutine itself: it hands back the task runAccountRequest makes, with the lambdas
    // moved into that call.
    return runAccountRequest(
        accountRequestScreen(self, &SignInScreenModel::setSigningIn, &SignInScreenModel::setErrorMessage),
        std::move(manager), std::move(stop),
        [self](AuthManaging& account) {
            return account.signIn(self->email_.toStdString(), self->password_.toStdString());
        },
        [self, flow] {
            // Screen and flow are tested separately, because a closed screen must not keep the
            // flow from hearing of the sign-in.
            if (self) {
                self->setErrorMessage({});
            }
            if (flow) {
                flow->signedIn();
            }
        });
}

void SignInScreenModel::showForgotPassword()
{
    if (flow_) {
        flow_->showScreen(AuthScreen::forgotPassword);
    }
}

void SignInScreenModel::showSignUp()
{
    if (flow_) {
        flow_->showScreen(AuthScreen::signup);
    }
}

void SignInScreenModel::openWebLogin()
{
    if (flow_) {
        // Harmless before the address has arrived, as the flow ignores an empty one.
        flow_->openWebLogin(webLoginURL_);
    }
}

} // namespace quenda::signin
