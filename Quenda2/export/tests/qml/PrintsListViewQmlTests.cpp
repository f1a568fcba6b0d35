// The prints list loaded offscreen over an export model with preview prints: rows select (⇧
// extends), the mode badge and the layout cell reach the model, a double-click renames, the
// headers fold their sections, the create row creates while its info button only opens the
// note (by the mouse and by the keyboard), the Delete key asks before deleting the selection,
// only the rows in view are drawn, and what the sections draw beneath their rows follows the rows.
#include "support/QmlFixture.h"

#include <Quenda2/export/PrintsListPreview.h>
#include <Quenda2/export/PrintsListViewModel.h>
#include <Quenda2/ui/Theme.h>
#include <Quenda2/ui/UiEnvironment.h>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <QByteArray>
#include <QFont>

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

using namespace quenda;
using namespace quenda::exportscreens;
using quenda::ui::test::QmlFixture;

// A place in a failure's message.
void PrintTo(const QRectF& rect, std::ostream* out)
{
    *out << "(" << rect.x() << ", " << rect.y() << " " << rect.width() << "x" << rect.height() << ")";
}

namespace {

struct PrintsListQmlWorld {
    explicit PrintsListQmlWorld(const char* scene)
    {
        PrintsListPreview::fill(model, QString::fromLatin1(scene));
        qml.environment()->setReduceMotion(true);
        qml.setInitialProperties({{"model", QVariant::fromValue(&model)}});
        root = qml.load(QUrl(QStringLiteral("qrc:/qt/qml/Quenda/Export/PrintsListView.qml")));
        if (root) {
            list = root->property("viewModel").value<PrintsListViewModel*>();
        }
    }
    // The rows are a repeater's delegates, found through the item tree.
    QQuickItem* row(const Print& print) const
    {
        return itemNamed(root, QStringLiteral("printRow-") + print.id.toString(QUuid::WithoutBraces));
    }
    static QQuickItem* itemNamed(QQuickItem* item, const QString& name) { return QmlFixture::findIn(item, name); }
    static QQuickItem* inside(QQuickItem* item, const char* name) { return itemNamed(item, QString::fromLatin1(name)); }
    // A click at the item's centre with modifiers, through the window.
    void clickWith(QQuickItem* item, Qt::KeyboardModifiers modifiers)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(qml.window(), Qt::LeftButton, modifiers, centre.toPoint());
    }
    const Print& print(std::size_t i) const { return model.prints().at(i); }

    ProToolsExportSessionViewModel model;
    QmlFixture qml;
    QQuickItem* root = nullptr;
    PrintsListViewModel* list = nullptr;
};

} // namespace

TEST(PrintsListViewQmlTests, RowsSelectAndShiftClickExtends)
{
    PrintsListQmlWorld world("several");
    ASSERT_NE(world.root, nullptr);
    ASSERT_NE(world.list, nullptr);
    QQuickItem* first = world.row(world.print(0));
    QQuickItem* third = world.row(world.print(2));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    // On the empty space of the row, right of its cells.
    world.qml.click(first, Qt::LeftButton, QPointF(first->width() - 200, first->height() / 2));
    EXPECT_EQ(world.model.selectedPrintIDs(), (std::set<QUuid>{world.print(0).id}));
    QTest::mouseClick(world.qml.window(), Qt::LeftButton, Qt::ShiftModifier,
                      third->mapToScene(QPointF(third->width() - 200, third->height() / 2)).toPoint());
    EXPECT_EQ(world.model.selectedPrintIDs(),
              (std::set<QUuid>{world.print(0).id, world.print(1).id, world.print(2).id}));
    EXPECT_EQ(world.list->selectedCount(), 3);
}

