// The track operations: filter words and version gates per host, the readings of the track
// list, and the lenient replies.

#include "tests/client/OperationsHarness.h"

#include <SystemKit/coding/CodingError.h>

#include <functional>

namespace {

using namespace opstest;
using ptk::GRPCPTSLClient;
using ptk::Track;
using ptk::TrackIsolationState;

// The tests compare request bodies as text, so this gives the exact JSON expected from the client,
// key order and spacing included. For "All" it begins {"track_filter_list":[{"filter":"All". The
// filter goes in unescaped, which suits the plain words passed here.
std::string trackListBody(std::string_view filter)
{
    return R"({"track_filter_list":[{"filter":")" + std::string(filter)
           + R"(","is_inverted":false}],"is_filter_list_additive":true,"pagination_request":{"limit":0,"offset":0}})";
}

// Keeps the order of the tracks, and gives an entry without a name as an empty string, so an
// expected list can show where such an entry stood.
std::vector<std::string> namesOf(const std::vector<Track>& tracks)
{
    std::vector<std::string> names;
    for (const Track& track : tracks) {
        names.push_back(track.name);
    }
    return names;
}

// Host versions fall into two groups: unknownHost, 2024.12 and olderHost get the bare words, while
// host2025_6 and later get the TLFilter_ prefix. An unknown version therefore counts as old here,
// not as the newest.
TEST(TrackOperations, TheTrackListFilterIsWordedForTheHost)
{
    struct Case {
        HostVersion host;
        const char* all;
        const char* selected;
    };
    const std::vector<Case> cases{
        {unknownHost, "All", "Selected"},
        {host(2024, 12, 0), "All", "Selected"},
        {olderHost, "All", "Selected"},
        {host2025_6, "TLFilter_All", "TLFilter_Selected"},
        {host2025_10, "TLFilter_All", "TLFilter_Selected"},
        {host(2026, 0, 0), "TLFilter_All", "TLFilter_Selected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.all);
        Operations ops(c.host);
        // One default reply serves the three readings below, which all send the same command.
        ops.transport->answerByDefault(PTSLCommand::getTrackList, FakePTSLTransport::ok(R"({"track_list":[]})"));

        runTask(ops.client.trackList());
        runTask(ops.client.selectedTracks());
        runTask(ops.client.isolationSnapshot());

        EXPECT_EQ(ops.commands(), std::vector<PTSLCommand>(3, PTSLCommand::getTrackList));
        // The full list and the isolation snapshot both ask for all tracks, and only the middle
        // reading asks for the selected ones. The bodies are compared in the order of the calls
        // above.
        EXPECT_EQ(ops.bodies(),
                  (std::vector<std::string>{trackListBody(c.all), trackListBody(c.selected), trackListBody(c.all)}));
    }
}

// One version-gated operation with what either outcome should show: the refusal text on a host
// that is too old, or the command and body on one that is new enough. Two tests share these cases,
// so an operation added to gatedOperations is checked on both sides of the gate.
struct GatedCase {
    const char* refusal;
    std::function<QCoro::Task<void>(GRPCPTSLClient&)> call;
    PTSLCommand command;
    std::string body;
};

std::vector<GatedCase> gatedOperations()
{
    // The call type returns Task<void>. The two void operations hand back their task directly,
    // while colorPalette returns a list and so needs a coroutine that awaits it and drops the
    // result. That lambda captures nothing, so its coroutine depends only on the client, which
    // must outlive the task.
    return {
        {"DeleteTracks requires Pro Tools 2025.10 or later",
         [](GRPCPTSLClient& c) {
             return c.deleteTracks({"Kick", "Snare"});
         },
         PTSLCommand::deleteTracks, R"({"track_names":["Kick","Snare"]})"},
        {"GetColorPalette requires Pro Tools 2025.10 or later",
         [](GRPCPTSLClient& c) -> QCoro::Task<void> { co_await c.colorPalette(); }, PTSLCommand::getColorPalette,
         R"({"color_palette_target":"CPTarget_Tracks"})"},
        {"SetTrackColor requires Pro Tools 2025.10 or later",
         [](GRPCPTSLClient& c) {
             return c.setTrackColor({"Kick", "Snare"}, 23);
         },
         PTSLCommand::setTrackColor, R"({"track_names":["Kick","Snare"],"color_index":23})"},
    };
}

// Version 2025.9.5 is the case close to the edge. Its parts must be compared as numbers: 9 is
// below 10, though as text "2025.9" would sort after "2025.10" and pass the gate. An unknown
// version is refused as well.
TEST(TrackOperations, CommandsOlderHostsLackAreRefusedWithoutSendingAnything)
{
    for (const HostVersion& version : {unknownHost, olderHost, host2025_6, host(2025, 9, 5)}) {
        for (const GatedCase& c : gatedOperations()) {
            SCOPED_TRACE(c.refusal);
            Operations ops(version);
            // Set up before the call, so that anything the refusal logged would be seen by the
            // check below.
            sk::log::ScopedCapture capture;
            EXPECT_EQ(commandFailure(c.call(ops.client)), c.refusal);
            // An empty command list shows that the version is checked before anything reaches the
            // transport. A check made after sending would still give the right message but fail
            // here.
            EXPECT_TRUE(ops.commands().empty());
            EXPECT_TRUE(logLines(capture).empty());
        }
    }
}

// The gate includes 2025.10 itself. Version 2026.1 has a smaller second number, 1 against 10, so
// it passes only if the year is compared first.
TEST(TrackOperations, CommandsOlderHostsLackGoOutFrom2025_10)
{
    for (const HostVersion& version : {host2025_10, host(2026, 1, 0)}) {
        for (const GatedCase& c : gatedOperations()) {
            SCOPED_TRACE(c.refusal);
            Operations ops(version);
            runTask(c.call(ops.client));
            EXPECT_EQ(ops.commands(), std::vector<PTSLCommand>{c.command});
            EXPECT_EQ(ops.body(c.command), c.body);
        }
    }
}

// These operations have no version gate, which is why they run on olderHost. Their bodies carry
// the arguments as given: an option is worded as its wire name (add becomes SM_Add) and track
// names are not tidied.
TEST(TrackOperations, OperationsWithoutAResultSendTheirBodyAndNeverReadTheReply)
{
    struct Case {
        std::function<QCoro::Task<void>(GRPCPTSLClient&)> call;
        PTSLCommand command;
        std::string body;
    };
    const std::vector<Case> cases{
        {[](GRPCPTSLClient& c) { return c.renameTargetTrack("Audio 1", "Lead Vox"); }, PTSLCommand::renameTargetTrack,
         R"({"current_name":"Audio 1","new_name":"Lead Vox"})"},
        {[](GRPCPTSLClient& c) { return c.selectTracksByName({"Kick"}, ptk::PTSLSelectionMode::add); },
         PTSLCommand::selectTracksByName,
         R"({"track_names":["Kick"],"selection_mode":"SM_Add","pagination_request":{"limit":0,"offset":0}})"},
        {[](GRPCPTSLClient& c) {
             return c.setTrackSoloState({"Kick", "Snare"}, true);
         },
         PTSLCommand::setTrackSoloState, R"({"track_names":["Kick","Snare"],"enabled":true})"},
        {[](GRPCPTSLClient& c) {
             // Three names go in and three come out: the repeated "Kick" is not merged and the
             // space before "Hat" is not trimmed. The next case shows that an empty list is still
             // sent, as [], and not skipped.
             return c.setTrackMuteState({"Kick", "Kick", " Hat"}, false);
         },
         PTSLCommand::setTrackMuteState, R"({"track_names":["Kick","Kick"," Hat"],"enabled":false})"},
        {[](GRPCPTSLClient& c) { return c.setTrackOpenState({}, true); }, PTSLCommand::setTrackOpenState,
         R"({"track_names":[],"enabled":true})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Operations ops(olderHost);
        // A reply that cannot be parsed: if the client tried to decode it, the task would fail
        // instead of finishing.
        ops.answer(c.command, "not JSON at all");
        runTask(c.call(ops.client));
        EXPECT_EQ(ops.commands(), std::vector<PTSLCommand>{c.command});
        EXPECT_EQ(ops.body(c.command), c.body);
    }
}

// The track type's prefix depends on the host, while format, timebase and insertion point keep
// their wording on the four hosts. The insertion track is optional: without one its key is left
// out, not sent as null.
TEST(TrackOperations, CreateNewTracksWordsTheTrackTypeForTheHost)
{
    // Fixes the other arguments, so that the two requests for each host differ only in the
    // insertion track.
    const auto create = [](GRPCPTSLClient& c, std::optional<std::string> insertionTrack) {
        return c.createNewTracks(2, "Drums", ptk::PTSLTrackFormat::stereo, ptk::PTSLNewTrackType::audio,
                                 ptk::PTSLTrackTimebase::samples, ptk::PTSLTrackInsertionPoint::after,
                                 std::move(insertionTrack));
    };
    for (const NamedHost& h : fourHosts) {
        SCOPED_TRACE(h.label);
        Operations ops(h.version);
        // The slash is here to show the escaping: the name leaves as Bass\/DI, which JSON reads as
        // the same text. In the raw string of the expected body that backslash is a real
        // character.
        runTask(create(ops.client, "Bass/DI"));
        runTask(create(ops.client, std::nullopt));
        const std::string type = h.version >= host2025_6 ? "TType_Audio" : "TT_Audio";
        // Left without its closing brace on purpose: one expected body goes on with the insertion
        // track's name and then closes, the other closes at once.
        const std::string common =
            R"({"number_of_tracks":2,"track_name":"Drums","track_format":"TF_Stereo","track_type":")" + type
            + R"(","track_timebase":"TTB_Samples","pagination_request":{"limit":0,"offset":0},"insertion_point_position":"TIPoint_After")";
        EXPECT_EQ(ops.bodies(),
                  (std::vector<std::string>{common + R"(,"insertion_point_track_name":"Bass\/DI"})", common + "}"}));
    }
    // Version 2025.5 lies just under the change of prefix, so it must still get TT_Audio.
    Operations ops(host(2025, 5, 0));
    runTask(create(ops.client, std::nullopt));
    EXPECT_NE(ops.body(PTSLCommand::createNewTracks).find(R"("track_type":"TT_Audio")"), std::string::npos);
}

