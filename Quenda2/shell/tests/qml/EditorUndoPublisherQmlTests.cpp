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

} // namespace