TEST(PrintsListViewQmlTests, ModeBadgeAndLayoutCellReachTheModel)
{
    PrintsListQmlWorld world("several");
    ASSERT_NE(world.root, nullptr);
    const Print vocal = world.print(2); // a custom solo print with one file per track
    QQuickItem* row = world.row(vocal);
    ASSERT_NE(row, nullptr);
    world.qml.click(PrintsListQmlWorld::inside(row, "modeButton"));
    auto listed = [&] {
        for (const Print& print : world.model.prints()) {
            if (print.id == vocal.id) {
                return print;
            }
        }
        return Print{};
    };
    EXPECT_EQ(listed().mode, Mode::mute);
    EXPECT_TRUE(world.model.selectedPrintIDs().empty()); // the badge takes its own click

    QQuickItem* again = world.row(vocal);
    ASSERT_NE(again, nullptr);
    world.qml.click(PrintsListQmlWorld::inside(again, "formatButton"));
    EXPECT_FALSE(listed().format.individualTracks);
}

TEST(PrintsListViewQmlTests, DoubleClickRenamesAndEscapeCancels)
{
    PrintsListQmlWorld world("several");
    ASSERT_NE(world.root, nullptr);
    const Print vocal = world.print(2);
    const Print muted = world.print(3);
    QQuickItem* name = PrintsListQmlWorld::inside(world.row(vocal), "printName");
    ASSERT_NE(name, nullptr);
    QTest::mouseDClick(world.qml.window(), Qt::LeftButton, Qt::NoModifier,
                       name->mapToScene(QPointF(10, name->height() / 2)).toPoint());
    EXPECT_EQ(world.list->renamingPrintID(), vocal.id.toString(QUuid::WithoutBraces));
    QQuickItem* field = PrintsListQmlWorld::inside(world.row(vocal), "printNameField");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->hasActiveFocus());
    world.qml.typeText("Lead Vox");
    world.qml.keyClick(Qt::Key_Return);
    EXPECT_TRUE(world.list->renamingPrintID().isEmpty());
    bool renamed = false;
    for (const Print& print : world.model.prints()) {
        renamed = renamed || (print.id == vocal.id && print.name == "Lead Vox");
    }
    EXPECT_TRUE(renamed);

    QQuickItem* mutedName = PrintsListQmlWorld::inside(world.row(muted), "printName");
    ASSERT_NE(mutedName, nullptr);
    QTest::mouseDClick(world.qml.window(), Qt::LeftButton, Qt::NoModifier,
                       mutedName->mapToScene(QPointF(10, mutedName->height() / 2)).toPoint());
    world.qml.typeText("Typed");
    world.qml.keyClick(Qt::Key_Escape);
    EXPECT_TRUE(world.list->renamingPrintID().isEmpty());
    for (const Print& print : world.model.prints()) {
        if (print.id == muted.id) {
            EXPECT_EQ(print.name, "No Guitars");
        }
    }
}

TEST(PrintsListViewQmlTests, HeadersFoldTheirSectionsWithTheCreateRow)
{
    PrintsListQmlWorld world("several");
    ASSERT_NE(world.root, nullptr);
    QQuickItem* custom = world.qml.find("customSection");
    ASSERT_NE(custom, nullptr);
    QQuickItem* fold = PrintsListQmlWorld::inside(custom, "sectionFold");
    ASSERT_NE(fold, nullptr);
    EXPECT_GT(fold->height(), 100);
    world.qml.click(PrintsListQmlWorld::inside(custom, "headerTitleButton"));
    EXPECT_FALSE(world.model.isCustomExpanded());
    EXPECT_EQ(fold->height(), 0);
    world.qml.click(PrintsListQmlWorld::inside(custom, "headerTitleButton"));
    EXPECT_TRUE(world.model.isCustomExpanded());
    EXPECT_GT(fold->height(), 100);
}

