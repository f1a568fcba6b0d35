/*
 * Checks that the look, the spoken label and both QML-facing models of a phase row agree on what a
 * phase state means. The static functions turn a state into its look and its label, and the row
 * model gives the same answers from fields set one by one. The list model carries the state to QML
 * as an integer, which is why the integer names are compared with the enum as well. Signal counts
 * show that a change is announced once and that a request for a row that does not exist is
 * ignored.
 */
#include <Quenda2/ui/OperationPhaseRow.h>
#include <uikit-helpers/symbols/SymbolTable.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <optional>
#include <string>

using quenda::ui::OperationPhase;
using quenda::ui::OperationPhaseListModel;
using quenda::ui::OperationPhaseRow;
using quenda::ui::OperationPhaseRowModel;
using PhaseState = OperationPhaseRow::State;
using PhaseTint = OperationPhaseRow::Tint;

namespace {

// The expected look of one state. Icon and title have separate tints because they differ in most
// states: a done row has a green icon but a secondary title.
struct PhaseLookCase {
    PhaseState state;
    std::string symbol;
    PhaseTint icon;
    bool semibold;
    PhaseTint title;
    std::string spoken;
};

} // namespace

TEST(OperationPhaseRowTests, eachStateHasItsSymbolColoursWeightAndSpokenState)
{
    // Only done and failed have semibold icons, and only failed tints the title like its icon.
    const PhaseLookCase cases[] = {
        {PhaseState::pending, "circle", PhaseTint::tertiary, false, PhaseTint::secondary, "waiting"},
        {PhaseState::running, "circle.fill", PhaseTint::accent, false, PhaseTint::primary, "in progress"},
        {PhaseState::done, "checkmark", PhaseTint::green, true, PhaseTint::secondary, "done"},
        {PhaseState::warning, "exclamationmark.triangle.fill", PhaseTint::yellow, false, PhaseTint::primary,
         "done with a warning"},
        {PhaseState::failed, "xmark", PhaseTint::red, true, PhaseTint::red, "failed"},
    };
    for (const PhaseLookCase& c : cases) {
        SCOPED_TRACE(c.spoken);
        const OperationPhaseRow::Look look = OperationPhaseRow::look(c.state);
        EXPECT_EQ(look.symbol, c.symbol);
        // The look gives the symbol as plain text, so this catches a name that the symbol table
        // does not hold.
        EXPECT_TRUE(quenda::ui::SymbolTable::contains(QString::fromStdString(c.symbol)));
        EXPECT_EQ(look.iconTint, c.icon);
        EXPECT_EQ(look.iconSemibold, c.semibold);
        EXPECT_EQ(look.titleTint, c.title);
        EXPECT_EQ(look.spokenState, c.spoken);
    }
}

TEST(OperationPhaseRowTests, theSpokenLabelJoinsTitleStateAndAPresentDetail)
{
    struct Case {
        PhaseState state;
        std::optional<std::string> detail;
        std::string label;
    };
    // An empty detail must read like an absent one. Otherwise the label would end in a dangling
    // comma, as in "Import audio, done with a warning, ".
    const Case cases[] = {
        {PhaseState::warning, "2 clips were skipped", "Import audio, done with a warning, 2 clips were skipped"},
        {PhaseState::warning, std::nullopt, "Import audio, done with a warning"},
        {PhaseState::warning, "", "Import audio, done with a warning"},
        {PhaseState::pending, std::nullopt, "Import audio, waiting"},
        {PhaseState::failed, "Pro Tools quit", "Import audio, failed, Pro Tools quit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(OperationPhaseRow::accessibilityLabel("Import audio", c.state, c.detail), c.label);
    }
}

TEST(OperationPhaseRowTests, theRowModelFollowsItsFieldsAndTakesQmlStateValues)
{
    OperationPhaseRowModel row;
    QSignalSpy changed(&row, &OperationPhaseRowModel::changed);
    row.setTitle("Bounce prints");
    row.setStateValue(OperationPhase::Failed);
    row.setDetail("Disk full");

    EXPECT_EQ(row.state(), PhaseState::failed);
    EXPECT_EQ(row.symbol(), "xmark");
    EXPECT_TRUE(row.iconSemibold());
    EXPECT_EQ(row.titleColor(), row.iconColor()); // both red
    EXPECT_EQ(row.accessibleLabel(), "Bounce prints, failed, Disk full");
    // One signal for each of the three setters called so far; the getters in between add none.
    EXPECT_EQ(changed.count(), 3);

    row.resetDetail();
    EXPECT_FALSE(row.hasDetail());
    EXPECT_EQ(row.accessibleLabel(), "Bounce prints, failed");

    // The row is in the failed state here, so the fall back to pending is a visible change and not
    // just the initial value.
    row.setStateValue(42); // not a state
    EXPECT_EQ(row.state(), PhaseState::pending);
}

// States cross into QML as plain integers, so adding or reordering a state on one side alone would
// show the wrong look without a compile error.
TEST(OperationPhaseRowTests, theQmlStateNamesMatchTheStatesOneToOne)
{
    EXPECT_EQ(OperationPhase::Pending, static_cast<int>(PhaseState::pending));
    EXPECT_EQ(OperationPhase::Running, static_cast<int>(PhaseState::running));
    EXPECT_EQ(OperationPhase::Done, static_cast<int>(PhaseState::done));
    EXPECT_EQ(OperationPhase::Warning, static_cast<int>(PhaseState::warning));
    EXPECT_EQ(OperationPhase::Failed, static_cast<int>(PhaseState::failed));
}

TEST(OperationPhaseRowTests, theListModelGivesEachRowItsRolesAndUpdatesOneStateInPlace)
{
    OperationPhaseListModel list;
    QSignalSpy changed(&list, &OperationPhaseListModel::dataChanged);
    // The spy is already listening, so the final count of one also shows that replacing the rows
    // does not send dataChanged.
    list.setRows({{"Read session", PhaseState::done, std::nullopt}, {"Bounce", PhaseState::running, "Print 2 of 4"}});

    // Roles are looked up by the names QML binds to, so the test does not depend on their numbers.
    const auto roles = list.roleNames();
    const QModelIndex second = list.index(1);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.data(second, roles.key("title")).toString(), "Bounce");
    EXPECT_EQ(list.data(second, roles.key("phaseState")).toInt(), OperationPhase::Running);
    EXPECT_EQ(list.data(second, roles.key("detail")).toString(), "Print 2 of 4");
    // The first row has no detail, and the role still gives an empty text.
    EXPECT_EQ(list.data(list.index(0), roles.key("detail")).toString(), "");

    list.setState(1, PhaseState::done);
    // Valid rows are 0 and 1. Row 7 must change nothing and send nothing, which the count of one
    // below confirms.
    list.setState(7, PhaseState::failed); // no such row
    EXPECT_EQ(list.data(second, roles.key("phaseState")).toInt(), OperationPhase::Done);
    EXPECT_EQ(changed.count(), 1);
}
