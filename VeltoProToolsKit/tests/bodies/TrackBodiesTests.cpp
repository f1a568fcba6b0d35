/*
 * Checks the text of the track request bodies and the reading of the reply to a track creation. As
 * with the session bodies, named callables go through a parameterised golden suite, with the
 * host-dependent ones repeated for each host. The plain tests cover the two directions of the
 * enums, which are not symmetric: writing a new track type looks at the host version, while
 * reading a raw text knows a single spelling. The reply test separates what counts as missing from
 * what counts as malformed.
 */
#include <VeltoProToolsKit/bodies/TrackBodies.h>

#include "tests/bodies/GoldenBody.h"

namespace {

using bodytest::GoldenCase;
using ptk::PTSLVersion;

std::vector<GoldenCase> trackCases()
{
    using namespace ptk;
    std::vector<GoldenCase> cases;
    for (const bodytest::Host& host : bodytest::fourHosts()) {
        const std::optional<PTSLVersion> version = host.version;
        cases.push_back({"BodyCreateNewTracks." + host.label, [version] {
                             return bodytest::encoded(
                                 BodyCreateNewTracks{2, "Drums", PTSLTrackFormat::stereo, PTSLNewTrackType::basicFolder,
                                                     PTSLTrackTimebase::ticks, Pagination{0, 0},
                                                     PTSLTrackInsertionPoint::after, "Bass/DI", version});
                         }});
        // One body type serves both requests, so each host gets a case with the flag on and a case
        // with it off.
        cases.push_back({"BodyTrackMessage.selected." + host.label,
                         [version] { return bodytest::encoded(BodyTrackMessage::forHost(version, true)); }});
        cases.push_back({"BodyTrackMessage.all." + host.label,
                         [version] { return bodytest::encoded(BodyTrackMessage::forHost(version, false)); }});
    }
    // The insertion point is last and no neighbouring track is named, which covers the empty
    // optional that the loop's cases always fill. The version is fixed here, so it is spelled out
    // in the case name.
    cases.push_back({"BodyCreateNewTracks.audioWithoutInsertionTrack.2024.10.0", [] {
                         return bodytest::encoded(BodyCreateNewTracks{
                             1, "Vox", PTSLTrackFormat::mono, PTSLNewTrackType::audio, PTSLTrackTimebase::samples,
                             Pagination{0, 0}, PTSLTrackInsertionPoint::last, std::nullopt, PTSLVersion{2024, 10, 0}});
                     }});
    cases.push_back({"BodyDeleteTracks", [] { return bodytest::encoded(BodyDeleteTracks{{"Kick", "Snare"}}); }});
    cases.push_back({"BodyRenameTargetTrack", [] {
                         return bodytest::encoded(BodyRenameTargetTrack{"Audio 1", "Lead Vox"});
                     }});
    cases.push_back({"BodySelectTracksByName", [] {
                         return bodytest::encoded(BodySelectTracksByName{{"Kick"}, PTSLSelectionMode::add});
                     }});
    // An empty name list is a valid body here, paired with the switch turned off.
    cases.push_back({"BodyTrackState.emptyOff", [] { return bodytest::encoded(BodyTrackState{{}, false}); }});
    cases.push_back({"BodyTrackState.soloOn", [] {
                         return bodytest::encoded(BodyTrackState{{"Kick", "Snare"}, true});
                     }});
    return cases;
}

class TrackBodiesGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(TrackBodiesGolden, EncodesAsTheGoldenText)
{
    bodytest::expectGolden(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Bodies, TrackBodiesGolden, testing::ValuesIn(trackCases()), bodytest::caseName);

TEST(TrackBodies, NewTrackTypeIsSpelledByHostVersionAndTakesTheOlderFormOnItsOwn)
{
    using ptk::PTSLNewTrackType;
    // The rows for 2025.5 and 2025.6 sit on either side of the change: audio is TT_Audio up to the
    // first and TType_Audio from the second. A host with no known version gets the older form.
    const struct {
        std::optional<PTSLVersion> host;
        std::string_view audio;
        std::string_view folder;
    } cases[] = {
        {std::nullopt, "TT_Audio", "TT_BasicFolder"},
        {PTSLVersion{2024, 10, 0}, "TT_Audio", "TT_BasicFolder"},
        {PTSLVersion{2025, 5, 0}, "TT_Audio", "TT_BasicFolder"},
        {PTSLVersion{2025, 6, 0}, "TType_Audio", "TType_BasicFolder"},
        {PTSLVersion{2025, 10, 0}, "TType_Audio", "TType_BasicFolder"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ptk::ptslValue(PTSLNewTrackType::audio, c.host), c.audio);
        EXPECT_EQ(ptk::ptslValue(PTSLNewTrackType::basicFolder, c.host), c.folder);
    }
    // rawValue is given no host, so it stays with the older spelling; text meant for a host has to
    // go through ptslValue.
    EXPECT_EQ(sk::coding::rawValue(PTSLNewTrackType::basicFolder), "TT_BasicFolder");
}

TEST(TrackBodies, ARawTextGivesTheCaseWhoseTextMatchesExactly)
{
    using ptk::PTSLSelectionMode;
    EXPECT_EQ(sk::coding::fromRawValue<PTSLSelectionMode>("SM_Add"), PTSLSelectionMode::add);
    EXPECT_EQ(sk::coding::fromRawValue<PTSLSelectionMode>("add"), std::nullopt);
    EXPECT_EQ(sk::coding::fromRawValue<PTSLSelectionMode>("SM_ADD"), std::nullopt);
    EXPECT_EQ(sk::coding::fromRawValue<ptk::PTSLNewTrackType>("TT_Audio"), ptk::PTSLNewTrackType::audio);
    // TType_Audio is what ptslValue writes for a newer host, yet it does not read back, because
    // matching uses the raw TT_ text alone.
    EXPECT_EQ(sk::coding::fromRawValue<ptk::PTSLNewTrackType>("TType_Audio"), std::nullopt);
    EXPECT_EQ(sk::coding::fromRawValue<ptk::PTSLTrackInsertionPoint>("TIPoint_First"),
              ptk::PTSLTrackInsertionPoint::first);
    EXPECT_EQ(sk::coding::fromRawValue<ptk::PTSLTrackInsertionPoint>("TIPoint_Before"),
              ptk::PTSLTrackInsertionPoint::before);
}

TEST(TrackBodies, CreateNewTracksReplyReadsItsNamesLeniently)
{
    using Names = std::optional<std::vector<std::string>>;
    // A missing key and a null both read as no list, while [] reads as a list that is present and
    // empty, so callers can tell the two apart. The last row also shows that the unknown key
    // track_ids is ignored.
    const struct {
        const char* json;
        Names names;
    } readable[] = {
        {R"({})", std::nullopt},
        {R"({"created_track_names":null})", std::nullopt},
        {R"({"created_track_names":[]})", Names(std::vector<std::string>{})},
        {R"({"created_track_names":["Audio 1","Audio 2"],"track_ids":[1,2]})",
         Names(std::vector<std::string>{"Audio 1", "Audio 2"})},
    };
    for (const auto& c : readable) {
        EXPECT_EQ(sk::coding::fromJson<ptk::CreateNewTracksReply>(c.json).created_track_names, c.names) << c.json;
    }
    // Leniency ends at the wrong type: a bare string is not wrapped into a list, and a single
    // number or null among the elements fails the whole reply instead of being dropped.
    for (const char* json : {R"({"created_track_names":"Audio 1"})", R"({"created_track_names":[1]})",
                             R"({"created_track_names":["a",null]})"}) {
        EXPECT_THROW(sk::coding::fromJson<ptk::CreateNewTracksReply>(json), sk::coding::DecodingError) << json;
    }
}

} // namespace