TEST(PrintsListViewQmlTests, CreateRowCreatesButItsInfoButtonOnlyOpensTheNote)
{
    PrintsListQmlWorld world("several");
    ASSERT_NE(world.root, nullptr);
    QQuickItem* createRow = world.qml.find("createRow");
    ASSERT_NE(createRow, nullptr);
    QQuickItem* info = PrintsListQmlWorld::inside(createRow, "infoButton");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->opacity(), 1.0);

    world.qml.click(info);
    EXPECT_FALSE(world.model.isEditorPresented());
    QObject* note = createRow->findChild<QObject*>(QStringLiteral("shortcutsNotePopup"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->property("visible").toBool());
    world.qml.click(info);
    EXPECT_FALSE(note->property("visible").toBool());

    // The title turns ember while the pointer is over the row.
    QQuickItem* title = PrintsListQmlWorld::inside(createRow, "createTitle");
    ASSERT_NE(title, nullptr);
    world.qml.hover(createRow, QPointF(createRow->width() - 40, createRow->height() / 2));
    EXPECT_EQ(title->property("color").value<QColor>().name(), quenda::ui::Theme::ember().name());

    QSignalSpy editor(world.root, SIGNAL(editorRequested()));
    // Right of the title, inside the dashed outline.
    world.qml.click(createRow, Qt::LeftButton, QPointF(createRow->width() - 40, createRow->height() / 2));
    EXPECT_TRUE(world.model.isEditorPresented());
    EXPECT_EQ(editor.count(), 1);
}

namespace {

// The focus ring drawn by the item itself, not one of its children's.
QQuickItem* ownRing(QQuickItem* item)
{
    const QList<QQuickItem*> children = item->childItems();
    const auto found = std::find_if(children.begin(), children.end(),
                                    [](QQuickItem* child) { return child->objectName() == QLatin1String("focusRing"); });
    return found == children.end() ? nullptr : *found;
}

} // namespace

TEST(PrintsListViewQmlTests, TheCreateRowAndThenItsInfoButtonAreReachedByTabRingedAndPressedByKeys)
{
    for (const Qt::Key press : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(press == Qt::Key_Space ? "Space" : "Return");
        // GIVEN the list, and the focus on the last print row's last control before the create row
        PrintsListQmlWorld world("several");
        ASSERT_NE(world.root, nullptr);
        QQuickItem* createRow = world.qml.find("createRow");
        ASSERT_NE(createRow, nullptr);
        QQuickItem* info = PrintsListQmlWorld::inside(createRow, "infoButton");
        ASSERT_NE(info, nullptr);
        QQuickItem* before = createRow->nextItemInFocusChain(false);
        ASSERT_NE(before, nullptr);
        world.qml.focus(before);

        // WHEN Tab is pressed THEN the row has the focus, ringed, and its info button is not ringed
        world.qml.keyClick(Qt::Key_Tab);
        ASSERT_EQ(world.qml.window()->activeFocusItem(), createRow);
        ASSERT_NE(ownRing(createRow), nullptr);
        EXPECT_TRUE(ownRing(createRow)->isVisible());
        ASSERT_NE(ownRing(info), nullptr);
        EXPECT_FALSE(ownRing(info)->isVisible());

        // WHEN Tab is pressed again THEN the info button has it; the key opens and closes the note
        world.qml.keyClick(Qt::Key_Tab);
        ASSERT_EQ(world.qml.window()->activeFocusItem(), info);
        EXPECT_FALSE(ownRing(createRow)->isVisible());
        EXPECT_TRUE(ownRing(info)->isVisible());
        QObject* note = createRow->findChild<QObject*>(QStringLiteral("shortcutsNotePopup"));
        ASSERT_NE(note, nullptr);
        world.qml.keyClick(press);
        EXPECT_TRUE(note->property("visible").toBool());
        EXPECT_FALSE(world.model.isEditorPresented());
        world.qml.focus(info);
        world.qml.keyClick(press);
        EXPECT_FALSE(note->property("visible").toBool());

        // WHEN Shift+Tab goes back to the row and the key is pressed THEN a print is being created
        world.qml.keyClick(Qt::Key_Backtab);
        ASSERT_EQ(world.qml.window()->activeFocusItem(), createRow);
        QSignalSpy editor(world.root, SIGNAL(editorRequested()));
        world.qml.keyClick(press);
        EXPECT_TRUE(world.model.isEditorPresented());
        EXPECT_EQ(editor.count(), 1);
    }
}

