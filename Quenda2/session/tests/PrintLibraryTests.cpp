/*
 * Drives a print library manager against a real store in a temporary folder and checks favourites,
 * presets and dismissed categories both in memory and on disk. A change alters the manager's
 * memory at once and is handed to a background persister, which calls the store later. Tests
 * therefore drain the persister with settle() before they read the save count or the file. Files
 * that stand for an earlier run are written through a separate store, so they do not add to the
 * count. Analytics signals arrive through one process-wide handler that the fixture sets and
 * clears around each test.
 */
#include <Quenda2/session/BackgroundPersister.h>
#include <Quenda2/session/PrintLibraryManager.h>

#include "SessionTestSupport.h"
#include "tests/support/FixtureSupport.h"

#include <SystemKit/coding/Codec.h>
#include <TestSupport/Async.h>

#include <analytics/signals/AnalyticsSignal.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quenda {
namespace {

namespace fs = std::filesystem;
using analytics::AnalyticsSignal;
using test::namesOf;
using test::print;

// The real store, counting its saves; a test may hold the saves until it releases them.
class CountingStore final : public PrintLibraryStoring {
public:
    explicit CountingStore(fs::path file) : inner(std::move(file)) {}

    PrintLibrarySnapshot load() const override { return inner.load(); }
    // Runs off the test's thread: a test can hold a save and go on to release it itself, which
    // would deadlock if the manager saved inline.
    void save(const PrintLibrarySnapshot& snapshot) const override
    {
        // A test sets this before the call that hands over the write; nothing else orders the
        // assignment against the background read.
        if (held) {
            held->wait();
        }
        inner.save(snapshot);
        // Raised only after the inner save has returned, so a counted save has already been
        // through the real store.
        ++saves;
    }

    PrintLibraryStore inner;
    // Atomic because it is raised during background saves and read by the test, mutable because
    // saving is const.
    mutable std::atomic<int> saves = 0;
    // Shared so that several saves can wait on the same release. Once the promise is fulfilled,
    // later saves pass straight through, so no test has to clear it.
    std::optional<std::shared_future<void>> held;
};

// Gives each test an empty folder, one counting store and one persister. Managers are made by the
// tests, since many must put a file in place before the manager loads it.
class PrintLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler captures the fixture and is global, so it has to be cleared before the
        // fixture goes.
        analytics::analyticsSignalHandler() = [this](const AnalyticsSignal& s) { signals_.push_back(s); };
    }
    void TearDown() override
    {
        // Drained first, so that no write is still running when the store and the temporary folder
        // are destroyed.
        settle();
        analytics::analyticsSignalHandler() = nullptr;
    }

    fs::path file() const { return root_.path() / "prints.vbin"; }
    // Stores a library as an earlier run left it.
    void storeLibrary(const PrintLibrarySnapshot& snapshot) const { PrintLibraryStore(file()).save(snapshot); }
    // Reads through a fresh store, so the result comes from the file and not from what a manager
    // holds.
    PrintLibrarySnapshot stored() const { return PrintLibraryStore(file()).load(); }
    std::unique_ptr<PrintLibraryManager> makeManager()
    {
        return std::make_unique<PrintLibraryManager>(store_, persister_);
    }
    // Lets every write handed over finish and its count reach the manager.
    void settle()
    {
        // The order matters: the writes end first, and the events run afterwards carry their
        // completion to the manager, which brings pendingWrites() down.
        quenda::test::runTask(persister_->drainedForTesting());
        quenda::test::drainEvents();
    }

    // Must stay declared above the store: members are initialised in this order, and the store's
    // initialiser calls file(), which reads this folder.
    testsupport::TemporaryFolder root_;
    std::shared_ptr<CountingStore> store_ = std::make_shared<CountingStore>(file());
    std::shared_ptr<BackgroundPersister> persister_ = std::make_shared<BackgroundPersister>();
    std::vector<AnalyticsSignal> signals_;
};

TEST_F(PrintLibrary, MarkingAFavouriteTwiceKeepsOneCopyWritesOnceAndReportsOnce)
{
    auto manager = makeManager();
    const Print drums = print("Drums");

    manager->setFavorite(drums, true);
    manager->setFavorite(drums, true);
    settle();

    EXPECT_EQ(namesOf(manager->favorites()), std::vector<std::string>{"Drums"});
    EXPECT_EQ(manager->favorites()[0], drums); // kept as given
    EXPECT_EQ(store_->saves, 1);
    EXPECT_EQ(signals_, std::vector{AnalyticsSignal::presetSaved(analytics::PresetType::favouriteSet)});
    EXPECT_EQ(namesOf(stored().favorites), std::vector<std::string>{"Drums"});
    EXPECT_EQ(manager->pendingWrites(), 0);
}

