// Preparing an import's destination against the simulated Pro Tools: the guards that come before
// anything is launched, launching Pro Tools and waiting for its PTSL listener, the staged template
// copy, and an existing session opened by the launch itself.

#include "tests/sim/SessionManagerWorld.h"

#include <analytics/signals/AnalyticsSignal.h>

#include <SystemKit/logging/Logger.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace quenda::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// prepareDestination under way, held by the test until it ends; its error kept.
struct Preparation {
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
    std::shared_ptr<std::exception_ptr> error = std::make_shared<std::exception_ptr>();
    QCoro::Task<void> task;

    // "ok", "still running" or the error's text.
    std::string outcome() const
    {
        if (!*done) {
            return "still running";
        }
        if (*error) {
            try {
                std::rethrow_exception(*error);
            } catch (const std::exception& e) {
                return e.what();
            }
        }
        return "ok";
    }
};

QCoro::Task<void> prepareKeepingError(SessionManager& manager, ImportDestination destination,
                                      std::shared_ptr<std::exception_ptr> error, std::shared_ptr<bool> done)
{
    try {
        co_await manager.prepareDestination(std::move(destination), std::nullopt, {});
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
}

Preparation prepare(SessionManagerWorld& f, ImportDestination destination)
{
    Preparation preparation;
    preparation.task = prepareKeepingError(f.manager, std::move(destination), preparation.error, preparation.done);
    f.pt.world.time.runUntilIdle();
    return preparation;
}

std::vector<std::string> ptslLines(const sk::log::ScopedCapture& capture)
{
    std::vector<std::string> lines;
    for (const sk::log::Entry& entry : capture.sharedSink()->entries()) {
        if (entry.subsystem == "com.velto.Quenda2" && entry.category == "ptsl") {
            lines.push_back(entry.message(false));
        }
    }
    return lines;
}

bool logged(const sk::log::ScopedCapture& capture, const std::string& line)
{
    const std::vector<std::string> lines = ptslLines(capture);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

int commandCount(ProToolsWorld& pt, int command)
{
    const std::vector<ptsim::CallRecord> calls = pt.proTools.server().calls();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const ptsim::CallRecord& call) { return call.command() == command; }));
}

// The group folders staged in the templates folder.
std::vector<std::string> stagedGroups(const fs::path& templatesRoot)
{
    std::vector<std::string> groups;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(templatesRoot, error)) {
        if (entry.path().filename().string().starts_with("_velto_")) {
            groups.push_back(entry.path().filename().string());
        }
    }
    return groups;
}

// A simulated Pro Tools with a templates folder of its own.
ptsim::ProToolsOptions withTemplates(const QTemporaryDir& folder)
{
    ptsim::ProToolsOptions options;
    options.templatesFolder = fs::path(folder.path().toStdString()) / "Session Templates";
    fs::create_directories(options.templatesFolder);
    return options;
}

// Records the analytics signals posted while it lives.
struct RecordedSignals {
    RecordedSignals()
    {
        analytics::analyticsSignalHandler() = [this](const analytics::AnalyticsSignal& s) { posted.push_back(s); };
    }
    ~RecordedSignals() { analytics::analyticsSignalHandler() = nullptr; }
    std::vector<analytics::AnalyticsSignal> posted;
};

const std::string notAnswering = "Pro Tools started but isn’t answering yet. Wait for it to finish loading, then try "
                                 "again.";

TEST(SessionDestinationSim, AnExistingSessionFileStopsACreatingDestinationBeforeProToolsIsLaunched)
{
    // GIVEN Pro Tools installed, not running, and a session "Mix" already in the folder
    ProToolsWorld pt{ProToolsWorld::NotRunning{}};
    pt.install();
    const fs::path existing = pt.saveSessionFile("Mix");
    const fs::path folder = existing.parent_path().parent_path();
    SessionManagerWorld f(pt);
    sk::log::ScopedCapture capture;

    // WHEN a new session "Mix" is prepared there
    const Preparation preparation = prepare(f, ImportDestination::newSession("Mix", folder));

    // THEN it fails with the sentence naming the folder, and nothing was launched or created
    EXPECT_EQ(preparation.outcome(), "A session named “Mix” already exists in “" + folder.filename().string()
                                         + "”. Choose another name or folder — or pick Existing Session to import "
                                           "into it.");
    EXPECT_TRUE(
        logged(capture, "prepareDestination: refusing to create 'Mix' — '" + existing.string() + "' already exists"));
    EXPECT_TRUE(pt.launches.empty());
    EXPECT_FALSE(pt.isRunning());
}