TEST(PrintsListViewQmlTests, TabGoesThroughARowsControlsInReadingOrderEachRingedAndPressedByKeys)
{
    // GIVEN the list with the focus on a solo print's row, reached from the control before it
    PrintsListQmlWorld world("several");
    ASSERT_NE(world.root, nullptr);
    const Print print = world.print(2);
    ASSERT_FALSE(print.tracks.empty());
    QQuickItem* row = world.row(print);
    ASSERT_NE(row, nullptr);
    world.qml.focus(row->nextItemInFocusChain(false));
    world.qml.keyClick(Qt::Key_Tab);
    ASSERT_EQ(world.qml.window()->activeFocusItem(), row);
    ASSERT_NE(ownRing(row), nullptr);
    EXPECT_TRUE(ownRing(row)->isVisible());

    // WHEN Tab is pressed on through the row THEN the focus takes its controls as they are read,
    // each ringed while it has the focus
    // The mix source is a menu cell in a wide list, a button in a narrow one.
    const QStringList expected{QStringLiteral("tracksPill"),   QStringLiteral("modeBadge"),
                               QStringLiteral("formatButton"), QStringLiteral("mixSource"),
                               QStringLiteral("moreActionsButton"), QStringLiteral("previewButton")};
    const auto controlName = [](const QString& name) {
        return name == QLatin1String("mixSourceMenuCell") || name == QLatin1String("mixSourceCompactButton")
                   ? QStringLiteral("mixSource")
                   : name;
    };
    QStringList visited;
    for (int i = 0; i < 12; ++i) {
        world.qml.keyClick(Qt::Key_Tab);
        QQuickItem* focused = world.qml.window()->activeFocusItem();
        if (focused == nullptr || !row->isAncestorOf(focused)) {
            break;
        }
        if (expected.contains(controlName(focused->objectName()))) {
            visited.push_back(controlName(focused->objectName()));
            QQuickItem* ring = ownRing(focused);
            EXPECT_TRUE(ring != nullptr && ring->isVisible()) << focused->objectName().toStdString();
        }
    }
    EXPECT_EQ(visited, expected);

    // WHEN Space is pressed on the row THEN it is selected
    world.qml.focus(row);
    world.qml.keyClick(Qt::Key_Space);
    EXPECT_EQ(world.model.selectedPrintIDs(), (std::set<QUuid>{print.id}));

    // WHEN Return is pressed on the tracks pill THEN the tracks panel opens
    QQuickItem* pill = PrintsListQmlWorld::inside(row, "tracksPill");
    world.qml.focus(pill);
    world.qml.keyClick(Qt::Key_Return);
    EXPECT_TRUE(PrintsListQmlWorld::inside(row, "tracksFold")->property("expanded").toBool());

    // WHEN Space is pressed on the mode badge and on the layout cell THEN each switches
    const bool solo = print.isSetSoloExport;
    const bool individual = print.format.individualTracks;
    world.qml.focus(PrintsListQmlWorld::inside(row, "modeBadge"));
    world.qml.keyClick(Qt::Key_Space);
    world.qml.focus(PrintsListQmlWorld::inside(world.row(print), "formatButton"));
    world.qml.keyClick(Qt::Key_Space);
    const auto now = std::find_if(world.model.prints().begin(), world.model.prints().end(),
                                  [&print](const Print& p) { return p.id == print.id; });
    ASSERT_NE(now, world.model.prints().end());
    EXPECT_EQ(now->isSetSoloExport, !solo);
    EXPECT_EQ(now->format.individualTracks, !individual);
}

