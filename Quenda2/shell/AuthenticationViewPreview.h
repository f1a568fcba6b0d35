#pragma once

// The root scene with stand-in services, held in one state, for the gallery: "checking" (the
// stored sign-in is still being asked about), "needsRelocation", "needsAccessibility" (never
// granted), "authenticated" (the auto-launch already declined), "autoLaunchPrompt" (the main
// content asking about Pro Tools) and "resettingPassword" (the password-reset sheet over the
// sign-in screens, after a recovery link). No backend, no Pro Tools, no timer of its own. Main thread.

#include <Quenda2/shell/AuthenticationViewModel.h>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quenda::shell {

namespace preview {
struct Services;
}

class AuthenticationViewPreview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(quenda::shell::AuthenticationViewModel* viewModel READ viewModel CONSTANT)

public:
    explicit AuthenticationViewPreview(QObject* parent = nullptr);
    ~AuthenticationViewPreview() override;

    QString state() const { return state_; }
    // Moves the scene to the named state at once.
    void setState(const QString& state);
    AuthenticationViewModel* viewModel() const { return viewModel_.get(); }

signals:
    void stateChanged();

private:
    QString state_ = QStringLiteral("checking");
    std::unique_ptr<preview::Services> services_;
    std::unique_ptr<AuthenticationViewModel> viewModel_;
};

} // namespace quenda::shell
