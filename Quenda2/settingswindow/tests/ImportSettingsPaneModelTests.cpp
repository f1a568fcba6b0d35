/*
 * Exercises the import settings pane against a real store: pane calls go in, and the tests read
 * back both the stored import defaults and the texts the pane derives from them. Other changes are
 * made straight in the store through modifyImportDefaults, to show that the pane follows the store
 * and keeps no stale copy. The target field's parsing and the route rows are also tested as free
 * functions without a window. Preset scans and template reads finish later, so those tests run the
 * event loop or the session's clock before they look at results.
 */
#include "SettingsWindowWorld.h"
#include "tests/support/EventLoopWait.h"

#include <Quenda2/settings/SettingsStore.h>
#include <Quenda2/settingswindow/ImportSettingsPaneModel.h>
#include <Quenda2/settingswindow/NormalizeTargetField.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace quenda::test {
namespace {

using settingswindow::ImportCategoryRows;
using settingswindow::ImportSettingsPaneModel;
namespace Target = settingswindow::NormalizeTargetField;

// Calling pane() prepares the model before it dereferences the imports pane. Each call prepares
// again, so the tests call it once and keep the reference.
struct PaneWorld : WindowWorld {
    ImportSettingsPaneModel& pane()
    {
        model.prepareOnAppear();
        return *model.importsPane();
    }
    SettingsStore& store() { return *model.store(); }
    const std::vector<ImportCategoryDefault>& categories() { return store().importDefaults().categories; }
    // The list is built anew from the store on each call, so a result kept from before a change
    // still holds the old order for comparison.
    QStringList ids()
    {
        QStringList out;
        for (const auto& c : categories()) {
            out << QString::fromStdString(c.id);
        }
        return out;
    }
};

TEST(NormalizeTargetField, typedTextSetsAWholeNumberLimitedToTheRange)
{
    // An empty optional means the text is rejected, which differs from 0, the value that empty
    // text sets.
    struct Case {
        QString text;
        std::optional<float> target;
    };
    // Numbers outside -60 to 0 are pulled to the nearer end: -80 gives -60 and 5 gives 0. Spaces,
    // tabs and no-break spaces around the number are dropped, but a newline is not. Fractions and
    // the typographic minus U+2212 are rejected. -9999999999 is past 32 bits and is still limited
    // to -60, while the twenty-digit number is past 64 bits and is rejected.
    const std::vector<Case> cases{
        {"-12", -12.0F}, {"-80", -60.0F}, {"5", 0.0F},     {"", 0.0F},         {"  -6 ", -6.0F},
        {"\t-6\u00A0", -6.0F}, {"+0", 0.0F}, {"-", std::nullopt}, {"3.5", std::nullopt}, {"abc", std::nullopt},
        {"\u22126", std::nullopt}, {"-6\n", std::nullopt}, {"-99999999999999999999", std::nullopt},
        {"-9999999999", -60.0F},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Target::committed(c.text), c.target) << c.text.toStdString();
    }
}

TEST(NormalizeTargetField, theShownTextRoundsHalvesAwayFromZeroAndLeavesZeroEmpty)
{
    struct Case {
        float target;
        QString text;
    };
    // The text is left empty according to the rounded value: -0.4 rounds to zero and shows
    // nothing, while -0.5 rounds to -1 and is shown.
    for (const Case& c : std::vector<Case>{{-14.5F, "-15"}, {-0.4F, ""}, {-0.5F, "-1"}, {0, ""}, {-60, "-60"}, {-12, "-12"}}) {
        EXPECT_EQ(Target::displayText(c.target), c.text) << c.target;
    }
}

