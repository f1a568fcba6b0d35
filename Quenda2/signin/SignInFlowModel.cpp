/*
 * Switches the account screens and passes their results on as signals. A switch goes through
 * showScreen, which fixes the slide direction while the old screen is still known, announces
 * offsets and screen, and records a view if the screen differs. The manager is held weakly and can
 * be replaced, so it is tested before use. Screen and footer heights arrive separately and are
 * reported as one sum.
 */
#include <Quenda2/signin/SignInFlowModel.h>

#include <Quenda2/signin/LinkOpener.h>
#include <Quenda2/signin/SignInRules.h>

#include <analytics/signals/AnalyticsSignal.h>

#include <SystemKit/time/Sleeper.h>

namespace quenda::signin {

SignInFlowModel::SignInFlowModel(QObject* parent)
    : SignInFlowModel(nullptr, sk::systemSleeper(), desktopLinkOpener(), parent)
{
}

SignInFlowModel::SignInFlowModel(AuthManaging* manager, sk::Sleeper& sleeper, LinkOpener& linkOpener, QObject* parent)
    : QObject(parent)
    , manager_(manager)
    , sleeper_(&sleeper)
    , linkOpener_(&linkOpener)
{
    followManager();
}

void SignInFlowModel::followManager()
{
    // The old connection goes first, so that a replaced manager can no longer move this flow to
    // another screen.
    disconnect(noticeConnection_);
    if (!manager_) {
        return;
    }
    // A reset link that could not be used is explained where a new one can be asked for.
    noticeConnection_ = connect(manager_, &AuthManaging::recoveryLinkNoticeChanged, this, [this] {
        if (manager_ && !manager_->recoveryLinkNotice().isEmpty()) {
            showScreen(AuthScreen::forgotPassword);
        }
    });
}

void SignInFlowModel::setAuthManagerObject(QObject* manager)
{
    // An object of another type casts to null, so setting one clears the manager.
    auto* typed = qobject_cast<AuthManaging*>(manager);
    if (typed == manager_) {
        return;
    }
    manager_ = typed;
    followManager();
    emit authManagerChanged();
}

void SignInFlowModel::setReduceMotion(bool value)
{
    if (value != reduceMotion_) {
        reduceMotion_ = value;
        emit transitionChanged();
    }
}

double SignInFlowModel::insertionOffset() const
{
    if (reduceMotion_) {
        return 0;
    }
    return navigatingForward_ ? slideDistance : -slideDistance;
}

double SignInFlowModel::removalOffset() const
{
    // Half the distance, the opposite way: forward, the new screen enters from 24 and the old one
    // leaves to -12; backward, -24 and 12.
    return -insertionOffset() / 2;
}

QVariantMap SignInFlowModel::texts() const
{
    return {
        {QStringLiteral("privacyPolicy"), tr("Privacy Policy")},
        {QStringLiteral("bullet"), QStringLiteral("\u2022")},
        {QStringLiteral("termsOfService"), tr("Terms of Service")},
        {QStringLiteral("legalNotice"), tr("\u00A9 2026 Velto. All rights reserved.")},
    };
}

void SignInFlowModel::showScreen(AuthScreen screen)
{
    // Compared before screen_ is replaced. From signup (0) to signin (1) is forward, from
    // forgotPassword (2) to signin (1) backward.
    const bool forward = screenOrder(screen) >= screenOrder(screen_);
    const bool changed = screen != screen_;
    navigatingForward_ = forward;
    screen_ = screen;
    // Offsets are announced before the screen, so a slide started by the screen's change reads the
    // new ones.
    emit transitionChanged();
    emit currentScreenChanged();
    if (changed) {
        trackScreen(screen);
    }
}

void SignInFlowModel::showScreen(Screen screen)
{
    // The cast relies on Screen listing its values in AuthScreen's order.
    showScreen(static_cast<AuthScreen>(screen));
}

void SignInFlowModel::appear()
{
    trackScreen(screen_);
}

void SignInFlowModel::verifyScreenWithoutAddressAppeared()
{
    if (screen_ == AuthScreen::verifyEmail && !pendingSignUpEmail_) {
        showScreen(AuthScreen::signup);
    }
}

void SignInFlowModel::reportScreenHeight(double height)
{
    screenHeight_ = height;
    reportContentHeight();
}

void SignInFlowModel::reportFooterHeight(double height)
{
    footerHeight_ = height;
    reportContentHeight();
}

void SignInFlowModel::codeSent(const QString& email)
{
    pendingSignUpEmail_ = email;
    emit pendingSignUpEmailChanged();
    emit currentScreenChanged(); // showsVerifyScreen may follow
}

void SignInFlowModel::signedIn()
{
    emit authenticated();
}

void SignInFlowModel::trackScreen(AuthScreen screen)
{
    analytics::postAnalyticsSignal(analytics::AnalyticsSignal::screen(std::string(analyticsScreenName(screen))));
}

void SignInFlowModel::reportContentHeight()
{
    // Zero means not measured yet. Heights of 300 and 40 report 300 + 40 + 62 = 402.
    if (screenHeight_ > 0 && footerHeight_ > 0) {
        emit contentHeightReported(screenHeight_ + footerHeight_ + chromeHeight);
    }
}

void SignInFlowModel::openWebLogin(const QUrl& url)
{
    if (url.isEmpty()) {
        return;
    }
    // Told before the page opens, so the manager is prepared when the link comes back.
    if (manager_ != nullptr) {
        manager_->beginWebSignIn();
    }
    linkOpener().open(url);
}

} // namespace quenda::signin
