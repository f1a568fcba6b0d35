// Which PTSL commands the track operations may use on which Pro Tools release: Pro Tools answers
// DeleteTracks only from 2025.10 and GetClipList only from 2025.06, seen both through the
// production client and as the commands stand on the wire.

#include "tests/sim/ProToolsWorld.h"

#include <VeltoProToolsKit/client/PTSLEnvelope.h>
#include <VeltoProToolsKit/client/PTSLError.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenda::test {
namespace {

constexpr int sessionRate = 48000;

// Each release, and whether it lists clips and deletes tracks over PTSL.
struct ReleaseCase {
    ptsim::HostVersion host;
    bool listsClips;
    bool deletes;
};
const ReleaseCase releases[] = {
    {{2024, 10, 0}, false, false},
    {{2025, 6, 0}, true, false},
    {{2025, 10, 0}, true, true},
};

TEST(TrackOperationsContractRelease, DeleteTracksFrom2025_10AndGetClipListFrom2025_06)
{
    for (const ReleaseCase& c : releases) {
        SCOPED_TRACE(std::to_string(c.host.version) + "." + std::to_string(c.host.minor));
        // GIVEN Pro Tools of this release with Kick and Snare, each holding one clip
        ProToolsWorld pt{ptsim::ProToolsOptions{c.host, {}, "Macintosh HD"}};
        pt.openSession("Release", {"Kick", "Snare"});
        pt.proTools.editSession([](ptsim::Session& session) {
            for (const ptsim::Track& track : session.tracks) {
                ptsim::Clip clip;
                clip.id = "clip-" + track.name;
                clip.name = track.name + "_01";
                clip.trackId = track.id;
                clip.length = sessionRate;
                session.clips.push_back(clip);
            }
        });
        // WHEN the clip list is asked for THEN it lists both clips from 2025.06, none before
        EXPECT_EQ(runTask(pt.ptsl().clipList(sessionRate)).size(), c.listsClips ? 2u : 0u);
        // WHEN Snare is deleted over PTSL THEN it goes from 2025.10; before, the call is refused
        bool refused = false;
        try {
            runTask(pt.ptsl().deleteTracks({"Snare"}));
        } catch (const ptk::PTSLError&) {
            refused = true;
        }
        EXPECT_EQ(refused, !c.deletes);
        std::vector<std::string> names;
        for (const ptk::Track& track : runTask(pt.ptsl().trackList())) {
            names.push_back(track.name);
        }
        EXPECT_EQ(names, (c.deletes ? std::vector<std::string>{"Kick"} : std::vector<std::string>{"Kick", "Snare"}));
    }
}

// The client above holds back what the release lacks; here the same commands go to Pro Tools as
// they stand, to show Pro Tools itself refuses them before their release.
TEST(TrackOperationsContractRelease, ProToolsItselfRefusesDeleteTracksBefore2025_10AndGetClipListBefore2025_06)
{
    for (const ReleaseCase& c : releases) {
        SCOPED_TRACE(std::to_string(c.host.version) + "." + std::to_string(c.host.minor));
        // GIVEN Pro Tools of this release with Kick and Snare, and a registered connection
        ProToolsWorld pt{ptsim::ProToolsOptions{c.host, {}, "Macintosh HD"}};
        pt.openSession("Release", {"Kick", "Snare"});
        ptk::GRPCPTSLClient& client = pt.ptsl();
        ptk::GRPCChannelPTSLTransport transport("127.0.0.1", pt.proTools.server().port(), {}, pt.world.time);
        const auto send = [&](ptk::PTSLCommand command, std::string body) {
            ptk::PTSLRequest request;
            request.taskId = 0;
            request.command = command;
            request.sessionId = client.sessionId();
            request.bodyJSON = std::move(body);
            request.headerVersion = client.headerVersion();
            // "answered", or the error type Pro Tools refused with.
            const ptk::PTSLResponse response = runTask(transport.send(std::move(request)));
            if (!response.errorJSON && response.status == ptk::PTSLTaskStatus::completed) {
                return std::string("answered");
            }
            const auto errors = ptk::PTSLResponseError::parse(response.errorJSON.value_or(""));
            return errors && !errors->empty() ? errors->front().commandErrorType.value_or("?") : std::string("?");
        };
        // WHEN GetClipList and then DeleteTracks of Snare are sent as they stand
        const std::string listed = send(ptk::PTSLCommand::getClipList, "{}");
        const std::string deleted = send(ptk::PTSLCommand::deleteTracks, R"({"track_names": ["Snare"]})");
        // THEN each is answered from its release and refused as unsupported before it, and Snare
        // goes only when DeleteTracks is answered
        EXPECT_EQ(listed, c.listsClips ? "answered" : "PT_UnsupportedCommand");
        EXPECT_EQ(deleted, c.deletes ? "answered" : "PT_UnsupportedCommand");
        std::vector<std::string> names;
        for (const ptk::Track& track : runTask(client.trackList())) {
            names.push_back(track.name);
        }
        EXPECT_EQ(names, (c.deletes ? std::vector<std::string>{"Kick"} : std::vector<std::string>{"Kick", "Snare"}));
    }
}

} // namespace
} // namespace quenda::test
