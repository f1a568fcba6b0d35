/*
 * Two coroutines and a few flags drive the Pro Tools part of a step. setState connects the tour's
 * changed signal to stepMaybeChanged, which clears the user's answer when the step id differs and
 * calls restartStatus. useOwnSession and prepareDemoSession set noticeAccepted_, without which
 * restartStatus starts no task. refreshStatus then writes running_, session_ and checked_, from
 * which mode() and the row texts are computed, and emits changed so that the view reads them
 * again. runAutopilot writes none of these: it acts through the services, and a session it opens
 * reaches the tour by way of refreshStatus.
 */
#include <Quenda2/onboarding/OnboardingProToolsSection.h>

#include <Quenda2/onboarding/OnboardingState.h>
#include <Quenda2/onboarding/OnboardingTuning.h>

#include <SystemKit/time/Sleeper.h>

namespace quenda::onboarding {

namespace {

using Kind = DemoMaterials::State::Kind;

// Seconds to wait after a look that found no open session.
constexpr double pollInterval = 2.0;
// Seconds the connected text stays up before the tour moves on, when the session appeared after
// the first look.
constexpr double connectedPause = 0.9;
// Seconds between the autopilot's looks at the demo state while the packs are still on their way.
constexpr double packWait = 0.2;

QString quoted(const QString& name)
{
    return QStringLiteral("\u201C") + name + QStringLiteral("\u201D");
}

} // namespace

void OnboardingProToolsServices::useDemoMaterials(DemoMaterials& demo)
{
    // The functions hold a guarded pointer, so they may outlive the materials: after that they
    // give a default state, no path or an empty list, or do nothing.
    QPointer<DemoMaterials> materials(&demo);
    demoState = [materials] { return materials ? materials->state() : DemoMaterials::State{}; };
    demoSession = [materials](const std::string& flow) -> std::optional<std::filesystem::path> {
        return materials ? materials->itemURL(flow) : std::nullopt;
    };
    prepareDemo = [materials] {
        if (materials) {
            materials->prepareIfNeeded();
        }
    };
    openDemoSession = [materials](const std::string& flow) {
        if (materials) {
            materials->openItem(flow);
        }
    };
    demoAudio = [materials] {
        return materials ? materials->inventory().importAudio : std::vector<std::filesystem::path>{};
    };
}

OnboardingProToolsSection::OnboardingProToolsSection(OnboardingProToolsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services))
{
}

OnboardingProToolsSection::~OnboardingProToolsSection()
{
    status_.cancel();
    autopilotTask_.cancel();
}

void OnboardingProToolsSection::setState(OnboardingState* state)
{
    if (state == state_) {
        return;
    }
    QObject::disconnect(stateWatch_);
    state_ = state;
    if (state_) {
        stateWatch_ = connect(state_, &content::ContentTour::changed, this, [this] { stepMaybeChanged(); });
    }
    // Forgetting the id makes the new tour's current step count as new even if its id equals the
    // old one, so the notice is asked again.
    stepID_.reset();
    stepMaybeChanged();
}

void OnboardingProToolsSection::stepMaybeChanged()
{
    const OnboardingStep* step = state_ ? state_->currentStep() : nullptr;
    std::optional<std::string> id = step ? std::optional<std::string>(step->id) : std::nullopt;
    // The tour's signal also comes without a change of step; restarting then would throw away the
    // user's answer.
    if (id == stepID_) {
        return;
    }
    stepID_ = std::move(id);
    autopilot_ = false;
    manual_ = false;
    noticeAccepted_ = false;
    restartStatus();
    emit changed();
}

std::string OnboardingProToolsSection::flow() const
{
    const OnboardingBlock* block = state_ ? state_->activeBlock() : nullptr;
    return block ? block->id : std::string();
}

OnboardingProToolsSection::Mode OnboardingProToolsSection::mode() const
{
    // The order matters: autopilot_ stays set until the step changes, so the checklist remains up
    // even after a session connects. A known session in turn outranks checked_.
    if (!noticeAccepted_) {
        return Mode::Notice;
    }
    if (autopilot_) {
        return Mode::Checklist;
    }
    if (session_) {
        return Mode::Connected;
    }
    return checked_ ? Mode::NotConnected : Mode::Checking;
}

QString OnboardingProToolsSection::sessionName() const
{
    return session_ ? QString::fromStdString(*session_) : QString();
}

