#pragma once

// The Pro Tools part of a tour step that needs an open session: the notice with its two ways
// ("Prepare demo session", "Use my own session"), the checklist while the demo session is being
// prepared, and the row that says whether Pro Tools runs and which session it has open. A status
// task polls Pro Tools every 2 s once the notice is answered and moves the tour on once a session
// is open (at once when it was open at the first look and the user came forward, else 0.9 s after
// "Connected"). The autopilot waits for the demo packs, then opens the flow's demo session through
// the session manager, but only while no session is open; without a demo session it launches Pro
// Tools. A new step resets the choice to the notice. Main thread.

#include <Quenda2/onboarding/OnboardingState.h>

#include <Quenda2/onboarding/DemoMaterials.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sk {
class Sleeper;
}

namespace quenda::onboarding {

struct OnboardingStep;

// What the section reaches of Pro Tools, the session manager and the demo materials.
struct OnboardingProToolsServices {
    std::function<QCoro::Task<bool>()> isProToolsRunning;
    std::function<QCoro::Task<void>()> autoLaunch;
    // Brings the session manager's view of the open session up to date.
    std::function<QCoro::Task<void>()> refreshSession;
    // The name of the session the manager knows to be open.
    std::function<std::optional<std::string>()> currentSessionName;
    std::function<DemoMaterials::State()> demoState;
    std::function<std::optional<std::filesystem::path>(const std::string& flow)> demoSession;
    std::function<void()> prepareDemo;
    std::function<void(const std::string& flow)> openDemoSession;
    std::function<std::vector<std::filesystem::path>()> demoAudio;
    sk::Sleeper* sleeper = nullptr;

    // The services over the application's demo materials.
    void useDemoMaterials(DemoMaterials& demo);
};

class OnboardingProToolsSection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the tour overlay")
    Q_PROPERTY(Mode mode READ mode NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(bool checked READ checked NOTIFY changed)
    Q_PROPERTY(bool hasSession READ hasSession NOTIFY changed)
    Q_PROPERTY(QString sessionName READ sessionName NOTIFY changed)
    Q_PROPERTY(QString connectedText READ connectedText NOTIFY changed)
    Q_PROPERTY(QString notConnectedText READ notConnectedText NOTIFY changed)
    Q_PROPERTY(bool demoRowDone READ demoRowDone NOTIFY changed)
    Q_PROPERTY(bool demoRowBusy READ demoRowBusy NOTIFY changed)
    Q_PROPERTY(QString demoRowText READ demoRowText NOTIFY changed)
    Q_PROPERTY(bool proToolsRowBusy READ proToolsRowBusy NOTIFY changed)
    Q_PROPERTY(QString proToolsRowText READ proToolsRowText NOTIFY changed)
    Q_PROPERTY(bool sessionRowBusy READ sessionRowBusy NOTIFY changed)
    Q_PROPERTY(QString sessionRowText READ sessionRowText NOTIFY changed)

public:
    enum class Mode { Notice, Checklist, Connected, NotConnected, Checking };
    Q_ENUM(Mode)

    explicit OnboardingProToolsSection(OnboardingProToolsServices services, QObject* parent = nullptr);
    ~OnboardingProToolsSection() override;

    // Follows the tour's current step: a new step resets the choice and restarts the status task.
    void setState(OnboardingState* state);

    Mode mode() const;
    bool running() const { return running_; }
    bool checked() const { return checked_; }
    bool hasSession() const { return session_.has_value(); }
    QString sessionName() const;
    bool autopilot() const { return autopilot_; }
    bool manual() const { return manual_; }
    bool noticeAccepted() const { return noticeAccepted_; }
    bool demoSessionAvailable() const;
    bool demoBusy() const;
    QString demoStatusText() const;
    QString connectedText() const;
    QString notConnectedText() const;
    bool demoRowDone() const { return demoSessionAvailable(); }
    bool demoRowBusy() const { return demoBusy(); }
    QString demoRowText() const { return demoStatusText(); }
    bool proToolsRowBusy() const;
    QString proToolsRowText() const;
    bool sessionRowBusy() const { return running_ && !session_; }
    QString sessionRowText() const;
    // The demo audio the card offers, while the packs are ready.
    std::vector<std::filesystem::path> demoAudio() const;

    Q_INVOKABLE void useOwnSession();
    Q_INVOKABLE void prepareDemoSession();
    Q_INVOKABLE void acceptNotice(bool demo) { demo ? prepareDemoSession() : useOwnSession(); }
    // Tells the section the demo materials changed (re-reads the rows).
    void demoChanged() { emit changed(); }

    const sk::TaskHandle<void>& statusTask() const { return status_; }
    const sk::TaskHandle<void>& autopilotTask() const { return autopilotTask_; }

Q_SIGNALS:
    void changed();

private:
    void stepMaybeChanged();
    void restartStatus();
    QCoro::Task<void> refreshStatus(std::string stepID, std::stop_token stop);
    QCoro::Task<void> runAutopilot(std::optional<std::string> stepID, std::string flow, std::stop_token stop);
    std::string flow() const;

    OnboardingProToolsServices services_;
    QPointer<OnboardingState> state_;
    QMetaObject::Connection stateWatch_;
    std::optional<std::string> stepID_;
    std::optional<std::string> session_;
    bool checked_ = false;
    bool running_ = false;
    bool autopilot_ = false;
    bool manual_ = false;
    bool noticeAccepted_ = false;
    sk::TaskHandle<void> status_;
    sk::TaskHandle<void> autopilotTask_;
};

} // namespace quenda::onboarding