TEST(SessionDestinationSim, ASessionNameWithRefusedCharactersFailsBeforeAnythingIsCreatedOrStaged)
{
    QTemporaryDir folder;
    ProToolsWorld pt{withTemplates(folder)};
    pt.openSession("Open");
    SessionManagerWorld f(pt);
    const fs::path templateFile = pt.saveSessionFile("Band");
    const fs::path root = fs::path(folder.path().toStdString()) / "Session Templates";
    const fs::path target = fs::path(folder.path().toStdString()) / "New";
    struct Row {
        const char* name;
        ImportDestination destination;
        std::string error;
    };
    const std::vector<Row> rows = {
        {"new session", ImportDestination::newSession("a/b:c/d", target), "The session name can’t contain: / :"},
        {"template", ImportDestination::fromTemplate("Music", "Band", "Mix: A/B??", target),
         "The session name can’t contain: / : ?"},
        {"template file", ImportDestination::templateFile(templateFile, "Take*2|3", target),
         "The session name can’t contain: * |"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // WHEN the destination is prepared THEN the refused characters are listed once each, in order
        EXPECT_EQ(prepare(f, row.destination).outcome(), row.error);
    }
    // AND Pro Tools was asked to create nothing, and nothing was staged
    EXPECT_EQ(commandCount(pt, ptsl::CId_CreateSession), 0);
    EXPECT_TRUE(stagedGroups(root).empty());
    EXPECT_EQ(pt.proTools.session()->name, "Open");
}

TEST(SessionDestinationSim, ACreateWaitsForTheLaunchedProToolsToListenAndLogsTheWholeSeconds)
{
    // GIVEN Pro Tools installed, not running, its PTSL listener up 7.6 s after it starts, and
    // each probe of the port taking 100 ms (the attempts run at 0, 1.1, 2.2 … 7.7 s)
    ProToolsWorld pt{ProToolsWorld::NotRunning{}};
    ProToolsWorld::LaunchPlan plan;
    plan.ptslAfter = 7600ms;
    pt.install(plan);
    SessionManagerWorld f(pt);
    f.connectTakes = 100ms;
    QTemporaryDir folder;
    const fs::path target(folder.path().toStdString());
    sk::log::ScopedCapture capture;

    // WHEN a new session is prepared
    const Preparation preparation = prepare(f, ImportDestination::newSession("Song", target));
    drive(pt.world.time, *preparation.done, 30s);

    // THEN Pro Tools was launched without a document, in the background, the wait logged 7, and
    // the session was created and published
    EXPECT_EQ(preparation.outcome(), "ok");
    ASSERT_EQ(pt.launches.size(), 1u);
    EXPECT_EQ(pt.launches[0].document, std::nullopt);
    EXPECT_FALSE(pt.launches[0].activates);
    EXPECT_TRUE(logged(capture, "prepareDestination: Pro Tools isn't running — launching it before the create"));
    EXPECT_TRUE(logged(capture, "prepareDestination: PTSL answered 7s after the launch"));
    EXPECT_EQ(commandCount(pt, ptsl::CId_CreateSession), 1);
    ASSERT_TRUE(f.manager.currentSession().has_value());
    EXPECT_EQ(f.manager.currentSession()->path, target / "Song" / "Song.ptx");
}

TEST(SessionDestinationSim, AListenerThatNeverComesUpBlocksOnceWithTheSentenceAndNoCreate)
{
    // GIVEN Pro Tools installed, not running, whose PTSL listener never comes up
    ProToolsWorld pt{ProToolsWorld::NotRunning{}};
    ProToolsWorld::LaunchPlan plan;
    plan.ptslAfter = std::nullopt;
    pt.install(plan);
    SessionManagerWorld f(pt);
    QTemporaryDir folder;
    RecordedSignals recorded;
    sk::log::ScopedCapture capture;

    // WHEN a new session is prepared and two minutes pass
    const Preparation preparation =
        prepare(f, ImportDestination::newSession("Song", fs::path(folder.path().toStdString())));
    pt.world.time.advance(119s);
    EXPECT_EQ(preparation.outcome(), "still running");
    pt.world.time.advance(2s);

    // THEN it fails with the sentence, logs the limit, and posts one blocker
    EXPECT_EQ(preparation.outcome(), notAnswering);
    EXPECT_TRUE(logged(capture, "prepareDestination: PTSL never answered within 120s of launching Pro Tools"));
    EXPECT_EQ(recorded.posted, std::vector<analytics::AnalyticsSignal>{analytics::AnalyticsSignal::onboardingBlocked(
                                   analytics::BlockReason::ptslUnavailable)});
    EXPECT_TRUE(pt.isRunning()); // what was launched keeps running
    EXPECT_EQ(commandCount(pt, ptsl::CId_CreateSession), 0);
}

TEST(SessionDestinationSim, TheStagedTemplateCopyIsGoneAfterASuccessAndAfterAFailure)
{
    struct Row {
        const char* name;
        bool loadStuckOnDialog;
        std::string outcome;
    };
    const std::vector<Row> rows = {
        {"created", false, "ok"},
        {"stuck on a dialog", true,
         "Pro Tools is showing a dialog — “Missing Files”. Answer it in Pro Tools, then try again."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN Pro Tools running, and a template file picked by the user
        QTemporaryDir folder;
        ProToolsWorld pt{withTemplates(folder)};
        SessionManagerWorld f(pt);
        const fs::path root = fs::path(folder.path().toStdString()) / "Session Templates";
        const fs::path picked = fs::path(folder.path().toStdString()) / "Band.ptxt";
        fs::copy_file(pt.saveSessionFile("Band", {"Bass", "Drums"}), picked);
        if (row.loadStuckOnDialog) {
            // the new session never finishes loading: Pro Tools asks the same question each time
            pt.proTools.holdLoading();
            ASSERT_TRUE(pt.loadingDialog().show("Missing Files"));
        }

        // WHEN a session is prepared from it
        const Preparation preparation =
            prepare(f, ImportDestination::templateFile(picked, "Gig", fs::path(folder.path().toStdString()) / "New"));
        drive(pt.world.time, *preparation.done, 30s);

        // THEN the outcome is as expected and no staged copy is left
        EXPECT_EQ(preparation.outcome(), row.outcome);
        EXPECT_EQ(commandCount(pt, ptsl::CId_CreateSession), 1);
        EXPECT_TRUE(stagedGroups(root).empty());
        if (!row.loadStuckOnDialog) {
            ASSERT_TRUE(pt.proTools.session().has_value());
            EXPECT_EQ(pt.proTools.session()->tracks.size(), 2u);
        }
    }
}

TEST(SessionDestinationSim, AnExistingSessionWithProToolsNotRunningIsOpenedByTheLaunchAlone)
{
    // GIVEN Pro Tools installed, not running, taking 3 s to load a session
    ProToolsWorld pt{ProToolsWorld::NotRunning{}};
    const fs::path document = pt.saveSessionFile("Live Set");
    pt.install();
    pt.proTools.loadAfter(pt.world.time, 3s);
    SessionManagerWorld f(pt);
    sk::log::ScopedCapture capture;

    // WHEN the existing session is prepared
    const Preparation preparation = prepare(f, ImportDestination::existingSession(document));
    drive(pt.world.time, *preparation.done, 10s);

    // THEN the launch carried the document, no open request followed, and the session is published
    EXPECT_EQ(preparation.outcome(), "ok");
    EXPECT_TRUE(logged(capture, "prepareDestination: Pro Tools isn't running — launching it with 'Live Set.ptx'"));
    ASSERT_EQ(pt.launches.size(), 1u);
    EXPECT_EQ(pt.launches[0].document, document);
    EXPECT_EQ(commandCount(pt, ptsl::CId_OpenSession), 0);
    ASSERT_TRUE(f.manager.currentSession().has_value());
    EXPECT_EQ(f.manager.currentSession()->path, document);
}

} // namespace
} // namespace quenda::test
