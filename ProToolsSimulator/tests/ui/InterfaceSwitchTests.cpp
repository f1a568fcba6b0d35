#include <ProToolsSimulator/tests/ui/InterfaceFixture.h>

namespace ptsim::test {
namespace {

using InterfaceSwitchTest = InterfaceTest;

TEST_F(InterfaceSwitchTest, AnUnreadableMenuBarReadsAsAbsentUntilItRecovers)
{
    // GIVEN Pro Tools whose menu bar cannot be read THEN the read gives nothing
    ui->setMenuBarUnreadable(true);
    EXPECT_FALSE(ax::elementAttribute(app(), ax::attribute::menuBar));
    EXPECT_FALSE(menuItemAtPath({"Track", "Delete"}));

    // WHEN it recovers THEN it reads again
    ui->setMenuBarUnreadable(false);
    EXPECT_TRUE(menuItemAtPath({"Track", "Delete"}));
}

TEST_F(InterfaceSwitchTest, AnswersLaterThanTheCallersTimeOutReadAsAbsent)
{
    openSession();
    struct Case {
        std::chrono::milliseconds delay;
        std::chrono::milliseconds timeout;
        bool answered;
    };
    const std::vector<Case> cases = {
        {std::chrono::milliseconds(500), std::chrono::milliseconds(2000), true},
        {std::chrono::milliseconds(2500), std::chrono::milliseconds(2000), false},
        {std::chrono::milliseconds(2500), std::chrono::milliseconds(3000), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay.count());
        // GIVEN Pro Tools answering late WHEN a caller reads with its time-out
        ui->setAnswerDelay(c.delay);
        ax::Element application = app();
        application.setMessagingTimeout(c.timeout);
        // THEN the answer arrives only within it
        EXPECT_EQ(ax::elementAttribute(application, ax::attribute::menuBar).has_value(), c.answered);
    }

    // GIVEN Pro Tools busy for 3 s on the clock THEN reads fail until the clock has moved past it
    ui->setAnswerDelay(std::chrono::nanoseconds::zero());
    ui->setBusyUntil(time.monotonicNow() + std::chrono::seconds(3));
    EXPECT_FALSE(ax::textAttribute(app(), ax::attribute::title));
    time.pause(std::chrono::seconds(2));
    EXPECT_EQ(ax::textAttribute(app(), ax::attribute::title), "Pro Tools");

    // GIVEN answers that are lost THEN nothing is read, whatever the time-out
    ui->loseAnswers();
    ax::Element patient = app();
    patient.setMessagingTimeout(std::chrono::hours(1));
    EXPECT_FALSE(ax::textAttribute(patient, ax::attribute::title));
}

TEST_F(InterfaceSwitchTest, AGoneElementReadsAsGoneAndTheWindowComesBackWithTheNextChange)
{
    // GIVEN a session's Edit window with a track, and a handle on its group
    openSession();
    createTrack("Kick");
    const ax::Element edit = *windowTitled("Edit: ");
    const ax::Element kick = *childTitled(edit, "Kick - Audio Track ");

    // WHEN the window goes behind the automation's back
    EXPECT_TRUE(ui->removeElement(edit.id()));

    // THEN its handles name gone elements and the window list lacks it
    EXPECT_FALSE(ax::textAttribute(kick, ax::attribute::title));
    EXPECT_FALSE(windowTitled("Edit: "));

    // WHEN the session changes THEN the Edit window shows again, under a new handle
    createTrack("Snare");
    const auto again = windowTitled("Edit: ");
    ASSERT_TRUE(again);
    EXPECT_NE(*again, edit);
    EXPECT_EQ(childTitles(*again, "AXGroup"),
              std::vector<std::string>({"Counter Display Cluster", "Kick - Audio Track ", "Snare - Audio Track "}));
}

TEST_F(InterfaceSwitchTest, AGoneTrackHeaderLeavesItsNeighboursAlone)
{
    // GIVEN two tracks WHEN the Mix window's group of one goes
    openSession();
    createTrack("Kick");
    createTrack("Snare");
    const auto kick = ui->headerGroup(SessionWindows::Kind::mix, "Kick");
    const auto snare = ui->headerGroup(SessionWindows::Kind::mix, "Snare");
    ASSERT_TRUE(kick && snare);
    EXPECT_TRUE(ui->removeElement(*kick));

    // THEN it reads as gone while the other and the Edit window's groups stay
    EXPECT_FALSE(ax::textAttribute(element(*kick), ax::attribute::title));
    EXPECT_EQ(ax::textAttribute(element(*snare), ax::attribute::title), "Snare - Audio Track ");
    EXPECT_EQ(childTitles(*windowTitled("Edit: "), "AXGroup"),
              std::vector<std::string>({"Counter Display Cluster", "Kick - Audio Track ", "Snare - Audio Track "}));
}

TEST_F(InterfaceSwitchTest, QuittingTakesEveryElementAndStopsFollowingTheSession)
{
    // GIVEN a session with a track and an open dialog
    openSession();
    createTrack("Kick");
    const ax::Element edit = *windowTitled("Edit: ");
    const auto bar = ax::elementAttribute(app(), ax::attribute::menuBar);
    ASSERT_TRUE(bar);
    bool closed = false;
    const auto dialog = ui->openDialog({}, [&](const DialogResult&) { closed = true; });
    ASSERT_TRUE(dialog);

    // WHEN Pro Tools quits
    ui->quit();

    // THEN every handle names a gone element, the application's included
    EXPECT_TRUE(ui->hasQuit());
    for (const ax::Element& gone : {app(), edit, *bar, element(*dialog)}) {
        EXPECT_FALSE(ax::textAttribute(gone, ax::attribute::role)) << gone;
    }
    // AND later PTSL changes build nothing, and no dialog opens
    createTrack("Snare");
    EXPECT_FALSE(ax::elementListAttribute(app(), ax::attribute::windows));
    EXPECT_FALSE(ui->openDialog({}));
    EXPECT_FALSE(closed);
}

} // namespace
} // namespace ptsim::test
