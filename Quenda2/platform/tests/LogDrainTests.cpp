#include <Quenda2/platform/LogDrain.h>
#include <Quenda2/platform/LogFileSink.h>

#include <Quenda2/model/CoreError.h>

#include "platform/tests/DiagnosticsTestSupport.h"
#include "tests/support/FixtureSupport.h"

#include <SystemKit/time/VirtualTime.h>

#include <TestSupport/Async.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <zip.h>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>

namespace {

namespace fs = std::filesystem;
using namespace quenda::diagnosticstest;
using quenda::LogDrain;
using sk::log::Level;

sk::log::Entry drainEntry(sk::Date time, std::string subsystem, std::string category, Level level, std::string text)
{
    return {time, level, std::move(subsystem), std::move(category), {{std::move(text), false}}};
}

// Every entry of a zip archive with its bytes; folders end in "/".
std::map<std::string, std::string> archiveContents(const fs::path& path)
{
    std::map<std::string, std::string> out;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) {
        ADD_FAILURE() << "not a zip archive: " << path;
        return out;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        std::string bytes(stat.size, '\0');
        if (zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0)) {
            zip_fread(file, bytes.data(), stat.size);
            zip_fclose(file);
        }
        out[stat.name] = bytes;
    }
    zip_close(archive);
    return out;
}

class LogDrainFixture : public ::testing::Test {
protected:
    std::shared_ptr<LogDrain> makeDrain(sk::Sleeper* sleeper = &sk::systemSleeper())
    {
        LogDrain::Environment environment;
        environment.store = store;
        environment.logsFolder = [folder = logs] { return folder; };
        environment.clock = &clock;
        environment.sleeper = sleeper;
        return LogDrain::make(std::move(environment));
    }
    fs::path todaysFile() const { return logs / "quenda2-20250314.log"; }

    quenda::testsupport::TemporaryFolder root;
    fs::path logs = root.path() / "com.velto-ai.quenda2" / "Logs";
    std::shared_ptr<sk::log::LogStore> store = std::make_shared<sk::log::LogStore>();
    ScriptedClock clock{{localDate(2025, 3, 14, 10, 15, 30)}};
};

TEST_F(LogDrainFixture, TheFirstDrainLooksBackThirtySecondsAndCopiesOnlyTheProgramsSubsystems)
{
    // GIVEN entries 31 s and 29 s before the drain, and entries of other subsystems
    const sk::Date now = localDate(2025, 3, 14, 10, 15, 30);
    store->write(drainEntry(now.addingSeconds(-31), "com.velto.Quenda2", "general", Level::notice, "too old"));
    store->write(drainEntry(now.addingSeconds(-29), "com.velto.Quenda2", "general", Level::notice, "recent"));
    store->write(drainEntry(now.addingSeconds(-28), "com.velto.VeltoProToolsKit", "ptsl", Level::error, "client"));
    store->write(drainEntry(now.addingSeconds(-27), "vEditorEngine", "audio", Level::notice, "editor"));
    store->write(drainEntry(now.addingSeconds(-26), "com.velto-ai.analytics", "analytics", Level::notice, "a"));
    auto drain = makeDrain();

    // WHEN it drains
    quenda::test::runTask(drain->drainOnce());

    // THEN the two recent entries of the program and its PTSL library are in today's file, and
    // the newest copied entry is the one remembered
    EXPECT_EQ(fileBytes(todaysFile()), LogDrain::timeText(now.addingSeconds(-29)) + " ge i recent\n"
                                           + LogDrain::timeText(now.addingSeconds(-28)) + " kp e client\n");
    EXPECT_EQ(drain->lastSeen(), now.addingSeconds(-28));
}

