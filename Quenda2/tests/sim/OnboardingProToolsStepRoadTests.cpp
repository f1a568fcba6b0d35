// The import block's Pro Tools step end to end: a simulated Pro Tools with no session open, the
// demo packs fetched from the backend stand-in's storage, the demo session opened through the
// session manager, "Connected to “…”" and the tour moved on 0.9 s later; with the user's own
// session open meanwhile, nothing else is opened and the tour follows that session.

#include "tests/sim/SessionManagerWorld.h"

#include "onboarding/tests/OnboardingTestSupport.h"

#include "DemoPackWriter.h"

#include <Quenda2/onboarding/DemoMaterials.h>
#include <Quenda2/onboarding/OnboardingStep.h>
#include <Quenda2/onboarding/OnboardingProToolsSection.h>

#include <BackendSimulator/tests/support/BackendSimProcess.h>

#include <SystemKit/concurrency/TaskHandle.h>

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace quenda::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace quenda::onboarding;

struct DemoStepRoad {
    // The backend stand-in's storage with the three demo packs in its public "onboarding" bucket.
    QTemporaryDir storage;
    std::unique_ptr<backendsim::test::BackendSimProcess> backend;
    QTemporaryDir scratch;
    QNetworkAccessManager network;
    NetworkDemoPackFetcher fetcher{network, {std::uint64_t{64} << 20, std::chrono::milliseconds(30'000)}};

    ProToolsWorld pt;
    SessionManagerWorld sessions{pt};
    std::unique_ptr<DemoMaterials> materials;
    std::vector<fs::path> openRequests;

    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    onboarding::test::RecordingPresenter presenter;
    onboarding::test::RecordingMonitors monitors;
    std::unique_ptr<OnboardingState> tour;
    std::unique_ptr<OnboardingProToolsSection> section;

    DemoStepRoad()
    {
        const fs::path bucket = fs::path(storage.path().toStdString()) / "onboarding";
        demopacks::writeDemoPacks(bucket);
        backend = std::make_unique<backendsim::test::BackendSimProcess>(
            QStringList{QStringLiteral("--storage"), storage.path()});

        DemoMaterials::Services demo;
        demo.folder = fs::path(scratch.path().toStdString()) / "DemoMaterials" / "v2";
        demo.packURLs = DemoMaterials::packURLs(
            QString::fromStdString(backend->baseUrl() + "/storage/v1/object/public/onboarding/"));
        demo.fetcher = &fetcher;
        demo.demoAudio = [](const std::string&) -> std::optional<fs::path> { return std::nullopt; };
        // As the application does: the demo session opens through the session manager only.
        demo.openSession = [this](const fs::path& session) {
            openRequests.push_back(session);
            sk::TaskHandle<void>::start([this, session](std::stop_token stop) -> QCoro::Task<void> {
                co_await sessions.manager.openSession(session, stop);
            });
        };
        materials = std::make_unique<DemoMaterials>(std::move(demo));

        OnboardingState::Services services;
        services.defaults = defaults.get();
        services.sleeper = &pt.world.time;
        services.presenter = &presenter;
        services.monitors = &monitors;
        tour = std::make_unique<OnboardingState>(std::move(services));

        OnboardingProToolsServices proTools;
        proTools.useDemoMaterials(*materials);
        proTools.sleeper = &pt.world.time;
        proTools.isProToolsRunning = [this]() -> QCoro::Task<bool> { co_return pt.isRunning(); };
        proTools.autoLaunch = []() -> QCoro::Task<void> { co_return; };
        proTools.refreshSession = [this] { return sessions.manager.refresh(); };
        proTools.currentSessionName = [this]() -> std::optional<std::string> {
            if (const auto& session = sessions.manager.currentSession()) {
                return session->name;
            }
            return std::nullopt;
        };
        section = std::make_unique<OnboardingProToolsSection>(std::move(proTools));
        QObject::connect(materials.get(), &DemoMaterials::stateChanged, section.get(),
                         &OnboardingProToolsSection::demoChanged);
        section->setState(tour.get());

        const OnboardingBlock& block = *OnboardingBlock::find("import");
        for (std::size_t i = 0; i < block.steps.size(); ++i) {
            if (block.steps[i].id == "import-pt") {
                tour->startBlock(block, {}, static_cast<long long>(i));
            }
        }
    }

    ~DemoStepRoad()
    {
        section.reset();
        tour.reset();
        pt.world.time.runUntilIdle();
        drainEvents();
    }

    std::string step() const
    {
        const OnboardingStep* current = tour->currentStep();
        return current ? current->id : std::string("(none)");
    }

    // Lets virtual time run, with the replies and downloads coming in, until `until` holds, and
    // answers the virtual time at which it came to hold (none when it did not). That time is read
    // as the change is published, not once the drive stops: a reply that comes in during a step
    // of virtual time is followed by the rest of the step.
    std::optional<sk::MonotonicInstant> driveUntil(const std::function<bool()>& until, std::chrono::nanoseconds limit)
    {
        bool done = false;
        std::optional<sk::MonotonicInstant> heldSince;
        const auto check = [&] {
            const bool holds = until();
            if (holds && !done) {
                heldSince = pt.world.time.monotonicNow();
            }
            done = holds;
        };
        check();
        QMetaObject::Connection tourWatch = QObject::connect(tour.get(), &content::ContentTour::changed, check);
        QMetaObject::Connection sectionWatch =
            QObject::connect(section.get(), &OnboardingProToolsSection::changed, check);
        drive(pt.world.time, done, limit);
        QObject::disconnect(tourWatch);
        QObject::disconnect(sectionWatch);
        return done ? heldSince : std::nullopt;
    }
};

TEST(OnboardingProToolsStepRoad, TheDemoSessionIsFetchedOpenedInProToolsAndTheTourMovesOnOnceConnected)
{
    DemoStepRoad road;
    ASSERT_EQ(road.step(), "import-pt");
    EXPECT_FALSE(road.sessions.manager.currentSession().has_value());
    EXPECT_EQ(road.section->mode(), OnboardingProToolsSection::Mode::Notice);

    // "Prepare demo session": the packs come from the storage, then Pro Tools opens the import
    // pack's session and the section reads it as connected.
    road.section->prepareDemoSession();
    const auto connectedAt = road.driveUntil([&] { return road.section->hasSession(); }, 120s);
    ASSERT_TRUE(road.section->hasSession()) << road.section->demoRowText().toStdString();
    ASSERT_EQ(road.openRequests.size(), 1u);
    const fs::path opened = road.openRequests[0];
    EXPECT_EQ(opened, road.materials->itemURL("import"));
    const auto& session = road.sessions.manager.currentSession();
    ASSERT_TRUE(session.has_value());
    EXPECT_EQ(session->path, opened) << "Pro Tools has the demo session open";
    // The checklist's last row reads the connection.
    EXPECT_EQ(road.section->mode(), OnboardingProToolsSection::Mode::Checklist);
    EXPECT_TRUE(road.section->demoRowDone());
    EXPECT_EQ(road.section->sessionRowText(), QString::fromStdString("Connected to \u201c" + session->name + "\u201d"));
    EXPECT_EQ(road.step(), "import-pt") << "the tour waits a moment on the connected row";

    // 0.9 s after the connection the tour moves on.
    const auto movedOnAt = road.driveUntil([&] { return road.step() != "import-pt"; }, 3s);
    EXPECT_EQ(road.step(), "import-3");
    ASSERT_TRUE(connectedAt && movedOnAt);
    const auto waited = *movedOnAt - *connectedAt;
    EXPECT_GE(waited, 900ms);
    EXPECT_LT(waited, 1500ms);
    EXPECT_EQ(road.openRequests.size(), 1u);
}

TEST(OnboardingProToolsStepRoad, ASessionTheUserOpensMeanwhileIsFollowedAndNoDemoSessionIsOpened)
{
    DemoStepRoad road;
    road.section->prepareDemoSession();
    // The user opens a session of their own in Pro Tools while the packs are on their way.
    road.pt.openSession("My Mix", {"Kick", "Snare"});
    road.driveUntil([&] { return road.step() != "import-pt"; }, 120s);
    EXPECT_EQ(road.step(), "import-3");
    EXPECT_TRUE(road.openRequests.empty()) << "the demo session is opened only while nothing is";
    const auto& session = road.sessions.manager.currentSession();
    ASSERT_TRUE(session.has_value());
    EXPECT_EQ(session->name, "My Mix");
}

} // namespace
} // namespace quenda::test
