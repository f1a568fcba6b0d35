// Stereo pair detection: pairs found by track names, their source files interleaved, and each
// interleaved pair shown as one lane.

#include <Quenda2/automation/tracks/ProToolsStereoCombine.h>
#include <Quenda2/automation/tracks/StereoPairMerger.h>

#include <Quenda2/tests/support/TestWaves.h>

#include <SystemKit/logging/Logger.h>

#include <TestSupport/Async.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ptk::SessionClipImport;
using ptk::SessionTrackImport;
using quenda::ProToolsStereoCombine;
using quenda::StereoTrackPair;
using quenda::test::ramp;
using quenda::test::readWave;
using quenda::test::runTask;
using quenda::test::writeWave;
using Names = std::vector<std::string>;
using Pairs = std::vector<StereoTrackPair>;

struct DetectionCase {
    const char* label;
    Names names;
    Pairs expected;
};

// clang-format off
const DetectionCase detectionCases[] = {
    {"a dotted pair beside another track", {"Kick.L", "Kick.R", "Snare"}, {{"Kick", "Kick.L", "Kick.R", true}}},
    {"the ending's case does not matter", {"kick_l", "kick_R"}, {{"kick", "kick_l", "kick_R", true}}},
    {"the stem's case does", {"Kick.L", "kick.R"}, {}},
    {"the first left name of a stem wins", {"Kick.L", "Kick_L", "Kick.R"}, {{"Kick", "Kick.L", "Kick.R", true}}},
    {"a space is no separator", {"Gtr L", "Gtr R"}, {}},
    {"a hyphen is no separator", {"Gtr-L", "Gtr-R"}, {}},
    {"no separator is none", {"GtrL", "GtrR"}, {}},
    {"an empty stem is ignored", {".l", ".r", "_L", "_R"}, {}},
    {"pairs in the order of their earlier name", {"B.R", "A.L", "B.L", "A.R"},
     {{"B", "B.L", "B.R", true}, {"A", "A.L", "A.R", true}}},
    {"a stereo name in use is numbered", {"Kick", "Kick.L", "Kick.R"}, {{"Kick 1", "Kick.L", "Kick.R", true}}},
    {"an earlier pair's name is in use too", {"Kick.L", "Kick.R", "kick_L", "kick_R"},
     {{"Kick", "Kick.L", "Kick.R", true}, {"kick 1", "kick_L", "kick_R", true}}},
    {"one side only", {"Kick.L", "Snare.R"}, {}},
    {"no names", {}, {}},
};
// clang-format on

TEST(StereoPairDetection, FindsPairsByTheirNames)
{
    for (const DetectionCase& c : detectionCases) {
        // GIVEN the session's track names / WHEN pairs are detected / THEN these pairs, in order
        EXPECT_EQ(ProToolsStereoCombine::detectPairs(c.names), c.expected) << c.label;
    }
}

TEST(StereoPairDetection, MemberNamesGiveAStereoLanesTwoTracksOrTheNameItself)
{
    const Pairs pairs{{"Kick", "Kick.L", "Kick.R", true}, {"Gtr", "Gtr_L", "Gtr_R", true}};
    EXPECT_EQ(ProToolsStereoCombine::memberNames("Gtr", pairs), (Names{"Gtr_L", "Gtr_R"}));
    EXPECT_EQ(ProToolsStereoCombine::memberNames("Snare", pairs), Names{"Snare"});
    EXPECT_EQ(ProToolsStereoCombine::memberNames("kick", pairs), Names{"kick"});
    EXPECT_EQ(ProToolsStereoCombine::memberNames("Kick.L", pairs), Names{"Kick.L"});
}

TEST(StereoPairDetection, MergeConcurrencyIsAtLeastTwoAndTheSameEachTime)
{
    const std::size_t concurrency = ProToolsStereoCombine::mergeConcurrency();
    EXPECT_GE(concurrency, 2U);
    EXPECT_EQ(ProToolsStereoCombine::mergeConcurrency(), concurrency);
}

SessionClipImport clip(const fs::path& file, double start, std::string name = "clip")
{
    return SessionClipImport{sk::FileURL(file), start, 1.0, 0.0, std::move(name)};
}

Names laneNames(const std::vector<SessionTrackImport>& lanes)
{
    Names names;
    for (const SessionTrackImport& lane : lanes) {
        names.push_back(lane.name);
    }
    return names;
}