TEST_F(PrintLibrary, FavouritesAreTheSameByNameExactlyOrWithoutANameById)
{
    // Each print made by the helper gets its own id, so two prints without a name count as
    // different; only a copy shares the id.
    Print unnamed = print("");
    Print unnamedCopy = unnamed; // same id
    struct Case {
        const char* what;
        Print first;
        Print second;
        std::size_t favourites;
    };
    const std::vector<Case> cases{
        {"same name, other id", print("Drums"), print("Drums"), 1},
        {"names differing in case", print("Drums"), print("drums"), 2},
        {"names differing in spaces", print("Drums"), print("Drums "), 2},
        {"two unnamed prints", print(""), print(""), 2},
        {"one unnamed print twice", unnamed, unnamedCopy, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one file, so each must begin without the favourites the one before it
        // saved.
        fs::remove(file());
        auto manager = makeManager();

        manager->setFavorite(c.first, true);
        manager->setFavorite(c.second, true);

        EXPECT_EQ(manager->favorites().size(), c.favourites);
        // Without this, a late write could bring the file back after the next case has removed it.
        settle();
    }
}

TEST_F(PrintLibrary, ForgettingByNameIgnoresCaseAndUndismissesTheCategories)
{
    // GIVEN favourites Drums, drums and Vocals and two dismissed categories
    auto manager = makeManager();
    // Marking compares names exactly, so Drums and drums are both kept here, while forgetting
    // below treats them as one name.
    for (const char* name : {"Drums", "drums", "Vocals"}) {
        manager->setFavorite(print(name), true);
    }
    manager->assignDismissedCategoryIDs({"drums", "fx"});
    // The comma makes the drain happen before the count is read; read the other way round, writes
    // still under way would be missed.
    const int savesBefore = (settle(), store_->saves.load());

    // WHEN the shipped favourite DRUMS and its category are forgotten
    manager->forgetFavorites({"DRUMS"}, {"drums"});
    settle();

    // THEN both spellings go, the category is offered again, and the library is written
    EXPECT_EQ(namesOf(manager->favorites()), std::vector<std::string>{"Vocals"});
    EXPECT_EQ(manager->dismissedCategoryIDs(), std::set<std::string>{"fx"});
    // Favourites and dismissed categories change in one call and cost a single write.
    EXPECT_EQ(store_->saves, savesBefore + 1);
    EXPECT_EQ(stored().dismissedCategoryIDs, std::set<std::string>{"fx"});

    // AND forgetting what is not there still writes
    manager->forgetFavorites({"Keys"}, {});
    settle();
    EXPECT_EQ(store_->saves, savesBefore + 2);
}

TEST_F(PrintLibrary, ArchivedFavouritesAreMergedInAtLoadAndWrittenBack)
{
    // GIVEN a file with archived Bass and Drums and favourites Drums and Vocals
    storeLibrary({.favorites = {print("Drums"), print("Vocals")},
                  .archivedFavorites = {print("Bass"), print("Drums", "1:00")},
                  .isFavoritesArchived = true});

    // WHEN the library loads
    auto manager = makeManager();
    // The constructor has already handed the merged library over; the count stays up until
    // settle() lets the completion reach the manager.
    EXPECT_EQ(manager->pendingWrites(), 1);
    settle();

    // THEN the archived copy of Drums wins and stands in the archive's order
    EXPECT_EQ(namesOf(manager->favorites()), (std::vector<std::string>{"Bass", "Drums", "Vocals"}));
    // The start time tells the two copies apart: archived Bass and Drums come first, the favourite
    // Drums is dropped as a duplicate, and Vocals follows because the archive lacks it.
    EXPECT_EQ(manager->favorites()[1].startTime, "1:00");
    EXPECT_TRUE(manager->archivedFavorites().empty());
    EXPECT_FALSE(manager->isFavoritesArchived());
    // AND it was written back at once
    EXPECT_EQ(store_->saves, 1);
    const PrintLibrarySnapshot onDisk = stored();
    EXPECT_EQ(namesOf(onDisk.favorites), (std::vector<std::string>{"Bass", "Drums", "Vocals"}));
    EXPECT_TRUE(onDisk.archivedFavorites.empty());
    EXPECT_FALSE(onDisk.isFavoritesArchived);
}

TEST_F(PrintLibrary, TheArchiveFlagAloneIsClearedAndWrittenButAPlainLibraryIsNotWrittenAtLoad)
{
    struct Case {
        bool archived;
        int saves;
    };
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.archived);
        storeLibrary({.favorites = {print("Drums")}, .isFavoritesArchived = c.archived});
        // The counting store is shared by both cases, so the first case's save must not be counted
        // in the second.
        store_->saves = 0;

        auto manager = makeManager();
        settle();

        EXPECT_FALSE(manager->isFavoritesArchived());
        EXPECT_EQ(namesOf(manager->favorites()), std::vector<std::string>{"Drums"});
        EXPECT_EQ(store_->saves, c.saves);
        EXPECT_FALSE(stored().isFavoritesArchived);
    }
}

