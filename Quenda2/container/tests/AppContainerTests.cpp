// The service container: the order of its start-up, the PTSL clients it hands on, what it reads
// from the user defaults, and that the work of its services ends with it. Every test builds a
// container of its own over in-memory defaults, temporary folders, virtual time and a private
// workspace, all gone with the test; none touches the shared instance, except the one that checks
// it in a child process.

#include <Quenda2/container/AppContainer.h>

#include <Quenda2/account/AppConfig.h>
#include <Quenda2/account/AuthManager.h>
#include <Quenda2/account/backend/SessionStorage.h>
#include <Quenda2/automation/accessibility/ProToolsHostTracker.h>
#include <Quenda2/notifications/InAppNotificationStore.h>
#include <Quenda2/platform/LogDrain.h>
#include <Quenda2/platform/InstanceFolder.h>
#include <Quenda2/platform/LogFileSink.h>
#include <Quenda2/platform/PermissionsService.h>
#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/recognition/CoreMLAudioAnalysis.h>
#include <Quenda2/recognition/RecognitionEngine.h>
#include <Quenda2/automation/tracks/StereoPairMerger.h>
#include <Quenda2/session/SessionManager.h>
#include <Quenda2/session/SessionReading.h>

#include <VeltoProToolsKit/client/GRPCPTSLClient.h>
#include <VeltoProToolsKit/transport/PTSLTransport.h>

#include <SystemKit/concurrency/AsyncLatch.h>
#include <SystemKit/concurrency/Cancellation.h>
#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>

#include "tests/support/WorkspaceWorld.h"

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quenda::AppContainer;

// Pro Tools' scripting service that answers nothing until the test lets it, and then refuses
// every call as an absent one does; a stopped call fails as stopped.
class ContainerHeldTransport final : public ptk::PTSLTransport {
public:
    QCoro::Task<ptk::PTSLResponse> send(ptk::PTSLRequest, std::stop_token stop) override
    {
        ++sent;
        const std::shared_ptr<sk::AsyncLatch> answer = answers;
        bool stopped = false;
        try {
            co_await answer->wait(stop);
        } catch (const sk::CancellationError&) {
            stopped = true;
        }
        if (stopped) {
            throw ptk::cancelledCallError();
        }
        throw ptk::PTSLError::notConnected();
    }
    ptk::PTSLResponseStream stream(ptk::PTSLRequest) override
    {
        auto [producer, consumer] = sk::AsyncChannel<ptk::PTSLResponse>::make();
        producer.fail(std::make_exception_ptr(ptk::PTSLError::notConnected()));
        return std::move(consumer);
    }

    std::shared_ptr<sk::AsyncLatch> answers = std::make_shared<sk::AsyncLatch>();
    int sent = 0;
};

// Runs the main loop until `done` holds; false when the watchdog (real time, only against
// hangs) ran out first.
template <class Condition> bool containerEventsUntil(Condition done)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        quenda::test::drainEvents(1);
    }
    return true;
}

// One container's surroundings; what the start-up actions did is recorded in `steps`.
struct ContainerWorld {
    ContainerWorld()
    {
        root = fs::path(folder.path().toStdString());
        quenda::SystemInfo::setUserTemporaryDirectoryForTesting(userTemporary());
        quenda::SystemInfo::overrideApplicationSupport(root / "support");
    }
    ~ContainerWorld()
    {
        quenda::SystemInfo::setUserTemporaryDirectoryForTesting(std::nullopt);
        quenda::SystemInfo::overrideApplicationSupport(std::nullopt);
    }

    // The user's own folder for temporary files, where each instance has a folder of its own.
    fs::path userTemporary() const { return root / "cache" / "com.velto-ai.quenda2"; }