bool OnboardingProToolsSection::demoSessionAvailable() const
{
    if (!services_.demoState || services_.demoState().kind != Kind::ready || !services_.demoSession) {
        return false;
    }
    // Ready packs may still hold no session for this flow, so the lookup decides.
    return services_.demoSession(flow()).has_value();
}

bool OnboardingProToolsSection::demoBusy() const
{
    if (!services_.demoState) {
        return false;
    }
    const Kind kind = services_.demoState().kind;
    return kind == Kind::notStarted || kind == Kind::downloading || kind == Kind::unpacking;
}

QString OnboardingProToolsSection::demoStatusText() const
{
    if (demoSessionAvailable()) {
        return QStringLiteral("Demo session is ready");
    }
    const Kind kind = services_.demoState ? services_.demoState().kind : Kind::notStarted;
    switch (kind) {
    // Ready gets here only when the packs have no session for this flow, which for the user is the
    // same as a failed download.
    case Kind::ready:
    case Kind::failed:
        return QStringLiteral("Demo unavailable \u2014 use your own session");
    case Kind::notStarted:
        return QStringLiteral("Waiting to download the demo session\u2026");
    case Kind::unpacking:
        return QStringLiteral("Preparing the demo session\u2026");
    case Kind::downloading:
        return QStringLiteral("Downloading the demo session\u2026");
    }
    return {};
}

QString OnboardingProToolsSection::connectedText() const
{
    return QStringLiteral("Connected to ") + quoted(sessionName()) + QStringLiteral(" in Pro Tools.");
}

QString OnboardingProToolsSection::notConnectedText() const
{
    return running_ ? QStringLiteral("Pro Tools is open without a session.") : QStringLiteral("Pro Tools isn't open.");
}

bool OnboardingProToolsSection::proToolsRowBusy() const
{
    const Kind kind = services_.demoState ? services_.demoState().kind : Kind::notStarted;
    // The row waits for Pro Tools only after the demo has settled, since the autopilot opens or
    // launches nothing before that.
    return (kind == Kind::ready || kind == Kind::failed) && !running_;
}

QString OnboardingProToolsSection::proToolsRowText() const
{
    return running_ ? QStringLiteral("Pro Tools is open") : QStringLiteral("Opening Pro Tools\u2026");
}

QString OnboardingProToolsSection::sessionRowText() const
{
    if (session_) {
        return QStringLiteral("Connected to ") + quoted(sessionName());
    }
    if (demoSessionAvailable()) {
        return QStringLiteral("Opening the demo session and connecting\u2026");
    }
    return QStringLiteral("Open a session in Pro Tools to connect.");
}

std::vector<std::filesystem::path> OnboardingProToolsSection::demoAudio() const
{
    if (!services_.demoState || services_.demoState().kind != Kind::ready || !services_.demoAudio) {
        return {};
    }
    return services_.demoAudio();
}

void OnboardingProToolsSection::useOwnSession()
{
    // The first answer counts: a second press must not restart the status task or switch the
    // choice.
    if (noticeAccepted_) {
        return;
    }
    manual_ = true;
    noticeAccepted_ = true;
    restartStatus();
    emit changed();
}

void OnboardingProToolsSection::prepareDemoSession()
{
    if (noticeAccepted_) {
        return;
    }
    // Set before restartStatus, which starts nothing while the notice is unanswered.
    noticeAccepted_ = true;
    restartStatus();
    autopilot_ = true;
    emit changed();
    if (services_.prepareDemo) {
        services_.prepareDemo();
    }
    const OnboardingStep* step = state_ ? state_->currentStep() : nullptr;
    std::optional<std::string> id = step ? std::optional<std::string>(step->id) : std::nullopt;
    // Nothing outside cancels it: it ends by itself at its next pass once the step or the choice
    // changed.
    autopilotTask_ = sk::TaskHandle<void>::start(this, [this, id, flow = flow()](std::stop_token stop) {
        return runAutopilot(id, flow, stop);
    });
}

void OnboardingProToolsSection::restartStatus()
{
    status_.cancel();
    status_ = {};
    const OnboardingStep* step = state_ ? state_->currentStep() : nullptr;
    // refreshStatus dereferences the sleeper without a check of its own, so this test must stay
    // ahead of the start.
    if (!step || !step->showsPTStatus || !noticeAccepted_ || !services_.sleeper) {
        return;
    }
    status_ = sk::TaskHandle<void>::start(this, [this, id = step->id](std::stop_token stop) {
        return refreshStatus(id, stop);
    });
}