// A missing key, a null, a value of the wrong type and a body that is no JSON all give an empty
// list, not an error. A lone string is not taken as a list of one: "Drums 1" outside an array
// gives no names.
TEST(TrackOperations, CreatedTrackNamesAreReadLeniently)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {R"({"created_track_names":["Drums 1","Drums 2"]})", {"Drums 1", "Drums 2"}},
        {"{}", {}},
        {R"({"created_track_names":null})", {}},
        {R"({"created_track_names":"Drums 1"})", {}},
        {"not JSON", {}},
        {"", {}},
    };
    for (const auto& [reply, names] : cases) {
        SCOPED_TRACE(reply);
        Operations ops(host2025_10);
        ops.answer(PTSLCommand::createNewTracks, reply);
        sk::log::ScopedCapture capture;
        EXPECT_EQ(runTask(ops.client.createNewTracks(2, "Drums", ptk::PTSLTrackFormat::mono,
                                                     ptk::PTSLNewTrackType::audio, ptk::PTSLTrackTimebase::samples,
                                                     ptk::PTSLTrackInsertionPoint::last, std::nullopt)),
                  names);
        // The leniency is silent, so a caller cannot tell an unreadable reply from one that named
        // no tracks, neither by the result nor by the log.
        EXPECT_TRUE(logLines(capture).empty());
    }
}

