// The create-print row's state and texts, and the print-shortcuts note.
#include <Quenda2/export/CreateCustomPrintRowModel.h>
#include <Quenda2/export/PrintShortcutsNoteModel.h>
#include <uikit-helpers/symbols/SymbolTable.h>
#include <Quenda2/ui/Theme.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace quenda::exportscreens;
using quenda::ui::Theme;

// The title's measured end drives the button: until an end is reported it stays fully transparent,
// and each new end moves it.
TEST(PrintsListCreateRowTests, InfoButtonWaitsForTheTitleAndFollowsIt)
{
    CreateCustomPrintRowModel row;
    EXPECT_EQ(row.infoButtonOpacity(), 0.0);
    row.setLabelEnd(148);
    EXPECT_EQ(row.infoButtonOpacity(), 1.0);
    // The button keeps a gap of 5 after the title: 148 + 5 = 153 here, and 170 + 5 = 175 once the
    // title grows.
    EXPECT_EQ(row.infoButtonX(), 153);
    row.setLabelEnd(170);
    EXPECT_EQ(row.infoButtonX(), 175);
    EXPECT_EQ(CreateCustomPrintRowModel::combinedReports({}), 0);
    // The largest report wins. It sits in the middle of the list so that taking the first or the
    // last would fail; no reports at all give 0.
    EXPECT_EQ(CreateCustomPrintRowModel::combinedReports({12, 148, 40}), 148);
}

TEST(PrintsListCreateRowTests, InfoButtonHitAreaIsItsCircle)
{
    CreateCustomPrintRowModel row;
    EXPECT_TRUE(row.contains({10, 10}));
    // The points fit a circle of radius 10 around (10, 10). This one lies exactly on the edge and
    // counts as inside, (19, 12) is about 9.2 away, and (1, 1) is about 12.7 away, so it misses.
    EXPECT_TRUE(row.contains({10, 0}));
    EXPECT_TRUE(row.contains({19, 12}));
    EXPECT_FALSE(row.contains({1, 1})); // a corner of the frame
    EXPECT_FALSE(row.contains({20, 20}));
}

TEST(PrintsListCreateRowTests, ColoursFollowHoverAndTheNote)
{
    CreateCustomPrintRowModel row;
    EXPECT_EQ(row.titleColor(), Theme::textSecondary());
    EXPECT_EQ(row.fillColor().alpha(), 0);
    row.setHover(true);
    EXPECT_EQ(row.titleColor(), Theme::ember());
    EXPECT_GT(row.fillColor().alpha(), 0);
    // Hover colours the title and fills the row but leaves the info button alone; hover stays on
    // below, so the button's change to ember comes from the note.
    EXPECT_EQ(row.infoColor(), Theme::textSecondary());
    row.toggleShortcutsNote();
    EXPECT_TRUE(row.showsShortcutsNote());
    EXPECT_EQ(row.infoColor(), Theme::ember());
    row.toggleShortcutsNote();
    EXPECT_FALSE(row.showsShortcutsNote());

    // The spy has to be connected before create(), since it records only signals emitted after
    // that.
    QSignalSpy created(&row, &CreateCustomPrintRowModel::createRequested);
    row.create();
    EXPECT_EQ(created.count(), 1);
    EXPECT_EQ(row.title(), QStringLiteral("Create Custom Print"));
    EXPECT_EQ(row.infoHelp(), QStringLiteral("Global print shortcuts"));
    EXPECT_TRUE(quenda::ui::SymbolTable::contains(row.symbolName()));
    EXPECT_TRUE(quenda::ui::SymbolTable::contains(row.infoSymbolName()));
}

TEST(PrintsListCreateRowTests, NoteListsTheFourActionsInOrder)
{
    EXPECT_EQ(PrintShortcutsNoteModel::heading(), QStringLiteral("Print without coming back here"));
    EXPECT_EQ(PrintShortcutsNoteModel::intro(),
              QStringLiteral("Three system-wide shortcuts print whatever is selected in Pro Tools, even when Quenda "
                             "isn't in front:"));
    // Comparing whole lists pins the order and the number of actions as well as their wording.
    EXPECT_EQ(PrintShortcutsNoteModel::actionTitles(),
              (QStringList{"Print selection (solo)", "Print selection (mute)", "Print selection as individual tracks",
                           "Print full mix"}));
    EXPECT_EQ(PrintShortcutsNoteModel::footer(), QStringLiteral("Set the keys in Settings ▸ Shortcuts."));
    EXPECT_EQ(PrintShortcutsNoteModel::width(), 268);
}

TEST(PrintsListCreateRowTests, NoteMarksEachActionWithThisDesktopsModifierNotTheCommandGlyph)
{
    const QString mark = PrintShortcutsNoteModel::actionKeyText();
    EXPECT_EQ(mark, QStringLiteral("Ctrl+…"));
    EXPECT_FALSE(mark.contains(QChar(0x2318))); // ⌘
}
