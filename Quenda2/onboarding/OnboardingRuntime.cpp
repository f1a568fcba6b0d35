/*
 * Assembles the tour and narrates it. Gaps in the given services are filled with defaults, then
 * the voice, the tour state and the demo materials are built on them in that order. The state's
 * changed signal leads to stepsMaybeChanged, which starts the demo preparation and hands a newly
 * shown step to narrate. Narration runs as one cancellable task, so a new step replaces the
 * narration of the one before.
 */
#include <Quenda2/onboarding/OnboardingRuntime.h>

#include <Quenda2/onboarding/PresenterPanelWindow.h>

#include <Quenda2/onboarding/OnboardingResources.h>

#include <SystemKit/audio/AudioOutput.h>
#include <SystemKit/audio/QtAudioOutput.h>

#include <analytics/capture/Analytics.h>

#include <QNetworkAccessManager>
#include <QPointer>

namespace quenda::onboarding {

// Sleeper and clock get no default and are dereferenced here, so the caller must supply both.
// Fallbacks are owned by the runtime's own members, while services_ holds plain pointers to them.
OnboardingRuntime::OnboardingRuntime(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
    if (!services_.output) {
        services_.output = sk::audio::makeQtAudioOutput();
    }
    if (!services_.clips) {
        services_.clips = OnboardingVoice::installedClips();
    }
    if (!services_.monitors) {
        ownMonitors_ = std::make_unique<ApplicationEventMonitors>(services_.mainWindow);
        services_.monitors = ownMonitors_.get();
    }
    if (!services_.fetcher) {
        network_ = std::make_unique<QNetworkAccessManager>();
        ownFetcher_ = std::make_unique<NetworkDemoPackFetcher>(*network_, NetworkDemoPackFetcher::Limits{},
                                                               *services_.sleeper);
        services_.fetcher = ownFetcher_.get();
    }
    if (!services_.demoAudio) {
        services_.demoAudio = [](const std::string& name) { return onboardingResourceFile("audio", name); };
    }
    if (!services_.sendScreen) {
        services_.sendScreen = [](const std::string& name) { analytics::Analytics::screen(name); };
    }
    voice_ = std::make_unique<OnboardingVoice>(*services_.output, *services_.sleeper, *services_.clock,
                                               services_.clips);
    // This default has to wait until the voice exists, because the panel's desktop is given a
    // pointer to it.
    if (!services_.presenter) {
        // The window is made on the first present.
        ownPresenter_ = std::make_unique<PresenterPanel>(std::make_shared<QtPresenterPanelDesktop>(voice_.get()),
                                                         [] { return std::make_unique<PresenterPanelWindow>(); });
        services_.presenter = ownPresenter_.get();
    }

    OnboardingState::Services tour;
    tour.defaults = services_.defaults;
    tour.sleeper = services_.sleeper;
    tour.presenter = services_.presenter;
    tour.monitors = services_.monitors;
    // A raw pointer is enough: state_, which holds this callback, is declared after voice_ and so
    // is destroyed first.
    tour.stopNarration = [voice = voice_.get()] { voice->stop(); };
    tour.sendScreen = services_.sendScreen;
    state_ = std::make_unique<OnboardingState>(std::move(tour));

    DemoMaterials::Services demo;
    demo.folder = services_.demoFolder.empty() ? DemoMaterials::defaultFolder() : services_.demoFolder;
    demo.packURLs = DemoMaterials::packURLs(services_.storageBase);
    demo.fetcher = services_.fetcher;
    demo.demoAudio = services_.demoAudio;
    demo.openSession = services_.openSession;
    demo_ = std::make_unique<DemoMaterials>(std::move(demo));

    // Connected last, because the slot uses demo_ as well as state_.
    connect(state_.get(), &OnboardingState::changed, this, &OnboardingRuntime::stepsMaybeChanged);
}

OnboardingRuntime::~OnboardingRuntime()
{
    narration_.cancel();
}

// Showing the hub keeps the record of completed blocks, while a reset clears it through
// replayTour. Other names are ignored.
void OnboardingRuntime::handleNotification(const QString& name)
{
    if (name == QLatin1String(showOnboardingNotification)) {
        state_->showHub();
    } else if (name == QLatin1String(resetOnboardingNotification)) {
        state_->replayTour();
    }
}

void OnboardingRuntime::stepsMaybeChanged()
{
    const OnboardingStep* step = state_->currentStep();
    if (step && demo_->state().kind == DemoMaterials::State::Kind::notStarted) {
        // The first block that starts brings the demo sessions.
        demo_->prepareIfNeeded();
    }
    // Block and step id together, for example "import/a", keep equal step ids of two blocks apart.
    // Without a step the key is empty, so a step shown again later counts as new.
    const std::string id = step ? state_->activeBlock()->id + "/" + step->id : std::string();
    if (id == shownStep_) {
        return;
    }
    // Stored before narrating, so that further changed signals for the same step do not restart
    // its clip.
    shownStep_ = id;
    // A cleared step leaves the narration running; the state calls stopNarration itself where it
    // wants silence.
    if (step) {
        narrate(*step);
    }
}

void OnboardingRuntime::narrate(const OnboardingStep& step)
{
    narration_.cancel();
    const std::optional<double> offset = state_->narrationStartOffset();
    QPointer<OnboardingVoice> voice(voice_.get());
    const std::optional<std::string> clip = step.audioName;
    narration_ = sk::TaskHandle<void>::start(this, [voice, clip, offset](std::stop_token stop) -> QCoro::Task<void> {
        if (!voice) {
            co_return;
        }
        // After a step back with a known offset the clip starts at that offset, once the stopped
        // playback has been released.
        if (offset && clip) {
            voice->stop();
            co_await voice->awaitRelease();
            // During the wait the voice may have been destroyed or a newer step may have cancelled
            // this task.
            if (!voice || stop.stop_requested()) {
                co_return;
            }
            if (voice->playClip(*clip, *offset) == OnboardingVoice::Outcome::engineFailed) {
                // Clip and offset are kept together so that the scheduled retry takes up the same
                // place.
                voice->setResumeTarget(OnboardingVoice::ResumeTarget{*clip, *offset});
                voice->scheduleResume();
            }
            co_return;
        }
        co_await voice->speak(clip);
    });
}

QString OnboardingRuntime::storageBaseFromEnvironment()
{
    const QString configured = qEnvironmentVariable("QUENDA_STORAGE_URL");
    if (!configured.isEmpty()) {
        return configured;
    }
    QString backend = qEnvironmentVariable("SUPABASE_URL");
    if (backend.isEmpty()) {
        return {};
    }
    // Trailing slashes are cut so that the path is joined by a single one: "base//" becomes
    // "base/storage/v1/...".
    while (backend.endsWith(QLatin1Char('/'))) {
        backend.chop(1);
    }
    return backend + QStringLiteral("/storage/v1/object/public/onboarding");
}

} // namespace quenda::onboarding
