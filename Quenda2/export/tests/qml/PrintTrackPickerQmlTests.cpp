#include "support/QmlFixture.h"
#include "tests/PickerCheckStateTestWorld.h"

#include <Quenda2/export/PrintCategoryPickerModel.h>
#include <Quenda2/export/PrintTrackPickerModel.h>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>

namespace {

using quenda::exportscreens::PrintCategoryPickerModel;
using quenda::exportscreens::PrintTrackPickerModel;
using quenda::exportscreens::test::pickerCategory;
using quenda::exportscreens::test::pickerTrack;
using quenda::exportscreens::test::PickerWorld;
using quenda::exportscreens::test::sectionItemNamed;
using quenda::exportscreens::test::sectionItemsNamed;
using quenda::ui::test::QmlFixture;

std::vector<ptk::Track> trackPickerQmlSession(int folders)
{
    std::vector<ptk::Track> tracks;
    for (int folder = 0; folder < folders; ++folder) {
        const std::string name = "Folder " + std::to_string(folder);
        tracks.push_back(pickerTrack(name, {}, true));
        for (int child = 0; child < 15; ++child) {
            tracks.push_back(pickerTrack("Track " + std::to_string(folder) + "." + std::to_string(child), name));
        }
    }
    return tracks;
}

QQuickItem* loadTrackPicker(QmlFixture& qml, PickerWorld& world)
{
    qml.setInitialProperties({{"sheet", QVariant::fromValue(world.sheet.get())}});
    QQuickItem* root = qml.load(QUrl("qrc:/qt/qml/Quenda/Export/PrintTrackPicker.qml"));
    if (root) {
        root->setSize({320, 420});
        qml.window()->resize(320, 420);
    }
    return root;
}

TEST(PrintTrackPickerQmlTests, RowsTickFoldAndFilterInALargeSession)
{
    PickerWorld world;
    world.setTracks(trackPickerQmlSession(32));
    QmlFixture qml;
    qml.environment()->setReduceMotion(true);
    QQuickItem* root = loadTrackPicker(qml, world);
    ASSERT_NE(root, nullptr);
    auto* picker = root->property("viewModel").value<PrintTrackPickerModel*>();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->rowCount(), 512);

    // Only the rows in view are made.
    EXPECT_LT(sectionItemsNamed(root, "trackRowArea"), 40);

    qml.click(sectionItemNamed(root, "trackRow2"));
    EXPECT_EQ(world.draft().trackNames, (std::set<std::string>{"Track 0.1"}));

    qml.click(sectionItemNamed(sectionItemNamed(root, "trackRow0"), "trackChevronArea"));
    EXPECT_TRUE(world.sheet->isFolderCollapsed("Folder 0"));
    EXPECT_EQ(picker->rowCount(), 512 - 15);

    qml.focus(qml.find("filterField"));
    qml.typeText("Track 31.1");
    EXPECT_EQ(world.sheet->trackFilter(), "Track 31.1");
    EXPECT_EQ(picker->rowCount(), 7); // the folder, Track 31.1 and 31.10 to 31.14
    qml.click(qml.find("clearFilterButton"));
    EXPECT_EQ(world.sheet->trackFilter(), "");
    EXPECT_EQ(picker->rowCount(), 512 - 15);
}

TEST(PrintTrackPickerQmlTests, SelectAllBoxTicksEverythingShown)
{
    PickerWorld world;
    world.setTracks(trackPickerQmlSession(2));
    QmlFixture qml;
    QQuickItem* root = loadTrackPicker(qml, world);
    ASSERT_NE(root, nullptr);
    qml.click(qml.find("selectAllBox"));
    EXPECT_EQ(world.draft().trackNames.size(), 32u);
    qml.click(qml.find("selectAllBox"));
    EXPECT_TRUE(world.draft().trackNames.empty());
}

TEST(PrintTrackPickerQmlTests, VisibilityButtonsShowOnlyForMixedSessions)
{
    PickerWorld world;
    world.setTracks({pickerTrack("Vox"), pickerTrack("Old Vox", {}, false, true)});
    QmlFixture qml;
    QQuickItem* root = loadTrackPicker(qml, world);
    ASSERT_NE(root, nullptr);
    qml.click(sectionItemNamed(root, "visibilityHidden"));
    EXPECT_EQ(world.model.trackVisibility(), quenda::ExportTrackVisibility::hidden);
}

TEST(PrintCategoryPickerQmlTests, ClickingARowAddsItsCategory)
{
    PickerWorld world;
    world.setTracks({pickerTrack("Drums", {}, true), pickerTrack("Kick", "Drums")});
    world.settings.categories = {pickerCategory("drums", "Drums", {"Drums"}),
                                 pickerCategory("strings", "Strings", {"Strings"})};
    QmlFixture qml;
    qml.setInitialProperties({{"sheet", QVariant::fromValue(world.sheet.get())}});
    QQuickItem* root = qml.load(QUrl("qrc:/qt/qml/Quenda/Export/PrintCategoryPicker.qml"));
    ASSERT_NE(root, nullptr);
    root->setSize({320, 300});
    qml.window()->resize(320, 300);

    qml.click(sectionItemNamed(root, "categoryRow1")); // does not resolve: nothing happens
    EXPECT_TRUE(world.draft().categoryIDs.empty());
    qml.click(sectionItemNamed(root, "categoryRow0"));
    EXPECT_EQ(world.draft().categoryIDs, (std::set<std::string>{"drums"}));
    EXPECT_TRUE(world.draft().trackNames.contains("Kick"));

    qml.focus(qml.find("filterField"));
    qml.typeText("zz");
    auto* picker = root->property("viewModel").value<PrintCategoryPickerModel*>();
    EXPECT_EQ(picker->rowCount(), 0);
    EXPECT_TRUE(qml.find("categoryEmptyText")->isVisible());
}

} // namespace