TEST(StereoPairCollapse, KeepsOnlyMergedPairsAndPutsEachAtItsLeftLanesPlace)
{
    // GIVEN lanes where the right lane of Kick comes first, and merges for Kick alone
    const SessionTrackImport kickR{"Kick.R", {clip("/r.wav", 0)}};
    const SessionTrackImport snare{"Snare", {clip("/s.wav", 0)}};
    const SessionTrackImport kickL{"Kick.L", {clip("/l.wav", 0)}};
    const SessionTrackImport tomL{"Tom.L", {}};
    const SessionTrackImport tomR{"Tom.R", {}};
    const std::vector<SessionTrackImport> lanes{kickR, snare, kickL, tomL, tomR};
    const ProToolsStereoCombine::MergedByBase merged{{"Kick", {{sk::FileURL("/l.wav"), sk::FileURL("/m.wav")}}}};

    // WHEN the lanes are collapsed
    const auto collapsed = ProToolsStereoCombine::collapsePairs(lanes, merged, true);

    // THEN Kick.R is gone, Kick.L is "Kick" at its own place with its own clips, Tom stays two lanes
    EXPECT_EQ(laneNames(collapsed.tracks), (Names{"Snare", "Kick", "Tom.L", "Tom.R"}));
    EXPECT_EQ(collapsed.tracks[1].clips, kickL.clips);
    EXPECT_EQ(collapsed.pairs, (Pairs{{"Kick", "Kick.L", "Kick.R", true}}));

    // AND without interleaving, or without merges, nothing changes
    for (const auto& unchanged : {ProToolsStereoCombine::collapsePairs(lanes, merged, false),
                                  ProToolsStereoCombine::collapsePairs(lanes, {}, true)}) {
        EXPECT_EQ(unchanged.tracks, lanes);
        EXPECT_TRUE(unchanged.pairs.empty());
    }
}

TEST(StereoPairCollapse, APairWithoutClipsSaysSo)
{
    const std::vector<SessionTrackImport> lanes{{"Tom.L", {}}, {"Tom.R", {}}};
    const ProToolsStereoCombine::MergedByBase merged{{"Tom", {}}};
    const auto collapsed = ProToolsStereoCombine::collapsePairs(lanes, merged, true);
    EXPECT_EQ(collapsed.pairs, (Pairs{{"Tom", "Tom.L", "Tom.R", false}}));
    EXPECT_EQ(laneNames(collapsed.tracks), Names{"Tom"});
}

// Sessions whose clips play generated mono files, merged into a temporary root of the test's.
class StereoPairsInSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        quenda::StereoPairMerger::setTemporaryRootForTesting(root());
    }
    void TearDown() override { quenda::StereoPairMerger::setTemporaryRootForTesting(std::nullopt); }

    fs::path root() const { return fs::path(folder.path().toStdString()) / "merges"; }
    fs::path wave(const std::string& name, int sampleRate = 48000, float offset = 0.25F)
    {
        const fs::path path = fs::path(folder.path().toStdString()) / "audio" / name;
        writeWave(path, ramp(64, offset, sampleRate));
        return path;
    }
    std::vector<std::string> audioLines()
    {
        std::vector<std::string> lines;
        for (const sk::log::Entry& entry : capture.sink().entries()) {
            if (entry.category == "audio") {
                lines.push_back(entry.message(false));
            }
        }
        return lines;
    }

    QTemporaryDir folder;
    sk::log::ScopedCapture capture;
};

TEST_F(StereoPairsInSession, InterleavesEachPairIntoOneLaneWhoseClipsPlayTheMergedFiles)
{
    // GIVEN Kick.L and Kick.R with two clips each, the second pair starting within a millisecond
    const fs::path l1 = wave("kl1.wav", 48000, 0.1F), l2 = wave("kl2.wav", 48000, 0.2F);
    const fs::path r1 = wave("kr1.wav", 48000, -0.1F), r2 = wave("kr2.wav", 48000, -0.2F);
    const std::vector<SessionTrackImport> lanes{{"Kick.L", {clip(l1, 0.0, "a"), clip(l2, 2.0, "b")}},
                                                {"Snare", {clip(wave("s.wav"), 0.0)}},
                                                {"Kick.R", {clip(r1, 0.0), clip(r2, 2.0004)}}};

    // WHEN the session's pairs are detected with interleaving on
    const auto session = runTask(ProToolsStereoCombine::detectPairsInSession(lanes, true));

    // THEN the right lane is gone and the left lane, now "Kick", plays two stereo files made
    // from the matching clips; originals leads back to the left files
    EXPECT_EQ(session.pairs, (Pairs{{"Kick", "Kick.L", "Kick.R", true}}));
    ASSERT_EQ(laneNames(session.tracks), (Names{"Kick", "Snare"}));
    const SessionTrackImport& kick = session.tracks[0];
    ASSERT_EQ(kick.clips.size(), 2U);
    EXPECT_EQ(session.tracks[1], lanes[1]);
    EXPECT_EQ(session.originals.size(), 2U);
    const fs::path expectedLeft[] = {l1, l2};
    const float expectedRight[] = {-0.1F, -0.2F};
    for (std::size_t i = 0; i < 2; ++i) {
        const SessionClipImport& c = kick.clips[i];
        EXPECT_EQ(c.startTime, lanes[0].clips[i].startTime);
        EXPECT_EQ(c.clipName, lanes[0].clips[i].clipName);
        EXPECT_EQ(c.duration, lanes[0].clips[i].duration);
        EXPECT_EQ(c.fileURL.path().filename(), "Kick.wav");
        EXPECT_EQ(session.originals.at(c.fileURL), sk::FileURL(expectedLeft[i]));
        const auto merged = readWave(c.fileURL.path());
        ASSERT_EQ(merged.channels, 2);
        EXPECT_FLOAT_EQ(merged.at(0, 0), readWave(expectedLeft[i]).at(0, 0));
        EXPECT_FLOAT_EQ(merged.at(0, 1), expectedRight[i]);
    }
    EXPECT_TRUE(audioLines().empty());
}

