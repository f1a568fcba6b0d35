#include "support/QmlFixture.h"
#include "tests/PickerCheckStateTestWorld.h"

#include <Quenda2/export/PrintCategoryPickerModel.h>
#include <Quenda2/export/PrintTrackPickerModel.h>

#include <gtest/gtest.h>

#include <algorithm>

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

QQuickItem* loadCategoryPicker(QmlFixture& qml, PickerWorld& world)
{
    qml.setInitialProperties({{"sheet", QVariant::fromValue(world.sheet.get())}});
    QQuickItem* root = qml.load(QUrl("qrc:/qt/qml/Quenda/Export/PrintCategoryPicker.qml"));
    if (root) {
        root->setSize({320, 300});
        qml.window()->resize(320, 300);
    }
    return root;
}

// The track picker over a session of 32 folders of 15 tracks (512 rows), without motion.
struct LargeTrackPicker {
    PickerWorld world;
    QmlFixture qml;
    QQuickItem* root = nullptr;

    LargeTrackPicker()
    {
        world.setTracks(trackPickerQmlSession(32));
        qml.environment()->setReduceMotion(true);
        root = loadTrackPicker(qml, world);
    }
};

TEST(PrintTrackPickerQmlTests, RowsTickFoldAndFilterInALargeSession)
{
    LargeTrackPicker picker512;
    PickerWorld& world = picker512.world;
    QmlFixture& qml = picker512.qml;
    QQuickItem* root = picker512.root;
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
    QQuickItem* root = loadCategoryPicker(qml, world);
    ASSERT_NE(root, nullptr);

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

bool ringedAlone(QQuickItem* item)
{
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(children.begin(), children.end(), [](QQuickItem* child) {
        return child->objectName() == QLatin1String("focusRing") && child->isVisible();
    });
}

TEST(PrintTrackPickerQmlTests, TheKeyboardGoesBoxFieldClearThenRowsTicksWithSpaceAndFoldsWithTheArrows)
{
    // GIVEN the track picker of two folders, the focus in the filter field
    PickerWorld world;
    world.setTracks(trackPickerQmlSession(2));
    QmlFixture qml;
    qml.environment()->setReduceMotion(true);
    QQuickItem* root = loadTrackPicker(qml, world);
    ASSERT_NE(root, nullptr);
    QQuickItem* field = qml.find("filterField");
    qml.focus(field);

    // WHEN Tab is pressed THEN the first row has the focus, ringed, and the next one after it;
    // Space ticks that row's track
    qml.keyClick(Qt::Key_Tab);
    QQuickItem* folderRow = sectionItemNamed(root, "trackRow0");
    ASSERT_NE(folderRow, nullptr);
    ASSERT_EQ(qml.window()->activeFocusItem(), folderRow);
    EXPECT_TRUE(ringedAlone(folderRow));
    qml.keyClick(Qt::Key_Tab);
    ASSERT_EQ(qml.window()->activeFocusItem(), sectionItemNamed(root, "trackRow1"));
    qml.keyClick(Qt::Key_Space);
    EXPECT_EQ(world.draft().trackNames, (std::set<std::string>{"Track 0.0"}));

    // WHEN Shift+Tab goes back to the folder THEN Left folds it and Right unfolds it
    qml.keyClick(Qt::Key_Backtab);
    ASSERT_EQ(qml.window()->activeFocusItem(), folderRow);
    qml.keyClick(Qt::Key_Left);
    EXPECT_TRUE(world.sheet->isFolderCollapsed("Folder 0"));
    qml.keyClick(Qt::Key_Right);
    EXPECT_FALSE(world.sheet->isFolderCollapsed("Folder 0"));

    // WHEN a filter is typed and Shift+Tab and Tab move about the search row THEN box, field and
    // clear button follow in reading order, the buttons ringed
    qml.focus(field);
    qml.typeText("Track 1");
    QQuickItem* box = qml.find("selectAllBox");
    QQuickItem* clear = qml.find("clearFilterButton");
    ASSERT_TRUE(clear->isVisible());
    qml.keyClick(Qt::Key_Backtab);
    ASSERT_EQ(qml.window()->activeFocusItem(), box);
    EXPECT_TRUE(ringedAlone(box));
    qml.keyClick(Qt::Key_Tab);
    ASSERT_EQ(qml.window()->activeFocusItem(), field);
    qml.keyClick(Qt::Key_Tab);
    ASSERT_EQ(qml.window()->activeFocusItem(), clear);
    EXPECT_TRUE(ringedAlone(clear));

    // WHEN Return presses the clear button THEN the filter is gone and the field keeps the focus
    qml.keyClick(Qt::Key_Return);
    EXPECT_EQ(world.sheet->trackFilter(), "");
    EXPECT_EQ(qml.window()->activeFocusItem(), field);
}

TEST(PrintTrackPickerQmlTests, AfterAFilterIsClearedTabGoesThroughTheRowsTopToBottom)
{
    // GIVEN a folder of two tracks and two tracks beside it, filtered down to one track and cleared
    // again, so that the list makes some rows anew and reuses others
    PickerWorld world;
    world.setTracks({pickerTrack("Drums", {}, true), pickerTrack("Kick", "Drums"), pickerTrack("Snare", "Drums"),
                     pickerTrack("Bass"), pickerTrack("Keys")});
    QmlFixture qml;
    qml.environment()->setReduceMotion(true);
    QQuickItem* root = loadTrackPicker(qml, world);
    ASSERT_NE(root, nullptr);
    QQuickItem* field = qml.find("filterField");
    qml.focus(field);
    qml.typeText("Sn");
    ASSERT_EQ(sectionItemNamed(root, "trackRow2"), nullptr);
    qml.keyClick(Qt::Key_Tab);
    ASSERT_EQ(qml.window()->activeFocusItem(), qml.find("clearFilterButton"));
    qml.keyClick(Qt::Key_Space);
    ASSERT_EQ(world.sheet->trackFilter(), "");
    ASSERT_EQ(qml.window()->activeFocusItem(), field);

    // The list lays out the rows it shows again now rather than on its next frame, and the rows the
    // filter let go of are deleted.
    QQuickItem* list = qml.find("trackList");
    ASSERT_TRUE(QMetaObject::invokeMethod(list, "forceLayout"));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(sectionItemNamed(root, "trackRow4"), nullptr);

    // WHEN Tab is pressed five times THEN the rows take the focus in the order they are shown
    std::vector<std::string> order;
    for (int i = 0; i < 5; ++i) {
        qml.keyClick(Qt::Key_Tab);
        QQuickItem* focused = qml.window()->activeFocusItem();
        order.push_back(focused ? focused->objectName().toStdString() : std::string());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"trackRow0", "trackRow1", "trackRow2", "trackRow3", "trackRow4"}));
}

