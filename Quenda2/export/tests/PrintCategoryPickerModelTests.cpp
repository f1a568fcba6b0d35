/*
 * Tests the list of export categories in the print editor: which rows it shows, which can be
 * chosen, and what choosing them does to the draft. The world supplies session tracks and
 * categories, the picker combines them through the sheet, and clicks, filter text and hover go
 * back through the picker. The tests then look at the draft and the sheet as well as the picker,
 * because the chosen ids live in the first and the filter and hover in the second.
 */
#include "PickerCheckStateTestWorld.h"

#include <Quenda2/export/PrintCategoryPickerModel.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

using quenda::exportscreens::PickerCheckState;
using quenda::exportscreens::PrintCategoryPickerModel;
using quenda::exportscreens::test::pickerCategory;
using quenda::exportscreens::test::pickerTrack;
using quenda::exportscreens::test::PickerWorld;

// Three folders in the session; five categories of which two name no folder of this session.
struct CategoryPickerWorld : PickerWorld {
    // Rows follow the order of this list, and the tests address them by index: 0 drums, 1 bass, 2
    // strings, 3 keys, 4 empty. "Strings" is not among the tracks and "empty" names no folder, so
    // rows 2 and 4 cannot be resolved. Tracks and categories are in place before the picker gets
    // its sheet.
    CategoryPickerWorld()
    {
        setTracks({pickerTrack("Drums", {}, true), pickerTrack("Kick", "Drums"), pickerTrack("Snare", "Drums"),
                   pickerTrack("Bass", {}, true), pickerTrack("Bass DI", "Bass"), pickerTrack("Keys", {}, true),
                   pickerTrack("Piano", "Keys")});
        settings.categories = {pickerCategory("drums", "Drums", {"Drums"}), pickerCategory("bass", "Bass", {"Bass"}),
                               pickerCategory("strings", "Strings", {"Strings"}),
                               pickerCategory("keys", "Batterie (DRUMS) Keys", {"Keys"}),
                               pickerCategory("empty", "Empty", {})};
        picker.setSheet(sheet.get());
    }
    QString name(int row) const
    {
        return picker.data(picker.index(row), PrintCategoryPickerModel::NameRole).toString();
    }
    QVariant role(int row, int role) const { return picker.data(picker.index(row), role); }

    PrintCategoryPickerModel picker;
};

TEST(PrintCategoryPickerModelTests, SelectEverythingShownTakesOnlyResolvableCategories)
{
    CategoryPickerWorld world;
    ASSERT_EQ(world.picker.rowCount(), 5);
    EXPECT_EQ(world.picker.checkState(), PickerCheckState::none);
    EXPECT_EQ(world.picker.selectAllHelp(), "Select everything shown");

    world.picker.toggleShown();
    EXPECT_EQ(world.draft().categoryIDs, (std::set<std::string>{"drums", "bass", "keys"}));
    // Three of the five rows are chosen and the state is still all, so rows that cannot be chosen
    // are left out of the count. Otherwise the box would stay at some and the next toggle could
    // not clear it.
    EXPECT_EQ(world.picker.checkState(), PickerCheckState::all);
    EXPECT_EQ(world.picker.selectAllHelp(), "Deselect everything shown");
    EXPECT_EQ(world.picker.subtitle(), "3 added");
    // Kick lies in the Drums folder and was not picked by itself; choosing the category brought it
    // into the draft.
    EXPECT_TRUE(world.draft().trackNames.contains("Kick"));

    world.picker.toggleShown();
    EXPECT_TRUE(world.draft().categoryIDs.empty());
    EXPECT_EQ(world.picker.subtitle(), "0 added");
}

TEST(PrintCategoryPickerModelTests, UnresolvedRowsAreDimmedAndIgnoreClicks)
{
    CategoryPickerWorld world;
    EXPECT_EQ(world.role(2, PrintCategoryPickerModel::OfferableRole).toBool(), false);
    EXPECT_DOUBLE_EQ(world.role(2, PrintCategoryPickerModel::RowOpacityRole).toDouble(), 0.5);
    EXPECT_EQ(world.role(2, PrintCategoryPickerModel::CaptionRole).toString(), "1 of 1 folder not in this session");
    EXPECT_EQ(world.role(4, PrintCategoryPickerModel::CaptionRole).toString(), "Not configured");
    // Rows 2 and 4 fail for different reasons, a folder missing from the session and no folder at
    // all, and both must ignore the click.
    world.picker.toggle(2);
    world.picker.toggle(4);
    EXPECT_TRUE(world.draft().categoryIDs.empty());

    world.picker.toggle(0);
    EXPECT_EQ(world.draft().categoryIDs, (std::set<std::string>{"drums"}));
    EXPECT_TRUE(world.role(0, PrintCategoryPickerModel::AddedRole).toBool());
    EXPECT_EQ(world.role(0, PrintCategoryPickerModel::AccessibleValueRole).toString(), "Added \u2014 1 folder");
    EXPECT_EQ(world.role(1, PrintCategoryPickerModel::AccessibleValueRole).toString(), "1 folder");
}