    // The folder an instance that has ended left, with a merge and a conversion in it.
    fs::path plantEndedInstance()
    {
        const quenda::InstanceFolder ended = quenda::InstanceFolder::claim(userTemporary() / "Instances");
        fs::create_directories(ended.path() / "Quenda2-StereoMerge" / "A");
        fs::create_directories(ended.path() / "Quenda2-ImportTemp" / "B");
        std::ofstream(ended.path() / "Quenda2-StereoMerge" / "A" / "left.wav") << "x";
        endedInstance = ended.path();
        return endedInstance;
    }

    AppContainer::Dependencies dependencies()
    {
        AppContainer::Dependencies made;
        made.defaults = defaults.get();
        made.workspace = &world.workspace;
        made.clock = time.get();
        made.sleeper = time.get();
        made.ptslPort = 1; // nothing listens there
        made.makeTransport = [transport = transport](const std::string&, int) -> std::shared_ptr<ptk::PTSLTransport> {
            if (transport) {
                return transport;
            }
            return std::make_shared<ptk::UnavailablePTSLTransport>();
        };
        made.webOrigin = "http://127.0.0.1:1";
        made.logsDirectory = root / "Logs";
        made.storesDirectory = root / "stores";
        made.applicationSupportDirectory = root / "support" / "Quenda2";
        made.templatesRoot = root / "templates";
        made.recognitionModelFile = root / "no-model.onnx";
        made.backend.requiredValue = [](const std::string& key) -> std::string {
            throw quenda::MissingSecretError(key);
        };
        made.backend.makeStorage = [] { return std::make_shared<quenda::backend::InMemorySessionStorage>(); };
        made.backend.clock = time.get();
        made.connectivitySource = quenda::ConnectivityMonitor::Source::manual;
        made.installCrashCapture = [this] {
            steps.push_back("crash capture");
            runMarkerBeforeCrashCapture = fs::exists(root / "Logs" / "run-marker.txt");
            temporaryFoldersGoneBeforeCrashCapture = !endedInstance.empty() && !fs::exists(endedInstance);
        };
        made.startHangSentinel = [this] {
            steps.push_back("hang sentinel");
            runMarkerBeforeHangSentinel = fs::exists(root / "Logs" / "run-marker.txt");
        };
        made.startAnalytics = [this](bool onboardingCompleted, quenda::AnalyticsEnvironmentProvider provider) {
            steps.push_back(onboardingCompleted ? "analytics (onboarded)" : "analytics (not onboarded)");
            analyticsProvider = std::move(provider);
        };
        return made;
    }

    // Destroys the container and lets what it started run out on virtual time.
    void tearDown(std::unique_ptr<AppContainer>& container)
    {
        container.reset();
        time->runUntilIdle();
        quenda::test::drainEvents();
    }

    // The container's time, gone with the world (a test may end it sooner). First, so that it is
    // the last to go.
    std::unique_ptr<sk::VirtualTime> time = std::make_unique<sk::VirtualTime>();
    // The PTSL transport of the container; none: one with nothing behind it.
    std::shared_ptr<ptk::PTSLTransport> transport;
    QTemporaryDir folder;
    fs::path root;
    quenda::test::WorkspaceWorld world;
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    std::vector<std::string> steps;
    bool runMarkerBeforeCrashCapture = true;
    bool runMarkerBeforeHangSentinel = false;
    bool temporaryFoldersGoneBeforeCrashCapture = false;
    fs::path endedInstance;
    quenda::AnalyticsEnvironmentProvider analyticsProvider;
};

TEST(AppContainer, StartsUpInOrderOnceEveryServiceExists)
{
    ContainerWorld world;
    world.plantEndedInstance();
    auto container = std::make_unique<AppContainer>(world.dependencies());

    EXPECT_EQ(world.steps, (std::vector<std::string>{"crash capture", "hang sentinel", "analytics (not onboarded)"}));
    // The folders go first, the run is marked after crash capture and before the watchdog.
    EXPECT_TRUE(world.temporaryFoldersGoneBeforeCrashCapture);
    EXPECT_FALSE(world.runMarkerBeforeCrashCapture);
    EXPECT_TRUE(world.runMarkerBeforeHangSentinel);
    EXPECT_TRUE(container->proToolsHostTracker().isStarted());
    // The warm-up of a model that cannot be loaded ends quietly.
    EXPECT_NO_THROW(quenda::test::runTask(container->modelWarmUp().value()));
    world.tearDown(container);
}

