// The batch rename sheet on screen: the focus per mode, Return and Escape, the disabled Rename
// and the preview rows.

#include "support/QmlFixture.h"

#include <Quenda2/editsession/TrackBatchRenameSheetModel.h>
#include <Quenda2/ui/UiEnvironment.h>

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSignalSpy>

using quenda::editsession::TrackBatchRenameSheetModel;
using quenda::editsession::TrackRenamePlan;
using quenda::ui::test::QmlFixture;

namespace {

const QUrl sheetUrl("qrc:/qt/qml/Quenda/EditSession/TrackBatchRenameSheet.qml");

// Stages the sheet for one test. The lanes, the rename callback and reduced motion are set before
// the QML loads, so the first bindings already see them. The callback captures `this`, so a
// SheetScreen must stay where it was built and not be copied or moved.
struct SheetScreen {
    explicit SheetScreen(const QStringList& lanes, const QStringList& others = {})
    {
        sheet.present(lanes, others);
        sheet.setOnRename([this](const TrackRenamePlan& plan) { handed.push_back(plan); });
        qml.environment()->setReduceMotion(true);
        qml.setInitialProperties({{"sheet", QVariant::fromValue(&sheet)}});
        root = qml.load(sheetUrl);
    }

    // Looks up the inner text input by name: "findField" becomes "findFieldInput". The result is
    // used without a null check, so the name must belong to an item that exists.
    bool hasKeyboard(const QString& field) const { return qml.find(field + "Input")->hasActiveFocus(); }

    // Declared before the fixture, and so destroyed after it: the loaded QML is gone before the
    // model it is bound to.
    TrackBatchRenameSheetModel sheet;
    std::vector<TrackRenamePlan> handed;
    QmlFixture qml;
    QQuickItem* root = nullptr;
};

TEST(TrackBatchRenameSheetQml, theFieldOfEachModeTakesTheKeyboard)
{
    SheetScreen screen({"Kick", "Snare"});
    ASSERT_NE(screen.root, nullptr);
    EXPECT_TRUE(screen.hasKeyboard("findField"));

    // The mode changes on the model, not by a click, so this checks that the keyboard follows the
    // model.
    screen.sheet.setMode(TrackBatchRenameSheetModel::Add);
    EXPECT_TRUE(screen.hasKeyboard("addedTextField"));
    screen.sheet.setMode(TrackBatchRenameSheetModel::Format);
    EXPECT_TRUE(screen.hasKeyboard("baseNameField"));
    screen.sheet.setMode(TrackBatchRenameSheetModel::Replace);
    EXPECT_TRUE(screen.hasKeyboard("findField"));

    // A field without a focus value clears the sheet's focus.
    screen.qml.focus(screen.qml.find("replacementFieldInput"));
    EXPECT_EQ(screen.sheet.focusedField(), TrackBatchRenameSheetModel::NoField);
}

TEST(TrackBatchRenameSheetQml, typingShowsThePreviewAndReturnInAFieldRenames)
{
    // Replacing "Gtr" by "Guitar" turns "Gtr DI" into "Guitar DI", a name the second list already
    // holds, so row 0 clashes. "Bass" has no match and stays as it is.
    SheetScreen screen({"Gtr DI", "Bass"}, {"Guitar DI"});
    ASSERT_NE(screen.root, nullptr);
    QSignalSpy dismissed(&screen.sheet, &TrackBatchRenameSheetModel::dismissRequested);
    EXPECT_FALSE(screen.qml.find("renameButton")->isEnabled());

    // Return with nothing to rename does nothing.
    screen.qml.keyClick(Qt::Key_Return);
    EXPECT_TRUE(screen.handed.empty());
    EXPECT_EQ(dismissed.count(), 0);

    // No field is focused first: the find field holds the keyboard from the start.
    screen.qml.typeText("Gtr");
    screen.qml.focus(screen.qml.find("replacementFieldInput"));
    screen.qml.typeText("Guitar");
    EXPECT_TRUE(screen.qml.find("renameButton")->isEnabled());

    QQuickItem* first = QmlFixture::findIn(screen.root, "previewRow0");
    QQuickItem* second = QmlFixture::findIn(screen.root, "previewRow1");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(QmlFixture::findIn(first, "previewNewName")->property("text"), "Guitar DI");
    EXPECT_TRUE(QmlFixture::findIn(first, "previewClash")->isVisible());
    EXPECT_FALSE(QmlFixture::findIn(first, "previewDivider")->isVisible());
    EXPECT_TRUE(QmlFixture::findIn(second, "previewDivider")->isVisible());
    // The arrow of an unchanged lane is checked by its opacity, not its visibility.
    EXPECT_EQ(QmlFixture::findIn(second, "previewArrow")->opacity(), 0.0);
    EXPECT_TRUE(screen.qml.find("clashFootnote")->isVisible());

    screen.qml.keyClick(Qt::Key_Return);
    ASSERT_EQ(screen.handed.size(), 1u);
    // Two lanes went in and one rename comes out, as "Bass" doesn't change. The clash is shown in
    // the preview but stops neither the button nor Return.
    EXPECT_EQ(screen.handed[0].renames.size(), 1u);
    EXPECT_EQ(dismissed.count(), 1);
}

TEST(TrackBatchRenameSheetQml, escapeCancelsWithoutRenaming)
{
    SheetScreen screen({"Gtr", "Bass"});
    ASSERT_NE(screen.root, nullptr);
    QSignalSpy dismissed(&screen.sheet, &TrackBatchRenameSheetModel::dismissRequested);
    // Text is typed first, so Escape is pressed with the keyboard in a field and an entry already
    // made.
    screen.qml.typeText("Gtr");
    screen.qml.keyClick(Qt::Key_Escape);

    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_TRUE(screen.handed.empty());
}

TEST(TrackBatchRenameSheetQml, aFormatThatReadsNoNumberLeavesRenameDisabled)
{
    SheetScreen screen({"a", "b"});
    ASSERT_NE(screen.root, nullptr);
    screen.sheet.setMode(TrackBatchRenameSheetModel::Format);
    screen.qml.typeText("Gtr ");
    EXPECT_TRUE(screen.qml.find("renameButton")->isEnabled());

    // Set on the model, so the test doesn't move the keyboard and the Return below is pressed from
    // the base name field.
    screen.sheet.setStartNumberText("abc");
    EXPECT_FALSE(screen.qml.find("renameButton")->isEnabled());
    EXPECT_FALSE(QmlFixture::findIn(screen.root, "previewRow0")->property("row").toMap()["hasNewName"].toBool());
    screen.qml.keyClick(Qt::Key_Return);
    EXPECT_TRUE(screen.handed.empty());
}

} // namespace
