// What the job resumer puts back of a queued organise or import job besides its session: the new
// names of the organise job's tracks, and only the import job's tracks that have a file.

#include "ContentTestSupport.h"

#include <Quenda2/content/QueueJobResumer.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenda::content::test {
namespace {

Instrument renamed(std::string oldName, std::string name, std::string filePath = "/Audio/kick.wav")
{
    Instrument track;
    track.oldName = std::move(oldName);
    track.name = std::move(name);
    track.filePath = std::move(filePath);
    return track;
}

QueueJob organizeJob(std::vector<Instrument> tracks)
{
    ImportJobPayload payload;
    payload.isOrganize = true;
    payload.data.tracks = std::move(tracks);
    QueueJob job;
    job.kind = QueueJobKind::importJob(std::move(payload));
    return job;
}

std::vector<std::string> engineNames(const ve::MultiTrackEngine& engine)
{
    std::vector<std::string> names;
    for (const ve::Track& track : engine.tracks()) {
        names.push_back(track.name);
    }
    return names;
}

TEST(QueueJobResumer, TheOrganiseJobsNewNamesGoBackOnTheTracksTheyWereGivenTo)
{
    // GIVEN the session's tracks loaded again, under the names they were created with
    ContentHarness harness;
    ve::TrackList tracks;
    for (const char* name : {"Audio 1", "Audio 2", "Click"}) {
        tracks.emplace_back(QUuid::createUuid(), name, std::vector<ve::TrackClip>{},
                            static_cast<std::int64_t>(tracks.size()), ve::TrackCategory{});
    }
    harness.engine().setTracks(std::move(tracks));

    // WHEN the organise job's renames are put back: two for "Audio 1" (the first wins), one
    // for a track the session no longer has, and one that kept its name
    QueueJobResumer::applyRenames(organizeJob({renamed("Audio 1", "Kick"), renamed("Audio 1", "Snare"),
                                               renamed("Gone", "Bass"), renamed("Click", "Click"),
                                               renamed("Audio 2", "Snare")}),
                                  harness.engine());

    // THEN each track carries the job's name for it, found by the name it was created with
    EXPECT_EQ(engineNames(harness.engine()), (std::vector<std::string>{"Kick", "Snare", "Click"}));
}

TEST(QueueJobResumer, AnImportJobsTracksWithoutAFileBuildNoLane)
{
    // GIVEN an import job's tracks, one of them without a file
    const std::vector<Instrument> tracks{renamed("Kick", "Kick", "/Audio/kick.wav"), renamed("Pad", "Pad", ""),
                                         renamed("Bass", "Bass", "/Audio/bass.wav")};

    // WHEN its lanes are built
    const std::vector<ve::TrackPlacement> lanes = QueueJobResumer::placements(tracks);

    // THEN only the tracks with a file have one, each with its file from the start
    ASSERT_EQ(lanes.size(), 2U);
    EXPECT_EQ(lanes[0].name, "Kick");
    EXPECT_EQ(lanes[1].name, "Bass");
    ASSERT_EQ(lanes[1].clips.size(), 1U);
    EXPECT_EQ(lanes[1].clips[0].startTime, 0);
}

} // namespace
} // namespace quenda::content::test