TEST(AppContainer, ItsEndWaitsForTheModelsWarmUpLoadAndLeavesNoEngineRunningBehindIt)
{
    // GIVEN a container whose warm-up is loading the shipped model on the engine's worker
    ContainerWorld world;
    AppContainer::Dependencies dependencies = world.dependencies();
    dependencies.recognitionModelFile = quenda::SoundClassificationModel::defaultModelFile();
    ASSERT_TRUE(fs::exists(dependencies.recognitionModelFile));
    auto container = std::make_unique<AppContainer>(std::move(dependencies));
    const std::weak_ptr<quenda::RecognitionEngine> engine =
        dynamic_cast<quenda::CoreMLAudioAnalysis&>(container->audioAnalysis()).engine();
    quenda::test::drainEvents();

    // WHEN the container goes before the load has ended or its waiter has heard of it
    container.reset();

    // THEN the engine went with it, its worker joined: a worker left loading would run on
    // through the program's exit, into the statics its logging uses
    EXPECT_TRUE(engine.expired());
    world.tearDown(container);
}

TEST(AppContainer, AnalyticsIsToldWhetherOnboardingWasCompleted)
{
    struct Case {
        const char* name;
        std::optional<bool> stored;
        const char* expected;
    };
    for (const Case& c :
         {Case{"absent", std::nullopt, "analytics (not onboarded)"}, Case{"false", false, "analytics (not onboarded)"},
          Case{"true", true, "analytics (onboarded)"}}) {
        ContainerWorld world;
        if (c.stored) {
            world.defaults->setBool(AppContainer::onboardingCompletedKey, *c.stored);
        }
        auto container = std::make_unique<AppContainer>(world.dependencies());
        ASSERT_EQ(world.steps.size(), 3U) << c.name;
        EXPECT_EQ(world.steps[2], c.expected) << c.name;
        world.tearDown(container);
    }
}

TEST(AppContainer, WithoutAnAccessibilityGrantTheAnalyticsContextIsEmpty)
{
    ContainerWorld world;
    auto container = std::make_unique<AppContainer>(world.dependencies());
    ASSERT_TRUE(world.analyticsProvider);
    if (!container->permissions().isTrusted()) {
        EXPECT_EQ(world.analyticsProvider(), std::nullopt);
    }
    world.tearDown(container);
}

TEST(AppContainer, TheRequestHeaderFollowsTheRunningProToolsAndIsLoggedOnce)
{
    struct Case {
        const char* name;
        std::optional<std::string> version;
        ptk::PTSLHeaderVersion header;
        const char* line;
    };
    const std::vector<Case> cases{
        {"no Pro Tools", std::nullopt, ptk::PTSLHeaderVersion::v2025_10,
         "PTSL header selected before registration for Pro Tools not running: 2025/10/0"},
        {"an older Pro Tools", "2024.10.0", ptk::PTSLHeaderVersion{5, std::nullopt, std::nullopt},
         "PTSL header selected before registration for Pro Tools 2024.10.0: 5/0/0"},
        {"2025.6", "2025.6.0", ptk::PTSLHeaderVersion::v2025_10,
         "PTSL header selected before registration for Pro Tools 2025.6.0: 2025/10/0"},
    };
    for (const Case& c : cases) {
        ContainerWorld world;
        if (c.version) {
            world.world.launch("com.avid.ProTools", *c.version);
        }
        sk::log::ScopedCapture log;
        auto container = std::make_unique<AppContainer>(world.dependencies());

        std::vector<std::string> headerLines;
        for (const std::string& line : log.lines("com.velto.Quenda2", "ptsl")) {
            if (line.starts_with("PTSL header selected")) {
                headerLines.push_back(line);
            }
        }
        EXPECT_EQ(headerLines, std::vector<std::string>{c.line}) << c.name;
        for (ptk::GRPCPTSLClient* client : container->ptslClients()) {
            EXPECT_EQ(client->headerVersion(), c.header) << c.name;
        }
        world.tearDown(container);
    }
}