// The id is taken by value: the coroutine keeps its own copy across suspensions, whatever becomes
// of the step it came from.
QCoro::Task<void> OnboardingProToolsSection::refreshStatus(std::string stepID, std::stop_token stop)
{
    if (stop.stop_requested()) {
        co_return;
    }
    // session_ is kept from an earlier run, so mode() can still say Connected here; without one it
    // says Checking until the first look is done.
    checked_ = false;
    emit changed();
    bool firstRound = true;
    for (;;) {
        running_ = services_.isProToolsRunning ? co_await services_.isProToolsRunning() : false;
        // The step can change during any wait, so a stop is checked after each one, before this
        // run writes session_ or moves the tour.
        if (stop.stop_requested()) {
            co_return;
        }
        // Must come before currentSessionName, which reports what the manager knows and not what
        // Pro Tools has open now.
        if (services_.refreshSession) {
            co_await services_.refreshSession();
            if (stop.stop_requested()) {
                co_return;
            }
        }
        session_ = services_.currentSessionName ? services_.currentSessionName() : std::nullopt;
        checked_ = true;
        emit changed();
        if (!session_) {
            co_await OnboardingTuning::wait(*services_.sleeper, pollInterval, stop);
            if (stop.stop_requested()) {
                co_return;
            }
            firstRound = false;
            continue;
        }
        // A session found at the first look needs no pause. When the user came back to this step,
        // the tour stays put, as advancing would push them straight forward again. The task ends
        // either way, and polling with it.
        if (firstRound) {
            if (state_ && state_->navigationDirection() == OnboardingState::NavigationDirection::forward) {
                // If this emits changed for a new step, stepMaybeChanged cancels and replaces this
                // very task, so nothing may follow but the return.
                state_->advance();
            }
            co_return;
        }
        // For example, a session opened 1 s after the first look is found at about 2 s, and the
        // tour moves on at about 2.9 s, provided the same step is still showing.
        co_await OnboardingTuning::wait(*services_.sleeper, connectedPause, stop);
        if (!stop.stop_requested() && state_) {
            const OnboardingStep* step = state_->currentStep();
            if (step && step->id == stepID) {
                state_->advance();
            }
        }
        co_return;
    }
}

QCoro::Task<void> OnboardingProToolsSection::runAutopilot(std::optional<std::string> stepID, std::string flow,
                                                         std::stop_token stop)
{
    for (;;) {
        if (stop.stop_requested() || !autopilot_) {
            co_return;
        }
        const OnboardingStep* step = state_ ? state_->currentStep() : nullptr;
        // Ends the run when the tour left the step it was started on. A run started without a step
        // ends as soon as there is one.
        if ((stepID && (!step || step->id != *stepID)) || (!stepID && step)) {
            co_return;
        }
        const bool available = services_.demoState && services_.demoState().kind == Kind::ready && services_.demoSession
                               && services_.demoSession(flow).has_value();
        if (available) {
            // The notice promises that the user's own sessions are not changed: a session opened
            // meanwhile stays, and the status task connects to it.
            if (services_.refreshSession) {
                // Without this the check below could miss a session the user opened while the
                // packs were loading.
                co_await services_.refreshSession();
                if (stop.stop_requested()) {
                    co_return;
                }
            }
            const bool sessionOpen = services_.currentSessionName && services_.currentSessionName().has_value();
            if (!sessionOpen && services_.openDemoSession) {
                services_.openDemoSession(flow);
            }
            co_return;
        }
        // Without a demo source the state counts as failed, so Pro Tools is launched at once
        // instead of waiting for packs.
        const Kind kind = services_.demoState ? services_.demoState().kind : Kind::failed;
        // Ready here means that the packs lack a session for this flow.
        if (kind == Kind::ready || kind == Kind::failed) {
            if (services_.autoLaunch) {
                co_await services_.autoLaunch();
            }
            co_return;
        }
        // With no way to wait, the loop would spin on the main thread.
        if (!services_.sleeper) {
            co_return;
        }
        co_await OnboardingTuning::wait(*services_.sleeper, packWait, stop);
    }
}

} // namespace quenda::onboarding
