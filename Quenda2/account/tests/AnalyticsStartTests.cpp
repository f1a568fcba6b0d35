#include <Quenda2/account/backend/SessionStorage.h>
#include <Quenda2/account/AnalyticsStart.h>
#include <Quenda2/account/InstallMarker.h>

#include "tests/support/FixtureSupport.h"

#include <analytics/capture/AnalyticsHandoff.h>
#include <analytics/capture/LaunchHistory.h>
#include <analytics/milestones/FirstValueMilestone.h>
#include <analytics/tests/fakes/PropertyLists.h>
#include <analytics/tests/fakes/RecordingAnalyticsSink.h>

#include <SystemKit/defaults/UserDefaults.h>
#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

namespace fs = std::filesystem;
using analytics::test::props;
using Call = analytics::RecordingAnalyticsSink::Call;
using Payload = analytics::AnalyticsHandoff::Payload;

// A keyring stand-in that can refuse, and that counts what it was asked to add.
class MarkerStoreForStartTests final : public backend::InMemorySessionStorage {
public:
    bool failReads = false;
    bool failWrites = false;
    QString notice; // non-empty: holds its items for this run only
    int writes = 0;

    QCoro::Task<std::optional<QByteArray>> read(QString key) override
    {
        if (failReads) {
            throw backend::SessionStorageError("the keyring is locked");
        }
        co_return item(key);
    }
    QCoro::Task<void> write(QString key, QByteArray data) override
    {
        ++writes;
        if (failWrites) {
            throw backend::SessionStorageError("the keyring refused the item");
        }
        setItem(key, std::move(data));
        co_return;
    }
    QString persistenceNotice() const override { return notice; }
};

void resetAnalyticsProcessState()
{
    analytics::analyticsSignalHandler() = nullptr;
    analytics::analyticsEnvironmentProvider() = nullptr;
    analytics::environmentReadySent() = false;
    analytics::FirstValueMilestone::reportedBlockReasons().clear();
    analytics::Analytics::setSink(nullptr);
}

// One machine across launches: the keyring and the Application Support folder persist, the
// user defaults can be reset, time moves on virtually.
class AnalyticsStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAnalyticsProcessState();
        analytics::Analytics::setSink(sink);
    }
    void TearDown() override { resetAnalyticsProcessState(); }

    // One launch, run to its end.
    void launch(bool onboardingCompleted = false, AnalyticsEnvironmentProvider provider = {})
    {
        AnalyticsStartServices services{
            .defaults = *defaults,
            .installMarker = marker,
            .handoffFolder = handoffFolder(),
            .configValue = [this](const std::string& key) -> std::optional<std::string> {
                const auto found = configuration.find(key);
                return found == configuration.end() ? std::nullopt : std::optional(found->second);
            },
            .startFacade =
                [this](const analytics::AnalyticsConfiguration& given) { startedConfigurations.push_back(given); },
            .appVersion = appVersion,
            .systemVersion = {6, 1, 0},
            .clock = time,
        };
        runTask(startAnalytics(onboardingCompleted, std::move(provider), std::move(services)));
    }

    fs::path handoffFolder() const { return root.path() / "share" / "com.velto-ai.quenda2"; }
    Payload handoff() const { return analytics::AnalyticsHandoff::read(handoffFolder()); }

    std::vector<Call> capturesOf(const std::string& event) const
    {
        std::vector<Call> found;
        for (const auto& call : sink->calls()) {
            if (call.operation == "capture" && call.name == event) {
                found.push_back(call);
            }
        }
        return found;
    }

    testsupport::TemporaryFolder root;
    std::map<std::string, std::string> configuration;
    std::string appVersion = "2.0.0";
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    MarkerStoreForStartTests keyring;
    InstallMarker marker{keyring};
    sk::VirtualTime time;
    std::vector<analytics::AnalyticsConfiguration> startedConfigurations;
    std::shared_ptr<analytics::RecordingAnalyticsSink> sink = std::make_shared<analytics::RecordingAnalyticsSink>();
};