TEST(PrintsListViewQmlTests, DeleteKeyAsksThenDeletesTheSelection)
{
    PrintsListQmlWorld world("several");
    ASSERT_NE(world.root, nullptr);
    world.qml.keyClick(Qt::Key_Delete);
    EXPECT_FALSE(world.list->isConfirmingKeyboardDelete()); // nothing selected

    const Print first = world.print(2), second = world.print(3);
    world.model.setSelectedPrintIDs({first.id, second.id});
    world.qml.keyClick(Qt::Key_Delete);
    ASSERT_TRUE(world.list->isConfirmingKeyboardDelete());
    QObject* dialog = world.qml.findObject("keyboardDeleteDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->property("visible").toBool());
    EXPECT_EQ(dialog->property("title").toString(), QStringLiteral("Delete 2 prints?"));
    auto* content = dialog->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(content, nullptr);
    world.qml.click(PrintsListQmlWorld::inside(content, "dialogDestructiveButton"));
    EXPECT_FALSE(world.list->isConfirmingKeyboardDelete());
    for (const Print& print : world.model.prints()) {
        EXPECT_NE(print.id, first.id);
        EXPECT_NE(print.id, second.id);
    }
}

TEST(PrintsListViewQmlTests, TheDeleteQuestionOpensOnCancelWhichReturnPressesAndTabReachesDelete)
{
    for (const bool tabbed : {false, true}) {
        SCOPED_TRACE(tabbed ? "Tab to Delete, Space" : "Return");
        // GIVEN the question before two selected prints are deleted
        PrintsListQmlWorld world("several");
        ASSERT_NE(world.root, nullptr);
        const Print first = world.print(2), second = world.print(3);
        const auto held = [&world](const Print& print) {
            const auto& prints = world.model.prints();
            return std::any_of(prints.begin(), prints.end(), [&print](const Print& p) { return p.id == print.id; });
        };
        world.model.setSelectedPrintIDs({first.id, second.id});
        world.qml.keyClick(Qt::Key_Delete);
        ASSERT_TRUE(world.list->isConfirmingKeyboardDelete());
        QObject* dialog = world.qml.findObject("keyboardDeleteDialog");
        auto* content = dialog->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(content, nullptr);
        QmlFixture::waitFor(world.qml.window(), &QQuickWindow::frameSwapped);

        // THEN Cancel, the default, has the focus
        EXPECT_EQ(world.qml.window()->activeFocusItem(), PrintsListQmlWorld::inside(content, "dialogCancelButton"));

        if (tabbed) {
            // WHEN Tab goes to Delete and Space presses it THEN the prints are gone
            world.qml.keyClick(Qt::Key_Tab);
            QQuickItem* destructive = PrintsListQmlWorld::inside(content, "dialogDestructiveButton");
            ASSERT_EQ(world.qml.window()->activeFocusItem(), destructive);
            QQuickItem* ring = QmlFixture::findIn(destructive, QStringLiteral("focusRing"));
            EXPECT_TRUE(ring != nullptr && ring->isVisible());
            world.qml.keyClick(Qt::Key_Space);
            EXPECT_FALSE(held(first));
            EXPECT_FALSE(held(second));
        } else {
            // WHEN Return is pressed THEN nothing is deleted
            world.qml.keyClick(Qt::Key_Return);
            EXPECT_TRUE(held(first));
            EXPECT_TRUE(held(second));
        }
        EXPECT_FALSE(world.list->isConfirmingKeyboardDelete());
    }
}

TEST(PrintsListViewQmlTests, EmptyListShowsItsExplanationAndTheCreateRow)
{
    PrintsListQmlWorld world("empty");
    ASSERT_NE(world.root, nullptr);
    QQuickItem* empty = world.qml.find("printsEmptyState");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_FALSE(world.qml.find("printsSections")->isVisible());
    world.qml.click(world.qml.find("emptyCreateRow"));
    EXPECT_TRUE(world.model.isEditorPresented());
}

TEST(PrintsListViewQmlTests, TheShortcutsNoteMarksEachActionWithCtrlInLettersNotACommandGlyph)
{
    // GIVEN the list with its create row's note opened by the keyboard
    PrintsListQmlWorld world("several");
    ASSERT_NE(world.root, nullptr);
    QQuickItem* info = PrintsListQmlWorld::inside(world.qml.find("createRow"), "infoButton");
    ASSERT_NE(info, nullptr);
    world.qml.focus(info);
    world.qml.keyClick(Qt::Key_Return);

    // THEN each of its four lines starts with "Ctrl+…" drawn in the text font
    QQuickItem* note = PrintsListQmlWorld::inside(world.qml.window()->contentItem(), "printShortcutsNote");
    ASSERT_NE(note, nullptr);
    int marks = 0;
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (item->objectName() == QStringLiteral("noteActionKey")) {
            ++marks;
            EXPECT_EQ(item->property("text").toString(), QStringLiteral("Ctrl+…"));
            EXPECT_NE(item->property("font").value<QFont>().family(), quenda::ui::Theme::iconFontFamily());
        }
        for (QQuickItem* child : item->childItems()) {
            visit(child);
        }
    };
    visit(note);
    EXPECT_EQ(marks, 4);
}

