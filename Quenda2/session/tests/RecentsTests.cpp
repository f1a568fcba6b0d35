/*
 * Checks the list of recently used sessions: how recording, removing and loading keep it short,
 * newest first and free of duplicates, and when it reaches the disk. The manager changes its list
 * at once and hands the save to a background persister, so tests call settle() before they look at
 * the file or the save count. Entries are the same when their paths name the same file, whatever
 * their ids. Time comes from a virtual clock, which lets a test move it by an exact amount.
 */
#include <Quenda2/session/BackgroundPersister.h>
#include <Quenda2/session/RecentsManager.h>

#include "SessionTestSupport.h"
#include "tests/support/FixtureSupport.h"

#include <SystemKit/logging/Logger.h>
#include <SystemKit/time/VirtualTime.h>
#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace quenda {
namespace {

namespace fs = std::filesystem;
using test::namesOf;
using test::readBytes;
using namespace std::chrono_literals;

// The path is made up and no such session file is created, so the tests rely on paths being
// compared without the file existing.
ptk::SessionInfo session(const std::string& name)
{
    return {name, fs::path("/sessions") / name / (name + ".ptx"), 48000, 24};
}

// Every call draws a new id while the path follows from the name, so two entries for A differ by
// id alone. The track count of 8 is what later checks recognise.
RecentSession entry(const std::string& name, AppState operation = AppState::export_)
{
    return {QUuid::createUuid(), name, fs::path("/sessions") / name / (name + ".ptx"),
            operation,           8,    sk::Date{725760000.0}};
}

class CountingRecentsStore final : public RecentSessionsStoring {
public:
    explicit CountingRecentsStore(fs::path file) : inner(std::move(file)) {}
    std::vector<RecentSession> load() const override { return inner.load(); }
    void save(const std::vector<RecentSession>& sessions) const override
    {
        inner.save(sessions);
        ++saves;
    }

    RecentSessionsStore inner;
    // Raised after the inner save returns, possibly while the test thread reads it, hence atomic.
    mutable std::atomic<int> saves = 0;
};

class Recents : public ::testing::Test {
protected:
    // Lets the last writes end before the temporary folder and the store are destroyed.
    void TearDown() override { settle(); }

    fs::path file() const { return root_.path() / "recents.vbin"; }
    std::unique_ptr<RecentsManager> makeManager()
    {
        return std::make_unique<RecentsManager>(store_, persister_, time_);
    }
    void settle() { quenda::test::runTask(persister_->drainedForTesting()); }
    std::vector<RecentSession> stored() const { return RecentSessionsStore(file()).load(); }

