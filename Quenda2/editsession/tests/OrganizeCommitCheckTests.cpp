// An organise pass's checks before commit: the status line and commit block in their order, the
// refusal of a session other than the loaded one, the plan's sentences, the confirm label and the
// job's title.

#include <Quenda2/editsession/OrganizeCommitCheck.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace quenda;
using namespace quenda::editsession;

namespace {

// Every call makes a new id, so two tracks with the same name are still different tracks. Routing
// goes by that id, whereas deletions go by name.
ve::Track track(const std::string& sourceName, std::int64_t index = 0)
{
    return ve::Track(QUuid::createUuid(), sourceName, {}, index, ve::TrackCategory{"Other", 0x888888});
}

OrganizeCommitInputs readyPass(std::vector<std::string> names = {"Kick", "Snare"})
{
    // An organise pass that nothing blocks: no import destination is set, the open and the loaded
    // path agree, and every track is routed.
    OrganizeCommitInputs in;
    for (std::size_t i = 0; i < names.size(); ++i) {
        in.tracks.push_back(track(names[i], static_cast<std::int64_t>(i)));
        in.routedTrackIds.insert(in.tracks.back().id);
    }
    in.sessionOpen = true;
    in.openSessionName = "Mix 4";
    in.openSessionPath = "/sessions/Mix 4/Mix 4.ptx";
    in.loadedSessionPath = "/sessions/Mix 4/Mix 4.ptx";
    // The session holds exactly the names of the pass, so nothing counts as deleted until a test
    // changes one side.
    in.loadedAudioTrackNames = names;
    return in;
}

// As in the import tests, status is nullopt when nothing stands in the way of the commit.
struct StatusCase {
    const char* what;
    void (*change)(OrganizeCommitInputs&);
    std::optional<std::string> status;
};

class OrganizeStatusTable : public ::testing::TestWithParam<StatusCase> {};

// Both functions run on the same changed inputs, so the sentence and the block can't drift apart
// unnoticed.
TEST_P(OrganizeStatusTable, statusLineAndCommitBlock)
{
    const StatusCase& c = GetParam();
    OrganizeCommitInputs in = readyPass();
    c.change(in);
    EXPECT_EQ(organizeStatusText(in), c.status) << c.what;
    EXPECT_EQ(canCommitOrganize(in), !c.status.has_value()) << c.what;
}

// Tracks are checked first, then whether a session is open. Paths are compared by the place they
// name, not by spelling: "/sessions/Mix 4/../Mix 4/Mix 4.ptx" steps out and back in, so it matches
// the loaded path. If either path is missing there is no match, and the pass is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrganizeStatusTable,
    ::testing::Values(
        StatusCase{"everything ready", [](OrganizeCommitInputs&) {}, std::nullopt},
        StatusCase{"the loaded session reached by another spelling of its path",
                   [](OrganizeCommitInputs& in) { in.openSessionPath = "/sessions/Mix 4/../Mix 4/Mix 4.ptx"; },
                   std::nullopt},
        StatusCase{"placement incomplete", [](OrganizeCommitInputs& in) { in.placementIncomplete = true; },
                   "Placement incomplete."},
        StatusCase{"no session open",
                   [](OrganizeCommitInputs& in) {
                       // The placement is incomplete as well, which shows that the missing session
                       // is reported ahead of it.
                       in.sessionOpen = false;
                       in.openSessionPath.reset();
                       in.placementIncomplete = true;
                   },
                   "No Pro Tools session open."},
        StatusCase{"another session opened since the tracks were loaded",
                   [](OrganizeCommitInputs& in) { in.openSessionPath = "/sessions/Other/Other.ptx"; },
                   "The session open in Pro Tools isn't the one loaded here."},
        StatusCase{"the open session has no file", [](OrganizeCommitInputs& in) { in.openSessionPath.reset(); },
                   "The session open in Pro Tools isn't the one loaded here."},
        StatusCase{"no session loaded here", [](OrganizeCommitInputs& in) { in.loadedSessionPath.reset(); },
                   "The session open in Pro Tools isn't the one loaded here."},
        StatusCase{"no tracks, whatever the session",
                   [](OrganizeCommitInputs& in) {
                       // With no session open too, this row proves that the track check comes
                       // first.
                       in.tracks.clear();
                       in.sessionOpen = false;
                   },
                   "No tracks to organize."}));

// The destination check is tried on its own here, apart from the tracks and the placement. It goes
// through the same inputs step by step, so each change adds to the one before.
TEST(OrganizeDestination, readyOnlyForTheLoadedSession)
{
    OrganizeCommitInputs in = readyPass();
    EXPECT_TRUE(isOrganizeDestinationReady(in));
    in.openSessionPath = "/sessions/Other/Other.ptx";
    EXPECT_FALSE(isOrganizeDestinationReady(in));
    // The path of the other session is still set, so the sentence about no open session comes from
    // this flag and wins over the mismatch.
    in.sessionOpen = false;
    EXPECT_FALSE(isOrganizeDestinationReady(in));
    EXPECT_EQ(organizeDestinationProblem(in), "No Pro Tools session open.");
}

// summary is compared as a whole, including the single space between sentences.
struct PlanCase {
    const char* what;
    void (*change)(OrganizeCommitInputs&);
    std::string summary;
};

class OrganizePlanTable : public ::testing::TestWithParam<PlanCase> {};

// The plan is built from the inputs alone, so a row needs no session or model.
TEST_P(OrganizePlanTable, sentencesInOrder)
{
    const PlanCase& c = GetParam();
    OrganizeCommitInputs in = readyPass();
    c.change(in);
    EXPECT_EQ(organizePlanSummary(in), c.summary) << c.what;
}

