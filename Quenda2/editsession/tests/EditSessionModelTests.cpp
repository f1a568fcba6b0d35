// The edit-session screen's model over a preview document: the batch rename request, the sheet's
// plan carried out as one undo step, the reorder by category and the categories the menu offers.

#include <Quenda2/editsession/EditSessionModel.h>

#include <vEditorEngine/controls/EditorControlsPreview.h>
#include <vEditorEngine/document/MultiTrackEngine.h>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <string>
#include <vector>

namespace quenda::editsession {
namespace {

using Names = std::vector<std::string>;

class EditSession : public ::testing::Test {
protected:
    EditSession() { preview.setTrackCount(4); }

    ve::MultiTrackEngine& engine() { return preview.engine(); }
    QString idOf(int i) { return engine().tracks().at(static_cast<std::size_t>(i)).id.toString(QUuid::WithoutBraces); }
    Names names()
    {
        Names out;
        for (const ve::Track& track : engine().tracks()) {
            out.push_back(track.name);
        }
        return out;
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    ve::EditorControlsPreview preview;
    EditSessionModel model{preview.engine()};
};

TEST_F(EditSession, ARenameRequestTakesTheChosenTracksInDocumentOrderBesideTheOthersNames)
{
    // GIVEN four tracks; WHEN the fourth and the second are asked for, in that order
    model.requestBatchRename(QStringList{idOf(3), idOf(1)});

    // THEN the sheet shows them in track order, the other two as names in use
    ASSERT_NE(model.renameSheet(), nullptr);
    const ve::TrackBatchRenameRequest& request = model.renameSheet()->request();
    ASSERT_EQ(request.lanes.size(), 2U);
    EXPECT_EQ(request.lanes[0].name, "Track 2");
    EXPECT_EQ(request.lanes[1].name, "Track 4");
    EXPECT_EQ(request.otherNames, (Names{"Track 1", "Track 3"}));
    EXPECT_FALSE(request.id.isNull());
}

TEST_F(EditSession, ARenameRequestForNoTrackOfTheDocumentShowsNoSheet)
{
    model.requestBatchRename(QStringList{QUuid::createUuid().toString(), QString()});
    EXPECT_EQ(model.renameSheet(), nullptr);
}

TEST_F(EditSession, RenameRunsThePlanAsOneUndoStepAndClosesTheSheet)
{
    engine().clearUndoHistory();
    model.requestBatchRename(QStringList{idOf(0), idOf(2)});
    ASSERT_NE(model.renameSheet(), nullptr);
    TrackBatchRenameSheetModel& sheet = *model.renameSheet();
    sheet.setMode(TrackBatchRenameSheetModel::Format);
    sheet.setBaseName("Gtr ");
    sheet.setStartNumberText("1");

    EXPECT_TRUE(sheet.commit());
    settle();

    EXPECT_EQ(names(), (Names{"Gtr 1", "Track 2", "Gtr 2", "Track 4"}));
    EXPECT_EQ(model.renameSheet(), nullptr);
    // The Edit menu's state follows: Undo Batch Rename, which restores both names.
    EXPECT_TRUE(model.canUndo());
    EXPECT_EQ(model.undoActionName(), QVariant(QStringLiteral("Batch Rename")));
    model.undo();
    settle();
    EXPECT_EQ(names(), (Names{"Track 1", "Track 2", "Track 3", "Track 4"}));
    EXPECT_TRUE(model.canRedo());
    EXPECT_EQ(model.redoActionName(), QVariant(QStringLiteral("Batch Rename")));
}

TEST_F(EditSession, CancelClosesTheSheetWithoutAChange)
{
    model.requestBatchRename(QStringList{idOf(0), idOf(1)});
    ASSERT_NE(model.renameSheet(), nullptr);
    model.renameSheet()->cancel();
    settle();
    EXPECT_EQ(model.renameSheet(), nullptr);
    EXPECT_EQ(names(), (Names{"Track 1", "Track 2", "Track 3", "Track 4"}));
}

TEST_F(EditSession, TheMenusReorderPutsEveryTrackInCategoryOrder)
{
    // GIVEN an order that reverses the document
    model.setCategoryOrder([](const std::vector<ve::Track>& tracks) {
        std::vector<QUuid> ids;
        for (const ve::Track& track : tracks) {
            ids.insert(ids.begin(), track.id);
        }
        return ids;
    });
    EXPECT_EQ(EditSessionModel::trackMenuActions(), QStringList{"Reorder by Velto Rename"});

    engine().clearUndoHistory();

    // WHEN the menu's action runs, from whichever track
    model.runTrackMenuAction(0);
    settle();

    // THEN the order is the category order, one undo step away from the old one
    EXPECT_EQ(names(), (Names{"Track 4", "Track 3", "Track 2", "Track 1"}));
    ASSERT_TRUE(engine().canUndo());
    engine().undo();
    settle();
    EXPECT_EQ(names(), (Names{"Track 1", "Track 2", "Track 3", "Track 4"}));
}

TEST_F(EditSession, TheMenuOffersTheSettingsCategoriesAsTheyAreWhenReadAgain)
{
    std::vector<ve::TrackCategory> stored{{"Drums", 0xFF0000}};
    model.setCategoriesSource([&] { return stored; });
    ASSERT_EQ(model.trackCategories().size(), 1);
    EXPECT_EQ(model.trackCategories().at(0).toMap().value("name").toString(), "Drums");
    EXPECT_EQ(model.trackCategories().at(0).toMap().value("color").toLongLong(), 0xFF0000);

    stored.push_back({"Bass", 0x00FF00});
    model.refreshCategories();
    EXPECT_EQ(model.categories(), stored);
}

} // namespace
} // namespace quenda::editsession
