// A bounce that failed because the connection to Pro Tools was lost: the wait for Pro Tools to
// quit, and the half-written file it leaves in the staging folder.

#include <Quenda2/automation/export/ProToolsExport.h>
#include "../BounceFixture.h"
#include "FailureChainSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace quenda {
namespace {

using namespace test::exporting;
using test::exporting::Strings;
using namespace std::chrono_literals;

class LostConnection : public FailureChain {};

// --- A lost connection ---

struct LossCase {
    const char* label;
    PTSLError first;
    bool proToolsKeepsRunning;
    long long waitedMs;
    bool quitWhileWriting; // the file goes as Pro Tools' own half-written file
};

TEST_F(LostConnection, ALostConnectionWaitsForProToolsToQuitAndRemovesTheHalfWrittenFile)
{
    // clang-format off
    const LossCase cases[] = {
        {"a timeout while Pro Tools keeps running", PTSLError::timeout("no answer"), true, 3000, false},
        {"a failed connection after Pro Tools quit", PTSLError::connectionFailed("refused"), false, 0, true},
        {"not connected after Pro Tools quit", PTSLError::notConnected(), false, 0, true},
        {"a failed command never waits", PTSLError::commandFailed("Disk full"), true, 0, false},
        {"a failed command with Pro Tools gone", PTSLError::commandFailed("Disk full"), false, 0, false},
    };
    // clang-format on
    for (const LossCase& c : cases) {
        // GIVEN a half-written "Drums.wav" beside an MP3 of the same name in the staging folder
        ExportWorld fresh;
        const auto proTools = c.proToolsKeepsRunning ? fresh.launchProTools("2025.6.0") : nullptr;
        const fs::path partial = fresh.run.stagingFolder / "Drums.wav";
        const fs::path sidecar = fresh.run.stagingFolder / "Drums.mp3";
        std::ofstream(partial) << "RIFF";
        std::ofstream(sidecar) << "ID3";
        PrintTurn turn = drumsTurn(fresh, {{Type::output, "Out 1-2"}});
        const auto began = fresh.time.monotonicNow();

        // WHEN the first bounce failed with this error
        EXPECT_FALSE(runChain(fresh, turn, std::make_exception_ptr(c.first)));

        // THEN the failure is logged first, the wait is as long as the case says, the unfinished
        // file under the print's name goes whatever the error (the MP3 beside it stays), and the
        // failure is recorded in words, saying the file was removed
        const std::exception_ptr first = std::make_exception_ptr(c.first);
        const std::string text = ProToolsExport::describeError(first);
        EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(fresh.time.monotonicNow() - began).count(),
                  c.waitedMs)
            << c.label;
        EXPECT_FALSE(fs::exists(partial)) << c.label;
        EXPECT_TRUE(fs::exists(sidecar)) << c.label;
        Strings lines{"export bounce 'Drums' failed: " + text};
        lines.push_back(std::string("export: removed partial bounce 'Drums.wav' \u2014 ")
                        + (c.quitWhileWriting ? "Pro Tools quit while writing it" : "the bounce failed"));
        EXPECT_EQ(fresh.automationLines(), lines) << c.label;
        EXPECT_TRUE(fresh.bounces.empty()) << c.label;
        ASSERT_EQ(fresh.run.results.size(), 1U) << c.label;
        const std::string told = c.quitWhileWriting ? "Pro Tools quit while bouncing \u201cDrums.wav\u201d."
                                                    : ProToolsExport::bounceFailureSentence(first, "Drums.wav");
        EXPECT_EQ(fresh.run.results.front().error, told + " The incomplete file was removed.") << c.label;
        EXPECT_EQ(fresh.reports.size(), 1U) << c.label;
    }
}

TEST_F(LostConnection, TheWaitEndsAtThePollAfterProToolsQuits)
{
    // GIVEN Pro Tools running when the connection is lost, quitting 1 s into the wait
    auto proTools = world.launchProTools("2025.6.0");
    const long long began = elapsedMs();
    std::ofstream(world.run.stagingFolder / "Drums.wav") << "RIFF";
    PrintTurn turn = drums();
    auto chainTask = world.automation.exporting().bounceFailed(world.run, turn, assembledFor(world, turn, "Drums"),
                                                               std::make_exception_ptr(PTSLError::timeout("gone")), {});
    world.time.advance(1s);
    EXPECT_TRUE(world.run.results.empty());
    proTools.reset();

    // THEN the chain ends at the next poll with the file removed
    EXPECT_FALSE(world.errorOf(std::move(chainTask)));
    EXPECT_EQ(elapsedMs() - began, 1250);
    EXPECT_FALSE(fs::exists(world.run.stagingFolder / "Drums.wav"));
    EXPECT_EQ(onlyError(), "Pro Tools quit while bouncing \u201cDrums.wav\u201d. The incomplete file was removed.");
}

TEST_F(LostConnection, OnlyTheFirstErrorDecidesTheWait)
{
    // GIVEN a refused mix source whose retries all lose the connection, Pro Tools gone
    for (int i = 0; i < 3; ++i) {
        world.answers.push_back(fails(PTSLError::connectionFailed("lost")));
    }
    std::ofstream(world.run.stagingFolder / "Drums.wav") << "RIFF";
    PrintTurn turn = drums();

    EXPECT_FALSE(chain(turn, refusal));

    // THEN no wait: the record carries the refusal, and the file left under the print's name,
    // which no attempt finished, is removed
    EXPECT_EQ(world.bounces.size(), 3U);
    EXPECT_FALSE(fs::exists(world.run.stagingFolder / "Drums.wav"));
    EXPECT_EQ(onlyError(), refusalSentence + " The incomplete file was removed.");
}

TEST_F(LostConnection, TheHalfWrittenFileIsOnlyEverOneFileOfTheStagingFolder)
{
    // GIVEN a file name that would lead out of the staging folder
    const fs::path outside = world.run.stagingFolder.parent_path() / "Outside.wav";
    std::ofstream(outside) << "RIFF";
    PrintTurn turn = drums();

    EXPECT_FALSE(chain(turn, PTSLError::connectionFailed("lost"), "../Outside"));

    EXPECT_TRUE(fs::exists(outside));
    EXPECT_EQ(world.run.results.size(), 1U);
}

// --- Removing a half-written file ---

TEST_F(LostConnection, RemovingAPartialBounceDeletesOnlyAFileThatIsThere)
{
    const fs::path file = world.run.stagingFolder / "Mix.aiff";

    // A file that never came: nothing happens, nothing is logged.
    ProToolsExport::removePartialBounce(file);
    EXPECT_TRUE(world.automationLines().empty());

    // A file that is there: deleted, with one line naming it.
    std::ofstream(file) << "FORM";
    ProToolsExport::removePartialBounce(file);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(world.automationLines(),
              Strings{"export: removed partial bounce 'Mix.aiff' \u2014 Pro Tools quit while writing it"});
}

TEST_F(LostConnection, APartialBounceThatCannotBeRemovedIsLoggedAndLeft)
{
    const fs::path file = world.run.stagingFolder / "Mix.wav";
    std::ofstream(file) << "RIFF";
    const test::bouncing::LockedPath lock(world.run.stagingFolder);
    if (!lock.held()) {
        GTEST_SKIP() << "the staging folder cannot be locked here";
    }

    ProToolsExport::removePartialBounce(file);

    EXPECT_TRUE(fs::exists(file));
    const Strings errors = world.automationErrors();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_TRUE(errors.front().starts_with("export: could not remove partial bounce 'Mix.wav': ")) << errors.front();
}

} // namespace
} // namespace quenda
