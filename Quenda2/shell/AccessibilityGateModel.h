#pragma once

// The screen that waits for the Accessibility permission: it asks for the permission once per
// gate, says what grants it (on this desktop: a running Pro Tools whose windows this process has
// joined), opens the system's settings on request where there are any, and checks the trust
// every half second until it is granted, then reports `granted` once. Main thread.

#include <SystemKit/concurrency/TaskHandle.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace sk {
class Sleeper;
}

namespace quenda {
class PermissionsService;
}

namespace quenda::shell {

class AccessibilityGateModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the root scene's view model for each gate it shows.")
    Q_PROPERTY(bool hasAppeared READ hasAppeared NOTIFY hasAppearedChanged)
    Q_PROPERTY(bool didPrompt READ didPrompt NOTIFY didPromptChanged)
    Q_PROPERTY(QString subject READ subject CONSTANT)
    Q_PROPERTY(QString symbolName READ symbolName CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString explanation READ explanation CONSTANT)
    Q_PROPERTY(QStringList steps READ steps CONSTANT)
    Q_PROPERTY(QString buttonTitle READ buttonTitle CONSTANT)
    // False where the system has no settings page to open: no button then.
    Q_PROPERTY(bool showsButton READ showsButton CONSTANT)
    Q_PROPERTY(QString waitingText READ waitingText CONSTANT)

public:
    static constexpr std::chrono::nanoseconds pollInterval{500'000'000};

    // `permissions` and `sleeper` must outlive the model; `subject` is the application's name as
    // the system's settings list it.
    AccessibilityGateModel(PermissionsService& permissions, sk::Sleeper& sleeper, QString subject,
                           QObject* parent = nullptr);
    ~AccessibilityGateModel() override;

    bool hasAppeared() const { return hasAppeared_; }
    bool didPrompt() const { return didPrompt_; }
    QString subject() const { return subject_; }
    QString symbolName() const;
    QString title() const;
    QString explanation() const;
    QStringList steps() const;
    QString buttonTitle() const;
    bool showsButton() const;
    QString waitingText() const;
    // The button's style: the call-to-action in the panel chrome, the platform's prominent one
    // elsewhere (a ButtonStyleModel::Kind).
    Q_INVOKABLE int buttonStyle(bool usesPanelChrome) const;

    // The screen appeared: the entrance starts, the permission is asked for (once per gate) and
    // the polling starts. The screen went away: the polling ends without reporting.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    // The button: the system's Accessibility settings.
    Q_INVOKABLE void openSystemSettings();

    const sk::TaskHandle<void>& polling() const { return polling_; }

signals:
    void hasAppearedChanged();
    void didPromptChanged();
    // The permission was found granted; at most once per gate.
    void granted();

private:
    QCoro::Task<void> poll(std::stop_token stop);

    PermissionsService& permissions_;
    sk::Sleeper& sleeper_;
    QString subject_;
    bool hasAppeared_ = false;
    bool didPrompt_ = false;
    bool didReportGranted_ = false;
    sk::TaskHandle<void> polling_;
};

} // namespace quenda::shell
