/*
 * Drives the track picker's list model over a sheet and its print draft, and checks the header,
 * the rows and the effect of clicks. The picker reads its rows from the sheet, which holds the
 * track filter and the folded folders, while ticks go into the draft's track names. Edits made
 * directly to the draft or the sheet must therefore show in the picker too. Selecting a folder
 * takes in its contents, even when they are folded away. Row numbers refer to the rows shown at
 * that moment, so tests look them up again after a fold or a filter.
 */
#include "PickerCheckStateTestWorld.h"

#include <Quenda2/export/PrintTrackPickerModel.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

using quenda::exportscreens::PickerCheckState;
using quenda::exportscreens::PrintTrackPickerModel;
using quenda::exportscreens::test::pickerTrack;
using quenda::exportscreens::test::PickerWorld;

// Drums (a folder of six: Kick, Snare, Toms, which holds Tom 1 and Tom 2, and OH), Bass, Vox and
// Gtr, twelve rows in all with Keys and Piano.
struct TrackPickerWorld : PickerWorld {
    // The base class is built first, so its sheet exists when the picker receives it. The picker
    // belongs to the derived part and is destroyed before that sheet.
    TrackPickerWorld()
    {
        // Parents are given by name and come before their children. The third argument marks a
        // folder, so Drums, Toms and Keys are folders and count as rows themselves.
        setTracks({pickerTrack("Drums", {}, true), pickerTrack("Kick", "Drums"), pickerTrack("Snare", "Drums"),
                   pickerTrack("Toms", "Drums", true), pickerTrack("Tom 1", "Toms"), pickerTrack("Tom 2", "Toms"),
                   pickerTrack("OH", "Drums"), pickerTrack("Bass"), pickerTrack("Vox"), pickerTrack("Gtr"),
                   pickerTrack("Keys", {}, true), pickerTrack("Piano", "Keys")});
        picker.setSheet(sheet.get());
    }
    std::vector<std::string> shown() const { return picker.shownTracks(); }
    QVariant role(int row, int role) const { return picker.data(picker.index(row), role); }
    // Gives -1 for a track that is folded away or filtered out, not just for an unknown name.
    int rowOf(const std::string& name) const
    {
        const std::vector<std::string> names = shown();
        const auto found = std::find(names.begin(), names.end(), name);
        return found == names.end() ? -1 : static_cast<int>(found - names.begin());
    }

    PrintTrackPickerModel picker;
};

TEST(PrintTrackPickerModelTests, HeaderCountsEveryOutlineRow)
{
    TrackPickerWorld world;
    world.editDraft([](quenda::PrintDraft& draft) { draft.trackNames = {"Kick", "Snare", "Bass", "Vox"}; });
    EXPECT_EQ(world.picker.subtitle(), "4/12");
    EXPECT_EQ(world.picker.headerHelp(), "4 of 12 tracks selected");
    // The filter narrows the rows but not the total, so the header still speaks of the whole
    // session.
    world.sheet->setTrackFilter("bass");
    EXPECT_EQ(world.picker.subtitle(), "4/12"); // the filter leaves the counts alone
}

TEST(PrintTrackPickerModelTests, FolderShowsPartialAndFullSelection)
{
    TrackPickerWorld world;
    // Two of the rows below Drums are ticked, one directly and one inside Toms. Partial selection
    // must therefore look at all depths, not just the direct children.
    world.editDraft([](quenda::PrintDraft& draft) { draft.trackNames = {"Kick", "Tom 1"}; });
    const int drums = world.rowOf("Drums");
    EXPECT_TRUE(world.role(drums, PrintTrackPickerModel::IsPartiallySelectedRole).toBool());
    EXPECT_DOUBLE_EQ(world.role(drums, PrintTrackPickerModel::CheckOpacityRole).toDouble(), 0.6);
    EXPECT_EQ(world.role(drums, PrintTrackPickerModel::AccessibleValueRole).toString(), "Partially selected");
    EXPECT_EQ(world.role(drums, PrintTrackPickerModel::AccessibleNameRole).toString(), "Drums, folder, 6 rows");
    // Four direct children and the two inside Toms make 6; Drums itself is not counted.
    EXPECT_EQ(world.role(drums, PrintTrackPickerModel::DescendantCountRole).toString(), "6");
    EXPECT_EQ(world.role(world.rowOf("Tom 1"), PrintTrackPickerModel::DepthRole).toInt(), 2);

    // Naming the folder alone is enough for it to read as selected. Editing the draft moves no
    // rows, so the index found earlier still holds.
    world.editDraft([](quenda::PrintDraft& draft) { draft.trackNames = {"Drums"}; });
    EXPECT_TRUE(world.role(drums, PrintTrackPickerModel::IsSelectedRole).toBool());
    EXPECT_EQ(world.role(drums, PrintTrackPickerModel::AccessibleValueRole).toString(), "Selected");
    EXPECT_EQ(world.role(world.rowOf("Bass"), PrintTrackPickerModel::AccessibleValueRole).toString(), "Not selected");
}

