// Name matching: channel formats and copy suffixes, and the session tracks that make up a print,
// traced upstream through folders and buses.

#include <Quenda2/automation/routing/ProToolsNameMatching.h>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace names = quenda::ProToolsNameMatching;
using ptk::TrackType;
using quenda::Print;
using quenda::RouteOutput;
using quenda::TrackIO;
using Names = std::vector<std::string>;

// An empty parent means a track at the top level. The defaults give an active, top-level audio
// track, which is what the tests mean when they pass a name alone.
ptk::Track ptTrack(std::string name, TrackType type = TrackType::audio, std::string parent = {}, bool inactive = false)
{
    ptk::Track t;
    t.name = std::move(name);
    t.type = type;
    t.parent = std::move(parent);
    t.isInactive = inactive;
    return t;
}

// Keeps order and duplicates, so comparing the result also checks the order in which tracks come
// back.
Names trackNames(const std::vector<ptk::Track>& tracks)
{
    Names result;
    for (const ptk::Track& t : tracks) {
        result.push_back(t.name);
    }
    return result;
}

// A session with nested folders, buses fed by plain and copy-suffixed outputs, a master and
// inactive tracks in the paths, and two tracks whose names differ only in case.
struct Session {
    // The order matters: traced tracks come back in the order of this list, not in that of the
    // request or of the route, so moving an entry changes expected results below. "Clap" names a
    // parent that is no track in the list, and the parent differs in case from the "Ghost Folder"
    // a test asks for.
    std::vector<ptk::Track> tracks{
        ptTrack("Drums Folder", TrackType::basicFolder),
        ptTrack("Kick", TrackType::audio, "Drums Folder"),
        ptTrack("Snare", TrackType::audio, "Drums Folder"),
        ptTrack("Toms", TrackType::routingFolder, "Drums Folder"),
        ptTrack("Tom 1", TrackType::audio, "Toms"),
        ptTrack("Tom 2", TrackType::audio, "Toms", true),
        ptTrack("Drum Bus", TrackType::aux),
        ptTrack("Room Aux", TrackType::aux),
        ptTrack("Room Mic", TrackType::audio),
        ptTrack("Talkback", TrackType::audio),
        ptTrack("FX Return", TrackType::aux, {}, true),
        ptTrack("Shaker", TrackType::audio),
        ptTrack("Old Kick", TrackType::audio, {}, true),
        ptTrack("Bass", TrackType::audio),
        ptTrack("Synth", TrackType::instrument),
        ptTrack("Arp", TrackType::midi),
        ptTrack("Vox", TrackType::audio),
        ptTrack("VOX", TrackType::audio),
        ptTrack("Vox Bus", TrackType::aux),
        ptTrack("Clap", TrackType::audio, "ghost folder"),
        ptTrack("Mix Master", TrackType::master),
    };
    // Each entry holds the input, then the output. A bus links two tracks when the output of one
    // matches the input of the other, ignoring case, state words such as "Active." and copy
    // suffixes. "VOX" has no entry of its own and is reached through its case variant "Vox"; the
    // two toms are reached only through their folder.
    names::TrackIOMap io{
        {"Drum Bus", {"Drums Active.", "Out 1-2"}},
        {"Kick", {"In 1", "Drums"}},
        {"Snare", {"In 2", "Drums (2)"}},
        {"Room Aux", {"Room", "Drums  Active."}},
        {"Room Mic", {"Room Feed", "Room"}},
        {"Talkback", {"In 9", "Room Feed"}},
        {"FX Return", {"FX", "drums"}},
        {"Shaker", {"In 5", "FX"}},
        {"Old Kick", {"In 6", "Drums"}},
        {"Bass", {"In 3", "Main Bus"}},
        {"Mix Master", {"Main Bus", std::nullopt}},
        {"Synth", {std::nullopt, "Keys"}},
        {"Arp", {"In 7", "Keys (3)"}},
        {"Vox", {"In 4", "Vocals"}},
        {"Vox Bus", {"Vocals", "Out 1-2"}},
        {"Clap", {"In 8", "Out 1-2"}},
    };
};