TEST(PrintsListViewQmlTests, OnlyTheRowsTheViewportShowsAreDrawnAsItScrolls)
{
    PrintsListQmlWorld world("several");
    ASSERT_NE(world.root, nullptr);
    const std::size_t count = world.model.prints().size();
    ASSERT_GE(count, 3U);
    world.root->setHeight(world.row(world.print(0))->height() * 2);
    auto* scroll = world.qml.find("printsListScroll");
    ASSERT_NE(scroll, nullptr);
    const auto drawn = [&](std::size_t i) {
        return PrintsListQmlWorld::inside(world.row(world.print(i)), "rowFace")->isVisible();
    };
    EXPECT_TRUE(drawn(0));
    EXPECT_FALSE(drawn(count - 1));
    scroll->setProperty("contentY", scroll->property("contentHeight").toDouble() - scroll->height());
    EXPECT_FALSE(drawn(0));
    EXPECT_TRUE(drawn(count - 1));
    // Out of view or not, a row keeps its place in the layout and in the keyboard's walk.
    QQuickItem* first = world.row(world.print(0));
    EXPECT_TRUE(first->isVisible());

    // WHEN the row out of view takes the keyboard focus THEN it is drawn, and Tab goes on to a
    // control of its own
    world.qml.focus(first);
    ASSERT_EQ(world.qml.window()->activeFocusItem(), first);
    EXPECT_TRUE(drawn(0));
    world.qml.keyClick(Qt::Key_Tab);
    QQuickItem* control = world.qml.window()->activeFocusItem();
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(first->isAncestorOf(control)) << control->objectName().toStdString();
    EXPECT_TRUE(drawn(0));

    // WHEN the focus leaves it THEN it is no longer drawn
    world.qml.focus(world.row(world.print(count - 1)));
    EXPECT_FALSE(drawn(0));
}

namespace {

// The places, in the scene, of what a section's layer beneath its rows will draw: its shown items.
std::vector<QRectF> layerPlaces(QQuickItem* section, const char* layerName)
{
    std::vector<QRectF> places;
    QQuickItem* layer = PrintsListQmlWorld::inside(section, layerName);
    if (layer == nullptr) {
        ADD_FAILURE() << "no " << layerName;
        return places;
    }
    for (QQuickItem* item : layer->childItems()) {
        // A layer holds the rows' own items and nothing else.
        EXPECT_TRUE(QByteArray(item->metaObject()->className()).startsWith("PrintRowLayerItem"))
            << layerName << ": " << item->metaObject()->className();
        if (item->isVisible()) {
            places.push_back(item->mapRectToScene(item->boundingRect()));
        }
    }
    std::sort(places.begin(), places.end(),
              [](const QRectF& a, const QRectF& b) { return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x()); });
    return places;
}