TEST(PrintCategoryPickerQmlTests, TabSkipsACategoryThatDoesNotResolveAndSpaceAddsOne)
{
    PickerWorld world;
    world.setTracks({pickerTrack("Drums", {}, true), pickerTrack("Kick", "Drums")});
    world.settings.categories = {pickerCategory("strings", "Strings", {"Strings"}),
                                 pickerCategory("drums", "Drums", {"Drums"})};
    QmlFixture qml;
    QQuickItem* root = loadCategoryPicker(qml, world);
    ASSERT_NE(root, nullptr);

    qml.focus(qml.find("filterField"));
    qml.keyClick(Qt::Key_Tab);
    QQuickItem* drums = sectionItemNamed(root, "categoryRow1");
    ASSERT_EQ(qml.window()->activeFocusItem(), drums);
    EXPECT_TRUE(ringedAlone(drums));
    qml.keyClick(Qt::Key_Space);
    EXPECT_EQ(world.draft().categoryIDs, (std::set<std::string>{"drums"}));
}

// Scrolls the track list to `contentY` and lays out the rows in view at once.
bool scrollTrackList(QQuickItem* list, double contentY)
{
    list->setProperty("contentY", contentY);
    const bool laidOut = QMetaObject::invokeMethod(list, "forceLayout");
    QCoreApplication::processEvents();
    return laidOut;
}

TEST(PrintTrackPickerQmlTests, AFocusedRowScrolledOutOfViewKeepsTheFocusAndItsTrack)
{
    // GIVEN a session of 512 rows, the focus on the third row (Track 0.1) by Tab
    LargeTrackPicker large;
    ASSERT_NE(large.root, nullptr);
    large.qml.focus(large.qml.find("filterField"));
    for (int i = 0; i < 3; ++i) {
        large.qml.keyClick(Qt::Key_Tab);
    }
    QQuickItem* focused = large.qml.window()->activeFocusItem();
    ASSERT_NE(focused, nullptr);
    ASSERT_EQ(focused->objectName().toStdString(), "trackRow2");
    QQuickItem* list = large.qml.find("trackList");

    // WHEN the list is scrolled far down, the rows coming into view taking the places of those
    // leaving it, and Space is pressed
    ASSERT_TRUE(scrollTrackList(list, 26 * 200));
    QQuickItem* afterScroll = large.qml.window()->activeFocusItem();
    large.qml.keyClick(Qt::Key_Space);

    // THEN the focus is still on the row of Track 0.1, ringed, and Space ticked that track alone;
    // no row in view holds the focus or shows the ring
    ASSERT_NE(afterScroll, nullptr);
    EXPECT_EQ(afterScroll->objectName().toStdString(), "trackRow2");
    EXPECT_TRUE(ringedAlone(afterScroll));
    EXPECT_EQ(large.world.draft().trackNames, (std::set<std::string>{"Track 0.1"}));
    for (int row = 200; row < 208; ++row) {
        QQuickItem* shown = sectionItemNamed(large.root, QStringLiteral("trackRow%1").arg(row));
        ASSERT_NE(shown, nullptr) << row;
        EXPECT_FALSE(shown->hasActiveFocus()) << row;
        EXPECT_FALSE(ringedAlone(shown)) << row;
    }

    // WHEN the list is scrolled back to the top THEN that row is in its place with the focus
    ASSERT_TRUE(scrollTrackList(list, 0));
    EXPECT_EQ(large.qml.window()->activeFocusItem(), sectionItemNamed(large.root, "trackRow2"));
    EXPECT_DOUBLE_EQ(sectionItemNamed(large.root, "trackRow2")->y(), 2 * 26.0);
}

} // namespace