// Only a last group that names a channel format is dropped, and the rest is trimmed.
TEST(ProToolsNameMatching, CanonicalNameDropsATrailingChannelFormatGroupOnly)
{
    // "Mix (a) ( LCR )" loses one group and keeps "(a)"; blanks inside the group do not matter.
    // "(2)" is no format, so a copy number stays. A name that is nothing but a format becomes
    // empty. Tabs are trimmed at the end but a newline is not, so in "Bass (Stereo)\n" the group
    // is not the last thing in the name and stays.
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"Bass (Stereo)", "Bass"},
        {"  Lead Vox (5.1) ", "Lead Vox"},
        {"Pad(mono)", "Pad"},
        {"Mix (a) ( LCR )", "Mix (a)"},
        {"(stereo)", ""},
        {"Bass (2)", "Bass (2)"},
        {" Bass (Stereo) x", "Bass (Stereo) x"},
        {"Bass (stereo))", "Bass (stereo))"},
        {"Bass stereo\t", "Bass stereo"},
        {"Bed\t(9.1.6)", "Bed"},
        {"Bass (Stereo)\n", "Bass (Stereo)\n"},
        // A parenthesis carrying a combining mark is another character.
        {"Bass (stereo)\u0301", "Bass (stereo)\u0301"},
        {"Bass (\u0301stereo)", "Bass (\u0301stereo)"},
        {"Caf\u00E9 (Stereo)", "Caf\u00E9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names::canonicalName(c.name), c.expected) << c.name;
    }
}

// Two cleaned names match when they are equal ignoring case, or when one is the other followed by
// a blank and a parenthesised suffix.
TEST(ProToolsNameMatching, CopySuffixMatchGivesTheShorterCleanedName)
{
    // The suffix may hold anything, even nothing, but it must be closed: "Bass (2" fails, and so
    // does "Bassist (2)", since a shared beginning is not enough. Cleaning drops the state word
    // and doubled blanks first, so "Bass  Active. (3)" is compared as "Bass (3)". The shorter
    // spelling is returned; when the names are equal it is the candidate's, so "Bass" against
    // "bass" gives "bass". The first matching candidate wins, even if a later one is identical to
    // the name.
    const struct {
        const char* name;
        Names candidates;
        std::optional<std::string> expected;
    } cases[] = {
        {"Bass", {"bass"}, "bass"},
        {"Bass", {"Bass (2)"}, "Bass"},
        {"Bass", {"BASS (x)"}, "Bass"},
        {"Bass", {"Bass ()"}, "Bass"},
        {"Bass (2)", {"Bass"}, "Bass"},
        {"Bass", {"Bass 2"}, std::nullopt},
        {"Bass", {"Bass (2"}, std::nullopt},
        {"Bass", {"Bassist (2)"}, std::nullopt},
        {"Bass", {}, std::nullopt},
        {"Bass Inactive.", {"Bass"}, "Bass"},
        {"Bass (2)", {"Bass", "Bass (2)"}, "Bass"},
        {"Bass", {"Keys", "Bass  Active. (3)"}, "Bass"},
        {" Out  1-2 ", {"out 1-2 Active."}, "out 1-2"},
        {"Caf\u00E9", {"Cafe\u0301 (2)"}, "Caf\u00E9"},
        {"STRASSE", {"stra\u00DFe"}, "stra\u00DFe"},
        {"Bass", {"Bass (\u0301x)"}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names::matchesIgnoringCopySuffix(c.name, c.candidates), c.expected) << c.name;
    }
}

