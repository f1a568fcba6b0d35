/*
 * Checks the functions that turn a flat track list, in which a track refers to its folder by name,
 * into depth-first outline rows, and those that use the rows for search, ticking folders and
 * showing hidden tracks. It also covers filtering inactive tracks, looking tracks up by name and
 * loose name matching. Most tests are tables of cases over one sample session, with small helpers
 * that build tracks and reduce rows to text or names. Row order follows the order of the input
 * list, so the order in the sample is significant.
 */
#include <Quenda2/exportmodel/TrackOutline.h>

#include <Quenda2/model/RouteOutput.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using ptk::Track;
using ptk::TrackType;
using quenda::TrackOutlineRow;
using OutlineNames = std::vector<std::string>;
using Selection = std::set<std::string>;

// An empty parent puts the folder at the top level. The type can be changed because routing and
// basic folders must both act as folders.
Track outlineFolder(std::string name, std::string parent = {}, TrackType type = TrackType::routingFolder)
{
    return Track{.name = std::move(name), .type = type, .parent = std::move(parent)};
}

Track outlineTrack(std::string name, std::string parent = {})
{
    return Track{.name = std::move(name), .type = TrackType::audio, .parent = std::move(parent)};
}

// Each row as "name@depth[descendants]".
OutlineNames outlineShape(const std::vector<TrackOutlineRow>& rows)
{
    // The Toms row of the sample session, for example, becomes "Toms@1[Tom 1,Tom 2]".
    OutlineNames shape;
    for (const TrackOutlineRow& row : rows) {
        std::string text = row.track.name + "@" + std::to_string(row.depth) + "[";
        for (std::size_t i = 0; i < row.descendants.size(); ++i) {
            text += (i ? "," : "") + row.descendants[i];
        }
        shape.push_back(text + "]");
    }
    return shape;
}

OutlineNames outlineTrackNames(const std::vector<Track>& tracks)
{
    return ptk::names(tracks);
}

// Drums { Kick, Snare, Toms { Tom 1, Tom 2 } }, Bass, Vox (basic) { Lead }.
std::vector<Track> outlineSession()
{
    return {outlineFolder("Drums"),         outlineTrack("Kick", "Drums"),
            outlineTrack("Snare", "Drums"), outlineFolder("Toms", "Drums"),
            outlineTrack("Tom 1", "Toms"),  outlineTrack("Tom 2", "Toms"),
            outlineTrack("Bass"),           outlineFolder("Vox", {}, TrackType::basicFolder),
            outlineTrack("Lead", "Vox")};
}

TEST(TrackOutline, RowsComeDepthFirstWithEveryNameBelowEachFolder)
{
    // Two cases guard against bad parent links. A and B name each other, so no root leads to them;
    // they must still appear, after Free, at depth 0 and with no descendants, instead of vanishing
    // or recursing without end. Where names differ only in case, the first track keeps the row and
    // the later one gets none.
    const struct {
        const char* what;
        std::vector<Track> tracks;
        OutlineNames shape;
    } cases[] = {
        {"a flat folder",
         {outlineFolder("Drums"), outlineTrack("Kick", "Drums"), outlineTrack("Snare", "Drums"), outlineTrack("Bass")},
         {"Drums@0[Kick,Snare]", "Kick@1[]", "Snare@1[]", "Bass@0[]"}},
        {"nested folders count depths 0, 1, 2",
         outlineSession(),
         {"Drums@0[Kick,Snare,Toms,Tom 1,Tom 2]", "Kick@1[]", "Snare@1[]", "Toms@1[Tom 1,Tom 2]", "Tom 1@2[]",
          "Tom 2@2[]", "Bass@0[]", "Vox@0[Lead]", "Lead@1[]"}},
        {"a parent in other letter case still files the track",
         {outlineFolder("Drums"), outlineTrack("Kick", "DRUMS")},
         {"Drums@0[Kick]", "Kick@1[]"}},
        {"a parent that is a plain track or absent leaves a root",
         {outlineTrack("Bass"), outlineTrack("Sub", "Bass"), outlineTrack("Pad", "Keys")},
         {"Bass@0[]", "Sub@0[]", "Pad@0[]"}},
        {"a folder whose parent is itself is a root",
         {outlineFolder("Loop", "loop"), outlineTrack("Inside", "Loop")},
         {"Loop@0[Inside]", "Inside@1[]"}},
        {"folders that name each other come flat after the rooted rows",
         {outlineFolder("A", "B"), outlineFolder("B", "A"), outlineTrack("Free")},
         {"Free@0[]", "A@0[]", "B@0[]"}},
        {"names differing only in case get one row",
         {outlineTrack("Kick"), outlineTrack("KICK"), outlineTrack("Snare")},
         {"Kick@0[]", "Snare@0[]"}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outlineShape(quenda::buildTrackOutline(c.tracks)), c.shape) << c.what;
    }
}

