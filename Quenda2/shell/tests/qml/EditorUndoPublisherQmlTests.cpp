// The organise editor's undo state reaches the window's Edit menu while the editor page shows:
// the menu's title names the last edit, its Undo undoes it in the editor, and the state is
// withdrawn on the settings page.
#include "support/QmlFixture.h"

#include <Quenda2/content/ContentScreens.h>
#include <Quenda2/content/ContentViewModel.h>
#include <Quenda2/content/ContentViewPreview.h>
#include <Quenda2/shell/EditCommandsModel.h>

#include <vEditorEngine/document/MultiTrackEngine.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using quenda::content::ContentScreen;
using quenda::content::ContentViewPreview;
using quenda::content::ImportScreens;
using quenda::shell::EditCommandsModel;
using quenda::shell::TimelineUndoRegistry;
using quenda::ui::test::QmlFixture;

namespace {

void settleUndoPublisher()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

TEST(EditorUndoPublisherQml, TheEditMenuUndoesTheEditorsLastEditOnlyWhileTheEditorPageShows)
{
    // GIVEN the organise screen's editor page with two tracks, and the window's Edit menu
    ContentViewPreview preview;
    preview.setScreen(ContentScreen::Organize);
    preview.setTrackNames({"Kick", "Snare"});
    QmlFixture qml;
    qml.setInitialProperties({{"contentModel", QVariant::fromValue(preview.viewModel())}});
    QQuickItem* publisher = qml.loadInline(R"(
import QtQuick
import Quenda.Shell
EditorUndoPublisher {}
)");
    ASSERT_NE(publisher, nullptr);
    EditCommandsModel menu(TimelineUndoRegistry::shared(), [] { return nullptr; });
    ve::MultiTrackEngine& engine = *preview.viewModel()->engine();
    engine.clearUndoHistory();
    settleUndoPublisher();
    ASSERT_NE(TimelineUndoRegistry::shared()->timelineUndo(), nullptr);

    // WHEN a track is renamed in the editor
    engine.renameTrack(engine.tracks().at(0).id, "Kick In");
    settleUndoPublisher();

    // THEN the menu offers to undo it, and its Undo reaches the editor
    ASSERT_TRUE(engine.undoActionName().has_value());
    EXPECT_EQ(menu.undoTitle(), EditCommandsModel::titleFor("Undo", QString::fromStdString(*engine.undoActionName())));
    EXPECT_EQ(menu.dispatchUndo(), EditCommandsModel::Route::timeline);
    settleUndoPublisher();
    EXPECT_EQ(engine.tracks().at(0).name, "Kick");

    // AND on the settings page the menu no longer reaches the editor
    preview.setImportSubScreen(ImportScreens::SessionSettings);
    settleUndoPublisher();
    EXPECT_EQ(TimelineUndoRegistry::shared()->timelineUndo(), nullptr);
    EXPECT_EQ(menu.dispatchUndo(), EditCommandsModel::Route::unhandled);
}

// The editor page of the organise or the import screen under the window's menu bar, as the
// signed-in window lays them out.
constexpr const char* editorUnderMenuBar = R"(
import QtQuick
import Quenda.Shell
import Quenda.Content
Item {
    id: root
    required property QtObject contentModel
    property bool isImport: false
    width: 1100
    height: 760
    MainWindowMenuBar {
        id: bar
        width: parent.width
        editCommands: EditCommandsModel { objectName: "editCommands" }
    }
    ImportationSessionView {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        viewModel: root.contentModel
        isImport: root.isImport
    }
    EditorUndoPublisher {
        contentModel: root.contentModel
    }
}
)";

std::string titleOf(const QObject* item)
{
    return item->property("text").toString().toStdString();
}

struct EditorScreenCase {
    const char* name;
    int screen;
    bool isImport;
};

class EditorUndoFromTheMenu : public ::testing::TestWithParam<EditorScreenCase> {};

TEST_P(EditorUndoFromTheMenu, AHeaderDragIsUndoneAndRedoneByTheEditMenusKeysUnderItsName)
{
    // GIVEN the editor page with three tracks under the window's menu bar
    ContentViewPreview preview;
    preview.setScreen(GetParam().screen);
    preview.setTrackNames({"Kick", "Snare", "Bass"});
    ve::MultiTrackEngine& engine = *preview.viewModel()->engine();
    QmlFixture qml;
    qml.setInitialProperties({{"contentModel", QVariant::fromValue(preview.viewModel())},
                              {"isImport", GetParam().isImport}});
    ASSERT_NE(qml.loadInline(editorUnderMenuBar), nullptr);
    engine.clearUndoHistory();
    settleUndoPublisher();
    QObject* undo = qml.findObject("undoAction");
    QObject* redo = qml.findObject("redoAction");
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(titleOf(undo), "Undo");
    const QUuid kick = engine.tracks().at(0).id;

    // WHEN the first track's header is dragged two rows down with the mouse
    QQuickItem* header = QmlFixture::findIn(qml.root(), "trackHeaderPress0"); // built by a repeater
    ASSERT_NE(header, nullptr);
    QQuickWindow* window = qml.window();
    qml.focus(nullptr); // the window in front, as its shortcuts need
    // Left of the header's name and controls, which take their own presses.
    const QPoint from = header->mapToScene(QPointF(6, header->height() / 2)).toPoint();
    const int rowHeight = static_cast<int>(header->height());
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step) {
        QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, {}, from + QPoint(0, step * rowHeight * 2 / 10));
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(0, rowHeight * 2));
    settleUndoPublisher();
    ASSERT_EQ(engine.tracks().at(2).id, kick) << "the drag moved the track";

    // THEN the Edit menu names the move, and Ctrl+Z puts the track back
    EXPECT_EQ(titleOf(undo), "Undo Edit Timeline");
    qml.keyClick(Qt::Key_Z, Qt::ControlModifier);
    settleUndoPublisher();
    EXPECT_EQ(engine.tracks().at(0).id, kick);
    EXPECT_EQ(titleOf(undo), "Undo");
    EXPECT_EQ(titleOf(redo), "Redo Edit Timeline");

    // AND Ctrl+Shift+Z moves it again
    qml.keyClick(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    settleUndoPublisher();
    EXPECT_EQ(engine.tracks().at(2).id, kick);
    EXPECT_EQ(titleOf(undo), "Undo Edit Timeline");
}

INSTANTIATE_TEST_SUITE_P(EditorScreens, EditorUndoFromTheMenu,
                         ::testing::Values(EditorScreenCase{"organise", ContentScreen::Organize, false},
                                           EditorScreenCase{"import", ContentScreen::Import, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
