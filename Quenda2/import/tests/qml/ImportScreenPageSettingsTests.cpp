// The import page follows the stored import defaults while it shows: every write to the user
// defaults re-reads them; the import audio mode and the folder choice follow at once, the track
// presets when their folder or the mode changed, and the template, mode and categories (with the
// routes they fill in) when one of them changed. A hidden page waits for its next appearance.
#include <Quenda2/import/ImportScreenPagePreview.h>

#include <SystemKit/defaults/UserDefaults.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace quenda;
using quenda::importscreen::ImportScreenPage;

// The page over the preview's open session "Band Mix" (routes Out 1-2, Drum Bus, Vocal Bus) with a
// drum track and a bass track; the settings route Drums to "Drum Bus" and know no bass category.
struct SettingsWorld {
    // Fills the settings and tracks first, then builds the page and shows it. The callbacks
    // capture this and return tracks and settings as they are when called, so a test edits the
    // members and calls store() to have the page read the new values. The object must therefore
    // stay at its address.
    SettingsWorld()
    {
        ImportCategoryDefault drums;
        drums.name = "Drums";
        drums.route = "Drum Bus";
        settings.categories = {drums};
        tracks.emplace_back(QUuid::createUuid(), "Kick", std::vector<ve::TrackClip>{}, 0,
                            ve::TrackCategory{"Drums", 0xCC3333u});
        // The settings have no entry named Bass, so this track starts with no route and counts as
        // unmatched.
        tracks.emplace_back(QUuid::createUuid(), "Bass DI", std::vector<ve::TrackClip>{}, 1,
                            ve::TrackCategory{"Bass", 0x33CC33u});
        // Built before the page, which takes it by reference.
        destination = importscreen::makePreviewDestinationPage(model, [this] { return tracks; });
        page = std::make_unique<ImportScreenPage>(
            model, *destination, *defaults,
            importscreen::makePreviewPageServices(
                [this] { return tracks; }, [this] { return settings; },
                [] {
                    return std::optional<ptk::SessionInfo>(
                        ptk::SessionInfo{"Band Mix", "/Users/mix/Sessions/Band Mix/Band Mix.ptx", 48000, 24});
                }));
        // Without this the page counts as hidden, and a store() would leave the model as it was.
        page->appeared();
    }
    // The settings window stores a change: any key of the user defaults.
    void store() { defaults->setString("Quenda2.settings.importDefaults", "changed"); }
    // Looks the track up by its id, not its name. A track without a route gives nullopt, so it
    // can't be mistaken for a route with an empty name. The index must be within tracks.
    std::optional<std::string> routeOf(std::size_t track) const
    {
        const auto found = model.state().selectedRoutes.find(tracks[track].id);
        return found == model.state().selectedRoutes.end() ? std::nullopt : std::optional(found->second.name);
    }
    // Reads by property name, as QML does. An unknown name also gives an empty string, so a check
    // against "" relies on the name being spelled right.
    QString routing(const char* property) const
    {
        return page->routing()->property(property).toString();
    }

    // The order of the members matters: the model is built from the defaults, and the page refers
    // to the model, the destination and the defaults. Destruction runs the other way, so the page
    // goes first.
    std::unique_ptr<sk::UserDefaults> defaults = sk::UserDefaults::inMemory();
    ProToolsImportSessionViewModel model{*defaults};
    std::vector<ve::Track> tracks;
    ImportDefaults settings;
    std::unique_ptr<ImportDestinationPage> destination;
    std::unique_ptr<ImportScreenPage> page;
};

TEST(ImportScreenPageSettings, AWriteThatLeavesTheImportDefaultsAsTheyWereOnlyReappliesTheAudioMode)
{
    SettingsWorld world;
    ASSERT_EQ(world.routeOf(0), "Drum Bus");
    // Created after the page has appeared, so the signals of the setup are not counted.
    QSignalSpy modelChanged(&world.model, &ProToolsImportSessionViewModel::changed);

    // The write does happen and the settings are read again, but they equal those already applied,
    // so the model stays silent.
    world.store();
    EXPECT_EQ(modelChanged.count(), 0);

    world.settings.proTools.importAudio = ImportAudioMode::copy;
    world.store();
    EXPECT_EQ(world.model.state().importAudioMode, ImportAudioMode::copy);
    // One signal for one changed setting; had the categories been applied again as well, the count
    // could be higher.
    EXPECT_EQ(modelChanged.count(), 1);
    EXPECT_EQ(world.routeOf(0), "Drum Bus");
    EXPECT_EQ(world.routeOf(1), std::nullopt);
}

