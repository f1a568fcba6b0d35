/*
 * Sends requests in the wording of two release generations to simulated hosts and checks which
 * ones a host accepts, which it refuses and what the refusal names. The parameterized tests start
 * their own simulator of the given release, register a connection and create a session before the
 * requests under test, so that the outcome depends on the release. spellingCases() supplies two
 * bodies for the same request, and the host's vocabulary decides which of them counts as its own.
 * The last test needs no simulator: it asks HostPersonality directly, with versions on both sides
 * of the boundaries.
 */
#include <ProToolsSimulator/tests/support/SimulatorClient.h>

namespace ptsim {
namespace {

using test::Json;
using test::Simulator;

// A request whose words changed with Pro Tools 2025.6, in both forms, and what a host names when
// it refuses the form its release does not know: an older host the newer words, 2025.6 the older
// ones it retired (not the triple-bool words, which export bodies send to every release).
// 2025.10 reads both.
struct SpellingCase {
    const char* name;
    int command;
    Json legacy;
    Json current;
    std::string legacyNamedByCurrentHost; // empty: 2025.6 still reads the older form
    std::string currentNamedByLegacyHost;
};

// The small builders below give both forms of a request the same shape, so that a refusal can come
// only from the words passed in.
std::vector<SpellingCase> spellingCases()
{
    const Json page = {{"limit", 0}, {"offset", 0}};
    const auto trackList = [&](const char* filter) {
        // The extra pair of braces makes the filter list an array holding one object; with one
        // pair fewer it would be a plain object.
        return Json{{"track_filter_list", {{{"filter", filter}, {"is_inverted", false}}}},
                    {"is_filter_list_additive", true},
                    {"pagination_request", page}};
    };
    const auto newTrack = [&](const char* type) {
        return Json{{"number_of_tracks", 1},
                    {"track_name", "Vox"},
                    {"track_format", "TF_Mono"},
                    {"track_type", type},
                    {"track_timebase", "TTB_Samples"},
                    {"pagination_request", page},
                    {"insertion_point_position", "TIPoint_Last"}};
    };
    const auto selection = [](const char* enabled) {
        return Json{{"play_start_marker_time", "0"},
                    {"in_time", "0"},
                    {"out_time", "48000"},
                    {"pre_roll_start_time", "0"},
                    {"post_roll_stop_time", "48000"},
                    {"pre_roll_enabled", enabled},
                    {"post_roll_enabled", enabled}};
    };
    // The two forms of the report differ in the name of the time member and not just in its value,
    // so that member comes in as an object of its own and is merged into the body.
    const auto report = [](Json timeMember, const char* output, const char* format) {
        Json body = {{"output_type", output},        {"include_track_edls", true}, {"include_clip_list", true},
                     {"include_file_list", true},    {"include_markers", false},   {"include_plugin_list", false},
                     {"text_as_file_format", format}};
        body.update(timeMember);
        return body;
    };
    // The last two strings are the word a refusal must contain. The report bodies differ in
    // several words at once, yet one is looked for: "ESI_String" from 2025.6, "location_type" from
    // the older host.
    return {
        {"track-list filter", ptsl::CId_GetTrackList, trackList("All"), trackList("TLFilter_All"), "All",
         "TLFilter_All"},
        {"new track type", ptsl::CId_CreateNewTracks, newTrack("TT_Audio"), newTrack("TType_Audio"), "TT_Audio",
         "TType_Audio"},
        {"selection notation", ptsl::CId_GetTimelineSelection, Json{{"time_scale", "Samples"}},
         Json{{"location_type", "TLType_Samples"}}, "time_scale", "location_type"},
        {"roll flags", ptsl::CId_SetTimelineSelection, selection("TB_False"), selection("TBool_False"), "",
         "TBool_False"},
        {"report options", ptsl::CId_ExportSessionInfoAsText,
         report({{"track_offset_options", "MinSecs"}}, "ESI_String", "UTF8"),
         report({{"location_type", "TLType_MinSecs"}}, "ESIOType_String", "TFFormat_UTF8"), "ESI_String",
         "location_type"},
    };
}

class PersonalityTest : public ::testing::TestWithParam<HostVersion> {};

TEST_P(PersonalityTest, AcceptsTheWordsOfItsReleaseAndRefusesTheOthersNamingThem)
{
    // GIVEN a host of one release with a session open
    Simulator sim(GetParam());
    sim.registerConnection();
    // ASSERT ends the test here if there is no session, since the cases below would then fail for
    // another reason.
    ASSERT_TRUE(sim.createSession("Words").ok());
    const bool legacy = sim.proTools.host().vocabulary() == Vocabulary::legacy;
    // For 2025.6, legacy and knowsAll are both false: its own form is the current one and the
    // other is refused. For 2025.10 knowsAll is true, so both forms must succeed.
    const bool knowsAll = sim.proTools.host().isAtLeast(test::host2025_10);
    // All cases run in one session, so what an accepted request leaves behind, such as a new
    // track, is there for the next case.
    for (const SpellingCase& c : spellingCases()) {
        SCOPED_TRACE(c.name);
        // WHEN it is sent its own words THEN it answers
        const test::Answer own = sim.send(c.command, legacy ? c.legacy : c.current);
        EXPECT_TRUE(own.ok()) << test::describe(own);
        // WHEN it is sent the other form THEN it refuses naming what its release does not know,
        // unless it knows both
        const std::string unknown = legacy ? c.currentNamedByLegacyHost : c.legacyNamedByCurrentHost;
        const test::Answer other = sim.send(c.command, legacy ? c.current : c.legacy);
        // An empty word marks a form the host still reads. On 2025.6 that is the roll flags case;
        // the older host has a word to name in all five.
        if (knowsAll || unknown.empty()) {
            EXPECT_TRUE(other.ok()) << test::describe(other);
            continue;
        }
        EXPECT_EQ(other.status, ptsl::TStatus_Failed);
        EXPECT_EQ(other.errorType(), "PT_InvalidParameter");
        EXPECT_NE(other.errorMessage().find(unknown), std::string::npos) << other.errorMessage();
    }
}

TEST_P(PersonalityTest, RefusesTheCommandsItsReleaseLacksAndTellsItsVersionInEveryReply)
{
    Simulator sim(GetParam());
    sim.registerConnection();
    ASSERT_TRUE(sim.createSession("Commands").ok());
    const HostVersion host = GetParam();
    struct Gate {
        int command;
        HostVersion since;
        Json body;
    };
    // A host that has the command must accept the body, so the track commands carry empty name
    // lists and need no track in the session.
    const std::vector<Gate> gates = {
        {ptsl::CId_GetClipList, {2025, 6, 0}, {{"pagination_request", {{"limit", 0}, {"offset", 0}}}}},
        {ptsl::CId_SubscribeToEvents,
         {2025, 6, 0},
         {{"events", {{{"event_id", "EId_SessionClosed"}, {"event_data_json", "{}"}}}}}},
        {ptsl::CId_DeleteTracks, {2025, 10, 0}, {{"track_names", Json::array()}}},
        {ptsl::CId_GetColorPalette, {2025, 10, 0}, {{"color_palette_target", "CPTarget_Tracks"}}},
        {ptsl::CId_SetTrackColor, {2025, 10, 0}, {{"track_names", Json::array()}, {"color_index", 1}}},
    };
    for (const Gate& gate : gates) {
        SCOPED_TRACE(gate.command);
        const test::Answer answer = sim.send(gate.command, gate.body);
        // The version is checked before the branch, so that refusals have to carry it too.
        EXPECT_EQ(answer.response.header().version(), host.version);
        EXPECT_EQ(answer.response.header().version_minor(), host.minor);
        EXPECT_EQ(answer.response.header().version_revision(), host.revision);
        // The comparison is strict: a host of exactly the release in `since` already has the
        // command.
        if (host < gate.since) {
            EXPECT_EQ(answer.errorType(), "PT_UnsupportedCommand") << test::describe(answer);
        } else {
            EXPECT_TRUE(answer.ok()) << test::describe(answer);
        }
    }
}

TEST_P(PersonalityTest, OnlyHostsFrom2025_6TakeBehaviourOptionsWhenOpeningASession)
{
    Simulator sim(GetParam());
    sim.registerConnection();
    ASSERT_TRUE(sim.createSession("Opened").ok());
    const std::string file = (sim.sessionsFolder() / "Opened" / "Opened.ptx").string();
    const bool legacy = sim.proTools.host().vocabulary() == Vocabulary::legacy;
    // The plain request has to succeed on all three hosts first, so that a refusal of the next one
    // can be put down to the added member.
    EXPECT_TRUE(sim.send(ptsl::CId_OpenSession, {{"session_path", file}}).ok());
    const test::Answer withOptions =
        sim.send(ptsl::CId_OpenSession, {{"session_path", file}, {"behavior_options", Json::object()}});
    if (legacy) {
        EXPECT_EQ(withOptions.errorType(), "PT_InvalidParameter");
        EXPECT_NE(withOptions.errorMessage().find("behavior_options"), std::string::npos);
    } else {
        EXPECT_TRUE(withOptions.ok()) << test::describe(withOptions);
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, PersonalityTest,
                         ::testing::Values(test::olderHost, test::host2025_6, test::host2025_10), [](const auto& info) {
                             // GoogleTest allows letters, digits and underscores in these suffixes
                             // and needs them unique, giving for instance "v2025_6". The revision
                             // is left out, so two hosts that differ only in it would clash.
                             return "v" + std::to_string(info.param.version) + "_" + std::to_string(info.param.minor);
                         });

TEST(PersonalityRulesTest, VocabularyAndCommandSetFollowTheRelease)
{
    struct Case {
        HostVersion version;
        Vocabulary vocabulary;
        bool deleteTracks;
        bool pollEvents;
    };
    // The versions sit next to the boundaries. 2025.5.9 stays legacy although its revision is
    // high, 2025.9.5 lacks DeleteTracks because 9 is less than 10 as a number, and 2026.1 is
    // current although its minor 1 is below 6.
    const std::vector<Case> cases = {
        {{2024, 10, 0}, Vocabulary::legacy, false, false}, {{2025, 5, 9}, Vocabulary::legacy, false, false},
        {{2025, 6, 0}, Vocabulary::current, false, true},  {{2025, 9, 5}, Vocabulary::current, false, true},
        {{2025, 10, 0}, Vocabulary::current, true, true},  {{2026, 1, 0}, Vocabulary::current, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(versionText(c.version));
        const HostPersonality host(c.version);
        EXPECT_EQ(host.vocabulary(), c.vocabulary);
        EXPECT_EQ(host.supports(ptsl::CId_DeleteTracks), c.deleteTracks);
        EXPECT_EQ(host.supports(ptsl::CId_PollEvents), c.pollEvents);
        EXPECT_TRUE(host.supports(ptsl::CId_GetTrackList));
        EXPECT_FALSE(host.supports(999));
    }
}

} // namespace
} // namespace ptsim
