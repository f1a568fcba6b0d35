/*
 * Tests a cell that shows the current choice and opens a menu to change it. Most tests load an
 * inline scene, open the menu through openMenuCell, and then read or click entries found by object
 * names that end in the row number. A choice is observed through the cell's selectionWritten
 * signal, so a spy on it has to exist before the entry is clicked. The remaining checks cover the
 * closed cell: its title, its chevron and its image or icon.
 */
#include "support/QmlFixture.h"

#include <Quenda2/ui/MenuCellView.h>
#include <Quenda2/ui/Theme.h>

#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace quenda::ui {
namespace {

using test::QmlFixture;

// The cell sits in a window tall enough for its open menu.
const QByteArray menuCellQml = R"(
import QtQuick
import Quenda.UI
Item {
    implicitWidth: 300
    implicitHeight: 300
    MenuCellView {
        objectName: "cell"
        width: 220
        items: ["wav", "aiff", "mp3"]
        selection: "wav"
        itemTitle: (item) => item.toUpperCase()
        isDisabled: (item) => item === "mp3"
    }
}
)";

// Opens the cell's menu with a click and waits until it has finished opening.
QObject* openMenuCell(QmlFixture& qml, QQuickItem* cell)
{
    // Returns null when there is no menu, so callers assert on the result. The spy is made before
    // the click so that the signal isn't missed. The menu counts as visible right after the click,
    // but opened comes only once the opening has finished, and entries are clicked after that.
    QObject* menu = qml.findObject("menuCellMenu");
    if (menu == nullptr)
        return nullptr;
    QSignalSpy opened(menu, SIGNAL(opened()));
    qml.click(cell);
    EXPECT_TRUE(menu->property("visible").toBool());
    EXPECT_TRUE(QmlFixture::waitFor(opened));
    return menu;
}

TEST(MenuCellViewQmlTests, ChoosingEntriesWritesTheSelection)
{
    // The written value is compared only in rows that expect one write, so the empty text of the
    // disabled entry is never used.
    const struct {
        const char* entry;
        int writes;
        const char* written;
    } cases[] = {
        {"menuCellEntry1", 1, "aiff"},
        {"menuCellEntry0", 1, "wav"}, // the current choice is written again
        {"menuCellEntry2", 0, ""},    // disabled
    };
    for (const auto& c : cases) {
        QmlFixture qml;
        ASSERT_NE(qml.loadInline(menuCellQml), nullptr);
        QQuickItem* cell = qml.find("cell");
        ASSERT_NE(cell, nullptr);
        // Each case has its own cell and spy, so the count covers that case's click alone. The
        // signal is named as text because the cell is held as a plain QQuickItem.
        QSignalSpy written(cell, SIGNAL(selectionWritten(QVariant)));
        ASSERT_NE(openMenuCell(qml, cell), nullptr);
        qml.click(qml.find(c.entry));
        // This has to be an assertion, since at(0) below needs a recorded signal.
        ASSERT_EQ(written.count(), c.writes) << c.entry;
        if (c.writes == 1) {
            EXPECT_EQ(written.at(0).at(0).toString(), c.written) << c.entry;
        }
    }
}

TEST(MenuCellViewQmlTests, CheckmarkMarksTheCurrentChoiceOnly)
{
    QmlFixture qml;
    ASSERT_NE(qml.loadInline(menuCellQml), nullptr);
    QQuickItem* cell = qml.find("cell");
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(openMenuCell(qml, cell), nullptr);
    // The selection "wav" is row 0. Unselected rows have a checkmark item too, with opacity 0, so
    // the lookup must succeed for all three rows.
    const double opacities[] = {1, 0, 0};
    for (int row = 0; row < 3; ++row) {
        QQuickItem* check = qml.find("menuCellCheckmark" + QString::number(row));
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->opacity(), opacities[row]) << row;
    }
    // The closed cell passes its selection through itemTitle as well: "wav" is shown as "WAV".
    EXPECT_EQ(qml.find("menuCellTitle")->property("text").toString(), "WAV");
}

TEST(MenuCellViewQmlTests, LoadingOffersOnlyTheLoadingEntry)
{
    QmlFixture qml;
    ASSERT_NE(qml.loadInline(R"(
import QtQuick
import Quenda.UI
Item {
    implicitWidth: 300
    implicitHeight: 300
    MenuCellView { objectName: "cell"; width: 220; items: ["wav", "aiff"]; selection: "aiff"; isLoading: true }
}
)"),
              nullptr);
    QQuickItem* cell = qml.find("cell");
    ASSERT_NE(cell, nullptr);
    QSignalSpy written(cell, SIGNAL(selectionWritten(QVariant)));
    ASSERT_NE(openMenuCell(qml, cell), nullptr);
    // Two items would normally give entries 0 and 1. The absence of entry 1 shows that the items
    // aren't listed while loading, and the click on entry 0 must then write nothing.
    EXPECT_EQ(qml.window()->contentItem()->findChildren<QQuickItem*>("menuCellEntry1").size(), 0);
    qml.click(qml.find("menuCellEntry0"));
    EXPECT_EQ(written.count(), 0);
    // Without an itemTitle the item's own text is the title, and loading doesn't hide the current
    // selection.
    EXPECT_EQ(qml.find("menuCellTitle")->property("text").toString(), "aiff");
}