TEST(TrackOutline, RowsCarryTheTracksThemselves)
{
    const std::vector<Track> tracks = outlineSession();
    const std::vector<TrackOutlineRow> rows = quenda::buildTrackOutline(tracks);
    // Guards the indexing below. The sample is already in depth-first order, so each row sits at
    // the index of its track.
    ASSERT_EQ(rows.size(), tracks.size());
    EXPECT_EQ(rows[3].track, tracks[3]); // Toms, with its id
    EXPECT_EQ(rows[7].track, tracks[7]);
}

TEST(TrackOutline, AppendOutlineRowsAddsNothingForAReachedName)
{
    const Track kick = outlineTrack("Kick");
    // Reached names are kept in lower case, and so are the keys of the children map passed further
    // down; a key such as "Drums" would not be found.
    std::set<std::string> reached{"kick"};
    std::vector<TrackOutlineRow> rows;
    EXPECT_TRUE(quenda::appendOutlineRows(kick, 0, reached, rows, {}).empty());
    EXPECT_TRUE(rows.empty());

    const Track drums = outlineFolder("Drums");
    // Starting at depth 2 puts Hat at 3. The return value lists the names below the track, not the
    // track itself, and the call adds to `reached` and `rows` in place.
    const OutlineNames below =
        quenda::appendOutlineRows(drums, 2, reached, rows, {{"drums", {kick, outlineTrack("Hat")}}});
    // The reached Kick is still named below the folder, but gets no row of its own.
    EXPECT_EQ(below, (OutlineNames{"Kick", "Hat"}));
    EXPECT_EQ(outlineShape(rows), (OutlineNames{"Drums@2[Kick,Hat]", "Hat@3[]"}));
    EXPECT_EQ(reached, (std::set<std::string>{"drums", "hat", "kick"}));
}

