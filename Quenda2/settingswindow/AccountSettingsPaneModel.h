#pragma once

// The Account pane: who is signed in, and Log Out, which on success brings the main window back
// (where the sign-in screens take over) and closes the settings window.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quenda {
class AuthManaging;
}

namespace quenda::settingswindow {

class AccountSettingsPaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(bool isSigningOut READ isSigningOut NOTIFY changed)
    Q_PROPERTY(bool signOutFailed READ signOutFailed NOTIFY changed)
    Q_PROPERTY(bool canLogOut READ canLogOut NOTIFY changed)
    Q_PROPERTY(QString footnote READ footnote CONSTANT)

public:
    static constexpr const char* failureText = "Couldn't log out. Check your connection and try again.";

    // Once nobody is signed in the main window shows the sign-in screens: the footnote says so.
    static QString footnote() { return QStringLiteral("Logging out returns you to the sign-in screen."); }

    explicit AccountSettingsPaneModel(AuthManaging& auth, QObject* parent = nullptr);

    bool signedIn() const;
    QString name() const; // empty: no name row
    QString email() const;
    bool isSigningOut() const { return isSigningOut_; }
    bool signOutFailed() const { return signOutFailed_; }
    bool canLogOut() const { return signedIn() && !isSigningOut_; }

    Q_INVOKABLE void logOut();

signals:
    void changed();
    // The main window comes forward and the settings window closes.
    void loggedOut();

private:
    static QCoro::Task<void> runLogOut(QPointer<AccountSettingsPaneModel> self, QPointer<AuthManaging> auth);

    QPointer<AuthManaging> auth_;
    bool isSigningOut_ = false;
    bool signOutFailed_ = false;
};

} // namespace quenda::settingswindow