TEST(MenuCellViewQmlTests, LongTitleTruncatesAndTheChevronStaysAtTheRightEdge)
{
    QmlFixture qml;
    QQuickItem* cell = qml.loadInline(R"(
import Quenda.UI
MenuCellView {
    width: 160
    items: ["Stems to Bus 1 and Bus 2 with a very long route name"]
    selection: "Stems to Bus 1 and Bus 2 with a very long route name"
}
)");
    ASSERT_NE(cell, nullptr);
    QQuickItem* title = qml.find("menuCellTitle");
    QQuickItem* chevron = qml.find("menuCellChevron");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(chevron, nullptr);
    EXPECT_TRUE(title->property("truncated").toBool());
    // The chevron's x is relative to its parent, so its right edge is mapped into the cell before
    // it is compared with 160 minus the padding.
    const QPointF chevronRight = chevron->mapToItem(cell, QPointF(chevron->width(), 0));
    EXPECT_DOUBLE_EQ(chevronRight.x(), cell->width() - MenuCellModel::horizontalPadding());
}

// Two items with the track layout glyph as their image, one with only its symbol.
QByteArray menuCellImagesQml(const char* selection)
{
    return QByteArray(R"(
import QtQuick
import Quenda.UI
Item {
    implicitWidth: 300
    implicitHeight: 300
    MenuCellView {
        objectName: "cell"
        width: 220
        items: ["individual", "single", "plain"]
        selection: ")")
           + selection + R"("
        itemIcon: (item) => item === "individual" ? "square.stack.3d.up" : "waveform"
        itemImage: (item) => item === "plain" ? "" : "image://trackLayoutGlyph/" + item + "/10"
    }
}
)";
}

TEST(MenuCellViewQmlTests, AnItemsImageTakesThePlaceOfItsIcon)
{
    const struct {
        const char* selection;
        bool cellShowsImage;
    } cases[] = {{"individual", true}, {"plain", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection);
        QmlFixture qml;
        ASSERT_NE(qml.loadInline(menuCellImagesQml(c.selection)), nullptr);
        QQuickItem* cell = qml.find("cell");
        QQuickItem* cellImage = qml.find("menuCellImage");
        QQuickItem* cellIcon = qml.find("menuCellIcon");
        // Image and icon both exist whichever is shown, so the checks compare visibility and not
        // presence.
        ASSERT_TRUE(cell && cellImage && cellIcon);
        EXPECT_EQ(cellImage->isVisible(), c.cellShowsImage);
        EXPECT_EQ(cellIcon->isVisible(), !c.cellShowsImage);
        if (c.cellShowsImage) {
            // Drawn in the cell's secondary text colour, at the glyph's size in points.
            EXPECT_EQ(
                cellImage->property("source").toUrl(),
                QUrl(MenuCellModel::tintedImage("image://trackLayoutGlyph/individual/10", Theme::textSecondary())));
            EXPECT_EQ(cellImage->property("status").toInt(), 1) << "Image.Ready";
            EXPECT_DOUBLE_EQ(cellImage->width(), 12.5);
            EXPECT_DOUBLE_EQ(cellImage->height(), 10);
        }

        ASSERT_NE(openMenuCell(qml, cell), nullptr);
        // Follows the order of the items: individual, single, plain. It is the same for both
        // cases, because a row's image depends on its item and not on the selection.
        const bool entryShowsImage[] = {true, true, false};
        for (int row = 0; row < 3; ++row) {
            QQuickItem* image = qml.find("menuCellEntryImage" + QString::number(row));
            QQuickItem* icon = qml.find("menuCellEntryIcon" + QString::number(row));
            ASSERT_TRUE(image && icon) << row;
            EXPECT_EQ(image->isVisible(), entryShowsImage[row]) << row;
            EXPECT_EQ(icon->isVisible(), !entryShowsImage[row]) << row;
            // The plain row has no image source, so status and width are checked only for the
            // other two.
            if (entryShowsImage[row]) {
                EXPECT_EQ(image->property("status").toInt(), 1) << row;
                EXPECT_DOUBLE_EQ(image->width(), 12.5) << row;
            }
        }
    }
}

} // namespace
} // namespace quenda::ui