TEST(TrackOutline, InactiveFoldersTakeTheirContentsOutOfTheActiveTracks)
{
    // Takes the track by value and returns the changed copy, so it can wrap a helper call inside
    // the case table.
    const auto inactive = [](Track track) {
        track.isInactive = true;
        return track;
    };
    // Tom 1 is never flagged itself; it drops out because a folder above it is inactive, also when
    // that folder is two levels up. In the last case the flag on KICK must not remove Kick,
    // although the names match without case.
    const struct {
        const char* what;
        std::vector<Track> tracks;
        OutlineNames active;
    } cases[] = {
        {"all active", outlineSession(), outlineTrackNames(outlineSession())},
        {"an inactive nested folder",
         {outlineFolder("Drums"), outlineTrack("Kick", "Drums"), inactive(outlineFolder("Toms", "Drums")),
          outlineTrack("Tom 1", "Toms"), outlineTrack("Bass")},
         {"Drums", "Kick", "Bass"}},
        {"an inactive outer folder",
         {inactive(outlineFolder("Drums")), outlineTrack("Kick", "Drums"), outlineFolder("Toms", "Drums"),
          outlineTrack("Tom 1", "Toms"), outlineTrack("Bass")},
         {"Bass"}},
        {"an inactive track in an active folder",
         {outlineFolder("Drums"), inactive(outlineTrack("Kick", "Drums")), outlineTrack("Snare", "Drums")},
         {"Drums", "Snare"}},
        {"an inactive track that shares a name but for case",
         {outlineTrack("Kick"), inactive(outlineTrack("KICK"))},
         {"Kick"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outlineTrackNames(quenda::activeSessionTracks(c.tracks)), c.active) << c.what;
    }
}

TEST(TrackOutline, SearchKeepsMatchesTheirContentsAndTheFoldersAboveThem)
{
    std::vector<Track> tracks = outlineSession();
    // Added at the end and at the top level, so the accent cases have one name to find and the
    // sample's rows are unaffected.
    tracks.push_back(outlineTrack("Éléphant"));
    const std::vector<TrackOutlineRow> rows = quenda::buildTrackOutline(tracks);
    // Searching "toms" keeps Drums above and both toms below, but not Kick or Snare beside them.
    // Searching " TOM 2\n" is trimmed and keeps only the path Drums, Toms, Tom 2, because Tom 1
    // neither matches nor lies below a match.
    const struct {
        const char* what;
        const char* text;
        OutlineNames shown;
    } cases[] = {
        {"empty text", "", outlineTrackNames(tracks)},
        {"blank text", " \t\n", outlineTrackNames(tracks)},
        {"a matching folder brings its whole content", "toms", {"Drums", "Toms", "Tom 1", "Tom 2"}},
        {"a matching track brings its folders up to the root", " TOM 2\n", {"Drums", "Toms", "Tom 2"}},
        {"a track at the top", "bass", {"Bass"}},
        {"letters without accents find accented ones", "elephant", {"Éléphant"}},
        {"accents and case ignored both ways", "ÉLÉ", {"Éléphant"}},
        {"a part of a name", "ea", {"Vox", "Lead"}},
        {"no match", "piano", {}},
    };
    for (const auto& c : cases) {
        OutlineNames shown;
        for (const TrackOutlineRow& row : quenda::rebuildDraftTrackOutline(rows, c.text)) {
            shown.push_back(row.track.name);
        }
        EXPECT_EQ(shown, c.shown) << c.what;
    }
    // Compares whole rows, so a blank search must leave depths and descendants unchanged as well
    // as names.
    EXPECT_EQ(quenda::rebuildDraftTrackOutline(rows, "  "), rows);
}

TEST(TrackOutline, TickingAFolderTicksEverythingInsideIt)
{
    const std::vector<TrackOutlineRow> rows = quenda::buildTrackOutline(outlineSession());
    // What counts is the difference between the two sets. Drums missing from the new set but
    // present in the old one removes all five names below it and leaves Bass. Vox is in both, so
    // nothing cascades and Lead stays unticked.
    const struct {
        const char* what;
        Selection selection;
        Selection previous;
        Selection result;
    } cases[] = {
        {"ticking the outer folder",
         {"Drums", "Bass"},
         {"Bass"},
         {"Drums", "Kick", "Snare", "Toms", "Tom 1", "Tom 2", "Bass"}},
        {"unticking it removes nested contents too",
         {"Kick", "Snare", "Toms", "Tom 1", "Tom 2", "Bass"},
         {"Drums", "Kick", "Snare", "Toms", "Tom 1", "Tom 2", "Bass"},
         {"Bass"}},
        {"ticking an inner folder", {"Toms"}, {}, {"Toms", "Tom 1", "Tom 2"}},
        {"ticking a plain track changes nothing else", {"Drums", "Kick"}, {"Drums"}, {"Drums", "Kick"}},
        {"unticking a plain track inside a ticked folder",
         {"Drums", "Snare"},
         {"Drums", "Kick", "Snare"},
         {"Drums", "Snare"}},
        {"a folder ticked before and now stays as it is", {"Vox"}, {"Vox", "Lead"}, {"Vox"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quenda::cascadeFolderSelection(c.selection, c.previous, rows), c.result) << c.what;
    }
}

TEST(TrackOutline, ShowingHiddenTracksTakesThemAlongWithTheSelection)
{
    const auto hidden = [](Track track) {
        track.isHidden = true;
        return track;
    };
    const std::vector<Track> tracks{outlineFolder("Drums"), outlineTrack("Kick", "Drums"),
                                    hidden(outlineTrack("Click", "Drums")), outlineTrack("Bass"),
                                    hidden(outlineTrack("Guide"))};
    const std::vector<TrackOutlineRow> rows = quenda::buildTrackOutline(tracks);
    // Guide lies in no folder, so it comes along only when Drums, Kick and Bass, the whole visible
    // set, are selected. With Drums and Kick alone, Click is added because it is below Drums.
    const struct {
        const char* what;
        Selection selection;
        Selection result;
    } cases[] = {
        {"every visible track takes every hidden one",
         {"Drums", "Kick", "Bass"},
         {"Drums", "Kick", "Click", "Bass", "Guide"}},
        {"a folder takes its hidden contents only", {"Drums", "Kick"}, {"Drums", "Kick", "Click"}},
        {"a plain track takes nothing", {"Bass"}, {"Bass"}},
        {"an empty selection stays empty", {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quenda::includeHiddenTracks(c.selection, tracks, rows), c.result) << c.what;
    }

    // With nothing hidden there is nothing to add, even for a partial selection.
    const std::vector<Track> allVisible{outlineTrack("Bass"), outlineTrack("Keys")};
    EXPECT_EQ(quenda::includeHiddenTracks({"Bass"}, allVisible, quenda::buildTrackOutline(allVisible)),
              Selection{"Bass"});
    // With no visible track, "every visible track is selected" holds even for an empty selection;
    // that must not pull in the hidden ones.
    const std::vector<Track> allHidden{hidden(outlineTrack("Bass")), hidden(outlineTrack("Keys"))};
    EXPECT_EQ(quenda::includeHiddenTracks({}, allHidden, quenda::buildTrackOutline(allHidden)), Selection{});
}

TEST(TrackOutline, SessionTracksNamedIgnoresLetterCaseAndKeepsTrackOrder)
{
    const std::vector<Track> tracks = outlineSession();
    // The result follows the session, so Kick precedes Bass although the request names bass first.
    // A name without a track is skipped silently.
    EXPECT_EQ(outlineTrackNames(quenda::sessionTracksNamed({"bass", "KICK", "Nowhere"}, tracks)),
              (OutlineNames{"Kick", "Bass"}));
    EXPECT_TRUE(quenda::sessionTracksNamed({}, tracks).empty());
}

TEST(TrackOutline, NameMatchesAllowsCopySuffixesAndStateWords)
{
    // A copy suffix such as " (2)" is ignored on either side. "Vox Bussed" shows that sharing a
    // beginning is not enough, and an empty name matches nothing, not even another empty one.
    const struct {
        const char* name;
        const char* candidate;
        bool matches;
    } cases[] = {
        {"Vox Bus", "vox bus", true},
        {"Vox Bus", "Vox Bus (2)", true},
        {"Vox Bus (2)", "Vox Bus", true},
        {"Vox Bus", "Vox Bus Active.", true},
        {"Vox Bus", "Vox Bussed", false},
        {"", "", false},
        {"", "Vox", false},
    };
    for (const auto& c : cases) {
        // The explicit string_view selects the comparison with plain text; the checks after the
        // loop pass a route and a track instead.
        EXPECT_EQ(quenda::nameMatches(c.name, std::string_view(c.candidate)), c.matches)
            << c.name << " / " << c.candidate;
    }
    EXPECT_TRUE(quenda::nameMatches("Vox Bus", quenda::RouteOutput{.name = "VOX BUS (3)"}));
    EXPECT_FALSE(quenda::nameMatches("Vox Bus", outlineTrack("Keys")));
}

} // namespace