// The places of the rows a section holds and draws (a row the list has let go of is in no tree).
std::vector<QRectF> drawnRowPlaces(QQuickItem* section)
{
    std::vector<QRectF> places;
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (item->objectName().startsWith(QStringLiteral("printRow-"))) {
            if (PrintsListQmlWorld::inside(item, "rowFace")->isVisible()) {
                places.push_back(item->mapRectToScene(item->boundingRect()));
            }
            return;
        }
        for (QQuickItem* child : item->childItems()) {
            walk(child);
        }
    };
    walk(section);
    std::sort(places.begin(), places.end(),
              [](const QRectF& a, const QRectF& b) { return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x()); });
    return places;
}

// The product of the opacities of `item` and of the items above it: what it is drawn at.
double drawnOpacity(const QQuickItem* item)
{
    double opacity = 1;
    for (; item != nullptr; item = item->parentItem()) {
        opacity *= item->opacity();
    }
    return opacity;
}

// Each shape a drawn row's controls draw their texts on (its row's shapes, wherever they are
// drawn) is shown while its control is, in the control's place and at its opacity. Every shown
// mix-source menu cell (drawn where the list shows the source menus) has one, in place of its own
// fill.
void expectShapesUnderTheirControls(QQuickItem* section, bool showsSourceMenus, const char* when)
{
    int shapes = 0;
    std::set<const QQuickItem*> shaped;
    std::vector<QQuickItem*> menuCells;
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (item->objectName() == QStringLiteral("mixSourceMenuCell") && item->isVisible()) {
            menuCells.push_back(item);
        }
        // A shape is a PrintRowShape, wherever it is drawn, and lies under its control.
        const bool isShape = QByteArray(item->metaObject()->className()).startsWith("PrintRowShape");
        const auto* control = isShape ? item->property("control").value<QQuickItem*>() : nullptr;
        if (isShape && control == nullptr) {
            ADD_FAILURE() << when << ": a shape under no control";
        }
        if (control != nullptr) {
            ++shapes;
            shaped.insert(control);
            EXPECT_EQ(item->isVisible(), control->isVisible()) << when << ", " << control->objectName().toStdString();
            if (control->isVisible()) {
                EXPECT_EQ(item->mapRectToScene(item->boundingRect()), control->mapRectToScene(control->boundingRect()))
                    << when << ", " << control->objectName().toStdString();
                EXPECT_DOUBLE_EQ(drawnOpacity(item), drawnOpacity(control))
                    << when << ", " << control->objectName().toStdString();
            }
        }
        for (QQuickItem* child : item->childItems()) {
            walk(child);
        }
    };
    walk(section);
    if (!drawnRowPlaces(section).empty()) {
        EXPECT_GT(shapes, 0) << when;
        EXPECT_EQ(!menuCells.empty(), showsSourceMenus) << when;
    }
    for (QQuickItem* menuCell : menuCells) {
        EXPECT_TRUE(shaped.count(menuCell)) << when;
        EXPECT_FALSE(PrintsListQmlWorld::inside(menuCell, "menuCellFill")->isVisible()) << when;
    }
}

} // namespace