TEST(ProToolsNameMatching, TheIndexedCopySuffixMatchAnswersAsTheScanOverEachCandidate)
{
    // GIVEN candidates with copies before their originals, nested and empty suffixes, state words,
    // doubled blanks, decomposed accents, a sharp s, a final sigma and parentheses carrying marks
    const Names candidates{"Bus (2)",
                           "Bus",
                           "bus",
                           "BUS (x) (3)",
                           "Bus (x)",
                           "Cafe\u0301 (2)",
                           "Caf\u00E9",
                           "stra\u00DFe",
                           "Bass (\u0301x)",
                           "Vox  Active. (Lead)",
                           "Out 1-2 Inactive.",
                           "Keys ()",
                           "Keys (",
                           "Pad)",
                           "\u03A3 (2)",
                           "Drums (2)\u0301",
                           "Lead (Vox) (2)",
                           " Out  3-4 ",
                           "Kick (\u0301) (2)"};
    // Built once and queried for every name below, so a lookup must not depend on the ones before
    // it.
    const names::CopySuffixIndex index(candidates);
    const struct {
        const char* name;
        // A position in candidates, or none when nothing matches.
        std::optional<std::size_t> first; // what matchesIgnoringCopySuffix picks
    } cases[] = {
        {"Bus", 0},
        {"bus (2)", 0},
        {"BUS (x)", 1},
        {"bus (x) (3)", 1},
        {"Bus (x) (3) (4)", 1},
        {"Bus (", std::nullopt},
        {"Bus ()", 1},
        {"Caf\u00E9", 5},
        {"Cafe\u0301 (7)", 6},
        {"STRASSE", 7},
        {"Strasse (1)", std::nullopt},
        {"stra\u00DFe (1)", 7},
        {"Bass", std::nullopt},
        {"Vox", 9},
        {"vox (lead)", 9},
        {"Vox Inactive. (Lead) (2)", 9},
        {"Out 1-2", 10},
        {"out 1-2 (2)", 10},
        {"Keys", 11},
        {"Keys (", 12},
        {"Pad", std::nullopt},
        {"Pad) (2)", 13},
        {"\u03C3", 14},
        {"\u03C2 (9)", std::nullopt},
        {"Drums", std::nullopt},
        {"Lead", 16},
        {"Lead (Vox)", 16},
        {"lead (vox) (2) (3)", 16},
        {"out 3-4", 17},
        {"Kick", std::nullopt},
        {"Kick (\u0301)", 18},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"(2)", std::nullopt},
        {"Nope", std::nullopt},
    };
    for (const auto& c : cases) {
        // WHEN the name is looked up in the index and in each candidate on its own
        std::vector<std::size_t> scanned;
        // Passing one candidate at a time makes the scan report every match; given the whole list
        // it would stop at the first.
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (names::matchesIgnoringCopySuffix(c.name, {candidates[i]})) {
                scanned.push_back(i);
            }
        }
        // THEN both find the same candidates, and the first is the one the scan over all picks
        const std::vector<std::size_t> indexed = index.matches(c.name);
        EXPECT_EQ(indexed, scanned) << c.name;
        // The positions come back in ascending order, so the front one is the earliest candidate.
        EXPECT_EQ(indexed.empty() ? std::nullopt : std::optional(indexed.front()), c.first) << c.name;
        // The scan returns a name rather than a position, so only whether it found something is
        // compared.
        const std::optional<std::string> picked = names::matchesIgnoringCopySuffix(c.name, candidates);
        EXPECT_EQ(picked.has_value(), c.first.has_value()) << c.name;
    }
    EXPECT_TRUE(names::CopySuffixIndex({}).matches("Bus").empty());
}

TEST(ProToolsNameMatching, TracksNamedKeepsExactMatchesInListOrder)
{
    // GIVEN tracks with a duplicate name, a case variant and a decomposed accent
    const std::vector<ptk::Track> tracks{ptTrack("Kick"), ptTrack("kick"), ptTrack("Cafe\u0301"), ptTrack("Kick"),
                                         ptTrack("Snare")};
    // WHEN asked for "Kick", "Café" (precomposed) and a name no track has
    const auto named = names::tracksNamed(tracks, {"Kick", "Caf\u00E9", "Tom"});
    // THEN both "Kick" tracks and the equivalent spelling come back, case kept exact
    EXPECT_EQ(trackNames(named), (Names{"Kick", "Cafe\u0301", "Kick"}));
    // Asking for no names gives no tracks; an empty request does not mean the whole list.
    EXPECT_TRUE(names::tracksNamed(tracks, {}).empty());
}

TEST(ProToolsNameMatching, SummingTrackIsJudgedByTheSessionsTypeForItsName)
{
    // "Drum Bus" is listed twice, as an aux and then as audio, and the aux entry still makes the
    // name a summing track.
    const std::vector<ptk::Track> session{ptTrack("Drum Bus", TrackType::aux), ptTrack("Kick"),
                                          ptTrack("Drum Bus", TrackType::audio), ptTrack("Vox", TrackType::audio)};
    const struct {
        const char* label;
        std::vector<ptk::Track> tracks;
        bool expected;
    } cases[] = {
        {"session says aux", {ptTrack("Kick"), ptTrack("Drum Bus", TrackType::audio)}, true},
        {"session says audio", {ptTrack("Kick", TrackType::routingFolder)}, false},
        {"unknown name keeps its own type", {ptTrack("Strings", TrackType::basicFolder)}, true},
        {"exact case only", {ptTrack("drum bus", TrackType::audio)}, false},
        {"only sources", {ptTrack("Kick"), ptTrack("Vox")}, false},
        {"none", {}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names::includesSummingTrack(c.tracks, session), c.expected) << c.label;
    }
}

TEST(ProToolsNameMatching, FoldersAndRoutesMissingFromEachOtherComeBackSorted)
{
    // The pair holds the folders without a route, then the routes without a folder. Case is
    // ignored when matching, so "Drums" and "drums" cancel out.
    EXPECT_EQ(names::matchFoldersToRoutes({"Drums", "Keys"}, {"drums", "FX"}), (std::pair{Names{"Keys"}, Names{"FX"}}));
    // Duplicates are kept, spelled as listed, sorted by scalar values (upper case first).
    EXPECT_EQ(names::matchFoldersToRoutes({"strings", "Horns", "Strings", "strings", "Drums"}, {"DRUMS"}),
              (std::pair{Names{"Horns", "Strings", "strings", "strings"}, Names{}}));
    EXPECT_EQ(names::matchFoldersToRoutes({}, {"\u00C9cho", "Zed", "Echo"}),
              (std::pair{Names{}, Names{"Echo", "Zed", "\u00C9cho"}}));
}