// As with created names, an unreadable reply gives an empty list. Numbers in color_list are not
// turned into text: [1,2] gives no colors.
TEST(TrackOperations, ThePaletteIsReadLeniently)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {R"({"color_list":["#ff0000ff","#00ff00ff"]})", {"#ff0000ff", "#00ff00ff"}},
        {"{}", {}},
        {R"({"color_list":[1,2]})", {}},
        {"<palette/>", {}},
    };
    for (const auto& [reply, colors] : cases) {
        SCOPED_TRACE(reply);
        Operations ops(host2025_10);
        ops.answer(PTSLCommand::getColorPalette, reply);
        EXPECT_EQ(runTask(ops.client.colorPalette()), colors);
    }
}

// The third entry has no name and still keeps its place, so four entries give four tracks. The
// isolation snapshot differs here, as it skips nameless entries.
TEST(TrackOperations, TheTrackListKeepsEveryEntryInReplyOrder)
{
    Operations ops(host2025_10);
    const std::string reply =
        R"({"track_list":[{"name":"Drums","type":"TT_BasicFolder"},{"name":"Kick","type":"TT_Audio","parent_folder_name":"Drums"},{"type":"TT_Master"},{"name":"Master 1","type":"TT_Master"}]})";
    ops.transport->answerByDefault(PTSLCommand::getTrackList, FakePTSLTransport::ok(reply));
    sk::log::ScopedCapture capture;

    const std::vector<Track> first = runTask(ops.client.trackList());
    const std::vector<Track> second = runTask(ops.client.trackList());

    EXPECT_EQ(namesOf(first), (std::vector<std::string>{"Drums", "Kick", "", "Master 1"}));
    // The parent is held as the folder's name as the reply gives it. Selected tracks are later
    // matched to their folders by that name.
    EXPECT_EQ(first[1].parent, "Drums");
    EXPECT_NE(first[0].id, second[0].id); // every reading makes new tracks
    EXPECT_TRUE(logLines(capture).empty());
}

