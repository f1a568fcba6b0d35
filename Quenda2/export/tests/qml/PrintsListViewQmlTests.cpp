// The prints list loaded offscreen over an export model with preview prints: rows select (⇧
// extends), the mode badge and the layout cell reach the model, a double-click renames, the
// headers fold their sections, the create row creates while its info button only opens the
// note, and the Delete key asks before deleting the selection.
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

#include <algorithm>

using namespace quenda;
using namespace quenda::exportscreens;
using quenda::ui::test::QmlFixture;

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
