#include "SessionFakes.h"
#include "SessionTestSupport.h"

#include <Quenda2/session/SessionManager.h>

#include <VeltoProToolsKit/client/PTSLError.h>

#include <analytics/signals/AnalyticsSignal.h>

#include <SystemKit/concurrency/TaskHandle.h>
#include <SystemKit/logging/Logger.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using quenda::CoreError;
using quenda::ImportDestination;
using quenda::SessionManager;
using namespace quenda::test;

constexpr const char* didNotStart =
    "Pro Tools didn\u2019t start. If it is still quitting, wait for it to close, then try again.";
constexpr const char* notAnswering =
    "Pro Tools started but isn\u2019t answering yet. Wait for it to finish loading, then try again.";

sk::TaskHandle<void> startPreparing(SessionManager& manager, ImportDestination destination)
{
    return sk::TaskHandle<void>::start(
        [&manager, destination](std::stop_token) { return manager.prepareDestination(destination, std::nullopt, {}); });
}

// Moves virtual time a step at a time while the task sleeps, until it has ended; then how it
// ended.
std::string finish(sk::VirtualTime& time, const sk::TaskHandle<void>& task, std::chrono::nanoseconds step = 1s)
{
    time.runUntilIdle();
    while (!task.isFinished() && (time.pendingSleepCount() > 0 || time.waitForPendingSleeps(1))) {
        time.advance(step);
    }
    return outcomeOf(task);
}

std::vector<std::string> preparationLines(const sk::log::ScopedCapture& capture)
{
    return linesStartingWith(capture, {"prepareDestination: "});
}

// ---- the session name ----

TEST(SessionName, RefusedCharactersAreListedInOrderWithRepeats)
{
    EXPECT_EQ(quenda::ProToolsSessionName::refusedCharacters("Mix: A/B??"), ":/??");
    EXPECT_EQ(quenda::ProToolsSessionName::refusedCharacters("Mix"), "");
    EXPECT_EQ(quenda::ProToolsSessionName::refusedCharacters(""), "");
    EXPECT_EQ(quenda::ProToolsSessionName::refusedCharacters("\\*\"<>|"), "\\*\"<>|");
    EXPECT_EQ(quenda::ProToolsSessionName::refusedCharacters("Caf\u00E9 \u201CLive\u201D"), "");
}