TEST(PrintTrackPickerModelTests, FoldingHidesNestedRowsUnlessAFilterIsActive)
{
    TrackPickerWorld world;
    // Folding Drums hides its six descendants, Toms' children included, and leaves 6 of the 12
    // rows. The state is kept in the sheet.
    world.picker.toggleFolder(world.rowOf("Drums"));
    EXPECT_TRUE(world.sheet->isFolderCollapsed("Drums"));
    EXPECT_EQ(world.shown(), (std::vector<std::string>{"Drums", "Bass", "Vox", "Gtr", "Keys", "Piano"}));
    EXPECT_TRUE(world.role(0, PrintTrackPickerModel::IsCollapsedRole).toBool());
    EXPECT_EQ(world.role(0, PrintTrackPickerModel::ChevronAccessibleNameRole).toString(), "Expand Drums");

    // An active filter looks inside folded folders. Drums does not match "tom" but stays as the
    // parent of rows that do. Clearing the filter brings the fold back, so filtering must not
    // alter it.
    world.picker.setFilter("tom");
    EXPECT_EQ(world.shown(), (std::vector<std::string>{"Drums", "Toms", "Tom 1", "Tom 2"}));
    world.picker.clearFilter();
    EXPECT_EQ(world.shown(), (std::vector<std::string>{"Drums", "Bass", "Vox", "Gtr", "Keys", "Piano"}));

    world.picker.toggleFolder(world.rowOf("Bass")); // not a folder: nothing happens
    EXPECT_FALSE(world.sheet->isFolderCollapsed("Bass"));
    world.picker.toggleFolder(0);
    EXPECT_EQ(world.shown().size(), 12u);
    EXPECT_EQ(world.role(0, PrintTrackPickerModel::ChevronAccessibleNameRole).toString(), "Collapse Drums");
}

TEST(PrintTrackPickerModelTests, SelectEverythingShownPassesACollapsedFolderWhichTakesItsContents)
{
    TrackPickerWorld world;
    world.picker.toggleFolder(world.rowOf("Drums"));
    world.picker.setFilter("");
    // An empty filter does not open the fold, so six rows are shown. Selecting them still ticks
    // all twelve, because the folded Drums brings its contents along.
    world.picker.toggleShown();
    EXPECT_TRUE(world.draft().trackNames.contains("Drums"));
    EXPECT_TRUE(world.draft().trackNames.contains("Tom 2")); // the folder rule
    EXPECT_EQ(world.picker.checkState(), PickerCheckState::all);
    EXPECT_EQ(world.picker.subtitle(), "12/12");

    // With everything ticked, the same call clears the selection, including the tracks hidden in
    // the folder.
    world.picker.toggleShown();
    EXPECT_TRUE(world.draft().trackNames.empty());
}

TEST(PrintTrackPickerModelTests, ClicksToggleAndShiftExtendsOverTheShownOrder)
{
    TrackPickerWorld world;
    // No anchor yet (the select-all box clears it): a shift-click is a plain click.
    world.picker.clickRow(world.rowOf("Bass"), true);
    EXPECT_EQ(world.draft().trackNames, (std::set<std::string>{"Bass"}));
    // The earlier click on Bass became the anchor, so the range runs from Bass to Gtr in shown
    // order and takes Vox, which was never clicked.
    world.picker.clickRow(world.rowOf("Gtr"), true);
    EXPECT_EQ(world.draft().trackNames, (std::set<std::string>{"Bass", "Vox", "Gtr"}));

    // An anchor the filter no longer shows: only the clicked track changes.
    world.picker.setFilter("k");
    // The anchor does not match "k", so there is no range to extend. Keys is ticked with its child
    // Piano, while Kick, which also matches, stays clear.
    world.picker.clickRow(world.rowOf("Keys"), true);
    EXPECT_TRUE(world.draft().trackNames.contains("Keys"));
    EXPECT_TRUE(world.draft().trackNames.contains("Piano")); // the folder rule
    EXPECT_FALSE(world.draft().trackNames.contains("Kick"));
}

