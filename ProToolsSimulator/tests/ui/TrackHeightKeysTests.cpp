#include <ProToolsSimulator/desktop/SimulatedDesktop.h>
#include <ProToolsSimulator/tests/support/SimulatorClient.h>
#include <ProToolsSimulator/ui/Notices.h>
#include <ProToolsSimulator/ui/ProToolsInterface.h>

#include <SystemKit/time/VirtualTime.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ptsim {
namespace {

using sk::EventTarget;
using sk::EventType;
using sk::PostedEvent;
using test::Json;

constexpr sk::EventFlags controlOption = sk::eventFlags::control | sk::eventFlags::option;

// Pro Tools on the simulated desktop, in front, with its interface taking what reaches it, and a
// session of Kick, Snare and Bass with Kick and Bass selected.
class TrackHeightKeysTest : public ::testing::Test {
protected:
    TrackHeightKeysTest()
    {
        auto input = std::make_shared<ForwardedInput>();
        pid = desktop->addApplication("com.avid.ProTools", "Pro Tools", input);
        ui = std::make_shared<ProToolsInterface>(desktop->tree(), pid, sim.proTools);
        input->target = ui;
        desktop->bringToFront(pid);
        sim.registerConnection();
        EXPECT_TRUE(sim.createSession("Heights").ok());
        sim.proTools.editSession([](Session& s) {
            s.tracks = {makeTrack("Kick"), makeTrack("Snare"), makeTrack("Bass")};
        });
        sim.expectOk(ptsl::CId_SelectTracksByName, {{"track_names", {"Kick", "Bass"}},
                                                    {"selection_mode", "SM_Replace"},
                                                    {"pagination_request", {{"limit", 0}, {"offset", 0}}}});
    }

    ~TrackHeightKeysTest() override { ui->quit(); }

    // Presses (down and up) the arrow `count` times through the HID tap, as the automation does.
    void press(sk::KeyCode arrow, int count, sk::EventFlags flags = controlOption)
    {
        for (int n = 0; n < count; ++n) {
            desktop->post(PostedEvent::key(EventType::keyDown, arrow, flags), EventTarget::hidTap());
            desktop->post(PostedEvent::key(EventType::keyUp, arrow, flags), EventTarget::hidTap());
        }
    }

    std::map<std::string, TrackHeight> heights() const
    {
        std::map<std::string, TrackHeight> byName;
        const std::optional<Session> session = sim.proTools.session();
        for (const Track& track : session->tracks) {
            byName[track.name] = track.height;
        }
        return byName;
    }

    sk::VirtualTime time;
    std::shared_ptr<SimulatedDesktop> desktop = std::make_shared<SimulatedDesktop>(time);
    test::Simulator sim;
    sk::ProcessId pid = 0;
    std::shared_ptr<ProToolsInterface> ui;
};

TEST_F(TrackHeightKeysTest, TheFloorThenUpStepsGiveEachHeightToTheSelectedTracksOnly)
{
    struct Case {
        int up;
        TrackHeight height;
    };
    const std::vector<Case> cases = {
        {0, TrackHeight::micro}, {1, TrackHeight::mini},  {2, TrackHeight::small},   {3, TrackHeight::medium},
        {4, TrackHeight::large}, {5, TrackHeight::jumbo}, {6, TrackHeight::extreme}, {9, TrackHeight::extreme},
    };
    // GIVEN new tracks at Pro Tools' default height
    EXPECT_EQ(heights().at("Snare"), TrackHeight::medium);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.up);
        // WHEN Control-Option-Down goes 8 times to the floor, then Control-Option-Up c.up times
        press(sk::keyCode::downArrow, 8);
        press(sk::keyCode::upArrow, c.up);
        // THEN the selected tracks have that height (micro at the floor, extreme at the top), and
        // the unselected one keeps its own
        EXPECT_EQ(heights(), (std::map<std::string, TrackHeight>{
                                 {"Kick", c.height}, {"Snare", TrackHeight::medium}, {"Bass", c.height}}));
    }
}

TEST_F(TrackHeightKeysTest, OtherModifiersLeaveTheHeightsAlone)
{
    const std::vector<std::pair<const char*, sk::EventFlags>> cases = {
        {"none", sk::eventFlags::none},
        {"Control", sk::eventFlags::control},
        {"Option", sk::eventFlags::option},
        {"Control-Option-Command", controlOption | sk::eventFlags::command},
        {"Control-Option-Shift", controlOption | sk::eventFlags::shift},
    };
    for (const auto& [name, flags] : cases) {
        SCOPED_TRACE(name);
        // WHEN the arrows come with other modifiers
        press(sk::keyCode::downArrow, 2, flags);
        press(sk::keyCode::upArrow, 1, flags);
        // THEN no track changes height
        EXPECT_EQ(heights().at("Kick"), TrackHeight::medium);
    }
}

TEST_F(TrackHeightKeysTest, KeysThatDoNotReachTheEditWindowChangeNothing)
{
    // GIVEN another application in front
    const sk::ProcessId notes = desktop->addBystander("com.example.notes", "Notes", {0, 0}, {100, 100});
    desktop->bringToFront(notes);
    // WHEN the resize keys go through the HID tap
    press(sk::keyCode::downArrow, 3);
    // THEN they reach that application, and Pro Tools' tracks keep their height
    EXPECT_EQ(desktop->receivedBy(notes).size(), 6u);
    EXPECT_EQ(heights().at("Kick"), TrackHeight::medium);

    // GIVEN Pro Tools in front again, with a dialog open
    desktop->bringToFront(pid);
    ASSERT_TRUE(ui->openDialog(newMemoryLocationDialog()));
    // WHEN the keys come
    press(sk::keyCode::downArrow, 3);
    // THEN the dialog has them, not the Edit window
    EXPECT_EQ(heights().at("Kick"), TrackHeight::medium);

    // AND once it is closed, the same keys step the selected tracks down
    ui->closeDialog(ui->openDialogs().back());
    press(sk::keyCode::downArrow, 3);
    EXPECT_EQ(heights().at("Kick"), TrackHeight::micro);
}

} // namespace
} // namespace ptsim