TEST(SessionName, UnsafeNamesAreRefusedWithTheirReason)
{
    struct Row {
        std::string name;
        std::string text; // empty: accepted
    };
    const std::string empty = "The session name can\u2019t be empty.";
    const std::string dots = "The session name can\u2019t be \u201C.\u201D or \u201C..\u201D.";
    const std::string control = "The session name can\u2019t contain line breaks or control characters.";
    const std::vector<Row> rows{
        {"a/b:c/d", "The session name can\u2019t contain: / :"},
        {"x|y<z>?*\"\\", "The session name can\u2019t contain: \" * < > ? \\ |"},
        {"", empty},
        {"   ", empty},
        {" \u00A0\u3000", empty},
        {".", dots},
        {"..", dots},
        {"Mix\nTwo", control},
        {"Mix\r", control},
        {"Mix\tTwo", control},
        {std::string("Mix\x01", 4), control},
        {"Mix\u0085Two", control},
        {"Mix\u2028Two", control},
        {"Mix 2024 (final)", ""},
        {"...Mix", ""},
        {"Caf\u00E9", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string text;
        try {
            SessionManager::validateSessionName(row.name);
        } catch (const CoreError& error) {
            EXPECT_EQ(error.kind(), CoreError::Kind::invalidState);
            text = error.text();
        }
        EXPECT_EQ(text, row.text);
    }
}

TEST(DestinationPreparation, AnUnsafeNameIsRefusedBeforeTheExistingFileGuardAndBeforeAnyLaunch)
{
    // GIVEN Pro Tools not running, and a file where the name would put the session if it were
    // taken as a path
    SessionFiles folder;
    folder.file("a/b/a/b.ptx");
    folder.file("Template.ptxt");
    const std::vector<ImportDestination> destinations{
        ImportDestination::newSession("a/b", folder.root),
        ImportDestination::fromTemplate("Music", "Band", "a/b", folder.root),
        ImportDestination::templateFile(folder.root / "Template.ptxt", "a/b", folder.root),
        ImportDestination::newSession("..", folder.root),
        ImportDestination::newSession("Mix\n", folder.root),
    };
    for (const ImportDestination& destination : destinations) {
        SessionManagerWithProTools f;
        sk::log::ScopedCapture capture;

        // WHEN the destination is prepared
        const std::string outcome = finish(f.time, startPreparing(f.manager, destination));

        // THEN the name's error comes first: nothing is launched, staged or requested
        EXPECT_TRUE(outcome.starts_with("The session name can\u2019t ")) << outcome;
        EXPECT_TRUE(f.proTools.launches.empty());
        EXPECT_TRUE(f.repository.calls.empty());
        for (const std::string& line : preparationLines(capture)) {
            EXPECT_FALSE(line.starts_with("prepareDestination: refusing to create")) << line;
        }
    }
}

// ---- the existing-file guard ----

TEST(DestinationPreparation, ASessionFileThatExistsIsNotCreatedOver)
{
    struct Row {
        std::string name;
        std::function<ImportDestination(const fs::path& sessions, const fs::path& templateFile)> destination;
    };
    const std::vector<Row> rows{
        {"new session", [](const fs::path& s, const fs::path&) { return ImportDestination::newSession("Mix", s); }},
        {"new session, folder with a trailing separator",
         [](const fs::path& s, const fs::path&) { return ImportDestination::newSession("Mix", s.string() + "/"); }},
        {"from a template",
         [](const fs::path& s, const fs::path&) { return ImportDestination::fromTemplate("Music", "Band", "Mix", s); }},
        {"from a template file",
         [](const fs::path& s, const fs::path& t) { return ImportDestination::templateFile(t, "Mix", s); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN Sessions/Mix/Mix.ptx on disk and Pro Tools not running
        SessionFiles folder;
        const fs::path existing = folder.file("Sessions/Mix/Mix.ptx");
        const fs::path templateFile = folder.file("Band.ptxt");
        SessionManagerWithProTools f;
        sk::log::ScopedCapture capture;

        // WHEN a session named Mix is to be created in Sessions
        const std::string outcome =
            finish(f.time, startPreparing(f.manager, row.destination(folder.root / "Sessions", templateFile)));

        // THEN it is refused with the folder's own name, before anything is launched or asked
        EXPECT_EQ(outcome, "A session named \u201CMix\u201D already exists in \u201CSessions\u201D. Choose another "
                           "name or folder \u2014 or pick Existing Session to import into it.");
        EXPECT_TRUE(contains(preparationLines(capture), "prepareDestination: refusing to create 'Mix' \u2014 '"
                                                            + existing.string() + "' already exists"));
        EXPECT_TRUE(f.proTools.launches.empty());
        EXPECT_TRUE(f.repository.calls.empty());
    }
}

// ---- the current session ----

TEST(DestinationPreparation, TheCurrentSessionNeedsASessionOpenAndNoWait)
{
    // GIVEN Pro Tools running with nothing open
    SessionManagerWithProTools f;
    f.proTools.start();

    // WHEN the current session is the destination THEN it is refused
    EXPECT_EQ(finish(f.time, startPreparing(f.manager, ImportDestination::currentSession())),
              "No session is open in Pro Tools");
    EXPECT_FALSE(f.manager.currentSession());

    // GIVEN a session open WHEN it is the destination THEN it is read and published, with no sleep
    f.repository.session = sessionNamed("Mix", "/sessions/Mix/Mix.ptx");
    const auto task = startPreparing(f.manager, ImportDestination::currentSession());
    f.time.runUntilIdle();
    EXPECT_TRUE(task.isFinished());
    EXPECT_EQ(f.time.pendingSleepCount(), 0u);
    EXPECT_EQ(finish(f.time, task), "ok");
    ASSERT_TRUE(f.manager.currentSession());
    EXPECT_EQ(f.manager.currentSession()->name, "Mix");
    EXPECT_TRUE(f.proTools.launches.empty());
}

// ---- creating with Pro Tools not running ----

TEST(DestinationPreparation, CreatingLaunchesProToolsFirstThenWaitsForPTSL)
{
    // GIVEN Pro Tools installed but not running, whose PTSL answers 7.6 s into the wait (the
    // first connect takes 0.6 s to be refused, then one attempt a second)
    SessionFiles folder;
    SessionManagerWithProTools f;
    f.proTools.startsOnLaunch = true;
    std::vector<std::string> order;
    f.repository.onCreate = [&](const std::string& name, const fs::path& location) {
        order.push_back("create");
        f.repository.session = sessionNamed(name, location / name / (name + ".ptx"));
    };
    int attempts = 0;
    std::optional<sk::MonotonicInstant> waitStart;
    f.manager.ptslIsListening = [&]() {
        if (++attempts == 1) {
            order.push_back("launched=" + std::to_string(f.proTools.launches.size()));
            waitStart = f.time.monotonicNow();
            f.time.spend(600ms);
            return false;
        }
        return f.time.monotonicNow() - *waitStart >= 7600ms;
    };
    sk::log::ScopedCapture capture;

    // WHEN a new session is prepared
    const std::string outcome =
        finish(f.time, startPreparing(f.manager, ImportDestination::newSession("Mix", folder.root)));

    // THEN the launch without a document came before the PTSL wait, which came before the
    // create; the answer after 7.6 s is logged as 7 s
    EXPECT_EQ(outcome, "ok");
    ASSERT_EQ(f.proTools.launches.size(), 1u);
    EXPECT_EQ(f.proTools.launches[0].document, std::nullopt);
    EXPECT_FALSE(f.proTools.launches[0].activates);
    EXPECT_EQ(order, (std::vector<std::string>{"launched=1", "create"}));
    EXPECT_EQ(attempts, 8);
    const std::vector<std::string> lines = preparationLines(capture);
    EXPECT_TRUE(contains(lines, "prepareDestination: Pro Tools isn't running \u2014 launching it before the create"));
    EXPECT_TRUE(contains(lines, "prepareDestination: PTSL answered 7s after the launch"));
    EXPECT_EQ(callsStartingWith(f.repository.calls, "createSession"),
              (std::vector<std::string>{"createSession Mix " + folder.root.string() + " 48000 24 -"}));
    ASSERT_TRUE(f.manager.currentSession());
    EXPECT_EQ(f.manager.currentSession()->path, folder.root / "Mix" / "Mix.ptx");
}

TEST(DestinationPreparation, PTSLThatNeverAnswersGivesUpAfterTwoMinutesWithOneBlocker)
{
    // GIVEN Pro Tools that starts but whose PTSL never listens
    SessionFiles folder;
    SessionManagerWithProTools f;
    f.proTools.startsOnLaunch = true;
    int attempts = 0;
    f.manager.ptslIsListening = [&attempts] {
        ++attempts;
        return false;
    };
    RecordedSignals recorder;
    sk::log::ScopedCapture capture;

    // WHEN a session from a template is prepared
    const std::string outcome =
        finish(f.time, startPreparing(f.manager, ImportDestination::fromTemplate("Music", "Band", "Mix", folder.root)));

    // THEN after 120 attempts a second the wait gives up: one blocker, the error line, and no
    // create request
    EXPECT_EQ(outcome, notAnswering);
    EXPECT_EQ(attempts, 120);
    EXPECT_EQ(recorder.sent,
              (std::vector<std::string>{analytics::describe(
                  analytics::AnalyticsSignal::onboardingBlocked(analytics::BlockReason::ptslUnavailable))}));
    EXPECT_TRUE(contains(preparationLines(capture),
                         "prepareDestination: PTSL never answered within 120s of launching Pro Tools"));
    EXPECT_TRUE(callsStartingWith(f.repository.calls, "createSession").empty());
}

TEST(DestinationPreparation, ALaunchThatFailsEndsTheCreateBeforeAnyRequest)
{
    // GIVEN Pro Tools not installed
    SessionFiles folder;
    SessionManagerWithProTools f;
    f.proTools.uninstall();

    // WHEN a new session is prepared THEN it fails with the launch's text and asks nothing
    EXPECT_EQ(finish(f.time, startPreparing(f.manager, ImportDestination::newSession("Mix", folder.root))),
              didNotStart);
    EXPECT_TRUE(f.repository.calls.empty());
}

// ---- requests that fail ----

TEST(DestinationPreparation, AFailingCreateRequestLeavesTheVerdictToTheReadinessWait)
{
    struct Row {
        std::string name;
        std::exception_ptr error;
        std::string text;
    };
    const std::vector<Row> rows{
        {"a PTSL error with its text", std::make_exception_ptr(ptk::PTSLError::commandFailed("Disk is full.")),
         "Disk is full."},
        {"PTSL not connected", std::make_exception_ptr(ptk::PTSLError::notConnected()), "Pro Tools is not reachable."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN Pro Tools running, whose create request fails and which never opens the session
        SessionFiles folder;
        SessionManagerWithProTools f;
        f.proTools.start();
        f.repository.createError = row.error;
        sk::log::ScopedCapture capture;

        // WHEN a new session is prepared
        const std::string outcome =
            finish(f.time, startPreparing(f.manager, ImportDestination::newSession("Mix", folder.root)));

        // THEN the failure is logged, the wait runs its course and gives up with the request's text
        EXPECT_EQ(outcome, row.text);
        EXPECT_GE(f.time.monotonicNow().time_since_epoch(), 180s);
        EXPECT_TRUE(contains(preparationLines(capture), "prepareDestination: createSession('Mix') returned '" + row.text
                                                            + "' \u2014 deferring to the readiness poll"));
    }
}

TEST(DestinationPreparation, AFailingOpenRequestStillEndsWhenTheSessionIsOpen)
{
    // GIVEN Pro Tools running whose open request fails, yet has the file open
    SessionFiles folder;
    const fs::path mix = folder.file("Mix/Mix.ptx");
    SessionManagerWithProTools f;
    f.proTools.start();
    f.repository.openError = std::make_exception_ptr(ptk::PTSLError::timeout("The request timed out."));
    f.repository.session = sessionNamed("Mix", mix);
    sk::log::ScopedCapture capture;

    // WHEN the existing session is prepared THEN the wait finds it
    EXPECT_EQ(finish(f.time, startPreparing(f.manager, ImportDestination::existingSession(mix))), "ok");
    EXPECT_TRUE(contains(preparationLines(capture), "prepareDestination: openSession('Mix.ptx') returned 'The "
                                                    "request timed out.' \u2014 deferring to the readiness poll"));
}

// ---- template files ----

TEST(DestinationPreparation, AStagedTemplateCopyIsRemovedWhetherTheSessionOpensOrNot)
{
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "the session opens" : "the wait gives up");
        // GIVEN Pro Tools running and a template file picked by the user
        SessionFiles folder;
        const fs::path templateFile = folder.file("Picked/Band.ptxt");
        SessionManagerWithProTools f;
        f.proTools.start();
        const std::string before = "createSession Mix " + folder.root.string() + " 48000 24 ";
        std::string groupAndName;
        bool stagedDuringCreate = false;
        f.repository.onCreate = [&](const std::string& name, const fs::path& location) {
            // The request just recorded names the staged group and template.
            groupAndName = f.repository.calls.back().substr(before.size());
            const std::string group = groupAndName.substr(0, groupAndName.find('/'));
            stagedDuringCreate = fs::exists(f.staging.templatesRoot() / group / "Band.ptxt");
            if (opens) {
                f.repository.session = sessionNamed(name, location / name / (name + ".ptx"));
            }
        };

        // WHEN a session is prepared from it
        const std::string outcome = finish(
            f.time, startPreparing(f.manager, ImportDestination::templateFile(templateFile, "Mix", folder.root)));
        const std::string group = groupAndName.substr(0, groupAndName.find('/'));

        // THEN the session was created from the staged copy, named after the file, and the copy's
        // group folder is gone afterwards
        ASSERT_EQ(callsStartingWith(f.repository.calls, "createSession").size(), 1u);
        EXPECT_TRUE(group.starts_with("_velto_")) << group;
        EXPECT_EQ(groupAndName, group + "/Band");
        EXPECT_TRUE(stagedDuringCreate);
        EXPECT_EQ(outcome, opens ? "ok" : "Pro Tools didn't open 'Mix.ptx' within 180s");
        EXPECT_FALSE(fs::exists(f.staging.templatesRoot() / group));
    }
}

TEST(DestinationPreparation, ATemplateFileThatCannotBeStagedIsReportedAndNothingIsCreated)
{
    // GIVEN Pro Tools running and a picked template file that has gone
    SessionFiles folder;
    SessionManagerWithProTools f;
    f.proTools.start();

    // WHEN a session is prepared from it
    const std::string outcome =
        finish(f.time, startPreparing(f.manager,
                                      ImportDestination::templateFile(folder.root / "Gone.ptxt", "Mix", folder.root)));

    // THEN the staging failure is the user's message, and no create request was sent
    EXPECT_TRUE(outcome.starts_with("Couldn\u2019t write into Pro Tools\u2019 Session Templates folder: ")) << outcome;
    EXPECT_TRUE(f.repository.calls.empty());
}

// ---- existing sessions ----

TEST(DestinationPreparation, AnExistingSessionIsOpenedByRequestOrByTheLaunch)
{
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "Pro Tools running" : "Pro Tools not running");
        // GIVEN a session file, which Pro Tools reports open once asked or launched with it
        SessionFiles folder;
        const fs::path mix = folder.file("Mix/Mix.ptx");
        SessionManagerWithProTools f;
        f.proTools.startsOnLaunch = true;
        if (running) {
            f.proTools.start();
        }
        f.repository.onOpen = [&](const fs::path& file) { f.repository.session = sessionNamed("Mix", file); };
        if (!running) {
            f.repository.session = sessionNamed("Mix", mix);
        }
        sk::log::ScopedCapture capture;

        // WHEN it is prepared
        const std::string outcome = finish(f.time, startPreparing(f.manager, ImportDestination::existingSession(mix)));

        // THEN a running Pro Tools is asked to open it; otherwise the launch carries the document
        // and no open request is sent
        EXPECT_EQ(outcome, "ok");
        const std::vector<std::string> opens = callsStartingWith(f.repository.calls, "openSession");
        const bool launchLogged =
            contains(preparationLines(capture),
                     "prepareDestination: Pro Tools isn't running \u2014 launching it with 'Mix.ptx'");
        if (running) {
            EXPECT_EQ(opens, (std::vector<std::string>{"openSession " + mix.string()}));
            EXPECT_TRUE(f.proTools.launches.empty());
            EXPECT_FALSE(launchLogged);
        } else {
            EXPECT_TRUE(opens.empty());
            ASSERT_EQ(f.proTools.launches.size(), 1u);
            EXPECT_EQ(f.proTools.launches[0].document, mix);
            EXPECT_TRUE(launchLogged);
        }
        ASSERT_TRUE(f.manager.currentSession());
        EXPECT_EQ(f.manager.currentSession()->path, mix);
    }
}

