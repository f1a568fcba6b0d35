// The transport as time passes: the playhead moves from the selection's start, and playback of a
// selection with some length ends by itself at the selection's end.

#include <ProToolsSimulator/tests/support/SimulatorClient.h>

#include <SystemKit/time/VirtualTime.h>

#include <chrono>

namespace ptsim {
namespace {

using namespace std::chrono_literals;

class PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim.proTools.setClock(time);
        sim.registerConnection();
        ASSERT_TRUE(sim.createSession("Playback").ok());
    }
    void select(long long in, long long out)
    {
        sim.proTools.editSession([&](Session& s) {
            s.selection.in = in;
            s.selection.out = out;
            s.selection.playStart = in;
        });
    }
    std::string transport() { return sim.expectOk(ptsl::CId_GetTransportState).at("current_setting"); }
    long long playhead() { return sim.proTools.session()->playhead; }

    sk::VirtualTime time;
    test::Simulator sim{test::host2025_10};
};

TEST_F(PlaybackTest, SelectionPlaysToItsEndAndStops)
{
    select(48000, 72000); // 1 s to 1.5 s
    sim.expectOk(ptsl::CId_TogglePlayState);
    time.spend(300ms);
    EXPECT_EQ(transport(), "TS_TransportPlaying");
    EXPECT_EQ(playhead(), 48000 + 14400);
    time.spend(300ms);
    EXPECT_EQ(transport(), "TS_TransportStopped");
    EXPECT_EQ(playhead(), 48000); // back at the selection's start
}

TEST_F(PlaybackTest, InsertionPointPlaysOnUntilStopped)
{
    select(0, 0);
    sim.expectOk(ptsl::CId_TogglePlayState);
    time.spend(10s);
    EXPECT_EQ(transport(), "TS_TransportPlaying");
    EXPECT_EQ(playhead(), 480000);
    sim.expectOk(ptsl::CId_TogglePlayState);
    EXPECT_EQ(transport(), "TS_TransportStopped");
    EXPECT_EQ(playhead(), 0);
}

} // namespace
} // namespace ptsim
