#pragma once

// The close of a failed operation: the message, an optional reassurance, and the buttons that
// retry or leave. The QML component (qml/OperationFailureActions.qml) lays them out and calls
// the model's commands; the owner listens to `retry` and `back`.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quenda::ui {

class OperationFailureActionsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY changed)
    // Undefined (or empty) when there is nothing calming to add.
    Q_PROPERTY(QString reassurance READ reassurance WRITE setReassurance RESET resetReassurance NOTIFY changed)
    Q_PROPERTY(bool hasReassurance READ hasReassurance NOTIFY changed)
    Q_PROPERTY(bool isRecoverable READ isRecoverable WRITE setRecoverable NOTIFY changed)
    Q_PROPERTY(QString backTitle READ backTitle WRITE setBackTitle NOTIFY changed)
    Q_PROPERTY(QString retryTitle READ retryTitle CONSTANT)
    Q_PROPERTY(bool showsRetry READ isRecoverable NOTIFY changed)
    // Which button Return presses: "Try Again" when offered, else the back button.
    Q_PROPERTY(bool retryIsDefault READ isRecoverable NOTIFY changed)
    Q_PROPERTY(bool backIsDefault READ backIsDefault NOTIFY changed)
    // Layout constants.
    Q_PROPERTY(double spacing READ spacing CONSTANT)
    Q_PROPERTY(double textSpacing READ textSpacing CONSTANT)
    Q_PROPERTY(double reassuranceTopPadding READ reassuranceTopPadding CONSTANT)
    Q_PROPERTY(double buttonSpacing READ buttonSpacing CONSTANT)

public:
    explicit OperationFailureActionsModel(QObject* parent = nullptr);

    QString message() const { return message_; }
    void setMessage(const QString& message);
    QString reassurance() const { return reassurance_; }
    void setReassurance(const QString& reassurance);
    void resetReassurance() { setReassurance({}); }
    bool hasReassurance() const { return !reassurance_.isEmpty(); }
    bool isRecoverable() const { return isRecoverable_; }
    void setRecoverable(bool recoverable);
    QString backTitle() const { return backTitle_; }
    void setBackTitle(const QString& title);
    static QString retryTitle() { return QStringLiteral("Try Again"); }
    bool backIsDefault() const { return !isRecoverable_; }

    // The buttons: "Try Again" does nothing unless a retry is offered.
    Q_INVOKABLE void pressRetry();
    Q_INVOKABLE void pressBack();
    // Return: the default button.
    Q_INVOKABLE void pressDefault();

    static double spacing() { return 12; }
    static double textSpacing() { return 4; }
    static double reassuranceTopPadding() { return 8; }
    static double buttonSpacing() { return 10; }

Q_SIGNALS:
    void changed();
    void retry();
    void back();

private:
    QString message_;
    QString reassurance_;
    bool isRecoverable_ = false;
    QString backTitle_;
};

} // namespace quenda::ui
