#pragma once

// The forgot-password screen: the address as typed (not trimmed), a reset link requested for it
// (a new submission cancels the one before; a success overtaken by it is not shown), then the
// confirmation in the form's place. Only a successful send clears the error.

#include <Quenda2/signin/EmailPattern.h>
#include <Quenda2/signin/SignInFlowModel.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <stop_token>

namespace quenda::signin {

class ForgotPasswordModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenda::signin::SignInFlowModel* flow READ flow WRITE setFlow NOTIFY flowChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(bool isEmailValid READ isEmailValid NOTIFY emailChanged)
    Q_PROPERTY(bool isSendDisabled READ isSendDisabled NOTIFY sendStateChanged)
    Q_PROPERTY(bool isSending READ isSending NOTIFY sendStateChanged)
    Q_PROPERTY(bool didSend READ didSend NOTIFY sendStateChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY sendStateChanged)
    Q_PROPERTY(QString confirmation READ confirmation NOTIFY sendStateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)
    // The most the e-mail field takes: no address is longer.
    Q_PROPERTY(int emailMaximumLength READ emailMaximumLength CONSTANT)

public:
    explicit ForgotPasswordModel(QObject* parent = nullptr);

    SignInFlowModel* flow() const { return flow_; }
    void setFlow(SignInFlowModel* flow);
    QString email() const { return email_; }
    void setEmail(const QString& value);
    bool isEmailValid() const;
    bool isSendDisabled() const { return !isEmailValid() || isSending_; }
    bool isSending() const { return isSending_; }
    bool didSend() const { return didSend_; }
    QString subtitle() const;
    QString confirmation() const;
    QString errorMessage() const { return errorMessage_.value_or(QString()); }
    bool hasError() const { return errorMessage_.has_value(); }
    QVariantMap texts() const;
    static int emailMaximumLength() { return static_cast<int>(maximumEmailLength); }

    // The send button and Return in the e-mail field.
    Q_INVOKABLE void sendResetLink();
    Q_INVOKABLE void showSignIn();

    const sk::TaskHandle<void>& sendTask() const { return sendTask_; }

signals:
    void flowChanged();
    void emailChanged();
    void sendStateChanged();
    void errorChanged();

protected:
    void setSending(bool value);
    void setDidSend(bool value);
    void setError(std::optional<QString> message);
    void followRecoveryLinkNotice();

private:
    static QCoro::Task<void> runSend(QPointer<ForgotPasswordModel> self, QPointer<AuthManaging> manager,
                                     std::stop_token stop);

    QPointer<SignInFlowModel> flow_;
    QString email_;
    std::optional<QString> errorMessage_;
    QMetaObject::Connection noticeConnection_;
    bool didSend_ = false;
    bool isSending_ = false;
    sk::TaskHandle<void> sendTask_;
};

} // namespace quenda::signin
