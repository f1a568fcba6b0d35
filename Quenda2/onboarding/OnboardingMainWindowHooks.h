#pragma once

// The main window's side of the tour: the screens the tour asks for, whether a session is open,
// the Escape hint, the question before an action would leave the tour ("Leave the tour?"), the
// prompt at the end of a flow ("Ready to try it out?"), "Replay Onboarding…" (the dashboard first,
// the hub 450 ms later) and the dashboard whenever the hub shows. The window is reached through a
// few functions, so the rules are tested without one. Main thread.

#include <Quenda2/onboarding/OnboardingState.h>

#include <Quenda2/onboarding/OnboardingStep.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace sk {
class Sleeper;
}

namespace quenda::content {
class ContentViewModel;
}

namespace quenda::onboarding {


struct OnboardingWindowPorts {
    std::function<AppState()> currentScreen;
    // Leaves the session screens as the way home does (the editor stopped and cleared), prepares
    // the screen (the export prints, the editor's reset) and shows it.
    std::function<void(AppState)> showScreen;
    std::function<void(ImportPane)> showImportPane;
    std::function<void(ExportPane)> showExportPane;
    std::function<void()> openSettingsWindow;
    std::function<void()> bringToFront;
    std::function<bool()> sessionIsOpen;

    // The main window's content.
    static OnboardingWindowPorts of(content::ContentViewModel& content, std::function<void()> openSettingsWindow,
                                    std::function<void()> bringToFront);
};

class OnboardingMainWindowHooks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application attaches the tour to its main window")
    Q_PROPERTY(bool escapeHintVisible READ escapeHintVisible NOTIFY changed)
    Q_PROPERTY(QString escapeHint READ escapeHint CONSTANT)
    Q_PROPERTY(bool leaveQuestionVisible READ leaveQuestionVisible NOTIFY changed)
    Q_PROPERTY(QString leaveTitle READ leaveTitle NOTIFY changed)
    Q_PROPERTY(QString leaveMessage READ leaveMessage CONSTANT)
    Q_PROPERTY(QString leaveLabel READ leaveLabel NOTIFY changed)
    Q_PROPERTY(bool promptVisible READ promptVisible NOTIFY changed)

public:
    OnboardingMainWindowHooks(OnboardingState& state, OnboardingWindowPorts window, sk::Sleeper& sleeper,
                              QObject* parent = nullptr);
    ~OnboardingMainWindowHooks() override;

    // The window appeared: the tour's screen and session hooks, then the first-run offer.
    Q_INVOKABLE void attach();
    Q_INVOKABLE void detach();

    void presentTourScreen(const OnboardingStep& step);
    // "Replay Onboarding…": the hub at once on the dashboard, else the dashboard and 450 ms later the hub.
    void replayTour();

    bool escapeHintVisible() const;
    QString escapeHint() const { return QStringLiteral("Press esc again to leave onboarding"); }
    bool leaveQuestionVisible() const;
    QString leaveTitle() const;
    QString leaveMessage() const;
    QString leaveLabel() const;
    Q_INVOKABLE void leave();
    Q_INVOKABLE void stay();
    bool promptVisible() const;
    Q_INVOKABLE void letsGo();
    Q_INVOKABLE void backToOnboarding();
    Q_INVOKABLE void dismissPrompt();

    const sk::TaskHandle<void>& replayTask() const { return replay_; }

Q_SIGNALS:
    void changed();

private:
    void stateChanged();
    void toDashboard();

    QPointer<OnboardingState> state_;
    OnboardingWindowPorts window_;
    sk::Sleeper& sleeper_;
    bool hubWasVisible_ = false;
    sk::TaskHandle<void> replay_;
};

} // namespace quenda::onboarding
