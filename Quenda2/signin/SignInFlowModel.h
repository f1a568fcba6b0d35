#pragma once

// The container of the sign-in flow: which of the four screens is shown, the direction of the
// last switch (and so the offsets of the slide), the address the last sign-up code went to, the
// height the screen and the footer need (reported to the root scene, which sizes the window), a
// screen view in analytics for every screen shown, and "signed in" from any screen passed on.
// The screens' models reach the account manager, the sleeper and the link opener through it.

#include <Quenda2/account/AuthManaging.h>
#include <Quenda2/model/AppState.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace sk {
class Sleeper;
}

namespace quenda::signin {

class LinkOpener;

class SignInFlowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* authManager READ authManagerObject WRITE setAuthManagerObject NOTIFY authManagerChanged)
    Q_PROPERTY(Screen currentScreen READ currentScreen NOTIFY currentScreenChanged)
    Q_PROPERTY(bool navigatingForward READ navigatingForward NOTIFY currentScreenChanged)
    Q_PROPERTY(QString pendingSignUpEmail READ pendingSignUpEmail NOTIFY pendingSignUpEmailChanged)
    // The verification screen needs an address; without one nothing is shown and the flow goes
    // back to sign-up.
    Q_PROPERTY(bool showsVerifyScreen READ showsVerifyScreen NOTIFY currentScreenChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY transitionChanged)
    // The slide of a switch: the new screen comes in from `insertionOffset`, the old one leaves
    // to `removalOffset`, both fading; zero with reduced motion (a plain fade).
    Q_PROPERTY(double insertionOffset READ insertionOffset NOTIFY transitionChanged)
    Q_PROPERTY(double removalOffset READ removalOffset NOTIFY transitionChanged)
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

public:
    enum Screen { SignIn, SignUp, VerifyEmail, ForgotPassword };
    Q_ENUM(Screen)

    static constexpr double slideDistance = 24;
    // Added to the measured heights: the insets above and below and the stack's two spacings.
    static constexpr double chromeHeight = 46 + 16;

    explicit SignInFlowModel(QObject* parent = nullptr);
    SignInFlowModel(AuthManaging* manager, sk::Sleeper& sleeper, LinkOpener& linkOpener, QObject* parent = nullptr);

    AuthManaging* authManager() const { return manager_; }
    QObject* authManagerObject() const { return manager_; }
    void setAuthManagerObject(QObject* manager);
    sk::Sleeper& sleeper() const { return *sleeper_; }
    LinkOpener& linkOpener() const { return *linkOpener_; }
    // Opens the web sign-in page; the manager then accepts the sign-in link that page sends back.
    void openWebLogin(const QUrl& url);

    AuthScreen authScreen() const { return screen_; }
    Screen currentScreen() const { return static_cast<Screen>(screen_); }
    bool navigatingForward() const { return navigatingForward_; }
    QString pendingSignUpEmail() const { return pendingSignUpEmail_.value_or(QString()); }
    bool hasPendingSignUpEmail() const { return pendingSignUpEmail_.has_value(); }
    bool showsVerifyScreen() const { return screen_ == AuthScreen::verifyEmail && pendingSignUpEmail_; }
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool value);
    double insertionOffset() const;
    double removalOffset() const;
    QVariantMap texts() const;

    // The root scene's state, carried for the comparison of two containers only.
    AuthState currentAuthState() const { return authState_; }
    void setCurrentAuthState(AuthState state) { authState_ = state; }

    // The screen binding: the direction follows the screens' order (the same screen again counts
    // as forward), then the screen changes and its view is recorded.
    void showScreen(AuthScreen screen);
    Q_INVOKABLE void showScreen(quenda::signin::SignInFlowModel::Screen screen);
    // The container came on screen: records the current screen's view.
    Q_INVOKABLE void appear();
    // The empty stand-in of a verification screen without an address came on screen.
    Q_INVOKABLE void verifyScreenWithoutAddressAppeared();
    Q_INVOKABLE void reportScreenHeight(double height);
    Q_INVOKABLE void reportFooterHeight(double height);

    // From the screens: a sign-up code went to `email`; a screen signed the user in.
    Q_INVOKABLE void codeSent(const QString& email);
    void signedIn();

    // Same manager, same root-scene state and same screen; address, direction and heights aside.
    friend bool operator==(const SignInFlowModel& a, const SignInFlowModel& b)
    {
        return a.manager_ == b.manager_ && a.authState_ == b.authState_ && a.screen_ == b.screen_;
    }

signals:
    void authManagerChanged();
    void currentScreenChanged();
    void pendingSignUpEmailChanged();
    void transitionChanged();
    // The height the container needs (the window follows it).
    void contentHeightReported(double height);
    // A screen signed the user in.
    void authenticated();

private:
    void trackScreen(AuthScreen screen);
    void reportContentHeight();
    void followManager();

    QPointer<AuthManaging> manager_;
    sk::Sleeper* sleeper_;
    LinkOpener* linkOpener_;
    AuthState authState_ = AuthState::unauthenticated;
    std::optional<QString> pendingSignUpEmail_;
    AuthScreen screen_ = AuthScreen::signup;
    bool navigatingForward_ = true;
    bool reduceMotion_ = false;
    double screenHeight_ = 0;
    double footerHeight_ = 0;
    QMetaObject::Connection noticeConnection_;
};

} // namespace quenda::signin
