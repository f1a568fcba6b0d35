#pragma once

// The sign-up screen: names, address and two passwords checked on submission (the first failing
// check as a sentence), one sign-up request at a time, then either the verification-code screen
// (a code went to the address) or signed in at once. Editing any text clears the message.

#include <Quenda2/signin/EmailPattern.h>
#include <Quenda2/signin/SignInFlowModel.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <stop_token>

namespace quenda::signin {

class SignUpScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::signin::SignInFlowModel* flow READ flow WRITE setFlow NOTIFY flowChanged)
    Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY formChanged)
    Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY formChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY formChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY formChanged)
    Q_PROPERTY(QString confirmPassword READ confirmPassword WRITE setConfirmPassword NOTIFY formChanged)
    Q_PROPERTY(bool hidesPassword READ hidesPassword WRITE setHidesPassword NOTIFY hidesPasswordChanged)
    Q_PROPERTY(QString eyeSymbolName READ eyeSymbolName NOTIFY hidesPasswordChanged)
    Q_PROPERTY(QString eyeHelp READ eyeHelp NOTIFY hidesPasswordChanged)
    // The offers-and-news opt-in: kept on the screen only; the sign-up request carries no such flag.
    Q_PROPERTY(bool wantsOffers READ wantsOffers WRITE setWantsOffers NOTIFY wantsOffersChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(bool isSigningUp READ isSigningUp NOTIFY isSigningUpChanged)
    Q_PROPERTY(QUrl webLoginURL READ webLoginURL NOTIFY webLoginURLChanged)
    Q_PROPERTY(bool showsWebSignIn READ showsWebSignIn NOTIFY webLoginURLChanged)
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
    // The most the e-mail field takes: no address is longer.
    Q_PROPERTY(int emailMaximumLength READ emailMaximumLength CONSTANT)

public:
    explicit SignUpScreenModel(QObject* parent = nullptr);

    // The first failing check of the form as a sentence; none when the form is valid. The names
    // and the address are the trimmed texts, the passwords as typed.
    static std::optional<QString> validationMessage(const QString& firstName, const QString& lastName,
                                                    const QString& email, const QString& password,
                                                    const QString& confirmPassword);
    // Blanks and tabs (not line breaks) off both ends.
    static QString trimmed(const QString& text);

    SignInFlowModel* flow() const { return flow_; }
    void setFlow(SignInFlowModel* flow);
    QString firstName() const { return firstName_; }
    void setFirstName(const QString& value);
    QString lastName() const { return lastName_; }
    void setLastName(const QString& value);
    QString email() const { return email_; }
    void setEmail(const QString& value);
    QString password() const { return password_; }
    void setPassword(const QString& value);
    QString confirmPassword() const { return confirmPassword_; }
    void setConfirmPassword(const QString& value);
    bool hidesPassword() const { return hidesPassword_; }
    void setHidesPassword(bool value);
    QString eyeSymbolName() const;
    QString eyeHelp() const;
    bool wantsOffers() const { return wantsOffers_; }
    void setWantsOffers(bool value);
    QString errorMessage() const { return errorMessage_.value_or(QString()); }
    bool hasError() const { return errorMessage_.has_value(); }
    bool isSigningUp() const { return isSigningUp_; }
    QUrl webLoginURL() const { return webLoginURL_; }
    bool showsWebSignIn() const { return !webLoginURL_.isEmpty(); }
    QVariantMap texts() const;
    static int emailMaximumLength() { return static_cast<int>(maximumEmailLength); }

    Q_INVOKABLE void appear();
    // The Sign Up button and Return in either password field.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void toggleHidesPassword() { setHidesPassword(!hidesPassword_); }
    Q_INVOKABLE void showSignIn();
    Q_INVOKABLE void openWebLogin();

    const sk::TaskHandle<void>& signupTask() const { return signupTask_; }

signals:
    void flowChanged();
    void formChanged();
    void hidesPasswordChanged();
    void wantsOffersChanged();
    void errorChanged();
    void isSigningUpChanged();
    void webLoginURLChanged();

protected:
    void setSigningUp(bool value);
    void setError(std::optional<QString> message);

private:
    void setText(QString& field, const QString& value);
    static QCoro::Task<void> runSignUp(QPointer<SignUpScreenModel> self, QPointer<SignInFlowModel> flow,
                                       QPointer<AuthManaging> manager, QString firstName, QString lastName,
                                       QString email, std::stop_token stop);
    static QCoro::Task<void> loadWebLoginButton(QPointer<SignUpScreenModel> self, QPointer<AuthManaging> manager);

    QPointer<SignInFlowModel> flow_;
    QString firstName_;
    QString lastName_;
    QString email_;
    QString password_;
    QString confirmPassword_;
    bool hidesPassword_ = true;
    bool wantsOffers_ = false;
    std::optional<QString> errorMessage_;
    bool isSigningUp_ = false;
    QUrl webLoginURL_;
    sk::TaskHandle<void> signupTask_;
};

} // namespace quenda::signin
