// The Pro Tools section of the tour against fakes on virtual time: the status rounds, the move on
// once a session is open, the demo autopilot and its fallback, and a step change ending both.

#include "OnboardingTestSupport.h"

#include <Quenda2/onboarding/OnboardingProToolsSection.h>

#include <gtest/gtest.h>

#include <chrono>

using namespace quenda::onboarding;
using namespace std::chrono_literals;
using quenda::onboarding::test::TourHarness;
using Mode = OnboardingProToolsSection::Mode;
using PackKind = DemoMaterials::State::Kind;

namespace {

// Runs the Pro Tools section with a TourHarness's state and virtual clock, replacing its services
// with lambdas that read plain fields and log calls. A test starts the import-pt step, picks the
// user's own session or the demo, then changes fields and moves the clock. The services read the
// fields when called, so a change shows up in the next round. Two tasks are exercised: a status
// task that looks for an open session, and an autopilot that opens the demo or launches Pro Tools.
// Both belong to the current step and end when it changes.
struct ProToolsWorld {
    TourHarness tour;
    bool running = false;
    std::optional<std::string> session;
    DemoMaterials::State demo = DemoMaterials::State::of(PackKind::notStarted);
    std::optional<std::filesystem::path> demoSession;
    std::vector<std::string> calls;
    std::unique_ptr<OnboardingProToolsSection> section;

    // The services capture this, so the world must stay at one address. The section also gets raw
    // pointers to the harness's clock and state; tour is declared first and is therefore destroyed
    // last.
    ProToolsWorld()
    {
        OnboardingProToolsServices s;
        s.sleeper = &tour.time;
        // QCoro tasks start eagerly and these bodies await nothing, so each fake has finished by
        // the time its call returns.
        s.isProToolsRunning = [this]() -> QCoro::Task<bool> { co_return running; };
        s.autoLaunch = [this]() -> QCoro::Task<void> {
            calls.push_back("launch");
            co_return;
        };
        s.refreshSession = [this]() -> QCoro::Task<void> {
            calls.push_back("refresh");
            co_return;
        };
        s.currentSessionName = [this] { return session; };
        s.demoState = [this] { return demo; };
        // A path is handed out only while the packs are ready, so a test can set demoSession early
        // without the section seeing it.
        s.demoSession = [this](const std::string&) -> std::optional<std::filesystem::path> { return demo.kind == PackKind::ready ? demoSession : std::nullopt; };
        s.prepareDemo = [this] { calls.push_back("prepare"); };
        s.openDemoSession = [this](const std::string& flow) { calls.push_back("open " + flow); };
        section = std::make_unique<OnboardingProToolsSection>(s);
        section->setState(tour.state.get());
    }
    ~ProToolsWorld()
    {
        // The section goes first, then the clock runs whatever is still queued while the fields
        // and the harness the fakes refer to are alive.
        section.reset();
        tour.time.runUntilIdle();
    }

