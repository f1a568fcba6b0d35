#include <VeltoProToolsKit/session/ArrangementRefiner.h>

#include <gtest/gtest.h>

namespace ptk {
namespace {

namespace refiner = SessionArrangementRefiner;
SessionClipImport parsedClip(const std::string& name, double start, std::optional<double> duration = 4.0)
{
    return SessionClipImport{"/S/Audio Files/" + name + ".wav", start, duration, 0, name};
}

PTSLClip entry(const std::string& name, std::optional<double> timelineStart, std::optional<double> sourceStart,
               std::optional<double> sourceEnd, const std::string& fileID = "f")
{
    return PTSLClip{fileID, name, timelineStart, sourceStart, sourceEnd};
}

std::vector<SessionTrackImport> oneTrack(std::vector<SessionClipImport> clips)
{
    return {SessionTrackImport{"Track", std::move(clips)}};
}

TEST(ArrangementRefiner, anEmptyClipListLeavesTheTracksUnchanged)
{
    const std::vector<SessionTrackImport> tracks{{"A", {parsedClip("Kick", 1), parsedClip("Snare", 2, std::nullopt)}},
                                                 {"B", {}}};
    EXPECT_EQ(refiner::refine(tracks, {}), tracks);
}

TEST(ArrangementRefiner, aClipWhoseNameIsInNoGroupKeepsTheReportsValues)
{
    const auto tracks = oneTrack({parsedClip("Kick", 1), parsedClip("kick", 2)});
    EXPECT_EQ(refiner::refine(tracks, {entry("Kick ", 1, 3, 9), entry("KICK", 2, 3, 9)}), tracks);
}

struct NearestCase {
    const char* what;
    std::vector<std::optional<double>> timelineStarts; // one entry each, source start = its index + 1
    double clipStart;
    double expectedSourceStart;
};

TEST(ArrangementRefiner, theEntryNearestOnTheTimelineIsChosenAndTheEarlierWinsATie)
{
    const std::vector<NearestCase> cases{
        {"single entry, far away", {100.0}, 0, 1},
        {"nearer second", {10.0, 20.0}, 18, 2},
        {"equal distance", {10.0, 20.0}, 15, 1},
        {"nearer first", {10.0, 20.0}, 11, 1},
        {"first without a timeline start", {std::nullopt, 20.0}, 0, 2},
        {"none with a timeline start", {std::nullopt, std::nullopt}, 0, 1},
        {"later entry without a timeline start", {30.0, std::nullopt, 29.0}, 0, 3},
        {"exact match in the middle", {1.0, 5.0, 9.0}, 5, 2},
        {"equal distance later on", {8.0, 2.0, 12.0}, 10, 1},
        {"huge distance still beats none", {std::nullopt, 1e300}, 0, 2},
    };
    for (const auto& c : cases) {
        std::vector<PTSLClip> clipList{entry("Other", c.clipStart, 99, 100)};
        for (std::size_t i = 0; i < c.timelineStarts.size(); ++i) {
            clipList.push_back(entry("Kick", c.timelineStarts[i], static_cast<double>(i + 1), std::nullopt));
        }
        const auto refined = refiner::refine(oneTrack({parsedClip("Kick", c.clipStart)}), clipList);
        EXPECT_EQ(refined.at(0).clips.at(0).sourceStart, c.expectedSourceStart) << c.what;
    }
}

struct SourceCase {
    const char* what;
    std::optional<double> sourceStart;
    std::optional<double> sourceEnd;
    std::optional<double> reportDuration;
    double expectedSourceStart;
    std::optional<double> expectedDuration;
};

TEST(ArrangementRefiner, theChosenEntryGivesTheSourceStartAndTheLength)
{
    const std::vector<SourceCase> cases{
        {"start and end", 2.0, 7.0, 1.0, 2, 5.0},
        {"start and end, no report length", 2.0, 7.0, std::nullopt, 2, 5.0},
        {"end equal to start", 2.0, 2.0, 1.0, 2, 1.0},
        {"end before start", 2.0, 1.0, 1.0, 2, 1.0},
        {"no end", 2.0, std::nullopt, 1.0, 2, 1.0},
        {"no end, no report length", 2.0, std::nullopt, std::nullopt, 2, std::nullopt},
        {"no start", std::nullopt, 7.0, 1.0, 0, 1.0},
        {"start zero", 0.0, 3.0, 1.0, 0, 3.0},
    };
    for (const auto& c : cases) {
        const auto refined = refiner::refine(oneTrack({parsedClip("Kick", 4, c.reportDuration)}),
                                             {entry("Kick", 4.0, c.sourceStart, c.sourceEnd)});
        const SessionClipImport& clip = refined.at(0).clips.at(0);
        EXPECT_EQ(clip.sourceStart, c.expectedSourceStart) << c.what;
        EXPECT_EQ(clip.duration, c.expectedDuration) << c.what;
    }
}

TEST(ArrangementRefiner, onlyTheSourceStartAndTheLengthChange)
{
    // GIVEN two tracks with clips of several names and a clip list for some of them
    const std::vector<SessionTrackImport> tracks{
        {"Drums", {parsedClip("Kick", 1), parsedClip("Snare", 2), parsedClip("Kick", 30)}},
        {"Empty", {}},
        {"Vox", {parsedClip("Vox", 5, std::nullopt)}},
    };
    const std::vector<PTSLClip> clipList{entry("Kick", 0.5, 1, 2, "a"), entry("Kick", 29, 3, 5, "b"),
                                         entry("Vox", 5, 0.25, std::nullopt)};

    // WHEN refined
    const auto refined = refiner::refine(tracks, clipList);

    // THEN names, order, files, starts and clip names stay; each clip takes its own entry
    std::vector<SessionTrackImport> expected = tracks;
    expected[0].clips[0].sourceStart = 1;
    expected[0].clips[0].duration = 1;
    expected[0].clips[2].sourceStart = 3;
    expected[0].clips[2].duration = 2;
    expected[2].clips[0].sourceStart = 0.25;
    EXPECT_EQ(refined, expected);
}

} // namespace
} // namespace ptk