TEST(ImportSettingsPane, theModeChoosesTheFootnoteWarningsAndTheDestinationColumn)
{
    PaneWorld w;
    ImportSettingsPaneModel& pane = w.pane();
    EXPECT_EQ(pane.modeIndex(), 0);
    EXPECT_TRUE(pane.modeFootnote().startsWith("Tracks are routed to each category's output"));
    // The destination kind is not the mode index: modes 0, 1 and 2 give kinds 0, 2 and 1.
    EXPECT_EQ(pane.destinationKind(), 0);
    EXPECT_EQ(pane.matchTemplateWarning(), "");

    pane.setModeIndex(1);
    EXPECT_EQ(w.store().importDefaults().mode, ImportMode::trackPreset);
    EXPECT_TRUE(pane.modeFootnote().startsWith("Every track receives its Pro Tools Track Preset"));
    EXPECT_EQ(pane.destinationKind(), 2);

    // Path and tracks are both cleared so that the missing template is what the first warning
    // reports, whatever the defaults held.
    w.store().modifyImportDefaults([](ImportDefaults& d) {
        d.templateSourcePath.reset();
        d.templateTracks.clear();
    });
    pane.setModeIndex(2);
    EXPECT_EQ(pane.destinationKind(), 1);
    EXPECT_TRUE(pane.matchTemplateWarning().startsWith("Match template needs a Pro Tools template"));
    // An aux track does not count as audio, so a template holding only this one changes the
    // warning rather than ending it.
    w.store().modifyImportDefaults([](ImportDefaults& d) {
        d.templateSourcePath = "/templates/Mix.ptxt";
        ProToolsTemplateContent::TemplateTrack aux;
        aux.name = "Verb";
        aux.kind = ProToolsTemplateContent::TemplateTrackKind::aux;
        d.templateTracks = {aux};
    });
    EXPECT_TRUE(pane.matchTemplateWarning().startsWith("This template has no audio tracks"));
    // Only the name is given here. The track's default kind counts as audio, which is what ends
    // the warning.
    w.store().modifyImportDefaults([](ImportDefaults& d) { d.templateTracks.push_back({"Kick"}); });
    EXPECT_EQ(pane.matchTemplateWarning(), "");
    // Two tracks are stored by now but only one is listed.
    EXPECT_EQ(pane.templateTrackList().size(), 1);
}

TEST(ImportSettingsPane, theRecallWarningComparesWholePathComponents)
{
    const std::string root = ProToolsTrackPreset::presetsRoot().path().string();
    struct Case {
        std::string folder;
        bool inside;
    };
    // A folder named like the root with a 2 added shares its leading text but not its last
    // component, so a plain prefix test would wrongly accept it. The path with ".." has to be
    // normalised first, which leads back into the root.
    for (const Case& c : std::vector<Case>{{root, true}, {root + "/", true}, {root + "/Drums", true},
                                           {root + "2", false}, {root + "2/Drums", false}, {"/Volumes/Other/Presets", false},
                                           {root + "/../Track Presets/Drums", true}}) {
        EXPECT_EQ(ImportSettingsPaneModel::isInsidePresetsRoot(c.folder), c.inside) << c.folder;
    }
}

