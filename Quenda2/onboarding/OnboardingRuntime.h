#pragma once

// The tour as the application runs it: one tour state with its presenter and event monitors, the
// narration voice on an audio output of its own, and the demo materials fetched from the storage.
// It narrates each step the tour shows (from the shared clip's offset when the tour went back),
// starts the demo preparation when a block first starts, and answers the tour's notifications
// ("qnShowOnboarding", "qnResetOnboarding"). Main thread.

#include <Quenda2/onboarding/DemoMaterials.h>
#include <Quenda2/onboarding/OnboardingState.h>

#include <Quenda2/onboarding/OnboardingVoice.h>
#include <Quenda2/onboarding/PresenterPanel.h>

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QNetworkAccessManager;
class QWindow;

namespace sk {
class Clock;
class Sleeper;
class UserDefaults;
namespace audio {
class AudioOutput;
}
} // namespace sk

namespace quenda::onboarding {

inline constexpr const char* showOnboardingNotification = "qnShowOnboarding";
inline constexpr const char* resetOnboardingNotification = "qnResetOnboarding";

class OnboardingRuntime : public QObject {
    Q_OBJECT

public:
    struct Services {
        sk::UserDefaults* defaults = nullptr;
        sk::Sleeper* sleeper = nullptr;
        sk::Clock* clock = nullptr;
        // Null: the system's default output.
        std::unique_ptr<sk::audio::AudioOutput> output;
        OnboardingVoice::ClipLocator clips;
        // Null: the desktop's (application events and the floating presenter window).
        OnboardingEventMonitors* monitors = nullptr;
        // The window the tour plays over, for the desktop's monitors: Escape leaves the tour only
        // there (ApplicationEventMonitors).
        std::function<QWindow*()> mainWindow;
        OnboardingPresenting* presenter = nullptr;
        DemoPackFetching* fetcher = nullptr;
        std::filesystem::path demoFolder;
        QString storageBase;
        std::function<std::optional<std::filesystem::path>(const std::string&)> demoAudio;
        // Opens a demo session through the session manager.
        std::function<void(const std::filesystem::path&)> openSession;
        std::function<void(const std::string&)> sendScreen;
    };

    explicit OnboardingRuntime(Services services, QObject* parent = nullptr);
    ~OnboardingRuntime() override;

    OnboardingState& state() { return *state_; }
    OnboardingVoice& voice() { return *voice_; }
    DemoMaterials& demoMaterials() { return *demo_; }
    // The floating presenter the hub's walkthrough plays in; none when the services gave a
    // presenter of their own.
    OnboardingHubPresenting* hubPresenter() { return ownPresenter_.get(); }
    // A question the user must answer is up over the window: the floating presenter waits unseen
    // until it is answered (PresenterPanel::setHeld).
    void holdPresenter(bool held)
    {
        if (ownPresenter_) {
            ownPresenter_->setHeld(held);
        }
    }

    void handleNotification(const QString& name);

    // The storage base address of the demo packs: QUENDA_STORAGE_URL, else the backend's public
    // bucket "onboarding" (SUPABASE_URL + "/storage/v1/object/public/onboarding"), else none.
    static QString storageBaseFromEnvironment();

private:
    void stepsMaybeChanged();
    void narrate(const OnboardingStep& step);

    Services services_;
    std::unique_ptr<ApplicationEventMonitors> ownMonitors_;
    std::unique_ptr<PresenterPanel> ownPresenter_;
    std::unique_ptr<QNetworkAccessManager> network_;
    std::unique_ptr<NetworkDemoPackFetcher> ownFetcher_;
    std::unique_ptr<OnboardingVoice> voice_;
    std::unique_ptr<OnboardingState> state_;
    std::unique_ptr<DemoMaterials> demo_;
    std::string shownStep_;
    sk::TaskHandle<void> narration_;
};

} // namespace quenda::onboarding