TEST_F(PrintLibrary, ALibraryWrittenBeforeTheArchiveExistedLoads)
{
    // GIVEN a file with only the first three keys
    const ExportPreset preset{QUuid::createUuid(), "Stems", {}};
    // Built key by key because saving through the store would not leave a file that lacks the two
    // archive fields. Loading has to take those as an empty list and false.
    sk::coding::Object old;
    old.set("favorites", sk::coding::encode(std::vector<Print>{print("Drums")}));
    old.set("presets", sk::coding::encode(std::vector<ExportPreset>{preset}));
    old.set("dismissedCategoryIDs", sk::coding::encode(std::vector<std::string>{"fx"}));
    const sk::Data bytes = sk::coding::writeBinaryPlist(sk::coding::Value(std::move(old)));
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before the manager loads them.
    std::ofstream(file(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    auto manager = makeManager();
    settle();

    EXPECT_EQ(namesOf(manager->favorites()), std::vector<std::string>{"Drums"});
    EXPECT_EQ(manager->presets(), std::vector<ExportPreset>{preset});
    EXPECT_EQ(manager->dismissedCategoryIDs(), std::set<std::string>{"fx"});
    EXPECT_TRUE(manager->archivedFavorites().empty());
    EXPECT_FALSE(manager->isFavoritesArchived());
    EXPECT_EQ(store_->saves, 0);
}

TEST_F(PrintLibrary, ReloadIsRefusedWhileAWriteIsPendingAndTakesTheFileAfterwards)
{
    // GIVEN a library of Drums, and the file then changed behind it to Vocals
    storeLibrary({.favorites = {print("Drums")}});
    auto manager = makeManager();
    storeLibrary({.favorites = {print("Vocals")}});

    // WHEN the library is written with the write held, and reloaded meanwhile
    std::promise<void> release;
    // Set before persist(), so the save is sure to stop and the write is still pending when
    // reload() is called.
    store_->held = release.get_future().share();
    manager->persist();
    manager->reload();

    // THEN nothing changes
    EXPECT_EQ(manager->pendingWrites(), 1);
    EXPECT_EQ(namesOf(manager->favorites()), std::vector<std::string>{"Drums"});

    // WHEN the write finishes and the file changes again
    release.set_value();
    // The released write puts the manager's Drums over the Vocals stored earlier, which is why the
    // file is changed a second time below.
    settle();
    EXPECT_EQ(manager->pendingWrites(), 0);
    storeLibrary({.favorites = {print("Vocals")}});
    manager->reload();

    // THEN the reload takes the file
    EXPECT_EQ(namesOf(manager->favorites()), std::vector<std::string>{"Vocals"});
}

TEST_F(PrintLibrary, ReloadTellsObserversOnlyOfFieldsThatChanged)
{
    storeLibrary({.favorites = {print("Drums")}, .dismissedCategoryIDs = {"fx"}});
    auto manager = makeManager();
    storeLibrary({.favorites = {print("Drums")}, .dismissedCategoryIDs = {"fx", "vocals"}});
    QSignalSpy favorites(manager.get(), &PrintLibraryManager::favoritesChanged);
    QSignalSpy dismissed(manager.get(), &PrintLibraryManager::dismissedCategoryIDsChanged);
    QSignalSpy presets(manager.get(), &PrintLibraryManager::presetsChanged);
    QSignalSpy archived(manager.get(), &PrintLibraryManager::archivedFavoritesChanged);
    QSignalSpy flag(manager.get(), &PrintLibraryManager::isFavoritesArchivedChanged);

    manager->reload();

    EXPECT_EQ(dismissed.count(), 1);
    // Counts cannot be negative, so a sum of zero proves that none of the three signals was sent.
    EXPECT_EQ(presets.count() + archived.count() + flag.count(), 0);
    EXPECT_EQ(manager->dismissedCategoryIDs(), (std::set<std::string>{"fx", "vocals"}));
    // the favourites read back with new ids, so they count as changed
    EXPECT_EQ(favorites.count(), 1);
}

TEST_F(PrintLibrary, AfterReloadUnnamedFavouritesCarryNewIds)
{
    auto manager = makeManager();
    const Print unnamed = print("");
    manager->setFavorite(unnamed, true);
    // A reload is refused while a write is pending, so the ids would stay the same without this.
    settle();

    manager->reload();

    ASSERT_EQ(manager->favorites().size(), 1u);
    EXPECT_NE(manager->favorites()[0].id, unnamed.id);
    // so the print taken before the reload no longer matches: it is added again
    manager->setFavorite(unnamed, true);
    EXPECT_EQ(manager->favorites().size(), 2u);
}

TEST_F(PrintLibrary, AnEmptyOrMissingFileNeverEmptiesTheLibraryInMemory)
{
    auto manager = makeManager();
    manager->setFavorite(print("Drums"), true);
    settle();
    // With no file the store loads an empty library, which the reload must not take over the one
    // held in memory.
    fs::remove(file());

    manager->reload();
    EXPECT_EQ(namesOf(manager->favorites()), std::vector<std::string>{"Drums"});

    // AND with both empty, a reload changes nothing and writes nothing
    auto empty =
        std::make_unique<PrintLibraryManager>(std::make_shared<CountingStore>(root_.path() / "none.vbin"), persister_);
    QSignalSpy favorites(empty.get(), &PrintLibraryManager::favoritesChanged);
    empty->reload();
    settle();
    EXPECT_EQ(favorites.count(), 0);
    EXPECT_EQ(empty->pendingWrites(), 0);
    EXPECT_FALSE(fs::exists(root_.path() / "none.vbin"));
}

TEST_F(PrintLibrary, SavingAFavouriteReplacesByIdThenByIdentityElseAppends)
{
    auto manager = makeManager();
    // The cases build on one another: the first renames Vocals to Lead Vocals, and the later two
    // expect that name in their lists.
    manager->setFavorites({print("Bass"), print("Drums"), print("Vocals")});
    const QUuid thirdId = manager->favorites()[2].id;
    struct Case {
        const char* what;
        Print print;
        std::vector<std::string> names;
        std::size_t replacedAt;
    };
    Print sameId = print("Lead Vocals");
    // Id wins over name: Lead Vocals matches no favourite by name, yet replaces the third in place
    // because it carries its id.
    sameId.id = thirdId;
    const std::vector<Case> cases{
        {"the third's id", sameId, {"Bass", "Drums", "Lead Vocals"}, 2},
        {"a new id with Drums' name", print("Drums", "2:00"), {"Bass", "Drums", "Lead Vocals"}, 1},
        {"a new id and a new name", print("Keys"), {"Bass", "Drums", "Lead Vocals", "Keys"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int savesBefore = (settle(), store_->saves.load());

        manager->saveFavorite(c.print);
        settle();

        EXPECT_EQ(namesOf(manager->favorites()), c.names);
        EXPECT_EQ(manager->favorites()[c.replacedAt], c.print);
        EXPECT_EQ(store_->saves, savesBefore + 1);
    }
}

TEST_F(PrintLibrary, UnmarkingWritesEvenWhenThePrintWasNoFavourite)
{
    auto manager = makeManager();
    // Setting the whole list keeps both Drums, unlike marking one at a time, which gives the later
    // unmarking two to remove.
    manager->setFavorites({print("Drums"), print("Vocals"), print("Drums")});
    settle();
    const int savesBefore = store_->saves;

    manager->setFavorite(print("Keys"), false);
    settle();
    EXPECT_EQ(store_->saves, savesBefore + 1);

    // every print of the identity goes, the others keep their order
    manager->setFavorite(print("Drums"), false);
    settle();
    EXPECT_EQ(namesOf(manager->favorites()), std::vector<std::string>{"Vocals"});
    // Neither setting the list nor unmarking reports a signal; marking a new favourite does.
    EXPECT_TRUE(signals_.empty());
}

TEST_F(PrintLibrary, SettingTheSameFavouritesWritesNothing)
{
    auto manager = makeManager();
    manager->setFavorites({print("Drums")});
    settle();
    // Taken from the manager so that the ids agree too; a newly made Drums would have another id
    // and count as a change.
    const std::vector<Print> same = manager->favorites();

    manager->setFavorites(same);
    settle();

    EXPECT_EQ(store_->saves, 1);
}

TEST_F(PrintLibrary, WritesHandedOverBeforeTheManagerGoesStillLand)
{
    auto manager = makeManager();
    std::promise<void> release;
    store_->held = release.get_future().share();
    manager->setFavorite(print("Drums"), true);

    // The write is still held here, so it has to finish without the manager that asked for it. The
    // fixture keeps the persister and store alive.
    manager.reset();
    release.set_value();
    settle();

    EXPECT_EQ(namesOf(stored().favorites), std::vector<std::string>{"Drums"});
}

} // namespace
} // namespace quenda
