#pragma once

// The verification-code screen: the six-digit code typed or pasted into one hidden field (only
// digits are kept, never more than six; the sixth verifies at once), the six boxes and the active
// one, one verification at a time, a resend with its three-second cool-down, and the way back to
// sign-up. Requests keep running when the screen goes; a verification that succeeds still signs in.

#include <Quenda2/signin/SignInFlowModel.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>
#include <stop_token>

namespace quenda::signin {

class VerificationCodeModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::signin::SignInFlowModel* flow READ flow WRITE setFlow NOTIFY flowChanged)
    Q_PROPERTY(QString email READ email NOTIFY flowChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY flowChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    // The character of each of the six boxes (empty past the code's end).
    Q_PROPERTY(QStringList boxes READ boxes NOTIFY codeChanged)
    Q_PROPERTY(bool codeFieldIsFocused READ codeFieldIsFocused WRITE setCodeFieldIsFocused NOTIFY activeBoxChanged)
    // The box the next digit goes to while the field has focus; -1 for none.
    Q_PROPERTY(int activeBox READ activeBox NOTIFY activeBoxChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(bool isVerifying READ isVerifying NOTIFY isVerifyingChanged)
    Q_PROPERTY(bool justResent READ justResent NOTIFY justResentChanged)
    Q_PROPERTY(QString resendTitle READ resendTitle NOTIFY justResentChanged)
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

public:
    static constexpr int codeLength = 6;
    static constexpr std::chrono::seconds resendCoolDown{3};

    explicit VerificationCodeModel(QObject* parent = nullptr);

    // The digits of the text, at most six of them, in order.
    static QString filteredCode(const QString& text);

    SignInFlowModel* flow() const { return flow_; }
    void setFlow(SignInFlowModel* flow);
    QString email() const { return flow_ ? flow_->pendingSignUpEmail() : QString(); }
    QString subtitle() const;
    QString code() const { return code_; }
    // The field's text changed: keeps the digits, clears the message, verifies a full code.
    void setCode(const QString& text);
    QStringList boxes() const;
    bool codeFieldIsFocused() const { return codeFieldIsFocused_; }
    void setCodeFieldIsFocused(bool value);
    int activeBox() const;
    QString errorMessage() const { return errorMessage_.value_or(QString()); }
    bool hasError() const { return errorMessage_.has_value(); }
    bool isVerifying() const { return isVerifying_; }
    bool justResent() const { return justResent_; }
    QString resendTitle() const;
    QVariantMap texts() const;

    // Return in the field and the Verify button.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void resend();
    Q_INVOKABLE void back();

    const sk::TaskHandle<void>& verifyTask() const { return verifyTask_; }

signals:
    void flowChanged();
    void codeChanged();
    void activeBoxChanged();
    void errorChanged();
    void isVerifyingChanged();
    void justResentChanged();

protected:
    void setVerifying(bool value);
    void setJustResent(bool value);
    void setError(std::optional<QString> message);

private:
    static QCoro::Task<void> runVerification(QPointer<VerificationCodeModel> self, QPointer<SignInFlowModel> flow,
                                             QPointer<AuthManaging> manager, QString email, std::stop_token stop);
    static QCoro::Task<void> runResend(QPointer<VerificationCodeModel> self, QPointer<AuthManaging> manager,
                                       sk::Sleeper* sleeper, QString email, std::stop_token stop);
    // A failed verification: its sentence, and the boxes emptied for the next try.
    void showFailedCode(const QString& sentence);

    QPointer<SignInFlowModel> flow_;
    QString code_;
    bool codeFieldIsFocused_ = false;
    std::optional<QString> errorMessage_;
    bool isVerifying_ = false;
    bool justResent_ = false;
    // A failed verification empties the code and keeps its message until the next edit.
    bool emptyingAfterFailure_ = false;
    sk::TaskHandle<void> verifyTask_;
};

} // namespace quenda::signin