TEST_F(StereoPairsInSession, WithoutInterleavingTheLanesStayAsTheyAreAndNothingIsMerged)
{
    const std::vector<SessionTrackImport> lanes{{"Kick.L", {clip(wave("l.wav"), 0.0)}},
                                                {"Kick.R", {clip(wave("r.wav"), 0.0)}}};
    const auto session = runTask(ProToolsStereoCombine::detectPairsInSession(lanes, false));
    EXPECT_EQ(session.tracks, lanes);
    EXPECT_TRUE(session.pairs.empty());
    EXPECT_TRUE(session.originals.empty());
    EXPECT_FALSE(fs::exists(root()));
}

TEST_F(StereoPairsInSession, ClipsMatchOnTheirWholeMillisecondOfStartOnly)
{
    struct Case {
        const char* label;
        double leftStart;
        double rightStart;
        bool interleaved;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"1.0004 s rounds to 1.0 s", 1.0004, 1.0, true},
        {"1.0005 s rounds up to 1.001 s", 1.0005, 1.0, false},
        {"a negative half rounds away from zero", -0.0005, -0.001, true},
        {"starts not a number have no key", nan, nan, false},
        {"infinite starts have no key", inf, inf, false},
        {"starts beyond a millisecond count have no key", 1e300, 1e300, false},
        {"unrelated starts", 0.0, 5.0, false},
    };
    const fs::path left = wave("l.wav"), right = wave("r.wav");
    for (const Case& c : cases) {
        // GIVEN one clip on each side
        const std::vector<SessionTrackImport> lanes{{"Kick.L", {clip(left, c.leftStart)}},
                                                    {"Kick.R", {clip(right, c.rightStart)}}};
        // WHEN pairs are detected / THEN the pair is interleaved only when the starts match
        const auto session = runTask(ProToolsStereoCombine::detectPairsInSession(lanes, true));
        EXPECT_EQ(session.pairs.size(), c.interleaved ? 1U : 0U) << c.label;
        EXPECT_EQ(laneNames(session.tracks), c.interleaved ? Names{"Kick"} : (Names{"Kick.L", "Kick.R"})) << c.label;
        if (!c.interleaved) {
            // (compared by file: a start that is not a number equals nothing, itself included)
            ASSERT_EQ(session.tracks.size(), 2U) << c.label;
            EXPECT_EQ(session.tracks[0].clips.at(0).fileURL, sk::FileURL(left)) << c.label;
            EXPECT_EQ(session.tracks[1].clips.at(0).fileURL, sk::FileURL(right)) << c.label;
            EXPECT_TRUE(session.originals.empty()) << c.label;
        }
    }
}

TEST_F(StereoPairsInSession, ALeftFileUsedTwiceIsMergedOnce)
{
    // GIVEN two left clips playing one file, each with a right clip at its start
    const fs::path left = wave("l.wav");
    const std::vector<SessionTrackImport> lanes{{"Gtr_L", {clip(left, 0.0, "a"), clip(left, 4.0, "b")}},
                                                {"Gtr_R", {clip(wave("r1.wav"), 0.0), clip(wave("r2.wav"), 4.0)}}};

    // WHEN pairs are detected
    const auto session = runTask(ProToolsStereoCombine::detectPairsInSession(lanes, true));

    // THEN one file was merged, and both clips play it
    ASSERT_EQ(laneNames(session.tracks), Names{"Gtr"});
    ASSERT_EQ(session.originals.size(), 1U);
    EXPECT_EQ(session.tracks[0].clips[0].fileURL, session.tracks[0].clips[1].fileURL);
    EXPECT_EQ(session.originals.begin()->second, sk::FileURL(left));
}

