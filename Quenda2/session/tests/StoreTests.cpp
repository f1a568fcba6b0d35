/*
 * Runs the print library and recent sessions stores against real files in a temporary root, and
 * the persister that carries out their writes in the background. A store value mainly names a
 * file, so tests build new ones freely and still see the same data. Failed loads and saves end in
 * an empty value or a log line, not an exception, which is why the captured log is checked as
 * closely as the files. Application Support must be redirected before a store is built without a
 * path, because that is where its file location comes from. Background writes must be drained
 * before their files are read.
 */
#include <Quenda2/platform/SystemInfo.h>
#include <Quenda2/session/BackgroundPersister.h>
#include <Quenda2/session/PrintLibraryStore.h>
#include <Quenda2/session/RecentSessionsStore.h>
#include <Quenda2/session/StoreFile.h>

#include "SessionTestSupport.h"
#include "StoreTestSupport.h"
#include "tests/support/FixtureSupport.h"

#include <SystemKit/coding/Codec.h>
#include <SystemKit/concurrency/MainThread.h>
#include <SystemKit/logging/Logger.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

namespace quenda {
namespace {

namespace fs = std::filesystem;
using quenda::test::runTask;
using test::print;
using test::readBytes;
using test::setAside;
using test::StoresTest;
using test::writeBytes;

// Takes the characters as they are, without a terminator, so a file's content can be compared byte
// for byte.
sk::Data bytesOf(std::string_view text)
{
    return sk::Data(text.begin(), text.end());
}

// Fills the fields with something other than their empty values, so that one dropped on the way to
// disk or back shows up as a difference.
PrintLibrarySnapshot fullLibrary()
{
    PrintLibrarySnapshot snapshot;
    // The print with an empty name checks that such an entry is kept, not skipped.
    snapshot.favorites = {print("Drums"), print("")};
    snapshot.presets = {ExportPreset{QUuid::createUuid(), "Stems", {}}};
    snapshot.dismissedCategoryIDs = {"fx", "vocals"};
    snapshot.archivedFavorites = {print("Bass", "1:00")};
    snapshot.isFavoritesArchived = true;
    return snapshot;
}

// Each call makes a new id, so a test must keep the value it saved in order to compare it later.
// The path follows from the name: "Song" gives "/sessions/Song/Song.ptx".
RecentSession recent(std::string name, AppState operation = AppState::export_)
{
    // The date has a fractional part, so a store that rounded it to a whole number would fail the
    // exact comparison.
    return {QUuid::createUuid(), name, "/sessions/" + name + "/" + name + ".ptx", operation, 12, sk::Date{725760000.5}};
}

// Makes one step of the stores' writes fail with an I/O error for as long as it lives.
class FailingWriteStep {
public:
    // The hook is asked at each write step: EIO makes the chosen step fail and 0 lets the others
    // go on. It is shared by both stores, whichever one saves.
    explicit FailingWriteStep(storefile::internal::WriteStep failing)
    {
        storefile::internal::setWriteStepHook([failing](auto step) { return step == failing ? EIO : 0; });
    }
    // Clears the hook instead of putting an earlier one back, so two of these must not overlap.
    ~FailingWriteStep() { storefile::internal::setWriteStepHook(nullptr); }
    // Destroying a copy would clear the hook while the original still counted on it.
    FailingWriteStep(const FailingWriteStep&) = delete;
    FailingWriteStep& operator=(const FailingWriteStep&) = delete;
};

TEST_F(StoresTest, LiveInTheApplicationsFolderUnderApplicationSupportOrTheTemporaryFolder)
{
    EXPECT_EQ(PrintLibraryStore().fileURL, folder() / "prints.vbin");
    EXPECT_EQ(RecentSessionsStore().fileURL, folder() / "recents.vbin");
    // naming the files makes no folder of the application's own
    EXPECT_FALSE(fs::exists(folder()));
    // With no Application Support folder, the second argument becomes the base and the
    // application's folder name is appended to it.
    EXPECT_EQ(SystemInfo::storesDirectory(std::nullopt, "/var/tmp/quenda2-1000"),
              fs::path("/var/tmp/quenda2-1000/com.velto-ai.quenda2"));
    // a given location is kept
    EXPECT_EQ(PrintLibraryStore(root_.path() / "x.vbin").fileURL, root_.path() / "x.vbin");
}

TEST_F(StoresTest, WithoutApplicationSupportTheFilesGoUnderTheTemporaryFolder)
{
    // GIVEN Application Support "inside" a regular file, where no folder can be made
    std::ofstream(root_.path() / "file") << "x";
    // This replaces the location set by the fixture, and TearDown clears it again, so later tests
    // are not affected.
    SystemInfo::overrideApplicationSupport(root_.path() / "file" / "share");

    const fs::path fallback = *SystemInfo::privateTemporaryFolder() / "com.velto-ai.quenda2";
    EXPECT_EQ(PrintLibraryStore().fileURL, fallback / "prints.vbin");
    EXPECT_EQ(RecentSessionsStore().fileURL, fallback / "recents.vbin");
    // Falling back to the temporary folder is silent; it does not count as a failure.
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(StoresTest, WithNoFilesLoadTheEmptyValuesAndLogNothing)
{
    // A missing file is an ordinary first start. It differs from a file of zero bytes, which is
    // treated as unreadable and moved aside.
    EXPECT_TRUE(PrintLibraryStore().load().isEmpty());
    EXPECT_TRUE(RecentSessionsStore().load().empty());
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(StoresTest, ThePrintLibraryReadsBackWhatItWroteAsABinaryPropertyList)
{
    // GIVEN a library with something in every field
    const PrintLibrarySnapshot written = fullLibrary();
    const PrintLibraryStore store;

    // WHEN it is saved, creating the missing folder, and loaded
    store.save(written);
    const PrintLibrarySnapshot loaded = store.load();

    // THEN the file is a binary property list and everything but the prints' ids comes back
    const sk::Data bytes = readBytes(store.fileURL);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "bplist00");
    // Loaded prints get new ids, so the libraries are compared in their encoded form, which leaves
    // those ids out.
    EXPECT_EQ(sk::coding::encode(loaded), sk::coding::encode(written));
    EXPECT_EQ(loaded.presets, written.presets);
    EXPECT_NE(loaded.favorites[1].id, written.favorites[1].id); // ids are never stored
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(StoresTest, TheRecentSessionsReadBackExactly)
{
    // The two entries differ in name and operation, so swapped entries or a lost operation would
    // be noticed.
    const std::vector<RecentSession> written{recent("Song A"), recent("Song B", AppState::organize)};
    const RecentSessionsStore store;

    store.save(written);

    EXPECT_EQ(store.load(), written);
}

TEST_F(StoresTest, AnUnreadableFileIsMovedAsideLoggedAndLoadsEmpty)
{
    // A recents entry lacking "tracksCount", as the platform writes it.
    const sk::coding::Value entry = sk::coding::encode(recent("Song"));
    // Copying every key but one keeps the rest of the entry valid, so the missing key is the only
    // thing decoding can object to.
    sk::coding::Object lacking;
    for (const auto& [key, value] : *entry.as<sk::coding::Object>()) {
        if (key != "tracksCount") {
            lacking.set(key, value);
        }
    }
    // The recents file holds a list at its top level, which is why the expected error names the
    // position [0].
    const sk::Data lackingKey =
        sk::coding::writeBinaryPlist(sk::coding::Value(sk::coding::Array{sk::coding::Value(lacking)}));
    struct Case {
        const char* what;
        bool printLibrary;
        sk::Data bytes;
        std::string errorStart;
    };
    // The rows with an error start are well-formed property lists of the wrong shape, so decoding
    // can say where it failed. For zero or damaged bytes the text is left open.
    const std::vector<Case> cases{
        {"zero bytes", true, {}, ""},
        {"damaged", true, bytesOf("bplist00 not really"), ""},
        {"favorites of the wrong type", true,
         sk::coding::writeBinaryPlist(sk::coding::encode(std::map<std::string, std::string>{{"favorites", "Drums"}})),
         "typeMismatch at favorites"},
        {"zero bytes", false, {}, ""},
        {"an entry lacking tracksCount", false, lackingKey, "keyNotFound at [0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Files moved aside by an earlier row would otherwise be counted with this row's single
        // copy.
        fs::remove_all(folder());
        log_.sink().clear();
        const fs::path file = folder() / (c.printLibrary ? "prints.vbin" : "recents.vbin");
        const std::string storeName = c.printLibrary ? "PrintLibraryStore" : "RecentSessionsStore";
        writeBytes(file, c.bytes);

        // WHEN the store loads
        const bool empty = c.printLibrary ? PrintLibraryStore().load().isEmpty() : RecentSessionsStore().load().empty();

        // THEN it gives the empty value, and the file waits beside under a dated name
        EXPECT_TRUE(empty);
        EXPECT_FALSE(fs::exists(file));
        const std::vector<fs::path> aside = setAside(file);
        ASSERT_EQ(aside.size(), 1u);
        // The inner replace escapes the dots of the file name, so "prints.vbin" matches only
        // itself. The suffix is eight digits, T, six digits and Z.
        EXPECT_TRUE(std::regex_match(aside[0].filename().string(),
                                     std::regex(std::regex_replace(file.filename().string(), std::regex("\\."), "\\.")
                                                + "\\.corrupt-[0-9]{8}T[0-9]{6}Z")))
            << aside[0];
        EXPECT_EQ(readBytes(aside[0]), c.bytes);
        const std::vector<std::string> lines = log_.lines();
        ASSERT_EQ(lines.size(), 2u);
        // The move is logged before the reset, so the log already says where the data went when
        // the loss is reported.
        EXPECT_EQ(lines[0], storeName + ": unreadable file moved aside to " + aside[0].string());
        const std::string failure = storeName + ": load failed, resetting to empty — ";
        EXPECT_TRUE(lines[1].starts_with(failure + c.errorStart)) << lines[1];
        // For rows with an empty error start, this is the check that a description follows at all.
        EXPECT_GT(lines[1].size(), failure.size()) << "the error is described";
    }
}

// The dated name is only exact to the second, so the second copy needs another name or it would
// replace the first. If the clock ticks in between, the names differ anyway and the test still
// holds.
TEST_F(StoresTest, AFileSetAsideTwiceInOneSecondKeepsBothCopies)
{
    const PrintLibraryStore store;
    writeBytes(store.fileURL, bytesOf("first"));
    store.load();
    writeBytes(store.fileURL, bytesOf("second"));
    store.load();

    const std::vector<fs::path> aside = setAside(store.fileURL);
    ASSERT_EQ(aside.size(), 2u);
    // A directory is listed in no fixed order, so only the difference between the copies is
    // checked, not which comes first.
    EXPECT_NE(readBytes(aside[0]), readBytes(aside[1]));
}

TEST_F(StoresTest, AnUnreadableFileThatCannotBeMovedIsNeverWrittenOver)
{
    // GIVEN a damaged file whose name leaves no room for the dated suffix, so it cannot be renamed
    const fs::path file = root_.path() / (std::string(240, 'p') + ".vbin");
    writeBytes(file, bytesOf("damaged"));
    const PrintLibraryStore store(file);

    // WHEN the store loads and later saves
    EXPECT_TRUE(store.load().isEmpty());
    store.save(fullLibrary());
    // The refusal outlives one store value: a new one for the same path must also know that the
    // file may not be replaced.
    PrintLibraryStore(file).save(fullLibrary()); // another value of the same store

    // THEN the file keeps its content and every refusal is logged
    EXPECT_EQ(readBytes(file), bytesOf("damaged"));
    const std::vector<std::string> lines = log_.lines();
    // Two lines come from the load and one from each refused save.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0].starts_with("PrintLibraryStore: unreadable file could not be moved aside ("));
    EXPECT_TRUE(lines[0].ends_with("); it is kept and not written over in this run")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("PrintLibraryStore: load failed, resetting to empty — "));
    const std::string refusal = "PrintLibraryStore: save failed — the unreadable file " + file.string()
                                + " could not be moved aside, so it is not written over";
    EXPECT_EQ(lines[2], refusal);
    EXPECT_EQ(lines[3], refusal);

    // AND the other stores still save
    RecentSessionsStore().save({recent("Song")});
    // The refusal belongs to one file, so a store with another file is not held back.
    EXPECT_EQ(RecentSessionsStore().load().size(), 1u);
}

TEST_F(StoresTest, ASaveRecreatesTheFolderWhenItWasRemoved)
{
    const PrintLibraryStore store;
    const PrintLibrarySnapshot library = fullLibrary();
    store.save(library);
    // The first save has already made the folder, so this shows that a later save checks for it
    // again.
    fs::remove_all(folder());

    store.save(library);

    EXPECT_EQ(sk::coding::encode(store.load()), sk::coding::encode(library));
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(StoresTest, AFailedSaveKeepsThePreviousFileAndTheNextSaveProceeds)
{
    using storefile::internal::WriteStep;
    // An empty mentioned text is found in any line, so rows without one skip that check in effect.
    struct Case {
        const char* what;
        std::function<void()> save;
        std::string expectedStart;
        std::string mentioned = "";
    };
    const RecentSessionsStore recents;
    const PrintLibraryStore prints;
    // The byte ff never occurs in UTF-8, and c3 opens a two-byte sequence that is not completed
    // here. Both fail before a file is replaced, as the two disk rows do at later steps.
    const std::vector<Case> cases{
        {"a text that is not UTF-8", [&] { prints.save({.favorites = {print("Dr\xffms")}}); },
         "PrintLibraryStore: save failed — "},
        {"a text that is not UTF-8", [&] { recents.save({recent("Song\xc3")}); },
         "RecentSessionsStore: save failed — "},
        {"the disk fails while the bytes are written",
         [&] {
             // The failure lasts only as long as this lambda, so the checks after it and the next
             // row work with a normal disk.
             const FailingWriteStep failing(WriteStep::writeBytes);
             prints.save({.favorites = {print("Vocals")}});
         },
         "PrintLibraryStore: save failed — ", "cannot write the temporary file"},
        {"the disk fails at the rename",
         [&] {
             const FailingWriteStep failing(WriteStep::rename);
             recents.save({recent("Song B")});
         },
         "RecentSessionsStore: save failed — ", "cannot replace the file"},
    };
    // Both files must exist first: they are the content to be preserved, and they make up the two
    // entries counted in the folder.
    prints.save(fullLibrary());
    recents.save({recent("Song A")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedStart);
        log_.sink().clear();
        // Both files are compared in every row, so damage to the other store's file would be seen
        // too.
        const sk::Data before = readBytes(prints.fileURL);
        const sk::Data recentsBefore = readBytes(recents.fileURL);

        EXPECT_NO_THROW(c.save());

        EXPECT_EQ(readBytes(prints.fileURL), before);
        EXPECT_EQ(readBytes(recents.fileURL), recentsBefore);
        ASSERT_EQ(log_.lines().size(), 1u);
        EXPECT_TRUE(log_.lines()[0].starts_with(c.expectedStart)) << log_.lines()[0];
        EXPECT_GT(log_.lines()[0].size(), c.expectedStart.size());
        EXPECT_NE(log_.lines()[0].find(c.mentioned), std::string::npos) << log_.lines()[0];
        // no temporary file is left beside
        EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 2);
    }

    // A failed save leaves no lasting block, unlike an unreadable file that could not be moved
    // aside.
    prints.save({.favorites = {print("Vocals")}});
    ASSERT_EQ(prints.load().favorites.size(), 1u);
    EXPECT_EQ(prints.load().favorites[0].name, "Vocals");
}

TEST_F(StoresTest, ASaveWhoseFolderCannotBeSyncedIsLoggedWithTheNewFileInPlace)
{
    // GIVEN a saved library, and a disk that fails to sync the stores' folder
    const PrintLibraryStore store;
    store.save(fullLibrary());
    // The folder is synced after the rename, so this failure comes too late to keep the old file.
    // The hook stays set to the end of the test, where only loads follow.
    const FailingWriteStep failing(storefile::internal::WriteStep::syncFolder);

    // WHEN the library is saved again
    EXPECT_NO_THROW(store.save({.favorites = {print("Vocals")}}));

    // THEN the new file is in place, alone, and the save is logged as not durable
    ASSERT_EQ(store.load().favorites.size(), 1u);
    EXPECT_EQ(store.load().favorites[0].name, "Vocals");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1);
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_TRUE(log_.lines()[0].starts_with("PrintLibraryStore: save failed — ")) << log_.lines()[0];
    EXPECT_NE(log_.lines()[0].find("cannot sync the folder"), std::string::npos) << log_.lines()[0];
}

TEST_F(StoresTest, TheFolderCannotBeMadeWhereAFileStands)
{
    std::ofstream(root_.path() / "file") << "x";
    // The parent path runs through a regular file, so creating the folders must fail and the log
    // line is the only result.
    const PrintLibraryStore store(root_.path() / "file" / "inner" / "prints.vbin");

    store.save(fullLibrary());

    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_TRUE(log_.lines()[0].starts_with("PrintLibraryStore: save failed — ")) << log_.lines()[0];
}

// --- the persister ---

class Persister : public StoresTest {
protected:
    // Handing over a write returns before it has run, so tests call this before they look at
    // files, the log or recorded results.
    void settle() { runTask(persister_.drainedForTesting()); }

    // As a member of the derived class it is destroyed before the temporary folder and the log
    // capture that its writes use.
    BackgroundPersister persister_;
};

TEST_F(Persister, RunsWritesOfAllStoresOneAfterAnotherInHandOverOrderOffTheMainThread)
{
    // GIVEN a first print-library write that is held until the test lets it finish
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::mutex mutex;
    std::vector<std::string> order;
    bool anyOnMain = false;
    // Runs on the persister's thread while the test may be reading, hence the lock. Once a write
    // is seen on the main thread, the flag stays set.
    auto record = [&](std::string what) {
        std::lock_guard lock(mutex);
        order.push_back(std::move(what));
        anyOnMain = anyOnMain || sk::isMainThread();
    };
    const PrintLibraryStore prints;
    const RecentSessionsStore recents;
    const PrintLibrarySnapshot first{.favorites = {print("First")}};
    const PrintLibrarySnapshot second{.favorites = {print("Second")}};
    const std::vector<RecentSession> sessions{recent("Song")};

    // WHEN a print-library write, a recents write and a second print-library write are handed over
    persister_.enqueue([&, prints, first] {
        // Tells the test that this write is running, then blocks it. The promises and the record
        // are captured by reference, so the test must drain the persister before they go out of
        // scope.
        started.set_value();
        released.wait();
        prints.save(first);
        // Recorded after the save, so an entry in the order means that its file is complete.
        record("prints first");
    });
    persister_.enqueue([&, recents, sessions] {
        recents.save(sessions);
        record("recents");
    });
    persister_.enqueue([&, prints, second] {
        prints.save(second);
        record("prints second");
    });
    // Without this wait, an empty order could simply mean that the persister had not begun.
    started.get_future().wait();

    // THEN while the first is held nothing else has run
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(order.empty());
    }
    // The held write belongs to the other store, so a missing recents file shows that the stores
    // share one queue.
    EXPECT_FALSE(fs::exists(recents.fileURL));

    // AND once it ends the others follow in order, and the second library write is on disk
    release.set_value();
    settle();
    // No lock is needed once the persister is drained, as no write is left that could change the
    // order.
    EXPECT_EQ(order, (std::vector<std::string>{"prints first", "recents", "prints second"}));
    EXPECT_FALSE(anyOnMain);
    ASSERT_EQ(prints.load().favorites.size(), 1u);
    EXPECT_EQ(prints.load().favorites[0].name, "Second");
    EXPECT_EQ(recents.load(), sessions);
}

TEST_F(Persister, AFailedWriteDoesNotBreakTheChain)
{
    const PrintLibraryStore prints;
    // The save logs its failure instead of throwing, so for the persister this write ends like any
    // other.
    persister_.enqueue([prints] { prints.save({.favorites = {print("Bad\xff")}}); });
    persister_.enqueue([prints] { prints.save({.favorites = {print("Good")}}); });

    settle();

    ASSERT_EQ(prints.load().favorites.size(), 1u);
    EXPECT_EQ(prints.load().favorites[0].name, "Good");
    // The one line belongs to the bad text; the write after it succeeds and logs nothing.
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_TRUE(log_.lines()[0].starts_with("PrintLibraryStore: save failed — "));
}

} // namespace
} // namespace quenda