TEST_F(LogDrainFixture, LaterDrainsCopyOnlyWhatIsNewAndAnEmptyDrainChangesNothing)
{
    const sk::Date now = localDate(2025, 3, 14, 10, 15, 30);
    store->write(drainEntry(now.addingSeconds(-5), "com.velto.Quenda2", "ptsl", Level::info, "one"));
    auto drain = makeDrain();
    quenda::test::runTask(drain->drainOnce());
    const std::string afterFirst = fileBytes(todaysFile());

    // a drain with only an entry of another subsystem: file and bookmark unchanged
    store->write(drainEntry(now.addingSeconds(-1), "vEditorEngine", "audio", Level::notice, "editor"));
    quenda::test::runTask(drain->drainOnce());
    EXPECT_EQ(fileBytes(todaysFile()), afterFirst);
    EXPECT_EQ(drain->lastSeen(), now.addingSeconds(-5));

    // a new entry is appended once
    store->write(drainEntry(now, "com.velto.Quenda2", "audio", Level::fault, "two"));
    quenda::test::runTask(drain->drainOnce());
    quenda::test::runTask(drain->drainOnce());
    EXPECT_EQ(fileBytes(todaysFile()), afterFirst + LogDrain::timeText(now) + " ad f two\n");
}

TEST_F(LogDrainFixture, AnEntryLoggedBeforeMidnightGoesIntoTheFileOfTheDayItIsCopied)
{
    clock.set(localDate(2025, 3, 15, 0, 0, 10));
    store->write(
        drainEntry(localDate(2025, 3, 14, 23, 59, 59, 900), "com.velto.Quenda2", "general", Level::notice, "late"));
    auto drain = makeDrain();
    quenda::test::runTask(drain->drainOnce());
    EXPECT_EQ(fileBytes(logs / "quenda2-20250315.log"), "235959.900 ge i late\n");
}

TEST_F(LogDrainFixture, StartCleansOnceAndThenDrainsEveryThirtySeconds)
{
    // GIVEN an old compressed file and a drain on virtual time
    fs::create_directories(logs);
    writeBytes(logs / "quenda2-20240101.log.gz", "old");
    const double januaryLastYear = localDate(2024, 1, 1, 12, 0, 0).unixSeconds();
    const timeval times[2] = {{static_cast<time_t>(januaryLastYear), 0}, {static_cast<time_t>(januaryLastYear), 0}};
    ASSERT_EQ(::utimes((logs / "quenda2-20240101.log.gz").c_str(), times), 0);
    sk::VirtualTime time;
    auto drain = makeDrain(&time);
    const sk::Date now = localDate(2025, 3, 14, 10, 15, 30);
    store->write(drainEntry(now.addingSeconds(-1), "com.velto.Quenda2", "general", Level::notice, "first"));

    // WHEN it starts: the cleanup and the first drain run at once
    quenda::test::runTask(drain->start());
    ASSERT_TRUE(time.waitForPendingSleeps(1));
    EXPECT_FALSE(fs::exists(logs / "quenda2-20240101.log.gz"));
    EXPECT_EQ(fileBytes(todaysFile()), LogDrain::timeText(now.addingSeconds(-1)) + " ge i first\n");

    // THEN the next entry waits for the next period; a second start adds no second loop
    clock.set(now.addingSeconds(20));
    store->write(drainEntry(now.addingSeconds(10), "com.velto.Quenda2", "general", Level::notice, "second"));
    quenda::test::runTask(drain->start());
    time.advance(std::chrono::seconds(29));
    EXPECT_EQ(fileBytes(todaysFile()).find("second"), std::string::npos);
    time.advance(std::chrono::seconds(1));
    ASSERT_TRUE(time.waitForPendingSleeps(1));
    EXPECT_NE(fileBytes(todaysFile()).find("ge i second"), std::string::npos);
    EXPECT_EQ(time.pendingSleepCount(), 1u);
    EXPECT_TRUE(drain->isLooping());

    // AND the loop ends with the drain, on the clock it slept on
    drain.reset();
    time.runUntilIdle();
    EXPECT_EQ(time.pendingSleepCount(), 0u);
}

TEST_F(LogDrainFixture, ASinkEndedWhileItsStartIsUnderWayTakesItsDrainWithIt)
{
    // GIVEN a started sink whose drain has begun its first cleanup on its own thread, the start
    // not yet resumed on the main thread
    std::promise<void> cleanupBegun;
    std::atomic<bool> told = false;
    LogDrain::Environment environment;
    environment.store = store;
    environment.logsFolder = [&cleanupBegun, &told, folder = logs] {
        if (!told.exchange(true)) {
            cleanupBegun.set_value();
        }
        return folder;
    };
    environment.clock = &clock;
    auto drain = LogDrain::make(std::move(environment));
    const std::weak_ptr<LogDrain> watched = drain;
    auto sink = std::make_unique<quenda::LogFileSink>(std::move(drain));
    sink->start();
    cleanupBegun.get_future().wait();

    // WHEN its owner ends it
    sink.reset();

    // THEN the drain is gone with it (its last job ran while the clock it reads still existed),
    // and the start, resumed later, finds nothing to loop for
    EXPECT_TRUE(watched.expired());
    quenda::test::drainEvents();
    EXPECT_TRUE(watched.expired());
}