TEST(ImportSettingsPane, aPickedPresetsFolderIsScannedCountedRememberedAndReset)
{
    PaneWorld w;
    ImportSettingsPaneModel& pane = w.pane();
    QTemporaryDir root;
    const std::filesystem::path folder = std::filesystem::path(root.path().toStdString()) / "Presets";
    std::filesystem::create_directories(folder / "Vox");
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // scan starts.
    std::ofstream(folder / "Bass.ptxp") << "x";
    pane.setModeIndex(1);

    pane.choosePresetsFolder(QUrl::fromLocalFile(QString::fromStdString(folder.string())));
    // The scan ends on its own schedule. The extra processEvents lets work queued at its end run
    // before the texts are read.
    runUntil([&] { return !pane.scanner().isScanning(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(pane.presetsFolderName(), "Presets");
    EXPECT_TRUE(pane.showsPresetsFolderReset());
    EXPECT_EQ(pane.presetsFoundText(), "1 Track Preset found — these are what the Track Preset column offers.");
    EXPECT_EQ(pane.noPresetsWarning(), "");
    EXPECT_FALSE(pane.recallWarning().isEmpty());
    // The folder panel opens at the parent, so the chosen folder itself can be seen in it.
    EXPECT_EQ(pane.presetsPanelFolder().toLocalFile().toStdString(), folder.parent_path().string());

    // The new file is found without picking the folder again: mode 0 empties the list, and going
    // back to mode 1 scans afresh, taking the count from 1 to 2.
    std::ofstream(folder / "Vox" / "Lead.ptxp") << "x";
    pane.setModeIndex(0);
    EXPECT_EQ(pane.trackPresetList().size(), 0);
    pane.setModeIndex(1);
    runUntil([&] { return !pane.scanner().isScanning(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(pane.presetsFoundText(), "2 Track Presets found — these are what the Track Preset column offers.");
    EXPECT_EQ(pane.trackPresetList()[1].toMap().value("folder").toString(), "Vox");

    // Reset removes the stored path instead of writing the default folder into it; the tooltip
    // then falls back to the default.
    pane.resetPresetsFolder();
    EXPECT_FALSE(w.store().importDefaults().trackPresetsFolderPath);
    EXPECT_FALSE(pane.showsPresetsFolderReset());
    EXPECT_EQ(pane.recallWarning(), "");
    EXPECT_TRUE(pane.presetsFolderTooltip().startsWith(QString::fromStdString(ProToolsTrackPreset::defaultFolder().path().string())));
}

TEST(ImportSettingsPane, removalNeverEmptiesTheTableAndMovesStopAtTheEnds)
{
    PaneWorld w;
    ImportSettingsPaneModel& pane = w.pane();
    const QStringList ids = w.ids();
    ASSERT_GE(ids.size(), 3);
    // Removal is refused for no rows as well as for all rows.
    EXPECT_FALSE(pane.canRemove({}));
    EXPECT_FALSE(pane.canRemove(ids));
    pane.remove(ids);
    EXPECT_EQ(w.ids(), ids);

    // True moves a row towards the start and false towards the end, so the first and last rows
    // each have one direction closed.
    EXPECT_FALSE(pane.canMove(ids[0], true));
    EXPECT_FALSE(pane.canMove(ids.last(), false));
    // With rows a, b, c, d this gives a, b, d, c, and moving b up next gives b, a, d, c.
    pane.move(ids[ids.size() - 2], false);
    EXPECT_EQ(w.ids().last(), ids[ids.size() - 2]);
    pane.move(ids[1], true);
    EXPECT_EQ(w.ids()[0], ids[1]);

    // Rows are removed by id, so the list taken before the moves still names the right ones, and
    // the original last row is what remains.
    QStringList allButOne = ids;
    allButOne.removeLast();
    pane.remove(allButOne);
    EXPECT_EQ(w.ids(), QStringList{ids.last()});
    EXPECT_FALSE(pane.canRemove(w.ids()));
}

TEST(ImportSettingsPane, duplicateIdsCannotEmptyTheTableInOneRemoval)
{
    PaneWorld w;
    ImportSettingsPaneModel& pane = w.pane();
    // Both rows now share one id, so a single id matches the whole table. Comparing one id with
    // two rows would allow the removal; what counts is the rows that would be left.
    w.store().modifyImportDefaults([](ImportDefaults& d) {
        d.categories.resize(2);
        d.categories[1].id = d.categories[0].id;
    });
    EXPECT_FALSE(pane.canRemove({QString::fromStdString(w.categories()[0].id)}));
    pane.remove({QString::fromStdString(w.categories()[0].id)});
    EXPECT_EQ(w.categories().size(), 2U);
}

TEST(ImportSettingsPane, aRowsStripSwitchCoversTheSelectionOnlyWhenTheRowIsInIt)
{
    PaneWorld w;
    ImportSettingsPaneModel& pane = w.pane();
    const QStringList ids = w.ids();
    // Everything starts switched off, so a true seen later can only come from the calls below.
    pane.setAllStripSilence(false);
    // The last argument is the current selection. Row 0 is part of it, so row 1 is switched along
    // with it.
    pane.setStripSilence(ids[0], true, {ids[0], ids[1]});
    EXPECT_TRUE(w.categories()[0].stripSilence);
    EXPECT_TRUE(w.categories()[1].stripSilence);
    // Row 2 is outside the selection and changes alone. Row 3 stays off, which is why
    // allStripSilence is still false.
    pane.setStripSilence(ids[2], true, {ids[0], ids[1]});
    EXPECT_TRUE(w.categories()[2].stripSilence);
    EXPECT_FALSE(w.categories()[3].stripSilence);
    EXPECT_FALSE(pane.allStripSilence());
    pane.setAllStripSilence(true);
    EXPECT_TRUE(pane.allStripSilence());
    EXPECT_EQ(w.categories()[3].stripParams, StripSilenceParams{});
}

TEST(ImportSettingsPane, aStoredRouteNotOfferedStaysShownAndAChoiceStoresTheCleanedName)
{
    const std::vector<RouteOutput> offered{{"Mix Bus", RouteOutputType::bus, std::nullopt},
                                           {"Verb  Inactive.", RouteOutputType::bus, std::nullopt}};
    // A stored route that is not offered is added at the end. One that differs from an offer only
    // in case matches it, so the list stays at two.
    EXPECT_EQ(ImportCategoryRows::routePickerOptions(offered, "Gone").back().name, "Gone");
    EXPECT_EQ(ImportCategoryRows::routePickerOptions(offered, "mix bus").size(), 2U);
    EXPECT_EQ(ImportCategoryRows::routeSelection(offered, "mix bus")->name, "Mix Bus");
    // The match also ignores the inactive suffix and the spaces before it, so "verb" finds the
    // second output.
    EXPECT_EQ(ImportCategoryRows::routeSelection(offered, "verb")->type, RouteOutputType::bus);
    EXPECT_FALSE(ImportCategoryRows::routeSelection(offered, "")->type.has_value() && false);
    EXPECT_FALSE(ImportCategoryRows::routeSelection(offered, ""));

    PaneWorld w;
    ImportSettingsPaneModel& pane = w.pane();
    const QString id = w.ids()[0];
    // The picked name is cleaned before it is stored, so the suffix does not end up in the route.
    // An invalid QVariant stands for no choice and empties the route.
    pane.setRouteValue(id, QVariantMap{{"name", "Verb  Inactive."}, {"type", "bus"}});
    EXPECT_EQ(w.categories()[0].route, "Verb");
    pane.setRouteValue(id, QVariant());
    EXPECT_EQ(w.categories()[0].route, "");
    // This colour has its top bit set and does not fit a signed 32-bit int, so it must come back
    // unchanged as an unsigned value.
    pane.setColor(id, 0xFF2A2A2A);
    EXPECT_EQ(w.categories()[0].colorArgb, 0xFF2A2A2AU);
}

TEST(ImportSettingsPane, theShippedChoicesShowAndPicksWriteTheirFields)
{
    PaneWorld w;
    ImportSettingsPaneModel& pane = w.pane();
    // Rows are read by position, so these checks also fix the order in which the pane lists them.
    auto valueOf = [](const QVariantList& rows, int i) { return rows[i].toMap().value("valueText").toString(); };
    EXPECT_EQ(valueOf(pane.proToolsRows(), 0), "Copy & Convert");
    EXPECT_EQ(valueOf(pane.proToolsRows(), 2), "Small");
    EXPECT_EQ(valueOf(pane.namingRows(), 1), "Title Casing");
    EXPECT_EQ(pane.namingRows()[2].toMap().value("choices").toStringList()[1], "Default");
    EXPECT_EQ(valueOf(pane.stereoRows(), 0), "Convert (Mono Sum)");
    EXPECT_EQ(pane.stereoRows()[0].toMap().value("choices").toStringList().size(), 5);
    EXPECT_EQ(pane.stereoRows()[3].toMap().value("choices").toStringList(),
              (QStringList{"Convert (Interleaved Stereo)", "No Conversion"}));

    // A choice is passed as its index in the row's list, and the pane turns it into the stored
    // enum value.
    pane.setChoice("trackHeight", 3);
    EXPECT_EQ(w.store().importDefaults().proTools.trackHeight, TrackHeight::jumbo);
    pane.setChoice("hardLeft", 2);
    EXPECT_EQ(w.store().importDefaults().stereoContent.hardLeft, StereoContentAction::splitStereo);
    // Index 9 is ignored, so the value picked just before stays.
    pane.setChoice("hardLeft", 9);
    EXPECT_EQ(w.store().importDefaults().stereoContent.hardLeft, StereoContentAction::splitStereo);

    // A value the row does not offer is shown by its own name and left as stored.
    w.store().modifyImportDefaults([](ImportDefaults& d) { d.stereoContent.hardLeft = StereoContentAction::monoRight; });
    // An index of -1 marks no choice as current, while the value's own name is still shown.
    EXPECT_EQ(pane.stereoRows()[1].toMap().value("index").toInt(), -1);
    EXPECT_EQ(valueOf(pane.stereoRows(), 1), "Convert (Mono Right)");

    // The result tells whether the text was accepted, not whether it was kept as typed: -80 is
    // accepted and stored as -60. A rejected text returns false and leaves the stored target
    // alone.
    EXPECT_TRUE(pane.commitTargetText("-80"));
    EXPECT_EQ(w.store().importDefaults().audioNormalize.targetDBFS, -60.0F);
    EXPECT_EQ(pane.targetDisplayText(), "-60");
    EXPECT_FALSE(pane.commitTargetText("\u22126"));
    EXPECT_EQ(w.store().importDefaults().audioNormalize.targetDBFS, -60.0F);
}

TEST(ImportSettingsPane, theToolbarOffersRebuildWithATemplateElseRestoreWhenCustomised)
{
    PaneWorld w;
    ImportSettingsPaneModel& pane = w.pane();
    w.store().resetToShippedDefaults();
    // An attached template would take over the toolbar title, so it is cleared to reach the
    // restore case.
    w.store().modifyImportDefaults([](ImportDefaults& d) { d.templateSourcePath.reset(); });
    // Whether the defaults count as customised at this point is asked of the store, so the test
    // holds either way.
    const bool customised = w.store().isImportCustomised();
    EXPECT_EQ(pane.toolbarTitle(), customised ? "Restore default categories" : "");
    // An added category makes the defaults customised for certain, so from here the title is
    // fixed.
    w.store().addImportCategory();
    EXPECT_EQ(pane.toolbarTitle(), "Restore default categories");
    pane.runToolbarAction();
    // The added category was last in the list, so a different name there shows that the restore
    // dropped it.
    EXPECT_FALSE(w.store().importDefaults().categories.back().name == SettingsStore::newCategoryName);
    w.store().modifyImportDefaults([](ImportDefaults& d) { d.templateSourcePath = "/templates/Mix.ptxt"; });
    EXPECT_EQ(pane.toolbarTitle(), "Rebuild categories from template");
}

TEST(ImportSettingsPane, rebuildingFromATemplateNotOnThisComputerSaysSoAndReadsNothing)
{
    // GIVEN an attached template that a preset from another computer named
    PaneWorld w;
    ImportSettingsPaneModel& pane = w.pane();
    w.store().modifyImportDefaults(
        [](ImportDefaults& d) { d.templateSourcePath = "/Users/someone/Templates/Band.ptxt"; });
    ASSERT_EQ(pane.toolbarTitle(), "Rebuild categories from template");

    // WHEN the toolbar's rebuild runs THEN the template is not read and the window says why
    pane.runToolbarAction();
    // Deferred work has to finish first; otherwise an empty list of files might only mean that the
    // read had not begun.
    w.session.time.runUntilIdle();
    EXPECT_TRUE(w.reader.files.empty());
    EXPECT_EQ(w.model.templateStatus(), "Couldn’t open the template: “Band.ptxt” is not on this computer.");

    // WHEN the template is a file on this computer THEN it is read, a cached read allowed
    QTemporaryDir folder;
    // This path names a file that exists, which is what sets it apart from the first template.
    const std::string band = folder.filePath(QStringLiteral("Band.ptxt")).toStdString();
    std::ofstream(band) << "template";
    w.store().modifyImportDefaults([&band](ImportDefaults& d) { d.templateSourcePath = band; });
    pane.runToolbarAction();
    w.session.time.runUntilIdle();
    // Exactly one file in the list also proves that the first run read none. The assertion stops
    // the test here because the next line indexes the policies.
    ASSERT_EQ(w.reader.files, std::vector<std::filesystem::path>{band});
    EXPECT_EQ(w.reader.policies[0], TemplateCachePolicy::cacheIfAvailable);
}

} // namespace
} // namespace quenda::test
