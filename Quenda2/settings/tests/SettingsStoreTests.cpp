/*
 * Drives a SettingsStore over a recording backend and a virtual clock, so the moment of a write
 * can be checked as exactly as its content. Edits show in the store at once, but import defaults
 * and export categories reach the backend only 300 ms after the last edit, while a source mode
 * change is written immediately. A test fills the backend, calls StoreWorld::make to build the
 * store from it, edits, advances the clock and then looks at the recorded writes. Other tests
 * cover the category rules: moving words, refusing removals, unknown ids, resets and presets.
 */
#include "CategoryBuilders.h"
#include "RecordingSettings.h"

#include <Quenda2/settings/ImportPresetCodec.h>
#include <Quenda2/settings/SettingsStore.h>

#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace quenda::test {
namespace {

using namespace std::chrono_literals;
using What = RecordingSettings::Write::What;

ExportCategory exportCategory(std::string id, std::string name)
{
    ExportCategory c;
    c.id = std::move(id);
    c.categoryName = std::move(name);
    return c;
}

// Differs from the defaults StoreWorld starts with in ids, words and template, so a store in these
// tests begins customised and a reset has something to change.
ImportDefaults shippedForTests()
{
    ImportDefaults d;
    d.categories = {category("drums", "Drums", {builtIn("kick")}), category("bass", "Bass", {builtIn("bass")})};
    d.templateName = "Velto Template";
    d.templatePath = "/shipped/Velto_Template.ptx";
    return d;
}

// Members are destroyed in reverse order, so the store goes before the clock it holds a pointer
// to; keep time declared ahead of store. The backend is shared, so it can still be inspected after
// a test drops the store.
struct StoreWorld {
    sk::VirtualTime time;
    std::shared_ptr<RecordingSettings> settings = std::make_shared<RecordingSettings>();
    std::unique_ptr<SettingsStore> store;