TEST(PrintCategoryPickerModelTests, FilterMatchesNamesAndReportsNoMatchAsTyped)
{
    CategoryPickerWorld world;
    world.picker.setFilter("dru");
    ASSERT_EQ(world.picker.rowCount(), 2);
    EXPECT_EQ(world.name(0), "Drums");
    // Row numbers count filtered rows: the keys category, row 3 in the full list, is row 1 here.
    // It matches by its name, since its id does not contain "dru".
    EXPECT_EQ(world.name(1), "Batterie (DRUMS) Keys");
    EXPECT_EQ(world.sheet->categoryFilter(), "dru"); // the filter is the sheet's

    // Blanks filter nothing out, so all five rows return, yet the field is not empty and the clear
    // button stays.
    world.picker.setFilter("   ");
    EXPECT_EQ(world.picker.rowCount(), 5);
    EXPECT_TRUE(world.picker.showsClearButton());
    world.picker.clearFilter();
    EXPECT_FALSE(world.picker.showsClearButton());
    EXPECT_EQ(world.picker.filter(), "");

    world.picker.setFilter(" zz ");
    EXPECT_EQ(world.picker.rowCount(), 0);
    // The message quotes the filter with its blanks, although matching ignores them.
    EXPECT_EQ(world.picker.emptyText(), "No category matches \u201C zz \u201D.");
    EXPECT_EQ(world.picker.checkState(), PickerCheckState::empty);
    EXPECT_FALSE(world.picker.selectAllEnabled());
}

TEST(PrintCategoryPickerModelTests, WithoutServicesNothingIsListedAndTheBusWordingShows)
{
    // Without services the model never receives the settings object, so there are no categories to
    // list. The help then uses the bus wording, unlike the folder wording the configured world
    // starts with.
    PickerWorld world(false);
    PrintCategoryPickerModel picker;
    picker.setSheet(world.sheet.get());
    EXPECT_EQ(picker.rowCount(), 0);
    EXPECT_EQ(picker.emptyText(), "No Export categories. Add them in Settings \u25B8 Export.");
    EXPECT_EQ(picker.headerHelp(), "Each one adds the tracks on its bus. The print captures the topmost one\u2019s "
                                   "bus \u2014 your own Mix source, if set, wins.");
    EXPECT_FALSE(picker.selectAllEnabled());
}

TEST(PrintCategoryPickerModelTests, HeaderTooltipFollowsTheSourceMode)
{
    CategoryPickerWorld world;
    EXPECT_EQ(world.picker.headerHelp(), "Each one adds its routing folders to the tracks beside it.");
    // The mode is a plain field and changing it sends no signal, so this passes because headerHelp
    // reads the mode when it is called.
    world.settings.sourceMode = quenda::ExportCategorySourceMode::routing;
    EXPECT_EQ(world.picker.headerHelp().left(30), "Each one adds the tracks on it");
}

TEST(PrintCategoryPickerModelTests, WholeMixDimsTheListButLeavesTheBoxEnabled)
{
    CategoryPickerWorld world;
    // The whole mix is set straight in the draft, and the picker must pick it up from there. A
    // click on a row is then refused, while the box that selects all stays enabled.
    world.editDraft([](quenda::PrintDraft& draft) { draft.isWholeMix = true; });
    EXPECT_FALSE(world.picker.listEnabled());
    EXPECT_DOUBLE_EQ(world.picker.listOpacity(), 0.4);
    world.picker.toggle(0);
    EXPECT_TRUE(world.draft().categoryIDs.empty());
    EXPECT_TRUE(world.picker.selectAllEnabled());
}

TEST(PrintCategoryPickerModelTests, HoverFillsTheRowAndLeavingClearsOnlyItsOwnHover)
{
    CategoryPickerWorld world;
    QSignalSpy fills(&world.picker, &PrintCategoryPickerModel::dataChanged);
    world.picker.setRowHovered(1, true);
    EXPECT_EQ(world.sheet->hoveredCategoryOrEmpty(), "bass");
    EXPECT_EQ(world.role(1, PrintCategoryPickerModel::FillRole).value<QColor>(), quenda::ui::Theme::quaternaryFill());
    // The sheet holds one hovered id. Row 0 may report leaving after row 1 was entered, so a leave
    // from a row that is not the hovered one must not clear it.
    world.picker.setRowHovered(0, false); // another row leaving keeps the hover
    EXPECT_EQ(world.sheet->hoveredCategoryOrEmpty(), "bass");
    world.picker.toggle(1);
    // An added row has a fill of its own, and hover strengthens it: 0.16 while hovered, 0.10 once
    // the pointer has left.
    EXPECT_EQ(world.role(1, PrintCategoryPickerModel::FillRole).value<QColor>(),
              quenda::ui::Theme::withOpacity(quenda::ui::Theme::ember(), 0.16));
    world.picker.setRowHovered(1, false);
    EXPECT_EQ(world.sheet->hoveredCategoryOrEmpty(), "");
    EXPECT_EQ(world.role(1, PrintCategoryPickerModel::FillRole).value<QColor>(),
              quenda::ui::Theme::withOpacity(quenda::ui::Theme::ember(), 0.10));
    // The bound is a minimum, so extra change signals do not fail the test.
    EXPECT_GE(fills.count(), 2);
}

} // namespace