TEST_F(LogDrainFixture, TheExportHoldsTheLogsFolderWithTheLatestEntries)
{
    // GIVEN a Logs folder with other diagnostics files, a link out of it, and an old file at the
    // destination
    fs::create_directories(logs);
    writeBytes(logs / "crashes.log", "\n--- launch x ---\n");
    writeBytes(logs / "run-marker.txt", "1 dirty");
    writeBytes(root.path() / "secret", "not for export");
    fs::create_symlink(root.path() / "secret", logs / "link");
    const sk::Date now = localDate(2025, 3, 14, 10, 15, 30);
    store->write(drainEntry(now, "com.velto.Quenda2", "general", Level::notice, "just now"));
    const fs::path destination = root.path() / "Quenda-logs-2025-03-14.zip";
    writeBytes(destination, "an older export");
    auto drain = makeDrain();

    // WHEN the logs are exported
    quenda::test::runTask(drain->exportLogs(destination));

    // THEN the archive's one top-level entry is the Logs folder, with the entry drained just now
    const auto contents = archiveContents(destination);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : contents) {
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Logs/", "Logs/crashes.log", "Logs/quenda2-20250314.log",
                                               "Logs/run-marker.txt"}));
    EXPECT_EQ(contents.at("Logs/quenda2-20250314.log"), LogDrain::timeText(now) + " ge i just now\n");
    EXPECT_EQ(sortedNames(root.path()),
              (std::vector<std::string>{"Quenda-logs-2025-03-14.zip", "com.velto-ai.quenda2", "secret"}));
}

TEST_F(LogDrainFixture, AFailedExportIsReportedAndAFolderAtTheDestinationIsKept)
{
    auto drain = makeDrain();
    // a folder at the destination is not deleted
    const fs::path folder = root.path() / "chosen";
    fs::create_directories(folder / "inside");
    writeBytes(folder / "inside" / "keep.txt", "keep");
    // a destination that cannot be written
    const fs::path readOnly = root.path() / "readonly";
    fs::create_directories(readOnly);
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);

    for (const fs::path& destination : {folder, readOnly / "logs.zip", root.path() / "missing" / "logs.zip"}) {
        try {
            quenda::test::runTask(drain->exportLogs(destination));
            if (::geteuid() != 0 || destination != readOnly / "logs.zip") {
                ADD_FAILURE() << "no error for " << destination;
            }
        } catch (const quenda::CoreError& error) {
            EXPECT_EQ(error.kind(), quenda::CoreError::Kind::automationFailed);
            EXPECT_TRUE(error.text().starts_with("Log export failed (zip ")) << error.text();
        }
    }
    EXPECT_EQ(fileBytes(folder / "inside" / "keep.txt"), "keep");
    fs::permissions(readOnly, fs::perms::owner_all);
}

TEST_F(LogDrainFixture, ALogsFolderThatCannotBeMadeIsSaidOnceAndTheExportFails)
{
    // GIVEN a Logs location under a regular file
    writeBytes(root.path() / "file", "x");
    logs = root.path() / "file" / "Logs";
    auto drain = makeDrain();
    sk::log::ScopedCapture capture;

    for (int i = 0; i < 3; ++i) {
        store->write(
            drainEntry(localDate(2025, 3, 14, 10, 15, 20 + i), "com.velto.Quenda2", "general", Level::notice, "entry"));
        quenda::test::runTask(drain->drainOnce());
    }

    int said = 0;
    for (const std::string& line : capture.lines("com.velto.Quenda2", "general")) {
        said += line.starts_with("LogFileSink: cannot create logs dir \u2014 ") ? 1 : 0;
    }
    EXPECT_EQ(said, 1);
    EXPECT_THROW(quenda::test::runTask(drain->exportLogs(root.path() / "out.zip")), quenda::CoreError);
}

} // namespace