// A list that is present but empty is a valid answer, so nothing fails. Each reading logs its own
// line, and only the full list quotes the body.
TEST(TrackOperations, AnEmptyTrackListIsLoggedByEachReading)
{
    Operations ops(host2025_10);
    const std::string reply = R"({"track_list":[],"pagination_response":{"total":0}})";
    ops.transport->answerByDefault(PTSLCommand::getTrackList, FakePTSLTransport::ok(reply));
    sk::log::ScopedCapture capture;

    EXPECT_TRUE(runTask(ops.client.trackList()).empty());
    EXPECT_TRUE(runTask(ops.client.selectedTracks()).empty());
    EXPECT_TRUE(runTask(ops.client.isolationSnapshot()).empty());

    EXPECT_EQ(logLines(capture), (std::vector<std::string>{
                                     "info PTSL GetTrackList → 0 tracks; body: " + reply,
                                     "info PTSL selected tracks: 0 → 0 after dropping members of selected folders",
                                     "info PTSL isolation snapshot: 0 tracks — soloed 0, muted 0, solo-safe 0",
                                 }));
}

// All the replies here are valid JSON whose track_list is missing, null, not an array or holds
// something other than objects. One bad element spoils the whole list: [{"name":"Kick"},3] fails
// and does not give Kick alone.
TEST(TrackOperations, ATrackListWithoutUsableEntriesIsLoggedAndFails)
{
    const std::vector<std::string> replies{
        R"({"track_list":null})",
        "{}",
        R"([{"name":"Kick"}])",
        R"({"track_list":{"name":"Kick"}})",
        R"({"track_list":[{"name":"Kick"},3]})",
        R"({"track_list":[{"name":"Kick"},"Snare"]})",
    };
    // A reading with the words that open its log line. The three readings fail with the same
    // message, so only the log tells which of them met the bad reply.
    struct Reading {
        const char* line;
        std::function<QCoro::Task<void>(GRPCPTSLClient&)> call;
    };
    const std::vector<Reading> readings{
        {"PTSL GetTrackList", [](GRPCPTSLClient& c) -> QCoro::Task<void> { co_await c.trackList(); }},
        {"PTSL GetTrackList(selected)", [](GRPCPTSLClient& c) -> QCoro::Task<void> { co_await c.selectedTracks(); }},
        {"PTSL GetTrackList (isolation)",
         [](GRPCPTSLClient& c) -> QCoro::Task<void> { co_await c.isolationSnapshot(); }},
    };
    for (const std::string& reply : replies) {
        for (const Reading& reading : readings) {
            SCOPED_TRACE(std::string(reading.line) + " " + reply);
            Operations ops(host2025_10);
            ops.answer(PTSLCommand::getTrackList, reply);
            sk::log::ScopedCapture capture;
            // The message names GetTrackList for all three readings. Changing it for one of them
            // breaks this check, while the log line below is free to differ.
            EXPECT_EQ(commandFailure(reading.call(ops.client)), "PTSL GetTrackList response missing 'track_list'");
            EXPECT_EQ(logLines(capture), std::vector<std::string>{"error " + std::string(reading.line)
                                                                  + ": no 'track_list' in body: " + reply});
        }
    }
}