    // Runs the work that is due now. It does not reach the next status round, which needs the
    // clock advanced by 2 s.
    void settle() { tour.time.runUntilIdle(); }
    int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

TEST(OnboardingProToolsSection, TheNoticeComesFirstAndNothingIsPolledUntilItIsAnswered)
{
    ProToolsWorld w;
    w.tour.startAt("import", "import-pt");
    w.settle();
    EXPECT_EQ(w.section->mode(), Mode::Notice);
    w.tour.time.advance(10s);
    EXPECT_EQ(w.count("refresh"), 0);
    w.section->useOwnSession();
    // The mode changes within the call itself; the first round has reported nothing until settle()
    // runs.
    EXPECT_EQ(w.section->mode(), Mode::Checking);
    w.settle();
    EXPECT_EQ(w.section->mode(), Mode::NotConnected);
    EXPECT_EQ(w.section->notConnectedText(), QStringLiteral("Pro Tools isn't open."));
    w.running = true;
    w.tour.time.advance(2s);
    EXPECT_EQ(w.section->notConnectedText(), QStringLiteral("Pro Tools is open without a session."));
    // The two refreshes are the round at 0 s, made while Pro Tools was closed, and the one at 2 s.
    // A round refreshes the session whether or not Pro Tools is running.
    EXPECT_EQ(w.count("refresh"), 2) << "one round every 2 s";
}

TEST(OnboardingProToolsSection, ASessionFoundInALaterRoundMovesOnAfterNinetenthsOfASecond)
{
    ProToolsWorld w;
    w.tour.startAt("import", "import-pt");
    w.section->useOwnSession();
    // This first round must find nothing. A session already open at the first look skips the
    // Connected pause that this test measures.
    w.settle();
    w.running = true;
    w.session = "Song \"A\"";
    w.tour.time.advance(2s);
    EXPECT_EQ(w.section->mode(), Mode::Connected);
    EXPECT_EQ(w.section->connectedText(), QStringLiteral("Connected to \u201CSong \"A\"\u201D in Pro Tools."));
    EXPECT_EQ(w.tour.currentID(), "import-pt");
    w.tour.time.advance(800ms);
    EXPECT_EQ(w.tour.currentID(), "import-pt");
    // 800 ms and 100 ms add up to the 900 ms pause, so the two checks pin the move between those
    // points.
    w.tour.time.advance(100ms);
    EXPECT_EQ(w.tour.currentID(), "import-3");
    EXPECT_EQ(w.section->mode(), Mode::Notice) << "a new step resets the choice";
}

TEST(OnboardingProToolsSection, ASessionOpenAtTheFirstLookPassesOnGoingForwardButNotAfterBack)
{
    ProToolsWorld forward;
    forward.tour.startAt("import", "import-pt");
    // The session is set before the first round runs, so the first look already finds it.
    forward.session = "Mix";
    forward.section->useOwnSession();
    forward.settle();
    EXPECT_EQ(forward.tour.currentID(), "import-3") << "at once, without the pause";

    ProToolsWorld back;
    back.tour.startAt("import", "import-3");
    // Arriving backwards is what keeps the step in place. If an open session moved the tour on
    // again, the user could never stay on import-pt after going back.
    back.tour.state->goBack();
    ASSERT_EQ(back.tour.currentID(), "import-pt");
    back.session = "Mix";
    back.section->prepareDemoSession();
    back.settle();
    // Five seconds is well past the 0.9 s pause and covers further rounds, so a delayed move would
    // show here as well.
    back.tour.time.advance(5s);
    EXPECT_EQ(back.tour.currentID(), "import-pt");
    EXPECT_TRUE(back.section->hasSession());
}

TEST(OnboardingProToolsSection, TheAutopilotOpensTheDemoSessionOnlyWhileNoSessionIsOpen)
{
    struct Case {
        const char* name;
        std::optional<std::string> openMeanwhile;
    };
    const Case cases[] = {
        {"nothing open", std::nullopt},
        {"the user's own session open", std::string("Own")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProToolsWorld w;
        w.tour.startAt("import", "import-pt");
        w.demo = DemoMaterials::State::readyWith(false);
        w.demoSession = "/demo/import.ptx";
        w.section->prepareDemoSession();
        // The session appears after the demo was asked for but before the clock runs. The
        // autopilot has to look again when it acts, or it would open the demo over the user's own
        // session.
        w.session = c.openMeanwhile;
        w.tour.time.runUntilIdle();
        EXPECT_EQ(w.count("open import"), c.openMeanwhile ? 0 : 1);
        EXPECT_EQ(w.count("launch"), 0);
        if (c.openMeanwhile) {
            EXPECT_EQ(w.tour.currentID(), "import-3") << "the status task connects to the open session";
            // The tour has left the step and the mode has been reset, so the checklist checks
            // below apply only to the case with nothing open.
            continue;
        }
        EXPECT_EQ(w.section->mode(), Mode::Checklist);
        EXPECT_TRUE(w.section->demoRowDone());
        EXPECT_EQ(w.section->demoRowText(), QStringLiteral("Demo session is ready"));
        EXPECT_EQ(w.section->sessionRowText(), QStringLiteral("Opening the demo session and connecting…"));
    }
}

TEST(OnboardingProToolsSection, TheAutopilotWaitsForThePacksAndLaunchesProToolsWithoutADemoSession)
{
    ProToolsWorld w;
    w.tour.startAt("import", "import-pt");
    w.demo = DemoMaterials::State::downloadingAt(0.3);
    w.section->prepareDemoSession();
    w.settle();
    EXPECT_EQ(w.count("prepare"), 1);
    EXPECT_EQ(w.section->demoRowText(), QStringLiteral("Downloading the demo session\u2026"));
    EXPECT_TRUE(w.section->demoRowBusy());
    EXPECT_EQ(w.section->proToolsRowText(), QStringLiteral("Opening Pro Tools\u2026"));
    // The row already says Pro Tools is opening, but it is not busy until the launch has really
    // been requested.
    EXPECT_FALSE(w.section->proToolsRowBusy());
    EXPECT_EQ(w.section->sessionRowText(), QStringLiteral("Open a session in Pro Tools to connect."));
    w.tour.time.advance(1s);
    EXPECT_EQ(w.count("launch"), 0);
    w.demo = DemoMaterials::State::readyWith(true); // nothing could be fetched
    // The pack state is looked at again within 200 ms. No demo session path was set, so the
    // autopilot launches Pro Tools alone instead of opening a session.
    w.tour.time.advance(200ms);
    EXPECT_EQ(w.count("launch"), 1);
    EXPECT_EQ(w.count("open import"), 0);
    EXPECT_EQ(w.section->demoRowText(), QStringLiteral("Demo unavailable \u2014 use your own session"));
    EXPECT_TRUE(w.section->proToolsRowBusy());
    // The packs stay ready and no session appears, so an autopilot that kept looping would launch
    // again during these 10 s.
    w.tour.time.advance(10s);
    EXPECT_EQ(w.count("launch"), 1) << "it acts once";
}

TEST(OnboardingProToolsSection, AStepChangeEndsTheAutopilotAndTheStatusTask)
{
    ProToolsWorld w;
    w.tour.startAt("import", "import-pt");
    w.demo = DemoMaterials::State::of(PackKind::unpacking);
    // The path is in place from the start, so once the packs turn ready only the ended autopilot
    // prevents the demo from opening.
    w.demoSession = "/demo/import.ptx";
    w.section->prepareDemoSession();
    w.settle();
    EXPECT_EQ(w.section->demoRowText(), QStringLiteral("Preparing the demo session\u2026"));
    w.tour.state->advance();
    w.demo = DemoMaterials::State::readyWith(false);
    // Counted after the step change, so rounds made before it don't matter. The 5 s that follow
    // would hold at least two more rounds if the status task were still running.
    const int refreshes = w.count("refresh");
    w.tour.time.advance(5s);
    EXPECT_EQ(w.count("open import"), 0);
    EXPECT_EQ(w.count("refresh"), refreshes);
    EXPECT_TRUE(w.section->autopilotTask().isFinished());
    EXPECT_TRUE(w.section->statusTask().isFinished());
}

} // namespace