    // Declared above the store because the store's initialiser calls file(), which needs the
    // folder's path.
    testsupport::TemporaryFolder root_;
    sk::VirtualTime time_;
    std::shared_ptr<CountingRecentsStore> store_ = std::make_shared<CountingRecentsStore>(file());
    std::shared_ptr<BackgroundPersister> persister_ = std::make_shared<BackgroundPersister>();
};

TEST_F(Recents, KeepsTheTenNewestNewestFirst)
{
    auto manager = makeManager();

    for (int i = 1; i <= 11; ++i) {
        manager->record(session("Song " + std::to_string(i)), AppState::export_, 4);
    }
    settle();

    const std::vector<std::string> expected{"Song 11", "Song 10", "Song 9", "Song 8", "Song 7",
                                            "Song 6",  "Song 5",  "Song 4", "Song 3", "Song 2"};
    EXPECT_EQ(namesOf(manager->recents()), expected);
    // Every call writes, including the eleventh, which pushes Song 1 out of the list of ten.
    EXPECT_EQ(store_->saves, 11);
    EXPECT_EQ(stored(), manager->recents()); // the file ends with the last call's list
}

TEST_F(Recents, RecordingASessionAgainMovesItToTheTopAsANewEntry)
{
    // GIVEN A recorded for export, then B
    auto manager = makeManager();
    manager->record(session("A"), AppState::export_, 4);
    manager->record(session("B"), AppState::organize, 2);
    // A copy, since recording A again replaces this entry in the manager's list.
    const RecentSession first = manager->recents()[1];

    // WHEN A is recorded again later for import
    time_.pause(90s);
    manager->record(session("A"), AppState::import_, 9);
    settle();

    // THEN it stands first with what the new call gave; the list does not grow
    ASSERT_EQ(namesOf(manager->recents()), (std::vector<std::string>{"A", "B"}));
    const RecentSession& again = manager->recents()[0];
    EXPECT_EQ(again.path, first.path);
    EXPECT_EQ(again.operation, AppState::import_);
    EXPECT_EQ(again.tracksCount, 9u);
    // Both times come from the virtual clock, so the difference is exactly the 90 seconds paused
    // above.
    EXPECT_EQ(again.openedAt, first.openedAt.addingSeconds(90));
    EXPECT_NE(again.id, first.id);
    EXPECT_EQ(store_->saves, 3);
}

TEST_F(Recents, CallsThatCannotMakeAnEntryChangeAndWriteNothing)
{
    auto manager = makeManager();
    manager->record(session("A"), AppState::export_, 4);
    settle();
    QSignalSpy changed(manager.get(), &RecentsManager::recentsChanged);
    ptk::SessionInfo unsaved = session("Untitled");
    // Without a path there is nothing to tell this session from others or to open it by, so it
    // gets no entry.
    unsaved.path.reset();

    manager->record(session("B"), AppState::dashboard, 4);
    manager->record(unsaved, AppState::export_, 4);
    manager->remove(entry("Gone"));
    settle();

    EXPECT_EQ(namesOf(manager->recents()), std::vector<std::string>{"A"});
    EXPECT_EQ(changed.count(), 0);
    // The one save is that of A; the dashboard call, the session without a path and the removal of
    // an unknown entry add none.
    EXPECT_EQ(store_->saves, 1);
}

TEST_F(Recents, RemovingAnEntryRemovesEveryEntryAtItsLocation)
{
    // GIVEN a stored list holding A twice (under different ids) and B
    RecentSession copy = entry("A");
    // Saved straight to the file, because recording through the manager would never leave A in the
    // list twice.
    RecentSessionsStore(file()).save({entry("A"), entry("B"), copy});
    auto manager = makeManager();

    manager->remove(copy);
    settle();

    EXPECT_EQ(namesOf(manager->recents()), std::vector<std::string>{"B"});
    EXPECT_EQ(namesOf(stored()), std::vector<std::string>{"B"});
}

TEST_F(Recents, OneFileSpelledAnotherWayKeepsOneEntryWhetherRecordedStoredOrRemoved)
{
    // GIVEN A recorded under its plain path, then again by spellings of the same file
    auto manager = makeManager();
    ptk::SessionInfo doubled = session("A");
    doubled.path = "/sessions//A/A.ptx";
    ptk::SessionInfo climbed = session("A");
    // Dropping the dot and following the double dot back out of B leaves /sessions/A/A.ptx, the
    // path A was first recorded under.
    climbed.path = "/sessions/B/../A/./A.ptx";
    manager->record(session("A"), AppState::export_, 4);
    manager->record(session("B"), AppState::export_, 4);
    manager->record(doubled, AppState::organize, 4);
    manager->record(climbed, AppState::export_, 5);

    // THEN A is there once, newest first, as it was recorded last
    ASSERT_EQ(namesOf(manager->recents()), (std::vector<std::string>{"A", "B"}));
    // Spellings are made equal only for comparing; the entry keeps the path as the last call gave
    // it.
    EXPECT_EQ(manager->recents().front().path, fs::path("/sessions/B/../A/./A.ptx"));
    EXPECT_EQ(manager->recents().front().tracksCount, 5u);

    // AND removing it by its plain path removes it
    manager->remove(entry("A"));
    EXPECT_EQ(namesOf(manager->recents()), std::vector<std::string>{"B"});
    // (the manager's own writes land before the file is written below)
    settle();

    // AND a stored list holding one file twice loads it once, the first kept
    RecentSession again = entry("B");
    again.path = "/sessions/B//B.ptx";
    again.tracksCount = 1;
    RecentSessionsStore(file()).save({entry("B"), entry("C"), again});
    // Normalising is called directly here, on what the store returns as written, with the second
    // spelling of B still in it.
    const std::vector<RecentSession> loaded = RecentsManager::normalized(RecentSessionsStore(file()).load());
    ASSERT_EQ(namesOf(loaded), (std::vector<std::string>{"B", "C"}));
    // The first B has 8 tracks and the repeated one 1, so 8 shows which was kept.
    EXPECT_EQ(loaded.front().tracksCount, 8u);
}

TEST_F(Recents, AStoredListIsShownNormalisedButLeftOnDiskUntilTheNextWrite)
{
    // GIVEN fourteen stored entries, the second and the fifth for the dashboard
    std::vector<RecentSession> fourteen;
    // Dashboard entries are dropped before the list is cut to ten. Of fourteen, twelve remain and
    // Songs 13 and 14 fall off; cutting first would leave only eight.
    for (int i = 1; i <= 14; ++i) {
        fourteen.push_back(
            entry("Song " + std::to_string(i), i == 2 || i == 5 ? AppState::dashboard : AppState::export_));
    }
    RecentSessionsStore(file()).save(fourteen);
    const sk::Data before = readBytes(file());

    auto manager = makeManager();
    settle();

    const std::vector<std::string> expected{"Song 1", "Song 3", "Song 4",  "Song 6",  "Song 7",
                                            "Song 8", "Song 9", "Song 10", "Song 11", "Song 12"};
    EXPECT_EQ(namesOf(manager->recents()), expected);
    // Comparing bytes shows that loading did not rewrite the file, even though the list shown
    // differs from the stored one.
    EXPECT_EQ(readBytes(file()), before);
    EXPECT_EQ(store_->saves, 0);
}

TEST_F(Recents, AStoredListWithAnIncompleteEntryLoadsEmptyAndIsLogged)
{
    sk::coding::Object lacking = *sk::coding::encode(entry("A")).as<sk::coding::Object>();
    lacking.remove("tracksCount");
    // A sound entry stands first, so an empty result shows that one bad entry costs the whole list
    // and not just itself.
    const sk::Data bytes = sk::coding::writeBinaryPlist(
        sk::coding::Value(sk::coding::Array{sk::coding::encode(entry("B")), sk::coding::Value(lacking)}));
    std::ofstream(file(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Has to exist before the manager is made, since the constructor is what loads the file.
    sk::log::ScopedCapture log;

    auto manager = makeManager();

    EXPECT_TRUE(manager->recents().empty());
    const std::vector<std::string> lines = log.lines();
    // An undecodable file gives two log lines, as it is also moved aside; the load failure is the
    // second.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[1].starts_with("RecentSessionsStore: load failed, resetting to empty — keyNotFound")) << lines[1];
}

} // namespace
} // namespace quenda