TEST(ProToolsNameMatching, TracingFollowsFoldersAndBusesUpstream)
{
    const Session session;
    const struct {
        const char* label;
        Names requested;
        Names expected;
        // Counts the returned tracks that are neither folders nor auxes. "Drums Folder" returns
        // five tracks, two of them folders, which leaves 3.
        std::size_t sources;
    } cases[] = {
        {"nothing requested", {}, {}, 0},
        {"a lone audio track", {"Bass"}, {"Bass"}, 1},
        {"a folder with a nested folder and an inactive member",
         {"Drums Folder"},
         {"Drums Folder", "Kick", "Snare", "Toms", "Tom 1"},
         3},
        // The aux's input reads "Drums Active.": outputs "Drums", "Drums (2)" and "drums" feed it;
        // the room aux and the inactive FX return are followed upstream in turn, but a source
        // track ("Room Mic") is not.
        {"an aux fed by a bus", {"Drum Bus"}, {"Kick", "Snare", "Drum Bus", "Room Aux", "Room Mic", "Shaker"}, 4},
        {"lookup ignores case", {"drum bus"}, {"Kick", "Snare", "Drum Bus", "Room Aux", "Room Mic", "Shaker"}, 4},
        {"a master is traced through, not returned", {"Mix Master"}, {"Bass"}, 1},
        {"an inactive track is not returned", {"Old Kick"}, {}, 0},
        {"tracks differing in case both come back", {"vox"}, {"Vox", "VOX"}, 2},
        {"both come back when reached through a bus", {"Vox Bus"}, {"Vox", "VOX", "Vox Bus"}, 2},
        {"a name that is no track is traced through", {"Ghost Folder"}, {"Clap"}, 1},
        {"a track without an input stops", {"Synth"}, {"Synth"}, 1},
        {"a bus name alone is not a track", {"Keys"}, {}, 0},
        {"an empty name gathers no top-level tracks", {""}, {}, 0},
    };
    // The unknown name "Ghost Folder" is no error: its trace gathers the tracks that name it as
    // their parent, which gives "Clap".
    for (const auto& c : cases) {
        const auto [traced, sources] = names::traceSourceTracks(c.requested, session.tracks, session.io);
        EXPECT_EQ(traced, c.expected) << c.label;
        EXPECT_EQ(sources, c.sources) << c.label;
    }
}

TEST(ProToolsNameMatching, SourceNameSetHoldsTheTracedNamesLowerCased)
{
    const Session session;
    // The trace gives three tracks, "Vox", "VOX" and "Vox Bus", but the set holds two names, since
    // the first two fold together. Its size is therefore not a track count.
    EXPECT_EQ(names::sourceNameSet({"Vox Bus"}, session.tracks, session.io), (std::set<std::string>{"vox", "vox bus"}));
    EXPECT_TRUE(names::sourceNameSet({}, session.tracks, session.io).empty());
}

// An argument of none leaves the field unset, which differs from a route with an empty name.
Print printRoutedTo(std::optional<std::string> route, std::optional<std::string> inherited = std::nullopt)
{
    Print print;
    if (route) {
        print.routeOutput = RouteOutput{.name = *route};
    }
    if (inherited) {
        print.inheritedSource = RouteOutput{.name = *inherited};
    }
    return print;
}

TEST(ProToolsNameMatching, RouteOfAPrintIsItsCleanedRouteUnlessTheMainOutput)
{
    // The print's own route comes first, and the inherited source is used only when it has none. A
    // print routed to "Out 1-2" has no route name, and the inherited "FX Bus" does not step in for
    // it. The main output is recognised by exact case after cleaning, so "Out 1-2 Active." is
    // dropped while "out 1-2" is kept as an ordinary name.
    const struct {
        std::optional<std::string> route;
        std::optional<std::string> inherited;
        std::optional<std::string> expected;
    } cases[] = {
        {"Out 1-2", std::nullopt, std::nullopt}, {"Out 1-2 Active.", std::nullopt, std::nullopt},
        {"out 1-2", std::nullopt, "out 1-2"},    {"Drums  Inactive. ", std::nullopt, "Drums"},
        {std::nullopt, "FX  Bus", "FX Bus"},     {"Drums", "FX Bus", "Drums"},
        {"Out 1-2", "FX Bus", std::nullopt},     {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names::routeNameOfPrint(printRoutedTo(c.route, c.inherited)), c.expected)
            << c.route.value_or("-") << " / " << c.inherited.value_or("-");
    }
}

