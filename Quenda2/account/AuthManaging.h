#pragma once

// The account operations through which the sign-in, sign-up, verification and password screens
// work, so that the simulated manager can stand in for the real one. Observers hear of every
// assignment of the published values (equal values too). Operations that fail with AuthError
// fail with that type only, and a failure leaves the published state as it was.

#include <Quenda2/account/AccountValues.h>
#include <Quenda2/model/AuthError.h>

#include <QObject>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>
#include <string>

namespace quenda {

class AuthManaging : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY isSignedInChanged)
    Q_PROPERTY(QString recoveryLinkNotice READ recoveryLinkNotice NOTIFY recoveryLinkNoticeChanged)
public:
    using QObject::QObject;

    virtual const std::optional<UserProfile>& profile() const = 0;
    virtual bool isSignedIn() const = 0;
    // The sentence for the user when the last password-reset link could not be used; empty once
    // a link worked or a new reset e-mail was asked for.
    const QString& recoveryLinkNotice() const { return recoveryLinkNotice_; }

    // True when the user is signed in at once, false when a verification code was e-mailed.
    virtual QCoro::Task<bool> signUp(std::string firstName, std::string lastName, std::string email,
                                     std::string password) = 0;
    virtual QCoro::Task<void> verifyCode(std::string email, std::string code) = 0;
    virtual QCoro::Task<void> resendVerificationCode(std::string email) = 0;
    virtual QCoro::Task<void> signIn(std::string email, std::string password) = 0;
    // The web (Google) sign-in page, when the backend offers one; never fails.
    virtual QCoro::Task<std::optional<QUrl>> webLoginButton() = 0;
    // The user pressed the web sign-in button and its page is being opened: the sign-in link that
    // page sends back is accepted from now on for a limited time.
    virtual void beginWebSignIn() = 0;
    // Fails with whatever the backend's sign-out reports.
    virtual QCoro::Task<void> signOut() = 0;
    virtual QCoro::Task<void> requestPasswordReset(std::string email) = 0;
    virtual QCoro::Task<void> updatePassword(std::string newPassword) = 0;

signals:
    void profileChanged();
    void isSignedInChanged();
    void recoveryLinkNoticeChanged();

protected:
    void setRecoveryLinkNotice(QString notice)
    {
        if (notice != recoveryLinkNotice_) {
            recoveryLinkNotice_ = std::move(notice);
            emit recoveryLinkNoticeChanged();
        }
    }

private:
    QString recoveryLinkNotice_;
};

} // namespace quenda
