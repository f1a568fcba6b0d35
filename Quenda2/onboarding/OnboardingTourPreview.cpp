#include <Quenda2/onboarding/OnboardingTourPreview.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/time/Sleeper.h>

namespace quenda::onboarding {

namespace {

// The gallery's presenter plays nothing and reports nothing: the preview marks the clip ended.
class SilentPresenter final : public OnboardingPresenting {
public:
    void present(const std::string&, const std::string&, PresenterStyle, std::function<void()>) override {}
    void hide(double) override {}
};

// An unknown or misspelt name falls through to notStarted; downloading is fixed at 0.4.
DemoMaterials::State demoStateNamed(const QString& name)
{
    using Kind = DemoMaterials::State::Kind;
    if (name == QLatin1String("downloading")) {
        return DemoMaterials::State::downloadingAt(0.4);
    }
    if (name == QLatin1String("unpacking")) {
        return DemoMaterials::State::of(Kind::unpacking);
    }
    if (name == QLatin1String("ready")) {
        return DemoMaterials::State::readyWith(false);
    }
    if (name == QLatin1String("failed")) {
        return DemoMaterials::State::of(Kind::failed);
    }
    return DemoMaterials::State::of(Kind::notStarted);
}

} // namespace

OnboardingTourPreview::OnboardingTourPreview(QObject* parent) : QObject(parent) {}

// Defined here because the header only forward-declares sk::UserDefaults, which unique_ptr must
// see whole to delete.
OnboardingTourPreview::~OnboardingTourPreview() = default;

void OnboardingTourPreview::componentComplete()
{
    defaults_ = sk::UserDefaults::inMemory();
    presenter_ = std::make_unique<SilentPresenter>();
    OnboardingState::Services services;
    // The services take plain pointers to objects this class owns; defaults_ and presenter_ are
    // declared before state_, so they are destroyed after it.
    services.defaults = defaults_.get();
    services.sleeper = &sk::systemSleeper();
    services.presenter = presenter_.get();
    state_ = std::make_unique<OnboardingState>(std::move(services));

    OnboardingProToolsServices proTools;
    proTools.sleeper = &sk::systemSleeper();
    // Copied into locals so that the lambdas capture values and not this object.
    const bool running = running_;
    const std::optional<std::string> session =
        sessionName_.isEmpty() ? std::nullopt : std::optional<std::string>(sessionName_.toStdString());
    const DemoMaterials::State demo = demoStateNamed(demoState_);
    proTools.isProToolsRunning = [running]() -> QCoro::Task<bool> { co_return running; };
    proTools.refreshSession = []() -> QCoro::Task<void> { co_return; };
    proTools.autoLaunch = []() -> QCoro::Task<void> { co_return; };
    proTools.currentSessionName = [session] { return session; };
    proTools.demoState = [demo] { return demo; };
    proTools.demoSession = [demo](const std::string&) -> std::optional<std::filesystem::path> {
        // Only the ready state yields a path, and it is the same one for every name asked.
        if (demo.kind != DemoMaterials::State::Kind::ready) {
            return std::nullopt;
        }
        return std::filesystem::path("/demo/Import Demo.ptx");
    };
    proTools.demoAudio = [] { return std::vector<std::filesystem::path>{"/demo/Kick.wav", "/demo/Snare.wav"}; };
    context_ = std::make_unique<OnboardingTourContext>(state_.get(), std::move(proTools),
                                                       [](const std::vector<std::filesystem::path>&) {});

    // An unknown block starts nothing, yet ready() is still sent, with a context that stands at no
    // step.
    if (const OnboardingBlock* block = OnboardingBlock::find(blockID_.toStdString())) {
        // A step name that matches nothing leaves the index at 0, the block's first step.
        long long index = 0;
        for (std::size_t i = 0; i < block->steps.size(); ++i) {
            if (QString::fromStdString(block->steps[i].id) == stepID_) {
                index = static_cast<long long>(i);
            }
        }
        // For index 2 of 5 steps the tour starts at 3 and goes back to 2. The last step has no
        // next one to come back from, so it is started directly.
        if (arrivedBack_ && index + 1 < static_cast<long long>(block->steps.size())) {
            state_->startBlock(*block, {}, index + 1);
            state_->goBack();
        } else {
            state_->startBlock(*block, {}, index);
        }
        // Recorded after the start and any Back, so that both count for the step finally shown.
        state_->stepProgress().markVideoDone();
        state_->stepProgress().recordClick();
    }
    emit ready();
}

} // namespace quenda::onboarding