TEST(ProToolsNameMatching, TracksRoutedToABusIncludeItsCopies)
{
    const Session session;
    Names routed;
    for (const auto& [name, io] : names::tracksRoutedTo(session.io, "drums")) {
        routed.push_back(name);
    }
    // The names come in the order of the map's keys, not in session order. Whether a track is
    // active plays no part here: "FX Return" and "Old Kick" are both inactive and still listed.
    // "Snare" is in through its copy "Drums (2)", and "Room Aux" through "Drums  Active.".
    EXPECT_EQ(routed, (Names{"FX Return", "Kick", "Old Kick", "Room Aux", "Snare"}));
    EXPECT_TRUE(names::tracksRoutedTo(session.io, "Strings").empty());
}

// The tracks are made with ptTrack's defaults, so "Drum Bus" is an audio track here while the
// session has it as an aux. The trace goes by name in the session, which is why the tests can rely
// on it.
Print print(Names tracks, bool setSolo, std::optional<std::string> route = std::nullopt)
{
    Print p = printRoutedTo(std::move(route));
    p.isSetSoloExport = setSolo;
    for (std::string& name : tracks) {
        p.tracks.push_back(ptTrack(std::move(name)));
    }
    return p;
}

TEST(ProToolsNameMatching, PrintPreviewNamesTheTracesOfItsTracksAndRoute)
{
    const Session session;
    const struct {
        const char* label;
        Print print;
        Names expected;
        // False when the print's own tracks are handed back as they are, or when there is nothing
        // to trace.
        bool traced;
    } cases[] = {
        {"set solo: its tracks traced",
         print({"Drum Bus"}, true),
         {"Kick", "Snare", "Drum Bus", "Room Aux", "Room Mic", "Shaker"},
         true},
        {"set solo with a route: both traces joined", print({"Bass"}, true, "Keys"), {"Bass", "Synth", "Arp"}, true},
        {"set solo without tracks: its route", print({}, true, "Vocals"), {"Vox", "VOX"}, true},
        {"plain print with tracks: unchanged", print({"Bass", "Nobody"}, false, "Drums"), {"Bass", "Nobody"}, false},
        {"plain print routed to a bus", print({}, false, "Keys Active."), {"Synth", "Arp"}, true},
        {"no tracks, no route", print({}, false), {}, false},
        {"no tracks, main output", print({}, true, "Out 1-2"), {}, false},
        {"set solo routed to the main output", print({"Vox"}, true, "Out 1-2"), {"Vox", "VOX"}, true},
    };
    for (const auto& c : cases) {
        const auto [tracks, traced] = names::matchPrintsToSession(c.print, session.tracks, session.io);
        EXPECT_EQ(tracks, c.expected) << c.label;
        EXPECT_EQ(traced, c.traced) << c.label;
    }
}

// Unlike the preview above, the result holds source tracks only, without folders or auxes, and a
// plain print's listed tracks are taken away rather than returned.
TEST(ProToolsNameMatching, PrintCoversTheActiveSourceTracksOfItsSetRouteOrMix)
{
    const Session session;
    const struct {
        const char* label;
        Print print;
        Names expected;
    } cases[] = {
        {"set solo: the sources its tracks trace to",
         print({"Drums Folder", "Vox"}, true, "Keys"),
         {"Kick", "Snare", "Tom 1", "Vox", "VOX"}},
        {"routed plain print without its listed tracks", print({"Kick", "Drum Bus"}, false, "Drums"), {}},
        {"routed plain print with one track taken out",
         print({"Kick"}, false, "Drums"),
         {"Snare", "Room Mic", "Shaker"}},
        {"whole mix",
         print({}, false, "Out 1-2"),
         {"Kick", "Snare", "Tom 1", "Room Mic", "Talkback", "Shaker", "Bass", "Synth", "Arp", "Vox", "VOX", "Clap"}},
        {"whole mix without the listed tracks",
         print({"Vox Bus", "Drums Folder"}, false),
         {"Room Mic", "Talkback", "Shaker", "Bass", "Synth", "Arp", "Clap"}},
        {"set solo without tracks follows its route",
         print({}, true, "Drums (2)"),
         {"Kick", "Snare", "Room Mic", "Shaker"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trackNames(names::matchPrintTracks(c.print, session.tracks, session.io)), c.expected) << c.label;
    }
}

} // namespace
