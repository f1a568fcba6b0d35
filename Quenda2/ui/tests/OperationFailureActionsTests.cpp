/*
 * Checks how presses on the failure actions model turn into its retry and back signals. The
 * recoverable flag decides both whether a retry press gets through and which signal the default
 * press sends, so a default press sends one of them and not the other. The reassurance text is
 * separate from this and only drives its own presence flag.
 */
#include <Quenda2/ui/OperationFailureActions.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

using quenda::ui::OperationFailureActionsModel;

TEST(OperationFailureActionsTests, returnPressesTryAgainWhenOfferedAndTheBackButtonOtherwise)
{
    struct Case {
        bool recoverable;
        int retries;
        int backs;
    };
    for (const Case c : {Case{true, 1, 0}, Case{false, 0, 1}}) {
        SCOPED_TRACE(c.recoverable);
        OperationFailureActionsModel actions;
        actions.setMessage("The session could not be read.");
        actions.setBackTitle("Back to Home");
        actions.setRecoverable(c.recoverable);
        // The spies are attached after the setters, so the counts below come from the default
        // press alone.
        QSignalSpy retry(&actions, &OperationFailureActionsModel::retry);
        QSignalSpy back(&actions, &OperationFailureActionsModel::back);

        actions.pressDefault();

        EXPECT_EQ(actions.isRecoverable(), c.recoverable);
        EXPECT_EQ(actions.backIsDefault(), !c.recoverable);
        EXPECT_EQ(retry.count(), c.retries);
        EXPECT_EQ(back.count(), c.backs);
    }
}

TEST(OperationFailureActionsTests, eachButtonCallsItsOwnActionAndTryAgainOnlyWhenOffered)
{
    OperationFailureActionsModel actions;
    QSignalSpy retry(&actions, &OperationFailureActionsModel::retry);
    QSignalSpy back(&actions, &OperationFailureActionsModel::back);

    // Pressed while the flag still has its initial value; the final count of one shows that this
    // press was dropped and not kept until retry became available.
    actions.pressRetry(); // not offered
    actions.setRecoverable(true);
    actions.pressRetry();
    actions.pressBack();

    EXPECT_EQ(retry.count(), 1);
    EXPECT_EQ(back.count(), 1);
    EXPECT_EQ(actions.retryTitle(), "Try Again");
}

TEST(OperationFailureActionsTests, anEmptyReassuranceIsNoReassurance)
{
    OperationFailureActionsModel actions;
    actions.setReassurance("Your Pro Tools session was not modified.");
    EXPECT_TRUE(actions.hasReassurance());
    actions.resetReassurance();
    EXPECT_FALSE(actions.hasReassurance());
}