TEST(AppContainer, TheFourClientsShareOneTransportAndAllGoToTheHostTrackerInOrder)
{
    ContainerWorld world;
    auto container = std::make_unique<AppContainer>(world.dependencies());

    const std::vector<ptk::GRPCPTSLClient*> clients = container->ptslClients();
    ASSERT_EQ(clients.size(), 4U);
    EXPECT_EQ(container->proToolsHostTracker().clients(), clients);
    EXPECT_EQ(&container->ptslClient(), static_cast<ptk::PTSLClient*>(clients[0]));
    for (std::size_t i = 0; i < clients.size(); ++i) {
        EXPECT_TRUE(clients[i]->label().empty()) << i;
        for (std::size_t j = i + 1; j < clients.size(); ++j) {
            EXPECT_NE(clients[i], clients[j]);
        }
    }
    // The container's reference and one for each client: no client has a transport of its own.
    EXPECT_EQ(container->ptslTransport().use_count(), 5);
    world.tearDown(container);
}

TEST(AppContainer, TemporaryFoldersAreRemovedAndMissingOnesAreNoError)
{
    for (const bool present : {true, false}) {
        ContainerWorld world;
        const fs::path ended = present ? world.plantEndedInstance() : world.userTemporary() / "Instances" / "1-ended";
        sk::log::ScopedCapture log;
        auto container = std::make_unique<AppContainer>(world.dependencies());
        EXPECT_FALSE(fs::exists(ended)) << present;
        for (const std::string& line : log.lines()) {
            EXPECT_EQ(line.find("Quenda2-"), std::string::npos) << line;
            EXPECT_EQ(line.find("temporary files"), std::string::npos) << line;
        }
        world.tearDown(container);
    }
}

TEST(AppContainer, AnotherStartLeavesTheFilesOfEveryInstanceThatStillRuns)
{
    // GIVEN a running program that folded a take and merged a pair for an import not yet started,
    // another running instance with a conversion of its own, and the folder of one that has ended
    ContainerWorld world;
    auto first = std::make_unique<AppContainer>(world.dependencies());
    const fs::path folded = quenda::SystemInfo::uniqueImportTempURL() / "Gtr DI.wav";
    std::ofstream(folded) << "mono";
    const fs::path merged = quenda::SystemInfo::uniqueFolderIn(quenda::StereoPairMerger::temporaryRoot()) / "Kick.wav";
    std::ofstream(merged) << "stereo";
    const quenda::InstanceFolder other = quenda::InstanceFolder::claim(world.userTemporary() / "Instances");
    fs::create_directories(other.path() / "Quenda2-ImportTemp" / "C");
    std::ofstream(other.path() / "Quenda2-ImportTemp" / "C" / "Bass DI.wav") << "x";
    const fs::path ended = world.plantEndedInstance();

    // WHEN the program is started once more
    auto second = std::make_unique<AppContainer>(world.dependencies());

    // THEN what the running instances need is still there, and only the ended one's folder is gone
    EXPECT_TRUE(fs::is_regular_file(folded));
    EXPECT_TRUE(fs::is_regular_file(merged));
    EXPECT_TRUE(fs::is_regular_file(other.path() / "Quenda2-ImportTemp" / "C" / "Bass DI.wav"));
    EXPECT_FALSE(fs::exists(ended));
    world.tearDown(second);
    world.tearDown(first);
}