TEST(DestinationPreparation, AnotherSessionOpenedDuringTheWaitEndsItAsAnInterruptionWithinTwoPolls)
{
    // GIVEN Pro Tools running with Old open, asked to open Mix, while the user opens Other
    SessionFiles folder;
    const fs::path mix = folder.file("Mix/Mix.ptx");
    const fs::path other = folder.file("Other/Other.ptx");
    SessionManagerWithProTools f;
    f.proTools.start();
    f.repository.session = sessionNamed("Old", folder.file("Old/Old.ptx"));
    runTask(f.manager.refresh());
    f.repository.onOpen = [&](const fs::path&) { f.repository.session = sessionNamed("Other", other); };
    const sk::MonotonicInstant started = f.time.monotonicNow();

    // WHEN the existing session is prepared
    const std::string outcome = finish(f.time, startPreparing(f.manager, ImportDestination::existingSession(mix)));

    // THEN the session the user opened instead ends the wait as an interruption naming it, two
    // polls in, not after the wait's three minutes; the session still closing (Old) is not taken
    // for one
    EXPECT_EQ(outcome, "The session in Pro Tools changed from \u201CMix\u201D to \u201COther\u201D during the job.");
    EXPECT_LT(f.time.monotonicNow() - started, std::chrono::seconds(10));
}

TEST(DestinationPreparation, AnExistingSessionWhoseLaunchFailsIsNotOpened)
{
    // GIVEN Pro Tools not running, and a launch the system refuses
    SessionFiles folder;
    const fs::path mix = folder.file("Mix/Mix.ptx");
    SessionManagerWithProTools f;
    f.proTools.launchError = "The application is damaged.";

    // WHEN the session is prepared THEN it fails with the launch's text and sends no request
    EXPECT_EQ(finish(f.time, startPreparing(f.manager, ImportDestination::existingSession(mix))), didNotStart);
    EXPECT_TRUE(callsStartingWith(f.repository.calls, "openSession").empty());
}

} // namespace
