/*
 * Checks how the Edit menu's Undo and Redo reach the timeline. A TimelineUndoActions holds the
 * names, the can-undo and can-redo flags and the callbacks of one edit screen; the registry points
 * to the focused one, and the model reads its titles and routes from there. Without a registered
 * timeline, or when its flag is off, a command is reported through `unhandled` instead. The last
 * test covers the app menus: the onboarding notification, the titles and the shortcuts.
 */
#include <Quenda2/shell/AppMenus.h>
#include <Quenda2/shell/EditCommandsModel.h>

#include <gtest/gtest.h>

#include <QKeySequence>
#include <QSignalSpy>

#include <memory>
#include <optional>

using quenda::shell::AppMenusModel;
using quenda::shell::AppNotificationCenter;
using quenda::shell::EditCommandsModel;
using quenda::shell::TimelineUndoActions;
using quenda::shell::TimelineUndoRegistry;

namespace {

// The registry is declared before the model, which takes its address, and so also outlives it. The
// lambda keeps the rig's own address, so a rig must stay where it was created.
struct EditCommandsRig {
    TimelineUndoRegistry registry;
    // Stays null in these tests, so the commands are decided by the timeline alone.
    QQuickItem* textItem = nullptr;
    EditCommandsModel model{&registry, [this] { return textItem; }};
};

} // namespace

TEST(EditCommandsModelTests, titlesAppendAPresentNonEmptyActionName)
{
    struct Case {
        std::optional<QString> name;
        const char* undo;
        const char* redo;
    };
    // The name is added after one space. A name that is itself a space is not empty, so "Undo"
    // becomes "Undo" with two spaces; an absent or empty name leaves the plain title.
    const Case cases[] = {
        {std::nullopt, "Undo", "Redo"},
        {QString(), "Undo", "Redo"},
        {QStringLiteral("Move Clip"), "Undo Move Clip", "Redo Move Clip"},
        {QStringLiteral(" "), "Undo  ", "Redo  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.undo);
        EXPECT_EQ(EditCommandsModel::titleFor("Undo", c.name), QString::fromUtf8(c.undo));
        EXPECT_EQ(EditCommandsModel::titleFor("Redo", c.name), QString::fromUtf8(c.redo));
    }
}

TEST(EditCommandsModelTests, titlesFollowTheFocusedTimelineAndFallBackWhenItGoes)
{
    EditCommandsRig rig;
    QSignalSpy titles(&rig.model, &EditCommandsModel::titlesChanged);
    EXPECT_EQ(rig.model.undoTitle(), "Undo");

    auto actions = std::make_unique<TimelineUndoActions>();
    actions->setUndoActionName(QStringLiteral("Rename Track"));
    // The undo name was set before registering and the redo name is set after it; the model has to
    // pick up both.
    rig.registry.setTimelineUndo(actions.get());
    EXPECT_EQ(rig.model.undoTitle(), "Undo Rename Track");
    EXPECT_EQ(rig.model.redoTitle(), "Redo");

    actions->setRedoActionName(QStringLiteral("Colour"));
    EXPECT_EQ(rig.model.redoTitle(), "Redo Colour");
    const qsizetype before = titles.count();
    // Destroyed while still registered: the registry must drop its pointer and the model must
    // announce the change, or the menu would go on reading a dead object.
    actions.reset(); // the edit screen goes away
    EXPECT_GT(titles.count(), before);
    EXPECT_EQ(rig.model.undoTitle(), "Undo");
    EXPECT_EQ(rig.registry.timelineUndo(), nullptr);
}

TEST(EditCommandsModelTests, undoAndRedoGoToTheTimelineOnlyWhenItCanElseTheyGoOnUnhandled)
{
    EditCommandsRig rig;
    QSignalSpy unhandled(&rig.model, &EditCommandsModel::unhandled);
    int undos = 0;
    int redos = 0;
    TimelineUndoActions actions;
    actions.setActions([&] { ++undos; }, [&] { ++redos; });

    // No focused edit screen.
    EXPECT_EQ(rig.model.dispatchUndo(), EditCommandsModel::Route::unhandled);
    EXPECT_EQ(rig.model.dispatchRedo(), EditCommandsModel::Route::unhandled);

    rig.registry.setTimelineUndo(&actions);
    // It cannot undo: the action is not called.
    EXPECT_EQ(rig.model.dispatchUndo(), EditCommandsModel::Route::unhandled);
    actions.setCanUndo(true);
    EXPECT_EQ(rig.model.dispatchUndo(), EditCommandsModel::Route::timeline);
    // The two flags are separate: being able to undo does not let a redo through.
    EXPECT_EQ(rig.model.dispatchRedo(), EditCommandsModel::Route::unhandled);
    actions.setCanRedo(true);
    EXPECT_EQ(rig.model.dispatchRedo(), EditCommandsModel::Route::timeline);

    EXPECT_EQ(undos, 1);
    EXPECT_EQ(redos, 1);
    // Two commands without a timeline, one undo before its flag was set and one redo before its
    // own. The two that reached the timeline are not reported.
    ASSERT_EQ(unhandled.count(), 4);
    EXPECT_EQ(unhandled.at(0).at(0).toString(), "undo:");
    EXPECT_EQ(unhandled.at(1).at(0).toString(), "redo:");
}

// QML has no std::optional, so an invalid QVariant stands for the absent name in both directions;
// setting one clears the name.
TEST(EditCommandsModelTests, qmlReadsAnAbsentActionNameAsUndefined)
{
    TimelineUndoActions actions;
    EXPECT_FALSE(actions.qmlUndoActionName().isValid());
    actions.setQmlUndoActionName(QStringLiteral("Trim"));
    EXPECT_EQ(actions.undoActionName(), QStringLiteral("Trim"));
    actions.setQmlUndoActionName(QVariant());
    EXPECT_EQ(actions.undoActionName(), std::nullopt);
}

TEST(AppMenusTests, replayOnboardingPostsOneNotificationPerChoiceAndTheShortcutsUseCtrl)
{
    AppMenusModel menus;
    // The notification center is shared by the process, but the spy counts only what is posted
    // after it is attached.
    QSignalSpy posted(AppNotificationCenter::shared(), &AppNotificationCenter::posted);
    menus.replayOnboarding();
    menus.replayOnboarding();
    ASSERT_EQ(posted.count(), 2);
    EXPECT_EQ(posted.at(0).at(0).toString(), "qnShowOnboarding");

    EXPECT_EQ(AppMenusModel::settingsTitle(), QStringLiteral("Settings…"));
    EXPECT_EQ(AppMenusModel::replayOnboardingTitle(), QStringLiteral("Replay Onboarding…"));
    // Compared as key sequences, so the spelling of the shortcut text does not matter.
    EXPECT_EQ(QKeySequence(AppMenusModel::settingsShortcut()), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(QKeySequence(AppMenusModel::undoShortcut()), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(QKeySequence(AppMenusModel::redoShortcut()), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
}
