#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/tests/ui/InterfaceFixture.h>

#include <functional>

namespace ptsim::test {
namespace {

// A session with the mono track Kick and the stereo track Keys, the Edit window in its I/O view.
class PanSliderTest : public InterfaceTest {
protected:
    void SetUp() override
    {
        openSession();
        createTrack("Kick");
        sim.expectOk(ptsl::CId_CreateNewTracks, {{"number_of_tracks", 1},
                                                 {"track_name", "Keys"},
                                                 {"track_format", "TF_Stereo"},
                                                 {"track_type", "TType_Audio"},
                                                 {"track_timebase", "TTB_Samples"},
                                                 {"pagination_request", firstPage},
                                                 {"insertion_point_position", "TIPoint_Last"}});
        ASSERT_TRUE(ui->setViewSwitch({"View", "Edit Window Views", "I/O"}, true));
    }

    // The track's slider with that identifier in its Edit window header's Audio IO section.
    ax::Element slider(const std::string& track, const std::string& identifier) const
    {
        const auto header = childTitled(*windowTitled("Edit: "), track + " - Audio Track ");
        const auto io = header ? childTitled(*header, "Audio IO") : std::nullopt;
        for (const ax::Element& child : io ? children(*io) : std::vector<ax::Element>{}) {
            if (ax::textAttribute(child, ax::attribute::identifier) == identifier) {
                return child;
            }
        }
        ADD_FAILURE() << "no " << identifier << " slider for " << track;
        return app();
    }

    // Performs the action `times` times; how many of them succeeded.
    static int perform(const ax::Element& element, std::string_view action, int times)
    {
        int succeeded = 0;
        for (int i = 0; i < times; ++i) {
            succeeded += ax::performAction(element, action) ? 1 : 0;
        }
        return succeeded;
    }

    std::pair<int, int> modelPan(const std::string& track) const
    {
        const auto session = sim.proTools.session(); // a copy
        const Track* found = session->findTrack(track);
        return found != nullptr ? std::pair(found->panLeft, found->panRight) : std::pair(-1000, -1000);
    }

    void setPan(const std::string& track, int left, int right)
    {
        sim.proTools.editSession([&](Session& session) {
            session.findTrack(track)->panLeft = left;
            session.findTrack(track)->panRight = right;
        });
    }