TEST(PrintsListViewQmlTests, WhatTheSectionsDrawBeneathTheirRowsLiesExactlyUnderTheRowsTheyDraw)
{
    PrintsListQmlWorld world("several");
    ASSERT_NE(world.root, nullptr);
    const auto followsTheRows = [&](const char* when) {
        for (const char* section : {"favoritesSection", "customSection"}) {
            QQuickItem* item = world.qml.find(QString::fromLatin1(section));
            ASSERT_NE(item, nullptr);
            for (const char* layer : {"rowBackdrops", "rowShapeLayer"}) {
                EXPECT_EQ(layerPlaces(item, layer), drawnRowPlaces(item)) << when << ", " << section << ", " << layer;
            }
            expectShapesUnderTheirControls(item, world.list->showsSourceMenu(),
                                           (std::string(when) + ", " + section).c_str());
        }
    };
    const auto firstCustom = [&] {
        const auto& prints = world.model.prints();
        return std::find_if(prints.begin(), prints.end(), [](const Print& print) { return !print.favorite; })->id;
    };
    // GIVEN a selected custom print, its highlight drawn, beside the scene's muted print, its layout
    // cell faded
    const QUuid selected = firstCustom();
    world.model.setSelectedPrintIDs({selected});
    followsTheRows("at rest");

    // WHEN it is deleted THEN at once (before the rows the list let go of are deleted, whenever the
    // next frame comes) nothing is drawn at its row's old place
    world.model.removePrints({selected});
    followsTheRows("after a delete");

    // WHEN a custom print becomes a favourite, its row leaving one section for the other
    world.model.toggleFavorite(firstCustom());
    followsTheRows("after a move between the sections");

    // WHEN a row's wide mix-source cell is drawn scaled and faded, as it arrives or leaves
    ASSERT_TRUE(world.list->showsSourceMenu());
    QQuickItem* wideCell = PrintsListQmlWorld::inside(world.row(world.print(0)), "mixSourceWide");
    ASSERT_NE(wideCell, nullptr);
    wideCell->setScale(0.9);
    wideCell->setOpacity(0.5);
    followsTheRows("the mix source scaled");
    wideCell->setScale(1);
    wideCell->setOpacity(1);
    followsTheRows("the mix source at full size again");

    // WHEN the rows are laid out in a frame, and the list scrolled so that only its last rows are
    // in view
    QQuickItem* anyRow = world.row(world.print(0));
    ASSERT_NE(anyRow, nullptr);
    world.root->setHeight(anyRow->height() * 2);
    world.qml.window()->update();
    ASSERT_TRUE(QmlFixture::waitFor(world.qml.window(), &QQuickWindow::frameSwapped));
    followsTheRows("laid out");
    auto* scroll = world.qml.find("printsListScroll");
    ASSERT_NE(scroll, nullptr);
    scroll->setProperty("contentY", scroll->property("contentHeight").toDouble() - scroll->height());
    ASSERT_FALSE(drawnRowPlaces(world.qml.find("customSection")).empty());
    ASSERT_TRUE(drawnRowPlaces(world.qml.find("favoritesSection")).empty());
    followsTheRows("scrolled to the end");

    // WHEN the list is too narrow for a row's cells, which its line cuts
    world.root->setWidth(420);
    world.qml.window()->update();
    ASSERT_TRUE(QmlFixture::waitFor(world.qml.window(), &QQuickWindow::frameSwapped));
    followsTheRows("narrow");
}

TEST(PrintsListViewQmlTests, TheRowMenusDividerIsAThinLineBetweenItsItems)
{
    // GIVEN the list, and a row's "More actions" menu opened by a click
    PrintsListQmlWorld world("several");
    ASSERT_NE(world.root, nullptr);
    QQuickItem* row = world.row(world.print(2));
    ASSERT_NE(row, nullptr);
    QQuickItem* more = PrintsListQmlWorld::inside(row, "moreActionsButton");
    ASSERT_NE(more, nullptr);
    world.qml.click(more);
    QObject* menu = row->findChild<QObject*>(QStringLiteral("rowActionsMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QmlFixture::waitUntil([menu] { return menu->property("opened").toBool(); }));

    // THEN the divider is drawn as a line of the separator colour, far lower than an item
    auto* divider = menu->findChild<QQuickItem*>(QStringLiteral("actionsDivider"));
    auto* line = menu->findChild<QQuickItem*>(QStringLiteral("actionsDividerLine"));
    auto* edit = menu->findChild<QQuickItem*>(QStringLiteral("editPrintItem"));
    ASSERT_NE(divider, nullptr);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(divider->isVisible());
    EXPECT_LT(divider->height(), edit->height() / 2);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->height(), 1);
    EXPECT_GT(line->width(), edit->width() / 2);
    EXPECT_EQ(line->property("color").value<QColor>(), quenda::ui::Theme::separator());
}
