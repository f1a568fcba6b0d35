// Each gallery fixture of the main window's content loads without a warning and shows the
// components it is there to show.
#include "support/QmlFixture.h"

#include <gtest/gtest.h>

#include <QQuickItem>

#include <string>
#include <vector>

using quenda::ui::test::QmlFixture;

// Works through a table: each fixture is loaded by name, the type names below its root are
// gathered once, and the expected names are looked up among them. Where an item stands in the tree
// is not compared.
TEST(ContentGalleryQmlTests, EachFixtureShowsItsScreenWithTheToolbarToastAndAlert)
{
    struct Case {
        // Serves as both the trace label and the file's base name in the gallery resources, so
        // "ContentView-export" loads ContentView-export.qml.
        const char* fixture;
        // Only what this screen adds; the names every case shares belong in `frame`.
        std::vector<std::string> components;
    };
    const std::vector<std::string> frame = {"ContentView", "ContentToolbar", "ContentScreenSlot", "CommitToast"};
    const Case cases[] = {
        {"ContentView-dashboard", {"HomeView"}},
        {"ContentView-organize",
         {"ImportationSessionView", "EditSessionView", "MultiTrackCanvas", "EditorZoomChip", "BottomNavigationBarView"}},
        {"ContentView-organizeSettings",
         {"ImportationSessionView", "ImportSessionPage", "ImportPlacementCard", "ImportRoutingList", "ImportRoutingCard",
          "BottomNavigationBarView"}},
        {"ContentView-import",
         {"ImportationSessionView", "ImportSessionPage", "ImportDestinationCard", "ImportRoutingList",
          "BottomNavigationBarView"}},
        {"ContentView-importLeftOut",
         {"ImportationSessionView", "EditSessionView", "ImportLeftOutNote", "InlineWarningLabel", "EditorZoomChip",
          "BottomNavigationBarView"}},
        {"ContentView-export", {"ExportSessionView", "BottomNavigationBarView", "ToolbarDivider"}},
        {"ContentView-processing", {"ProcessingView", "QueueJobRowView", "BottomNavigationBarView"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        // Made anew for each case, so no fixture is loaded into the scene of the one before.
        QmlFixture qml;
        QQuickItem* root = qml.load(QUrl(QStringLiteral("qrc:/quenda/gallery/%1.qml").arg(QLatin1String(c.fixture))));
        // A failed load ends the whole test here, leaving the later cases unchecked, since `root`
        // is used below.
        ASSERT_NE(root, nullptr);
        const auto types = QmlFixture::qmlTypesBelow(root);
        // Pointers let both lists be walked without a copy: the export case checks 4 shared names
        // and then its own 3.
        for (const std::vector<std::string>* list : {&frame, &c.components}) {
            for (const std::string& component : *list) {
                EXPECT_TRUE(types.contains(component)) << component;
            }
        }
        // The preset alert waits for a preset error: none of the fixtures has one.
        EXPECT_FALSE(types.contains("PresetErrorAlert"));
        // The dashboard shows no screen's tools, and makes none.
        if (std::string(c.fixture) == "ContentView-dashboard") {
            // The export case requires this same type, so its absence here tells the two toolbars
            // apart.
            EXPECT_FALSE(types.contains("ToolbarDivider"));
            EXPECT_FALSE(types.contains("RefreshExportButton"));
            EXPECT_FALSE(types.contains("SelectAllRoutingButton"));
        }
    }
}
