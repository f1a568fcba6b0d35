#pragma once

// The root scene of the main window: which of its five screens it shows (the checking screen,
// the relocation gate, the Accessibility gate, the sign-in screens or the main content), the
// launch checks in their fixed order (relocation, then Accessibility, then the stored sign-in),
// the gates' analytics, the links of the URL scheme, and which of its two sizes the window takes.
// The window's sizing and animation belong to the main window, which follows `windowSizeClass`.
//
// Links are acted on only once the launch checks have passed (signed in or out): one that
// arrives during the checks or at a gate waits, so that no link slips past a gate or cuts the
// checks short. Main thread.

#include <Quenda2/shell/AccessibilityGateModel.h>
#include <Quenda2/shell/AuthState.h>
#include <Quenda2/shell/LaunchGateAnalytics.h>
#include <Quenda2/shell/ProToolsAutoLaunchModel.h>
#include <Quenda2/shell/RelocationGateModel.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <string>
#include <vector>

namespace sk {
class Sleeper;
class UserDefaults;
struct BundleInfo;
} // namespace sk

namespace quenda {
class AuthManager;
class AuthManaging;
class ConnectivityMonitor;
class DAWDetectionService;
class PermissionsService;
} // namespace quenda

namespace quenda::shell {

class AuthenticationViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the application with its services.")
    Q_PROPERTY(State authState READ authStateValue NOTIFY authStateChanged)
    Q_PROPERTY(QString authStateName READ authStateName NOTIFY authStateChanged)
    Q_PROPERTY(WindowSizeClass windowSizeClass READ windowSizeClass NOTIFY windowSizeClassChanged)
    Q_PROPERTY(bool loginArrivesFromDashboard READ loginArrivesFromDashboard NOTIFY authStateChanged)
    Q_PROPERTY(bool isResettingPassword READ isResettingPassword NOTIFY isResettingPasswordChanged)
    Q_PROPERTY(QObject* authManager READ authManagerObject CONSTANT)
    Q_PROPERTY(
        quenda::shell::AccessibilityGateModel* accessibilityGate READ accessibilityGate NOTIFY accessibilityGateChanged)
    Q_PROPERTY(quenda::shell::RelocationGateModel* relocationGate READ relocationGate NOTIFY relocationGateChanged)
    Q_PROPERTY(quenda::shell::ProToolsAutoLaunchModel* autoLaunch READ autoLaunch CONSTANT)
    Q_PROPERTY(QString checkingText READ checkingText CONSTANT)
    Q_PROPERTY(QString userName READ userName NOTIFY profileChanged)
    Q_PROPERTY(QString userEmail READ userEmail NOTIFY profileChanged)
    Q_PROPERTY(QString signOutLabel READ signOutLabel CONSTANT)
    Q_PROPERTY(QUrl signInFlowSource READ signInFlowSource CONSTANT)
    Q_PROPERTY(QUrl resetPasswordSource READ resetPasswordSource CONSTANT)

public:
    // AuthState for QML, whose enumerators must begin with a capital letter.
    enum State { Checking, NeedsRelocation, NeedsAccessibility, Authenticated, Unauthenticated };
    Q_ENUM(State)
    // The window's size: the small fixed login size for the checks, the gates and the sign-in
    // screens; the large resizable dashboard size for the main content.
    enum WindowSizeClass { login, dashboard };
    Q_ENUM(WindowSizeClass)

    // The account manager's root-scene operations (none fails).
    struct AuthOperations {
        // Called as the scene starts when the checks before the restore pass: the restore's
        // reads may begin while the window still loads.
        std::function<void()> prepareRestoreAtLaunch;
        std::function<QCoro::Task<bool>()> restoreAtLaunch;
        std::function<QCoro::Task<bool>(QString link)> handleSignInLink;
        std::function<QCoro::Task<bool>(QString link)> handleRecoveryLink;
        std::function<QCoro::Task<bool>()> revalidateStoredLogin;
        std::function<bool()> isSessionUnverified;
        // A password reset left unfinished by the last run is still pending.
        std::function<bool()> isRecoveryPending;
        // The real manager's, which must outlive the operations.
        static AuthOperations of(AuthManager& manager);
    };

    // Every referenced service must outlive the view model.
    struct Services {
        AuthManaging& authManager;
        AuthOperations auth;
        PermissionsService& permissions;
        ConnectivityMonitor& connectivity;
        LaunchGateAnalytics analytics;
        DAWDetectionService& detection;
        // The standard user defaults (the auto-launch preference).
        sk::UserDefaults& defaults;
        sk::Sleeper& sleeper;
        // Whether the program runs from a translocated copy; a program is never translocated on
        // this system, so production answers false.
        std::function<bool()> isTranslocated = [] { return false; };
        // The program's location, for the log and the relocation gate's footer.
        QString bundlePath;
        // The program's name in the system's settings (see subjectName).
        QString subject = QStringLiteral("Quenda");
        // Ends the program (the relocation gate's button).
        std::function<void()> terminate;
    };