// Deletions are the loaded names that no track of the pass carries any more. One or two are listed
// by name, while four are only counted. The order is fixed: destination, time and placement first,
// then the tracks without routing, then the deletions.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrganizePlanTable,
    ::testing::Values(
        PlanCase{"nothing deleted, every track routed", [](OrganizeCommitInputs&) {},
                 "Into the session open in Pro Tools at Session Start, placed Top of Session."},
        PlanCase{"time and placement labels",
                 [](OrganizeCommitInputs& in) {
                     // The enum values appear as labels, so marker reads "Marker" and belowATrack
                     // reads "Below a Track".
                     in.importType = ImportationType::marker;
                     in.placeTracksType = PlaceTracksType::belowATrack;
                 },
                 "Into the session open in Pro Tools at Marker, placed Below a Track."},
        PlanCase{"one track deleted by name",
                 [](OrganizeCommitInputs& in) { in.loadedAudioTrackNames = {"Kick", "Snare", "Tom"}; },
                 "Into the session open in Pro Tools at Session Start, placed Top of Session. "
                 "Deletes 1 track from Pro Tools: Tom."},
        PlanCase{"a removed track named Kick",
                 [](OrganizeCommitInputs& in) {
                     // Removes Kick from the pass while the session still holds it, which makes it
                     // a deletion. Its id stays among the routed ones without effect, because
                     // missing routes are counted over the tracks that remain.
                     in.tracks.erase(in.tracks.begin());
                     in.importType = ImportationType::spot;
                     in.placeTracksType = PlaceTracksType::inRoutingFolder;
                 },
                 "Into the session open in Pro Tools at Spot, placed In Routing Folder. "
                 "Deletes 1 track from Pro Tools: Kick."},
        PlanCase{"four deleted: counted without names",
                 [](OrganizeCommitInputs& in) {
                     // Six loaded names less Kick and Snare leave A, B, C and D, so the count is
                     // 4.
                     in.loadedAudioTrackNames = {"A", "Kick", "B", "C", "Snare", "D"};
                 },
                 "Into the session open in Pro Tools at Session Start, placed Top of Session. "
                 "Deletes 4 tracks from Pro Tools."},
        PlanCase{"a stereo track's two mono members are listed and counted",
                 [](OrganizeCommitInputs& in) {
                     // OH is one loaded name, but the pair expands it to OH.L and OH.R. Both the
                     // count and the list go by those two members, not by the stereo name.
                     in.loadedAudioTrackNames = {"Kick", "OH", "Snare"};
                     in.loadedStereoPairs = {StereoTrackPair{"OH", "OH.L", "OH.R", true}};
                 },
                 "Into the session open in Pro Tools at Session Start, placed Top of Session. "
                 "Deletes 2 tracks from Pro Tools: OH.L, OH.R."},
        PlanCase{"two tracks without routing and one deleted",
                 [](OrganizeCommitInputs& in) {
                     // Both later sentences appear in this row, which fixes that routing comes
                     // before deletions.
                     in.routedTrackIds.clear();
                     in.importType = ImportationType::selection;
                     in.placeTracksType = PlaceTracksType::bottomOfSession;
                     in.loadedAudioTrackNames = {"Kick", "Gone", "Snare"};
                 },
                 "Into the session open in Pro Tools at Selection, placed Bottom of Session. "
                 "2 without routing. Deletes 1 track from Pro Tools: Gone."}));

TEST(OrganizePlan, fiveUnroutedTracks)
{
    // The helper also loads these five names, so no deletion sentence follows.
    OrganizeCommitInputs in = readyPass({"A", "B", "C", "D", "E"});
    // Routing is only reported in the plan. It isn't among the reasons that block a commit.
    in.routedTrackIds.clear();
    EXPECT_EQ(organizePlanSummary(in),
              "Into the session open in Pro Tools at Session Start, placed Top of Session. 5 without routing.");
}

TEST(OrganizePlan, deletionKeepsTheLoadedOrderAndComparesNamesExactly)
{
    OrganizeCommitInputs in = readyPass({"Kick"});
    // "kick" differs from "Kick" by case, so it counts as another track and is deleted. "Bass"
    // follows it because the result keeps the session's order and isn't sorted.
    in.loadedAudioTrackNames = {"kick", "Kick", "Bass"};
    EXPECT_EQ(tracksToDeleteFromSession(in), (std::vector<std::string>{"kick", "Bass"}));
}

// The singular is tested beside a plural for each text, since only a count of 1 drops the s.
TEST(OrganizeCommitTexts, confirmLabelSubtitleTitleAndNotice)
{
    EXPECT_EQ(organizeConfirmLabel(1), "Organize 1 Track");
    EXPECT_EQ(organizeConfirmLabel(4), "Organize 4 Tracks");
    EXPECT_EQ(organizeJobSubtitle(1), "1 track");
    EXPECT_EQ(organizeJobSubtitle(12), "12 tracks");
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
    // addresses.
    EXPECT_STREQ(organizeConfirmTitle, "Organize a Pro Tools session?");
    EXPECT_STREQ(organizeCancelLabel, "Keep Editing");

    OrganizeCommitInputs in = readyPass();
    EXPECT_EQ(organizeJobTitle(in), "Mix 4");
    // The name "Mix 4" is still set, but it counts only while a session is open. Otherwise the
    // fixed title is used.
    in.sessionOpen = false;
    EXPECT_EQ(organizeJobTitle(in), "Organize");
    EXPECT_EQ(addedToQueueNotice("Demo"), "Added \u201CDemo\u201D to the queue");
}

} // namespace
