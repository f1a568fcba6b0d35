/*
 * Follows how a start decides the way the run before it ended. A marker file carries a process id
 * and a word from one run to the next; the verdict starts from it and then consults the tail of
 * the crash file and the hang note, which count only for the same process id. Classification is
 * checked on plain strings first, then the start-up report on real files, which judges the old
 * marker before it writes its own.
 */
#include <Quenda2/platform/HangSentinel.h>
#include <Quenda2/platform/LogFileSink.h>

#include "platform/tests/DiagnosticsTestSupport.h"
#include "tests/support/FixtureSupport.h"

#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace quenda::diagnosticstest;
using quenda::LogFileSink;
using quenda::PreviousRunOutcome;

const std::string launch4242 = "\n--- launch 2025-03-01T09:30:00Z v1.0 (7) pid 4242 ---\n";
const std::string fatal = "\n=== FATAL SIGSEGV ===\n0 quenda 0x1 main\n";

// A clean marker settles the verdict even over a crash. For a dirty one, a crash header after the
// last launch line or a hang note decides, and with neither the run counts as forced to quit. An
// unreadable marker gives unknown.
TEST(PreviousRun, ClassifiesTheMarkerWithTheCrashAndHangFiles)
{
    const struct {
        const char* name;
        std::optional<std::string> marker;
        std::string crashTail;
        std::optional<std::string> hang;
        PreviousRunOutcome outcome;
    } cases[] = {
        {"no marker", std::nullopt, launch4242 + fatal, std::nullopt, PreviousRunOutcome::unknown},
        {"clean wins over a crash", "4242 clean", launch4242 + fatal, std::nullopt, PreviousRunOutcome::normalExit},
        {"crash after the launch line", "4242 dirty", launch4242 + fatal, std::nullopt,
         PreviousRunOutcome::fatalSignal},
        {"uncaught exception", "4242 dirty", launch4242 + "\n=== UNCAUGHT EXCEPTION: std::bad_alloc ===\n",
         std::nullopt, PreviousRunOutcome::fatalSignal},
        {"only the last launch line counts", "4242 dirty", launch4242 + fatal + launch4242, std::nullopt,
         PreviousRunOutcome::forceQuitOrKill},
        {"crash of another pid", "4242 dirty", "\n--- launch x v1 (1) pid 42420 ---\n" + fatal, std::nullopt,
         PreviousRunOutcome::forceQuitOrKill},
        {"hang report", "4242 dirty", launch4242, "2025-03-01T09:31:00Z pid 4242 main thread unresponsive for 12s",
         PreviousRunOutcome::hangKilled},
        {"hang of another pid", "4242 dirty", "", "2025-03-01T09:31:00Z pid 42420 main thread",
         PreviousRunOutcome::forceQuitOrKill},
        {"nothing else", "4242 dirty", "", std::nullopt, PreviousRunOutcome::forceQuitOrKill},
        {"another word counts as dirty", "4242 running", "", std::nullopt, PreviousRunOutcome::forceQuitOrKill},
        {"two blanks", "4242  clean", "", std::nullopt, PreviousRunOutcome::normalExit},
        {"plus sign", "+4242 clean", "", std::nullopt, PreviousRunOutcome::normalExit},
        {"id alone", "4242", "", std::nullopt, PreviousRunOutcome::unknown},
        {"third word", "4242 dirty now", "", std::nullopt, PreviousRunOutcome::unknown},
        {"letters", "42a2 dirty", "", std::nullopt, PreviousRunOutcome::unknown},
        {"beyond 32 bits", "4294967296 dirty", "", std::nullopt, PreviousRunOutcome::unknown},
        {"empty", "", "", std::nullopt, PreviousRunOutcome::unknown},
    };
    // Ids are compared as whole numbers: 42420 begins with 4242 but belongs to another process.
    // The last rows probe the marker's form: extra blanks and a plus sign pass, while a third
    // word, letters in the id or 4294967296, one more than 32 bits can hold, make it unreadable.
    for (const auto& c : cases) {
        EXPECT_EQ(LogFileSink::classifyPreviousRun(c.marker, c.crashTail, c.hang), c.outcome) << c.name;
    }
}

