#pragma once

// A tour state over in-memory defaults and virtual time, with a presenter and monitors that
// record what the state asks of them.

#include <Quenda2/onboarding/OnboardingHubWalkthrough.h>
#include <Quenda2/onboarding/OnboardingState.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <TestSupport/Async.h>
#include <SystemKit/time/VirtualTime.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quenda::onboarding::test {

class RecordingPresenter final : public OnboardingPresenting {
public:
    std::vector<std::string> presented;
    int hides = 0;
    std::function<void()> lastClipEnded;

    void present(const std::string& videoName, const std::string&, PresenterStyle, std::function<void()> ended) override
    {
        presented.push_back(videoName);
        lastClipEnded = std::move(ended);
    }
    void hide(double) override { ++hides; }
};

class RecordingMonitors final : public OnboardingEventMonitors {
public:
    std::function<bool()> escape;
    std::function<void()> click;
    std::weak_ptr<void> escapeHandle;
    std::weak_ptr<void> clickHandle;

    std::shared_ptr<void> addEscapeMonitor(std::function<bool()> handler) override
    {
        escape = std::move(handler);
        auto handle = std::make_shared<int>(0);
        escapeHandle = handle;
        return handle;
    }
    std::shared_ptr<void> addClickMonitor(std::function<void()> handler) override
    {
        click = std::move(handler);
        auto handle = std::make_shared<int>(0);
        clickHandle = handle;
        return handle;
    }
    // Delivers an Escape as the application would; true when the monitor consumed it.
    bool pressEscape() const { return !escapeHandle.expired() && escape && escape(); }
};

struct TourHarness {
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    sk::VirtualTime time;
    RecordingPresenter presenter;
    RecordingMonitors monitors;
    int narrationStops = 0;
    std::vector<std::string> screens;
    std::vector<std::string> requested;
    bool sessionOpen = false;
    std::unique_ptr<OnboardingState> state;

    // `eventMonitors`: the application's own instead of the recording ones.
    explicit TourHarness(OnboardingEventMonitors* eventMonitors = nullptr)
    {
        OnboardingState::Services services;
        services.defaults = defaults.get();
        services.sleeper = &time;
        services.presenter = &presenter;
        services.monitors = eventMonitors != nullptr ? eventMonitors : &monitors;
        services.stopNarration = [this] { ++narrationStops; };
        services.sendScreen = [this](const std::string& name) { screens.push_back(name); };
        state = std::make_unique<OnboardingState>(std::move(services));
        state->setRequestScreen([this](const OnboardingStep& step) { requested.push_back(step.id); });
        state->setSessionIsOpen([this] { return sessionOpen; });
    }

    // A pending Escape expiry is cancelled with the state; its sleep ends on the next turns.
    ~TourHarness()
    {
        state.reset();
        quenda::test::drainEvents();
    }

    std::string currentID() const
    {
        const OnboardingStep* step = state->currentStep();
        return step ? step->id : std::string("(none)");
    }

    void start(const char* blockID, long long index = 0, std::vector<std::string> chain = {})
    {
        state->startBlock(*OnboardingBlock::find(blockID), std::move(chain), index);
    }

    // Moves to the step with this id through the step index, as a hub or test would.
    void startAt(const char* blockID, const std::string& stepID)
    {
        const OnboardingBlock& block = *OnboardingBlock::find(blockID);
        for (std::size_t i = 0; i < block.steps.size(); ++i) {
            if (block.steps[i].id == stepID) {
                start(blockID, static_cast<long long>(i));
                return;
            }
        }
    }
};

// A presenter of the hub's walkthrough that plays nothing and keeps the clip's end for the test.
struct QuietHubPresenter final : OnboardingHubPresenting {
    std::function<void()> onEnded;
    void presentClip(const std::string&, const std::string&, PresenterStyle, std::function<void()> ended,
                     std::function<void(double)>) override
    {
        onEnded = std::move(ended);
    }
    void dismiss(double) override {}
};

} // namespace quenda::onboarding::test
