/*
 * Lets a fixture put the real screen models into states that otherwise need a running or failed
 * request. Each preview inherits its model and publishes the model's setters as writable
 * properties, with the model's own getters and change signals, so bindings react as they do to a
 * request. The manager is the other half: it reports nobody signed in and can offer a web sign-in
 * address.
 */
#pragma once

// Stand-ins for the gallery: an account manager that answers at once, and screen models whose
// busy, error and sent states a fixture sets directly (no request is left in flight).

#include <Quenda2/account/AuthManaging.h>
#include <Quenda2/signin/ForgotPasswordModel.h>
#include <Quenda2/signin/ResetPasswordModel.h>
#include <Quenda2/signin/SignInScreenModel.h>
#include <Quenda2/signin/SignUpScreenModel.h>
#include <Quenda2/signin/VerificationCodeModel.h>

#include <QtQml/qqmlregistration.h>

namespace quenda::signin {

class SignInPreviewManager : public AuthManaging {
    Q_OBJECT
    QML_ELEMENT
    // Whether the backend offers the web sign-in (its button is shown).
    Q_PROPERTY(bool offersWebSignIn MEMBER offersWebSignIn_ NOTIFY settingsChanged)

public:
    explicit SignInPreviewManager(QObject* parent = nullptr);

    // Returned by reference, so a member has to exist although it stays empty.
    const std::optional<UserProfile>& profile() const override { return profile_; }
    bool isSignedIn() const override { return false; }
    QCoro::Task<bool> signUp(std::string, std::string, std::string, std::string) override;
    QCoro::Task<void> verifyCode(std::string, std::string) override;
    QCoro::Task<void> resendVerificationCode(std::string) override;
    QCoro::Task<void> signIn(std::string, std::string) override;
    QCoro::Task<std::optional<QUrl>> webLoginButton() override;
    // Does nothing, so opening the web page through the flow leaves this manager's state as it
    // was.
    void beginWebSignIn() override {}
    QCoro::Task<void> signOut() override;
    QCoro::Task<void> requestPasswordReset(std::string) override;
    QCoro::Task<void> updatePassword(std::string) override;

signals:
    void settingsChanged();

private:
    std::optional<UserProfile> profile_;
    // Off, webLoginButton answers without an address and the button stays hidden. Set it before
    // the screen's appear(), which is when the address is asked for.
    bool offersWebSignIn_ = false;
};

// Being busy here also runs the glow and disables the button, since setSigningIn raises the
// signals both depend on.
class SignInScreenPreview : public SignInScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool previewBusy READ isSigningIn WRITE setSigningIn NOTIFY isSigningInChanged)
    Q_PROPERTY(QString previewError READ errorMessage WRITE setErrorMessage NOTIFY errorChanged)
public:
    using SignInScreenModel::SignInScreenModel;
};

// While previewBusy is true, the inherited submit() returns at once, so a press in the gallery
// starts nothing.
class SignUpScreenPreview : public SignUpScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool previewBusy READ isSigningUp WRITE setSigningUp NOTIFY isSigningUpChanged)
    Q_PROPERTY(QString previewError READ errorMessage WRITE setPreviewError NOTIFY errorChanged)
public:
    using SignUpScreenModel::SignUpScreenModel;
    // Passes a present value even for an empty string, never nullopt; the next edit of a text then
    // clears it like any other message.
    void setPreviewError(const QString& message) { setError(message); }
};

class VerificationCodePreview : public VerificationCodeModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool previewBusy READ isVerifying WRITE setVerifying NOTIFY isVerifyingChanged)
    Q_PROPERTY(bool previewJustResent READ justResent WRITE setJustResent NOTIFY justResentChanged)
    Q_PROPERTY(QString previewError READ errorMessage WRITE setPreviewError NOTIFY errorChanged)
public:
    using VerificationCodeModel::VerificationCodeModel;
    void setPreviewError(const QString& message) { setError(message); }
};

// Busy and sent share one change signal, so setting either makes bindings read both again.
class ForgotPasswordPreview : public ForgotPasswordModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool previewBusy READ isSending WRITE setSending NOTIFY sendStateChanged)
    Q_PROPERTY(bool previewDidSend READ didSend WRITE setDidSend NOTIFY sendStateChanged)
    Q_PROPERTY(QString previewError READ errorMessage WRITE setPreviewError NOTIFY errorChanged)
public:
    using ForgotPasswordModel::ForgotPasswordModel;
    void setPreviewError(const QString& message) { setError(message); }
};

// The error is read through validationMessage and, like the busy state, announced by formChanged.
class ResetPasswordPreview : public ResetPasswordModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool previewBusy READ isSaving WRITE setSaving NOTIFY formChanged)
    Q_PROPERTY(QString previewError READ validationMessage WRITE setPreviewError NOTIFY formChanged)
public:
    using ResetPasswordModel::ResetPasswordModel;
    void setPreviewError(const QString& message) { setError(message); }
};

} // namespace quenda::signin