TEST(ImportScreenPageSettings, EachChangedSettingReachesThePage)
{
    QTemporaryDir presets;
    ASSERT_TRUE(presets.isValid());
    // The stream is a temporary that closes at the end of the statement, so the file is on disk
    // before a page lists the folder. The expected preset name is the file name without its
    // extension.
    std::ofstream(presets.filePath("Lead Vox.ptxp").toStdString()) << "preset";
    QTemporaryDir otherPresets;
    std::ofstream(otherPresets.filePath("Sub Bass.ptxp").toStdString()) << "preset";

    // One edit of the settings and what must be seen after it is stored; both functions run on a
    // world made for that case, so no case builds on the one before.
    struct Case {
        const char* name;
        std::function<void(ImportDefaults&)> change;
        std::function<void(const SettingsWorld&)> check;
    };
    const std::vector<Case> cases{
        {"a category for the unmatched track fills its row in and ends the warning",
         [](ImportDefaults& d) {
             ImportCategoryDefault bass;
             bass.name = "Bass";
             bass.route = "Vocal Bus";
             d.categories.push_back(bass);
         },
         [](const SettingsWorld& w) {
             EXPECT_EQ(w.routeOf(1), "Vocal Bus");
             EXPECT_EQ(w.routeOf(0), "Drum Bus");
             // An empty text means no category is left unmatched. Bass DI was the one track
             // without a match, and Drums keeps its route.
             EXPECT_EQ(w.routing("unmatchedCategories"), "");
         }},
        {"the track-preset mode recalls the presets of the chosen folder",
         [&presets](ImportDefaults& d) {
             // The mode and the folder change in the same write, so the presets must be listed
             // from the new folder and not from the one set before.
             d.mode = ImportMode::trackPreset;
             d.trackPresetsFolderPath = presets.path().toStdString();
         },
         [](const SettingsWorld& w) {
             EXPECT_EQ(w.model.state().placementMode, ImportMode::trackPreset);
             EXPECT_EQ(w.model.trackPresets(), std::vector<std::string>{"Lead Vox"});
             EXPECT_EQ(w.routing("title"), "Recall Presets");
         }},
        {"a template is planned and the Template Tracks card offers it",
         [](ImportDefaults& d) {
             d.templatePath = "/Templates/Band.ptx";
             d.templateSourcePath = "/Templates/Band.ptx";
             d.templateName = "Band";
             d.templateRoutes = {RouteOutput{"Strings Bus", RouteOutputType::bus, std::nullopt}};
         },
         [](const SettingsWorld& w) {
             EXPECT_EQ(w.model.state().settingsTemplateURL, std::filesystem::path("/Templates/Band.ptx"));
             EXPECT_EQ(w.model.state().settingsTemplateName, "Band");
             EXPECT_TRUE(w.page->templateIsSet());
         }},
        {"the folder choice follows", [](ImportDefaults& d) { d.moveIntoMatchingFolders = false; },
         [](const SettingsWorld& w) { EXPECT_FALSE(w.model.moveIntoMatchingFolders()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsWorld world;
        QSignalSpy pageChanged(world.page.get(), &ImportScreenPage::changed);
        // Editing the settings tells the page nothing by itself; the write that follows makes it
        // read them.
        c.change(world.settings);
        world.store();
        c.check(world);
        // At least one signal, since a single write may change several things the page tells of
        // separately.
        EXPECT_GE(pageChanged.count(), 1);
    }

    // In the track-preset mode another folder alone lists its presets.
    SettingsWorld world;
    world.settings.mode = ImportMode::trackPreset;
    world.settings.trackPresetsFolderPath = presets.path().toStdString();
    world.store();
    // The mode is already set by the first write, so the folder is the one difference in the
    // second. The list must be replaced: Sub Bass alone, with Lead Vox gone.
    world.settings.trackPresetsFolderPath = otherPresets.path().toStdString();
    world.store();
    EXPECT_EQ(world.model.trackPresets(), std::vector<std::string>{"Sub Bass"});
}

TEST(ImportScreenPageSettings, AHiddenPageTakesTheSettingsWhenItShowsAgain)
{
    SettingsWorld world;
    // Hidden before the settings change, so the write arrives while the page does not follow them.
    world.page->disappeared();
    world.settings.proTools.importAudio = ImportAudioMode::addWithoutCopying;
    world.settings.mode = ImportMode::matchTemplate;
    world.store();
    // These are still the values from the first appearance, which shows that the write was not
    // applied to the model.
    EXPECT_EQ(world.model.state().importAudioMode, ImportAudioMode::copyAndConvert);
    EXPECT_EQ(world.model.state().placementMode, ImportMode::routing);

    // No second write is made: appearing is enough to read the settings, and both changes made
    // meanwhile arrive together.
    world.page->appeared();
    EXPECT_EQ(world.model.state().importAudioMode, ImportAudioMode::addWithoutCopying);
    EXPECT_EQ(world.model.state().placementMode, ImportMode::matchTemplate);
}

} // namespace