    void setSwitches(const std::function<void(EditWindowSwitches&)>& change)
    {
        EditWindowSwitches switches = ui->editWindowSwitches();
        change(switches);
        ui->setEditWindowSwitches(switches);
    }
};

TEST_F(PanSliderTest, ASliderStepsThroughItsRangeAndStopsAtEitherEnd)
{
    struct Case {
        const char* name;
        int start;
        std::string_view action;
        int times;
        int value;
    };
    const std::vector<Case> cases = {
        {"one step right from the centre", 0, ax::action::increment, 1, panStep},
        {"one step left from the centre", 0, ax::action::decrement, 1, -panStep},
        {"to hard right in 25 steps", 0, ax::action::increment, 25, 100},
        {"clamped at hard left", 0, ax::action::decrement, 60, -100},
        {"from off the grid to the end", 98, ax::action::increment, 1, 100},
        {"at the end already", -100, ax::action::decrement, 3, -100},
    };
    const ax::Element kick = slider("Kick", "panl");
    // The slider tells its range
    EXPECT_EQ(ax::numberAttribute(kick, "AXMinValue"), -100.0);
    EXPECT_EQ(ax::numberAttribute(kick, "AXMaxValue"), 100.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN Kick's pan at the start
        setPan("Kick", c.start, 0);
        EXPECT_EQ(ax::numberAttribute(kick, ax::attribute::value), c.start);
        // WHEN its slider takes the actions, each succeeding
        EXPECT_EQ(perform(kick, c.action, c.times), c.times);
        // THEN its value reads back where it went, and the session's track has that pan
        EXPECT_EQ(ax::numberAttribute(kick, ax::attribute::value), c.value);
        EXPECT_EQ(modelPan("Kick"), std::pair(c.value, 0));
    }
}

TEST_F(PanSliderTest, AStereoTracksTwoSlidersMoveItsTwoPans)
{
    const ax::Element left = slider("Keys", "panl");
    const ax::Element right = slider("Keys", "panr");
    EXPECT_EQ(perform(left, ax::action::decrement, 2), 2);
    EXPECT_EQ(perform(right, ax::action::increment, 1), 1);
    EXPECT_EQ(ax::numberAttribute(left, ax::attribute::value), -2 * panStep);
    EXPECT_EQ(ax::numberAttribute(right, ax::attribute::value), panStep);
    EXPECT_EQ(modelPan("Keys"), std::pair(-2 * panStep, panStep));
    // AND the mono track beside it is left centred
    EXPECT_EQ(modelPan("Kick"), std::pair(0, 0));
}

TEST_F(PanSliderTest, TheSliderFollowsTheSessionsPanAndKeepsItAcrossTheIOView)
{
    // WHEN the session's pan changes THEN the slider shows it
    setPan("Kick", -40, 0);
    EXPECT_EQ(ax::numberAttribute(slider("Kick", "panl"), ax::attribute::value), -40.0);
    // WHEN the I/O view is turned off and on again THEN the rebuilt slider shows the same pan
    ASSERT_TRUE(ui->setViewSwitch({"View", "Edit Window Views", "I/O"}, false));
    ASSERT_TRUE(ui->setViewSwitch({"View", "Edit Window Views", "I/O"}, true));
    const ax::Element kick = slider("Kick", "panl");
    EXPECT_EQ(ax::numberAttribute(kick, ax::attribute::value), -40.0);
    // AND it moves on from there
    EXPECT_TRUE(ax::performAction(kick, ax::action::increment));
    EXPECT_EQ(modelPan("Kick"), std::pair(-40 + panStep, 0));
}

TEST_F(PanSliderTest, TheSwitchesMakeASliderStickGoUnreadableOrRefuseItsActions)
{
    struct Case {
        const char* name;
        std::function<void(EditWindowSwitches&)> change;
        std::string_view action;
        int times;
        int succeeded;
        std::optional<double> read; // AXValue after the actions; none: unreadable
        int pan;                    // Kick's pan in the session
    };
    const std::vector<Case> cases = {
        {"stops at 98 moving right", [](EditWindowSwitches& s) { s.panStopsAt["Kick"] = 98; }, ax::action::increment,
         60, 60, 98.0, 98},
        {"a right stop leaves the way left free", [](EditWindowSwitches& s) { s.panStopsAt["Kick"] = 98; },
         ax::action::decrement, 60, 60, -100.0, -100},
        {"stops at -50 moving left", [](EditWindowSwitches& s) { s.panStopsAt["Kick"] = -50; }, ax::action::decrement,
         60, 60, -50.0, -50},
        {"unreadable, still moving", [](EditWindowSwitches& s) { s.panUnreadable.insert("Kick"); },
         ax::action::increment, 3, 3, std::nullopt, 3 * panStep},
        {"actions refused", [](EditWindowSwitches& s) { s.panActionsRefused.insert("Kick"); }, ax::action::increment, 3,
         0, 0.0, 0},
        {"another track's switches leave Kick alone",
         [](EditWindowSwitches& s) {
             s.panStopsAt["Keys"] = 4;
             s.panUnreadable.insert("Keys");
             s.panActionsRefused.insert("Keys");
         },
         ax::action::increment, 2, 2, 2.0 * panStep, 2 * panStep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN Kick centred and the switch set
        setPan("Kick", 0, 0);
        setSwitches([](EditWindowSwitches& s) { s = {}; });
        setSwitches(c.change);
        const ax::Element kick = slider("Kick", "panl");
        // WHEN the slider takes the actions
        EXPECT_EQ(perform(kick, c.action, c.times), c.succeeded);
        // THEN it reads back as the switch makes it, over the pan the session holds
        EXPECT_EQ(ax::numberAttribute(kick, ax::attribute::value), c.read);
        EXPECT_EQ(modelPan("Kick").first, c.pan);
    }
    // WHEN the switches are cleared THEN the slider reads and moves again
    setSwitches([](EditWindowSwitches& s) { s = {}; });
    const ax::Element kick = slider("Kick", "panl");
    EXPECT_TRUE(ax::performAction(kick, ax::action::increment));
    EXPECT_EQ(ax::numberAttribute(kick, ax::attribute::value), 2.0 * panStep + panStep);
}

TEST_F(PanSliderTest, AStopAppliesToBothSlidersOfAStereoTrack)
{
    setSwitches([](EditWindowSwitches& s) { s.panStopsAt["Keys"] = 10; });
    const ax::Element left = slider("Keys", "panl");
    const ax::Element right = slider("Keys", "panr");
    perform(left, ax::action::increment, 10);
    perform(right, ax::action::increment, 10);
    EXPECT_EQ(ax::numberAttribute(left, ax::attribute::value), 10.0);
    EXPECT_EQ(ax::numberAttribute(right, ax::attribute::value), 10.0);
}

} // namespace
} // namespace ptsim::test