TEST(AppContainer, TheCleanUpTouchesNothingInAUsersFolderThatIsNotTheirsAlone)
{
    // GIVEN the user's temporary folder open to others, holding what looks like an ended instance
    ContainerWorld world;
    const fs::path ended = world.userTemporary() / "Instances" / "1-ended";
    fs::create_directories(ended / "Quenda2-ImportTemp");
    fs::permissions(world.userTemporary(), fs::perms::owner_all | fs::perms::group_all, fs::perm_options::replace);
    sk::log::ScopedCapture log;

    // WHEN the program starts
    auto container = std::make_unique<AppContainer>(world.dependencies());

    // THEN the folder is left as it was, and the refusal is logged
    EXPECT_TRUE(fs::exists(ended));
    const std::vector<std::string> lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "temporary files: not cleaning up, " + world.userTemporary().string()
                            + " has mode 0770, not 0700"),
              lines.end());
    world.tearDown(container);
}

TEST(AppContainer, EveryServiceExistsAndTheBackendKeysAreNotReadWhileBuilding)
{
    ContainerWorld world;
    int keyReads = 0;
    auto dependencies = world.dependencies();
    dependencies.backend.requiredValue = [&keyReads](const std::string& key) -> std::string {
        ++keyReads;
        throw quenda::MissingSecretError(key);
    };
    auto container = std::make_unique<AppContainer>(std::move(dependencies));
    EXPECT_EQ(keyReads, 0);
    // The references are there to be taken; the account starts signed out.
    EXPECT_FALSE(container->authManager().isSignedIn());
    EXPECT_EQ(&container->settingsManager(), &container->settingsManager());
    world.tearDown(container);
}

TEST(AppContainer, TheNotificationStoreReadsAndTidiesTheStandardDefaults)
{
    struct Case {
        const char* name;
        sk::coding::Array dismissed;
        std::set<std::int64_t> expected;
    };
    const std::vector<Case> cases{
        {"numbers only",
         sk::coding::Array{sk::coding::Value(std::int64_t{3}), sk::coding::Value(std::int64_t{5})},
         {3, 5}},
        {"a text among them",
         sk::coding::Array{sk::coding::Value(std::int64_t{3}), sk::coding::Value(std::int64_t{5}),
                           sk::coding::Value(std::string("7"))},
         {}},
    };
    for (const Case& c : cases) {
        ContainerWorld world;
        world.defaults->setValue("Quenda2.notifications.dismissed", sk::coding::Value(c.dismissed));
        world.defaults->setString("Quenda2.notifications.recent", "old");
        world.defaults->setString("Quenda2.notifications.last", "old");
        world.defaults->setInteger("Quenda2.notifications.lastSeenID", 9);
        auto container = std::make_unique<AppContainer>(world.dependencies());

        EXPECT_EQ(container->inAppNotifications().dismissedIDs(), c.expected) << c.name;
        EXPECT_EQ(container->inAppNotifications().lastSeenID(), 9) << c.name;
        EXPECT_FALSE(world.defaults->contains("Quenda2.notifications.recent")) << c.name;
        EXPECT_FALSE(world.defaults->contains("Quenda2.notifications.last")) << c.name;
        world.tearDown(container);
    }
}

TEST(AppContainer, ASessionQueryUnderWayWhenTheContainerGoesNeverCallsItsClientAgain)
{
    // GIVEN a container whose first session read waits for Pro Tools, and a second read queued
    // behind it
    ContainerWorld world;
    auto transport = std::make_shared<ContainerHeldTransport>();
    world.transport = transport;
    auto container = std::make_unique<AppContainer>(world.dependencies());
    ASSERT_TRUE(containerEventsUntil([&] { return transport->sent > 0; }));
    QCoro::Task<quenda::SessionReading> queued = container->sessionManager().takeReading();
    world.time->runUntilIdle();
    const int sentWhileAlive = transport->sent;

    // WHEN the container goes, its time after it, and only then Pro Tools answers
    container.reset();
    world.time->runUntilIdle();
    world.time.reset();
    transport->answers->open();

    // THEN both reads end with a reading and nothing more reaches Pro Tools: no query called the
    // client it was asked through once that had gone
    EXPECT_EQ(quenda::test::runTask(std::move(queued)), quenda::SessionReading::unreadable());
    quenda::test::drainEvents();
    EXPECT_EQ(transport->sent, sentWhileAlive);
}

