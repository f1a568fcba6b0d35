// The connection to the simulated Pro Tools dropping while a job works with its session: Pro
// Tools keeps running with the session open, every PTSL call fails as a dropped one, and the job
// learns within seconds that the connection was lost, not after the readiness wait's 180 s and
// not as a missing session.

#include "tests/sim/SessionManagerWorld.h"

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quenda::test::sessiondrop {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A job step under way: whether it ended, and its error's text ("ok" without one).
struct Step {
    bool done = false;
    std::string outcome = "still running";
};

QCoro::Task<void> keepOutcome(QCoro::Task<void> step, std::shared_ptr<Step> state)
{
    try {
        co_await step;
        state->outcome = "ok";
    } catch (const std::exception& error) {
        state->outcome = error.what();
    }
    state->done = true;
}

struct Row {
    const char* name;
    // What Pro Tools holds before the job begins; answers the session file the job opens, if any.
    std::function<fs::path(ProToolsWorld&)> prepare;
    std::function<QCoro::Task<void>(SessionManager&, const fs::path&)> act;
    // Whether the drop comes while Pro Tools is loading the session the job opened; otherwise
    // before the job begins.
    bool dropWhileLoading;
    std::function<std::string(const fs::path&)> message;
};

QCoro::Task<void> organiseTheOpenSession(SessionManager& manager, const fs::path&)
{
    // Named locals: the compiler mishandles temporaries that live across a suspension.
    MultiTrackImportData data;
    ImportProgressHandler progress;
    const std::optional<fs::path> sessionFile;
    co_await manager.runOrganize(std::move(data), std::move(progress), sessionFile);
}

QCoro::Task<void> prepareTheCurrentSession(SessionManager& manager, const fs::path&)
{
    ImportDestination destination = ImportDestination::currentSession();
    const std::optional<std::vector<ImportPhase>> plan;
    ImportProgressHandler progress;
    co_await manager.prepareDestination(std::move(destination), plan, std::move(progress));
}

QCoro::Task<void> openTheFile(SessionManager& manager, const fs::path& file)
{
    co_await manager.openSession(file);
}

fs::path songOpen(ProToolsWorld& pt)
{
    pt.openSession("Song", {"Kick", "Snare"});
    return {};
}

std::string lostConnection(const fs::path&)
{
    return "The connection to Pro Tools was lost. Check Pro Tools, then try again.";
}

TEST(SessionDrop, AJobLearnsWithinSecondsThatTheConnectionToProToolsWasLost)
{
    const std::vector<Row> rows{
        {"drop during the open",
         [](ProToolsWorld& pt) {
             pt.proTools.holdLoading();
             return pt.saveSessionFile("Song", {"Kick", "Snare"});
         },
         openTheFile, true,
         [](const fs::path& file) {
             return "The connection to Pro Tools was lost while \u201c" + file.filename().string()
                    + "\u201d was being prepared. Check Pro Tools, then try again.";
         }},
        {"drop before organise's read", songOpen, organiseTheOpenSession, false, lostConnection},
        {"drop before the current-session destination", songOpen, prepareTheCurrentSession, false, lostConnection},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GIVEN Pro Tools running, and a session manager over it
        ProToolsWorld pt;
        const fs::path file = row.prepare(pt);
        SessionManagerWorld f(pt);
        if (!row.dropWhileLoading) {
            // AND the connection dropping, with Pro Tools still running and the session open
            pt.proTools.faults().setDropCalls(true);
        }

        // WHEN the job's step runs
        auto step = std::make_shared<Step>();
        [[maybe_unused]] QCoro::Task<void> running = keepOutcome(row.act(f.manager, file), step);
        if (row.dropWhileLoading) {
            drive(pt.world.time, step->done, 2s);
            ASSERT_EQ(pt.proTools.loadingSessionFile(), file) << step->outcome;
            // AND the connection drops while Pro Tools loads the session, which then opens
            pt.proTools.faults().setDropCalls(true);
            ASSERT_TRUE(pt.proTools.finishLoading());
        }
        const sk::MonotonicInstant dropped = pt.world.time.monotonicNow();
        drive(pt.world.time, step->done, 60s);

        // THEN it fails naming the lost connection, within seconds of the drop
        ASSERT_TRUE(step->done);
        EXPECT_EQ(step->outcome, row.message(file));
        EXPECT_LT(pt.world.time.monotonicNow() - dropped, std::chrono::nanoseconds(15s));
        pt.proTools.faults().setDropCalls(false);
    }
}

} // namespace
} // namespace quenda::test::sessiondrop