TEST_F(AnalyticsStartTest, TheFacadeAndTheHandoffFileFollowTheConfigurationKeys)
{
    const struct {
        const char* name;
        std::map<std::string, std::string> keys;
        std::optional<std::string> storedUserID;
        std::string appVersion;
        Payload expected;
    } cases[] = {
        {"key and host",
         {{"POSTHOG_API_KEY", "phc_project"}, {"POSTHOG_HOST", "https://eu.i.posthog.com"}},
         std::nullopt,
         "2.0.0",
         Payload{"phc_project", "https://eu.i.posthog.com", std::nullopt, "2.0.0"}},
        {"neither key nor host", {}, std::nullopt, "2.0.0", Payload{std::nullopt, std::nullopt, std::nullopt, "2.0.0"}},
        {"neither, with a user stored earlier", {}, "user-7", "2.0.0", Payload{{}, {}, "user-7", "2.0.0"}},
        {"host only, no short version",
         {{"POSTHOG_HOST", "https://eu.i.posthog.com"}},
         "user-7",
         analyticsAppVersion(QString()),
         Payload{{}, "https://eu.i.posthog.com", "user-7", "unknown"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a hand-off file from an earlier run that still names a key, a host and perhaps a user
        fs::remove_all(handoffFolder());
        analytics::AnalyticsHandoff::update(handoffFolder(), [&](Payload& payload) {
            payload = Payload{"phc_old", "https://old.example", c.storedUserID, "1.9.0"};
        });
        configuration = c.keys;
        appVersion = c.appVersion;
        startedConfigurations.clear();

        // WHEN analytics starts
        launch();

        // THEN the facade is started once with the keys as they are (it decides what a missing one
        // means), the program's super properties and no crash capture of its own
        ASSERT_EQ(startedConfigurations.size(), 1u);
        const auto& started = startedConfigurations[0];
        EXPECT_EQ(started.apiKey, c.expected.apiKey);
        EXPECT_EQ(started.host, c.expected.host);
        EXPECT_EQ(started.superProperties, (std::map<std::string, std::string>{{"product", "quenda"},
                                                                               {"surface", "app"},
                                                                               {"app_version", *c.expected.appVersion},
                                                                               {"os_version", "6.1.0"}}));
        EXPECT_FALSE(started.capturesCrashes);
        // AND the hand-off file carries the keys looked up (absent ones cleared), the version and
        // the stored user
        EXPECT_EQ(handoff(), c.expected);
        const auto permissions = fs::status(handoffFolder() / analytics::AnalyticsHandoff::fileName).permissions();
        EXPECT_EQ(permissions & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    }
}

TEST_F(AnalyticsStartTest, ACorruptHandoffFileIsReplacedAndItsUserIsLost)
{
    for (const char* corrupt : {"{\"userID\": 42}", "not json at all", "[\"user-7\"]", ""}) {
        SCOPED_TRACE(corrupt);
        // GIVEN a hand-off file that does not read as a payload
        fs::create_directories(handoffFolder());
        std::ofstream(handoffFolder() / analytics::AnalyticsHandoff::fileName, std::ios::trunc) << corrupt;

        // WHEN analytics starts
        launch();

        // THEN the file reads again, with the version and no user
        EXPECT_EQ(handoff(), (Payload{std::nullopt, std::nullopt, std::nullopt, "2.0.0"}));
    }
}

TEST_F(AnalyticsStartTest, TheLaunchIsReportedAfterTheOnboardingSuperPropertyWithTheInstallMarker)
{
    using namespace std::chrono_literals;
    const Call firstEver{"capture", "app_launched", props({{"is_first", true}})};

    // WHEN the program is launched for the first time after installation
    launch();
    // THEN "onboarding" false is registered, then a first launch is reported with no days
    EXPECT_EQ(sink->calls(), (std::vector<Call>{{"register", "", props({{"onboarding", false}})}, firstEver}));
    // AND the marker is in the keyring
    EXPECT_EQ(keyring.item("first-launch-seen"), QByteArray("1"));

    // WHEN it is launched again 23 hours later
    time.advance(23h);
    launch();
    // THEN the launch is not a first one and no whole day has passed
    EXPECT_EQ(capturesOf("app_launched").back(),
              (Call{"capture", "app_launched", props({{"is_first", false}, {"days_since_last", std::int64_t{0}}})}));
    // AND the marker was not added twice
    EXPECT_EQ(keyring.writes, 1);

    // WHEN the user defaults are reset (the program was reinstalled) and it is launched again
    defaults = sk::UserDefaults::inMemory();
    time.advance(72h);
    launch();
    // THEN the history sees a first launch, but the marker survived: not a first launch
    EXPECT_EQ(capturesOf("app_launched").back(), (Call{"capture", "app_launched", props({{"is_first", false}})}));
    EXPECT_EQ(defaults->date(analytics::LaunchHistory::firstLaunchKey), time.now());
}

TEST_F(AnalyticsStartTest, ACompletedOnboardingCountsAsEarlierUseAndAsTheFirstValue)
{
    const struct {
        const char* name;
        std::optional<sk::Date> storedFirstValue;
    } cases[] = {{"no first value yet", std::nullopt}, {"first value stored earlier", sk::Date{700'000'000}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a user who finished the onboarding before launches were recorded
        defaults = sk::UserDefaults::inMemory();
        keyring.removeItem("first-launch-seen");
        if (c.storedFirstValue) {
            defaults->setDate(std::string(analytics::FirstValueMilestone::reachedAtKey), *c.storedFirstValue);
        }
        const std::size_t before = capturesOf("app_launched").size();

        // WHEN analytics starts with the onboarding completed
        launch(/*onboardingCompleted=*/true);

        // THEN the launch is not a first one, and a first value is stored unless one was
        const auto launches = capturesOf("app_launched");
        ASSERT_EQ(launches.size(), before + 1);
        EXPECT_EQ(launches.back(), (Call{"capture", "app_launched", props({{"is_first", false}})}));
        EXPECT_EQ(defaults->date(analytics::FirstValueMilestone::reachedAtKey),
                  c.storedFirstValue.value_or(time.now()));
    }
}

TEST_F(AnalyticsStartTest, TheStartInstallsTheSignalHookAndTheEnvironmentProvider)
{
    // GIVEN an earlier handler and provider of the process
    bool earlierHandlerCalled = false;
    analytics::analyticsSignalHandler() = [&](const analytics::AnalyticsSignal&) { earlierHandlerCalled = true; };
    analytics::analyticsEnvironmentProvider() = [] {
        return std::optional(analytics::AnalyticsEnvironment{"old", {}});
    };
    bool trusted = false;
    std::optional<ptk::PTSLVersion> host;
    auto provider = makeAnalyticsEnvironmentProvider(
        [&] { return trusted; }, [] { return std::optional<std::string>("2025.10"); }, [&] { return host; });

    // WHEN analytics starts with the container's provider
    launch(false, std::move(provider));
    // AND a session becomes current before the Accessibility permission, then twice after it
    analytics::postAnalyticsSignal(analytics::AnalyticsSignal::environmentReady());
    trusted = true;
    host = ptk::PTSLVersion{2025, 10, 0};
    analytics::postAnalyticsSignal(analytics::AnalyticsSignal::environmentReady());
    analytics::postAnalyticsSignal(analytics::AnalyticsSignal::environmentReady());

    // THEN the signals went to the new hook, which sent one event with the provider's versions then
    EXPECT_FALSE(earlierHandlerCalled);
    EXPECT_EQ(capturesOf("environment_ready"),
              (std::vector<Call>{{"capture", "environment_ready",
                                  props({{"pt_version", "2025.10"}, {"ptsl_version", "PTSL 2025.10.0"}})}}));
}

TEST(AnalyticsEnvironmentProvider, AsksTheContainersServicesAnewAtEveryCall)
{
    const struct {
        bool trusted;
        std::optional<std::string> proTools;
        std::optional<ptk::PTSLVersion> host;
        std::optional<analytics::AnalyticsEnvironment> expected;
    } cases[] = {
        {false, "2025.10", ptk::PTSLVersion{2025, 10, 0}, std::nullopt},
        {true, "2025.10", ptk::PTSLVersion{2025, 10, 0}, analytics::AnalyticsEnvironment{"2025.10", "PTSL 2025.10.0"}},
        {true, "2024.6.0", std::nullopt, analytics::AnalyticsEnvironment{"2024.6.0", std::nullopt}},
        {true, std::nullopt, std::nullopt, analytics::AnalyticsEnvironment{}},
    };
    // GIVEN one provider over services whose answers change between calls
    std::size_t index = 0;
    const auto provider = makeAnalyticsEnvironmentProvider(
        [&] { return cases[index].trusted; }, [&] { return cases[index].proTools; }, [&] { return cases[index].host; });
    for (; index < std::size(cases); ++index) {
        SCOPED_TRACE(index);
        // THEN each call reflects the services' answers at that moment
        EXPECT_EQ(provider(), cases[index].expected);
    }
}

TEST(AnalyticsStartValues, TheVersionsReportedWithEveryEvent)
{
    // The short version, "unknown" when the application has none
    EXPECT_EQ(analyticsAppVersion(QStringLiteral("2.1.0")), "2.1.0");
    EXPECT_EQ(analyticsAppVersion(QString()), "unknown");

    // The system's version: three numbers from the kernel release, missing ones 0
    const struct {
        const char* release;
        analytics::OperatingSystemVersion expected;
    } releases[] = {
        {"6.1.0-18-amd64", {6, 1, 0}},
        {"5.15.90.1-microsoft-standard-WSL2", {5, 15, 90}},
        {"6.8", {6, 8, 0}},
        {"4.19.0", {4, 19, 0}},
        {"6.10-rc1", {6, 10, 0}},
        {"", {0, 0, 0}},
        {"unknown", {0, 0, 0}},
    };
    for (const auto& r : releases) {
        SCOPED_TRACE(r.release);
        EXPECT_EQ(operatingSystemVersion(r.release), r.expected);
    }
    // and it is written with all three numbers, a patch of 0 included
    EXPECT_EQ(analytics::analyticsSuperProperties("2.0.0", {14, 0, 0}).at("os_version"), "14.0.0");
}

class InstallMarkerTest : public ::testing::Test {
protected:
    MarkerStoreForStartTests store;
    InstallMarker marker{store};
    sk::log::ScopedCapture log;

    std::vector<std::string> errorLines()
    {
        std::vector<std::string> lines;
        for (const auto& entry : log.sink().entries()) {
            if (entry.level == sk::log::Level::error && entry.subsystem == "com.velto.Quenda2"
                && entry.category == "general") {
                lines.push_back(entry.message(false));
            }
        }
        return lines;
    }
};

TEST_F(InstallMarkerTest, SavingAddsTheItemOnceAndLogsNothingWhenItIsThere)
{
    // GIVEN no marker
    EXPECT_FALSE(runTask(marker.exists(InstallMarker::firstLaunchAccount)));

    // WHEN it is saved twice
    runTask(marker.save(InstallMarker::firstLaunchAccount));
    runTask(marker.save(InstallMarker::firstLaunchAccount));

    // THEN the item holds "1", was added once, and nothing was logged
    EXPECT_TRUE(runTask(marker.exists(InstallMarker::firstLaunchAccount)));
    EXPECT_EQ(store.items(), (std::map<QString, QByteArray>{{"first-launch-seen", "1"}}));
    EXPECT_EQ(store.writes, 1);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(InstallMarkerTest, AStoreThatFailsCountsAsNoMarkerAndAFailedSaveIsLogged)
{
    const struct {
        const char* name;
        bool failReads;
        bool failWrites;
        QString notice;
        std::vector<std::string> expectedLines;
    } cases[] = {
        {"the add is refused", false, true, {}, {"analytics: install marker not saved (the keyring refused the item)"}},
        {"the keyring is not reachable: kept for this run only",
         false,
         false,
         "kept until you quit",
         {"analytics: install marker not saved (kept in memory for this run only)"}},
        {"the lookup fails, the add works", true, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN a store that fails as described
        MarkerStoreForStartTests failing;
        failing.failReads = c.failReads;
        failing.failWrites = c.failWrites;
        failing.notice = c.notice;
        InstallMarker failingMarker(failing);
        log.sink().clear();

        // WHEN the marker is looked up and saved
        EXPECT_FALSE(runTask(failingMarker.exists(InstallMarker::firstLaunchAccount)));
        EXPECT_NO_THROW(runTask(failingMarker.save(InstallMarker::firstLaunchAccount)));

        // THEN nothing reaches the caller, and only a save that did not keep the item is logged
        EXPECT_EQ(errorLines(), c.expectedLines);
    }
}

} // namespace
} // namespace quenda::test
