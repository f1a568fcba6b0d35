#pragma once

// The sign-in screen: e-mail and password checked as they are typed, one sign-in request at a
// time (a new submission cancels the one before), the failure's sentence under the fields, the
// web sign-in address when the backend offers one, and the switches to the forgot-password and
// sign-up screens. A request keeps running when the screen goes: its success still signs in.

#include <Quenda2/signin/EmailPattern.h>
#include <Quenda2/signin/SignInFlowModel.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <stop_token>

namespace quenda::signin {

class SignInScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::signin::SignInFlowModel* flow READ flow WRITE setFlow NOTIFY flowChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY formChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY formChanged)
    Q_PROPERTY(bool isSubmitDisabled READ isSubmitDisabled NOTIFY formChanged)
    Q_PROPERTY(bool isSigningIn READ isSigningIn NOTIFY isSigningInChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QUrl webLoginURL READ webLoginURL NOTIFY webLoginURLChanged)
    Q_PROPERTY(bool showsWebSignIn READ showsWebSignIn NOTIFY webLoginURLChanged)
    // The glow runs around the card while a sign-in is in flight, unless motion is reduced.
    Q_PROPERTY(bool showsGlow READ showsGlow NOTIFY isSigningInChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY isSigningInChanged)
    // The glow's look: { cornerRadius, lineWidths, blurs, updateInterval (s), animationDurations (s),
    // fadeDuration (ms, the busy animation's) }.
    Q_PROPERTY(QVariantMap glow READ glow CONSTANT)
    // The entrance: header, fields, button, sign-up row, each after its delay (ms).
    Q_PROPERTY(QVariantList entranceDelays READ entranceDelays CONSTANT)
    Q_PROPERTY(double entranceRise READ entranceRise CONSTANT)
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
    // The most the e-mail field takes: no address is longer.
    Q_PROPERTY(int emailMaximumLength READ emailMaximumLength CONSTANT)

public:
    explicit SignInScreenModel(QObject* parent = nullptr);

    SignInFlowModel* flow() const { return flow_; }
    void setFlow(SignInFlowModel* flow);
    QString email() const { return email_; }
    void setEmail(const QString& value);
    QString password() const { return password_; }
    void setPassword(const QString& value);
    bool isSubmitDisabled() const;
    bool isSigningIn() const { return isSigningIn_; }
    QString errorMessage() const { return errorMessage_; }
    bool hasError() const { return !errorMessage_.isEmpty(); }
    QUrl webLoginURL() const { return webLoginURL_; }
    bool showsWebSignIn() const { return !webLoginURL_.isEmpty(); }
    bool showsGlow() const { return isSigningIn_ && !reduceMotion_; }
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool value);
    QVariantList entranceDelays() const { return {0, 40, 80, 120}; }
    double entranceRise() const { return 8; }
    QVariantMap texts() const;
    static int emailMaximumLength() { return static_cast<int>(maximumEmailLength); }
    static QVariantMap glow();

    // The screen came on screen: asks for the web sign-in address.
    Q_INVOKABLE void appear();
    // The Sign In button.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void showForgotPassword();
    Q_INVOKABLE void showSignUp();
    Q_INVOKABLE void openWebLogin();

    const sk::TaskHandle<void>& signinTask() const { return signinTask_; }

signals:
    void flowChanged();
    void formChanged();
    void isSigningInChanged();
    void errorChanged();
    void webLoginURLChanged();

protected:
    void setSigningIn(bool value);
    void setErrorMessage(const QString& message);

private:
    static QCoro::Task<void> runSignIn(QPointer<SignInScreenModel> self, QPointer<SignInFlowModel> flow,
                                       QPointer<AuthManaging> manager, std::stop_token stop);
    static QCoro::Task<void> loadWebLoginButton(QPointer<SignInScreenModel> self, QPointer<AuthManaging> manager);

    QPointer<SignInFlowModel> flow_;
    QString email_;
    QString password_;
    QString errorMessage_;
    bool isSigningIn_ = false;
    bool reduceMotion_ = false;
    QUrl webLoginURL_;
    sk::TaskHandle<void> signinTask_;
};

} // namespace quenda::signin