// Here the body cannot be parsed at all, so the parser's DecodingError reaches the caller as it
// is. This differs from the case of valid JSON without a usable list, which is logged and gives
// the client's own message.
TEST(TrackOperations, ATrackListThatIsNotJSONFailsWithTheParsersErrorUnlogged)
{
    // The list holds character pointers, so each reply is converted into a string of its own.
    for (const std::string reply : {"", "track_list"}) {
        Operations ops(host2025_10);
        ops.transport->answerByDefault(PTSLCommand::getTrackList, FakePTSLTransport::ok(reply));
        sk::log::ScopedCapture capture;
        EXPECT_TRUE(errorOf<sk::coding::DecodingError>(ops.client.trackList()));
        EXPECT_TRUE(errorOf<sk::coding::DecodingError>(ops.client.selectedTracks()));
        EXPECT_TRUE(errorOf<sk::coding::DecodingError>(ops.client.isolationSnapshot()));
        EXPECT_TRUE(logLines(capture).empty());
    }
}

// A track is left out when its parent's name is among the selected tracks' names. Every entry has
// type TT_Audio, even those that act as folders, so the match rests on names and not on the type.
TEST(TrackOperations, SelectedTracksLeaveOutTheMembersOfSelectedFolders)
{
    struct Case {
        const char* what;
        std::string trackList;
        // The names left, in reply order, and the "before → after" counts as the log words them.
        std::vector<std::string> kept;
        const char* counts;
    };
    // Case matters, so "drums" is no parent for "Drums", but é as one character matches e with a
    // combining accent. In the nested case A, B, C the track C goes because B was selected, even
    // though B is dropped too. A member listed before its folder also goes, so the names must be
    // gathered before any track is judged.
    const std::vector<Case> cases{
        {"folder and its members",
         R"([{"type":"TT_Audio","name":"Drums"},{"type":"TT_Audio","name":"Kick","parent_folder_name":"Drums"},{"type":"TT_Audio","name":"Snare","parent_folder_name":"Drums"}])",
         {"Drums"},
         "3 → 1"},
        {"members only",
         R"([{"type":"TT_Audio","name":"Kick","parent_folder_name":"Drums"},{"type":"TT_Audio","name":"Snare","parent_folder_name":"Drums"}])",
         {"Kick", "Snare"},
         "2 → 2"},
        {"parent differs in case",
         R"([{"type":"TT_Audio","name":"drums"},{"type":"TT_Audio","name":"Kick","parent_folder_name":"Drums"}])",
         {"drums", "Kick"},
         "2 → 2"},
        {"parent in another normalisation",
         "[{\"type\":\"TT_Audio\",\"name\":\"Caf\xC3\xA9\"},{\"type\":\"TT_Audio\",\"name\":\"Kick\",\"parent_folder_"
         "name\":\"Cafe\xCC\x81\"}]",
         {"Caf\xC3\xA9"},
         "2 → 1"},
        {"nested folders",
         R"([{"type":"TT_Audio","name":"A"},{"type":"TT_Audio","name":"B","parent_folder_name":"A"},{"type":"TT_Audio","name":"C","parent_folder_name":"B"}])",
         {"A"},
         "3 → 1"},
        {"member listed before its folder",
         R"([{"type":"TT_Audio","name":"Kick","parent_folder_name":"Drums"},{"type":"TT_Audio","name":"Drums"}])",
         {"Drums"},
         "2 → 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Operations ops(host2025_10);
        ops.answer(PTSLCommand::getTrackList, R"({"track_list":)" + c.trackList + "}");
        sk::log::ScopedCapture capture;

        EXPECT_EQ(namesOf(runTask(ops.client.selectedTracks())), c.kept);
        // Exactly one line is expected, so this reading must not also log the full list's own
        // line.
        EXPECT_EQ(logLines(capture), std::vector<std::string>{"info PTSL selected tracks: " + std::string(c.counts)
                                                              + " after dropping members of selected folders"});
    }
}

// Six entries give four states: the one without a name and the one with an empty name are skipped.
// Missing attributes read as false, and so do flags that are not JSON booleans, such as "true" or
// 1 for Hat.
TEST(TrackOperations, TheIsolationSnapshotReadsThreeFlagsOfEveryNamedTrack)
{
    Operations ops(olderHost);
    ops.answer(PTSLCommand::getTrackList, R"({"track_list":[
        {"name":"Kick","track_attributes":{"is_soloed":true,"is_muted":true,"is_soloed_safe":false}},
        {"track_attributes":{"is_soloed":true}},
        {"name":"","track_attributes":{"is_soloed":true}},
        {"name":"Snare"},
        {"name":"Hat","track_attributes":{"is_soloed":"true","is_muted":1,"is_soloed_safe":true}},
        {"name":"Bass","track_attributes":{"is_soloed":true}}]})");
    sk::log::ScopedCapture capture;

    EXPECT_EQ(runTask(ops.client.isolationSnapshot()), (std::vector<TrackIsolationState>{
                                                           {"Kick", true, true, false},
                                                           {"Snare", false, false, false},
                                                           {"Hat", false, false, true},
                                                           {"Bass", true, false, false},
                                                       }));
    // The counts cover the kept tracks only. Kick and Bass are soloed, which makes 2; the two
    // skipped entries were soloed too and would have made it 4. Kick alone is muted and Hat alone
    // is solo-safe.
    EXPECT_EQ(logLines(capture),
              std::vector<std::string>{"info PTSL isolation snapshot: 4 tracks — soloed 2, muted 1, solo-safe 1"});
}

// The reply has 630 characters: 28 before the padding, 600 of x and 2 to close. The log keeps the
// first 500, so 472 of the x remain, with no mark showing that the text was cut.
TEST(TrackOperations, TrackListBodiesAreQuotedUpTo500Characters)
{
    Operations ops(host2025_10);
    const std::string reply = R"({"track_list":[],"padding":")" + std::string(600, 'x') + "\"}";
    ops.answer(PTSLCommand::getTrackList, reply);
    sk::log::ScopedCapture capture;
    runTask(ops.client.trackList());
    EXPECT_EQ(logLines(capture),
              std::vector<std::string>{"info PTSL GetTrackList → 0 tracks; body: " + reply.substr(0, 500)});
}

} // namespace