    StoreWorld()
    {
        settings->defaults.categories = {category("a", "Drums", {builtIn("kick"), builtIn("Snare")}),
                                         category("b", "Perc")};
        // The export ids differ from the import ids a and b, so looking in the wrong list finds
        // nothing.
        settings->categories = {exportCategory("x", "Drums"), exportCategory("y", "Bass")};
    }
    // Call this after setting up the backend, because the store reads its values when it is
    // created. A second call builds the new store before the old one is destroyed, so a test that
    // wants the old one gone first resets it itself.
    SettingsStore& make()
    {
        store = std::make_unique<SettingsStore>(
            settings, SettingsStore::Options{&time, [] { return shippedForTests(); }, false});
        return *store;
    }
    // Reads the store and not the backend, so edits show before they are written. An unknown id
    // and a category without words both give an empty list.
    std::vector<std::string> wordsOf(const std::string& id) const
    {
        std::vector<std::string> out;
        for (const auto& c : store->importDefaults().categories) {
            if (c.id == id) {
                for (const auto& w : c.instruments) {
                    out.push_back(w.id);
                }
            }
        }
        return out;
    }
};

TEST(SettingsStore, creatingAStoreReadsTheThreeValuesAndWritesNothing)
{
    StoreWorld w;
    w.settings->sourceMode = ExportCategorySourceMode::folders;
    SettingsStore& store = w.make();
    // A second is well past the 300 ms delay, so a write scheduled during creation would have
    // appeared.
    w.time.advance(1s);
    EXPECT_TRUE(w.settings->writes.empty());
    EXPECT_EQ(store.importDefaults().categories.size(), 2U);
    EXPECT_EQ(store.exportCategories().size(), 2U);
    EXPECT_EQ(store.exportCategorySourceMode(), ExportCategorySourceMode::folders);
}

TEST(SettingsStore, aBurstOfEditsIsWrittenOnceWithItsLastValue300msAfterTheLastEdit)
{
    StoreWorld w;
    SettingsStore& store = w.make();
    // The edits fall at 0, 100 and so on up to 900 ms, and the loop leaves the clock at 1000.
    // Counted from the last edit the write is due at 1200: 199 ms more reaches 1199 with nothing
    // written, and the last millisecond releases it.
    for (int i = 0; i < 10; ++i) {
        store.modifyImportDefaults([&](ImportDefaults& d) { d.categories[0].name = "Name " + std::to_string(i); });
        w.time.advance(100ms);
    }
    EXPECT_TRUE(w.settings->writes.empty());
    w.time.advance(199ms);
    EXPECT_TRUE(w.settings->writes.empty());
    w.time.advance(1ms);
    ASSERT_EQ(w.settings->whats(), std::vector<What>{What::importDefaults});
    EXPECT_EQ(w.settings->writes[0].defaults.categories[0].name, "Name 9");
}

TEST(SettingsStore, exportCategoriesTakeTheSecondOfTwoEdits200msApartAndEqualValuesStillWrite)
{
    StoreWorld w;
    SettingsStore& store = w.make();
    // This edit alone would be written at 300 ms. The second one, at 200, moves the write to 500,
    // which the next advance just reaches, so one write carries "Two".
    store.setExportCategoryName("x", "One");
    w.time.advance(200ms);
    store.setExportCategoryName("x", "Two");
    w.time.advance(300ms);
    ASSERT_EQ(w.settings->whats(), std::vector<What>{What::exportCategories});
    EXPECT_EQ(w.settings->writes[0].categories[0].categoryName, "Two");

    // Setting the list to its present value still schedules a write, as the store does not skip
    // equal values.
    store.setExportCategories(store.exportCategories());
    w.time.advance(300ms);
    EXPECT_EQ(w.settings->writes.size(), 2U);
}

TEST(SettingsStore, everySourceModeChangeIsWrittenAtOnce)
{
    StoreWorld w;
    SettingsStore& store = w.make();
    // The clock never moves in this test, so both writes must happen inside the calls, including
    // the second, which repeats the same mode.
    store.setExportCategorySourceMode(ExportCategorySourceMode::folders);
    store.setExportCategorySourceMode(ExportCategorySourceMode::folders);
    ASSERT_EQ(w.settings->whats(), (std::vector<What>{What::sourceMode, What::sourceMode}));
    EXPECT_EQ(w.settings->writes[1].mode, ExportCategorySourceMode::folders);
}

TEST(SettingsStore, savingWritesAllThreeAtOnceAndTheWaitingWriteStillFollows)
{
    StoreWorld w;
    SettingsStore& store = w.make();
    store.saveAll();
    EXPECT_EQ(w.settings->whats(), (std::vector<What>{What::importDefaults, What::exportCategories, What::sourceMode}));

    w.settings->writes.clear();
    store.modifyImportDefaults([](ImportDefaults& d) { d.categories[0].name = "Edited"; });
    // Saving writes the edit now but does not cancel the write already waiting for it. That one
    // arrives as the fourth, and it holds only the import defaults because nothing else was
    // edited.
    store.saveAll();
    ASSERT_EQ(w.settings->writes.size(), 3U);
    EXPECT_EQ(w.settings->writes[0].defaults.categories[0].name, "Edited");
    w.time.advance(300ms);
    ASSERT_EQ(w.settings->writes.size(), 4U);
    EXPECT_EQ(w.settings->writes[3].what, What::importDefaults);
}

TEST(SettingsStore, anEditMadeJustBeforeTheStoreGoesIsKeptOnlyByASave)
{
    StoreWorld w;
    w.make().modifyImportDefaults([](ImportDefaults& d) { d.categories[0].name = "Lost"; });
    w.time.advance(100ms);
    // Destroying the store at 100 ms drops the write due at 300, as the store does not write out
    // waiting edits when it goes. Advancing the clock afterwards also shows that nothing fires for
    // the destroyed store.
    w.store.reset();
    w.time.advance(1s);
    EXPECT_TRUE(w.settings->writes.empty());

    SettingsStore& again = w.make();
    again.modifyImportDefaults([](ImportDefaults& d) { d.categories[0].name = "Kept"; });
    w.time.advance(100ms);
    // Whoever lets a store go must save first if recent edits are to survive.
    again.saveAll();
    w.store.reset();
    w.time.advance(1s);
    EXPECT_EQ(w.settings->defaults.categories[0].name, "Kept");
}

TEST(SettingsStore, claimingAWordMovesItFromEveryOtherCategoryOnce)
{
    StoreWorld w;
    SettingsStore& store = w.make();
    // "Kicks" and "kick" count as the same word, so the claim removes "kick" from a, leaves
    // "Snare" there and gives b the spelling that was claimed.
    store.claim(builtIn("Kicks"), "b");
    EXPECT_EQ(w.wordsOf("a"), std::vector<std::string>{"Snare"});
    EXPECT_EQ(w.wordsOf("b"), std::vector<std::string>{"Kicks"});
    // Category b already owns this word as "Kicks", so nothing is added and the earlier spelling
    // stays.
    store.claim(builtIn("kick"), "b");
    EXPECT_EQ(w.wordsOf("b"), std::vector<std::string>{"Kicks"});
}

TEST(SettingsStore, claimingForAnUnknownIdChangesNoCategory)
{
    StoreWorld w;
    SettingsStore& store = w.make();
    const ImportDefaults before = store.importDefaults();
    // The word matches one that a owns. If it were taken away before the target id was checked, it
    // would be lost with no new owner.
    store.claim(builtIn("Kicks"), "nobody");
    EXPECT_EQ(store.importDefaults(), before);
}

TEST(SettingsStore, theOwnerOfAWordIsTheFirstOtherCategoryByIdOrName)
{
    StoreWorld w;
    w.settings->defaults.categories = {category("a", "Drums", {InstrumentType{"kick", "Bass Drum", false}}),
                                       category("b", "Perc", {builtIn("kick")}), category("c", "Keys")};
    SettingsStore& store = w.make();
    // Both a and b hold kick, and the first in list order wins. "Kicks" matches the id, while
    // "bass drum" on the next line matches the name regardless of letter case.
    EXPECT_EQ(store.ownerOfWord("Kicks", "c"), "Drums");
    EXPECT_EQ(store.ownerOfWord("bass drum", "c"), "Drums");
    // The category passed in is left out of the search, so the answer moves on from a to b.
    EXPECT_EQ(store.ownerOfWord("kick", "a"), "Perc");
    EXPECT_EQ(store.ownerOfWord("organ", "c"), std::nullopt);
}

TEST(SettingsStore, fillingWordsTakesTheProposalWithoutDuplicatesAndFromTheOthers)
{
    StoreWorld w;
    w.settings->defaults.categories = {category("a", "Drums", {builtIn("kick")}), category("b", "Other"),
                                       category("c", "Zzzq")};
    SettingsStore& store = w.make();
    const ImportDefaults before = store.importDefaults();
    // The name "Zzzq" yields no proposal, so the fill leaves every category as it was.
    store.fillInstruments("c");
    EXPECT_EQ(store.importDefaults(), before);

    store.claim(builtIn("kick"), "b");
    store.claim(builtIn("kick"), "a");
    // Writes the word straight into b, past claim, so that a and b both hold it. Claiming alone
    // would not lead to this state.
    store.modifyImportDefaults([](ImportDefaults& d) { d.categories[1].instruments = {builtIn("kick")}; });
    store.fillInstruments("a");
    const auto words = w.wordsOf("a");
    // The fill adds words to those a already has, keeps a single "kick" and takes the copy away
    // from b.
    EXPECT_EQ(std::count(words.begin(), words.end(), "kick"), 1);
    EXPECT_GT(words.size(), 1U);
    EXPECT_TRUE(w.wordsOf("b").empty());
}

TEST(SettingsStore, stripSilenceTakesTheGivenValueAndStripValuesGoToAllWithAnEmptySet)
{
    StoreWorld w;
    SettingsStore& store = w.make();
    // An empty set selects no category here, but in applyStripParams below it selects all of them.
    store.setStripSilence(true, {});
    EXPECT_FALSE(store.importDefaults().categories[0].stripSilence);
    // The id "ghost" belongs to no category and is ignored, without stopping the change to a.
    store.setStripSilence(true, {"a", "ghost"});
    EXPECT_TRUE(store.importDefaults().categories[0].stripSilence);
    EXPECT_FALSE(store.importDefaults().categories[1].stripSilence);
    store.setStripSilence(false, {"a"});
    EXPECT_FALSE(store.importDefaults().categories[0].stripSilence);

    // Makes the two flags differ, so the last checks can show that applying parameters leaves the
    // flags alone.
    store.setStripSilence(true, {"b"});
    const StripSilenceParams params{-40.0F, 0.25, 5, 10};
    store.applyStripParams(params, {});
    for (const auto& c : store.importDefaults().categories) {
        EXPECT_EQ(c.stripParams, params);
    }
    EXPECT_FALSE(store.importDefaults().categories[0].stripSilence);
    EXPECT_TRUE(store.importDefaults().categories[1].stripSilence);
}

TEST(SettingsStore, aRemovalThatWouldLeaveNoCategoryIsRefused)
{
    // When left equals the number of ids, the removal was refused or matched nothing. In both
    // situations the canRemove calls must answer false.
    struct Case {
        std::vector<std::string> ids; // of the categories in the list
        std::set<std::string> removed;
        std::size_t left;
    };
    // A refusal is all or nothing: removing a, b and c from a and b keeps both. What counts is the
    // entries that would remain, not the number of ids given: removing a from a, a would leave
    // none and is refused, while from a, a, b it leaves b.
    const std::vector<Case> cases{
        {{"a", "b"}, {}, 2},
        {{"a", "b"}, {"a", "b"}, 2},
        {{"a", "b"}, {"a", "b", "c"}, 2},
        {{"a", "b"}, {"b"}, 1},
        {{"a", "b"}, {"b", "ghost"}, 1},
        {{"a", "b"}, {"ghost"}, 2},
        {{"a", "a"}, {"a"}, 2}, // duplicate ids: one id would take both
        {{"a", "a", "b"}, {"a"}, 1},
    };
    for (const Case& c : cases) {
        StoreWorld w;
        w.settings->defaults.categories.clear();
        w.settings->categories.clear();
        for (const auto& id : c.ids) {
            w.settings->defaults.categories.push_back(category(id, id));
            w.settings->categories.push_back(exportCategory(id, id));
        }
        SettingsStore& store = w.make();
        EXPECT_EQ(store.canRemoveImportCategories(c.removed), c.left < c.ids.size());
        EXPECT_EQ(store.canRemoveExportCategories(c.removed), c.left < c.ids.size());
        // Called whatever canRemove answered, so the refusal must be in the removal itself and not
        // only in the query.
        store.removeImportCategories(c.removed);
        store.removeExportCategories(c.removed);
        EXPECT_EQ(store.importDefaults().categories.size(), c.left);
        EXPECT_EQ(store.exportCategories().size(), c.left);
    }
}

TEST(SettingsStore, newCategoriesHaveTheirFixedFieldsAndAFreshId)
{
    StoreWorld w;
    SettingsStore& store = w.make();
    store.addImportCategory();
    store.addExportCategory();
    const ImportCategoryDefault& added = store.importDefaults().categories.back();
    EXPECT_EQ(added.name, "New category");
    EXPECT_EQ(added.colorArgb, 0xFFFF6B3DU);
    EXPECT_EQ(added.stripParams, (StripSilenceParams{-50.0F, 0.1, 0, 0}));
    EXPECT_FALSE(added.stripSilence);
    // The id is new each time, so only its length and its difference from the other new id can be
    // checked.
    EXPECT_EQ(added.id.size(), 36U);
    const ExportCategory& exported = store.exportCategories().back();
    EXPECT_EQ(exported.categoryName, "New category");
    EXPECT_EQ(exported.colorArgb, 0xFFFF6B3DU);
    EXPECT_FALSE(exported.routeOutput.has_value());
    EXPECT_EQ(exported.mode, Mode::solo);
    EXPECT_NE(exported.id, added.id);
}

TEST(SettingsStore, exportFieldsAreFoundByIdAtEachAccessWithFallbacks)
{
    StoreWorld w;
    SettingsStore& store = w.make();
    // For an unknown id the getters give fixed fallbacks instead of failing, so a caller cannot
    // tell a missing category from one that holds these values.
    EXPECT_EQ(store.exportCategoryColor("ghost"), 0xFF8E8E93U);
    EXPECT_EQ(store.exportCategoryName("ghost"), "");
    EXPECT_EQ(store.exportCategoryRoute("ghost"), std::nullopt);
    EXPECT_TRUE(store.exportCategoryFolders("ghost").empty());
    const auto before = store.exportCategories();
    // Setting a field of an unknown id is ignored and does not create a category.
    store.setExportCategoryColor("ghost", 0xFF000000);
    store.setExportCategoryName("ghost", "Nobody");
    EXPECT_EQ(store.exportCategories(), before);

    store.setExportCategoryRoute("y", RouteOutput{"Bass Bus"});
    store.setExportCategoryFolders("y", {"Bass"});
    store.setExportCategoryColor("y", 0xFF112233);
    EXPECT_EQ(store.exportCategoryRoute("y")->name, "Bass Bus");
    EXPECT_EQ(store.exportCategoryFolders("y"), std::vector<std::string>{"Bass"});
    EXPECT_EQ(store.exportCategoryColor("y"), 0xFF112233U);
    // Compares the neighbour as a whole, so an edit that touched the wrong category would show.
    EXPECT_EQ(store.exportCategories()[0], before[0]);
}

TEST(SettingsStore, resettingToTheShippedDefaultsKeepsTheModesAndWritesOnce)
{
    StoreWorld w;
    w.settings->defaults.mode = ImportMode::matchTemplate;
    w.settings->sourceMode = ExportCategorySourceMode::folders;
    SettingsStore& store = w.make();
    EXPECT_TRUE(store.isImportCustomised());
    store.resetToShippedDefaults();
    // The import mode kept by the reset does not count as a customisation.
    EXPECT_FALSE(store.isImportCustomised());
    EXPECT_EQ(store.importDefaults().mode, ImportMode::matchTemplate);
    EXPECT_EQ(store.exportCategorySourceMode(), ExportCategorySourceMode::folders);
    ASSERT_EQ(store.exportCategories().size(), 2U);
    EXPECT_EQ(store.exportCategories()[0].categoryName, "Drums");
    w.time.advance(300ms);
    // Both lists are written once after the delay. There is no source mode entry, because the
    // reset leaves that mode alone.
    EXPECT_EQ(w.settings->whats(), (std::vector<What>{What::importDefaults, What::exportCategories}));
}

TEST(SettingsStore, restoringAllReadsTheBackendsDefaultsAndWritesThemBack)
{
    StoreWorld w;
    w.settings->sourceMode = ExportCategorySourceMode::folders;
    w.settings->defaultsAfterReset = shippedForTests();
    // One category that is in neither the starting nor the shipped lists: a result of size 1 shows
    // that the export list came from the backend and was not derived from the two shipped
    // categories.
    w.settings->categoriesAfterReset = {exportCategory("z", "Mix")};
    SettingsStore& store = w.make();
    store.restoreAll();
    EXPECT_EQ(w.settings->resets, 1);
    EXPECT_EQ(store.importDefaults(), shippedForTests());
    EXPECT_EQ(store.exportCategories().size(), 1U);
    // Unlike resetToShippedDefaults, restoring does not keep the source mode.
    EXPECT_EQ(store.exportCategorySourceMode(), ExportCategorySourceMode::routing);
    // Only the source mode is written at once; the two lists wait for the usual 300 ms.
    EXPECT_EQ(w.settings->whats(), std::vector<What>{What::sourceMode});
    w.time.advance(300ms);
    EXPECT_EQ(w.settings->whats(), (std::vector<What>{What::sourceMode, What::importDefaults, What::exportCategories}));
}

TEST(SettingsStore, aPresetWithItsExportPartRoundTripsAndOneWithoutDerivesTheExport)
{
    StoreWorld w;
    w.settings->sourceMode = ExportCategorySourceMode::folders;
    SettingsStore& store = w.make();
    const sk::Data saved = store.presetData();

    // A second world with its own backend, in which no source mode is set, so the mode checked
    // below comes from the preset.
    StoreWorld other;
    SettingsStore& loading = other.make();
    const SettingsStore::PresetApplied applied = loading.applyPreset(saved);
    EXPECT_EQ(applied, (SettingsStore::PresetApplied{2, 2, true}));
    EXPECT_EQ(SettingsStore::presetSummary(applied), "2 import, 2 export");
    EXPECT_EQ(loading.exportCategorySourceMode(), ExportCategorySourceMode::folders);

    ImportDefaults withoutExport;
    // Three categories, so the counts below cannot be left over from the first preset, which had
    // two.
    withoutExport.categories = {category("k", "Keys"), category("v", "Vox"), category("g", "Gtr")};
    sk::Data noExport = ImportPresetCodec::encode(withoutExport, {}, ExportCategorySourceMode::routing);
    // The same file without its "export" member: the encoder always writes one, older files have none.
    std::string text(noExport.begin(), noExport.end());
    const auto at = text.find("\"export\"");
    ASSERT_NE(at, std::string::npos);
    const auto end = text.find("\"format\"");
    ASSERT_NE(end, std::string::npos);
    // Cuts from the "export" key up to the "format" key, taking the separating comma along so that
    // the rest stays valid JSON. This relies on the encoder writing "format" directly after the
    // export member.
    text.erase(at, end - at);
    const SettingsStore::PresetApplied derived = loading.applyPreset(sk::Data(text.begin(), text.end()));
    EXPECT_FALSE(derived.exportFromFile);
    EXPECT_EQ(derived.importCount, 3U);
    EXPECT_EQ(derived.exportCount, 3U);
    // Still the mode from the first preset. The routing given to the encoder went with the removed
    // part, and a preset without that part leaves the mode unchanged.
    EXPECT_EQ(loading.exportCategorySourceMode(), ExportCategorySourceMode::folders);
    EXPECT_EQ(SettingsStore::presetSummary(derived), "3 import, 3 export (derived)");
}

TEST(SettingsStore, bytesThatAreNoPresetChangeNothing)
{
    StoreWorld w;
    SettingsStore& store = w.make();
    const ImportDefaults before = store.importDefaults();
    const std::string junk = "not a preset";
    // Decoding must fail before the store takes over any value, or a bad file would leave it half
    // changed.
    EXPECT_ANY_THROW(store.applyPreset(sk::Data(junk.begin(), junk.end())));
    EXPECT_EQ(store.importDefaults(), before);
    // Goes past the delay to show that the failed load scheduled no write either.
    w.time.advance(1s);
    EXPECT_TRUE(w.settings->writes.empty());
}

} // namespace
} // namespace quenda::test