TEST_F(StereoPairsInSession, AFailedMergeKeepsItsWholePairAsTwoLanesAndSpareTheOthers)
{
    // GIVEN Kick, whose second clips differ in sample rate, and Snare, which merges
    const std::vector<SessionTrackImport> lanes{
        {"Kick.L", {clip(wave("kl1.wav"), 0.0), clip(wave("kl2.wav"), 2.0)}},
        {"Kick.R", {clip(wave("kr1.wav"), 0.0), clip(wave("kr2.wav", 44100), 2.0)}},
        {"Snare.L", {clip(wave("sl.wav"), 0.0)}},
        {"Snare.R", {clip(wave("sr.wav"), 0.0)}},
    };

    // WHEN pairs are detected
    const auto session = runTask(ProToolsStereoCombine::detectPairsInSession(lanes, true));

    // THEN Kick stays two lanes with its own files and is no pair; Snare is one lane
    EXPECT_EQ(laneNames(session.tracks), (Names{"Kick.L", "Kick.R", "Snare"}));
    EXPECT_EQ(session.tracks[0], lanes[0]);
    EXPECT_EQ(session.tracks[1], lanes[1]);
    EXPECT_EQ(session.pairs, (Pairs{{"Snare", "Snare.L", "Snare.R", true}}));
    ASSERT_EQ(session.originals.size(), 1U);
    EXPECT_EQ(session.originals.begin()->second, lanes[2].clips[0].fileURL);

    // AND the failure is one line on "audio"
    EXPECT_EQ(audioLines(),
              std::vector<std::string>{"stereoCombine: 'Kick' not interleaved (Invalid state: StereoPairMerger 'Kick': "
                                       "sample rates differ (48000.0 vs 44100.0)) \u2014 the pair stays two lanes"});
}

TEST_F(StereoPairsInSession, AFileThatCannotBeReadIsReportedAsAnAutomationFailure)
{
    // GIVEN a right clip whose file is missing
    const std::vector<SessionTrackImport> lanes{{"Kick.L", {clip(wave("l.wav"), 0.0)}},
                                                {"Kick.R", {clip(root().parent_path() / "gone.wav", 0.0)}}};

    // WHEN pairs are detected
    const auto session = runTask(ProToolsStereoCombine::detectPairsInSession(lanes, true));

    // THEN the lanes are unchanged, and the line names the merge as an automation failure
    EXPECT_EQ(session.tracks, lanes);
    EXPECT_TRUE(session.pairs.empty());
    const auto lines = audioLines();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].rfind("stereoCombine: 'Kick' not interleaved (Automation failed: StereoPairMerger 'Kick': ", 0),
              0U)
        << lines[0];
}

TEST_F(StereoPairsInSession, ManyPairsMergedConcurrentlyGiveTheSameResultAsOneByOne)
{
    // GIVEN more pairs than merges run at once, each with two clips
    std::vector<SessionTrackImport> lanes;
    const std::size_t pairCount = ProToolsStereoCombine::mergeConcurrency() * 2 + 1;
    Names expectedNames;
    for (std::size_t i = 0; i < pairCount; ++i) {
        const std::string stem = "Tr" + std::to_string(i);
        lanes.push_back({stem + "_L", {clip(wave(stem + "l1.wav"), 0.0), clip(wave(stem + "l2.wav"), 3.0)}});
        lanes.push_back({stem + "_R", {clip(wave(stem + "r1.wav"), 0.0), clip(wave(stem + "r2.wav"), 3.0)}});
        expectedNames.push_back(stem);
    }

    // WHEN pairs are detected
    const auto session = runTask(ProToolsStereoCombine::detectPairsInSession(lanes, true));

    // THEN every pair is one lane in order, each clip playing a merged file of its own
    EXPECT_EQ(laneNames(session.tracks), expectedNames);
    EXPECT_EQ(session.pairs.size(), pairCount);
    EXPECT_EQ(session.originals.size(), pairCount * 2);
    for (std::size_t i = 0; i < pairCount; ++i) {
        for (std::size_t c = 0; c < 2; ++c) {
            const sk::FileURL& file = session.tracks[i].clips[c].fileURL;
            EXPECT_EQ(session.originals.at(file), lanes[2 * i].clips[c].fileURL);
            EXPECT_EQ(readWave(file.path()).channels, 2);
        }
    }
}

} // namespace
