// The session arrangement read end to end: the repository over the production client, the
// gRPC transport and a simulated Pro Tools of each release, whose report and clip list it parses.

#include "ClientSimFixture.h"

#include <VeltoProToolsKit/session/PTSLSessionInfoRepository.h>

#include <gtest/gtest.h>

#include <map>

namespace ptk::simtest {
namespace {

using quenda::test::runTask;

const RegistrationIdentity identity{"Test Works", "Arrangement Tests"};

class ArrangementOnEveryHost : public ClientOnEveryHost {};

TEST_P(ArrangementOnEveryHost, ReadsTheOpenSessionsTracksAndClipsWithFilesThatExist)
{
    // GIVEN the demo session open in Pro Tools (Kick, Snare, Bass and Keys each hold one clip)
    sim.openDemo();
    PTSLSessionInfoRepository repository(*sim.client, identity);

    // WHEN the arrangement is read
    const std::vector<SessionTrackImport> tracks = runTask(repository.sessionArrangement());

    // THEN each audio track comes back with its clip, whose audio file is on disk
    std::map<std::string, const SessionTrackImport*> byName;
    for (const auto& track : tracks) {
        byName[track.name] = &track;
    }
    for (const char* name : {"Kick", "Snare", "Bass", "Keys"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(byName.count(name));
        const SessionTrackImport& track = *byName[name];
        ASSERT_EQ(track.clips.size(), 1u);
        const SessionClipImport& clip = track.clips.front();
        EXPECT_TRUE(std::filesystem::exists(clip.fileURL.path())) << clip.fileURL;
        EXPECT_FALSE(clip.clipName.empty());
        EXPECT_GE(clip.startTime, 0.0);
    }
    // AND the report was asked for through PTSL, once
    EXPECT_EQ(sim.callsOf(30 /* ExportSessionInfoAsText */).size(), 1u);
}

TEST_P(ArrangementOnEveryHost, WithNoSessionOpenTheReadFailsAsNoOpenSession)
{
    PTSLSessionInfoRepository repository(*sim.client, identity);
    const std::optional<PTSLError> failure = failureOf(repository.sessionArrangement());
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind(), PTSLError::Case::noOpenSession);
}

TEST_P(ArrangementOnEveryHost, WithProToolsGoneThereIsNoArrangementAndNoFailure)
{
    // GIVEN Pro Tools no longer listening
    sim.openDemo();
    sim.proTools.server().stop();
    PTSLSessionInfoRepository repository(*sim.client, identity);

    // WHEN the arrangement is read and the wait for a connection runs out
    auto reading = repository.sessionArrangement();
    ASSERT_TRUE(sim.time.waitForPendingSleeps(1));
    sim.time.advance(std::chrono::seconds(31));

    // THEN it is empty, not a failure
    EXPECT_TRUE(runTask(std::move(reading)).empty());
}

INSTANTIATE_TEST_SUITE_P(Hosts, ArrangementOnEveryHost, ::testing::ValuesIn(everyHost), hostName);

} // namespace
} // namespace ptk::simtest
