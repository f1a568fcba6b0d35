#include <ProToolsSimulator/tests/support/SimulatorClient.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace ptsim {
namespace {

using test::Json;
using test::Simulator;

constexpr int clipRate = 48000;

class ClipboardLaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim.registerConnection();
        ASSERT_TRUE(sim.createSession("Lanes").ok());
    }

    // A track with clips (start, length) of its own file, placed as a user would have.
    void arrange(const std::string& name, std::vector<std::pair<long long, long long>> clips,
                 TrackFormat format = TrackFormat::mono)
    {
        sim.proTools.editSession([&](Session& s) {
            Track track = makeTrack(name, TrackType::audio, format);
            AudioFile file{makeUuid(), s.audioFolder() / (name + ".wav"), channelCount(format), 60 * clipRate, clipRate};
            for (const auto& [start, length] : clips) {
                s.clips.push_back({makeUuid(), s.uniqueClipName(name), track.id, file.id, start, start, length});
            }
            s.tracks.push_back(track);
            s.files.push_back(file);
        });
    }

    void selectTracks(const std::vector<std::string>& names)
    {
        sim.expectOk(ptsl::CId_SelectTracksByName, {{"track_names", names},
                                                    {"selection_mode", "SM_Replace"},
                                                    {"pagination_request", {{"limit", 0}, {"offset", 0}}}});
    }

    void selectRange(long long in, long long out)
    {
        sim.expectOk(ptsl::CId_SetTimelineSelection, {{"play_start_marker_time", std::to_string(in)},
                                                      {"in_time", std::to_string(in)},
                                                      {"out_time", std::to_string(out)},
                                                      {"location_type", "TLType_Samples"}});
    }

    // The clips on a track as (start, length), in timeline order.
    std::vector<std::pair<long long, long long>> placed(const std::string& name)
    {
        const Session session = *sim.proTools.session();
        std::vector<std::pair<long long, long long>> out;
        for (const Clip* clip : session.clipsOnTrack(session.findTrack(name)->id)) {
            out.emplace_back(clip->start, clip->length);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // The clipboard's lanes as (track cut from, its clips' (start, length)), in clipboard order.
    using Lane = std::pair<std::string, std::vector<std::pair<long long, long long>>>;
    std::vector<Lane> lanes()
    {
        std::vector<Lane> out;
        const Session session = *sim.proTools.session();
        sim.proTools.inspect([&](const ProToolsState& state) {
            for (const Clip& clip : state.clipboard) {
                const std::string name = session.trackWithId(clip.trackId)->name;
                if (out.empty() || out.back().first != name) {
                    out.push_back({name, {}});
                }
                out.back().second.emplace_back(clip.start, clip.length);
            }
        });
        return out;
    }

    Simulator sim;
};

TEST_F(ClipboardLaneTest, CutKeepsOneLanePerSelectedTrackInTrackOrder)
{
    // GIVEN three tracks, the first and third with clips inside 1 s … 3 s, the second empty there
    arrange("Gtr.L", {{clipRate, clipRate}, {4 * clipRate, clipRate}});
    arrange("Keys", {{5 * clipRate, clipRate}});
    arrange("Gtr.R", {{clipRate, 2 * clipRate}});
    // WHEN the three are selected (in another order) over 1 s … 3 s and cut
    selectTracks({"Gtr.R", "Keys", "Gtr.L"});
    selectRange(clipRate, 3 * clipRate);
    sim.expectOk(ptsl::CId_Cut);
    // THEN the clipboard holds a lane per track with clips there, in the Edit window's order,
    // positions from the cut's start
    EXPECT_EQ(lanes(), (std::vector<Lane>{{"Gtr.L", {{0, clipRate}}}, {"Gtr.R", {{0, 2 * clipRate}}}}));
    // AND what lay outside the selection stays
    EXPECT_EQ(placed("Gtr.L"), (std::vector<std::pair<long long, long long>>{{4 * clipRate, clipRate}}));
    EXPECT_TRUE(placed("Gtr.R").empty());
}

TEST_F(ClipboardLaneTest, PasteOntoAsManyTracksPutsEachLaneOnItsTrack)
{
    arrange("A", {{clipRate, clipRate}});
    arrange("B", {{2 * clipRate, clipRate}});
    arrange("C", {});
    arrange("D", {});
    selectTracks({"A", "B"});
    selectRange(clipRate, 3 * clipRate);
    sim.expectOk(ptsl::CId_Cut);
    // WHEN the two lanes are pasted onto two other tracks at 10 s
    selectTracks({"C", "D"});
    selectRange(10 * clipRate, 10 * clipRate + 1);
    sim.expectOk(ptsl::CId_Paste);
    // THEN each lane lands on its own track, in order, keeping its offset
    EXPECT_EQ(placed("C"), (std::vector<std::pair<long long, long long>>{{10 * clipRate, clipRate}}));
    EXPECT_EQ(placed("D"), (std::vector<std::pair<long long, long long>>{{11 * clipRate, clipRate}}));
    EXPECT_TRUE(placed("A").empty());
}

TEST_F(ClipboardLaneTest, PastingBackOntoTheCutTracksRestoresThem)
{
    arrange("L", {{clipRate, clipRate}, {3 * clipRate, clipRate}});
    arrange("R", {{clipRate, clipRate}, {3 * clipRate, clipRate}});
    sim.expectOk(ptsl::CId_SelectAllClipsOnTrack, {{"track_name", "L"}});
    selectTracks({"L", "R"});
    sim.expectOk(ptsl::CId_Cut);
    // WHEN the same tracks are selected again and the clipboard pasted (the selection unchanged)
    selectTracks({"L", "R"});
    sim.expectOk(ptsl::CId_Paste);
    const std::vector<std::pair<long long, long long>> expected{{clipRate, clipRate}, {3 * clipRate, clipRate}};
    EXPECT_EQ(placed("L"), expected);
    EXPECT_EQ(placed("R"), expected);
}

TEST_F(ClipboardLaneTest, TwoMonoLanesOnAStereoTrackBecomeItsTwoChannels)
{
    // GIVEN a mono pair with matching clips, and one right clip without a partner
    arrange("Gtr", {}, TrackFormat::stereo);
    arrange("Gtr.L", {{clipRate, clipRate}, {3 * clipRate, 2 * clipRate}});
    arrange("Gtr.R", {{clipRate, clipRate}, {3 * clipRate, 2 * clipRate}, {6 * clipRate, clipRate}});
    sim.expectOk(ptsl::CId_SelectAllClipsOnTrack, {{"track_name", "Gtr.R"}});
    selectTracks({"Gtr.L", "Gtr.R"});
    sim.expectOk(ptsl::CId_Cut);
    // WHEN the two lanes are pasted onto the stereo track
    selectTracks({"Gtr"});
    sim.expectOk(ptsl::CId_Paste);
    // THEN the stereo track holds each pair as its two channels, the left file's clip first, and
    // the clip without a partner alone
    Session session = *sim.proTools.session();
    const auto clips = session.clipsOnTrack(session.findTrack("Gtr")->id);
    ASSERT_EQ(clips.size(), 5u);
    const std::vector<std::pair<long long, long long>> placement{
        {clipRate, clipRate}, {clipRate, clipRate}, {3 * clipRate, 2 * clipRate}, {3 * clipRate, 2 * clipRate}, {6 * clipRate, clipRate}};
    for (std::size_t i = 0; i < clips.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::make_pair(clips[i]->start, clips[i]->length), placement[i]);
        EXPECT_EQ(clips[i]->sourceStart, clips[i]->start);
    }
    EXPECT_NE(clips[0]->fileId, clips[1]->fileId);
    EXPECT_EQ(clips[0]->fileId, clips[2]->fileId);
    EXPECT_EQ(clips[1]->fileId, clips[3]->fileId);
    EXPECT_EQ(clips[1]->fileId, clips[4]->fileId);
    EXPECT_TRUE(placed("Gtr.L").empty());
    EXPECT_TRUE(placed("Gtr.R").empty());
}

TEST_F(ClipboardLaneTest, LanesThatFitNoSelectionAreRefusedAndKept)
{
    arrange("A", {{0, clipRate}});
    arrange("B", {{0, clipRate}});
    arrange("Mono", {});
    arrange("C", {});
    selectTracks({"A", "B"});
    selectRange(0, clipRate);
    sim.expectOk(ptsl::CId_Cut);
    struct Case {
        std::vector<std::string> targets;
    };
    // Two lanes onto one mono track, or onto three tracks: nothing fits.
    for (const Case& c : std::vector<Case>{{{"Mono"}}, {{"Mono", "C", "A"}}}) {
        selectTracks(c.targets);
        EXPECT_EQ(sim.send(ptsl::CId_Paste).errorType(), "PT_InvalidSelection");
    }
    EXPECT_EQ(lanes().size(), 2u);
    EXPECT_TRUE(placed("Mono").empty());
}

} // namespace
} // namespace ptsim