TEST(PrintTrackPickerModelTests, VisibilityChoiceOnlyForSessionsWithHiddenAndShownTracks)
{
    TrackPickerWorld world;
    EXPECT_FALSE(world.picker.showsVisibilityChoice());
    // The choice appears once the session has both kinds of track; the last argument marks "Old
    // Vox" as hidden. The second entry, for shown tracks, is current at first, so just "Vox" is
    // listed.
    world.setTracks({pickerTrack("Vox"), pickerTrack("Old Vox", {}, false, true)});
    ASSERT_TRUE(world.picker.showsVisibilityChoice());
    const QVariantList choices = world.picker.visibilityChoices();
    ASSERT_EQ(choices.size(), 3);
    EXPECT_EQ(choices[0].toMap()["title"].toString(), "All");
    EXPECT_TRUE(choices[1].toMap()["isCurrent"].toBool());
    EXPECT_EQ(world.shown(), (std::vector<std::string>{"Vox"}));

    world.picker.chooseVisibility(static_cast<int>(quenda::ExportTrackVisibility::hidden));
    EXPECT_EQ(world.shown(), (std::vector<std::string>{"Old Vox"}));
    EXPECT_TRUE(world.role(0, PrintTrackPickerModel::IsHiddenTrackRole).toBool());
    EXPECT_TRUE(world.picker.visibilityChoices()[2].toMap()["isCurrent"].toBool());
}

TEST(PrintTrackPickerModelTests, WholeMixDimsTheListAndIgnoresRowClicks)
{
    TrackPickerWorld world;
    world.editDraft([](quenda::PrintDraft& draft) { draft.isWholeMix = true; });
    EXPECT_FALSE(world.picker.listEnabled());
    EXPECT_DOUBLE_EQ(world.picker.listOpacity(), 0.4);
    // Row 0 is Drums and would normally be ticked. The model itself must refuse the click, not
    // leave that to the disabled list.
    world.picker.clickRow(0, false);
    EXPECT_TRUE(world.draft().trackNames.empty());
}

TEST(PrintTrackPickerModelTests, EmptyTexts)
{
    PickerWorld empty;
    PrintTrackPickerModel picker;
    picker.setSheet(empty.sheet.get());
    EXPECT_EQ(picker.emptyText(), "No tracks in the session.");

    TrackPickerWorld world;
    // The leading space is part of the filter and comes back in the message as typed.
    world.picker.setFilter(" zz");
    EXPECT_EQ(world.picker.rowCount(), 0);
    EXPECT_EQ(world.picker.emptyText(), "No track matches \u201C zz\u201D.");
}

TEST(PrintTrackPickerModelTests, TypingMovesOnlyTheRowsThatComeAndGo)
{
    PickerWorld world;
    std::vector<ptk::Track> tracks;
    for (int folder = 0; folder < 32; ++folder) {
        const std::string name = "Folder " + std::to_string(folder);
        tracks.push_back(pickerTrack(name, {}, true));
        for (int child = 0; child < 15; ++child) {
            tracks.push_back(pickerTrack("Track " + std::to_string(folder) + "." + std::to_string(child), name));
        }
    }
    // 32 folders with 15 tracks each give 32 × 16 = 512 rows.
    world.setTracks(tracks);
    PrintTrackPickerModel picker;
    picker.setSheet(world.sheet.get());
    ASSERT_EQ(picker.rowCount(), 512);

    // The spies are attached after the first fill, so they count just what typing causes.
    QSignalSpy resets(&picker, &PrintTrackPickerModel::modelReset);
    QSignalSpy removed(&picker, &PrintTrackPickerModel::rowsRemoved);
    QSignalSpy inserted(&picker, &PrintTrackPickerModel::rowsInserted);
    // The texts first narrow the list, then widen it, and end with all rows back, so rows have to
    // be both removed and inserted without a reset.
    for (const char* typed : {"T", "Tr", "Track 1", "Track 12", "Track 1", ""}) {
        picker.setFilter(typed);
        // The rows always match a fresh computation of the filter.
        const auto expected = quenda::rebuildDraftTrackOutline(world.model.draftTrackOutline(), typed);
        // The sizes must agree before the loop below, which uses the picker's row number as an
        // index into the expected list.
        ASSERT_EQ(picker.rowCount(), static_cast<int>(expected.size())) << typed;
        for (int row = 0; row < picker.rowCount(); ++row) {
            ASSERT_EQ(picker.data(picker.index(row), PrintTrackPickerModel::NameRole).toString().toStdString(),
                      expected[static_cast<std::size_t>(row)].track.name);
        }
    }
    EXPECT_EQ(resets.count(), 0);
    EXPECT_GT(removed.count(), 0);
    EXPECT_GT(inserted.count(), 0);

    // Ticking one track reports only the rows whose box changed.
    QSignalSpy changed(&picker, &PrintTrackPickerModel::dataChanged);
    // Row 0 is "Folder 0", so row 5 is its fifth track, "Track 0.4". The other tracks in the
    // folder must not be reported.
    picker.clickRow(5, false);
    ASSERT_EQ(changed.count(), 2); // the track and its folder (now partially selected)
}

} // namespace
