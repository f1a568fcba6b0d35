#pragma once

// The reset-password sheet: the new password twice, at least six characters as the user sees
// them, both entries equal under canonical equivalence (neither trimmed); saved through the
// account manager, then `finished` once. A new submission cancels the one before.

#include <Quenda2/account/AuthManaging.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <stop_token>

namespace quenda::signin {

class ResetPasswordModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* authManager READ authManagerObject WRITE setAuthManagerObject NOTIFY authManagerChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY formChanged)
    Q_PROPERTY(QString confirmPassword READ confirmPassword WRITE setConfirmPassword NOTIFY formChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
    Q_PROPERTY(bool isSaveDisabled READ isSaveDisabled NOTIFY formChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY formChanged)
    // The message line: the validation text first, else the stored error; empty for none.
    Q_PROPERTY(QString validationMessage READ validationMessage NOTIFY formChanged)
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

public:
    explicit ResetPasswordModel(QObject* parent = nullptr);
    explicit ResetPasswordModel(AuthManaging* manager, QObject* parent = nullptr);

    QObject* authManagerObject() const { return manager_; }
    void setAuthManagerObject(QObject* manager);
    QString password() const { return password_; }
    void setPassword(const QString& value);
    QString confirmPassword() const { return confirmPassword_; }
    void setConfirmPassword(const QString& value);
    bool canSave() const;
    bool isSaveDisabled() const { return !canSave() || isSaving_; }
    bool isSaving() const { return isSaving_; }
    QString validationMessage() const;
    bool hasStoredError() const { return authError_.has_value(); }
    QVariantMap texts() const;

    // The save button and Return in the confirmation field.
    Q_INVOKABLE void save();

    const sk::TaskHandle<void>& saveTask() const { return saveTask_; }

signals:
    void authManagerChanged();
    void formChanged();
    // The new password was saved: the sheet closes and the user is signed in.
    void finished();

protected:
    void setSaving(bool value);
    void setError(std::optional<QString> message);

private:
    static QCoro::Task<void> runSave(QPointer<ResetPasswordModel> self, QPointer<AuthManaging> manager,
                                     std::stop_token stop);

    QPointer<AuthManaging> manager_;
    QString password_;
    QString confirmPassword_;
    std::optional<QString> authError_;
    bool isSaving_ = false;
    sk::TaskHandle<void> saveTask_;
};

} // namespace quenda::signin
