// The pan pass against the simulated Pro Tools' Edit window: each requested mono track's pan
// slider stepped to its side, and the tracks that could not be panned named back with the reason
// in the log.

#include "tests/sim/AutomationStage.h"
#include "tests/sim/ProToolsWorld.h"

#include <Quenda2/automation/ProToolsAutomation.h>
#include <Quenda2/automation/importsteps/ImportSteps.h>
#include <Quenda2/automation/windows/ProToolsWindowOps.h>

#include <ProToolsSimulator/model/Session.h>
#include <ProToolsSimulator/model/Track.h>

#include <VeltoProToolsKit/tests/fakes/FakePTSLClient.h>

#include <SystemKit/logging/Logger.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quenda::test {
namespace {

using Strings = std::vector<std::string>;
using Requests = std::vector<std::pair<std::string, TrackPan>>;

// Mono tracks Kick, Snare, Bass, Vox and Perc and the stereo track Keys, all centred, the Edit
// window out of its I/O view; the automation on the world's virtual time.
class TrackPanSimTest : public ::testing::Test {
protected:
    TrackPanSimTest()
    {
        pt.openSession("Song", {"Kick", "Snare", "Bass", "Vox", "Perc"});
        pt.proTools.editSession([](ptsim::Session& session) {
            session.tracks.push_back(ptsim::makeTrack("Keys", ptsim::TrackType::audio, ptsim::TrackFormat::stereo));
        });
        pt.ui->setViewSwitch({"View", "Edit Window Views", "I/O"}, false);
    }

    Strings pan(Requests requests)
    {
        const auto started = start(automation.importSteps().applyTrackPans(std::move(requests)), pt.world.time);
        for (int i = 0; i < 10000 && !started->done && pt.world.time.advanceToNextDeadline(); ++i) {
        }
        EXPECT_TRUE(started->done);
        return started->result.value_or(Strings{});
    }
    std::map<std::string, int> pans() const
    {
        std::map<std::string, int> byName;
        const std::optional<ptsim::Session> session = pt.proTools.session();
        for (const ptsim::Track& track : session->tracks) {
            byName[track.name] = track.panLeft;
        }
        return byName;
    }

    sk::log::ScopedCapture capture;
    ProToolsWorld pt;
    ProToolsWindowOps ops{pt.world.time, pt.world.workspace};
    ptk::FakePTSLClient ptsl;
    AutomationStage stage{ptsl, ops, pt.world.time, pt.world.workspace};
    ProToolsAutomation& automation = stage.automation;
};

TEST_F(TrackPanSimTest, MonoTracksGoToTheirSideAndEveryTrackLeftBehindIsNamedWithItsReason)
{
    // GIVEN Bass's slider stops at 98 on its way right, Vox's value cannot be read and Perc's
    // slider refuses to move
    ptsim::EditWindowSwitches switches = pt.ui->editWindowSwitches();
    switches.panStopsAt["Bass"] = 98;
    switches.panUnreadable.insert("Vox");
    switches.panActionsRefused.insert("Perc");
    pt.ui->setEditWindowSwitches(switches);

    // WHEN every track is asked for a side, one that is not in the session too
    const Strings notPanned = pan({{"Kick", TrackPan::hardLeft},
                                   {"Snare", TrackPan::hardRight},
                                   {"Bass", TrackPan::hardRight},
                                   {"Vox", TrackPan::hardLeft},
                                   {"Perc", TrackPan::hardRight},
                                   {"Keys", TrackPan::hardLeft},
                                   {"Ghost", TrackPan::hardRight}});

    // THEN the I/O view was turned on, Kick and Snare sit at their sides, Bass where it stuck
    EXPECT_EQ(notPanned, (Strings{"Bass", "Vox", "Perc", "Keys", "Ghost"}));
    EXPECT_EQ(pans(), (std::map<std::string, int>{
                          {"Kick", -100}, {"Snare", 100}, {"Bass", 98}, {"Vox", 0}, {"Perc", 0}, {"Keys", 0}}));
    EXPECT_EQ(linesContaining(automationLines(capture), "pan: "),
              (Strings{"pan: 'Kick' → hardLeft", "pan: 'Snare' → hardRight", "pan: 'Bass' stopped at 98, wanted 100",
                       "pan: 'Vox' stopped at unreadable, wanted -100", "pan: 'Perc' stopped at 0, wanted 100",
                       "pan: no mono pan slider for 'Keys' — left centred",
                       "pan: no mono pan slider for 'Ghost' — left centred"}));
}

TEST_F(TrackPanSimTest, ATrackAlreadyAtItsSideIsLeftAsItIs)
{
    pt.proTools.editSession([](ptsim::Session& session) { session.findTrack("Kick")->panLeft = 100; });
    EXPECT_EQ(pan({{"Kick", TrackPan::hardRight}}), Strings{});
    EXPECT_EQ(pans().at("Kick"), 100);
    EXPECT_EQ(linesContaining(automationLines(capture), "pan: "), Strings{"pan: 'Kick' → hardRight"});
}

} // namespace
} // namespace quenda::test
