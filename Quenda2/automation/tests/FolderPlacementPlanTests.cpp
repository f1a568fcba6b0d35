// Which "track into folder" requests become folder moves, and how a folder's tracks are cut into
// moves that keep their session order.

#include <Quenda2/automation/reorder/FolderPlacementPlan.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quenda::FolderPlacementPlan {

// Readable failures: "{Drums: Kick, Snare}".
void PrintTo(const Placement& placement, std::ostream* out)
{
    *out << "{" << placement.folder << ":";
    // Each name goes out after a single blank, so a placement without tracks prints as just the
    // folder and its colon.
    for (const std::string& track : placement.tracks) {
        *out << " " << track;
    }
    *out << "}";
}

} // namespace quenda::FolderPlacementPlan

namespace {

using ptk::TrackType;
using quenda::FolderPlacementPlan::make;
using quenda::FolderPlacementPlan::Placement;
using quenda::FolderPlacementPlan::Request;
using Session = std::vector<ptk::Track>;

// The defaults make an audio track at the top level: an empty parent means the track sits in no
// folder. A parent is given by its folder's name.
ptk::Track folderTrack(std::string name, TrackType type = TrackType::audio, std::string parent = {})
{
    // Designated initializers must follow the order in which ptk::Track declares its fields, and a
    // field not named here keeps its default.
    return ptk::Track{.name = std::move(name), .type = type, .parent = std::move(parent)};
}

// A folder of std::nullopt is a request that names no folder, and the plan drops it.
Request into(std::string trackName, std::optional<std::string> folder)
{
    return Request{std::move(trackName), std::move(folder)};
}

struct PlanCase {
    const char* label;
    // Held by reference, so the sessions must be declared before the table and outlive it; many
    // rows share one session.
    const Session& session;
    std::vector<Request> requests;
    std::vector<Placement> plan;
};

// Requests that ask for nothing new or name something unusable are dropped; the rest keep their
// request order within a folder, and a new move starts wherever the position falls. For A, B, C at
// 5, 3, 7 the step from 5 to 3 cuts and the step from 3 to 7 does not, which gives {A} and {B, C}.
// Only a kept request claims its track: Kick into Drums is dropped because Kick is there already,
// so Kick into Perc still counts.
TEST(FolderPlacementPlan, KeepsOnlyMovesToMakeAndCutsEachFolderIntoRunsOfRisingPositions)
{
    // Positions: Drums 0, Kick 1, Vocals 2, B 3, Snare 4, A 5, Perc 6, C 7, Shaker 8, D 9.
    const Session session{
        folderTrack("Drums", TrackType::routingFolder),
        folderTrack("Kick", TrackType::audio, "Drums"),
        folderTrack("Vocals", TrackType::basicFolder),
        folderTrack("B"),
        folderTrack("Snare"),
        folderTrack("A"),
        folderTrack("Perc", TrackType::routingFolder),
        folderTrack("C"),
        folderTrack("Shaker", TrackType::audio, "Perc"),
        folderTrack("D"),
    };
    // Snare exists here but is an audio track, so a request into it gives no move even though the
    // name is found.
    const Session noFolders{folderTrack("Kick"), folderTrack("Snare")};
    // "Kick" twice: the later one, at the top level below Snare, is the one that counts.
    const Session duplicates{
        folderTrack("Drums", TrackType::routingFolder),
        folderTrack("Kick", TrackType::audio, "Drums"),
        folderTrack("Snare"),
        folderTrack("Kick"),
        folderTrack("Tom", TrackType::audio, "Drums"),
        folderTrack("Tom"),
        folderTrack("Tom", TrackType::audio, "Drums"),
    };
    // clang-format off
    const PlanCase cases[] = {
        {"no requests", session, {}, {}},
        {"no folder tracks in the session", noFolders, {into("Kick", "Snare")}, {}},
        {"no request names a folder", session, {into("A", std::nullopt), into("B", std::nullopt)}, {}},
        {"the folder is an audio track", session, {into("A", "Snare")}, {}},
        {"the folder is not in the session", session, {into("A", "Keys")}, {}},
        {"the track is not in the session", session, {into("Bass", "Drums")}, {}},
        {"the track is the folder itself", session, {into("Drums", "Drums")}, {}},
        {"the track already sits in its folder", session, {into("Kick", "Drums")}, {}},
        {"a track in another folder moves", session, {into("Shaker", "Drums")}, {{"Drums", {"Shaker"}}}},
        {"names compare exactly", session, {into("a", "Drums"), into("A", "drums"), into("A ", "Drums")}, {}},
        {"a basic folder takes tracks too", session, {into("A", "Vocals")}, {{"Vocals", {"A"}}}},
        {"the first kept request for a track wins", session,
         {into("A", "Drums"), into("A", "Vocals")}, {{"Drums", {"A"}}}},
        {"a dropped first request leaves the track to a later one", session,
         {into("Kick", "Drums"), into("Kick", "Perc")}, {{"Perc", {"Kick"}}}},
        {"positions 5, 3, 7 make two moves", session,
         {into("A", "Drums"), into("B", "Drums"), into("C", "Drums")}, {{"Drums", {"A"}}, {"Drums", {"B", "C"}}}},
        {"tracks in session order make one move", session,
         {into("B", "Drums"), into("Snare", "Drums"), into("A", "Drums"), into("D", "Drums")},
         {{"Drums", {"B", "Snare", "A", "D"}}}},
        {"two folders asked for in turn", session,
         {into("A", "Drums"), into("B", "Perc"), into("Snare", "Drums"), into("D", "Perc")},
         {{"Drums", {"A"}}, {"Drums", {"Snare"}}, {"Perc", {"B", "D"}}}},
        {"the last of one name gives its parent and position", duplicates,
         {into("Kick", "Drums"), into("Snare", "Drums"), into("Tom", "Drums")},
         {{"Drums", {"Kick"}}, {"Drums", {"Snare"}}}},
    };
    // clang-format on
    for (const PlanCase& test : cases) {
        // A failed expectation does not stop the loop, so the label is what ties a failure to its
        // row.
        SCOPED_TRACE(test.label);
        // Whole vectors are compared, so the order of the moves and the order of the tracks within
        // each move both count.
        EXPECT_EQ(make(test.requests, test.session), test.plan);
    }
}

} // namespace