TEST(AppContainer, TheLogDrainEndsWithItsContainerEvenWhileADrainIsUnderWay)
{
    // GIVEN a container whose day files are being drained every 30 seconds, and one more drain
    // under way
    ContainerWorld world;
    auto container = std::make_unique<AppContainer>(world.dependencies());
    auto& sink = dynamic_cast<quenda::LogFileSink&>(container->diagnostics());
    ASSERT_TRUE(containerEventsUntil([&] { return sink.drain()->isLooping(); }));
    const std::weak_ptr<quenda::LogDrain> drain = sink.drain();
    QCoro::Task<void> underWay = sink.drain()->drainOnce();

    // WHEN the container goes
    container.reset();

    // THEN the drain went with it, and its loop sleeps no more on the container's time
    EXPECT_TRUE(drain.expired());
    world.time->runUntilIdle();
    EXPECT_EQ(world.time->pendingSleepCount(), 0U);

    // AND the drain under way ends quietly once the time is gone too
    world.time.reset();
    EXPECT_NO_THROW(quenda::test::runTask(std::move(underWay)));
    quenda::test::drainEvents();
}

// Crash capture and the shared instance reach the whole process: each runs in a child.
class AppContainerProcess : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

void buildTwiceWithTheRealCrashCapture()
{
    ContainerWorld world;
    auto dependencies = world.dependencies();
    dependencies.installCrashCapture = nullptr;
    auto first = std::make_unique<AppContainer>(dependencies);
    struct sigaction afterFirst {};
    ::sigaction(SIGSEGV, nullptr, &afterFirst);
    auto second = std::make_unique<AppContainer>(dependencies);
    struct sigaction afterSecond {};
    ::sigaction(SIGSEGV, nullptr, &afterSecond);

    std::ifstream crashes(world.root / "Logs" / "crashes.log");
    int launches = 0;
    for (std::string line; std::getline(crashes, line);) {
        launches += line.starts_with("--- launch") ? 1 : 0;
    }
    const bool same =
        afterFirst.sa_sigaction == afterSecond.sa_sigaction && afterFirst.sa_flags == afterSecond.sa_flags;
    world.tearDown(second);
    world.tearDown(first);
    // The child ends without running destructors: its folders go first.
    world.folder.remove();
    world.world.folder.remove();
    std::_Exit(launches == 1 && same ? 0 : 1);
}

void accessTheSharedInstanceTwice()
{
    ContainerWorld world;
    int builds = 0;
    AppContainer::setSharedDependenciesForTesting([&] {
        ++builds;
        return world.dependencies();
    });
    sk::log::ScopedCapture log;
    AppContainer& first = AppContainer::shared();
    AppContainer& second = AppContainer::shared();
    int headerLines = 0;
    for (const std::string& line : log.lines("com.velto.Quenda2", "ptsl")) {
        headerLines += line.starts_with("PTSL header selected") ? 1 : 0;
    }
    const bool once = &first == &second && builds == 1 && headerLines == 1 && world.steps.size() == 3;
    // The shared instance lives until the process ends, which runs no destructors: the folders go first.
    world.folder.remove();
    world.world.folder.remove();
    std::_Exit(once ? 0 : 1);
}

TEST_F(AppContainerProcess, TwoAccessesToTheSharedInstanceBuildItAndStartUpOnce)
{
    EXPECT_EXIT(accessTheSharedInstanceTwice(), ::testing::ExitedWithCode(0), "");
}

TEST_F(AppContainerProcess, InstallingCrashCaptureASecondTimeChangesNothing)
{
    EXPECT_EXIT(buildTwiceWithTheRealCrashCapture(), ::testing::ExitedWithCode(0), "");
}

} // namespace