TEST(PreviousRun, ReadsOnlyTheTailOfTheCrashFile)
{
    const quenda::testsupport::TemporaryFolder folder;
    const fs::path file = folder.path() / "crashes.log";
    // The file is 105 bytes long: 100 letters, the word and one byte that is not valid UTF-8. The
    // limit counts bytes in the file, so 5 gives the word plus a replacement character, which
    // takes 3 bytes, and a limit above the size returns 107 bytes.
    writeBytes(file, std::string(100, 'a') + "tail\xFF");
    EXPECT_EQ(LogFileSink::readTail(file, 5), "tail\uFFFD");
    EXPECT_EQ(LogFileSink::readTail(file, 1'000).size(), 100u + 4u + 3u);
    EXPECT_EQ(LogFileSink::readTail(folder.path() / "missing", 10), "");
}

class PreviousRunReport : public ::testing::Test {
protected:
    // Runs the start-up step for a new process 5151 and returns the one entry it logged.
    std::pair<std::string, sk::log::Level> report()
    {
        sk::log::ScopedCapture capture;
        LogFileSink sink;
        sink.reportPreviousRun(logs, 5151);
        for (const auto& entry : capture.sink().entries()) {
            const std::string message = entry.message(false);
            if (entry.subsystem == "com.velto.Quenda2" && message.starts_with("previous run ended: ")) {
                return {message, entry.level};
            }
        }
        // ADD_FAILURE lets the function go on to return a value; the fatal assertions need a
        // function returning void.
        ADD_FAILURE() << "no report";
        return {};
    }

    quenda::testsupport::TemporaryFolder root;
    // Not created here, so a test can begin without the folder, as on a first launch. It is built
    // from root and must be declared after it.
    fs::path logs = root.path() / "Logs";
};

TEST_F(PreviousRunReport, AFirstRunIsUnknownAtTheDefaultLevelAndMarksThisRunDirty)
{
    const auto [text, level] = report();
    EXPECT_EQ(text, "previous run ended: unknown");
    EXPECT_EQ(level, sk::log::Level::notice);
    EXPECT_EQ(fileBytes(logs / "run-marker.txt"), "5151 dirty");
}

TEST_F(PreviousRunReport, AHangWithAnImportNamesThePhaseAndClearsTheFiles)
{
    fs::create_directories(logs);
    writeBytes(logs / "run-marker.txt", " 4242 dirty\n");
    writeBytes(logs / "hang.txt", "2025-03-01T09:31:00Z pid 4242 main thread unresponsive for 12s");
    quenda::HangSentinel::recordImportPhase("organizingTracks", "Ordering tracks\u2026", logs);
    // Read before the report, which deletes the phase file.
    const std::string phase = *quenda::HangSentinel::readImportPhase(logs);

    const auto [text, level] = report();

    EXPECT_EQ(text, "previous run ended: hangKilled \u2014 an import was active: " + phase);
    EXPECT_EQ(level, sk::log::Level::error);
    EXPECT_FALSE(fs::exists(logs / "hang.txt"));
    EXPECT_FALSE(fs::exists(logs / "import-phase.txt"));
    EXPECT_EQ(fileBytes(logs / "run-marker.txt"), "5151 dirty");
}

TEST_F(PreviousRunReport, DamagedFilesAreReadAsFarAsTheyAreSound)
{
    // GIVEN a marker of binary junk, a crash file with invalid UTF-8 and a hang "file" that is a folder
    fs::create_directories(logs / "hang.txt");
    // The length is given because the first byte is zero and would otherwise end the text at once.
    writeBytes(logs / "run-marker.txt", std::string("\x00\xFF\xFE 12", 6));
    // The crash text names pid 12 and a fatal header, yet without a readable marker it is not
    // taken for a crash.
    writeBytes(logs / "crashes.log", "\xC3\x28 pid 12 ---\n=== FATAL");

    const auto [text, level] = report();

    EXPECT_EQ(text, "previous run ended: unknown");
    EXPECT_EQ(fileBytes(logs / "run-marker.txt"), "5151 dirty");
}

TEST_F(PreviousRunReport, TheCleanMarkerNamesThisProcess)
{
    LogFileSink::writeCleanMarker(logs / "never made"); // a missing folder is ignored
    fs::create_directories(logs);
    LogFileSink::writeCleanMarker(logs, 5151);
    EXPECT_EQ(fileBytes(logs / "run-marker.txt"), "5151 clean");
    EXPECT_EQ(LogFileSink::classifyPreviousRun(fileBytes(logs / "run-marker.txt"), "", std::nullopt),
              PreviousRunOutcome::normalExit);
}

TEST_F(PreviousRunReport, AProcessEndingCleanlyLeavesTheMarkerOfAnotherAsItIs)
{
    // Another process (4242) marked the run as its own: this one's clean end does not cover up
    // how that one ends.
    fs::create_directories(logs);
    writeBytes(logs / "run-marker.txt", "4242 dirty");
    // The marker holds 4242, so a clean end of 5151 changes nothing; with the matching id the word
    // turns from dirty to clean.
    LogFileSink::writeCleanMarker(logs, 5151);
    EXPECT_EQ(fileBytes(logs / "run-marker.txt"), "4242 dirty");
    LogFileSink::writeCleanMarker(logs, 4242);
    EXPECT_EQ(fileBytes(logs / "run-marker.txt"), "4242 clean");
}

} // namespace