    // The bundle's "CFBundleName" when it is a text, else "Quenda".
    static QString subjectName(const sk::BundleInfo& info);

    explicit AuthenticationViewModel(Services services, QObject* parent = nullptr);
    ~AuthenticationViewModel() override;

    AuthState authState() const { return authState_; }
    State authStateValue() const { return static_cast<State>(authState_); }
    QString authStateName() const;
    WindowSizeClass windowSizeClass() const;
    bool loginArrivesFromDashboard() const { return loginArrivesFromDashboard_; }
    bool isResettingPassword() const { return isResettingPassword_; }
    AuthManaging& authManager() const { return services_.authManager; }
    QObject* authManagerObject() const;
    AccessibilityGateModel* accessibilityGate() const { return accessibilityGate_; }
    RelocationGateModel* relocationGate() const { return relocationGate_; }
    ProToolsAutoLaunchModel* autoLaunch() const { return autoLaunch_; }
    QString checkingText() const;
    QString userName() const;
    QString userEmail() const;
    QString signOutLabel() const;
    // The sign-in screens' file in the Quenda.SignIn module; empty while the module has none.
    QUrl signInFlowSource() const;
    // The password-reset sheet's file in the Quenda.SignIn module (built with `authManager`,
    // `finished` calls finishPasswordReset); empty while the module has none.
    QUrl resetPasswordSource() const;
    // Links waiting for the launch checks to pass, oldest first.
    const std::vector<QUrl>& heldLinks() const { return heldLinks_; }

    // The scene appeared (the program calls it before loading the window, the window again as it
    // appears): follows the manager and the connectivity and runs the launch checks of the
    // checking screen, whose restore's reads begin at once when the checks before it pass. Later
    // calls do nothing.
    Q_INVOKABLE void start();

    // The only writer of the state. Entering the shown state changes nothing at all.
    void enterState(AuthState state);
    // Enters the main content, then checks (without showing anything) that Pro Tools is installed.
    void completeSignIn();

    // The running launch checks, the last post-sign-in check, the last link's and revalidation's
    // tasks (tests await them).
    const sk::TaskHandle<void>& launchTask() const { return launchTask_; }
    const sk::TaskHandle<void>& postAuthenticationTask() const { return postAuthenticationTask_; }
    const sk::TaskHandle<void>& linkTask() const { return linkTask_; }
    const sk::TaskHandle<void>& revalidationTask() const { return revalidationTask_; }

    // The sign-in screens report that the user signed in or verified the account.
    Q_INVOKABLE void signInCompleted();
    // The sign-in screens report the content height they need; the main window fits its login
    // height to it.
    Q_INVOKABLE void reportLoginContentHeight(double height) { emit loginContentHeightReported(height); }
    // The password-reset sheet is done.
    Q_INVOKABLE void finishPasswordReset();
    // The main content's "Sign Out".
    Q_INVOKABLE void signOut();

public slots:
    // A link of the URL scheme handed over by the desktop (the single-instance inbox).
    void openURL(const QUrl& url);

signals:
    void authStateChanged();
    void windowSizeClassChanged();
    void isResettingPasswordChanged();
    void accessibilityGateChanged();
    void relocationGateChanged();
    void profileChanged();
    void loginContentHeightReported(double height);

private:
    QCoro::Task<void> launch(std::stop_token stop);
    void startLaunch();
    void prepareRestore();
    void recordAnalytics(AuthState state);
    void prepareGateModel(AuthState state);
    void releaseGateModel(AuthState previous);
    void observeSignIn(bool signedIn);
    void observeConnectivity(bool online);
    void actOnLink(const QUrl& url);
    void releaseHeldLinks();
    void setResettingPassword(bool value);

    Services services_;
    AuthState authState_ = AuthState::checking;
    bool loginArrivesFromDashboard_ = false;
    bool isResettingPassword_ = false;
    bool started_ = false;
    QPointer<AccessibilityGateModel> accessibilityGate_;
    QPointer<RelocationGateModel> relocationGate_;
    ProToolsAutoLaunchModel* autoLaunch_ = nullptr;
    std::vector<QUrl> heldLinks_;
    sk::TaskHandle<void> launchTask_;
    sk::TaskHandle<void> postAuthenticationTask_;
    sk::TaskHandle<void> linkTask_;
    sk::TaskHandle<void> revalidationTask_;
    sk::TaskHandle<void> signOutTask_;
};

} // namespace quenda::shell
