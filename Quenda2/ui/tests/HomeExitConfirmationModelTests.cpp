/*
 * Traces a press of Home from the button to the host's leave callback. The first tests drive the
 * dialog model directly, then the button model that opens such a dialog, then the bottom bar
 * model, which feeds its button from a HomeExit contract. Leaving is observed through a callback
 * that increments a local counter, so a test can tell one call from two. Signal spies count the
 * transitions, which means the point where a spy is attached decides what its total covers.
 */
#include <Quenda2/ui/HomeExit.h>
#include <Quenda2/ui/HomeExitConfirmationButton.h>
#include <Quenda2/ui/HomeExitConfirmationModel.h>
#include <uikit-helpers/symbols/SymbolTable.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <limits>
#include <vector>

using quenda::ui::BottomBarHomeButtonModel;
using quenda::ui::HomeExit;
using quenda::ui::HomeExitConfirmationButtonModel;
using quenda::ui::HomeExitConfirmationModel;
using quenda::ui::homeExitLeaveLabel;

TEST(HomeExitConfirmationTests, theLeaveLabelNamesWhatWillBeCleared)
{
    struct Case {
        qint64 count;
        QString noun;
        QString label;
    };
    // Counts of zero or less fall back to the plain label, 1 keeps the noun as it is, and larger
    // counts append "s". The largest qint64 must print in full, so the count may not pass through
    // a narrower type on its way to the text.
    const std::vector<Case> cases = {
        {0, "Track", "Leave"},
        {-1, "Track", "Leave"},
        {std::numeric_limits<qint64>::min(), "Track", "Leave"},
        {1, "Track", "Clear 1 Track and Leave"},
        {2, "Track", "Clear 2 Tracks and Leave"},
        {3, "Track", "Clear 3 Tracks and Leave"},
        {1000, "Track", "Clear 1000 Tracks and Leave"}, // no digit grouping
        {std::numeric_limits<qint64>::max(), "Track", "Clear 9223372036854775807 Tracks and Leave"},
        {2, "Box", "Clear 2 Boxs and Leave"}, // a single "s", nothing cleverer
        {1, "", "Clear 1  and Leave"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(homeExitLeaveLabel(c.count, c.noun), c.label) << c.count;
    }
}

TEST(HomeExitConfirmationTests, confirmingLeavesExactlyOnceAndClosesTheDialog)
{
    HomeExitConfirmationModel dialog;
    int leaves = 0;
    dialog.setOnLeave([&] { ++leaves; });
    QSignalSpy confirmed(&dialog, &HomeExitConfirmationModel::leaveConfirmed);

    // The dialog has to be presented first, because confirming takes effect only while it is open.
    // The first confirm() closes it, so the second finds it closed and adds neither a callback nor
    // a signal.
    dialog.setPresented(true);
    dialog.confirm();
    dialog.confirm(); // a second press after the dialog closed

    EXPECT_FALSE(dialog.isPresented());
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(confirmed.count(), 1);
}

TEST(HomeExitConfirmationTests, theMessageAndCancelLabelAreTheSameWhateverTheCountOrNoun)
{
    for (qint64 count : {qint64{0}, qint64{1}, qint64{12}}) {
        HomeExitConfirmationModel dialog;
        dialog.setItemCount(count);
        // The noun changes together with the count at 12, so neither input can leak into the two
        // fixed texts.
        dialog.setItemNoun(count == 12 ? "Clip" : "Track");
        EXPECT_EQ(dialog.message(), "Your Pro Tools session isn't touched.");
        EXPECT_EQ(dialog.cancelLabel(), "Keep Editing");
    }
}

TEST(HomeExitConfirmationButtonTests, pressingLeavesAtOnceOrAsksFirstDependingOnUnsavedWorkOnly)
{
    struct Case {
        bool hasUnsavedWork;
        qint64 itemCount;
        bool leavesAtOnce;
    };
    // The rows {false, 12} and {true, 0} separate the two inputs: items without unsaved work do
    // not ask, and unsaved work without items still does.
    const std::vector<Case> cases = {
        {false, 12, true},
        {false, 0, true},
        {true, 0, false},
        {true, 3, false},
    };
    for (const Case& c : cases) {
        HomeExitConfirmationButtonModel button;
        int leaves = 0;
        button.setOnLeave([&] { ++leaves; });
        button.setHasUnsavedWork(c.hasUnsavedWork);
        button.setItemCount(c.itemCount);

        button.press();

        EXPECT_EQ(leaves, c.leavesAtOnce ? 1 : 0) << c.hasUnsavedWork << " " << c.itemCount;
        // A press has one of two outcomes: the callback runs, or the dialog opens and the callback
        // waits for its confirmation.
        EXPECT_EQ(button.isConfirmingExit(), !c.leavesAtOnce);
    }
}

TEST(HomeExitConfirmationButtonTests, keepEditingLeavesTheWorkAndAnotherPressReopensTheDialog)
{
    HomeExitConfirmationButtonModel button;
    int leaves = 0;
    button.setOnLeave([&] { ++leaves; });
    button.setHasUnsavedWork(true);
    // With unsaved work but no items the dialog still opens, and its label has nothing to count,
    // hence the plain "Leave" below.
    button.setItemCount(0);
    QSignalSpy confirming(&button, &HomeExitConfirmationButtonModel::isConfirmingExitChanged);

    button.press();
    EXPECT_EQ(button.confirmation()->leaveLabel(), "Leave");
    // Cancelling must only close the dialog. If it left the button in the confirming state, the
    // second press could not reopen it and the spy would miss two of its four changes.
    button.confirmation()->cancel();
    EXPECT_FALSE(button.isConfirmingExit());
    EXPECT_EQ(leaves, 0);

    button.press();
    EXPECT_TRUE(button.isConfirmingExit());
    button.confirmation()->confirm();
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(confirming.count(), 4); // open, close, open, close
}

TEST(HomeExitConfirmationButtonTests, theButtonShowsTheHouseAndTellsWhereItGoes)
{
    HomeExitConfirmationButtonModel button;
    EXPECT_EQ(button.systemImage(), "house");
    // Comparing the string alone would also pass for a name the symbol table does not hold.
    EXPECT_TRUE(quenda::ui::SymbolTable::contains(button.systemImage()));
    EXPECT_EQ(button.name(), "Home");
    EXPECT_EQ(button.help(), "Back to the dashboard");
}

TEST(BottomBarHomeButtonTests, withoutAHomeExitOrWhileNotOfferedNothingIsShown)
{
    BottomBarHomeButtonModel home;
    EXPECT_FALSE(home.isShown());

    HomeExit exit;
    // Attaching a contract is not enough to show the button, since a new HomeExit is not offered.
    home.setHomeExit(&exit);
    EXPECT_FALSE(home.isShown());

    // Attached after setHomeExit, so the expected 2 covers just the switch to offered and back.
    QSignalSpy shown(&home, &BottomBarHomeButtonModel::isShownChanged);
    exit.setOffered(true);
    EXPECT_TRUE(home.isShown());
    exit.setOffered(false);
    EXPECT_FALSE(home.isShown());
    EXPECT_EQ(shown.count(), 2);
}

TEST(BottomBarHomeButtonTests, theButtonFollowsTheScreensContractAndLeavesThroughIt)
{
    HomeExit exit;
    int leaves = 0;
    exit.setLeave([&] { ++leaves; });
    exit.setOffered(true);
    exit.setNeedsConfirmation(true);
    exit.setItemCount(3);
    BottomBarHomeButtonModel home;
    // The contract was filled in before this call, so the bar must take over the values it already
    // holds as well as follow later changes.
    home.setHomeExit(&exit);
    HomeExitConfirmationButtonModel* button = home.button();

    EXPECT_EQ(button->title(), "Leave the editor?");
    EXPECT_EQ(button->itemNoun(), "Track");
    EXPECT_FALSE(button->isConfirmingExit()); // the confirmation starts closed
    button->press();
    EXPECT_EQ(button->confirmation()->leaveLabel(), "Clear 3 Tracks and Leave");
    exit.setItemCount(1); // the editor changed under the open dialog
    EXPECT_EQ(button->confirmation()->leaveLabel(), "Clear 1 Track and Leave");
    button->confirmation()->confirm();
    EXPECT_EQ(leaves, 1);

    // The same button now skips the dialog, which takes the counter from 1 to 2 without a
    // confirm().
    exit.setNeedsConfirmation(false);
    button->press();
    EXPECT_EQ(leaves, 2);
}

TEST(BottomBarHomeButtonTests, aHomeExitThatGoesAwayReadsAsTheDefault)
{
    BottomBarHomeButtonModel home;
    auto* exit = new HomeExit;
    exit->setOffered(true);
    exit->setNeedsConfirmation(true);
    home.setHomeExit(exit);
    home.button()->press();
    // Stops here if the dialog never opened, as the checks after the deletion would then hold for
    // the wrong reason.
    ASSERT_TRUE(home.button()->isConfirmingExit());

    // The bar is not told with setHomeExit(nullptr). It has to notice the destruction itself, or
    // the reads below would go through a dangling pointer.
    delete exit;

    EXPECT_FALSE(home.isShown());
    EXPECT_FALSE(home.button()->isConfirmingExit()); // the dialog went with the button
    EXPECT_FALSE(home.button()->hasUnsavedWork());
}
